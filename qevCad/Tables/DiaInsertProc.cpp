// The process table dialog: its controls, the rows of its table, the table
// read back from the frame, the click test on the table, and the insert
// into the drawing and the database. The menus and queries are in
// DiaInsertProcMenus.cpp, the measurements in DiaInsertProcMeasure.cpp.
#include "DiaInsertProc.h"

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameGeometry.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TitleBlockTags.h"

namespace {

// Config key whose ";"-separated list gives the grid's columns as database field names, in order;
// DiaInsertProcMenus.cpp reads the same key under the same name when it fills rows from queries.
const ACHAR* const kFieldNameKey = L"FieldNameProc";

// The five frame values: edit and title-block tag.
struct FrameValueControl {
    int id;
    // The tag is reached through the address of its global, so its text is read each time the
    // table is used rather than copied when this array is set up.
    const ACHAR* const* tag;
};
// ShowFrame and WriteFrameValues both walk this array, so an entry added here is both shown in the
// dialog and written back to the title block.
const FrameValueControl kFrameValues[] = {
    {CDiaInsertProc::IDC_LEN, &g_szTagLen},         {CDiaInsertProc::IDC_WIDTH, &g_szTagWidth},
    {CDiaInsertProc::IDC_MAXLEN, &g_szTagMaxLen},   {CDiaInsertProc::IDC_BENDQTY, &g_szTagBendQty},
    {CDiaInsertProc::IDC_HOLEQTY, &g_szTagHoleQty},
};

// Rows in the order of their numbers as drawn; equal numbers keep the
// order read, and the numbers themselves stay as they are.
const TableDialogKind kProcTable{g_ProcRows,
                                 g_szBaseProc,
                                 L"创建工艺流程图块失败!",
                                 kTableProc,
                                 L"工艺流程数据",
                                 L"YLL",
                                 true,
                                 RowNumberCode,
                                 false,
                                 L"是否要删除所有工艺?",
                                 L"\n工艺流程插入完成!\n",
                                 nullptr};

}  // namespace

CDiaInsertProc* g_pDiaInsertProc = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertProc, CTableDialog)

BEGIN_MESSAGE_MAP(CDiaInsertProc, CTableDialog)
    ON_LBN_SELCHANGE(CDiaInsertProc::IDC_KINDS, &CDiaInsertProc::OnKindSelChange)
    ON_LBN_SELCHANGE(CDiaInsertProc::IDC_TEXTS, &CDiaInsertProc::OnTextSelChange)
    ON_BN_CLICKED(CDiaInsertProc::IDC_ADD, &CDiaInsertProc::OnAddRow)
    ON_BN_CLICKED(CDiaInsertProc::IDC_INSERT, &CDiaInsertProc::OnInsertToDrawing)
    ON_BN_CLICKED(CDiaInsertProc::IDC_DELETE, &CDiaInsertProc::OnDeleteRows)
    ON_BN_CLICKED(CDiaInsertProc::IDC_MEASURE, &CDiaInsertProc::OnMeasure)
    ON_BN_CLICKED(CDiaInsertProc::IDC_MOVE_UP, &CDiaInsertProc::OnMoveUp)
    ON_BN_CLICKED(CDiaInsertProc::IDC_MOVE_DOWN, &CDiaInsertProc::OnMoveDown)
    ON_BN_CLICKED(CDiaInsertProc::IDC_DATA_EXPORT, &CDiaInsertProc::OnDataExport)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COUNT_QTY, &CDiaInsertProc::OnCountQty)
    ON_EN_CHANGE(CDiaInsertProc::IDC_KIND_SEARCH, &CDiaInsertProc::OnKindSearchChange)
    ON_EN_CHANGE(CDiaInsertProc::IDC_TEXT_SEARCH, &CDiaInsertProc::OnTextSearchChange)
    ON_EN_CHANGE(CDiaInsertProc::IDC_MACHINE_SEARCH, &CDiaInsertProc::OnMachineSearchChange)
    ON_BN_CLICKED(CDiaInsertProc::IDC_QUERY, &CDiaInsertProc::OnQuery)
    ON_NOTIFY(NM_CLICK, CDiaInsertProc::IDC_QUERY_LIST, &CDiaInsertProc::OnClickQueryList)
    ON_BN_CLICKED(CDiaInsertProc::IDC_USE_SELECTED, &CDiaInsertProc::OnUseSelectedProcesses)
    ON_BN_CLICKED(CDiaInsertProc::IDC_USE_ALL, &CDiaInsertProc::OnUseAllProcesses)
    ON_NOTIFY(NM_DBLCLK, CDiaInsertProc::IDC_STEPS, &CDiaInsertProc::OnDblClkSteps)
    ON_LBN_DBLCLK(CDiaInsertProc::IDC_TEXTS, &CDiaInsertProc::OnDblClkText)
    ON_LBN_DBLCLK(CDiaInsertProc::IDC_MACHINES, &CDiaInsertProc::OnDblClkText)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertProc::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertProc::OnQueryFieldSelect)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COLLAPSE, &CDiaInsertProc::OnToggleQueryPanel)
    ON_NOTIFY(NM_CLICK, CDiaInsertProc::IDC_TABLE, &CDiaInsertProc::OnClickTable)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COPY_COUNTS, &CDiaInsertProc::OnCopyCountsToRow)
    ON_BN_CLICKED(CDiaInsertProc::IDC_COPY_BENDS, &CDiaInsertProc::OnCopyBendsToRow)
END_MESSAGE_MAP()

// The panel folds away as the dialog kept it; its results are not taken
// over field by field, only as steps.
CDiaInsertProc::CDiaInsertProc(CWnd* pParent, HINSTANCE hInstance)
    : CTableDialog(IDD, pParent, hInstance, kProcTable,
                   {IDC_AUTO_QUERY, IDC_QUERY_LIST, IDC_COLLAPSE, kPanelAsSaved, nullptr}),
      m_mapKindMenu(10),
      m_mapSetMenu(10) {}

CDiaInsertProc::~CDiaInsertProc() = default;

void CDiaInsertProc::DoDataExchange(CDataExchange* pDX) {
    // The base binds its own controls first; the five below are this dialog's lists and note
    // combo.
    CTableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KINDS, m_lbKind);
    DDX_Control(pDX, IDC_TEXTS, m_lbText);
    DDX_Control(pDX, IDC_MACHINES, m_lbMachine);
    DDX_Control(pDX, IDC_NOTE, m_cbNote);
    DDX_Control(pDX, IDC_STEPS, m_listSteps);
}

void CDiaInsertProc::LoadLists() {
    UseTableFont();
    // The query's steps show the table's columns, read from the file once.
    m_listSteps.SetColumnsLike(m_listTable);
    // The drop-down lists read here are the starting ones; FillPicker later replaces those of
    // columns 1 to 3 with what each picker's query returned.
    m_listTable.LoadDropListsFromIni(m_csIniPath, m_csSection);
    m_listTable.InitListStyle();
}

BOOL CDiaInsertProc::OnInitDialog() {
    CTableDialog::OnInitDialog();
    // The standard processes and the sets are read once here; each popup menu is rebuilt from
    // these copies on every click without asking the database again.
    LoadStdProcesses();
    LoadProcessSets();
    return TRUE;
}

CString CDiaInsertProc::NumberText(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

// ---- the table and the frame --------------------------------------------------------------

void CDiaInsertProc::ShowFrame(const PlacedFrame& frame) {
    for (const FrameValueControl& value : kFrameValues) {
        CString text;
        // A tag missing from the title block leaves text empty, so its edit is cleared rather than
        // keeping an older value.
        frame.attributes.Lookup(*value.tag, text);
        SetDlgItemText(value.id, text);
    }
}

void CDiaInsertProc::OnAddRow() {
    const CString kind = SelectedText(m_lbKind);
    const CString text = SelectedText(m_lbText);
    // The machine may be empty; only the kind and the text are required.
    if (kind.IsEmpty() || text.IsEmpty()) {
        AfxMessageBox(L"工序内容与工序名称不能为空!", MB_OK);
        return;
    }
    // Keyed by database field name so the row can follow whatever column order the ini section
    // lists.
    CMapStringToString fieldValues;
    // The new step's number is the row count plus one: a table of 3 rows gets "4".
    fieldValues.SetAt(L"ProcedureIndex", NumberText(m_listTable.GetItemCount() + 1));
    fieldValues.SetAt(L"ProcedureKind", kind);
    fieldValues.SetAt(L"ProcedureText", text);
    fieldValues.SetAt(L"MachineCode", SelectedText(m_lbMachine));
    fieldValues.SetAt(L"ProcLeadTime", GetDlgItem(IDC_LEAD_TIME)->GetWindowTextString());
    fieldValues.SetAt(L"ProcCycleTime", GetDlgItem(IDC_CYCLE_TIME)->GetWindowTextString());
    fieldValues.SetAt(L"FNote", GetDlgItem(IDC_NOTE)->GetWindowTextString());
    fieldValues.SetAt(L"FBendQty", GetDlgItem(IDC_QTY1)->GetWindowTextString());
    fieldValues.SetAt(L"UnitCode", GetDlgItem(IDC_UNIT)->GetWindowTextString());
    fieldValues.SetAt(L"FQty", GetDlgItem(IDC_QTY2)->GetWindowTextString());
    fieldValues.SetAt(L"ProcCode", GetDlgItem(IDC_PROC_CODE)->GetWindowTextString());
    CStringArray names, row;
    // A value whose field is not in this list is dropped; with no list at all the grid gets an
    // empty row.
    CIni(m_csIniPath).ReadList(m_csSection, kFieldNameKey, &names, L";");
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CString value;
        fieldValues.Lookup(names[i], value);  // a name not listed gives an empty cell
        row.Add(value);
    }
    m_listTable.AddRow(row);
}

int CDiaInsertProc::AppendNumberedRow() {
    CStringArray cells;
    // Column 0 holds the number and every other column stays blank, ready for a menu or a set to
    // fill.
    cells.Add(NumberText(m_listTable.GetItemCount() + 1));
    for (int c = 1; c < m_listTable.GetColumnCount(); ++c) cells.Add(L"");
    m_listTable.AddRow(cells);
    // The index is taken from the count after the add, which is the position AddRow placed it at
    // when it appends.
    return m_listTable.GetItemCount() - 1;
}

void CDiaInsertProc::OnClickTable(NMHDR* pNMHDR, LRESULT* pResult) {
    CPoint point;
    if (!SingleClickOnTable(pNMHDR, pResult, point)) return;
    // The kind column is tested first; with m_iKindCol at 1, column 0 opens the set menu, column 2
    // folds or unfolds the query panel, and other columns do nothing here.
    if (m_iClickCol == m_iKindCol)
        ShowKindMenu(point);
    else if (m_iClickCol == 0)
        ShowSetMenu(point);
    else if (m_iClickCol == 2)
        ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseExpand);
}

void CDiaInsertProc::End() { EndModelessDialog(g_pDiaInsertProc); }

// ---- the insert -------------------------------------------------------------------------------

bool CDiaInsertProc::ConfirmInsert() {
    // The widths are saved before the question below, so they are kept even when the user
    // declines.
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    m_listTable.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    m_listSteps.SaveColumnWidthsToIni(m_csIniPath, m_csSection);
    // A table with rows goes ahead without asking; an empty one, which would erase every drawn
    // process, goes ahead only after Yes.
    return m_listTable.GetItemCount() > 0 || AfxMessageBox(L"是否要删除所有工艺流程?", MB_YESNO) == IDYES;
}

void CDiaInsertProc::FinishInsert(PlacedFrame& frame) {
    // The title block is written before the base redraws the table and stores its rows.
    WriteFrameValues(frame);
    CTableDialog::FinishInsert(frame);
}

void CDiaInsertProc::WriteFrameValues(PlacedFrame& frame) {
    // The title block as the insert read it: the frame may have been edited
    // since the dialog opened, and those edits must stay.
    for (const FrameValueControl& value : kFrameValues)
        frame.attributes.SetAt(*value.tag, GetDlgItem(value.id)->GetWindowTextString());
    {
        // The document lock is held only for the attribute write and released before the database
        // is touched.
        CDocLock lock;
        SetBlockAttributes(frame.id, frame.attributes);
    }
    // Only when SaveDialogState gives "1" is the frame also stored in the database; otherwise only
    // the drawing changes.
    if (SaveDialogState() == L"1") SaveFrameToDb(frame.attributes);
}
