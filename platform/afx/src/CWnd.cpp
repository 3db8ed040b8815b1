// CWnd over the window records: message routing through message maps,
// reflection of control notifications, and the wrappers of the Win32 calls.
#include "afx/CDialog.h"
#include "afx/CMenu.h"
#include "afx/gdi.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "wnd.h"

using afx::wnd::Find;

namespace {

// One message being handled by WindowProc; Default finds it again to pass the same parameters to
// the class procedure.
struct CurrentMessage {
    CWnd* object;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// WindowProc pushes and pops one record per message, so sends made from inside handlers nest on
// this stack; the module hook clears it.
std::vector<CurrentMessage>& MessageStack() {
    static std::vector<CurrentMessage> stack;
    return stack;
}

// The handles returned by AfxGetResourceHandle and AfxGetInstanceHandle; both start null.
struct ResourceState {
    HINSTANCE resource = nullptr;
    HINSTANCE instance = nullptr;
};

ResourceState& Resources() {
    static ResourceState state;
    return state;
}

// The object is still the one attached to the window: nothing it called
// destroyed the window or the object.
bool StillAttached(HWND h, const CWnd* object) {
    // Find returns null once the window is gone, and a different object means the window was
    // detached or reattached.
    afx::wnd::Window* w = Find(h);
    return w && w->object == object;
}

}  // namespace

// ---- message maps ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // An empty map with no base map ends the walk up the class chain.
    static const AFX_MSGMAP_ENTRY entries[] = {{AfxEntryEnd, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the object's own map toward its bases, and the first entry of the right kind that
// matches wins. Messages match by number, commands and notifications by code and an id within
// nID..nLastID, and reflected entries by code alone. Returns the handler's own result, or FALSE
// when no entry matched so the caller can fall back to the default.
BOOL CCmdTarget::DispatchMapEntry(int kind, UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                                  LRESULT* result) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nKind != AfxEntryEnd; ++e) {
            if (e->nKind != kind) continue;
            bool match = false;
            switch (kind) {
            case AfxEntryMessage: match = e->nMessage == message; break;
            case AfxEntryCommand:
            case AfxEntryNotify: match = e->nCode == code && id >= e->nID && id <= e->nLastID; break;
            default: match = e->nCode == code; break;
            }
            if (match) return e->pfn(this, wParam, lParam, result);
        }
    }
    return FALSE;
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---- routing -------------------------------------------------------------------------------

namespace afx::wnd {

// An attached object receives the message through its WindowProc; a window without one goes
// straight to its class procedure. An unknown handle gives 0.
LRESULT Send(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(h);
    if (!w) return 0;
    if (w->object) return w->object->WindowProc(message, wParam, lParam);
    return ClassProc(h, message, wParam, lParam);
}

}  // namespace afx::wnd

// A message to a vanished handle is reported and returns 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Find(hwnd)) {
        sim::Advisory("afx", "message-to-dead-window", "a message was sent to a window that does not exist");
        return 0;
    }
    return afx::wnd::Send(hwnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is saved first, because a handler may destroy the window or detach this object;
    // the default is then skipped when the object is no longer attached.
    HWND self = m_hWnd;
    MessageStack().push_back({this, message, wParam, lParam});
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result) && StillAttached(self, this))
        result = DefWindowProc(message, wParam, lParam);
    MessageStack().pop_back();
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A handled WM_COMMAND always returns 0, while WM_NOTIFY passes the handler's result back.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    // Reflected commands carry the notification code in the high word; the id is ignored for
    // reflected entries.
    if (message == afx::wnd::WM_REFLECT_BASE + WM_COMMAND)
        return DispatchMapEntry(AfxEntryReflectCommand, WM_COMMAND, HIWORD(wParam), 0, wParam, lParam, result);
    if (message == afx::wnd::WM_REFLECT_BASE + WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        return DispatchMapEntry(AfxEntryReflectNotify, WM_NOTIFY, header->code, 0, wParam, lParam, result);
    }
    return DispatchMapEntry(AfxEntryMessage, message, 0, 0, wParam, lParam, result);
}

// Offsets the message by WM_REFLECT_BASE so the child's map is searched for reflect entries rather
// than its ordinary ones.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return OnWndMsg(afx::wnd::WM_REFLECT_BASE + message, wParam, lParam, result);
}

// Commands from a control with its own object go to that control first, and if it handles them the
// parent's map is never searched. A null lParam, as with menus, or the window itself as sender
// goes straight to this object's map.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND self = m_hWnd;
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control && control != self) {
        if (CWnd* child = FromHandlePermanent(control)) {
            LRESULT r = 0;
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
            // If the child's handler destroyed or detached this window, the command counts as
            // handled so that nothing more runs on it.
            if (!StillAttached(self, this)) return TRUE;
        }
    }
    LRESULT r = 0;
    return DispatchMapEntry(AfxEntryCommand, WM_COMMAND, HIWORD(wParam), LOWORD(wParam), wParam, lParam, &r);
}

// Same routing as OnCommand for notifications; a null header is left to the default.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND self = m_hWnd;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) return FALSE;
    HWND control = header->hwndFrom;
    UINT code = header->code;
    UINT id = static_cast<UINT>(header->idFrom);
    if (control && control != self) {
        if (CWnd* child = FromHandlePermanent(control)) {
            if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
            if (!StillAttached(self, this)) return TRUE;
        }
    }
    return DispatchMapEntry(AfxEntryNotify, WM_NOTIFY, code, id, wParam, lParam, result);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Find(m_hWnd)) return 0;
    return afx::wnd::ClassProc(m_hWnd, message, wParam, lParam);
}

// Uses the newest record for this object, so nested messages resolve to the innermost one; outside
// any WindowProc it returns 0.
LRESULT CWnd::Default() {
    for (auto it = MessageStack().rbegin(); it != MessageStack().rend(); ++it)
        if (it->object == this) return DefWindowProc(it->message, it->wParam, it->lParam);
    return 0;
}

// FALSE lets every message go on to normal dispatch.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Default handlers: the window class's behaviour.
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

// ---- creation and attachment -------------------------------------------------------------------

CWnd::~CWnd() {
    // Objects flagged as temporary never destroy their window; any other object destroys it only
    // while it is still the one attached.
    if (m_temporary) return;
    if (m_hWnd && StillAttached(m_hWnd, this)) afx::wnd::Destroy(m_hWnd);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void*) {
    // An object may own only one live window at a time.
    if (m_hWnd && Find(m_hWnd)) {
        sim::Misuse("afx", "create-attached", "Create on an object whose window still exists");
        return FALSE;
    }
    HWND parentWnd = parent ? parent->m_hWnd : nullptr;
    if ((style & WS_CHILD) && !Find(parentWnd)) {
        sim::Advisory("afx", "create-failed", "a child window without a parent window");
        return FALSE;
    }
    bool visible = (style & WS_VISIBLE) != 0;
    // The window is created hidden and shown afterwards; child windows are shown without
    // activation.
    HWND h = afx::wnd::CreateWindowFull(className ? className : L"", windowName ? windowName : L"",
                                        style & ~WS_VISIBLE, exStyle, rect, parentWnd, id, this);
    if (!h) return FALSE;
    if (visible) afx::wnd::Show(h, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    // TRUE only if the window still exists after being shown.
    return Find(h) ? TRUE : FALSE;
}

BOOL CWnd::CreateBare(CWnd* parent, const wchar_t* text) {
    if (m_hWnd && Find(m_hWnd)) return FALSE;
    RECT rect = parent ? afx::wnd::ClientRect(parent->m_hWnd) : RECT{0, 0, 1920, 1040};
    DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW);
    HWND h = afx::wnd::NewWindow(L"", text ? text : L"", style, 0, rect, parent ? parent->m_hWnd : nullptr, 0);
    afx::wnd::AttachObject(h, this);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return afx::wnd::Destroy(m_hWnd);
}

BOOL CWnd::Attach(HWND hwnd) {
    afx::wnd::Window* w = Find(hwnd);
    if (!w) return FALSE;
    // Refused when this object already holds a handle, even the same one, or when another object
    // owns the window.
    if (m_hWnd || (w->object && w->object != this)) {
        sim::Misuse("afx", "attach-twice", "Attach to a window that already has an object, or with an object already attached");
        return FALSE;
    }
    afx::wnd::AttachObject(hwnd, this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    // m_hWnd is cleared and the old handle is returned even when the window is already gone.
    if (StillAttached(h, this)) afx::wnd::DetachObject(h);
    m_hWnd = nullptr;
    return h;
}

// There is no procedure swap: attaching is enough, because Send prefers an attached object over
// the class procedure.
BOOL CWnd::SubclassWindow(HWND hwnd) { return Attach(hwnd); }

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    afx::wnd::Window* w = Find(hwnd);
    // Null for unknown windows and for windows with no object attached.
    return w ? w->object : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (CWnd* p = FromHandlePermanent(hwnd)) return p;
    // Windows without an attached object get the object that afx::wnd::TemporaryWrapper returns.
    return afx::wnd::TemporaryWrapper(hwnd);
}

// ---- text, state and style ---------------------------------------------------------------------

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowText(m_hWnd, text); }

int CWnd::GetWindowText(LPWSTR buffer, int size) const { return ::GetWindowText(m_hWnd, buffer, size); }

void CWnd::GetWindowText(CString& text) const { text = GetWindowTextString(); }

CString CWnd::GetWindowTextString() const {
    // A vanished window reads as empty text.
    if (!Find(m_hWnd)) return CString();
    return CString(afx::wnd::TextOf(m_hWnd));
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

DWORD CWnd::GetStyle() const {
    afx::wnd::Window* w = Find(m_hWnd);
    return w ? w->style : 0;
}

DWORD CWnd::GetExStyle() const {
    afx::wnd::Window* w = Find(m_hWnd);
    return w ? w->exStyle : 0;
}

// Changes the stored style directly, sends no message, and ignores the third argument. Returns
// whether the style actually changed. Example: removing a bit that is not set returns FALSE.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    afx::wnd::Window* w = Find(m_hWnd);
    if (!w) return FALSE;
    DWORD before = w->style;
    w->style = (w->style & ~remove) | add;
    return before != w->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    afx::wnd::Window* w = Find(m_hWnd);
    if (!w) return FALSE;
    DWORD before = w->exStyle;
    w->exStyle = (w->exStyle & ~remove) | add;
    return before != w->exStyle;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    HFONT f = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    // Null when the window reports no font.
    return f ? CFont::FromHandle(f) : nullptr;
}

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
CMenu* CWnd::GetMenu() const {
    HMENU m = ::GetMenu(m_hWnd);
    return m ? CMenu::FromHandle(m) : nullptr;
}

// ---- family ----------------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const {
    afx::wnd::Window* w = Find(m_hWnd);
    // A child's owner is its parent; a top-level window's is its owner record.
    return w ? FromHandle(w->IsChild() ? w->parent : w->owner) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandle(afx::wnd::TopLevelOf(m_hWnd)); }

BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

void CWnd::GetDlgItem(int id, HWND* hwnd) const {
    if (hwnd) *hwnd = ::GetDlgItem(m_hWnd, id);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

// A missing control is reported, leaves the text empty and returns 0; otherwise it returns the
// text length.
int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (!h) {
        sim::Advisory("afx", "dlg-item-missing", "GetDlgItemText of control " + std::to_string(id) + ", which the dialog lacks");
        text.Empty();
        return 0;
    }
    text = CString(afx::wnd::TextOf(h));
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, LPWSTR buffer, int size) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, size));
}

void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

// ---- geometry -----------------------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect) ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
// Both corners move by the client origin; nothing changes for a null rect or a vanished window.
void CWnd::ClientToScreen(LPRECT rect) const {
    if (!rect || !Find(m_hWnd)) return;
    POINT o = afx::wnd::ClientOrigin(m_hWnd);
    rect->left += o.x;
    rect->right += o.x;
    rect->top += o.y;
    rect->bottom += o.y;
}
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const {
    if (!rect || !Find(m_hWnd)) return;
    POINT o = afx::wnd::ClientOrigin(m_hWnd);
    rect->left -= o.x;
    rect->right -= o.x;
    rect->top -= o.y;
    rect->bottom -= o.y;
}

// Centres over the alternate owner, else the parent or owner, else a 1920×1080 screen, then clamps
// to that screen. Example: 400×300 over (0, 0, 1000, 800) lands at (300, 250); centred at x = 1800
// it would start at 1600, which is clamped to 1520. A child's position is then converted into its
// parent's client coordinates.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    afx::wnd::Window* w = Find(m_hWnd);
    if (!w) return;
    HWND around = alternateOwner ? alternateOwner->m_hWnd : (w->IsChild() ? w->parent : w->owner);
    RECT area = Find(around) ? afx::wnd::ScreenRect(around) : RECT{0, 0, 1920, 1080};
    RECT r = afx::wnd::ScreenRect(m_hWnd);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = (area.left + area.right) / 2 - width / 2;
    int y = (area.top + area.bottom) / 2 - height / 2;
    x = std::max(0, std::min(x, 1920 - width));
    y = std::max(0, std::min(y, 1080 - height));
    if (w->IsChild()) {
        POINT o = afx::wnd::ClientOrigin(w->parent);
        x -= o.x;
        y -= o.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- focus ---------------------------------------------------------------------------------------------

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

// ---- data exchange ---------------------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const afx::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    // A null caption falls back to the application title from the settings.
    return ::MessageBoxW(m_hWnd, text, caption ? caption : sim::Settings().appTitle.c_str(), type);
}

// ---- resource modules and message boxes ---------------------------------------------------------------------

HINSTANCE AfxGetResourceHandle() { return Resources().resource; }
void AfxSetResourceHandle(HINSTANCE module) { Resources().resource = module; }
HINSTANCE AfxGetInstanceHandle() { return Resources().instance; }
void AfxSetInstanceHandle(HINSTANCE module) { Resources().instance = module; }

// Owned by the active window; the help id is ignored.
int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    return MessageBoxW(::GetActiveWindow(), text, sim::Settings().appTitle.c_str(), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    // An id with no string shows an empty message.
    const wchar_t* text = afx::FindString(stringId, AfxGetResourceHandle());
    return AfxMessageBox(text ? text : L"", type, helpId);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartCWnd() {
    // The hook clears the message stack and the resource handle; the instance handle is kept.
    sim::RegisterModuleHooks({"afx-cwnd",
                              [] {
                                  MessageStack().clear();
                                  Resources().resource = nullptr;
                              },
                              nullptr});
}
