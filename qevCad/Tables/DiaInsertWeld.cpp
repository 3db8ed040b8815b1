/*
 * Runs the weld-component table dialog: a CTableDialog set up by kWeldTable, with a part-query
 * panel whose result fields map to edit controls through kQueryFieldTable. Each grid row is a
 * number code followed by the five values of kRowFields. Those values are typed in, read from the
 * title blocks of picked frames, taken from a query result or imported, and OnAddRow appends them
 * as a row. The base class's insert path calls ConfirmInsert, and the database write adds FCode
 * and PartIndex through WeldExtraFields.
 */
#include "DiaInsertWeld.h"

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameGeometry.h"
#include "Ini.h"
#include "SharedTexts.h"
#include "TitleBlockTags.h"

namespace {

// The fields of a row, by column from 1.
const int kRowFields[] = {CDiaInsertWeld::IDC_DRAWING_NO, CDiaInsertWeld::IDC_NAME, CDiaInsertWeld::IDC_REVISION,
                          CDiaInsertWeld::IDC_QUANTITY, CDiaInsertWeld::IDC_CATEGORY};

// Maps query result fields to edit controls; quantity has no entry, so UseQueryRow sets it to "1"
// itself.
const FieldControl kQueryFields[] = {
    {L"CustNo", CDiaInsertWeld::IDC_DRAWING_NO},
    {L"PartName", CDiaInsertWeld::IDC_NAME},
    {L"CustVer", CDiaInsertWeld::IDC_REVISION},
    {L"MatKind", CDiaInsertWeld::IDC_CATEGORY},
};

// The count comes from the array size, so an entry added to kQueryFields needs no other change.
const FieldControlTable kQueryFieldTable(kQueryFields, sizeof kQueryFields / sizeof kQueryFields[0]);

// The rows' own code in the database: the position from 0 as at least two
// digits, and the same position as the part index.
void WeldExtraFields(CADORecordset& record, int row) {
    // Example: row 3 gives FCode "03" and PartIndex 3, while row 12 gives "12" and 12.
    CString code;
    code.Format(row < 10 ? L"0%d" : L"%d", row);
    record.PutFieldText(L"FCode", code);
    record.PutFieldShort(L"PartIndex", static_cast<short>(row));
}

// A table continued in further columns reads back in the order of its numbers.
const TableDialogKind kWeldTable{g_WeldRows,
                                 g_szBaseWeld,
                                 L"创建焊接组件图块失败!",
                                 kTableWeld,
                                 L"焊接组件数据",
                                 L"YL",
                                 true,
                                 RowNumberCode,
                                 false,
                                 L"是否要删除所有零件?",
                                 L"\n焊接明细插入完成!\n",
                                 WeldExtraFields};

// Gives an empty string when the key is absent, because value starts empty and is only filled on a
// hit.
CString MapValue(const CMapStringToString& map, LPCTSTR key) {
    CString value;
    map.Lookup(key, value);
    return value;
}

}  // namespace

// Null until the dialog is open; End passes this pointer to EndModelessDialog.
CDiaInsertWeld* g_pDiaInsertWeld = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertWeld, CTableDialog)

BEGIN_MESSAGE_MAP(CDiaInsertWeld, CTableDialog)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_INSERT, &CDiaInsertWeld::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_ADD, &CDiaInsertWeld::OnAddRow)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_DELETE, &CDiaInsertWeld::OnDeleteRows)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_PICK_FRAMES, &CDiaInsertWeld::OnPickFrames)
    ON_NOTIFY(NM_CLICK, CDiaInsertWeld::IDC_TABLE, &CDiaInsertWeld::OnClickTable)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_MODIFY, &CDiaInsertWeld::OnModifyRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertWeld::IDC_TABLE, &CDiaInsertWeld::OnDblClkTable)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_MOVE_UP, &CDiaInsertWeld::OnMoveUp)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_MOVE_DOWN, &CDiaInsertWeld::OnMoveDown)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_IMPORT, &CDiaInsertWeld::OnImportData)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_QUERY, &CDiaInsertWeld::OnQuery)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_USE_QUERY_ROW, &CDiaInsertWeld::OnUseQueryRow)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertWeld::IDC_QUERY_LIST, &CDiaInsertWeld::OnDblClkQueryList)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertWeld::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertWeld::OnQueryFieldSelect)
    ON_BN_CLICKED(CDiaInsertWeld::IDC_COLLAPSE, &CDiaInsertWeld::OnToggleQueryPanel)
END_MESSAGE_MAP()

// The dialog opens at full width; the panel folds away as the dialog kept it.
CDiaInsertWeld::CDiaInsertWeld(CWnd* pParent, HINSTANCE hInstance)
    : CTableDialog(IDD, pParent, hInstance, kWeldTable,
                   {IDC_AUTO_QUERY, IDC_QUERY_LIST, IDC_COLLAPSE, kPanelAsSaved, &kQueryFieldTable}) {}

CDiaInsertWeld::~CDiaInsertWeld() = default;

void CDiaInsertWeld::ShowFrame(const PlacedFrame& frame) {
    SetDlgItemText(IDC_ASSEMBLY_NO, MapValue(frame.attributes, g_szTagDrawNo));
}

void CDiaInsertWeld::LoadLists() { FillCombos(); }

// Fills the quantity combo from the ";"-separated DiaNumber list of this dialog's ini section,
// then the category combo from the material kinds; the kinds array itself is not kept.
void CDiaInsertWeld::FillCombos() {
    CComboBox* quantity = static_cast<CComboBox*>(GetDlgItem(IDC_QUANTITY));
    quantity->ResetContent();
    CStringArray numbers;
    CIni(m_csIniPath).ReadList(m_csSection, L"DiaNumber", &numbers, L";");
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i) quantity->AddString(numbers[i]);
    // Selects the first quantity only when the list is not empty, since an empty ini entry leaves
    // no item to select.
    if (quantity->GetCount() > 0) quantity->SetCurSel(0);

    CStringArray kinds;
    FillMaterialKinds(this, IDC_CATEGORY, kinds);
}

bool CDiaInsertWeld::RowFields(CStringArray& cells) {
    cells.RemoveAll();
    // kRowFields order is the column order, so cells[0] is the drawing number, cells[1] the name
    // and cells[3] the quantity.
    for (int id : kRowFields) cells.Add(ControlText(this, id));
    if (cells[0].IsEmpty() && cells[1].IsEmpty()) {
        AfxMessageBox(L"组件图号或组件名称不能为空!", MB_OK);
        return false;
    }
    return true;
}

void CDiaInsertWeld::OnAddRow() {
    CStringArray fields;
    if (!RowFields(fields)) return;
    // A blank quantity on add becomes "1".
    if (fields[3].IsEmpty()) fields[3] = L"1";
    CStringArray cells;
    // The code comes from the current row count: with 4 rows the new row gets "5".
    cells.Add(RowNumberCode(m_listTable.GetItemCount()));
    cells.Append(fields);
    m_listTable.AddRow(cells);
}

void CDiaInsertWeld::OnModifyRow() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    CStringArray fields;
    if (!RowFields(fields)) return;
    // Unlike adding, an empty quantity stays empty.
    for (int c = 0; c < static_cast<int>(fields.GetSize()); ++c) m_listTable.SetItemText(row, c + 1, fields[c]);
}

void CDiaInsertWeld::OnClickTable(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int row = FirstSelectedRow();
    if (row < 0) return;
    // Copies columns 1 to 5 of the clicked row back into the fields, the reverse of OnModifyRow.
    for (int c = 0; c < static_cast<int>(sizeof kRowFields / sizeof kRowFields[0]); ++c)
        SetDlgItemText(kRowFields[c], m_listTable.GetItemText(row, c + 1));
}

void CDiaInsertWeld::OnPickFrames() {
    // The dialog hides so that objects in the drawing can be picked.
    ShowWindow(SW_HIDE);
    acutPrintf(L"\n请选择图框!");
    AcDbObjectIdArray ids;
    {
        // Selects only block references whose name matches the wildcard "VOVI-*".
        resbuf* filter = acutBuildList(-4, L"<AND", RTDXF0, L"INSERT", 2, L"VOVI-*", -4, L"AND>", RTNONE);
        CSelectionSet ss;
        const int result = acedSSGet(NULL, NULL, NULL, filter, ss);
        acutRelRb(filter);
        // On a cancelled or empty pick the dialog returns and m_vtFrames keeps its earlier frames.
        if (result != RTNORM) {
            ShowWindow(SW_SHOW);
            return;
        }
        ss.GetObjectIds(ids);
    }
    // Frames from earlier picks are dropped; only this selection is kept.
    m_vtFrames.clear();
    CollectFrameRecords(ids, m_vtFrames);
    // Each picked frame becomes a row in selection order. A frame with neither a drawing number
    // nor a name raises the message and adds no row.
    for (const FrameRecord& frame : m_vtFrames) ReadFrameFields(frame.idBlkRef);
    ShowWindow(SW_SHOW);
}

void CDiaInsertWeld::ReadFrameFields(AcDbObjectId idFrame) {
    CMapStringToString attributes;
    GetBlockAttributes(idFrame, attributes);
    SetDlgItemText(IDC_DRAWING_NO, MapValue(attributes, g_szTagDrawNo));
    SetDlgItemText(IDC_NAME, MapValue(attributes, g_szTagPartName));
    SetDlgItemText(IDC_QUANTITY, MapValue(attributes, g_szTagQty));
    SetDlgItemText(IDC_REVISION, MapValue(attributes, g_szTagPn));
    SetDlgItemText(IDC_CATEGORY, MapValue(attributes, g_szTagMatKind));
    // The fields keep this frame's values after the row is added.
    OnAddRow();
}

bool CDiaInsertWeld::UseQueryRow() {
    // The base class refuses when no result is selected, and the quantity then stays as it was.
    if (!CTableDialog::UseQueryRow()) return false;
    SetDlgItemText(IDC_QUANTITY, L"1");
    return true;
}

void CDiaInsertWeld::OnDblClkQueryList(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Without a result the fields may hold the last clicked row: no copy of it is added.
    if (UseQueryRow()) OnAddRow();
}

// ImportPart sets the quantity to "1"; the category field is left untouched.
void CDiaInsertWeld::OnImportData() { ImportPart(IDC_DRAWING_NO, IDC_NAME, IDC_REVISION, IDC_QUANTITY); }

void CDiaInsertWeld::End() { EndModelessDialog(g_pDiaInsertWeld); }

bool CDiaInsertWeld::ConfirmInsert() {
    // With an empty grid, answering yes lets the insert erase the table's old rows and draw
    // nothing.
    if (m_listTable.GetItemCount() == 0 && AfxMessageBox(L"是否要删除所有零件清单?", MB_YESNO) != IDYES) return false;
    // Column widths are saved only when the insert goes ahead; the query list's widths go to the
    // export section.
    m_listTable.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    return true;
}
