/*
 * Provides the base of the table dialogs and the shared row-code and control helpers. OnInitDialog
 * loads the grid columns and the subclass's lists, then reads the placed frame. LoadExistingTable
 * fills the grid from the row blocks in the frame and keeps their ids in m_idsOldRows. The grid is
 * edited through the row handlers, whose codes come from the kind's rowCode. OnInsertToDrawing
 * checks the frame against those kept ids, erases the old rows, draws the grid as new row blocks,
 * saves it to the database and ends the dialog.
 */
#include "TableDialogs.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "CellEditEnter.h"
#include "ClickWait.h"
#include "DbAccess.h"
#include "DiaQueryProcInfo.h"
#include "FrameDrawingCheck.h"
#include "FrameGeometry.h"
#include "ModifyEnt.h"
#include "SharedTexts.h"
#include "TableBlocks.h"
#include "TableRead.h"

CString DetailRowCode(int position) {
    static const ACHAR kCodes[] = L"ABDEFGHIJQRSTUVWXYZ";
    // The count leaves out the terminating null: 19 letters, so positions 0 to 18.
    const int count = static_cast<int>(sizeof kCodes / sizeof kCodes[0]) - 1;
    // Example: position 0 gives "A", 2 gives "D", and 19 or any negative value gives an empty
    // string.
    if (position < 0 || position >= count) return CString();
    return CString(kCodes[position]);
}

CString RowNumberCode(int position) {
    CString text;
    // Codes count from 1: position 0 is "1".
    text.Format(L"%d", position + 1);
    return text;
}

IMPLEMENT_DYNAMIC(CTableDialog, CQueryPanelDialog)

BEGIN_MESSAGE_MAP(CTableDialog, CQueryPanelDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CTableDialog::CTableDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance, const TableDialogKind& kind,
                           const QueryPanel& panel)
    : CQueryPanelDialog(templateId, pParent, hInstance, kind.rows.section, panel), m_idsOldRows(0, 8), m_kind(kind) {}

void CTableDialog::DoDataExchange(CDataExchange* pDX) {
    CQueryPanelDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABLE, m_listTable);
}

BOOL CTableDialog::OnInitDialog() {
    CQueryPanelDialog::OnInitDialog();
    // The columns must exist before LoadExistingTable adds rows, and subclasses fill their lists
    // before the frame's values are shown.
    m_listTable.LoadColumnsFromIni(m_csIniPath, m_csSection);
    LoadLists();
    PlacedFrame frame;
    ReadPlacedFrame(m_idFrame, frame);
    LoadExistingTable(frame);
    ShowFrame(frame);
    return TRUE;
}

bool CTableDialog::OnEnterKey(const MSG* pMsg) {
    // Enter first ends a cell edit; only with no edit open does it add a row. It is always
    // reported as handled.
    if (!EndCellEditOnEnter(pMsg)) OnAddRow();
    return true;
}

bool CTableDialog::OnEscapeKey() {
    // Escape closes the dialog like the close box, through End.
    OnClose();
    return true;
}

void CTableDialog::OnClose() { End(); }

void CTableDialog::UseTableFont() {
    // The font is made once and owned by the dialog, so it outlives every SetFont call on the
    // grid.
    if (!m_pTableFont) m_pTableFont.reset(CreateDialogFont(16));
    m_listTable.SetFont(m_pTableFont.get(), TRUE);
}

// ---- the table drawn in the frame ------------------------------------------------------------

void CTableDialog::LoadExistingTable(const PlacedFrame& frame) {
    CStringArray values;
    int columns = 0;
    const bool read = ReadTableRows(frame, m_kind.rows.section, m_kind.rows.blockName, m_kind.sortMode, m_idsOldRows,
                                    values, columns);
    // The grid is cleared before the check, so a failed read leaves it empty.
    m_listTable.DeleteAllItems();
    if (!read || columns <= 0) return;
    // values is row-major: cell (r, c) is at r * columns + c.
    const int rows = static_cast<int>(values.GetSize() / columns);
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    if (m_kind.byLeadingNumber) {
        CStringArray firsts;
        for (int r = 0; r < rows; ++r) firsts.Add(values[static_cast<INT_PTR>(r) * columns]);
        AcDbIntArray numbers;
        ToWholeNumbers(firsts, numbers);
        // The sort is stable: first cells "10", "2", "2" give the order 1, 2, 0, and equal numbers
        // keep their read order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
    }
    for (int r : order) {
        CStringArray cells;
        for (int c = 0; c < columns; ++c) cells.Add(values[static_cast<INT_PTR>(r) * columns + c]);
        m_listTable.AddRow(cells);
    }
}

void CTableDialog::ImportPart(int partNoId, int partNameId, int versionId, int quantityId) {
    // The resource override makes the query dialog's template load from this module.
    CAcModuleResourceOverride resources;
    CDiaQueryProcInfo dlg(NULL, NULL);
    if (dlg.DoModal() != IDOK) return;
    const struct {
        int id;
        LPCTSTR field;
    } fields[] = {{partNoId, L"PartNo"}, {partNameId, L"PartName"}, {versionId, L"Ver"}};
    for (const auto& field : fields) {
        CString value;
        dlg.m_mapResult.Lookup(field.field, value);
        // An id of 0 skips that field.
        if (field.id) SetDlgItemText(field.id, value);
    }
    // The quantity is always reset to "1".
    SetDlgItemText(quantityId, L"1");
}

// ---- rows ----------------------------------------------------------------------------------------

int CTableDialog::FirstSelectedRow() const { return m_listTable.GetSelectedRow(); }

void CTableDialog::OnDeleteRows() {
    const int first = FirstSelectedRow();
    const bool all = first < 0;
    // With no row selected, every row goes after a yes.
    if (all && AfxMessageBox(m_kind.deleteAllQuestion, MB_YESNO) != IDYES) return;
    // Deleting from the bottom keeps the indexes of the rows not yet visited valid.
    for (int r = m_listTable.GetItemCount() - 1; r >= 0; --r)
        if (all || (m_listTable.GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)) m_listTable.DeleteItem(r);
    // Example: deleting indexes 1 and 3 of five rows renumbers indexes 1 and 2 to "2" and "3", and
    // index 0 is selected.
    for (int r = std::max(first, 0); r < m_listTable.GetItemCount(); ++r)
        m_listTable.SetItemText(r, 0, m_kind.rowCode(r));
    if (first > 0) m_listTable.SetItemState(first - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void CTableDialog::SwapRows(int a, int b) {
    // Column 0 holds the code and is not swapped.
    for (int c = 1; c < m_listTable.GetColumnCount(); ++c) {
        CString textA = m_listTable.GetItemText(a, c);
        m_listTable.SetItemText(a, c, m_listTable.GetItemText(b, c));
        m_listTable.SetItemText(b, c, textA);
    }
    if (!m_kind.movesKeepCodes) {
        m_listTable.SetItemText(a, 0, m_kind.rowCode(a));
        m_listTable.SetItemText(b, 0, m_kind.rowCode(b));
    }
}

void CTableDialog::MoveSelectedRow(int direction) {
    const int row = FirstSelectedRow();
    const int target = row + direction;
    // A move past either end does nothing: moving the last row down has no target.
    if (row < 0 || target < 0 || target >= m_listTable.GetItemCount()) return;
    // Selection is cleared from the row down, so only the target ends up selected and a repeated
    // move carries the same content on.
    for (int r = row; r < m_listTable.GetItemCount(); ++r) m_listTable.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SwapRows(row, target);
    m_listTable.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listTable.SetFocus();
}

void CTableDialog::OnMoveUp() { MoveSelectedRow(-1); }

void CTableDialog::OnMoveDown() { MoveSelectedRow(+1); }

bool CTableDialog::SingleClickOnTable(NMHDR* pNMHDR, LRESULT* pResult, CPoint& point) {
    *pResult = 0;
    // The click's own notification tells the cell and the menu's place: the
    // cursor may have moved on during the wait.
    NMITEMACTIVATE click = *reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    switch (WaitForSecondClick(m_hWnd)) {
    case kClickDialogGone:
    case kClickQuit:
        return false;  // the dialog and its members may be gone
    case kClickDouble:
        // A double click goes to cell editing with the copied header, since the original may no
        // longer be valid.
        m_listTable.OnClickCell(&click.hdr, pResult);
        return false;
    case kClickSingle:
        break;
    }
    // The clicked cell and point are kept only for a single click, the one case that returns true.
    m_iClickRow = click.iItem;
    m_iClickCol = click.iSubItem;
    point = CPoint(click.ptAction);
    return true;
}

void CTableDialog::OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult) {
    // Opens the cell under the double click for editing.
    m_listTable.OnClickCell(pNMHDR, pResult);
    *pResult = 0;
}

// ---- the insert ------------------------------------------------------------------------------------

void CTableDialog::OnInsertToDrawing() {
    // The dialog stays bound to the drawing it opened in; another drawing
    // must not get its table, nor the database rows no drawing holds.
    if (!CheckFrameOfCurrentDrawing(m_idFrame)) return;
    // The frame as it stands now: it may have been moved or edited since
    // the dialog opened.
    PlacedFrame frame;
    ReadPlacedFrame(m_idFrame, frame);
    TableSettings settings;
    ReadTableSettings(m_csIniPath, m_kind.rows.section, settings);
    AcDbObjectId blockId;
    // blockId is only filled when the grid has rows, and RedrawTable uses it only then.
    if (!CheckTableFits(frame, settings, blockId)) return;
    if (!ConfirmInsert()) return;
    // The dialog hides before the drawing is changed under the document lock.
    ShowWindow(SW_HIDE);
    {
        CDocLock lock;
        RedrawTable(frame, settings, blockId);
        FinishInsert(frame);
    }
    // The close frees the dialog; the kind outlives it.
    const TableDialogKind& kind = m_kind;
    End();
    // kind refers to the table's static description, so it stays readable after End frees the
    // dialog.
    acutPrintf(L"%s", kind.doneText);
}

bool CTableDialog::CheckTableFits(const PlacedFrame& frame, const TableSettings& settings, AcDbObjectId& blockId) {
    if (!frame.HasPoints()) {
        PrintNotABlock();
        return false;
    }
    if (!frame.problem.IsEmpty()) {
        AfxMessageBox(frame.problem + L"\n表格未插入。");
        return false;
    }
    // Rows the dialog never showed would be erased or replaced unseen: one
    // standing across the border (never read), or one that came into the
    // frame after the dialog read it.
    const FrameWindowRows window = SelectFrameWindowRows(frame);
    AcDbObjectIdArray found;
    CStringArray values;
    int columns = 0;
    ReadTableRows(window, settings.tags, m_kind.rows.blockName, m_kind.sortMode, found, values, columns);
    for (int i = 0; i < found.length(); ++i) {
        // Any row block in the frame that the dialog did not read stops the insert.
        if (!m_idsOldRows.contains(found[i])) {
            AfxMessageBox(L"图框内的表格与打开对话框时不同,请关闭后重新打开!\n表格未插入。");
            return false;
        }
    }
    // The lock lasts to the end of the function and covers the block creation below.
    CDocLock lock;
    if (CountRowsAcrossBorder(window, m_kind.rows.blockName) > 0) {
        AfxMessageBox(L"图框边线上有本表格的行,请先将其移入图框或删除!\n表格未插入。");
        return false;
    }
    const int rowCount = m_listTable.GetItemCount();
    // An empty grid returns before the settings check, so a settings problem cannot block clearing
    // the old rows.
    if (rowCount == 0) return true;  // only the old rows go
    if (!settings.problem.IsEmpty()) {
        AfxMessageBox(settings.problem + L"\n表格未插入。");
        return false;
    }
    if (!CreateTableRowBlock(&blockId, settings, m_kind.rows.blockName, m_kind.baseCorner, m_kind.failText))
        return false;
    const std::vector<TableRowPlace> places =
        PlaceTableRows(settings, frame.tablePoints[m_kind.pointIndex], frame.scale.sx, rowCount);
    const TableRowsFit fit =
        FitTableRows(blockId, places, frame.scale.sx, frame.points[kFrameLB], frame.points[kFrameRT]);
    // Any fit other than inside refuses: outside the frame, or a row block wider than BlkWidth.
    if (fit != TableRowsFit::kInside) {
        CString text;
        if (fit == TableRowsFit::kOutside)
            text.Format(L"%d 行的表格超出图框,表格未插入!\n请减少行数,或检查 Config.ini [%s] 的 BlkWidth 和 Rows"
                        L"及 BlockLocation.ini 的表格位置。",
                        rowCount, m_kind.rows.section);
        else
            text.Format(L"图中的行图块 %s 比 Config.ini [%s] 的 BlkWidth 宽,续列会与前一列重叠,表格未插入!",
                        m_kind.rows.blockName, m_kind.rows.section);
        AfxMessageBox(text);
        return false;
    }
    // Two tables may share a place (the process tables with and without
    // times both stand at ProcIns): drawn over each other, both become
    // unreadable, on paper and to the readers.
    const CString under = TableUnderRows(window, m_kind.rows.blockName, blockId, places, frame.scale.sx);
    if (!under.IsEmpty()) {
        CString text;
        text.Format(L"表格会压在图框内的%s上,表格未插入!\n请先删除或移开该表格,或检查 BlockLocation.ini 的表格位置。",
                    under.GetString());
        AfxMessageBox(text);
        return false;
    }
    return true;
}

void CTableDialog::RedrawTable(const PlacedFrame& frame, const TableSettings& settings, AcDbObjectId blockId) {
    // The old rows are erased even when the grid is empty; that case draws nothing new.
    EraseEntities(m_idsOldRows);
    if (m_listTable.GetItemCount() == 0) return;
    AcGePoint3d point = frame.tablePoints[m_kind.pointIndex];
    AcGeScale3d scale = frame.scale;
    InsertTable(blockId, &point, &scale, settings, &m_listTable);
}

void CTableDialog::FinishInsert(PlacedFrame& frame) {
    // Rows go to the database only when SaveDialogState returns "1".
    if (SaveDialogState() == L"1") SaveToDb(frame);
}

void CTableDialog::SaveToDb(const PlacedFrame& frame) {
    // A frame with a null id is never written.
    if (frame.id.isNull()) return;
    CString drawingNo;
    frame.attributes.Lookup(g_szTagDrawNo, drawingNo);
    // Rows under an empty number would belong to no part and replace those
    // of every other frame without one.
    if (drawingNo.IsEmpty()) {
        PrintMissingDrawingNo();
        return;
    }
    // The rows are replaced only after CheckRowsNotApproved allows it for this drawing number.
    if (!CheckRowsNotApproved(m_kind.rows, drawingNo)) return;
    const int columns = m_listTable.GetColumnCount();
    CStringArray values;
    for (int r = 0; r < m_listTable.GetItemCount(); ++r)
        for (int c = 0; c < columns; ++c) values.Add(m_listTable.GetItemText(r, c));
    if (!ReplaceTableRows(m_kind.rows, m_kind.label, drawingNo, values, columns, m_kind.extraFields)) return;
    // The frame's attributes are saved only after the rows were replaced.
    SaveFrameToDb(frame.attributes);
}

// ---- controls --------------------------------------------------------------------------------------

CString ControlText(CWnd* dialog, int id) {
    CWnd* control = dialog->GetDlgItem(id);
    // A missing control gives an empty string.
    return control ? control->GetWindowTextString() : CString();
}

CString SelectedText(CListBox& listBox) {
    CString text;
    const int selected = listBox.GetCurSel();
    // With no selection the result stays empty.
    if (selected != LB_ERR) listBox.GetText(selected, text);
    return text;
}

void FillMaterialKinds(CWnd* dialog, int comboId, CStringArray& kinds) {
    CComboBox* combo = static_cast<CComboBox*>(dialog->GetDlgItem(comboId));
    // The combo is emptied first, so refills never duplicate entries; kinds gets the same values
    // in KeyOrder order.
    combo->ResetContent();
    CStringArray fields;
    fields.Add(L"keyValue");
    QueryToArray(CADOStatement(L"select keyValue from TbParameters where KeyName='BOM_MatKind' order by KeyOrder,KeyValue"),
                 fields, kinds);
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i) combo->AddString(kinds[i]);
}
