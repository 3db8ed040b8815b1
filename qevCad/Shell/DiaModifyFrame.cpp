#include "DiaModifyFrame.h"

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "Commands.h"
#include "DbAccess.h"
#include "DbSave.h"
#include "FrameDialogs.h"
#include "FrameDrawingCheck.h"
#include "Ini.h"
#include "Measure.h"
#include "PlugInDialog.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "TitleBlock.h"
#include "TitleBlockTags.h"

namespace {

// Config.ini [DIAFRAME] keys and their combos, in the order of filling;
// DRAW and VER fill two combos each.
const struct {
    const ACHAR* key;
    int id;
} kIniLists[] = {
    {L"TYPE", 111},  {L"VER", 114},   {L"MAT", 117},       {L"THICK", 118},  {L"QTY", 120},    {L"DRAW", 121},
    {L"SCALE", 123}, {L"PAGER", 124}, {L"FACE", 125},      {L"FINISH", 144}, {L"DRAW", 140},   {L"VER", 141},
    {L"BURRLEVEL", 129}, {L"FACADE", 128}, {L"NOTE1", 113}, {L"NOTE2", 132},
};

}  // namespace

CDiaModifyFrame* g_pDiaModifyFrame = nullptr;

IMPLEMENT_DYNAMIC(CDiaModifyFrame, CPlugInDialog)

BEGIN_MESSAGE_MAP(CDiaModifyFrame, CPlugInDialog)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_PICK_DATE, &CDiaModifyFrame::OnPickDate)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_MODIFY, &CDiaModifyFrame::OnModify)
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDiaModifyFrame::IDC_PICK_OUTLINE, &CDiaModifyFrame::OnPickOutline)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_CLOSE, &CDiaModifyFrame::OnClose)
    ON_BN_CLICKED(IDC_FRAMEDLG_USE_SELECTED, &CDiaModifyFrame::OnUseSelected)
    ON_NOTIFY(NM_DBLCLK, IDC_FRAMEDLG_QUERY_LIST, &CDiaModifyFrame::OnListDblClk)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_QUERY, &CDiaModifyFrame::OnQuery)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaModifyFrame::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaModifyFrame::OnQueryFieldSelect)
    ON_BN_CLICKED(IDC_FRAMEDLG_SET_FINISH, &CDiaModifyFrame::OnSetFinish)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_COLLAPSE, &CDiaModifyFrame::OnCollapse)
    ON_CBN_KILLFOCUS(IDC_FRAMEDLG_MATERIAL, &CDiaModifyFrame::OnMaterialChange)
    ON_CBN_EDITCHANGE(IDC_FRAMEDLG_MATERIAL, &CDiaModifyFrame::OnMaterialChange)
    ON_BN_CLICKED(IDC_FRAMEDLG_SET_STDMAT, &CDiaModifyFrame::OnSetStdMaterial)
END_MESSAGE_MAP()

CDiaModifyFrame::CDiaModifyFrame(CWnd* pParent, HINSTANCE hInstance)
    : CPlugInDialog(IDD, pParent, hInstance), m_mapFrameAtt(10) {}

CDiaModifyFrame::~CDiaModifyFrame() = default;

void CDiaModifyFrame::DoDataExchange(CDataExchange* pDX) {
    CPlugInDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FRAMEDLG_QUERY_LIST, m_listQuery);
}

BOOL CDiaModifyFrame::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnModify();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        OnClose();
        return TRUE;
    }
    return CPlugInDialog::PreTranslateMessage(pMsg);
}

BOOL CDiaModifyFrame::OnInitDialog() {
    CPlugInDialog::OnInitDialog();
    m_rcFull = GetFullDialogRect(this);
    m_csIniPath = PlugInFilePath(g_szConfigIni);
    m_csSection = g_szFrameSection;
    FillCombos();
    SetupQueryPanel(m_listQuery, this);

    m_csUserIni = PlugInFilePath(g_szUserConfIni);
    m_csStatKey = L"DataStat";
    CreateEmptyFileIfMissing(m_csUserIni);
    CIni user(m_csUserIni);
    CheckDlgButton(IDC_FRAMEDLG_WRITE_DB, user.ReadValue(m_csSection, m_csStatKey, L"1") == L"1" ? BST_CHECKED
                                                                                              : BST_UNCHECKED);
    m_csColDlg = user.ReadValue(m_csSection, L"ColDlg", L"1");
    if (m_csColDlg == L"1") ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseToggle);
    CenterWindow();
    LoadAutoQuery(this, IDC_AUTO_QUERY);
    CheckDlgButton(IDC_CHECK_THICK, user.ReadValue(m_csSection, L"CheckThick", L"1") == L"1" ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_UPDATE_LIBRARY,
                   user.ReadValue(m_csSection, L"UpdatePartLibrary", L"1") == L"1" ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FRAMEDLG_USE_CUSTNO,
                   user.ReadValue(m_csSection, L"UseCustNo", L"0") == L"1" ? BST_CHECKED : BST_UNCHECKED);

    GetBlockAttributes(m_idFrame, m_mapFrameAtt);
    m_iBendQty = CountBends(m_idFrame);
    AttributesToControls();

    FillThicknessList(this);
    CString thick;
    m_mapFrameAtt.Lookup(g_szTagThick, thick);
    SetDlgItemText(IDC_FRAMEDLG_THICK, thick);

    // A frame without points leaves the stored sizes in the fields.
    double dX = 0, dY = 0;
    GetMaxDimensions(m_idFrame, &dX, &dY);
    CString text;
    if (dY > 0) {
        text.Format(L"%.2f", dY);
        SetDlgItemText(IDC_FRAMEDLG_LEN, text);
    }
    if (dX > 0) {
        text.Format(L"%.2f", dX);
        SetDlgItemText(IDC_WIDTH, text);
    }
    text.Format(L"\n%s  X max : %.2f ---Y max : %.2f\n", L"line", dX, dY);
    acutPrintf(L"%s", text.GetString());
    return TRUE;
}

void CDiaModifyFrame::FillCombos() {
    CUIntArray ids;
    CStringArray keys;
    for (const auto& list : kIniLists) {
        ids.Add(static_cast<UINT>(list.id));
        keys.Add(list.key);
    }
    FillCombosFromIni(this, ids, keys, m_csIniPath, m_csSection, FALSE);
    FillFrameDbCombos(this, IDC_FINISH);
}

void CDiaModifyFrame::ControlsToAttributes() {
    BuildModifyFrameAttributes([this](int id) { return GetDlgItem(id)->GetWindowTextString(); }, m_mapFrameAtt);
}

void CDiaModifyFrame::AttributesToControls() {
    ShowFrameAttributes(m_mapFrameAtt, [this](int id, const CString& text) { SetDlgItemText(id, text); });
}

void CDiaModifyFrame::QueryParts(bool force, UINT changedBox) {
    RunQueryStep(this, m_listQuery, IDC_AUTO_QUERY, force ? TRUE : FALSE, changedBox);
}

CString CDiaModifyFrame::SaveUserSettings() {
    SaveAutoQuery(this, IDC_AUTO_QUERY);
    CIni user(m_csUserIni);
    CString dataStat = CheckValue(this, IDC_FRAMEDLG_WRITE_DB);
    user.WriteValue(m_csSection, m_csStatKey, dataStat);
    user.WriteValue(m_csSection, L"ColDlg", m_csColDlg);
    user.WriteValue(m_csSection, L"CheckThick", CheckValue(this, IDC_CHECK_THICK));
    user.WriteValue(m_csSection, L"UpdatePartLibrary", CheckValue(this, IDC_UPDATE_LIBRARY));
    user.WriteValue(m_csSection, L"UseCustNo", CheckValue(this, IDC_FRAMEDLG_USE_CUSTNO));
    return dataStat;
}

void CDiaModifyFrame::UpdatePartLibraryForFrame() {
    CString drawNo;
    m_mapFrameAtt.Lookup(g_szTagDrawNo, drawNo);
    RunPartLibraryUpdate(drawNo);
}

void CDiaModifyFrame::OnPickDate() {
    CString date, time;
    GetNowStrings(date, time);
    SetDlgItemText(IDC_ECN_DATE, date);
}

void CDiaModifyFrame::OnPickOutline() {
    ShowWindow(SW_HIDE);
    PickOutlineSize(this, IDC_FRAMEDLG_LEN, IDC_WIDTH);
    ShowWindow(SW_SHOW);
}

void CDiaModifyFrame::OnUseSelected() { FillFromSelectedRow(m_listQuery, this, ModifyFrameFieldControls()); }

void CDiaModifyFrame::OnListDblClk(NMHDR*, LRESULT* pResult) {
    OnUseSelected();
    *pResult = 0;
}

void CDiaModifyFrame::OnQuery() { QueryParts(true); }
void CDiaModifyFrame::OnQueryFieldEdit(UINT) { QueryParts(false); }
void CDiaModifyFrame::OnQueryFieldSelect(UINT id) { QueryParts(false, id); }
void CDiaModifyFrame::OnSetFinish() { SetFinishFromSelection(this, m_listQuery, IDC_FINISH); }
void CDiaModifyFrame::OnSetStdMaterial() { SetStdMaterialFromSelection(this, m_listQuery); }
void CDiaModifyFrame::OnMaterialChange() { FillThicknessList(this); }

void CDiaModifyFrame::OnCollapse() {
    ToggleCollapsed(this, IDC_COLLAPSE, m_rcFull, m_csSection, kCollapseToggle);
}

void CDiaModifyFrame::OnClose() { EndModelessDialog(g_pDiaModifyFrame); }

bool CDiaModifyFrame::FrameIsInCurrentDrawing() const {
    if (!FrameIsOfCurrentDrawing(m_idFrame)) return false;
    AcDbObjectId id = m_idFrame;
    CArxObjectPtr<AcDbBlockReference> frame;
    return frame.Open(id, AcDb::kForRead) == 0;
}

void CDiaModifyFrame::OnModify() {
    if (GetDlgItem(IDC_FRAMEDLG_DRAWNO)->GetWindowTextString().IsEmpty()) {
        AfxMessageBox(L"工程图号不能为空!");
        return;
    }
    // Values for a frame that is gone, or stands in another drawing, would
    // reach the database without any drawing holding them.
    if (!FrameIsInCurrentDrawing()) {
        acutPrintf(L"\n请选择正确的图框!!!");
        return;
    }
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    // The frame's attributes as they stand now: tags the dialog does not
    // show (HOLEQTY, MAXLEN) may have changed since it opened.
    GetBlockAttributes(m_idFrame, m_mapFrameAtt);
    ControlsToAttributes();
    if (IsChecked(this, IDC_CHECK_THICK) && CheckThickness(GetPlateThickness(m_idFrame), &m_mapFrameAtt, true))
        return;
    CString bendQty;
    bendQty.Format(L"%d", m_iBendQty);
    m_mapFrameAtt.SetAt(g_szTagBendQty, bendQty);

    ShowWindow(SW_HIDE);
    CDocLock lock;
    SetBlockAttributes(m_idFrame, m_mapFrameAtt);
    CString dataStat = SaveUserSettings();
    if (dataStat == L"1") {
        SaveFrameToDb(m_mapFrameAtt);
        SaveFrameTables(m_idFrame, m_mapFrameAtt);
    }
    if (IsChecked(this, IDC_UPDATE_LIBRARY)) UpdatePartLibraryForFrame();
    EndModelessDialog(g_pDiaModifyFrame);
    acutPrintf(L"\n修改图框功能完成!\n");
}
