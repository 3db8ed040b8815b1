// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace sim {
void StartDiag();
void StartScript();
void StartTranscript();
}  // namespace sim
void StartMsgbox();
void StartServices();
namespace win {
void StartPaths();
}  // namespace win

namespace win {

void StartModule() {
    sim::StartDiag();
    StartMsgbox();
    StartPaths();
    sim::StartScript();
    StartServices();
    sim::StartTranscript();
}

}  // namespace win
