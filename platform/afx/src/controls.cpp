// The control classes: thin wrappers that send their window messages.
#include "afx/controls.h"

#include "wnd.h"

// Wraps the Win32 button, static, edit, combo box, list box, header and list-view controls as CWnd
// subclasses, and the IMPLEMENT_DYNAMIC lines register each one's runtime type with CWnd as its
// base. Create methods pass the system class name to CWnd::Create. Most other methods send one
// control message through SendMessage and cast the LRESULT to the return type. A few do more: they
// read item text by asking for its length first, fill LVITEMW or LVCOLUMNW structures on the
// stack, or walk the selected list-view items with a POSITION cursor.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
// Turns a null text pointer into a pointer to an empty literal, so no string message ever receives
// a null LPARAM from these wrappers.
inline LPARAM Text(LPCWSTR s) { return reinterpret_cast<LPARAM>(s ? s : L""); }
}  // namespace

// ---- button -------------------------------------------------------------------------------

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The caption becomes the button's window text; the type of button comes from the style bits.
    return CWnd::Create(WC_BUTTON, caption, style, rect, parent, id);
}
// Returns the raw BM_GETCHECK value, which is 0, 1 or 2 for unchecked, checked or indeterminate.
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
// Reads the window style directly instead of sending a message, keeping only its low eight bits.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFF; }
// The redraw flag travels in LPARAM, as BM_SETSTYLE expects.
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_STATIC, text, style, rect, parent, id);
}

// ---- edit -----------------------------------------------------------------------------------

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // An edit starts with empty text; callers set content afterwards through SetWindowText or data
    // exchange.
    return CWnd::Create(WC_EDIT, L"", style, rect, parent, id);
}
// EM_LIMITTEXT takes the maximum character count in WPARAM.
void CEdit::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
// Start goes in WPARAM and end in LPARAM; the BOOL parameter is not passed to the control.
void CEdit::SetSel(int start, int end, BOOL) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), end);
}
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
    // Unpacks a packed selection, start in the low word and end in the high word, through short so
    // 0xFFFF becomes -1. Example: 0xFFFF0000 gives start 0 and end -1.
    SetSel(static_cast<short>(LOWORD(selection)), static_cast<short>(HIWORD(selection)), noScroll);
}
void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    // EM_GETSEL writes both positions through the two pointers; they start at zero so a control
    // that writes nothing yields 0 and 0.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}
// Without pointers EM_GETSEL returns both positions packed into one value, start in the low word
// and end in the high word.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
// canUndo goes in WPARAM; the text is never null thanks to Text.
void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, Text(text)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }

// ---- combo box ----------------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_COMBOBOX, L"", style, rect, parent, id);
}
// Returns the index of the new entry, which can differ from the count when the combo box sorts its
// list.
int CComboBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(text))); }
int CComboBox::InsertString(int index, LPCWSTR text) {
    // Index -1 appends at the end.
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(index)), Text(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int select) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(select))));
}
// The buffer must hold GetLBTextLen(index) + 1 characters; nothing here checks its size.
int CComboBox::GetLBText(int index, LPWSTR buffer) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
    // Asks for the length first so the buffer can be sized exactly. A negative length (CB_ERR for
    // a bad index) leaves text empty.
    int n = GetLBTextLen(index);
    if (n < 0) {
        text.Empty();
        return;
    }
    // One extra slot for the terminator the control writes. Example: length 5 allocates 6
    // characters, and the resize below trims back to 5.
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    GetLBText(index, buf.data());
    buf.resize(static_cast<size_t>(n));
    text = CString(buf);
}
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
int CComboBox::FindString(int startAfter, LPCWSTR text) const {
    // startAfter -1 searches from the first entry; the match is a prefix match, case-insensitive.
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(startAfter)), Text(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCWSTR text) const {
    // Like FindString but the whole entry must match.
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<INT_PTR>(startAfter)), Text(text)));
}
int CComboBox::SelectString(int startAfter, LPCWSTR text) {
    // Selects the first prefix match after startAfter and returns its index, or CB_ERR with the
    // selection unchanged.
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(startAfter)), Text(text)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
BOOL CComboBox::LimitText(int maxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars))); }
// CB_SETEDITSEL takes both positions packed into LPARAM, start in the low word and end in the high
// word.
BOOL CComboBox::SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    // Item data is an opaque pointer-sized value stored with the entry; the return is CB_ERR on a
    // bad index.
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// ---- list box ------------------------------------------------------------------------------------

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTBOX, L"", style, rect, parent, id);
}
// As with combo boxes, a sorted list box may place the string elsewhere than the end.
int CListBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(text))); }
int CListBox::InsertString(int index, LPCWSTR text) {
    // Index -1 appends at the end.
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(index)), Text(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int select) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(select))));
}
// The buffer must hold GetTextLen(index) + 1 characters.
int CListBox::GetText(int index, LPWSTR buffer) const {
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, CString& text) const {
    // Same sizing as CComboBox::GetLBText: length first, one slot for the terminator, then
    // trimmed; a negative length empties text.
    int n = GetTextLen(index);
    if (n < 0) {
        text.Empty();
        return;
    }
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    GetText(index, buf.data());
    buf.resize(static_cast<size_t>(n));
    text = CString(buf);
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
int CListBox::FindString(int startAfter, LPCWSTR text) const {
    // startAfter -1 searches from the first entry; the match is a prefix match.
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(startAfter)), Text(text)));
}
int CListBox::FindStringExact(int startAfter, LPCWSTR text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<INT_PTR>(startAfter)), Text(text)));
}
int CListBox::SelectString(int startAfter, LPCWSTR text) {
    // Selects the first prefix match after startAfter, or returns LB_ERR with the selection
    // unchanged.
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(startAfter)), Text(text)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
    // Stores a pointer-sized value beside the entry; LB_ERR is returned on a bad index.
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CListBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// ---- header and list view ---------------------------------------------------------------------------

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
// rect receives the item's rectangle in header client coordinates.
BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Creates the list view with empty window text; columns and items are added afterwards.
    return CWnd::Create(WC_LISTVIEW, L"", style, rect, parent, id);
}

// A negative width leaves LVCF_WIDTH out, so the control picks the column width; the last
// parameter is ignored. The heading is const_cast only because LVCOLUMNW holds a non-const
// pointer, and the control reads it during the insert.
int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0);
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<LPWSTR>(heading ? heading : L"");
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c)));
}
BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
int CListCtrl::GetColumnWidth(int column) const {
    // Returns the width in pixels of column number column.
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}
BOOL CListCtrl::SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    // The header is a child window the list view owns; FromHandle gives the CWnd for that handle,
    // and a null handle yields nullptr.
    HWND h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    return h ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(h)) : nullptr;
}

// Only LVIF_TEXT is set, so just the label of subitem 0 is inserted; the return is the new item's
// index or -1.
int CListCtrl::InsertItem(int item, LPCWSTR text) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = item;
    it.pszText = const_cast<LPWSTR>(text ? text : L"");
    return InsertItem(&it);
}
int CListCtrl::InsertItem(const LVITEM* item) {
    // The caller owns the structure and sets its mask; the control copies what it needs during the
    // call.
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
    // LVM_SETITEMTEXT reads only iSubItem and pszText, so no mask is needed; the item index
    // travels in WPARAM.
    LVITEMW it{};
    it.iSubItem = subItem;
    it.pszText = const_cast<LPWSTR>(text ? text : L"");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
CString CListCtrl::GetItemText(int item, int subItem) const {
    std::wstring text;
    // A list view known to afx::wnd answers the private LVM_QEV_GETTEXT by writing the subitem's
    // text into the std::wstring the request points to. On the other branch text stays empty, so
    // an empty CString is returned.
    afx::wnd::LVTextRequest req{subItem, &text};
    if (afx::wnd::Window* w = afx::wnd::Find(m_hWnd); w && w->kind == afx::wnd::Kind::ListView)
        SendMessage(afx::wnd::LVM_QEV_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&req));
    else
        SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), 0);  // reported as a message to the wrong class
    return CString(text);
}
int CListCtrl::GetItemText(int item, int subItem, LPWSTR buffer, int size) const {
    // cchTextMax tells the control the buffer's size in characters, terminator included; the
    // return is the number of characters copied.
    LVITEMW it{};
    it.iSubItem = subItem;
    it.pszText = buffer;
    it.cchTextMax = size;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}
// Counts all items, selected or not.
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
// Removes every item while keeping the columns.
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMW it{};
    // LVIF_PARAM limits LVM_SETITEM to the item's lParam, so the text and state are untouched.
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    // lParam starts at zero, so a call the control does not answer gives 0.
    SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMW it{};
    // stateMask selects which state bits change; an item of -1 applies the change to every item.
    it.state = state;
    it.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(static_cast<INT_PTR>(item)), reinterpret_cast<LPARAM>(&it)));
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
    // Only the bits in mask are returned.
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}
int CListCtrl::GetNextItem(int start, int flags) const {
    // start -1 begins the search before the first item; flags choose the relation, such as
    // LVNI_SELECTED.
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(static_cast<INT_PTR>(start)), flags));
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    // A position stores the item index plus one, so item 0 still gives a non-null POSITION and
    // nullptr can mean the end. Example: items 0 and 3 selected gives position 1.
    int i = GetNextItem(-1, LVNI_SELECTED);
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(i) + 1);
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    // Decodes the index from pos, looks ahead to the next selected item and stores it in pos
    // before returning the current one. Example: with items 0 and 3 selected, pos 1 returns 0 and
    // sets pos to 4; pos 4 returns 3 and sets pos to nullptr.
    int i = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next) + 1);
    return i;
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
// The check box is the state image, whose index sits in bits 12 and up: index 2 means checked and
// 1 unchecked. Example: a state of 0x2000 shifted right by 12 is 2, so TRUE.
BOOL CListCtrl::GetCheck(int item) const { return ((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE; }
BOOL CListCtrl::SetCheck(int item, BOOL check) {
    // Writes state image 2 or 1 and changes only the state image bits.
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2u : 1u), LVIS_STATEIMAGEMASK);
}

DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    // A zero mask in WPARAM makes the control replace every extended style with exStyle; the
    // return is the previous styles.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
    // With partialOK nonzero, an item that is only partly visible counts as visible and is not
    // scrolled.
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOK));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::Scroll(CSize size) {
    // Horizontal scroll amount in WPARAM, vertical in LPARAM.
    return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(size.cx)), size.cy));
}
BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
    // A null rect fails before any message is sent.
    if (!rect) return FALSE;
    // LVM_GETITEMRECT reads which part of the item to measure from left, so the code must be
    // stored there before the call.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}
BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const {
    // LVM_GETSUBITEMRECT reads the area code from left and the subitem index from top. rect is
    // written only when the call succeeds.
    RECT r{area, subItem, 0, 0};
    BOOL ok = static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)));
    if (ok) rect = CRect(r);
    return ok;
}
int CListCtrl::SubItemHitTest(LPLVHITTESTINFO info) const {
    // info->pt must be set by the caller; the control fills in the item, the subitem and the
    // flags.
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info{};
    // Only the point is set; the optional flags pointer receives where the point fell relative to
    // the item.
    info.pt = point;
    int item = HitTest(&info);
    if (flags) *flags = info.flags;
    return item;
}
