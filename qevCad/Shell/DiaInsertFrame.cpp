/*
 * A modeless dialog that inserts a drawing frame block. It fills its combos from Config.ini lists,
 * restores the last drawing text and frame style from the user ini, and can pull one part's values
 * from a database view into its fields. On insertion the user drags a window: PickFrameWindow
 * measures thickness, bends and sizes inside it, plots a preview, and derives the scale and
 * centre. OnInsert then saves the settings and inserts the frame block with the gathered
 * attributes. When the saved state is "1", it also writes the frame and its tables to the
 * database. The members m_dThick, m_iBendQty, m_csLen, m_csWidth and m_bSizesMeasured carry the
 * measurements from the pick into the insertion, so PickFrameWindow runs before they are used.
 */
#include "DiaInsertFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "DbAccess.h"
#include "DbSave.h"
#include "DiaCustIni.h"
#include "DiaQueryProcInfo.h"
#include "FrameDialogs.h"
#include "Ini.h"
#include "Measure.h"
#include "PlotCommand.h"
#include "PlugInDialog.h"
#include "PlugInFiles.h"
#include "QueryPanel.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TitleBlock.h"
#include "TitleBlockTags.h"

namespace {

// Config.ini [DIAFRAME] keys and their combos, in the order of filling.
const FrameIniList kIniLists[] = {
    {L"TYPE", 111},   {L"VER", 114},   {L"MAT", 117},   {L"THICK", 118},  {L"QTY", 120},
    {L"DRAW", 121},   {L"SCALE", 123}, {L"PAGER", 124}, {L"FACE", 125},   {L"BURRLEVEL", 129},
    {L"FACADE", 128}, {L"NOTE1", 113}, {L"NOTE2", 159}, {L"FINISH", 131}, {L"PRODUCTNAME", 160},
};

// These are the frame drawing's extents at scale 1. A picked window is divided by them to get the
// scale.
const double kFrameWidth = 297.0;
const double kFrameHeight = 210.0;
// This base name is extended with a scale suffix by GetDimStyleName.
const ACHAR* const kBaseDimStyle = L"vorla2";
const ACHAR* const kPreviewFile = L"F:\\1.PNG";

// A value of the import without the full stops some columns come back with.
CString WithoutTrailingStops(CString value) {
    // Only full stops at the end are removed: "12.50.." gives "12.50", and "12." gives "12".
    value.TrimRight(L'.');
    return value;
}

}  // namespace

// This is the single dialog instance, which OnClose hands to EndModelessDialog.
CDiaInsertFrame* g_pDiaInsertFrame = nullptr;

IMPLEMENT_DYNAMIC(CDiaInsertFrame, CFrameDialog)

BEGIN_MESSAGE_MAP(CDiaInsertFrame, CFrameDialog)
    ON_BN_CLICKED(IDOK, &CDiaInsertFrame::OnInsert)
    ON_BN_CLICKED(CDiaInsertFrame::IDC_CUSTOM, &CDiaInsertFrame::OnCustom)
    ON_BN_CLICKED(IDCANCEL, &CDiaInsertFrame::OnCloseButton)
    ON_WM_CLOSE()
    ON_BN_CLICKED(CDiaInsertFrame::IDC_PICK_OUTLINE, &CDiaInsertFrame::OnPickOutline)
    ON_BN_CLICKED(CDiaInsertFrame::IDC_IMPORT, &CDiaInsertFrame::OnImportData)
    ON_BN_CLICKED(CDiaInsertFrame::IDC_QUERY, &CDiaInsertFrame::OnQuery)
    ON_NOTIFY(NM_DBLCLK, IDC_FRAMEDLG_QUERY_LIST, &CDiaInsertFrame::OnDblClkQueryList)
    ON_BN_CLICKED(IDC_FRAMEDLG_USE_SELECTED, &CDiaInsertFrame::OnUseQueryRow)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertFrame::OnQueryFieldEdit)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDiaInsertFrame::OnQueryFieldSelect)
    ON_BN_CLICKED(IDC_FRAMEDLG_SET_FINISH, &CDiaInsertFrame::OnSetFinish)
    ON_CBN_KILLFOCUS(IDC_FRAMEDLG_MATERIAL, &CDiaInsertFrame::OnMaterialChange)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_FRAMEDLG_SET_STDMAT, &CDiaInsertFrame::OnSetStdMaterial)
END_MESSAGE_MAP()

// No collapse button: the panel always shows.
CDiaInsertFrame::CDiaInsertFrame(CWnd* pParent, HINSTANCE hInstance)
    : CFrameDialog(IDD, pParent, hInstance,
                   {IDC_AUTO_QUERY, IDC_FRAMEDLG_QUERY_LIST, 0, kPanelAsSaved, &FrameFieldControls()},
                   {IDC_FINISH, IDC_WIDTH, IDC_CHECK_THICK, L"\n选择工件外形(必须是多段线)"}) {}

CDiaInsertFrame::~CDiaInsertFrame() = default;

// Enter inserts the frame, as the OK button does.
bool CDiaInsertFrame::OnEnterKey(const MSG*) {
    OnInsert();
    return true;
}

bool CDiaInsertFrame::OnEscapeKey() {
    OnCloseButton();
    return true;
}

BOOL CDiaInsertFrame::OnInitDialog() {
    CFrameDialog::OnInitDialog();
    // The lists are filled before the saved values are set, so the saved texts are not replaced by
    // the refill.
    FillCombos(false);

    CString date, time;
    GetNowStrings(date, time);
    SetDlgItemText(IDC_DRAW_DATE, date);

    // SaveUserSettings writes under these same keys, so they are set here before any save can
    // happen.
    m_csDrawKey = L"DRAW";
    m_csStyleKey = L"FrameStyle";
    CIni user(m_csUserIni);
    CString draw = user.ReadValue(m_csSection, m_csDrawKey, L"");
    CString style = user.ReadValue(m_csSection, m_csStyleKey, L"A3");
    if (!draw.IsEmpty()) SetDlgItemText(IDC_DRAW, draw);
    LoadFrameCheckBoxes();

    // The dialog opens on the style of the last insertion; an unknown one gives A4 landscape.
    const FrameStyleInfo* saved = FindFrameStyle(style);
    // A style name with no entry selects A4 landscape.
    CheckRadioButton(IDC_STYLE_A4P, IDC_STYLE_A3, saved ? saved->radioId : IDC_STYLE_A4L);

    CString name = ReadTextVariable(L"DWGNAME");
    // The last four characters of DWGNAME (the drawing's ".dwg") are dropped. A name of four
    // characters or fewer leaves the field empty.
    SetDlgItemText(IDC_FRAMEDLG_DRAWNO, name.GetLength() > 4 ? name.Left(name.GetLength() - 4) : CString());
    return TRUE;
}

void CDiaInsertFrame::FillCombos(bool keepText) { CFrameDialog::FillCombos(kIniLists, std::size(kIniLists), keepText); }

// Returns the data state from SaveDialogState, which OnInsert compares with "1". The style is A4L
// or A3 when that radio is checked, and A4P otherwise.
CString CDiaInsertFrame::SaveUserSettings(CString& style) {
    const CString dataStat = SaveDialogState();
    CIni user(m_csUserIni);
    user.WriteValue(m_csSection, m_csDrawKey, GetDlgItem(IDC_DRAW)->GetWindowTextString());
    if (IsChecked(this, IDC_STYLE_A4L))
        style = L"A4L";
    else if (IsChecked(this, IDC_STYLE_A3))
        style = L"A3";
    else
        style = L"A4P";
    user.WriteValue(m_csSection, m_csStyleKey, style);
    SaveFrameCheckBoxes();
    return dataStat;
}

void CDiaInsertFrame::BuildFrameAttributes(CMapStringToString& attributes) {
    BuildInsertFrameAttributes([this](int id) { return GetDlgItem(id)->GetWindowTextString(); }, attributes);
}

void CDiaInsertFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
    CFrameDialog::OnShowWindow(bShow, nStatus);
    // The finish field is cleared each time the window is shown or hidden.
    SetDlgItemText(IDC_FINISH, L"");
}

void CDiaInsertFrame::OnCustom() {
    EditCustomLists();
    // The combos are refilled with keepText, so edited lists do not wipe the entries being typed.
    FillCombos(true);
}

void CDiaInsertFrame::OnCloseButton() {
    // The dialog is ended first, then a window is asked for and zoomed to. Cancelling either point
    // skips the zoom.
    CFrameDialog::OnOK();
    ads_point p1, p2;
    if (acedGetPoint(NULL, L"\n图框起始点:", p1) != RTNORM) return;
    if (acedGetCorner(p1, L"\n图框终止点:", p2) != RTNORM) return;
    acedCommandS(RTSTR, L"ZOOM", RTSTR, L"W", RTPOINT, p1, RTPOINT, p2, RTNONE);
}

void CDiaInsertFrame::OnClose() { EndModelessDialog(g_pDiaInsertFrame); }

void CDiaInsertFrame::OnImportData() {
    CString partNo, way;
    {
        // The override applies only inside this block, while the lookup dialog is created and
        // runs.
        CAcModuleResourceOverride resources;
        CDiaQueryProcInfo dlg(NULL, NULL);
        dlg.m_csPartNo = GetDlgItem(IDC_FRAMEDLG_DRAWNO)->GetWindowTextString();
        if (dlg.DoModal() != IDOK) return;
        partNo = dlg.m_csPartNo;
        way = dlg.m_csWay;
    }
    // The lookup's own last query may be empty after its preset first query,
    // so the import asks the view for the chosen part itself.
    CADOStatement statement(L"SELECT * FROM VwCadPartList WHERE isnull(ComponentNo,'') = ? and isnull(Way,'') = ?");
    statement.Bind(partNo);
    statement.Bind(way);
    acutPrintf(L"%s", (L"\n" + partNo).GetString());
    acutPrintf(L"%s", (L"\n" + way).GetString());
    acutPrintf(L"%s", (L"\n" + statement.Text()).GetString());
    LoadComponentRecord(statement);
}

void CDiaInsertFrame::LoadComponentRecord(const CADOStatement& statement) {
    CStringArray tags, columns, values;
    FrameTagColumns(tags, columns);
    // The fields stay unchanged when the query fails or returns fewer values than there are
    // columns.
    if (!QueryToArray(statement, columns, values) || values.GetSize() < columns.GetSize()) return;
    for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
        // A tag without a frame control is skipped.
        int index = FindFrameTagIndex(tags[i]);
        if (index < 0) continue;
        const int id = FrameControlTags[index].nCtrlId;
        CString value = WithoutTrailingStops(values[i]);
        if (id == IDC_FRAMEDLG_LEN || id == IDC_WIDTH) {
            // _wtof gives 0 for a non-number, so that value, and any at or below 0.00001, empties
            // the field. A value of 12.5 shows as 12.50.
            double number = _wtof(value);
            if (number > 0.00001)
                value.Format(L"%.2f", number);
            else
                value.Empty();
        }
        SetDlgItemText(id, value);
    }
}

// ---- the insertion ---------------------------------------------------------------------------

void CDiaInsertFrame::OnInsert() {
    CMapStringToString mapAtt;
    BuildFrameAttributes(mapAtt);
    CString finishLine = L"\nFinish" + GetDlgItem(IDC_FINISH)->GetWindowTextString();
    acutPrintf(L"%s", finishLine.GetString());
    // Column widths are saved before the drawing-number check, so a refused insert still keeps
    // them.
    m_listQuery.SaveColumnWidthsToIni(m_csIniPath, g_szExportSection);
    if (GetDlgItem(IDC_FRAMEDLG_DRAWNO)->GetWindowTextString().IsEmpty()) {
        AfxMessageBox(L"工程图号不能为空!");
        return;
    }
    // The dialog is hidden so that the window can be picked in the drawing.
    ShowWindow(SW_HIDE);

    AcGeScale3d sc3d;
    AcGePoint3d ptIns;
    if (!PickFrameWindow(&sc3d, &ptIns)) return;

    CString style;
    // Settings are saved only once a valid window has been picked.
    CString dataStat = SaveUserSettings(style);
    const FrameStyleInfo* frameStyle = FindFrameStyle(style);
    CString csBlkName = frameStyle->blockName;
    CString csDwgFile = FrameDrawingPath(*frameStyle);

    CString bendQty;
    bendQty.Format(L"%d", m_iBendQty);
    mapAtt.SetAt(g_szTagBendQty, bendQty);
    // Measured sizes replace the form's sizes only when the width field was empty at pick time.
    if (m_bSizesMeasured) {
        mapAtt.SetAt(g_szTagWidth, m_csWidth);
        mapAtt.SetAt(g_szTagLen, m_csLen);
    }
    // When the thickness check is on and CheckThickness returns true, the dialog reappears and
    // nothing is inserted.
    if (IsChecked(this, IDC_CHECK_THICK) && CheckThickness(m_dThick, &mapAtt, true)) {
        ShowWindow(SW_SHOW);
        return;
    }

    // The document stays locked through the block definition, the insertion and the database
    // writes.
    CDocLock lock;
    AcDbObjectId blkId;
    EnsureBlockFromDwg(csDwgFile, csBlkName, &blkId);
    if (blkId.isNull()) {
        acutPrintf(L"\n无法获取图框的ID!\n");
        return;
    }
    AcDbObjectId refId;
    InsertBlockWithAttributes(&refId, ptIns, blkId, sc3d, &mapAtt, L"0");
    // The tables are read back from the inserted reference, so they use its actual placement.
    if (dataStat == L"1") {
        SaveFrameToDb(mapAtt);
        PlacedFrame frame;
        ReadPlacedFrame(refId, frame);
        SaveFrameTables(frame, mapAtt);
    }
    // The dimension style for this scale is created on first use from the base style.
    GetOrCreateDimStyle(GetDimStyleName(sc3d.sx, kBaseDimStyle), kBaseDimStyle, sc3d.sx);
    acutPrintf(L"\n插入图框命令完成!\n");
}

bool CDiaInsertFrame::PickFrameWindow(AcGeScale3d* scale, AcGePoint3d* insertPoint) {
    ads_point p1, p2;
    if (acedGetPoint(NULL, L"\n图框起始点:", p1) != RTNORM) return false;
    if (acedGetCorner(p1, L"\n图框终止点:", p2) != RTNORM) return false;
    // A window without size would give the scale 0: no frame at all.
    if (p1[0] == p2[0] && p1[1] == p2[1]) return false;

    // The editor answers in the current UCS; the drawing is measured and the
    // frame placed in world coordinates.
    ads_point w1, w2;
    acdbUcs2Wcs(p1, w1, 0);
    acdbUcs2Wcs(p2, w2, 0);
    const AcGePoint3d pt1(w1[0], w1[1], w1[2]), pt2(w2[0], w2[1], w2[2]);
    // The corners are sorted per axis, so the measurements get a lower-left and an upper-right
    // point whichever way the window was dragged.
    const AcGePoint3d ptLB(std::min(pt1.x, pt2.x), std::min(pt1.y, pt2.y), std::min(pt1.z, pt2.z));
    const AcGePoint3d ptRT(std::max(pt1.x, pt2.x), std::max(pt1.y, pt2.y), std::max(pt1.z, pt2.z));

    m_dThick = GetPlateThickness(ptLB, ptRT);
    m_iBendQty = CountBends(ptLB, ptRT);
    // The UCS points are passed on because PlotWindowToPng converts them to world coordinates
    // itself.
    PlotWindowToPng(AcGePoint3d(p1[0], p1[1], p1[2]), AcGePoint3d(p2[0], p2[1], p2[2]));

    m_csLen.Empty();
    m_csWidth.Empty();
    // Sizes are measured only when the width field is empty at the moment of the pick.
    m_bSizesMeasured = GetDlgItem(IDC_WIDTH)->GetWindowTextString().IsEmpty();
    if (m_bSizesMeasured) {
        double dX = 0, dY = 0;
        GetMaxDimensions(ptLB, ptRT, &dX, &dY);
        if (dY > 0) m_csLen.Format(L"%.2f", dY);
        if (dX > 0) m_csWidth.Format(L"%.2f", dX);
    }
    // The larger ratio wins, so the frame covers the whole window. For a 594 by 300 window,
    // 594/297 is 2 and 300/210 is about 1.43, so the scale is 2.
    const double s = std::max(std::fabs(pt2.x - pt1.x) / kFrameWidth, std::fabs(pt2.y - pt1.y) / kFrameHeight);
    *scale = AcGeScale3d(s, s, s);
    *insertPoint = AcGePoint3d((pt1.x + pt2.x) / 2, (pt1.y + pt2.y) / 2, (pt1.z + pt2.z) / 2);
    return true;
}

void CDiaInsertFrame::PlotWindowToPng(const AcGePoint3d& pt1, const AcGePoint3d& pt2) {
    ads_point p1 = {pt1.x, pt1.y, pt1.z}, p2 = {pt2.x, pt2.y, pt2.z};
    ads_point w1, w2;
    acdbUcs2Wcs(p1, w1, 0);
    acdbUcs2Wcs(p2, w2, 0);
    // CMDECHO is set to 0 while the plot command runs, and the view is zoomed to the window.
    CTempSysVar echo(L"CMDECHO", static_cast<short>(0));
    CTempZoom zoom(AcGePoint3d(w1[0], w1[1], w1[2]), AcGePoint3d(w2[0], w2[1], w2[2]));
    // The preview is incidental: its result is not looked at.
    RunCommand(PngPlotAnswers(p1, p2, kPreviewFile));
}

// Names carry the scale in tenths. For example, 0.5 gives vorla2X05, 0.05 gives X005, 0.001 gives
// X001 (the floor), 1.25 gives X13 and 2 gives X20.
CString CDiaInsertFrame::GetDimStyleName(double scale, const CString& baseName) {
    CString name;
    if (scale < 1) {
        double t = scale * 10;
        if (t < 1) {
            t *= 10;
            if (t < 1) t = 1;
            // Hundredths below 1 are raised to 1, so no name ends in X000.
            name.Format(L"%sX00%d", baseName.GetString(), static_cast<int>(t));
        } else {
            name.Format(L"%sX0%d", baseName.GetString(), static_cast<int>(t));
        }
    } else {
        // 1.1 x 10 is 11.000000000000002 in binary: a hair below the next tenth still counts as it.
        // A frame over a window near the largest number has a scale past any int: the name
        // takes the largest one rather than an undefined conversion.
        const double tenths = std::min(std::ceil(scale * 10 - 1e-9), static_cast<double>(INT_MAX));
        name.Format(L"%sX%d", baseName.GetString(), static_cast<int>(tenths));
    }
    return name;
}
