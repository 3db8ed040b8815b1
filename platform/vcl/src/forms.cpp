// Forms and the application object with its loop.
#include "afx/user.h"
#include "sim/diag.h"
#include "vcl/Forms.h"
#include "vcl_internal.h"

// Set by the TApplication constructor and cleared by its destructor; the code around checks it for
// null.
TApplication* Application = nullptr;
HINSTANCE HInstance = nullptr;

// ---- forms -----------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // A form starts hidden at 320 by 240 and its top-level window is made at once; Spec here is
    // TCustomForm's own, since a derived override is not active during this constructor.
    m_visible = false;
    m_bounds = RECT{0, 0, 320, 240};
    m_font.Name = L"Tahoma";
    MakeWindow(nullptr, true);
}

TCustomForm::~TCustomForm() {
    if (OnDestroy) OnDestroy(this);
    // The components' windows go before the form's.
    DestroyComponents();
}

TWinControl::WindowSpec TCustomForm::Spec() const {
    return {L"TForm", 0, FormStyle == fsStayOnTop ? static_cast<DWORD>(WS_EX_TOPMOST) : 0u};
}

void TCustomForm::AfterConstruction() {
    // Only the first call aligns and fires OnCreate.
    if (m_created) return;
    m_created = true;
    AlignControls();
    if (OnCreate) OnCreate(this);
}

void TCustomForm::Show() {
    int w = m_bounds.right - m_bounds.left, h = m_bounds.bottom - m_bounds.top;
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (Position == poOwnerFormCenter && main && main != this) around = main->BoundsRect();
    if (Position != poDesigned) {
        // Centred on the screen or, for poOwnerFormCenter, on the main form: a 320 by 240 form on
        // a 1920 by 1080 screen goes to (800, 420); negative positions become 0.
        int x = around.left + ((around.right - around.left) - w) / 2;
        int y = around.top + ((around.bottom - around.top) - h) / 2;
        SetBounds(std::max(x, 0), std::max(y, 0), w, h);
    }
    bool was = m_visible;
    Visible = true;
    // OnShow fires only when the form was hidden before.
    if (!was && OnShow) OnShow(this);
}

void TCustomForm::VisibleChanged() {
    // Unlike a control, a form is activated when shown and does not realign.
    if (HandleAllocated()) ShowWindow(Handle(), m_visible ? SW_SHOW : SW_HIDE);
}

void TCustomForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    // OnCloseQuery can veto and OnClose can stop the close with caNone; every other action only
    // hides.
    if (!canClose) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (m_modal) {
        // A modal form stays shown here; setting ModalResult ends ShowModal's loop, which hides
        // it.
        if (ModalResult == mrNone) ModalResult = mrCancel;
        return;
    }
    if (Application && Application->MainForm() == this) {
        Hide();
        // Closing the main form ends the application loop.
        Application->Terminate();
        return;
    }
    Hide();
}

TModalResult TCustomForm::ShowModal() {
    m_modal = true;
    ModalResult = mrNone;
    Show();
    while (ModalResult == mrNone && Application && !Application->Terminated()) {
        MSG msg;
        // When the wait returns anything but a message, the misuse is reported and the form is
        // cancelled.
        if (afx::WaitForInput(&msg) != afx::LoopWait::Message) {
            sim::Misuse("vcl", "modal-loop-idle", "a modal form waits, but the script has no input for it");
            ModalResult = mrCancel;
            break;
        }
        afx::ProcessLoopMessage(msg);
    }
    m_modal = false;
    Hide();
    return ModalResult;
}

void TCustomForm::WndProc(TMessage& message) {
    if (message.Msg == WM_CLOSE) {
        // WM_CLOSE goes through Close instead of default processing, so handlers can veto and the
        // window is hidden rather than destroyed.
        Close();
        return;
    }
    TWinControl::WndProc(message);
}

// ---- the application ------------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
    // The last application constructed becomes the global one.
    Application = this;
    HInstance = GetModuleHandleW(nullptr);
}

TApplication::~TApplication() {
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::Adopt(TCustomForm* form) {
    // The first adopted form becomes the main form; later ones are ignored.
    if (!m_mainForm) m_mainForm = form;
}

String TApplication::ExeName() const { return win::ModulePath(nullptr); }

void TApplication::HandleMessage(MSG& msg) {
    if (msg.message == WM_QUIT) {
        m_terminated = true;
        return;
    }
    bool handled = false;
    // A copy is walked so a hook may remove itself; unset events are skipped, and the first hook
    // that sets handled stops the rest and the default processing.
    for (auto& [key, hook] : std::vector<std::pair<const void*, TMessageEvent*>>(m_hooks)) {
        if (*hook) (*hook)(msg, handled);
        if (handled) break;
    }
    if (!handled) afx::ProcessLoopMessage(msg);
}

void TApplication::Run() {
    if (m_mainForm && !m_terminated) m_mainForm->Show();
    while (!m_terminated) {
        MSG msg;
        afx::LoopWait wait = afx::WaitForInput(&msg);
        // Idle ends the loop quietly; any other non-message result means the next script step fits
        // nothing and is reported with its line, or 0 when there is none.
        if (wait == afx::LoopWait::Idle) break;
        if (wait != afx::LoopWait::Message) {
            const sim::Step* step = sim::Script::Get().Peek();
            sim::Misuse("vcl", "stray-step",
                        "line " + std::to_string(step ? step->line : 0) + ": '" + (step ? step->verb : std::string()) +
                            "' is no input for the application, and nothing asks for it");
            break;
        }
        HandleMessage(msg);
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (!m_terminated && afx::TakeDueMessage(&msg)) HandleMessage(msg);
}

void TApplication::HandleException(const std::exception& error) {
    const auto* e = dynamic_cast<const Exception*>(&error);
    // An Exception's own message is preferred, else what() is taken as UTF-8.
    String text = e ? e->Message : win::FromUtf8(error.what());
    sim::Advisory("vcl", "exception-shown", "an exception reached the application: " + win::ToUtf8(text));
    MessageBox(text, Title, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const String& text, const String& caption, int flags) {
    HWND owner = m_mainForm ? m_mainForm->Handle() : nullptr;
    return ::MessageBoxW(owner, text.c_str(), caption.empty() ? nullptr : caption.c_str(), static_cast<UINT>(flags));
}

void TApplication::AddMessageHook(const void* key, TMessageEvent* hook) { m_hooks.emplace_back(key, hook); }

void TApplication::RemoveMessageHook(const void* key) {
    // Every entry under the key goes, so a key added twice is removed in one call.
    std::erase_if(m_hooks, [key](const auto& entry) { return entry.first == key; });
}
