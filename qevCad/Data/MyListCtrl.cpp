/*
 * Implements an editable report grid. Column titles and widths come from an ini section, and a
 * column may get a drop-down value list. A click opens a single child editor over the cell: a
 * combo for columns with a list, an edit box otherwise. The editor ends by losing focus, and
 * CommitEdit then writes the cell and sends WM_LISTCELL_CHANGED to the parent. The click, key,
 * scroll and commit handlers share m_nEditRow, m_nEditCol, m_bCancel and m_bAppendedRow.
 * SetColumns must run before any drop list is set, because it sizes m_arrDropLists.
 */
#include "MyListCtrl.h"

#include <algorithm>
#include <vector>

#include "Ini.h"
#include "TextUtils.h"

namespace {

const ACHAR* const kPairedColumnTitle = L"沖子(優)";
const ACHAR* const kNotANumber = L"輸入錯誤,請輸入正確的數字!";

// All column flags use one 32-bit mask indexed by column modulo 32, so columns 1 and 33 share a
// flag.
DWORD ColumnBit(int column) { return 1u << (static_cast<unsigned>(column) % 32u); }

// A cell text read as a number for the paired-column rule: empty is 0; any
// other text must be wholly a decimal number (sign, digits, one point).
BOOL ReadCellNumber(CString text, double& value) {
    // For example, "" gives 0 and TRUE, "+1.5" gives TRUE, and "." or "1.2.3" give FALSE.
    text.Trim();
    value = 0.0;
    if (text.IsEmpty()) return TRUE;
    int i = 0, digits = 0;
    if (text[0] == L'+' || text[0] == L'-') ++i;
    bool point = false;
    for (; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            ++digits;
        } else if (c == L'.' && !point) {
            point = true;
        } else {
            return FALSE;
        }
    }
    if (digits == 0) return FALSE;
    // Once the text has passed the character check, ParseLeadingNumber supplies the value.
    value = ParseLeadingNumber(text);
    return TRUE;
}

}  // namespace

// ---- the in-place drop-down ------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyComboBoxInbed, CComboBox)

BEGIN_MESSAGE_MAP(CMyComboBoxInbed, CComboBox)
END_MESSAGE_MAP()

BOOL CMyComboBoxInbed::PreTranslateMessage(MSG* pMsg) {
    // Returning TRUE ends the handling of Enter here, so the key goes no further while the
    // in-place drop-down has it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return TRUE;
    return CComboBox::PreTranslateMessage(pMsg);
}

// ---- the grid ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CMyListCtrl, CListCtrl)
    ON_EN_KILLFOCUS(IDC_CELL_EDIT, &CMyListCtrl::OnEditKillFocus)
    ON_CBN_KILLFOCUS(IDC_CELL_COMBO, &CMyListCtrl::OnComboKillFocus)
    ON_CBN_CLOSEUP(IDC_CELL_COMBO, &CMyListCtrl::OnComboCloseUp)
    ON_CBN_SELENDOK(IDC_CELL_COMBO, &CMyListCtrl::OnComboSelEndOk)
    ON_CBN_EDITUPDATE(IDC_CELL_COMBO, &CMyListCtrl::OnComboEditUpdate)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CMyListCtrl::CMyListCtrl() = default;

CMyListCtrl::~CMyListCtrl() {
    // The list goes while every member still exists. An edit still open is
    // dropped: the parent may be half destroyed and is told nothing.
    if (::IsWindow(m_hWnd)) {
        // An editor destroyed along with the list may still send its kill-focus. These flags make
        // CommitEdit take its cancel branch, so no item is deleted and the parent is not told.
        m_bCancel = TRUE;
        m_bAppendedRow = FALSE;
        DestroyWindow();
    }
    // The list owns the drop-down arrays that SetColumnDropList allocated.
    for (INT_PTR i = 0; i < m_arrDropLists.GetSize(); ++i) delete m_arrDropLists[i];
    m_arrDropLists.RemoveAll();
}

void CMyListCtrl::InitListStyle() {
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Built-in label editing is removed, so only this class's own editors change cells.
    ModifyStyle(LVS_EDITLABELS, LVS_REPORT);
}

void CMyListCtrl::SetColumnWidths(const CArray<int, int>& widths) { m_arrWidths.Copy(widths); }

void CMyListCtrl::SetColumns(const CStringArray& titles) {
    // Replacing the columns also clears every read-only and drop-down setting.
    m_dwReadOnlyCols = 0;
    m_csaTitles.Copy(titles);
    DeleteAllItems();
    while (GetHeaderCtrl() && GetHeaderCtrl()->GetItemCount() > 0) DeleteColumn(0);
    for (INT_PTR i = 0; i < m_arrDropLists.GetSize(); ++i) delete m_arrDropLists[i];
    m_dwDropCols = 0;
    m_arrDropLists.SetSize(m_csaTitles.GetSize());
    for (INT_PTR i = 0; i < m_arrDropLists.GetSize(); ++i) m_arrDropLists.SetAt(i, nullptr);
    while (m_arrWidths.GetSize() < m_csaTitles.GetSize()) m_arrWidths.Add(100);
    for (INT_PTR i = 0; i < m_csaTitles.GetSize(); ++i) {
        // A title holds at most 255 characters.
        InsertColumn(static_cast<int>(i), m_csaTitles[i].Left(255), LVCFMT_LEFT, m_arrWidths[i]);
    }
}

void CMyListCtrl::LoadColumnsFromIni(LPCTSTR iniPath, LPCTSTR section) {
    CIni ini(iniPath);
    CStringArray titles, widthTexts;
    ini.ReadList(section, L"ListTitle", &titles, L";");
    ini.ReadList(section, L"ListWidth", &widthTexts, L";");
    CArray<int, int> widths;
    for (INT_PTR i = 0; i < widthTexts.GetSize(); ++i) widths.Add(_wtoi(widthTexts[i]));
    // The widths go in before SetColumns, which reads them.
    SetColumnWidths(widths);
    SetColumns(titles);
    InitListStyle();
}

namespace {

// The column a key "C<n>List" names (n written without leading zeros, as the
// keys are looked up by that spelling), or -1.
int DropListColumn(const CString& key) {
    const int length = key.GetLength();
    // For example, "C12List" has length 7, so Mid(1, 2) gives "12" and the result is 12. "CList"
    // is too short, so the result is -1.
    if (length < 6 || (key[0] != L'C' && key[0] != L'c') || key.Right(4).CompareNoCase(L"List") != 0) return -1;
    const CString digits = key.Mid(1, length - 5);
    // A leading zero is rejected because the list is read back under the "C%dList" spelling, where
    // "C03List" would be looked up as "C3List".
    if (digits.GetLength() > 9 || (digits.GetLength() > 1 && digits[0] == L'0')) return -1;
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < L'0' || digits[i] > L'9') return -1;
    return _wtoi(digits);
}

}  // namespace

void CMyListCtrl::SetColumnsLike(const CMyListCtrl& other) {
    SetColumnWidths(other.m_arrWidths);
    // Only titles and widths are copied. Drop lists and read-only columns start empty.
    SetColumns(other.m_csaTitles);
    InitListStyle();
}

void CMyListCtrl::LoadDropListsFromIni(LPCTSTR iniPath, LPCTSTR section) {
    // One look-up per drop-down list the section holds, not one per column:
    // a list of many columns names few of them.
    CIni ini(iniPath);
    CStringArray keys;
    ini.ReadKeyNames(section, &keys);
    std::vector<int> columns;
    for (const CString& key : keys) {
        const int column = DropListColumn(key);
        if (column >= 0 && column < GetColumnCount()) columns.push_back(column);
    }
    std::sort(columns.begin(), columns.end());
    // Keys that name the same column, for example spelled with different case, lead to a single
    // read.
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (int column : columns) {
        CString key;
        key.Format(L"C%dList", column);
        CStringArray values;
        ini.ReadList(section, key, &values, L";");
        SetColumnDropList(column, values, FALSE);
    }
}

void CMyListCtrl::SetColumnDropList(int column, const CStringArray& values, BOOL append) {
    // An empty value list is ignored, so the column keeps whatever list it had.
    if (column < 0 || column >= GetColumnCount() || values.IsEmpty()) return;
    m_dwDropCols |= ColumnBit(column);
    CStringArray* list = m_arrDropLists[column];
    if (!list) {
        list = new CStringArray;
        m_arrDropLists.SetAt(column, list);
    } else if (!append) {
        list->RemoveAll();
    }
    list->Append(values);
}

void CMyListCtrl::AddRow(const CStringArray& cells) {
    if (cells.IsEmpty()) return;
    int row = InsertItem(GetItemCount(), cells[0]);
    // Cells beyond the column count are dropped.
    for (INT_PTR i = 1; i < cells.GetSize() && i < GetColumnCount(); ++i) SetItemText(row, static_cast<int>(i), cells[i]);
}

int CMyListCtrl::GetSelectedRow() const {
    POSITION pos = GetFirstSelectedItemPosition();
    return pos ? GetNextSelectedItem(pos) : -1;
}

int CMyListCtrl::GetColumnCount() const { return static_cast<int>(m_csaTitles.GetSize()); }

void CMyListCtrl::SaveColumnWidthsToIni(LPCTSTR iniPath, LPCTSTR section) {
    // One entry per stored width. A position without a column is no width
    // the user set: it keeps what the file holds there, and a list the user
    // did not resize is not written at all.
    CIni ini(iniPath);
    CStringArray stored;
    ini.ReadList(section, L"ListWidth", &stored, L";");
    // The live widths come from the header, while the entry count comes from m_arrWidths. For
    // example, stored "80;120;60" with two header columns at 90 and 120 gives "90;120;60", which
    // differs from the stored text and is therefore written.
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 0;
    CString text, unchanged;
    for (INT_PTR i = 0; i < m_arrWidths.GetSize(); ++i) {
        CString width;
        if (i < columns)
            width.Format(L"%d", GetColumnWidth(static_cast<int>(i)));
        else
            width = i < stored.GetSize() ? stored[i] : CString(L"0");
        if (i > 0) text += L";";
        text += width;
    }
    for (INT_PTR i = 0; i < stored.GetSize(); ++i) unchanged += (i > 0 ? L";" : L"") + stored[i];
    if (text == unchanged && ini.HasKey(section, L"ListWidth")) return;
    ini.WriteValue(section, L"ListWidth", text);
}

BOOL CMyListCtrl::EditorOpen() const { return ::IsWindow(m_edit.m_hWnd) || ::IsWindow(m_combo.m_hWnd); }

void CMyListCtrl::OnClickCell(NMHDR* pNMHDR, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    int row = click->iItem, column = click->iSubItem;
    // A click below the last row asks for a new row instead of editing a cell.
    if (row < 0) {
        AppendRowAndEdit();
        return;
    }
    if (column < 0) return;
    // At most one editor: the cell being edited stays as it is; another cell
    // first ends the open edit, as a focus change would.
    if (EditorOpen()) {
        if (row == m_nEditRow && column == m_nEditCol) return;
        // Taking the focus commits the open edit, and the parent's handler for that notification
        // may destroy this list. The saved handle is therefore rechecked before any member is
        // used.
        HWND self = m_hWnd;
        SetFocus();
        if (!::IsWindow(self) || EditorOpen()) return;
    }
    // The clicked cell is remembered even when the editor is not opened because the cell is
    // read-only.
    m_nEditRow = row;
    m_nEditCol = column;
    if (!m_bEditable || (m_dwReadOnlyCols & ColumnBit(column))) return;
    ShowCellEditor(row, column);
}

void CMyListCtrl::ShowCellEditor(int row, int column) {
    // The row is scrolled into view before its rectangle is read, so the editor lands on the
    // visible cell.
    EnsureVisible(row, FALSE);
    // The rectangle after the row has come into view.
    CRect rect;
    if (column == 0) {
        GetItemRect(row, &rect, LVIR_BOUNDS);
        // For column 0, LVIR_BOUNDS spans the whole row, so the right edge is cut at the first
        // column's width.
        rect.right = GetColumnWidth(0);
    } else {
        GetSubItemRect(row, column, LVIR_BOUNDS, rect);
    }
    m_pFont = GetFont();
    CString text = GetItemText(row, column);
    text.Trim();
    CStringArray* values = column < m_arrDropLists.GetSize() ? m_arrDropLists[column] : nullptr;
    if ((m_dwDropCols & ColumnBit(column)) && values && values->GetSize() >= 1) {
        m_bTyped = FALSE;
        if (rect.left < 0) rect.left = 0;
        // A combo's rectangle includes its drop-down, so 140 pixels are added as list height.
        // CBS_NOINTEGRALHEIGHT keeps that height exactly.
        rect.bottom += 140;
        if (!m_combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT, rect,
                            this, IDC_CELL_COMBO))
            return;
        for (INT_PTR i = 0; i < values->GetSize(); ++i) m_combo.AddString(values->GetAt(i));
        // An empty cell starts with the first value of the list selected.
        if (text.IsEmpty())
            m_combo.SetCurSel(0);
        else
            m_combo.SetWindowText(text);
        m_combo.SetFocus();
        m_combo.SetFont(m_pFont);
        m_combo.ShowDropDown(TRUE);
    } else {
        if (rect.left < 0) rect.left = 1;
        if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, IDC_CELL_EDIT)) return;
        m_edit.SetFont(m_pFont);
        m_edit.SetFocus();
        m_edit.SetWindowText(text);
        m_edit.SetSel(0, -1);
        m_edit.LimitText(256);
    }
}

void CMyListCtrl::OnEditKillFocus() { CommitEdit(m_edit, FALSE); }

void CMyListCtrl::OnComboKillFocus() { CommitEdit(m_combo, TRUE); }

void CMyListCtrl::CommitEdit(CWnd& editor, BOOL dropDown) {
    // A late kill-focus from an editor that is already gone changes nothing.
    if (!::IsWindow(editor.m_hWnd)) return;
    CString text;
    editor.GetWindowText(text);
    text.Trim();
    // The text is read before the editor is destroyed. After destruction EditorOpen() is false
    // while the cell changes and the parent is told.
    editor.DestroyWindow();
    int row = m_nEditRow, column = m_nEditCol;
    if (m_bAppendedRow) {
        m_bAppendedRow = FALSE;
        // An appended row that is left empty or cancelled is removed, and the parent is not told.
        if (text.IsEmpty() || m_bCancel) {
            DeleteItem(row);
            m_bCancel = FALSE;
            return;
        }
    }
    if (m_bCancel) {
        m_bCancel = FALSE;
        return;
    }
    if (text.IsEmpty()) {
        // Clearing the first column through the edit box keeps its old text and sends no notice. A
        // drop-down clears it.
        if (!dropDown && column == 0) return;
        SetItemText(row, column, L"");
    } else {
        if (column < GetColumnCount() && m_csaTitles[column] == kPairedColumnTitle && column + 1 < GetColumnCount()) {
            // The pair keeps its sum: the right-hand cell takes the change.
            double before = 0, after = 0, next = 0;
            if (ReadCellNumber(GetItemText(row, column), before) && ReadCellNumber(text, after) &&
                ReadCellNumber(GetItemText(row, column + 1), next)) {
                CString sum;
                // For example, before 3, after 5 and neighbour 10 give 10+(3-5), so the neighbour
                // becomes "8.0" and the pair still sums to 13.
                sum.Format(L"%.1f", next + (before - after));
                SetItemText(row, column + 1, sum);
            } else {
                AfxMessageBox(kNotANumber, MB_OK);
            }
        }
        // The new text is stored even when the number check has failed and its message has been
        // shown.
        SetItemText(row, column, text);
    }
    ::SendMessage(::GetParent(m_hWnd), WM_LISTCELL_CHANGED, reinterpret_cast<WPARAM>(this),
                  MAKELPARAM(row, column));
}

void CMyListCtrl::OnComboCloseUp() {
    if (!::IsWindow(m_combo.m_hWnd)) return;
    CString text;
    // m_bTyped records whether typing or a pick from the list came last, and that one supplies the
    // text.
    if (m_bTyped) {
        m_combo.GetWindowText(text);
    } else {
        int selected = m_combo.GetCurSel();
        if (selected >= 0)
            m_combo.GetLBText(selected, text);
        else
            m_combo.GetWindowText(text);
    }
    text.Trim();
    m_combo.SetWindowText(text);
    SetFocus();  // the drop-down's kill-focus commits
}

void CMyListCtrl::OnComboSelEndOk() { m_bTyped = FALSE; }

void CMyListCtrl::OnComboEditUpdate() { m_bTyped = TRUE; }

void CMyListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Any open editor is committed before the scroll, because it would no longer sit over its
    // cell.
    if (EditorOpen()) SetFocus();
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CMyListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (EditorOpen()) SetFocus();
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

BOOL CMyListCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && EditorOpen()) {
        // Escape marks the edit as cancelled and moves the focus, so the kill-focus commit
        // discards the edit. Returning TRUE keeps the dialog from seeing the key.
        m_bCancel = TRUE;
        SetFocus();
        return TRUE;
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

// ---- operations no dialog uses -----------------------------------------------------------------

void CMyListCtrl::SetColumnsReadOnly(int first, int last, BOOL readOnly) {
    // The range is inclusive; first greater than last changes nothing.
    for (int column = first; column <= last; ++column) {
        if (readOnly)
            m_dwReadOnlyCols |= ColumnBit(column);
        else
            m_dwReadOnlyCols &= ~ColumnBit(column);
    }
}

void CMyListCtrl::AppendRowAndEdit() {
    if (!m_bAppendOnClick || !m_bEditable) return;
    if (EditorOpen()) {
        SetFocus();
        if (EditorOpen()) return;
    }
    int row = InsertItem(GetItemCount(), L"");
    EnsureVisible(row, FALSE);
    // The new row is marked as appended, so CommitEdit deletes it if it ends empty or cancelled.
    m_bAppendedRow = TRUE;
    m_nEditRow = row;
    m_nEditCol = 0;
    ShowCellEditor(row, 0);
}

int CMyListCtrl::CopyRow(int from, int to) {
    // Cells are copied whole.
    CStringArray cells;
    for (int c = 0; c < GetColumnCount(); ++c) cells.Add(GetItemText(from, c));
    int inserted = InsertItem(to, cells.IsEmpty() ? CString() : cells[0]);
    for (int c = 1; c < GetColumnCount(); ++c) SetItemText(inserted, c, cells[c]);
    // Inserting before from shifts from down by one. For example, from 5 and to 1 insert at 1 and
    // delete row 6, while from 2 and to 5 insert at 5, delete row 2 and return 4.
    DeleteItem(from < inserted ? from : from + 1);
    return from < inserted ? inserted - 1 : inserted;
}

void CMyListCtrl::MoveRow(int from, int to) {
    int rows = GetItemCount();
    // to may equal the row count, which moves the row to the end.
    if (from < 0 || from >= rows || to < 0 || to > rows) return;
    int moved = CopyRow(from, to);
    SetItemState(moved, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CMyListCtrl::SwapIfGreater(CString& first, CString& second) {
    if (first.CompareNoCase(second) > 0) std::swap(first, second);
}

void CMyListCtrl::SortByColumn(int column) {
    int rows = GetItemCount();
    CStringArray keys;
    for (int r = 0; r < rows; ++r) keys.Add(GetItemText(r, column));
    // The keys are bubble-sorted without regard to case.
    for (int pass = 0; pass + 1 < rows; ++pass)
        for (int i = 0; i + 1 < rows - pass; ++i) SwapIfGreater(keys[i], keys[i + 1]);
    // Each pass moves the first row whose text equals key k to the end, so after all passes the
    // rows stand in key order. For example, rows b,a give keys a,b: moving "a" leaves b,a, then
    // moving "b" leaves a,b.
    for (int k = 0; k < rows; ++k) {
        for (int r = 0; r < GetItemCount(); ++r) {
            if (GetItemText(r, column) != keys[k]) continue;
            CopyRow(r, GetItemCount());
            break;
        }
    }
}
