#include "TableDialogs.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "CellEditEnter.h"
#include "DbAccess.h"
#include "FrameGeometry.h"
#include "Ini.h"
#include "ModifyEnt.h"
#include "SharedTexts.h"
#include "TableBlocks.h"
#include "TableRead.h"

const TableDialogKind g_DetailTableKind{g_DetailRows,          g_szBaseDetails, L"创建明细栏图块失败!", 1,
                                        AcGePoint3d(0, 0, 0), 1.0,             L"明细栏数据"};
const TableDialogKind g_WeldTableKind{g_WeldRows,              g_szBaseWeld, L"创建焊接组件图块失败!", 3,
                                      AcGePoint3d(100, 100, 0), 0.5,       L"焊接组件数据"};
const TableDialogKind g_ProcNoTimeTableKind{g_ProcNoTimeRows,        g_szBaseProcNoTime, L"创建工艺流程图块失败!", 0,
                                            AcGePoint3d(100, 100, 0), 0.5,             L"工艺流程数据"};

CString DetailRowCode(int position) {
    static const ACHAR kCodes[] = L"ABDEFGHIJQRSTUVWXYZ";
    const int count = static_cast<int>(sizeof kCodes / sizeof kCodes[0]) - 1;
    if (position < 0 || position >= count) return CString();
    return CString(kCodes[position]);
}

CString RowNumberCode(int position) {
    CString text;
    text.Format(L"%d", position + 1);
    return text;
}

void LoadDrawnTable(const TableDialogKind& kind, AcDbObjectId frame, CMyListCtrl& grid, AcDbObjectIdArray& oldRows,
                    bool byLeadingNumber) {
    CStringArray values;
    int columns = 0;
    const bool read = ReadTableRows(frame, kind.rows.section, kind.rows.blockName, L"YL", oldRows, values, columns);
    grid.DeleteAllItems();
    if (!read || columns <= 0) return;
    const int rows = static_cast<int>(values.GetSize() / columns);
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    if (byLeadingNumber) {
        CStringArray firsts;
        for (int r = 0; r < rows; ++r) firsts.Add(values[static_cast<INT_PTR>(r) * columns]);
        AcDbIntArray numbers;
        ToWholeNumbers(firsts, numbers);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
    }
    for (int r : order) {
        CStringArray cells;
        for (int c = 0; c < columns; ++c) cells.Add(values[static_cast<INT_PTR>(r) * columns + c]);
        grid.AddRow(cells);
    }
}

bool RedrawTable(const TableDialogKind& kind, const CString& iniPath, AcDbObjectId frame,
                 const AcDbObjectIdArray& oldRows, CMyListCtrl& grid) {
    const bool hasRows = grid.GetItemCount() > 0;
    AcDbObjectId blockId;
    if (hasRows && !CreateTableRowBlock(&blockId, iniPath, kind.rows.section, kind.rows.blockName, kind.baseCorner,
                                        kind.failText))
        return false;
    EraseEntities(oldRows);
    AcGePoint3d point = kind.startPoint;
    AcGeScale3d scale(kind.startScale, kind.startScale, kind.startScale);
    AcGePoint3dArray points;
    GetTableInsertPoints(frame, &scale, points);
    if (points.length() > kind.pointIndex) point = points[kind.pointIndex];
    if (hasRows) InsertTable(blockId, &point, &scale, iniPath, kind.rows.section, &grid);
    return true;
}

bool InsertGridTable(CWnd* dialog, const TableDialogKind& kind, const CString& iniPath, AcDbObjectId frame,
                     const AcDbObjectIdArray& oldRows, CMyListCtrl& grid, const std::function<void()>& finish) {
    dialog->ShowWindow(SW_HIDE);
    {
        CDocLock lock;
        if (RedrawTable(kind, iniPath, frame, oldRows, grid)) {
            finish();
            return true;
        }
    }
    dialog->ShowWindow(SW_SHOW);
    return false;
}

void SaveGridRows(const TableDialogKind& kind, AcDbObjectId frame, CMyListCtrl& grid, const ExtraFieldsFn& extra) {
    if (frame.isNull()) return;
    CMapStringToString attributes;
    GetBlockAttributes(frame, attributes);
    CString drawingNo;
    attributes.Lookup(g_szTagDrawNo, drawingNo);
    // Rows under an empty number would belong to no part and replace those
    // of every other frame without one.
    if (drawingNo.IsEmpty()) {
        PrintMissingDrawingNo();
        return;
    }
    if (!CheckRowsNotApproved(kind.rows, drawingNo)) return;
    const int columns = grid.GetColumnCount();
    CStringArray values;
    for (int r = 0; r < grid.GetItemCount(); ++r)
        for (int c = 0; c < columns; ++c) values.Add(grid.GetItemText(r, c));
    if (!ReplaceTableRows(kind.rows, kind.label, drawingNo, values, columns, extra)) return;
    SaveFrameToDb(attributes);
}

int FirstSelectedRow(CMyListCtrl& grid) { return grid.GetSelectedRow(); }

void DeleteSelectedRows(CMyListCtrl& grid, LPCTSTR askAll, RowCodeFn code) {
    const int first = FirstSelectedRow(grid);
    const bool all = first < 0;
    if (all && AfxMessageBox(askAll, MB_YESNO) != IDYES) return;
    for (int r = grid.GetItemCount() - 1; r >= 0; --r)
        if (all || (grid.GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)) grid.DeleteItem(r);
    for (int r = std::max(first, 0); r < grid.GetItemCount(); ++r) grid.SetItemText(r, 0, code(r));
    if (first > 0) grid.SetItemState(first - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void ExchangeRows(CMyListCtrl& grid, int a, int b, RowCodeFn code) {
    for (int c = 1; c < grid.GetColumnCount(); ++c) {
        CString textA = grid.GetItemText(a, c);
        grid.SetItemText(a, c, grid.GetItemText(b, c));
        grid.SetItemText(b, c, textA);
    }
    if (code) {
        grid.SetItemText(a, 0, code(a));
        grid.SetItemText(b, 0, code(b));
    }
}

void MoveSelectedRow(CMyListCtrl& grid, int direction, RowCodeFn code) {
    const int row = FirstSelectedRow(grid);
    const int target = row + direction;
    if (row < 0 || target < 0 || target >= grid.GetItemCount()) return;
    for (int r = row; r < grid.GetItemCount(); ++r) grid.SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ExchangeRows(grid, row, target, code);
    grid.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    grid.SetFocus();
}

CString ControlText(CWnd* dialog, int id) {
    CWnd* control = dialog->GetDlgItem(id);
    return control ? control->GetWindowTextString() : CString();
}

bool HandleTableDialogKeys(const MSG* pMsg, const std::function<void()>& addRow,
                           const std::function<void()>& close) {
    if (pMsg->message != WM_KEYDOWN) return false;
    if (pMsg->wParam == VK_RETURN) {
        if (!EndCellEditOnEnter(pMsg)) addRow();
        return true;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        close();
        return true;
    }
    return false;
}

void FillMaterialKinds(CWnd* dialog, int comboId, CStringArray& kinds) {
    CComboBox* combo = static_cast<CComboBox*>(dialog->GetDlgItem(comboId));
    combo->ResetContent();
    CStringArray fields;
    fields.Add(L"keyValue");
    QueryToArray(CADOStatement(L"select keyValue from TbParameters where KeyName='BOM_MatKind' order by KeyOrder,KeyValue"),
                 fields, kinds);
    for (INT_PTR i = 0; i < kinds.GetSize(); ++i) combo->AddString(kinds[i]);
}

void LoadWriteDbBox(CWnd* dialog, UINT checkId, const CString& userIni, const CString& section, const CString& statKey) {
    const bool ticked = CIni(userIni).ReadValue(section, statKey, L"1") == L"1";
    dialog->CheckDlgButton(static_cast<int>(checkId), ticked ? BST_CHECKED : BST_UNCHECKED);
}

CString SaveWriteDbBox(CWnd* dialog, UINT checkId, const CString& userIni, const CString& section,
                       const CString& statKey) {
    const CString stat = dialog->IsDlgButtonChecked(static_cast<int>(checkId)) == BST_CHECKED ? L"1" : L"0";
    CIni(userIni).WriteValue(section, statKey, stat);
    return stat;
}
