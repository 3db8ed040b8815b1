// The dialog manager: dialogs from templates, modeless and modal, the modal
// loop, Enter/Escape/Tab of IsDialogMessage, EndDialog, the dialog item
// functions, data exchange and the CAD host's dialog base.
#include <algorithm>
#include <cwchar>

#include "afx/adui.h"
#include "afx/windowsim.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"
#include "wnd.h"

using afx::wnd::Find;
using afx::wnd::Kind;
using afx::wnd::Window;

namespace {

// Default push buttons count as push buttons; a null window or any other kind returns false.
bool IsPushButton(const Window* w) {
    if (!w || w->kind != Kind::Button) return false;
    UINT t = w->style & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// One function-local observer, empty until SetDialogObserver sets it. CreateFromTemplate calls it
// with the template id and modal flag once each dialog window exists.
std::function<void(UINT, bool)>& DialogObserver() {
    static std::function<void(UINT, bool)> observer;
    return observer;
}

// State shared by BeginEditorCommand, CompleteEditorCommand, CancelEditorCommand,
// EditorInteractionAllowed and EndTopLevelDispatch. running marks an open bracket,
// allowedThisDispatch is cleared by EndTopLevelDispatch, and hidden lists the dialogs Begin hid so
// they can be shown again.
struct EditorBracket {
    bool running = false;
    bool allowedThisDispatch = false;
    std::vector<HWND> hidden;
};

// A single process-wide instance, reset to its defaults by the hook that StartDialog registers.
EditorBracket& Bracket() {
    static EditorBracket bracket;
    return bracket;
}

// Ends a modal dialog as its close box would; a dialog that refuses to
// close is ended with IDCANCEL all the same, so the loop cannot hang.
void CloseAsCloseBox(HWND dialog) {
    // WM_CLOSE goes first so the dialog's own handling, which DialogProc turns into an IDCANCEL
    // click, gets its chance. The window is only hidden here; DoModal destroys it.
    if (Find(dialog)) afx::wnd::Send(dialog, WM_CLOSE, 0, 0);
    afx::wnd::ModalFrame* f = afx::wnd::ModalFrameOf(dialog);
    if (f && !f->ended) {
        f->ended = true;
        f->result = IDCANCEL;
        if (Find(dialog)) afx::wnd::Show(dialog, SW_HIDE);
    }
}

// depth is this dialog's index in the modal stack. The stack is fetched again on every pass
// because nested DoModal calls push and resize it, which can move its storage. The loop ends once
// the frame is gone, ended or its window destroyed; each wait result other than a message reports
// the mismatch and closes the dialog.
void RunModalLoop(size_t depth) {
    for (;;) {
        std::vector<afx::wnd::ModalFrame>& stack = afx::wnd::ModalStack();
        if (depth >= stack.size()) return;
        HWND dialog = stack[depth].dialog;
        if (stack[depth].ended || !Find(dialog)) return;
        MSG msg;
        switch (afx::wnd::WaitForMessage(&msg, nullptr, 0, 0)) {
        case afx::wnd::WaitResult::Message:
            if (msg.message == WM_QUIT) {  // leave it for the host's loop
                // Re-posting the quit and ending the dialog lets this loop return on its next
                // pass, and the outer loop then sees WM_QUIT.
                PostQuitMessage(static_cast<int>(msg.wParam));
                CloseAsCloseBox(dialog);
                break;
            }
            // Ordinary messages go through the usual processing, which is where IsDialogMessage
            // and EndDialog get their turn.
            afx::wnd::ProcessMessage(msg);
            break;
        case afx::wnd::WaitResult::Idle:
            sim::Misuse("afx", "modal-loop-idle", "modal loop waiting with an empty script (dialog \"" +
                                                     win::ToUtf8(afx::wnd::TextOf(dialog)) + "\")");
            CloseAsCloseBox(dialog);
            break;
        case afx::wnd::WaitResult::HostAction:
            sim::Misuse("afx", "modal-dialog-open",
                        "script line " + std::to_string(sim::Script::Get().Peek()->line) + " ('" +
                            sim::Script::Get().Peek()->verb + "') is a host action, but the modal dialog \"" +
                            win::ToUtf8(afx::wnd::TextOf(dialog)) + "\" is still open");
            CloseAsCloseBox(dialog);
            break;
        case afx::wnd::WaitResult::Stray:
            sim::Misuse("afx", "answer-not-asked",
                        "script line " + std::to_string(sim::Script::Get().Peek()->line) + " ('" +
                            sim::Script::Get().Peek()->verb + "') answers a question nobody asks; the modal dialog \"" +
                            win::ToUtf8(afx::wnd::TextOf(dialog)) + "\" waits for input");
            CloseAsCloseBox(dialog);
            break;
        }
    }
}

}  // namespace

namespace afx {
// Replaces any earlier observer; an empty function turns notification off.
void SetDialogObserver(std::function<void(UINT templateId, bool modal)> observer) {
    DialogObserver() = std::move(observer);
}

UINT TemplateOfWindow(HWND window) {
    // Any window inside a dialog maps to the dialog's template id through its top-level window;
    // windows that are not dialogs give 0.
    Window* top = Find(afx::wnd::TopLevelOf(window));
    return top && top->dialog ? top->dialog->templateId : 0;
}
}  // namespace afx

// ---- the dialog window class (default dialog processing) --------------------------------------------

namespace afx::wnd {

LRESULT DialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    switch (message) {
    case WM_CLOSE:
        // The close box acts like pressing Cancel: an IDCANCEL click is sent, carrying the Cancel
        // button's handle, or null if there is none.
        Send(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
        return 0;
    // Packs the default id with DC_HASDEFID in the high word. Example: defId 5 gives MAKELONG(5,
    // DC_HASDEFID); a defId of 0 returns 0, which means no default.
    case DM_GETDEFID: return w->dialog->defId ? MAKELONG(w->dialog->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: w->dialog->defId = static_cast<int>(wParam); return TRUE;
    default: return DefaultProc(h, message, wParam, lParam);
    }
}

}  // namespace afx::wnd

// ---- CDialog ------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent), m_nIDTemplate(templateId) {}

CDialog::~CDialog() = default;

// Builds the dialog window and its controls from a template, then sends WM_INITDIALOG. Every step
// that can run user code is followed by a fresh Find, because that code may destroy the dialog;
// FALSE is returned once it is gone.
BOOL CDialog::CreateFromTemplate(UINT templateId, CWnd* parent, bool modal) {
    if (m_hWnd && Find(m_hWnd)) {
        sim::Misuse("afx", "create-attached", "Create on a dialog whose window still exists");
        return FALSE;
    }
    // A module set on this dialog, such as the CAD host's resource instance, takes precedence over
    // the application's resource handle.
    HINSTANCE module = m_hResourceModule ? m_hResourceModule : AfxGetResourceHandle();
    const afx::DialogTemplate* t = afx::FindDialogTemplate(templateId, module);
    if (!t) {
        sim::Advisory("afx", "dialog-template-missing", "no dialog template " + std::to_string(templateId));
        return FALSE;
    }
    // The owner is the parent's top-level window when the parent's window exists, otherwise the
    // main window.
    HWND owner = parent && Find(parent->m_hWnd) ? afx::wnd::TopLevelOf(parent->m_hWnd) : afx::MainWindow();
    // Template units become pixels, and then 6 pixels are added to the width and 29 to the height.
    int cx = afx::DialogUnitsToPixelsX(t->cx) + 6, cy = afx::DialogUnitsToPixelsY(t->cy) + 29;
    POINT at = owner ? afx::wnd::ClientOrigin(owner) : POINT{0, 0};
    at.x += afx::DialogUnitsToPixelsX(t->x);
    at.y += afx::DialogUnitsToPixelsY(t->y);
    // Centring replaces the template offset with the owner's screen center, or that of a fixed
    // 1920 by 1080 area when there is no owner, clamped at 0. Example: owner {100,100,900,700} and
    // a 400 by 300 dialog give (300,250).
    if (t->style & DS_CENTER) {
        RECT area = owner ? afx::wnd::ScreenRect(owner) : RECT{0, 0, 1920, 1080};
        at.x = std::max<LONG>(0, (area.left + area.right) / 2 - cx / 2);
        at.y = std::max<LONG>(0, (area.top + area.bottom) / 2 - cy / 2);
    }
    RECT rect{at.x, at.y, at.x + cx, at.y + cy};
    // WS_VISIBLE is stripped so the window appears only after WM_INITDIALOG, and WS_CHILD so it is
    // a top-level window.
    DWORD style = t->style & ~(WS_VISIBLE | WS_CHILD);
    HWND h = afx::wnd::CreateWindowFull(L"#32770", t->caption ? t->caption : L"", style, 0, rect, owner, 0, this);
    if (!h) return FALSE;
    // The frame DoModal pushed just before this call learns its window before WM_INITDIALOG, so an
    // EndDialog called during initialization finds it.
    if (modal) afx::wnd::ModalStack().back().dialog = h;
    Window* d = Find(h);
    d->dialog->templateId = templateId;
    if (DialogObserver()) DialogObserver()(templateId, modal);
    for (const afx::DialogItem& item : t->items) {
        // Only the first BS_DEFPUSHBUTTON in template order becomes the default id.
        if (item.windowClass && afx::wnd::KindOfClass(item.windowClass, item.style) == Kind::Button &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !d->dialog->defId)
            d->dialog->defId = static_cast<int>(item.id);
        // Both corners are converted from dialog units separately, in the dialog's client
        // coordinates.
        RECT r{afx::DialogUnitsToPixelsX(item.x), afx::DialogUnitsToPixelsY(item.y),
               afx::DialogUnitsToPixelsX(item.x + item.cx), afx::DialogUnitsToPixelsY(item.y + item.cy)};
        afx::wnd::CreateWindowFull(item.windowClass ? item.windowClass : L"", item.text ? item.text : L"",
                                   item.style | WS_CHILD, item.exStyle, r, h, item.id, nullptr);
        if (!(d = Find(h))) return FALSE;
    }
    // CDialog::OnWndMsg routes this message to OnInitDialog; a nonzero return means focus goes to
    // the first tab stop.
    LRESULT focusFirst = afx::wnd::Send(h, WM_INITDIALOG, 0, 0);
    if (!(d = Find(h))) return FALSE;
    if (focusFirst) d->dialog->focusControl = afx::wnd::FirstTabStop(h);
    // A modal dialog is always shown; a modeless one only if its template has WS_VISIBLE.
    if ((t->style & WS_VISIBLE) || modal) afx::wnd::Show(h, SW_SHOW);
    return Find(h) ? TRUE : FALSE;
}

// Modeless creation; a null parent keeps the parent given to the constructor.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    if (parent) m_pParentWnd = parent;
    return CreateFromTemplate(templateId, m_pParentWnd, false);
}

// Returns the result passed to EndDialog, or -1 when the template is missing or creation fails.
// The template is checked before any window is disabled, so a missing template changes nothing.
INT_PTR CDialog::DoModal() {
    HINSTANCE module = m_hResourceModule ? m_hResourceModule : AfxGetResourceHandle();
    if (!afx::FindDialogTemplate(m_nIDTemplate, module)) {
        sim::Advisory("afx", "dialog-template-missing", "no dialog template " + std::to_string(m_nIDTemplate));
        return -1;
    }
    HWND owner = m_pParentWnd && Find(m_pParentWnd->m_hWnd) ? afx::wnd::TopLevelOf(m_pParentWnd->m_hWnd)
                                                            : afx::MainWindow();
    // The owner and every window it owns stay disabled while the dialog runs.
    std::vector<HWND> disabled;
    for (HWND top : afx::wnd::TopLevelWindows()) {
        Window* w = Find(top);
        // Only windows that were enabled are recorded, so windows already disabled stay disabled
        // after the dialog closes.
        if (owner && (top == owner || w->owner == owner) && w->Enabled()) {
            w->style |= WS_DISABLED;
            disabled.push_back(top);
        }
    }
    HWND prevFocus = ::GetFocus();
    HWND prevActive = ::GetActiveWindow();
    std::vector<afx::wnd::ModalFrame>& stack = afx::wnd::ModalStack();
    stack.push_back(afx::wnd::ModalFrame{});
    // This frame's index, which RunModalLoop watches and which stays valid while nested dialogs
    // push and pop above it.
    size_t depth = stack.size() - 1;
    INT_PTR result = -1;
    if (CreateFromTemplate(m_nIDTemplate, m_pParentWnd, true)) {
        RunModalLoop(depth);
        // ModalStack() is read again because the vector may have moved while the loop ran.
        result = afx::wnd::ModalStack()[depth].result;
    }
    HWND dialog = afx::wnd::ModalStack()[depth].dialog;
    // Resizing to depth drops this frame and any frame above it.
    afx::wnd::ModalStack().resize(depth);
    if (Find(dialog)) afx::wnd::Destroy(dialog);
    for (HWND top : disabled)
        if (Window* w = Find(top)) w->style &= ~WS_DISABLED;
    // Focus returns to the control that had it if that control can still take focus; otherwise the
    // previously active window is activated if it is visible.
    if (prevFocus && afx::wnd::Focusable(prevFocus))
        afx::wnd::MoveFocus(prevFocus);
    else if (prevActive && ::IsWindowVisible(prevActive))
        afx::wnd::ActivateDialog(prevActive);
    return result;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// Copies member values into the controls; TRUE asks for focus on the first tab stop.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // When validation fails UpdateData returns false and the dialog stays open.
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages go to IsDialogMessage, which translates and dispatches them itself;
    // everything else returns FALSE.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) return ::IsDialogMessage(m_hWnd, msg);
    return FALSE;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// The packed value described in DialogProc: id in the low word, DC_HASDEFID in the high word, or
// 0.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }

void CDialog::NextDlgCtrl() const {
    // With no next tab stop the focus stays where it is.
    if (HWND next = afx::wnd::NextTabStop(m_hWnd, ::GetFocus(), false)) ::SetFocus(next);
}
void CDialog::PrevDlgCtrl() const {
    if (HWND prev = afx::wnd::NextTabStop(m_hWnd, ::GetFocus(), true)) ::SetFocus(prev);
}
void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control) return;
    ::SetFocus(control->m_hWnd);
    // Focusing an edit selects its whole text, as Tab does in IsDialogMessage.
    if (Window* w = Find(control->m_hWnd); w && w->kind == Kind::Edit) ::SendMessage(control->m_hWnd, EM_SETSEL, 0, -1);
}

// ---- the dialog functions of Win32 ------------------------------------------------------------------

BOOL EndDialog(HWND dialog, INT_PTR result) {
    // Unknown windows return FALSE. A modeless dialog has no frame, so it is only hidden.
    if (!Find(dialog)) return FALSE;
    if (afx::wnd::ModalFrame* f = afx::wnd::ModalFrameOf(dialog)) {
        f->ended = true;
        f->result = result;
    }
    afx::wnd::Show(dialog, SW_HIDE);  // the window stays readable until DoModal destroys it
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    // Only keyboard messages for the dialog or one of its descendants are taken. Every message
    // taken returns TRUE, because what is not handled specially is translated and dispatched here.
    if (!msg || !Find(dialog) || !(msg->hwnd == dialog || IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = msg->hwnd;
        Window* f = Find(focus);
        HWND combo = afx::wnd::ComboOf(focus);
        // An open drop-down list of the focused control's combo box takes Enter and Escape itself.
        bool comboOpen = combo && Find(combo)->combo->dropped;
        switch (msg->wParam) {
        case VK_RETURN: {
            if (comboOpen) break;  // the open list takes Enter
            if (f && f->kind == Kind::Edit && (f->style & ES_MULTILINE) && (f->style & ES_WANTRETURN)) break;
            int id;
            // A focused push button that is a direct child of the dialog is the one pressed;
            // otherwise the default id is used, and IDOK when none is set. Example: DM_GETDEFID
            // returning 0 leads to IDOK.
            if (IsPushButton(f) && f->parent == dialog) {
                id = static_cast<int>(f->id);
            } else {
                DWORD def = static_cast<DWORD>(afx::wnd::Send(dialog, DM_GETDEFID, 0, 0));
                id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            }
            HWND control = GetDlgItem(dialog, id);
            // A disabled target swallows the key; a missing one still gets the command, with a
            // null control handle.
            if (control && !IsWindowEnabled(control)) return TRUE;
            afx::wnd::Send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
            return TRUE;
        }
        case VK_ESCAPE:
            if (comboOpen) {
                // Escape closes the open list without changing the choice and does not cancel the
                // dialog.
                afx::wnd::ComboCloseWithoutChoice(combo);
                return TRUE;
            }
            afx::wnd::Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return TRUE;
        case VK_TAB: {
            // Shift held reverses the order; with no other tab stop the key is swallowed all the
            // same.
            HWND next = afx::wnd::NextTabStop(dialog, focus, GetKeyState(VK_SHIFT) < 0);
            if (next) {
                ::SetFocus(next);
                if (Window* n = Find(next); n && n->kind == Kind::Edit) afx::wnd::Send(next, EM_SETSEL, 0, -1);
            }
            return TRUE;
        }
        case VK_SPACE:
            if (f && f->kind == Kind::Button) {
                afx::wnd::Send(focus, WM_LBUTTONUP, 0, 0);  // the button's click, the focus already there
                return TRUE;
            }
            break;
        default: break;
        }
    }
    // Keys without special handling, including Enter in an ES_WANTRETURN multiline edit, reach the
    // control as usual.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) {
        sim::Advisory("afx", "dlg-item-missing", "GetDlgItemText of control " + std::to_string(id) + ", which the dialog lacks");
        // Empties the buffer when it has room, so callers see an empty string alongside the zero
        // return.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(h, buffer, size));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) {
        sim::Advisory("afx", "dlg-item-missing", "SetDlgItemText of control " + std::to_string(id) + ", which the dialog lacks");
        return FALSE;
    }
    return SetWindowText(h, text);
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    Window* d = Find(dialog);
    if (!d) return FALSE;
    // Iterates over a copy, as the check messages run control code that could change the child
    // list. Example: first 10, last 12, check 11 checks 11 and unchecks 10 and 12.
    for (HWND c : std::vector<HWND>(d->children)) {
        Window* w = Find(c);
        if (!w || w->kind != Kind::Button) continue;  // other controls in the range are left alone
        int id = static_cast<int>(w->id);
        if (id >= first && id <= last) afx::wnd::Send(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND h = GetDlgItem(dialog, id);
    // A missing control reads as 0, the same as unchecked.
    return h ? static_cast<UINT>(afx::wnd::Send(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND h = GetDlgItem(dialog, id);
    if (!h) return FALSE;
    afx::wnd::Send(h, BM_SETCHECK, check, 0);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(dialog, id);
    // A missing control gives 0 without sending anything.
    return h ? afx::wnd::Send(h, message, wParam, lParam) : 0;
}

// ---- data exchange -------------------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id) {
    // On a missing control Fail throws, so a null handle is never returned.
    HWND h = m_pDlgWnd ? GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    if (!h) {
        sim::Misuse("afx", "ddx-missing-control", "data exchange with control " + std::to_string(id) + ", which the dialog lacks");
        Fail();
    }
    return h;
}

// The throw unwinds the whole exchange, so the fields exchanged after the failing control are left
// untouched.
void CDataExchange::Fail() { throw afx::DataExchangeFailure{}; }

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A CWnd already attached to a window is left alone.
    if (control.m_hWnd) return;  // bound once; later exchanges do nothing
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = CString(afx::wnd::TextOf(h));
    else
        SetWindowText(h, value);
}

// wcstol skips leading whitespace, and spaces or tabs are skipped after the number; empty text or
// any other trailing character shows an exclamation box and fails. Example: "42 " gives 42, while
// "4x" fails.
void DDX_Text(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        std::wstring t = afx::wnd::TextOf(h);
        wchar_t* end = nullptr;
        long v = std::wcstol(t.c_str(), &end, 10);
        while (end && (*end == L' ' || *end == L'\t')) ++end;
        if (t.empty() || !end || *end) {
            AfxMessageBox(L"请输入一个整数。", MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = static_cast<int>(v);
    } else {
        SetWindowText(h, std::to_wstring(value).c_str());
    }
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        std::wstring t = afx::wnd::TextOf(h);
        wchar_t* end = nullptr;
        // Same checks as the integer version; the value is written back with %.15g, so 0.1 shows
        // as "0.1".
        double v = std::wcstod(t.c_str(), &end);
        while (end && (*end == L' ' || *end == L'\t')) ++end;
        if (t.empty() || !end || *end) {
            AfxMessageBox(L"请输入一个数字。", MB_OK | MB_ICONEXCLAMATION);
            dx->Fail();
        }
        value = v;
    } else {
        CString s;
        s.Format(L"%.15g", value);
        SetWindowText(h, s);
    }
}

// Exchanges the raw check value, 0, 1 or 2.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(afx::wnd::Send(h, BM_GETCHECK, 0, 0));
    else
        afx::wnd::Send(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// The group runs from control id through the following sibling buttons, stopping at a non-button
// or a later WS_GROUP button. Saving gives the index of the checked button, or -1 if none; loading
// checks the button at index value. Example: value 1 checks the second button.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    Window* w = Find(first);
    Window* parent = w ? Find(w->parent) : nullptr;
    // Without a parent the function returns before touching value.
    if (!parent) return;
    auto it = std::find(parent->children.begin(), parent->children.end(), first);
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (; it != parent->children.end(); ++it, ++index) {
        Window* r = Find(*it);
        if (!r || r->kind != Kind::Button) break;
        if (index > 0 && (r->style & WS_GROUP)) break;
        if (dx->m_bSaveAndValidate) {
            if (r->button->check == BST_CHECKED) value = index;
        } else {
            afx::wnd::Send(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = CString(afx::wnd::TextOf(h));
        return;
    }
    // The first entry that begins with the value; else the value as the text.
    if (afx::wnd::Send(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
        afx::wnd::Send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    // Saving gives -1 (CB_ERR) when nothing is selected.
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(afx::wnd::Send(h, CB_GETCURSEL, 0, 0));
    else
        afx::wnd::Send(h, CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    // Saving gives -1 (LB_ERR) when nothing is selected.
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(afx::wnd::Send(h, LB_GETCURSEL, 0, 0));
    else
        afx::wnd::Send(h, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);
}

// ---- the CAD host's dialog base --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAdUiBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CAdUiBaseDialog, CDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CAdUiBaseDialog::OnAcadKeepFocus)
END_MESSAGE_MAP()

CAdUiBaseDialog::CAdUiBaseDialog(UINT templateId, CWnd* parent, HINSTANCE resourceInstance)
    : CDialog(templateId, parent) {
    // CreateFromTemplate and DoModal look up the template in this module.
    m_hResourceModule = resourceInstance;
}

// Answers TRUE to WM_ACAD_KEEPFOCUS.
LRESULT CAdUiBaseDialog::OnAcadKeepFocus(WPARAM, LPARAM) { return TRUE; }

void CAdUiBaseDialog::BeginEditorCommand() {
    EditorBracket& b = Bracket();
    std::vector<HWND> toHide;
    // A modal dialog hides every dialog on the modal stack, while a modeless one hides only
    // itself. Only windows that are visible are recorded, so a later restore shows just what was
    // hidden here.
    if (afx::wnd::ModalFrameOf(m_hWnd)) {
        for (const afx::wnd::ModalFrame& f : afx::wnd::ModalStack()) toHide.push_back(f.dialog);
    } else {
        toHide.push_back(m_hWnd);
    }
    for (HWND h : toHide)
        if (Find(h) && ::IsWindowVisible(h)) {
            afx::wnd::Show(h, SW_HIDE);
            b.hidden.push_back(h);
        }
    if (HWND view = afx::DrawingView()) ::SetFocus(view);
    b.running = true;
    b.allowedThisDispatch = true;
}

void CAdUiBaseDialog::CompleteEditorCommand(BOOL restoreDialogs) {
    EditorBracket& b = Bracket();
    if (!b.running) {
        sim::Advisory("afx", "editor-bracket-missing", "CompleteEditorCommand without BeginEditorCommand");
        // Without a matching Begin, this dialog is shown again so it does not remain hidden.
        if (Find(m_hWnd) && !::IsWindowVisible(m_hWnd)) afx::wnd::Show(m_hWnd, SW_SHOW);
        return;
    }
    std::vector<HWND> hidden;
    // Swapping empties the bracket before any window is shown; with restoreDialogs FALSE the
    // hidden dialogs stay hidden.
    hidden.swap(b.hidden);
    b.running = false;
    if (restoreDialogs)
        for (HWND h : hidden)
            if (Find(h)) afx::wnd::Show(h, SW_SHOW);
}

void CAdUiBaseDialog::CancelEditorCommand() {
    if (!Bracket().running) {
        sim::Advisory("afx", "editor-bracket-missing", "CancelEditorCommand without BeginEditorCommand");
        if (Find(m_hWnd) && !::IsWindowVisible(m_hWnd)) afx::wnd::Show(m_hWnd, SW_SHOW);
        return;
    }
    // Cancelling always restores the hidden dialogs.
    CompleteEditorCommand(TRUE);
}

namespace afx {

// True from BeginEditorCommand until the next EndTopLevelDispatch or the close of the bracket,
// whichever comes first.
bool EditorInteractionAllowed() { return Bracket().running && Bracket().allowedThisDispatch; }

void EndTopLevelDispatch() { Bracket().allowedThisDispatch = false; }

}  // namespace afx

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDialog() {
    // The hook returns the editor bracket to its defaults; the nullptr fills the hook's other
    // slot.
    sim::RegisterModuleHooks({"afx-dialogs", [] { Bracket() = EditorBracket(); }, nullptr});
}
