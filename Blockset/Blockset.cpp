// The settings program: the main form, then the diagram window, and the
// application runs until the main form closes.
#include "UBlockset.h"
#include "UProcessDlg.h"
#include "UShowPic.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TApplication application;
    try {
        Application->Initialize();
        Application->Title = L"Blockset";
        Application->CreateForm(FBlockset);
        Application->CreateForm(FShowPic);
        Application->Run();
    } catch (const std::exception& error) {
        Application->HandleException(error);
    }
    FBlockset = nullptr;
    FShowPic = nullptr;
    FProcessDlg = nullptr;
    return 0;
}
