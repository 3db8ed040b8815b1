// Edits, list and combo boxes, check boxes, buttons and group boxes over the
// window system's own controls.
#include "vcl/StdCtrls.h"
#include "vcl_internal.h"

// ---- TEdit -------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner)
    : TWinControl(owner),
      Text([this] { return GetText(); }, [this](const String& v) { SetText(v); }),
      ReadOnly([this] { return m_readOnly; },
               [this](const bool& v) {
                   // The value is cached so WindowMade and Spec can apply it to a window made
                   // later.
                   m_readOnly = v;
                   Perform(EM_SETREADONLY, v ? TRUE : FALSE);
               }) {
    Color = clWindow;
}

TWinControl::WindowSpec TEdit::Spec() const {
    // Read-only is set both in the creation style and again after creation by WindowMade.
    return {L"Edit", static_cast<DWORD>(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (m_readOnly ? ES_READONLY : 0)), 0};
}

void TEdit::WindowMade() { Perform(EM_SETREADONLY, m_readOnly ? TRUE : FALSE); }

// Returns true when the notification was handled; only EN_CHANGE is claimed, even when no handler
// is set.
bool TEdit::Notified(UINT code, LPARAM, LRESULT&) {
    if (code != EN_CHANGE) return false;
    if (OnChange) OnChange(this);
    return true;
}

// ---- items of list and combo boxes ---------------------------------------------------------

namespace {
// One message table per window class lets TWindowStrings serve list boxes and combo boxes through
// the same code.
struct ItemMessages {
    UINT count, text, textLen, insert, del, reset;
};
constexpr ItemMessages kListBox{LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT};
constexpr ItemMessages kCombo{CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT};

void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) throw Exception(L"List index out of bounds (" + std::to_wstring(index) + L")");
}
}  // namespace

int TWindowStrings::Count() const {
    return static_cast<int>(m_control->Perform((m_combo ? kCombo : kListBox).count));
}

// The length is asked first so the buffer has room for the terminator, then trimmed back. A
// negative length reply is treated as an empty item.
String TWindowStrings::Get(int index) const {
    const ItemMessages& m = m_combo ? kCombo : kListBox;
    CheckIndex(index, Count());
    LRESULT n = m_control->Perform(m.textLen, static_cast<WPARAM>(index));
    std::wstring buf(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, L'\0');
    m_control->Perform(m.text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return buf;
}

// Replacement is a delete followed by an insert at the same index, so the index must already
// exist.
void TWindowStrings::Put(int index, const String& text) {
    Delete(index);
    Insert(index, text);
}

// The bound is Count() + 1 so that index == Count() appends.
void TWindowStrings::Insert(int index, const String& text) {
    CheckIndex(index, Count() + 1);
    m_control->Perform((m_combo ? kCombo : kListBox).insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TWindowStrings::Delete(int index) {
    CheckIndex(index, Count());
    m_control->Perform((m_combo ? kCombo : kListBox).del, static_cast<WPARAM>(index));
}

// Clearing needs no index check and works on an empty list.
void TWindowStrings::Clear() { m_control->Perform((m_combo ? kCombo : kListBox).reset); }

// ---- TListBox --------------------------------------------------------------------------------------

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner),
      ItemIndex([this] { return static_cast<int>(Perform(LB_GETCURSEL)); },
                [this](const int& v) { Perform(LB_SETCURSEL, static_cast<WPARAM>(v)); }) {
    Color = clWindow;
}

TWinControl::WindowSpec TListBox::Spec() const {
    return {L"ListBox", static_cast<DWORD>(WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY), 0};
}

bool TListBox::Notified(UINT code, LPARAM, LRESULT&) {
    if (code != LBN_SELCHANGE) return false;
    if (OnClick) OnClick(this);
    return true;
}

// ---- TComboBox -------------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner),
      Text([this] { return GetText(); }, [this](const String& v) { SetText(v); }),
      ItemIndex([this] { return static_cast<int>(Perform(CB_GETCURSEL)); },
                [this](const int& v) { Perform(CB_SETCURSEL, static_cast<WPARAM>(v)); }) {
    Color = clWindow;
}

TWinControl::WindowSpec TComboBox::Spec() const {
    // Any style other than csDropDownList gives the editable drop-down.
    DWORD kind = Style == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
    return {L"ComboBox", static_cast<DWORD>(WS_TABSTOP | WS_VSCROLL | kind), 0};
}

bool TComboBox::Notified(UINT code, LPARAM, LRESULT&) {
    // Typing in the edit part and picking from the list both raise OnChange.
    if (code != CBN_EDITCHANGE && code != CBN_SELCHANGE) return false;
    if (OnChange) OnChange(this);
    return true;
}

// ---- TCheckBox ---------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner)
    : TWinControl(owner),
      Checked([this] { return HandleAllocated() ? Perform(BM_GETCHECK) == BST_CHECKED : m_checked; },
              [this](const bool& v) {
                  // The previous value is read through the getter, so OnClick fires only on a real
                  // change. Setting the same value again stays silent.
                  bool was = Checked;
                  m_checked = v;
                  Perform(BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED);
                  if (was != v && OnClick) OnClick(this);
              }) {}

TWinControl::WindowSpec TCheckBox::Spec() const { return {L"Button", static_cast<DWORD>(WS_TABSTOP | BS_AUTOCHECKBOX), 0}; }

// Pushes a value set before creation into the new window.
void TCheckBox::WindowMade() { Perform(BM_SETCHECK, m_checked ? BST_CHECKED : BST_UNCHECKED); }

bool TCheckBox::Notified(UINT code, LPARAM, LRESULT&) {
    if (code != BN_CLICKED) return false;
    // A user click toggles the window's check itself, so the cache is refreshed from it before
    // OnClick sees the new state.
    m_checked = Perform(BM_GETCHECK) == BST_CHECKED;
    if (OnClick) OnClick(this);
    return true;
}

// ---- buttons and group boxes --------------------------------------------------------------------------

TWinControl::WindowSpec TButton::Spec() const {
    return {L"Button", static_cast<DWORD>(WS_TABSTOP | (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)), 0};
}

void TButton::Click() {
    // The form's ModalResult is set before OnClick runs, so a handler can still change it. A
    // button with mrNone leaves the form's value alone.
    if (TCustomForm* form = ParentForm(); form && ModalResult != mrNone) form->ModalResult = ModalResult;
    if (OnClick) OnClick(this);
}

bool TButton::Notified(UINT code, LPARAM, LRESULT&) {
    if (code != BN_CLICKED) return false;
    Click();
    return true;
}

// Group boxes get no WS_TABSTOP, so tabbing skips them.
TWinControl::WindowSpec TGroupBox::Spec() const { return {L"Button", static_cast<DWORD>(BS_GROUPBOX), 0}; }
