// The stand-in editor's own interface for the host and tests.
#pragma once
#include <string>
#include <vector>
#include "arx/acedads.h"
#include "arxinner/drawing.h"

namespace arxsim {

// Selection sets alive now (tests assert a guard left none behind).
size_t LiveSelectionSetCount();
// The ids in a set, in order (empty for an unknown set).
std::vector<AcDbObjectId> SelectionSetIds(const ads_name set);
// "W" selections find only what the current view shows (on by default).
void SetWindowViewRule(bool on);
// Half the side of the pick box in drawing units: 3 pixels of the current view.
double PickAperture();
// The entity a pick at this world point hits in the current drawing's model
// space: the nearest within the aperture, the later one on a tie.
AcDbObjectId EntityAt(const AcGePoint3d& world);

// What the host writes to its own log (selection prompts), not the transcript.
void HostLogWrite(const std::wstring& text);
const std::vector<std::wstring>& HostLog();

// The file navigation dialogs asked for in this run, with their answers.
struct FileNavRecord {
    std::wstring title, defaultName, extensions, dialogName;
    int flags = 0;
    int result = 0;
};
const std::vector<FileNavRecord>& FileNavDialogs();

}  // namespace arxsim
