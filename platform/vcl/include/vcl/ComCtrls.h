// Page control with tab sheets, rich edit, progress bar and status bar.
#pragma once
#include <vector>

#include "vcl/StdCtrls.h"
#include "vcl/commctrl.h"

class TPageControl;

class TTabSheet : public TWinControl {
public:
    using TWinControl::TWinControl;
    TPageControl* PageControl() const;
    int PageIndex() const;

protected:
    WindowSpec Spec() const override { return {L"TTabSheet", 0, 0}; }
};

typedef std::function<void(TObject* sender, bool& allowChange)> TTabChangingEvent;

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    // A new page of this control (owned by the control's owner).
    TTabSheet* AddPage(const String& caption);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TTabSheet* Pages(int i) const { return m_pages[static_cast<size_t>(i)]; }
    // Setting it by program fires no OnChange.
    Property<int> ActivePageIndex;
    TTabSheet* ActivePage() const;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    void WndProc(TMessage& message) override;

protected:
    WindowSpec Spec() const override { return {L"SysTabControl32", 0, 0}; }

private:
    void ShowPage(int index);
    std::vector<TTabSheet*> m_pages;
    int m_active = -1;
};

class TRichEdit;

// Character attributes of a rich edit's selection (or of the text typed next
// when nothing is selected).
class TTextAttributes {
public:
    explicit TTextAttributes(TRichEdit* edit);
    Property<String> Name;
    Property<int> Charset;
    Property<TColor> Color;
    Property<int> Size;
    Property<TFontStyles> Style;

private:
    void Apply(DWORD mask, const CHARFORMAT2W& format);
    const struct RichFormat& Current() const;
    TRichEdit* m_edit;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TSearchType { stWholeWord = 1, stMatchCase = 2 };
typedef int TSearchTypes;

// A rich edit: one position per character and per line break; Text gives
// CR LF per line break.
class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* owner);
    ~TRichEdit() override;
    TStrings* Lines() { return m_lines.get(); }
    Property<String> Text;
    Property<int> SelStart;
    Property<int> SelLength;
    Property<String> SelText;
    TTextAttributes* SelAttributes() { return &m_selAttributes; }
    // Position of the text or -1.
    int FindText(const String& text, int start, int length, TSearchTypes options);
    Property<bool> ReadOnly;
    bool PlainText = false;
    TScrollStyle ScrollBars = ssNone;
    bool HideSelection = true;
    void WndProc(TMessage& message) override;

protected:
    WindowSpec Spec() const override;

private:
    friend class RichEditLines;
    friend class TTextAttributes;
    friend struct RichEditAccess;
    std::unique_ptr<struct RichEditState> m_state;
    std::unique_ptr<TStrings> m_lines;
    TTextAttributes m_selAttributes{this};
    bool m_readOnly = false;
};

class TProgressBar : public TWinControl {
public:
    using TWinControl::TWinControl;
    int Position = 0;
    int Min = 0;
    int Max = 100;
    int Step = 10;

protected:
    WindowSpec Spec() const override { return {L"msctls_progress32", 0, 0}; }
};

class TStatusBar : public TWinControl {
public:
    using TWinControl::TWinControl;
    String SimpleText;
    bool SimplePanel = false;

protected:
    WindowSpec Spec() const override { return {L"msctls_statusbar32", 0, 0}; }
};
