// Controls and their windows: each windowed control owns a CWnd of the
// window system whose messages go through the control's WndProc.
#include <algorithm>

#include "sim/diag.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl_internal.h"

// ---- the window of a control -------------------------------------------------------------

VclWnd::VclWnd(TWinControl* control) : m_control(control) {}

LRESULT VclWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The forms belong to the main thread; a worker may only make and drive
    // its own tooltip.
    if (win::OnWorkerThread()) {
        sim::Misuse("vcl", "cross-thread-window", "a worker thread sent a message to a window of the main thread");
        return 0;
    }
    // A window with no control falls back to the window system's default handling.
    if (!m_control) return CWnd::WindowProc(message, wParam, lParam);
    TMessage msg{message, wParam, lParam, 0};
    try {
        // WndProc normally ends in Dispatch, which stores the default result in msg.Result.
        m_control->WndProc(msg);
    } catch (const std::exception& error) {
        // An exception is reported by the application and does not leave the window procedure; the
        // result is whatever was stored before it.
        Application->HandleException(error);
    }
    return msg.Result;
}

LRESULT VclWnd::Base(UINT message, WPARAM wParam, LPARAM lParam) { return CWnd::WindowProc(message, wParam, lParam); }

BOOL VclWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!m_control) return FALSE;
    // WM_COMMAND carries the notification code in the high word of wParam; any other message has
    // lParam taken as an NMHDR, as for WM_NOTIFY.
    UINT code = message == WM_COMMAND ? HIWORD(wParam) : reinterpret_cast<const NMHDR*>(lParam)->code;
    LRESULT r = 0;
    bool taken = false;
    try {
        taken = m_control->Notified(code, lParam, r);
    } catch (const std::exception& error) {
        Application->HandleException(error);
        // A notification whose handler threw counts as taken, so it is not handled a second time.
        taken = true;
    }
    if (taken) *result = r;
    return taken ? TRUE : FALSE;
}

TWinControl* FindControl(HWND window) {
    // Only windows made through MakeWindow carry a VclWnd, so any other window maps to null.
    auto* w = dynamic_cast<VclWnd*>(CWnd::FromHandlePermanent(window));
    return w ? w->Control() : nullptr;
}

// ---- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* owner)
    : TComponent(owner),
      Caption([this] { return GetText(); }, [this](const String& v) { SetText(v); }),
      Visible([this] { return m_visible; },
              [this](const bool& v) {
                  // Setting the same visibility again does nothing, while the Enabled setter below
                  // always calls EnabledChanged.
                  if (v == m_visible) return;
                  m_visible = v;
                  VisibleChanged();
              }),
      Enabled([this] { return m_enabled; },
              [this](const bool& v) {
                  m_enabled = v;
                  EnabledChanged();
              }),
      Left([this] { return static_cast<int>(m_bounds.left); },
           [this](const int& v) { SetBounds(v, m_bounds.top, m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top); }),
      Top([this] { return static_cast<int>(m_bounds.top); },
          [this](const int& v) { SetBounds(m_bounds.left, v, m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top); }),
      Width([this] { return static_cast<int>(m_bounds.right - m_bounds.left); },
            [this](const int& v) { SetBounds(m_bounds.left, m_bounds.top, v, m_bounds.bottom - m_bounds.top); }),
      Height([this] { return static_cast<int>(m_bounds.bottom - m_bounds.top); },
             [this](const int& v) { SetBounds(m_bounds.left, m_bounds.top, m_bounds.right - m_bounds.left, v); }),
      Align([this] { return m_align; },
            [this](const TAlign& v) {
                // Realign acts only for an aligned control with a parent, so switching to alNone
                // keeps the last aligned bounds.
                m_align = v;
                Realign();
            }),
      ShowHint([this] { return m_showHint; },
               [this](const bool& v) {
                   if (win::OnWorkerThread())
                       sim::Advisory("vcl", "hint-from-worker", "a worker thread switched a control's hint display");
                   m_showHint = v;
               }) {}

TControl::~TControl() {
    // The parent keeps raw pointers, so a dying control must take itself off its parent's list.
    if (m_parent) std::erase(m_parent->m_controls, this);
}

void TControl::SetParent(TWinControl* parent) {
    // Re-parenting to the same parent moves the control to the end of the list, which changes its
    // place in the alignment order.
    if (m_parent) std::erase(m_parent->m_controls, this);
    m_parent = parent;
    if (parent) parent->m_controls.push_back(this);
    Realign();
}

TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->m_parent) c = c->m_parent;
    // The root of the parent chain is returned only if it is a form, which may be this control
    // itself; otherwise null.
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Width and height become right and bottom: SetBounds(10, 20, 100, 50) stores {10, 20, 110,
    // 70}; the Left, Top, Width and Height setters pass the other three values unchanged.
    m_bounds = RECT{left, top, left + width, top + height};
    BoundsChanged();
}

RECT TControl::BoundsRect() const {
    RECT r = m_bounds;
    // Without a parent window the bounds stay relative to the parent; with one, the screen
    // position of the parent's client origin is added, which already covers every ancestor.
    if (m_parent && m_parent->HandleAllocated()) {
        POINT o{0, 0};
        ClientToScreen(m_parent->Handle(), &o);
        r = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    }
    return r;
}

void TControl::Realign() {
    if (m_parent && m_align != alNone) m_parent->AlignControls();
}

// ---- TWinControl -------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children first: their windows go with their own controls.
    for (TControl* c : std::vector<TControl*>(m_controls)) c->m_parent = nullptr;
    // Children lose only their link back, so their destructors do not edit this list while it is
    // torn down.
    m_controls.clear();
    if (m_wnd) {
        static_cast<VclWnd*>(m_wnd.get())->Forget();
        if (m_wnd->m_hWnd) m_wnd->DestroyWindow();
    }
}

HWND TWinControl::Handle() const { return m_wnd ? m_wnd->m_hWnd : nullptr; }

// A handle whose window the system has already destroyed counts as not allocated.
bool TWinControl::HandleAllocated() const { return Handle() && IsWindow(Handle()); }

void TWinControl::MakeWindow(HWND parentWindow, bool topLevel) {
    if (HandleAllocated()) return;
    WindowSpec spec = Spec();
    // A top-level window gets a popup frame with caption and system menu; any other is a child,
    // visible and enabled as the control's flags say.
    DWORD style = spec.style | (topLevel ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_CHILD);
    if (m_visible) style |= WS_VISIBLE;
    if (!m_enabled) style |= WS_DISABLED;
    m_wnd = std::make_unique<VclWnd>(this);
    CWnd* parent = parentWindow ? CWnd::FromHandlePermanent(parentWindow) : nullptr;
    UINT id = 0;
    // Child ids are 100 plus the parent's control count at creation, e.g. 103 for a parent holding
    // three controls.
    if (!topLevel && m_parent) id = static_cast<UINT>(100 + m_parent->ControlCount());
    m_wnd->CreateEx(spec.exStyle, spec.className.c_str(), m_caption.c_str(), style, m_bounds, parent, id);
    if (!HandleAllocated()) return;
    WindowMade();
    // Windowed children added before this control had a window get theirs here, with this window
    // as their parent.
    for (TControl* c : m_controls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->MakeWindow(Handle(), false);
}

void TWinControl::SetParent(TWinControl* parent) {
    TControl::SetParent(parent);
    // Under a parent without a window nothing is created yet; the parent's MakeWindow creates it
    // later.
    if (parent && parent->HandleAllocated()) {
        if (HandleAllocated())
            ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // stays where it is
        else
            MakeWindow(parent->Handle(), false);
    }
}

void TWinControl::SetFocus() {
    if (HandleAllocated()) ::SetFocus(Handle());
}

bool TWinControl::Focused() const { return HandleAllocated() && GetFocus() == Handle(); }

void TWinControl::AlignControls() {
    // Without a window the area is the control's own size, starting at 0, 0.
    RECT area{0, 0, m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top};
    if (HandleAllocated()) GetClientRect(Handle(), &area);
    // Each pass places one alignment, and each placed control shrinks the free area: in 300 by
    // 200, a top control 30 high gets {0,0,300,30}, a left one 50 wide gets {0,30,50,200}, a
    // client one {50,30,300,200}.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : m_controls) {
            // Hidden controls take no space; several client controls all get the same remaining
            // area.
            if (c->m_align != pass || !c->m_visible) continue;
            int w = c->m_bounds.right - c->m_bounds.left, h = c->m_bounds.bottom - c->m_bounds.top;
            RECT r{};
            switch (pass) {
            case alTop: r = RECT{area.left, area.top, area.right, area.top + h}; area.top += h; break;
            case alBottom: r = RECT{area.left, area.bottom - h, area.right, area.bottom}; area.bottom -= h; break;
            case alLeft: r = RECT{area.left, area.top, area.left + w, area.bottom}; area.left += w; break;
            case alRight: r = RECT{area.right - w, area.top, area.right, area.bottom}; area.right -= w; break;
            default: r = area; break;
            }
            c->m_bounds = r;
            c->BoundsChanged();
        }
    }
}

void TWinControl::WndProc(TMessage& message) {
    if (message.Msg == WM_KEYDOWN) {
        // A form with KeyPreview sees the key before the control.
        WORD key = static_cast<WORD>(message.WParam);
        TShiftState shift = (GetKeyState(VK_SHIFT) < 0 ? ssShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? ssCtrl : 0);
        TCustomForm* form = ParentForm();
        // The form's handler may change the key or zero it to swallow it; a form does not preview
        // its own keys.
        if (form && form != this && form->KeyPreview && form->OnKeyDown) form->OnKeyDown(form, key, shift);
        if (key && OnKeyDown) OnKeyDown(this, key, shift);
        // A key zeroed by either handler is not dispatched, and one zeroed by the form never
        // reaches the control's handler; a changed key replaces WParam.
        if (!key) return;
        message.WParam = key;
    } else if (message.Msg == WM_SETFOCUS && OnEnter) {
        OnEnter(this);
    } else if (message.Msg == WM_KILLFOCUS && OnExit) {
        OnExit(this);
    } else if (message.Msg == WM_RBUTTONUP && PopupMenu) {
        POINT at{};
        GetCursorPos(&at);
        PopupMenu->PopupComponent = this;
        PopupMenu->Popup(at.x, at.y);
        return;
    }
    Dispatch(message);
}

void TWinControl::Dispatch(TMessage& message) {
    if (!m_wnd || !m_wnd->m_hWnd) return;
    // Base goes straight to the default procedure, since calling the window procedure again would
    // re-enter WndProc; without a window Result is left as it was.
    message.Result = static_cast<VclWnd*>(m_wnd.get())->Base(message.Msg, message.WParam, message.LParam);
}

LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // SendMessage runs through VclWnd::WindowProc and so through WndProc; with no window the
    // result is 0.
    return HandleAllocated() ? ::SendMessage(Handle(), msg, wParam, lParam) : 0;
}

String TWinControl::GetText() const {
    if (!HandleAllocated()) return m_caption;
    int n = GetWindowTextLength(Handle());
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    int got = GetWindowText(Handle(), buf.data(), n + 1);
    // The copied count is clamped to 0..n, dropping the terminator and any shortfall when the text
    // changed or the call failed.
    buf.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return buf;
}

void TWinControl::SetText(const String& text) {
    // The caption is cached so MakeWindow can give it to a window made later.
    m_caption = text;
    if (HandleAllocated()) SetWindowText(Handle(), text.c_str());
}

void TWinControl::VisibleChanged() {
    // SW_SHOWNA shows without activating; realigning follows because hidden controls take no
    // space.
    if (HandleAllocated()) ShowWindow(Handle(), m_visible ? SW_SHOWNA : SW_HIDE);
    Realign();
}

void TWinControl::EnabledChanged() {
    if (HandleAllocated()) EnableWindow(Handle(), m_enabled ? TRUE : FALSE);
}

void TWinControl::BoundsChanged() {
    if (HandleAllocated())
        MoveWindow(Handle(), m_bounds.left, m_bounds.top, m_bounds.right - m_bounds.left, m_bounds.bottom - m_bounds.top, TRUE);
    AlignControls();
}
