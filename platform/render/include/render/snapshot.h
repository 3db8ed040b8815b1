// A picture of the drawing's current view, as the host's screen shows it
// (the `snapshot` verb when no dialog is shown).
#pragma once
#include <string>
#include "arx/dbmain.h"

namespace render {

// The current view of the drawing on the host's 1600 x 900 screen. False with the reason.
bool SnapshotView(AcDbDatabase* db, const std::string& linuxPath, std::string& error);

}  // namespace render
