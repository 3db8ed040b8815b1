// Pictures of what the user sees: the current dialog with its controls, or
// the drawing's current view, as PNG files (the host's `snapshot` verb).
#pragma once
#include <string>
#include "afx/windowsim.h"
#include "arx/dbmain.h"

namespace render {

// Controls drawn plainly: frames, captions, edit texts, combo and list
// contents, list-view headers and rows, check states. False with the reason.
bool SnapshotDialog(const afx::DialogPicture& dialog, const std::string& linuxPath, std::string& error);
// The current view of the drawing on the host's 1600 x 900 screen.
bool SnapshotView(AcDbDatabase* db, const std::string& linuxPath, std::string& error);

}  // namespace render
