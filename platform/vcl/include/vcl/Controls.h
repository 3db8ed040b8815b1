// Controls over the stand-in's headless window system. A windowed control
// (TWinControl) owns a window made when its Parent is set; every message of
// that window goes through the control's WndProc, as in the forms library,
// and an exception escaping a handler is shown by the application's default
// handler. Graphic controls (labels, images) have no window.
#pragma once
#include "afx/CWnd.h"
#include "vcl/Classes.h"

class TWinControl;
class TPopupMenu;
class TCustomForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
typedef int TFontStyles;  // fsBold | fsItalic ...
enum TShiftStateFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
typedef int TShiftState;
typedef std::function<void(TObject* sender, WORD& key, TShiftState shift)> TKeyEvent;

class TFont {
public:
    String Name = L"Tahoma";
    int Size = 8;      // points
    int Height = -11;  // pixels (negative: character height)
    int Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    TFontStyles Style = 0;
};

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // Placing the control in a parent makes its window (for windowed
    // controls) as a child of the parent's window.
    virtual void SetParent(TWinControl* parent);
    TWinControl* Parent() const { return m_parent; }
    TCustomForm* ParentForm() const;

    Property<String> Caption;
    Property<bool> Visible;
    Property<bool> Enabled;
    Property<int> Left, Top, Width, Height;
    Property<TAlign> Align;
    Property<bool> ShowHint;
    String Hint;
    TColor Color = clBtnFace;
    TFont* Font() { return &m_font; }
    TPopupMenu* PopupMenu = nullptr;
    TNotifyEvent OnClick;

    void SetBounds(int left, int top, int width, int height);
    // Screen rectangle of the control.
    RECT BoundsRect() const;
    void Show() { Visible = true; }
    void Hide() { Visible = false; }

protected:
    virtual String GetText() const { return m_caption; }
    virtual void SetText(const String& text) { m_caption = text; }
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void BoundsChanged() {}
    void Realign();

    TWinControl* m_parent = nullptr;
    String m_caption;
    bool m_visible = true;
    bool m_enabled = true;
    RECT m_bounds{0, 0, 100, 24};
    TAlign m_align = alNone;
    bool m_showHint = false;
    TFont m_font;
    friend class TWinControl;
};

// A control without a window of its own.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    HWND Handle() const;
    bool HandleAllocated() const;
    void SetParent(TWinControl* parent) override;
    void SetFocus();
    bool Focused() const;
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int i) const { return m_controls[static_cast<size_t>(i)]; }
    // Lays out the aligned children in the client area.
    void AlignControls();

    TKeyEvent OnKeyDown;
    TNotifyEvent OnEnter, OnExit;

    // Every message of the control's window. The default hands it to
    // Dispatch, the window class's own behaviour.
    virtual void WndProc(TMessage& message);
    void Dispatch(TMessage& message);
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    // What the window is made of; called when the parent is set.
    struct WindowSpec {
        String className;
        DWORD style = 0;
        DWORD exStyle = 0;
    };
    virtual WindowSpec Spec() const { return {L"TWinControl", 0, 0}; }
    // Made when the window exists: put the stored state into it.
    virtual void WindowMade() {}
    void MakeWindow(HWND parentWindow, bool topLevel);
    // A notification the control sent to its parent (WM_COMMAND code or
    // WM_NOTIFY), offered back to the control as the forms library does.
    virtual bool Notified(UINT code, LPARAM lParam, LRESULT& result) { return false; }

    String GetText() const override;
    void SetText(const String& text) override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void BoundsChanged() override;

    std::unique_ptr<CWnd> m_wnd;
    std::vector<TControl*> m_controls;
    friend class TControl;
    friend class VclWnd;
};

// For a form, the class of the control that holds the keyboard focus.
TWinControl* FindControl(HWND window);
