/*
 * Three independent helpers: error reports through a function looked up in FaultBook.dll, a
 * balloon tip run on a thread of its own, and splitting a text into a string list. The balloon's
 * arguments are copied to the heap and handed to that thread, which deletes them; if the thread
 * cannot start, the caller deletes them instead.
 */
#include "UPublicFuncs.h"

#include <memory>

#include "vcl/Forms.h"
#include "vcl/commctrl.h"

namespace {

// The signature used to call AddErrorMsgDlg: ANSI title and message, a colour, and a flag of 0 or
// 1.
typedef int(WINAPI* AddErrorMsgDlgFn)(const char* title, const char* message, int32_t colour, uint8_t flag);

// What one balloon needs; its thread owns its own copy.
struct BalloonTipArgs {
    TWinControl* control;
    String text;
    String title;
    int icon;
    double seconds;
};

}  // namespace

void CallAddErrorMsgDlg(const String& title, const String& message, int colour, bool flag) {
    // A copy already loaded in the process is used first; the library is only loaded from disk
    // when absent, and it is not freed here.
    HMODULE dll = GetModuleHandleA("FaultBook.dll");
    if (!dll) {
        // By its full path beside the executable: a bare name would also be
        // looked for in the current folder and on the search path.
        AnsiString path = ToAnsi(ExtractFilePath(Application->ExeName()) + L"FaultBook.dll");
        dll = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (!dll) {
        Application->MessageBox(L"加载DLL:FaultBook.dll失败！", Application->Title, MB_OK | MB_ICONERROR);
        return;
    }
    // A missing export is reported in a message box, the same way as a missing library, and no
    // report is made.
    auto add = reinterpret_cast<AddErrorMsgDlgFn>(GetProcAddress(dll, "AddErrorMsgDlg"));
    if (!add) {
        Application->MessageBox(L"加载函数:AddErrorMsgDlg失败！", Application->Title, MB_OK | MB_ICONERROR);
        return;
    }
    AnsiString t = ToAnsi(title), m = ToAnsi(message);
    add(t.c_str(), m.c_str(), colour, flag ? 1 : 0);
}

void ShowErrorMsg(const String& message) {
    if (message.empty()) return;
    CallAddErrorMsgDlg(L"执行过程出现以下错误:", message, 255, true);
}

void ShowBalloonTip(TWinControl* control, const String& text, const String& title, int icon, double seconds) {
    auto* args = new BalloonTipArgs{control, text, title, icon, seconds};
    HANDLE thread = CreateThread(nullptr, 0, BalloonTipThread, args, 0, nullptr);
    if (thread)
        CloseHandle(thread);
    else
        delete args;
}

DWORD WINAPI BalloonTipThread(LPVOID parameter) {
    // The thread owns the arguments, and unique_ptr frees them on every return, including the
    // early one when no tooltip window can be made.
    std::unique_ptr<BalloonTipArgs> args(static_cast<BalloonTipArgs*>(parameter));
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_BALLOON, 0, 0, 0, 0, nullptr, nullptr, HInstance, nullptr);
    if (!tip) return 0;
    // The control's own hints stay off while the balloon shows and come back on after it is
    // destroyed.
    if (args->control) args->control->ShowHint = false;
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);

    AnsiString text = ToAnsi(args->text);
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK;
    tool.hinst = HInstance;
    // Points into `text`, which lives until the thread returns, after the balloon is destroyed.
    tool.lpszText = text.data();
    SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));

    // Out-of-range icons such as 5 or -1 become 0.
    int icon = args->icon >= 0 && args->icon <= 3 ? args->icon : 0;
    AnsiString title = ToAnsi(args->title);
    SendMessage(tip, TTM_SETTITLEA, static_cast<WPARAM>(icon), reinterpret_cast<LPARAM>(title.c_str()));
    SendMessage(tip, TTM_SETTIPBKCOLOR, 0xE1A760, 0);
    SendMessage(tip, TTM_SETTIPTEXTCOLOR, 0xFFFFFF, 0);

    POINT at{0, 0};
    if (args->control) {
        RECT r{};
        GetWindowRect(args->control->Handle(), &r);
        // Centre in screen coordinates: a rectangle from (100,40) to (200,70) gives (150,55).
        at = POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    } else {
        GetCursorPos(&at);
    }
    SendMessage(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessage(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));

    // The thread sleeps for the whole display time (1.0 seconds is 1000 ms), then fades the
    // balloon out over one more second.
    Sleep(static_cast<DWORD>(Round(args->seconds * 1000)));
    AnimateWindow(tip, 1000, AW_HIDE | AW_BLEND);
    DestroyWindow(tip);
    if (args->control) args->control->ShowHint = true;
    return 0;
}

int SplitString(const String& text, const String& delimiter, TStrings* target) {
    target->Clear();
    if (Trim(text).empty()) return 0;
    size_t pos = 0;
    int taken = 0;
    // Pieces beyond 1,001 are dropped; an empty delimiter yields the whole text as one piece.
    while (pos < text.size() && taken < 1001) {
        size_t at = delimiter.empty() ? String::npos : text.find(delimiter, pos);
        if (at == String::npos) {
            target->Add(text.substr(pos));
            ++taken;
            break;
        }
        target->Add(text.substr(pos, at - pos));
        ++taken;
        // "a;;b;" gives "a", "" and "b": the trailing ";" moves pos to the end of the text, which
        // ends the loop without an empty piece.
        pos = at + delimiter.size();
    }
    return target->Count();
}
