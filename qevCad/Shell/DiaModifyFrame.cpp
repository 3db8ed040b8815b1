/*
 * Fills the modify dialog from a placed frame's title-block attributes and writes the edited
 * values back. OnInitDialog reads the frame named by m_idFrame, so that id has to be set before
 * the dialog is created; it counts the bends into m_iBendQty and shows the attributes and the
 * largest dimensions. OnModify reads the frame again, merges the controls into its attributes,
 * adds the bend count kept from opening and writes them to the block. Then, depending on the saved
 * DataStat and the library checkbox, it also writes to the database and the part library.
 */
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
const FrameIniList kIniLists[] = {
    {L"TYPE", 111},      {L"VER", 114},    {L"MAT", 117},   {L"THICK", 118},  {L"QTY", 120},  {L"DRAW", 121},
    {L"SCALE", 123},     {L"PAGER", 124},  {L"FACE", 125},  {L"FINISH", 144}, {L"DRAW", 140}, {L"VER", 141},
    {L"BURRLEVEL", 129}, {L"FACADE", 128}, {L"NOTE1", 113}, {L"NOTE2", 132},
};

}  // namespace

// Both OnClose and OnModify pass this pointer to EndModelessDialog, so either path ends the one
// instance the registry opened.
CDiaModifyFrame* g_pDiaModifyFrame = nullptr;

IMPLEMENT_DYNAMIC(CDiaModifyFrame, CFrameDialog)

BEGIN_MESSAGE_MAP(CDiaModifyFrame, CFrameDialog)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_PICK_DATE, &CDiaModifyFrame::OnPickDate)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_MODIFY, &CDiaModifyFrame::OnModify)
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDiaModifyFrame::IDC_PICK_OUTLINE, &CDiaModifyFrame::OnPickOutline)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_CLOSE, &CDiaModifyFrame::OnClose)
    ON_BN_CLICKED(IDC_FRAMEDLG_USE_SELECTED, &CDiaModifyFrame::OnUseQueryRow)
    ON_NOTIFY(NM_DBLCLK, IDC_FRAMEDLG_QUERY_LIST, &CDiaModifyFrame::OnDblClkQueryList)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_QUERY, &CDiaModifyFrame::OnQuery)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaModifyFrame::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaModifyFrame::OnQueryFieldSelect)
    ON_BN_CLICKED(IDC_FRAMEDLG_SET_FINISH, &CDiaModifyFrame::OnSetFinish)
    ON_BN_CLICKED(CDiaModifyFrame::IDC_COLLAPSE, &CDiaModifyFrame::OnToggleQueryPanel)
    ON_CBN_KILLFOCUS(IDC_FRAMEDLG_MATERIAL, &CDiaModifyFrame::OnMaterialChange)
    ON_CBN_EDITCHANGE(IDC_FRAMEDLG_MATERIAL, &CDiaModifyFrame::OnMaterialChange)
    ON_BN_CLICKED(IDC_FRAMEDLG_SET_STDMAT, &CDiaModifyFrame::OnSetStdMaterial)
END_MESSAGE_MAP()

// The panel folds away as the dialog kept it.
CDiaModifyFrame::CDiaModifyFrame(CWnd* pParent, HINSTANCE hInstance)
    : CFrameDialog(IDD, pParent, hInstance,
                   {IDC_AUTO_QUERY, IDC_FRAMEDLG_QUERY_LIST, IDC_COLLAPSE, kPanelAsSaved, &ModifyFrameFieldControls()},
                   {IDC_FINISH, IDC_WIDTH, IDC_CHECK_THICK, kOutlinePrompt}) {}

CDiaModifyFrame::~CDiaModifyFrame() = default;

// Enter goes through the same checks and writes as the modify button, and the dialog stays open
// whenever a check stops it.
bool CDiaModifyFrame::OnEnterKey(const MSG*) {
    OnModify();
    return true;
}

bool CDiaModifyFrame::OnEscapeKey() {
    OnClose();
    return true;
}

// The combos are filled before the frame's attributes are shown, so the attribute texts are
// written last and are what the fields end with.
BOOL CDiaModifyFrame::OnInitDialog() {
    CFrameDialog::OnInitDialog();
    FillCombos();
    LoadFrameCheckBoxes();
    LoadCheckBox(IDC_UPDATE_LIBRARY, L"UpdatePartLibrary", L"1");

    PlacedFrame frame;
    ReadPlacedFrame(m_idFrame, frame);
    // The bend count is taken once, here. OnModify writes this value into BENDQTY and does not
    // count again.
    m_iBendQty = CountBends(frame);
    AttributesToControls(frame.attributes);

    // The thickness list is filled first, so the frame's thickness text is set over a filled list.
    FillThicknessList(this);
    CString thick;
    frame.attributes.Lookup(g_szTagThick, thick);
    SetDlgItemText(IDC_FRAMEDLG_THICK, thick);

    // A frame without points leaves the stored sizes in the fields.
    double dX = 0, dY = 0;
    // dY goes to the length field and dX to the width field. With dX 120.5 and dY 0, the width
    // shows "120.50" and the length keeps the attribute text shown above.
    GetMaxDimensions(frame, &dX, &dY);
    CString text;
    if (dY > 0) {
        text.Format(L"%.2f", dY);
        SetDlgItemText(IDC_FRAMEDLG_LEN, text);
    }
    if (dX > 0) {
        text.Format(L"%.2f", dX);
        SetDlgItemText(IDC_WIDTH, text);
    }
    // This is printed on every open, including when both values are zero.
    text.Format(L"\n%s  X max : %.2f ---Y max : %.2f\n", L"line", dX, dY);
    acutPrintf(L"%s", text.GetString());
    return TRUE;
}

// The list has sixteen entries; std::size passes that count, and DRAW and VER each fill two
// combos.
void CDiaModifyFrame::FillCombos() { CFrameDialog::FillCombos(kIniLists, std::size(kIniLists), false); }

// The lambda reads a control's text by id. BuildModifyFrameAttributes chooses which ids go into
// which tags and writes them into the given map.
void CDiaModifyFrame::ControlsToAttributes(CMapStringToString& attributes) {
    BuildModifyFrameAttributes([this](int id) { return GetDlgItem(id)->GetWindowTextString(); }, attributes);
}

// This mirrors ControlsToAttributes: each attribute text goes into the control whose id
// ShowFrameAttributes gives for it.
void CDiaModifyFrame::AttributesToControls(const CMapStringToString& attributes) {
    ShowFrameAttributes(attributes, [this](int id, const CString& text) { SetDlgItemText(id, text); });
}

// SaveDialogState returns DataStat. OnModify writes to the database only when that value is "1".
CString CDiaModifyFrame::SaveUserSettings() {
    const CString dataStat = SaveDialogState();
    SaveCheckBox(IDC_UPDATE_LIBRARY, L"UpdatePartLibrary");
    SaveFrameCheckBoxes();
    return dataStat;
}

// Only the date is used; the time string is discarded.
void CDiaModifyFrame::OnPickDate() {
    CString date, time;
    GetNowStrings(date, time);
    SetDlgItemText(IDC_ECN_DATE, date);
}

void CDiaModifyFrame::OnClose() { EndModelessDialog(g_pDiaModifyFrame); }

// The frame must belong to the current drawing and must still open for reading as a block
// reference. An open that returns nonzero counts as gone.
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
    // The frame as it stands now: tags the dialog does not show (HOLEQTY,
    // MAXLEN) may have changed since it opened, and it may have been turned
    // since. The dialog's values go into its attributes, which are then what
    // the frame holds.
    PlacedFrame frame;
    ReadPlacedFrame(m_idFrame, frame);
    if (!frame.problem.IsEmpty()) {
        AfxMessageBox(frame.problem + L"\n图框未修改。");
        return;
    }
    // The column widths are saved before the thickness check, so they are kept even when that
    // check stops the modify.
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    ControlsToAttributes(frame.attributes);
    // When the thickness check returns true, nothing has been written yet, and the dialog stays
    // shown for correction.
    if (IsChecked(this, IDC_CHECK_THICK) && CheckThickness(GetPlateThickness(frame), &frame.attributes, true)) return;
    CString bendQty;
    bendQty.Format(L"%d", m_iBendQty);
    frame.attributes.SetAt(g_szTagBendQty, bendQty);

    // The dialog is hidden before the writes. The document lock covers them because a modeless
    // dialog's handler runs outside a command.
    ShowWindow(SW_HIDE);
    CDocLock lock;
    SetBlockAttributes(m_idFrame, frame.attributes);
    CString dataStat = SaveUserSettings();
    if (dataStat == L"1") {
        SaveFrameToDb(frame.attributes);
        SaveFrameTables(frame, frame.attributes);
    }
    // The part library is updated by the drawing number as it stands in the merged attributes, not
    // as it was when the dialog opened.
    if (IsChecked(this, IDC_UPDATE_LIBRARY)) {
        CString drawNo;
        frame.attributes.Lookup(g_szTagDrawNo, drawNo);
        RunPartLibraryUpdate(drawNo);
    }
    // The dialog is ended only here; every earlier return leaves it open.
    EndModelessDialog(g_pDiaModifyFrame);
    acutPrintf(L"\n修改图框功能完成!\n");
}
