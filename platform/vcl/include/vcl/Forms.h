// Forms and the application object.
#pragma once
#include <vector>

#include "vcl/Controls.h"

enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
typedef int TModalResult;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;

typedef std::function<void(TObject* sender, TCloseAction& action)> TCloseEvent;
typedef std::function<void(TObject* sender, bool& canClose)> TCloseQueryEvent;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TPosition Position = poDesigned;
    TFormStyle FormStyle = fsNormal;
    bool KeyPreview = false;
    TModalResult ModalResult = mrNone;

    TNotifyEvent OnCreate, OnShow, OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // After the constructor has made the components: OnCreate.
    void AfterConstruction();
    void Show();
    void Close();
    void Hide() { Visible = false; }
    TModalResult ShowModal();

    void WndProc(TMessage& message) override;

protected:
    WindowSpec Spec() const override;
    void VisibleChanged() override;

private:
    bool m_created = false;
    bool m_modal = false;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

typedef std::function<void(MSG& msg, bool& handled)> TMessageEvent;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}
    // The first form created becomes the main form.
    template <typename T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        Adopt(reference);
        reference->AfterConstruction();
    }
    // The application loop: the script's input and queued messages, until
    // the main form closes or the script has no more input.
    void Run();
    // Dispatches every due message without waiting; takes no script step.
    void ProcessMessages();
    void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    // The default handler of an exception that escaped an event handler.
    void HandleException(const std::exception& error);
    int MessageBox(const String& text, const String& caption, int flags = MB_OK);

    TCustomForm* MainForm() const { return m_mainForm; }
    String ExeName() const;
    String Title;

    // TApplicationEvents register here.
    void AddMessageHook(const void* key, TMessageEvent* hook);
    void RemoveMessageHook(const void* key);

private:
    void Adopt(TCustomForm* form);
    void HandleMessage(MSG& msg);

    TCustomForm* m_mainForm = nullptr;
    bool m_terminated = false;
    std::vector<std::pair<const void*, TMessageEvent*>> m_hooks;
};

extern TApplication* Application;
// The program's own module.
extern HINSTANCE HInstance;

// The program's entry: it initialises the application, creates its forms and
// runs the application loop.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
