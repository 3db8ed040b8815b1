// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
namespace sim {
void StartDiag();
void StartScript();
void StartTranscript();
}  // namespace sim
void StartMsgbox();
void StartProfile();
void StartServices();
namespace win {
void StartLibrary();
void StartNetwork();
void StartPaths();
void StartThreads();
}  // namespace win

namespace win {

void StartModule() {
    sim::StartDiag();
    StartLibrary();
    StartMsgbox();
    StartNetwork();
    StartPaths();
    StartProfile();
    sim::StartScript();
    StartServices();
    StartThreads();
    sim::StartTranscript();
}

}  // namespace win
