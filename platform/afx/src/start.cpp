// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
void StartCFile();
void StartCWnd();
void StartCollections();
void StartDialog();
void StartGdi();
void StartMenu();
namespace afx::wnd {
void StartQueue();
void StartWindow();
}  // namespace afx::wnd
namespace afx {
void StartResources();
}  // namespace afx
namespace afx::user {
void StartUser();
}  // namespace afx::user

namespace afx {

void StartModule() {
    StartCFile();
    StartCWnd();
    StartCollections();
    StartDialog();
    StartGdi();
    StartMenu();
    afx::wnd::StartQueue();
    StartResources();
    afx::user::StartUser();
    afx::wnd::StartWindow();
}

}  // namespace afx
