// Window records: creation, the permanent map of C++ objects, destruction,
// visibility, the focus model and geometry.
#include <algorithm>
#include <cwctype>

#include "afx/gdi.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "win/unicode.h"
#include "win/windows.h"
#include "wnd.h"

namespace afx::wnd {
namespace {

// Every window record lives in this single table, keyed by handle; a record is gone once its entry
// is erased, so callers re-run Find after any Send that could have destroyed it.
struct State {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> order;  // creation order of live windows
    HWND focus = nullptr;
    // Incremented by each MoveFocus that changes the focus, so an outer transition can tell that a
    // message handler started another one while it was sending.
    unsigned long long focusSerial = 0;
    HWND active = nullptr;
    HWND mainFrame = nullptr;
    HWND view = nullptr;
    // Holds at most one wrapper per handle, made by TemporaryWrapper and owned here rather than by
    // the caller; Destroy moves a wrapper to staleTemporaries with m_hWnd cleared.
    std::map<HWND, std::unique_ptr<CWnd>> temporaries;
    std::vector<std::unique_ptr<CWnd>> staleTemporaries;  // kept so old pointers never dangle
    // Destroy marks the frame whose dialog field matches a destroyed window as ended.
    std::vector<ModalFrame> modal;
};

State& WindowTable() {
    static State* state = new State();  // outlives every module's static objects
    return *state;
}

// The dialogs that held the focus when the open message boxes took it.
std::vector<HWND>& BoxDialogs() {
    // BoxTakesFocus pushes one entry and BoxGivesFocusBack pops one, so nested boxes pair up
    // last-in first-out; an entry is null when no window had the focus.
    static std::vector<HWND> stack;
    return stack;
}

std::wstring Lower(const std::wstring& s) { return win::FoldCase(s); }

// Clears m_hWnd on every attached object and every wrapper before the records are dropped, so
// objects that survive the reset hold no handle to a missing record; attached objects are not
// deleted here and get no PostNcDestroy, while wrappers are freed with their maps.
void ResetWindows() {
    State& s = WindowTable();
    for (auto& [h, w] : s.windows)
        if (w->object) w->object->m_hWnd = nullptr;
    for (auto& [h, t] : s.temporaries) t->m_hWnd = nullptr;
    for (auto& t : s.staleTemporaries) t->m_hWnd = nullptr;
    s.windows.clear();
    s.order.clear();
    s.temporaries.clear();
    s.staleTemporaries.clear();
    s.focus = s.active = s.mainFrame = s.view = nullptr;
    s.modal.clear();
    BoxDialogs().clear();
}

// Counts top-level windows still open, except the main frame; children are skipped because each
// belongs to some top-level window that is already counted.
void FinishWindows() {
    State& s = WindowTable();
    size_t left = 0;
    std::string names;
    for (HWND h : s.order) {
        Window* w = Find(h);
        if (!w || w->IsChild() || h == s.mainFrame) continue;
        ++left;
        // Names stop being appended once the list reaches 200 bytes, but the count keeps going, so
        // a run with 50 open windows still reports 50.
        if (names.size() < 200) names += " \"" + win::ToUtf8(w->text) + "\"";
    }
    if (left) sim::Misuse("afx", "window-left", std::to_string(left) + " window(s) still open at the end of the run:" + names);
}

// A message box takes the focus before it is answered and gives it back
// afterwards: to the same window when it can still take it, otherwise to
// the dialog that held it.
HWND BoxTakesFocus() {
    HWND old = WindowTable().focus;
    // TopLevelOf(nullptr) yields nullptr, so a box opened with no focus still pushes an entry and
    // keeps the stack paired with the pop.
    BoxDialogs().push_back(TopLevelOf(old));
    if (old) MoveFocus(nullptr);
    return old;
}

void BoxGivesFocusBack(HWND old) {
    // The entry is popped whether or not it gets used, so the next box finds its own dialog on
    // top.
    HWND top = BoxDialogs().empty() ? nullptr : BoxDialogs().back();
    if (!BoxDialogs().empty()) BoxDialogs().pop_back();
    // The old focus wins when it can still take the focus; otherwise the dialog is reactivated and
    // ActivateDialog picks its remembered control or its first tab stop.
    if (old && Focusable(old))
        MoveFocus(old);
    else if (top && Focusable(top))
        ActivateDialog(top);
}

}  // namespace

// A null handle and any handle not in the table, because it was destroyed or never made, both give
// nullptr.
Window* Find(HWND h) {
    if (!h) return nullptr;
    auto& windows = WindowTable().windows;
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : it->second.get();
}

std::vector<ModalFrame>& ModalStack() { return WindowTable().modal; }

// Linear search that returns the first frame for the dialog, or nullptr when the dialog is not
// modal.
ModalFrame* ModalFrameOf(HWND dialog) {
    for (ModalFrame& f : WindowTable().modal)
        if (f.dialog == dialog) return &f;
    return nullptr;
}

// The class name is compared after FoldCase, so "BUTTON" and "Button" both map to Kind::Button;
// unknown classes become Generic.
Kind KindOfClass(const std::wstring& className, DWORD style) {
    std::wstring c = Lower(className);
    if (c == L"button") return Kind::Button;
    if (c == L"edit") return Kind::Edit;
    if (c == L"combobox") return Kind::Combo;
    if (c == L"listbox") return Kind::ListBox;
    if (c == L"syslistview32") return Kind::ListView;
    if (c == L"sysheader32") return Kind::Header;
    if (c == L"static") return Kind::Static;
    if (c == L"#32770") return Kind::Dialog;
    return Kind::Generic;
}

// Builds and stores a record and sends no message. WS_CHILD decides whether parentOrOwner is
// stored as the parent, with the control id, or as the owner. A child is added to the end of its
// parent's children list, so children stay in creation order, which tab order and GetDlgItem
// follow.
HWND NewWindow(const std::wstring& className, const std::wstring& text, DWORD style, DWORD exStyle,
               const RECT& rect, HWND parentOrOwner, UINT id) {
    auto w = std::make_unique<Window>();
    HWND h = reinterpret_cast<HWND>(sim::NewHandleValue());
    w->handle = h;
    w->className = className;
    w->kind = KindOfClass(className, style);
    w->text = text;
    w->style = style;
    w->exStyle = exStyle;
    w->rect = rect;
    if (style & WS_CHILD) {
        w->parent = parentOrOwner;
        w->id = id;
        if (Window* p = Find(parentOrOwner)) p->children.push_back(h);
    } else {
        w->owner = parentOrOwner;
    }
    // Only these kinds get their per-kind data, and code that reads fields such as w->combo first
    // checks the kind.
    switch (w->kind) {
    case Kind::Edit: w->edit = std::make_unique<EditData>(); break;
    case Kind::Button: w->button = std::make_unique<ButtonData>(); break;
    case Kind::ListBox: w->listBox = std::make_unique<ListData>(); break;
    case Kind::Combo: w->combo = std::make_unique<ComboData>(); break;
    case Kind::ListView: w->listView = std::make_unique<ListViewData>(); break;
    case Kind::Dialog: w->dialog = std::make_unique<DialogData>(); break;
    default: break;
    }
    WindowTable().windows[h] = std::move(w);
    WindowTable().order.push_back(h);
    return h;
}

// Refuses a child whose parent does not exist. The object is attached and the helper children are
// created before WM_CREATE, so the creation handler already sees m_hWnd set and can reach a
// combo's edit or a list view's header.
HWND CreateWindowFull(const std::wstring& className, const std::wstring& text, DWORD style, DWORD exStyle,
                      const RECT& rect, HWND parentOrOwner, UINT id, CWnd* object) {
    if ((style & WS_CHILD) && !Find(parentOrOwner)) return nullptr;
    HWND h = NewWindow(className, text, style, exStyle, rect, parentOrOwner, id);
    if (object) AttachObject(h, object);
    Window* w = Find(h);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The low two style bits choose the combo type; every type except a drop-down list gets an
    // edit child with id 1001, and the edit child takes the text given at creation.
    if (w->kind == Kind::Combo && (style & 3) != CBS_DROPDOWNLIST) {
        HWND edit = NewWindow(L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, RECT{0, 0, width, 20}, h, 1001);
        Find(edit)->kind = Kind::ComboEdit;
        Find(h)->combo->edit = edit;
        Find(edit)->text = text;
    }
    // The combo record itself keeps no text in any combo type; when the combo has an edit child,
    // that child holds the text.
    if (w->kind == Kind::Combo) Find(h)->text.clear();
    if (w->kind == Kind::ListView) {
        HWND header = NewWindow(WC_HEADER, L"", WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, width, kHeaderHeight}, h, 0);
        Find(h)->listView->header = header;
    }
    (void)height;
    // A creation handler that returns -1 aborts creation: the window and its helper children are
    // destroyed and nullptr is returned; nullptr is also returned when the handler destroyed the
    // window itself.
    if (Send(h, WM_CREATE, 0, 0) == -1) {
        Destroy(h);
        return nullptr;
    }
    return Find(h) ? h : nullptr;
}

// Sets the link in both directions; an unknown handle leaves the object as it was.
void AttachObject(HWND h, CWnd* object) {
    Window* w = Find(h);
    if (!w) return;
    w->object = object;
    object->m_hWnd = h;
}

void DetachObject(HWND h) {
    Window* w = Find(h);
    if (!w || !w->object) return;
    w->object->m_hWnd = nullptr;
    w->object = nullptr;
}

// Top-level windows come out in creation order, because order is kept in creation order.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    for (HWND h : WindowTable().order)
        if (Window* w = Find(h); w && !w->IsChild()) out.push_back(h);
    return out;
}

// Climbs while the record is a child and its parent still exists, so a child whose parent is gone
// counts as its own top-level window; an unknown handle gives nullptr.
HWND TopLevelOf(HWND h) {
    Window* w = Find(h);
    while (w && w->IsChild() && Find(w->parent)) w = Find(w->parent);
    return w ? w->handle : nullptr;
}

// The walk starts at h, so IsInside(h, h) is true for any existing window; IsChild below excludes
// that case.
bool IsInside(HWND h, HWND ancestor) {
    if (!ancestor) return false;
    for (Window* w = Find(h); w; w = w->IsChild() ? Find(w->parent) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

// Preorder: h first, then each child's subtree in children order. Destroy relies on this, sending
// WM_DESTROY parent-first and WM_NCDESTROY in reverse.
std::vector<HWND> Descendants(HWND h) {
    std::vector<HWND> out;
    Window* w = Find(h);
    if (!w) return out;
    out.push_back(h);
    for (HWND c : std::vector<HWND>(w->children)) {
        std::vector<HWND> sub = Descendants(c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

// Walks from h up through its parents, and the first hidden or disabled window decides the result
// and the reason. A disabled top-level window above the control is reported as a disabled dialog;
// owners are not checked.
bool IsUsable(HWND h, std::string& why) {
    if (!Find(h)) {
        why = "the window no longer exists";
        return false;
    }
    for (Window* w = Find(h); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
        if (!w->Visible()) {
            why = w->handle == h ? "the window is hidden" : "a window around it is hidden";
            return false;
        }
        if (!w->Enabled()) {
            if (!w->IsChild() && w->handle != h)
                why = "its dialog is disabled (a modal dialog or message box is up)";
            else
                why = w->handle == h ? "the window is disabled" : "a window around it is disabled";
            return false;
        }
    }
    return true;
}

// ---- notifications -------------------------------------------------------------------

void NotifyParent(HWND control, UINT code) {
    Window* w = Find(control);
    // Controls being destroyed send no notifications, so a parent never hears from a
    // half-destroyed child.
    if (!w || !w->IsChild() || w->destroying) return;
    HWND parent = w->parent;
    // The wParam packs the control id in the low word and the notification code in the high word.
    Send(parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
    Window* w = Find(control);
    // Returns 0 without filling the header when nothing is sent; otherwise it returns the parent's
    // answer to WM_NOTIFY.
    if (!w || !w->IsChild() || w->destroying) return 0;
    header->hwndFrom = control;
    header->idFrom = w->id;
    header->code = code;
    HWND parent = w->parent;
    return Send(parent, WM_NOTIFY, w->id, reinterpret_cast<LPARAM>(header));
}

// Reports the message and class, then returns the result unchanged, so a message handler can end
// with return WrongClass(h, message, value).
LRESULT WrongClass(HWND h, UINT message, LRESULT result) {
    Window* w = Find(h);
    sim::Advisory("afx", "wrong-control-class",
                  "control message 0x" + [&] {
                      char buf[16];
                      std::snprintf(buf, sizeof buf, "%X", message);
                      return std::string(buf);
                  }() + " sent to a window of class " + (w ? win::ToUtf8(w->className) : std::string("?")));
    return result;
}

// ---- focus -------------------------------------------------------------------------------

HWND Focus() { return WindowTable().focus; }

// Statics, headers and group boxes never take the focus. Unlike TabStopCandidate, this needs no
// WS_TABSTOP, but every parent must be visible and enabled too.
bool Focusable(HWND h) {
    Window* w = Find(h);
    if (!w || w->destroying) return false;
    if (w->kind == Kind::Static || w->kind == Kind::Header) return false;
    if (w->kind == Kind::Button && (w->style & BS_TYPEMASK) == BS_GROUPBOX) return false;
    std::string why;
    return IsUsable(h, why);
}

void RememberDialogFocus(HWND focus) {
    HWND top = TopLevelOf(focus);
    Window* d = Find(top);
    // Only a control inside a dialog is remembered; when the dialog itself has the focus, the
    // earlier choice stays.
    if (d && d->dialog && top != focus) d->dialog->focusControl = focus;
}

// The new state is stored before any message is sent, so handlers already see the new focus. If
// the WM_KILLFOCUS handler moves the focus again, the serial changes and the outer call stops: A
// is focused, MoveFocus(B) takes serial 5, A's handler calls MoveFocus(C) with serial 6, and B
// never gets WM_SETFOCUS.
HWND MoveFocus(HWND to) {
    State& s = WindowTable();
    HWND old = s.focus;
    // Moving to the current focus sends nothing; MoveFocus(nullptr) with no focus is a no-op.
    if (to == old) return old;
    unsigned long long serial = ++s.focusSerial;
    s.focus = to;
    if (to) {
        RememberDialogFocus(to);
        // The active window follows the focus; clearing the focus leaves the active window as it
        // was.
        s.active = TopLevelOf(to);
    }
    if (old && Find(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    if (s.focusSerial != serial) return old;  // a nested transition took over
    // WM_SETFOCUS goes out only if the new window still holds the focus and still exists after the
    // kill-focus handler ran.
    if (to && s.focus == to && Find(to)) Send(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// A control that can take the focus by itself, whatever its dialog's state.
static bool TabStopCandidate(HWND c) {
    Window* w = Find(c);
    if (!w || w->destroying || !(w->style & WS_TABSTOP) || !w->Visible() || !w->Enabled()) return false;
    if (w->kind == Kind::Static || w->kind == Kind::Header) return false;
    return !(w->kind == Kind::Button && (w->style & BS_TYPEMASK) == BS_GROUPBOX);
}

// Only direct children are checked, in creation order, so the first qualifying control created
// wins.
HWND FirstTabStop(HWND dialog) {
    Window* d = Find(dialog);
    if (!d) return nullptr;
    for (HWND c : d->children)
        if (TabStopCandidate(c)) return c;
    return nullptr;
}

// Collects the dialog's direct children that are tab stops, climbs from `from` to the dialog's
// direct child that contains it, and steps with wrap-around. With stops [a, b, c], forward from c
// gives (2+1)%3 = 0, so a; backwards from a gives (0+3-1)%3 = 2, so c.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    Window* d = Find(dialog);
    if (!d) return nullptr;
    std::vector<HWND> stops;
    for (HWND c : d->children) {
        Window* w = Find(c);
        if (w && TabStopCandidate(c)) stops.push_back(c);
    }
    if (stops.empty()) return nullptr;
    HWND control = from;
    while (Find(control) && Find(control)->IsChild() && Find(control)->parent != dialog) control = Find(control)->parent;
    auto it = std::find(stops.begin(), stops.end(), control);
    // When `from` is not a tab stop, such as the dialog itself, forward gives the first stop and
    // backward gives the last.
    if (it == stops.end()) return backwards ? stops.back() : stops.front();
    size_t i = static_cast<size_t>(it - stops.begin());
    size_t n = stops.size();
    return stops[backwards ? (i + n - 1) % n : (i + 1) % n];
}

// Marks the window active and keeps the focus if it is already inside. Otherwise the target is the
// remembered control, then the first tab stop, then the window itself; a combo target is
// redirected to its edit child.
void ActivateDialog(HWND top) {
    Window* w = Find(top);
    if (!w) return;
    WindowTable().active = top;
    if (IsInside(WindowTable().focus, top)) return;
    HWND target = nullptr;
    if (w->dialog) {
        HWND remembered = w->dialog->focusControl;
        if (remembered && IsInside(remembered, top) && Focusable(remembered)) target = remembered;
        if (!target) target = FirstTabStop(top);
    }
    if (!target && Focusable(top)) target = top;
    if (target) {
        if (Window* t = Find(target); t && t->kind == Kind::Combo && t->combo->edit) target = t->combo->edit;
        MoveFocus(target);
    }
}

// ---- show and destroy ----------------------------------------------------------------------

BOOL Show(HWND h, int command) {
    Window* w = Find(h);
    if (!w) return FALSE;
    BOOL was = w->Visible() ? TRUE : FALSE;
    bool show = command != SW_HIDE;
    if (show != static_cast<bool>(was)) {
        Send(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        w = Find(h);
        if (!w) return was;
        if (show)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        // Hiding a top-level window that holds the focus passes the focus to its owner if the
        // owner can take it, and clears the focus otherwise.
        if (!show && !w->IsChild() && IsInside(WindowTable().focus, h)) {
            HWND owner = w->owner;
            MoveFocus(Focusable(owner) ? owner : nullptr);
        }
    }
    w = Find(h);
    // Runs for every show command on a top-level window, even one that was already visible, except
    // the two no-activate commands.
    if (w && show && !w->IsChild() && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) ActivateDialog(h);
    return was;
}

// Destroys h and every descendant in stages: the focus leaves first, then all are marked, then
// each gets WM_DESTROY parent-first, then WM_NCDESTROY child-first, and each record is removed
// right after its WM_NCDESTROY.
BOOL Destroy(HWND h) {
    Window* w = Find(h);
    if (!w || w->destroying) return FALSE;
    // The focus leaves first, so a focused control sees its kill-focus while
    // everything still exists.
    if (IsInside(WindowTable().focus, h)) MoveFocus(nullptr);
    w = Find(h);
    // A kill-focus handler may already have destroyed the window; that still counts as success.
    if (!w || w->destroying) return TRUE;
    std::vector<HWND> all = Descendants(h);
    // All are marked before any message, so NotifyParent, Focusable and nested Destroy calls
    // ignore the dying windows.
    for (HWND x : all) Find(x)->destroying = true;
    for (HWND x : all)
        if (Find(x)) Send(x, WM_DESTROY, 0, 0);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        HWND x = *it;
        if (!Find(x)) continue;
        Send(x, WM_NCDESTROY, 0, 0);
        Window* r = Find(x);
        if (!r) continue;
        // The object pointer is read now because the record is freed before PostNcDestroy runs.
        CWnd* object = r->object;
        if (Window* p = Find(r->parent)) std::erase(p->children, x);
        if (r->menu) ::DestroyMenu(r->menu);
        State& s = WindowTable();
        if (s.focus == x) s.focus = nullptr;
        if (s.active == x) s.active = nullptr;
        if (ModalFrame* f = ModalFrameOf(x)) f->ended = true;
        auto t = s.temporaries.find(x);
        if (t != s.temporaries.end()) {
            t->second->m_hWnd = nullptr;
            // The wrapper is kept with m_hWnd cleared, so pointers handed out by TemporaryWrapper
            // stay valid.
            s.staleTemporaries.push_back(std::move(t->second));
            s.temporaries.erase(t);
        }
        std::erase(s.order, x);
        s.windows.erase(x);
        if (object) {
            object->m_hWnd = nullptr;
            CWndAccess::PostNcDestroy(object);  // may delete the object
        }
    }
    return TRUE;
}

// ---- geometry ----------------------------------------------------------------------------------

RECT ScreenRect(HWND h) {
    Window* w = Find(h);
    if (!w) return RECT{};
    if (!w->IsChild()) return w->rect;
    POINT o = ClientOrigin(w->parent);
    return RECT{o.x + w->rect.left, o.y + w->rect.top, o.x + w->rect.right, o.y + w->rect.bottom};
}

POINT ClientOrigin(HWND h) {
    Window* w = Find(h);
    if (!w) return POINT{0, 0};
    RECT r = ScreenRect(h);
    if (w->IsChild()) return POINT{r.left, r.top};
    // The client area of a top-level window starts 3 right and 26 down from its corner: a window
    // at (100, 50) has its client origin at (103, 76), and a child at (10, 20) in it lands at
    // (113, 96) on screen.
    return POINT{r.left + 3, r.top + 26};
}

RECT ClientRect(HWND h) {
    Window* w = Find(h);
    if (!w) return RECT{};
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (!w->IsChild()) {
        // The 6 and 29 match the origin offsets plus 3 on the far sides: a 400x300 top-level
        // window has a 394x271 client area; sizes below zero clamp to 0.
        width -= 6;
        height -= 29;
    }
    if (w->listView) {  // a list view's scroll bars stand beside its client area
        LVBars bars = LVScrollBars(h, width, height);
        if (bars.horizontal) height -= kScrollBarSize;
        if (bars.vertical) width -= kScrollBarSize;
    }
    return RECT{0, 0, std::max(width, 0), std::max(height, 0)};
}

LONG FontHeightOf(HWND h) {
    Window* w = Find(h);
    return FontHeight(w ? w->font : nullptr);
}

// ---- text -----------------------------------------------------------------------------------------

std::wstring TextOf(HWND h) {
    // The buffer gets one extra slot for the terminator, and the count reported back is clamped to
    // 0..n before trimming.
    int n = static_cast<int>(Send(h, WM_GETTEXTLENGTH, 0, 0));
    if (n <= 0) return std::wstring();
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    int got = static_cast<int>(Send(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data())));
    buf.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return buf;
}

// ---- temporary wrappers -------------------------------------------------------------------------------

CWnd* TemporaryWrapper(HWND h) {
    Window* w = Find(h);
    if (!w) return nullptr;
    State& s = WindowTable();
    auto it = s.temporaries.find(h);
    if (it != s.temporaries.end()) return it->second.get();
    std::unique_ptr<CWnd> t;
    switch (w->kind) {
    case Kind::Button: t = std::make_unique<CButton>(); break;
    case Kind::Edit:
    case Kind::ComboEdit: t = std::make_unique<CEdit>(); break;
    case Kind::Combo: t = std::make_unique<CComboBox>(); break;
    case Kind::ListBox: t = std::make_unique<CListBox>(); break;
    case Kind::ListView: t = std::make_unique<CListCtrl>(); break;
    case Kind::Header: t = std::make_unique<CHeaderCtrl>(); break;
    case Kind::Static: t = std::make_unique<CStatic>(); break;
    default: t = std::make_unique<CWnd>(); break;
    }
    CWndAccess::SetTemporary(t.get(), true);
    t->m_hWnd = h;
    CWnd* raw = t.get();
    s.temporaries[h] = std::move(t);
    return raw;
}

}  // namespace afx::wnd

// ---- the host's main window ---------------------------------------------------------------------------

namespace afx {

// Counts every record, children included.
size_t LiveWindowCount() { return wnd::WindowTable().windows.size(); }

void SetMainWindow(HWND frame, HWND view) {
    wnd::WindowTable().mainFrame = frame;
    wnd::WindowTable().view = view;
}

// Destroy leaves mainFrame and view as they are, so Find decides here: once the frame is destroyed
// this returns nullptr.
HWND MainWindow() { return wnd::Find(wnd::WindowTable().mainFrame) ? wnd::WindowTable().mainFrame : nullptr; }
HWND DrawingView() { return wnd::Find(wnd::WindowTable().view) ? wnd::WindowTable().view : nullptr; }

}  // namespace afx

CWnd* AfxGetMainWnd() { return CWnd::FromHandle(afx::MainWindow()); }

// ---- Win32 functions over the records -------------------------------------------------------------------

using afx::wnd::Find;

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

// Any depth of nesting counts, but a window is never its own child.
BOOL IsChild(HWND parent, HWND hwnd) { return hwnd != parent && afx::wnd::IsInside(hwnd, parent) ? TRUE : FALSE; }

HWND GetParent(HWND hwnd) {
    afx::wnd::Window* w = Find(hwnd);
    if (!w) return nullptr;
    // A child reports its parent and a top-level window reports its owner.
    return w->IsChild() ? w->parent : w->owner;
}

// Searches only direct children and returns the first match in creation order.
HWND GetDlgItem(HWND dialog, int id) {
    afx::wnd::Window* d = Find(dialog);
    if (!d) return nullptr;
    for (HWND c : d->children)
        if (afx::wnd::Window* w = Find(c); w && static_cast<int>(w->id) == id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    afx::wnd::Window* w = Find(hwnd);
    // A top-level window reports 0 even when created with an id.
    return w && w->IsChild() ? static_cast<int>(w->id) : 0;
}

// Returns TRUE when the window was disabled before; an unchanged state returns early and sends no
// WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    afx::wnd::Window* w = Find(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
    if (static_cast<bool>(enable) == w->Enabled()) return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    afx::wnd::Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    afx::wnd::Window* w = Find(hwnd);
    return w && w->Enabled() ? TRUE : FALSE;
}

// True only when the window and every parent above it are visible.
BOOL IsWindowVisible(HWND hwnd) {
    afx::wnd::Window* w = Find(hwnd);
    if (!w) return FALSE;
    for (; w; w = w->IsChild() ? Find(w->parent) : nullptr)
        if (!w->Visible()) return FALSE;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) { return afx::wnd::Show(hwnd, command); }

BOOL DestroyWindow(HWND hwnd) { return afx::wnd::Destroy(hwnd); }

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
    if (!Find(hwnd)) return FALSE;
    // A null text is sent as an empty string; the result is whatever the WM_SETTEXT handler
    // returns.
    return afx::wnd::Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The buffer holds an empty string even if the handler writes nothing.
    buffer[0] = 0;
    return static_cast<int>(afx::wnd::Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(afx::wnd::Send(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

LONG GetWindowLong(HWND hwnd, int index) {
    afx::wnd::Window* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_ID: return static_cast<LONG>(w->id);
    default: return 0;
    }
}

// A move keeps the size and a resize keeps the top-left corner. Example: rect (10,10,110,60) with
// x=20, y=30, cx=200, cy=50 becomes (20,30,220,80), so both WM_MOVE and WM_SIZE are sent; WM_SIZE
// carries the client size, 194x21 for a top-level window.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    afx::wnd::Window* w = Find(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        int width = r.right - r.left, height = r.bottom - r.top;
        r = RECT{x, y, x + width, y + height};
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    // WM_WINDOWPOSCHANGED goes out on every call; each later message first checks that an earlier
    // handler did not destroy the window.
    afx::wnd::Send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    if (moved && Find(hwnd)) afx::wnd::Send(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (sized && Find(hwnd)) {
        RECT c = afx::wnd::ClientRect(hwnd);
        afx::wnd::Send(hwnd, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
    }
    if ((flags & SWP_SHOWWINDOW) && Find(hwnd)) afx::wnd::Show(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) && Find(hwnd)) afx::wnd::Show(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // Always moves, resizes and shows no window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    if (!Find(hwnd) || !rect) return FALSE;
    *rect = afx::wnd::ScreenRect(hwnd);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    if (!Find(hwnd) || !rect) return FALSE;
    *rect = afx::wnd::ClientRect(hwnd);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!Find(hwnd) || !point) return FALSE;
    // Screen and client points differ by the client origin, which includes every parent's offset.
    POINT o = afx::wnd::ClientOrigin(hwnd);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!Find(hwnd) || !point) return FALSE;
    POINT o = afx::wnd::ClientOrigin(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null handle clears the focus and returns the old one. A control in a hidden dialog is recorded
// as that dialog's focus control instead of taking the focus, provided its own chain up to the
// dialog is visible and enabled; other windows must pass Focusable.
HWND SetFocus(HWND hwnd) {
    if (!hwnd) return afx::wnd::MoveFocus(nullptr);
    afx::wnd::Window* w = Find(hwnd);
    if (!w) {
        sim::Advisory("afx", "focus-refused", "SetFocus on a window that does not exist");
        return nullptr;
    }
    // A combo with an edit child passes the focus to that edit.
    if (w->kind == afx::wnd::Kind::Combo && w->combo->edit) hwnd = w->combo->edit;
    HWND current = afx::wnd::Focus();
    if (hwnd == current) return current;
    // A control of a dialog that is not shown yet becomes the control the
    // dialog gives the focus to when it is shown.
    HWND top = afx::wnd::TopLevelOf(hwnd);
    afx::wnd::Window* t = Find(top);
    if (t && !t->Visible() && top != hwnd) {
        std::string why;
        bool ownChainOk = true;
        for (afx::wnd::Window* x = Find(hwnd); x && x->handle != top; x = Find(x->parent))
            if (!x->Visible() || !x->Enabled()) ownChainOk = false;
        if (ownChainOk && t->dialog) {
            t->dialog->focusControl = hwnd;
            // The focus does not move now, so the current focus is returned.
            return current;
        }
    }
    if (!afx::wnd::Focusable(hwnd)) {
        sim::Advisory("afx", "focus-refused", "SetFocus on a hidden or disabled window");
        return nullptr;
    }
    return afx::wnd::MoveFocus(hwnd);
}

HWND GetFocus() { return afx::wnd::Focus(); }

// With a focus, the active window is its top-level window; without one, it is the last active
// window if it still exists.
HWND GetActiveWindow() {
    HWND f = afx::wnd::Focus();
    if (f) return afx::wnd::TopLevelOf(f);
    HWND a = afx::wnd::WindowTable().active;
    return Find(a) ? a : nullptr;
}

// Nothing is painted; both calls only report whether the window exists.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return IsWindow(hwnd); }
BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }

int GetSystemMetrics(int index) {
    switch (index) {
    // The screen size is fixed at 1920x1080; other metrics read as 0.
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    default: return 0;
    }
}

// The product is formed in 64 bits so it cannot overflow, and the quotient rounds half away from
// zero: MulDiv(10, 3, 4) gives (30+2)/4 = 8 and MulDiv(-10, 3, 4) gives -8; a zero denominator
// gives -1.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long p = static_cast<long long>(number) * numerator;
    long long half = (denominator < 0 ? -denominator : denominator) / 2;
    bool negative = (p < 0) != (denominator < 0);
    long long a = p < 0 ? -p : p;
    long long d = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
    long long q = (a + half) / d;
    return static_cast<int>(negative ? -q : q);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace afx::wnd {
// Registers the reset and end-of-run checks, and wraps each message box in BoxTakesFocus and
// BoxGivesFocusBack, with GetActiveWindow as the third hook.
void StartWindow() {
    sim::RegisterModuleHooks({"afx-windows", ResetWindows, FinishWindows});
    win::SetMessageBoxHooks({BoxTakesFocus, BoxGivesFocusBack, [] { return GetActiveWindow(); }});
}
}  // namespace afx::wnd
