// Standard controls: labels, edits, list and combo boxes, check boxes,
// buttons and group boxes, over the window system's own controls.
#pragma once
#include "vcl/Forms.h"

class TLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    // Setting Text fires OnChange, as typing does.
    Property<String> Text;
    Property<bool> ReadOnly;
    TNotifyEvent OnChange;

protected:
    WindowSpec Spec() const override;
    void WindowMade() override;
    bool Notified(UINT code, LPARAM lParam, LRESULT& result) override;

private:
    bool m_readOnly = false;
};

class TCustomListBox;

// The items of a list or combo box, kept in its window.
class TWindowStrings : public TStrings {
public:
    TWindowStrings(TWinControl* control, bool combo) : m_control(control), m_combo(combo) {}
    int Count() const override;
    String Get(int index) const override;
    void Put(int index, const String& text) override;
    void Insert(int index, const String& text) override;
    void Delete(int index) override;
    void Clear() override;

private:
    TWinControl* m_control;
    bool m_combo;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    TStrings* Items() { return &m_items; }
    // -1: none. Setting it fires no OnClick.
    Property<int> ItemIndex;

protected:
    WindowSpec Spec() const override;
    bool Notified(UINT code, LPARAM lParam, LRESULT& result) override;

private:
    TWindowStrings m_items{this, false};
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    TStrings* Items() { return &m_items; }
    Property<String> Text;
    Property<int> ItemIndex;
    TComboBoxStyle Style = csDropDown;
    TNotifyEvent OnChange;

protected:
    WindowSpec Spec() const override;
    bool Notified(UINT code, LPARAM lParam, LRESULT& result) override;

private:
    TWindowStrings m_items{this, true};
};

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    // Setting it fires OnClick, as the forms library does.
    Property<bool> Checked;

protected:
    WindowSpec Spec() const override;
    void WindowMade() override;
    bool Notified(UINT code, LPARAM lParam, LRESULT& result) override;

private:
    bool m_checked = false;
};

class TButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    TModalResult ModalResult = mrNone;
    bool Default = false;
    bool Cancel = false;
    void Click();

protected:
    WindowSpec Spec() const override;
    bool Notified(UINT code, LPARAM lParam, LRESULT& result) override;
};

class TGroupBox : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    WindowSpec Spec() const override;
};
