// The modules under the forms library, started in one ordered list as the
// host starts its own.
#include "sim/modules.h"
#include "vcl/formsim.h"

namespace win { void StartModule(); }
namespace afx { void StartModule(); }

namespace vcl {

void StartPlatform() {
    sim::StartModules({
        {"win", win::StartModule, nullptr},  // Windows services, the run, the script, the transcript
        {"afx", afx::StartModule, nullptr},  // windows, controls, the dialog verbs
    });
}

}  // namespace vcl
