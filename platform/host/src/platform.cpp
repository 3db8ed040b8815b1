// The one list of the stand-in's modules, lowest layer first. A run resets
// them in this order and checks them in the reverse one; each module's
// StartModule (its src/start.cpp) registers what its files add: script
// verbs, run hooks, dispatch checks, drawing-file kinds. A new module adds
// its line here, after the modules it builds on.
#include <string>

#include "host/Platform.h"
#include "sim/modules.h"

namespace win { void StartModule(); }
namespace afx { void StartModule(); }
namespace ado { void StartModule(); }
namespace excel { void StartModule(); }
namespace arxsim {
void StartModule();
std::string MissingModules();
}  // namespace arxsim
namespace dxf { void StartModule(); }
namespace render { void StartModule(); }

namespace host {

void StartModule();

void StartPlatform() {
    sim::StartModules({
        {"win", win::StartModule, nullptr},    // Windows services, the run, the script, the transcript
        {"afx", afx::StartModule, nullptr},    // windows, dialogs, controls, the dialog verbs
        {"ado", ado::StartModule, nullptr},    // the database kit over SQLite
        {"excel", excel::StartModule, nullptr},  // the spreadsheet application's automation objects
        {"arx", arxsim::StartModule, arxsim::MissingModules},  // drawings, editor, commands
        {"dxf", dxf::StartModule, nullptr},    // drawing files
        {"render", render::StartModule, nullptr},  // PLOT's devices and snapshots
        {"host", host::StartModule, nullptr},  // the host's own verbs
    });
}

}  // namespace host
