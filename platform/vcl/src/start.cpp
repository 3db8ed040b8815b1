// The module's start-up (what each of its files adds to the stand-in, in the
// order of the file names), and the modules under the forms library started
// in one ordered list as the host starts its own.
#include "sim/modules.h"
#include "vcl/formsim.h"

namespace win { void StartModule(); }
namespace afx { void StartModule(); }
namespace vcl {
void StartPictures();
void StartScripting();
}  // namespace vcl

namespace vcl {

void StartModule() {
    StartPictures();
    StartScripting();
}

void StartPlatform() {
    sim::StartModules({
        {"win", win::StartModule, nullptr},  // Windows services, the run, the script, the transcript
        {"afx", afx::StartModule, nullptr},  // windows, controls, the dialog verbs
        {"vcl", vcl::StartModule, nullptr},  // the forms library's verbs and window names
    });
}

}  // namespace vcl
