/*
 * Lists the drawing's frames in a checkable list and prints or writes the ticked ones.
 * OnInitDialog fills the printer combo from the spooler and restores the printer, papers and
 * library switch from UserConf.ini. It then collects the frames with SelectFrames("X") into
 * m_vtFrames, whose indices match the list rows; SwapRows keeps the two in step when rows move.
 * Each print or write action first runs SavePrintSettings, which refuses when the printer or
 * either paper is blank. PlotFrames sorts a copy by CompareFrameX, skips frames that are not
 * upright, saves each remaining frame and plots it with the paper and orientation its block name
 * selects.
 */
#include "DiaPlot.h"

#include <algorithm>
#include <vector>

#include "ArxUtility.h"
#include "DbSave.h"
#include "FrameBlocks.h"
#include "FrameGeometry.h"
#include "GeomSelect.h"
#include "Ini.h"
#include "PlotCommand.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

IMPLEMENT_DYNAMIC(CDiaPlot, CPlugInDialog)

BEGIN_MESSAGE_MAP(CDiaPlot, CPlugInDialog)
    ON_BN_CLICKED(IDC_PRINT_SELECTED, &CDiaPlot::OnPrintSelected)
    ON_BN_CLICKED(IDC_PICK_AND_PRINT, &CDiaPlot::OnPickAndPrint)
    ON_CBN_SELCHANGE(IDC_PRINTER, &CDiaPlot::OnPrinterChange)
    ON_BN_CLICKED(IDC_VIEW_SCREEN, &CDiaPlot::OnViewScreen)
    ON_NOTIFY(NM_CLICK, IDC_FRAME_LIST, &CDiaPlot::OnFrameListClick)
    ON_BN_CLICKED(IDC_SELECT_ALL, &CDiaPlot::OnSelectAll)
    ON_BN_CLICKED(IDC_CLOSE, &CDiaPlot::OnCloseButton)
    ON_BN_CLICKED(IDC_WRITE_SELECTED, &CDiaPlot::OnWriteSelected)
    ON_BN_CLICKED(IDC_MOVE_UP, &CDiaPlot::OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, &CDiaPlot::OnMoveDown)
END_MESSAGE_MAP()

namespace {

// A frame as the command line names it: by its number, else its block.
LPCTSTR FrameName(const FrameRecord& frame) {
    // The returned pointer points into the record's strings, so it is valid only while the record
    // lives.
    return frame.csDrawNo.IsEmpty() ? frame.csBlkName.GetString() : frame.csDrawNo.GetString();
}

// A frame that could not be plotted or shown.
void PrintFrameFailed(const FrameRecord& frame) { acutPrintf(L"\n图框 %s 打印失败!", FrameName(frame)); }

// A frame that is turned, mirrored or scaled unevenly: its window and table
// places miss its drawing, so it is neither printed nor written; the other
// frames go on. `skipped` says what it misses.
bool SkipUnlessUpright(const FrameRecord& record, const PlacedFrame& frame, LPCTSTR skipped) {
    // A true result tells the caller to skip the frame; the reason is printed once for each
    // skipped frame.
    if (frame.upright) return false;
    acutPrintf(L"\n图框 %s %s: %s", FrameName(record), skipped, g_szFrameNotUpright);
    return true;
}

// The window between two corners in either order.
void OrderCorners(AcGePoint3d& ptMin, AcGePoint3d& ptMax) {
    // Both corners are copied first because ptMin is overwritten before ptMax is computed. With
    // (10,50) and (30,20), ptMin becomes (10,20) and ptMax becomes (30,50).
    const AcGePoint3d a = ptMin, b = ptMax;
    ptMin.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    ptMax.set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// DC_PAPERNAMES returns each paper name in a fixed slot of 64 wide characters.
const int kPaperNameLength = 64;

// Any nonzero state is written as "1", so an indeterminate box (2) is also stored as "1".
CString CheckText(BOOL checked) { return checked ? L"1" : L"0"; }

}  // namespace

// The first call, with no buffer, only learns the byte size needed. If the second call fails,
// `names` is left as it was; the function appends and never clears.
void ListPrinterNames(CStringArray& names) {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, returned = 0;
    EnumPrintersW(flags, NULL, 2, NULL, 0, &needed, &returned);
    std::vector<BYTE> buffer(static_cast<size_t>(needed) + 4, 0);
    if (!EnumPrintersW(flags, NULL, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &returned)) return;
    const PRINTER_INFO_2W* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // A printer without a name is added as an empty string, so the combo's indices still follow
    // the spooler's order.
    for (DWORD i = 0; i < returned; ++i) names.Add(info[i].pPrinterName ? info[i].pPrinterName : L"");
}

// The first call gives the paper count, and the second fills a buffer of that many slots. With 3
// papers, the buffer holds 192 characters and paper i starts at i*64.
void ListPaperNames(LPCTSTR printer, CStringArray& names) {
    int count = DeviceCapabilitiesW(printer, L"LPT1", DC_PAPERNAMES, NULL, NULL);
    if (count < 1) return;
    std::vector<WCHAR> buffer(static_cast<size_t>(count) * kPaperNameLength, 0);
    count = DeviceCapabilitiesW(printer, L"LPT1", DC_PAPERNAMES, buffer.data(), NULL);
    for (int i = 0; i < count; ++i) {
        const WCHAR* slot = buffer.data() + static_cast<size_t>(i) * kPaperNameLength;
        // A name of the full slot has no NUL of its own.
        names.Add(CString(slot, static_cast<int>(std::find(slot, slot + kPaperNameLength, L'\0') - slot)));
    }
}

CDiaPlot::CDiaPlot(CWnd* pParent, HINSTANCE hInstance) : CPlugInDialog(IDD, pParent, hInstance) {}

CDiaPlot::~CDiaPlot() = default;

// Each combo is bound twice, as a control and as its text. UpdateData(TRUE) copies the texts into
// m_csPrinter, m_csPageA3 and m_csPageA4.
void CDiaPlot::DoDataExchange(CDataExchange* pDX) {
    CPlugInDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FRAME_LIST, m_lstFrames);
    DDX_Control(pDX, IDC_PRINTER, m_cmbPrinter);
    DDX_Control(pDX, IDC_PAPER_A3, m_cmbPageA3);
    DDX_Control(pDX, IDC_PAPER_A4, m_cmbPageA4);
    DDX_CBString(pDX, IDC_PRINTER, m_csPrinter);
    DDX_CBString(pDX, IDC_PAPER_A3, m_csPageA3);
    DDX_CBString(pDX, IDC_PAPER_A4, m_csPageA4);
}

BOOL CDiaPlot::OnInitDialog() {
    CPlugInDialog::OnInitDialog();

    CStringArray printers;
    ListPrinterNames(printers);
    // The printers are added before UpdateData(FALSE), so the saved printer text is shown against
    // a filled list.
    for (INT_PTR i = 0; i < printers.GetSize(); ++i) m_cmbPrinter.AddString(printers[i]);

    m_csConfigIni = PlugInFilePath(g_szConfigIni);
    m_csSection = L"DIAPLOT";
    m_csUserConfIni = PlugInFilePath(g_szUserConfIni);
    m_csPrinterKey = L"Printer";
    m_csPageA3Key = L"PageA3";
    m_csPageA4Key = L"PageA4";
    // UserConf.ini is created when missing, so the reads below find a file and return empty
    // values.
    CreateEmptyFileIfMissing(m_csUserConfIni);

    CIni userConf(m_csUserConfIni);
    m_csPrinter = userConf.ReadValue(m_csSection, m_csPrinterKey);
    m_csPageA3 = userConf.ReadValue(m_csSection, m_csPageA3Key);
    m_csPageA4 = userConf.ReadValue(m_csSection, m_csPageA4Key);
    UpdateData(FALSE);

    SetupFrameList();

    AcDbObjectIdArray ids;
    // When selection fails, m_vtFrames stays empty and no rows are added. Row i always shows
    // m_vtFrames[i].
    if (SelectFrames(L"X", ids) == RTNORM)
        CollectFrameRecords(ids, m_vtFrames);
    else
        acutPrintf(L"\n图框中不包含图块!");
    if (!m_vtFrames.empty()) {
        m_lstFrames.DeleteAllItems();
        for (const FrameRecord& frame : m_vtFrames) {
            CStringArray cells;
            cells.Add(frame.csDrawNo);
            cells.Add(frame.csPartName);
            m_lstFrames.AddRow(cells);
        }
    }

    ZoomExtents();

    // CheckDlgButton sends no click notification, so OnSelectAll is called directly to tick the
    // rows and set the caption.
    CheckDlgButton(IDC_SELECT_ALL, BST_CHECKED);
    OnSelectAll();
    CheckDlgButton(IDC_TO_PRINTER, BST_CHECKED);
    // When no value is stored, the part-library switch defaults to ticked.
    CheckDlgButton(IDC_UPDATE_PART_LIBRARY,
                   userConf.ReadValue(m_csSection, L"UpdatePartLibrary", L"1") == L"1" ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDiaPlot::SetupFrameList() {
    m_lstFrames.LoadColumnsFromIni(m_csConfigIni, m_csSection);
    m_lstFrames.SetExtendedStyle(m_lstFrames.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                                 LVS_EX_FULLROWSELECT);
}

// The caption names the opposite action, so a ticked box offers to untick all rows.
void CDiaPlot::OnSelectAll() {
    const BOOL checked = IsDlgButtonChecked(IDC_SELECT_ALL) == BST_CHECKED;
    SetDlgItemText(IDC_SELECT_ALL, checked ? L"全不选" : L"全部选中");
    for (int i = 0; i < m_lstFrames.GetItemCount(); ++i) m_lstFrames.SetCheck(i, checked);
}

// Both paper combos receive the same list from the chosen printer. The first paper is preselected,
// and the old texts are cleared so that no paper from the previous printer remains.
void CDiaPlot::OnPrinterChange() {
    const int selected = m_cmbPrinter.GetCurSel();
    if (selected == CB_ERR) return;
    CString printer;
    m_cmbPrinter.GetLBText(selected, printer);
    for (CComboBox* box : {&m_cmbPageA3, &m_cmbPageA4}) {
        box->ResetContent();
        box->SetWindowText(L"");
    }
    CStringArray papers;
    ListPaperNames(printer, papers);
    for (INT_PTR i = 0; i < papers.GetSize(); ++i) {
        m_cmbPageA3.AddString(papers[i]);
        m_cmbPageA4.AddString(papers[i]);
    }
    if (!papers.IsEmpty()) {
        m_cmbPageA3.SetCurSel(0);
        m_cmbPageA4.SetCurSel(0);
    }
}

void CDiaPlot::OnPrintSelected() {
    if (m_lstFrames.GetItemCount() == 0) AfxMessageBox(L"当前图档无图块!");
    if (!SavePrintSettings()) return;
    FrameRecordArray ticked;
    // The loop stops at the shorter of the list and m_vtFrames, so each ticked row maps to its own
    // record.
    for (int i = 0; i < m_lstFrames.GetItemCount() && i < static_cast<int>(m_vtFrames.size()); ++i)
        if (m_lstFrames.GetCheck(i)) ticked.push_back(m_vtFrames[i]);
    if (ticked.empty()) {
        AfxMessageBox(L"未选择打印图块!");
        return;
    }
    // The dialog is closed before plotting, so PLOT runs without it on screen.
    OnOK();
    PlotFrames(ticked);
    acutPrintf(L"\n图框快速打印已完成!");
}

// Unlike OnPrintSelected, this takes the frames from a new SelectFrames call rather than from the
// list's ticks.
void CDiaPlot::OnPickAndPrint() {
    if (!SavePrintSettings()) return;
    OnOK();
    AcDbObjectIdArray ids;
    if (SelectFrames(NULL, ids) != RTNORM) {
        acutPrintf(L"\n图框中不包含图块!");
        // A failed or empty pick cancels the editor command, and nothing is plotted.
        CancelEditorCommand();
        return;
    }
    if (ids.isEmpty()) {
        CancelEditorCommand();
        return;
    }
    FrameRecordArray frames;
    CollectFrameRecords(ids, frames);
    if (!frames.empty()) PlotFrames(frames);
}

// The dialog is hidden while ZOOM runs; the empty string answers ZOOM's prompt with Enter.
void CDiaPlot::OnViewScreen() {
    BeginEditorCommand();
    ShowWindow(SW_HIDE);
    acedCommandS(RTSTR, L"_.ZOOM", RTSTR, L"", RTNONE);
    ShowWindow(SW_SHOW);
    CompleteEditorCommand(TRUE);
}

void CDiaPlot::OnFrameListClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (m_vtFrames.empty()) return;
    const int row = m_lstFrames.GetSelectedRow();
    // A click that selects no valid row shows the dialog and completes the editor command without
    // zooming.
    if (row < 0 || row >= static_cast<int>(m_vtFrames.size())) {
        ShowWindow(SW_SHOW);
        CompleteEditorCommand(TRUE);
        return;
    }
    const FrameRecord& frame = m_vtFrames[row];
    AcGePoint3d ptMin, ptMax;
    // An A3 frame is framed by its points 1 and 2. Other blocks are framed by their extents, and
    // an A3 frame with fewer than three points leaves the view unchanged.
    if (frame.csBlkName.CompareNoCase(g_szFrameBlockA3) == 0) {
        AcGePoint3dArray points;
        GetFramePoints(frame.idBlkRef, NULL, points);
        if (points.length() < 3) return;
        ptMin = points[1];
        ptMax = points[2];
        OrderCorners(ptMin, ptMax);
    } else {
        GetEntityExtents(frame.idBlkRef, ptMin, ptMax);
    }
    // A frame without extents (an empty block) would move the view to the
    // far ends of the drawing space: the view stays and the frame is named.
    if (!ExtentsSpanArea(ptMin, ptMax)) {
        PrintFrameFailed(frame);
        return;
    }
    ZoomWindow(ptMin, ptMax);
}

void CDiaPlot::OnMoveUp() { MoveSelectedRow(-1); }

void CDiaPlot::OnMoveDown() { MoveSelectedRow(+1); }

// For example, in a list of 5 rows, row 4 with step +1 gives target 5, so nothing moves.
void CDiaPlot::MoveSelectedRow(int step) {
    const int row = m_lstFrames.GetSelectedRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_lstFrames.GetItemCount()) return;
    SwapRows(row, target);
    // Every row is deselected first, so the moved row ends as the only selected and focused row.
    for (int i = 0; i < m_lstFrames.GetItemCount(); ++i) m_lstFrames.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_lstFrames.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDiaPlot::SwapRows(int a, int b) {
    for (int column = 0; column < m_lstFrames.GetColumnCount(); ++column) {
        const CString textA = m_lstFrames.GetItemText(a, column);
        m_lstFrames.SetItemText(a, column, m_lstFrames.GetItemText(b, column));
        m_lstFrames.SetItemText(b, column, textA);
    }
    // The tick belongs to the frame: a tick left behind would print or write
    // a frame the user did not choose.
    const BOOL checkA = m_lstFrames.GetCheck(a);
    m_lstFrames.SetCheck(a, m_lstFrames.GetCheck(b));
    m_lstFrames.SetCheck(b, checkA);
    // The records swap only when both indices fall within m_vtFrames.
    if (a < static_cast<int>(m_vtFrames.size()) && b < static_cast<int>(m_vtFrames.size()))
        std::swap(m_vtFrames[a], m_vtFrames[b]);
}

void CDiaPlot::OnCloseButton() { OnCancel(); }

// UpdateData(TRUE) reads the combo texts and UpdateData(FALSE) writes them back. The library
// switch is stored before the blank check, so it is kept even when this refuses.
bool CDiaPlot::SavePrintSettings() {
    UpdateData(TRUE);
    const CString printer = m_csPrinter, pageA3 = m_csPageA3, pageA4 = m_csPageA4;
    UpdateData(FALSE);
    CIni userConf(m_csUserConfIni);
    userConf.WriteValue(m_csSection, L"UpdatePartLibrary", CheckText(IsDlgButtonChecked(IDC_UPDATE_PART_LIBRARY)));
    if (printer.IsEmpty() || pageA3.IsEmpty() || pageA4.IsEmpty()) {
        AfxMessageBox(L"请先设置好打印机!");
        return false;
    }
    userConf.WriteValue(m_csSection, m_csPrinterKey, printer);
    userConf.WriteValue(m_csSection, m_csPageA3Key, pageA3);
    userConf.WriteValue(m_csSection, m_csPageA4Key, pageA4);
    return true;
}

// `frames` is taken by value, so sorting it leaves the order of m_vtFrames and the list unchanged.
void CDiaPlot::PlotFrames(FrameRecordArray frames) {
    UpdateData(TRUE);
    const CString printer = m_csPrinter, pageA3 = m_csPageA3, pageA4 = m_csPageA4;
    UpdateData(FALSE);
    const bool updateLibrary = IsDlgButtonChecked(IDC_UPDATE_PART_LIBRARY) == BST_CHECKED;
    std::sort(frames.begin(), frames.end(), CompareFrameX);
    for (const FrameRecord& frame : frames) {
        PlacedFrame placed;
        ReadPlacedFrame(frame.idBlkRef, placed);
        if (SkipUnlessUpright(frame, placed, L"未打印、未写入数据库")) continue;
        // Each frame is saved before it is plotted, so a frame that fails to plot is still
        // written.
        SaveFrameAll(placed, updateLibrary);
        bool plotted;
        // An A3 frame and the process-statistics block are plotted landscape by their extents, on
        // A3 and A4 paper respectively. The A4 portrait frame is plotted "P" by its border, and
        // any other block is plotted on A4 "L" by its border.
        if (frame.csBlkName.CompareNoCase(g_szFrameBlockA3) == 0)
            plotted = PlotFrame(placed, printer, pageA3, L"L", false);
        else if (frame.csBlkName.CompareNoCase(g_szProcStatisticsBlock) == 0)
            plotted = PlotFrame(placed, printer, pageA4, L"L", false);
        else if (frame.csBlkName.CompareNoCase(g_szFrameBlockA4Portrait) == 0)
            plotted = PlotFrame(placed, printer, pageA4, L"P", true);
        else
            plotted = PlotFrame(placed, printer, pageA4, L"L", true);
        if (!plotted) PrintFrameFailed(frame);
    }
}

bool CDiaPlot::PlotFrame(const PlacedFrame& frame, const CString& csPrinter, const CString& csPaper,
                         const CString& csOrientation, bool bByBorder) {
    // CMDECHO is held at 0 while PLOT runs, to keep its prompts off the command line.
    CTempSysVar echo(L"CMDECHO", static_cast<short>(0));
    AcGePoint3d ptMin, ptMax;
    if (bByBorder) {
        if (!frame.HasPoints()) return false;
        ptMin = frame.points[kFrameLB];
        ptMax = frame.points[kFrameRT];
        OrderCorners(ptMin, ptMax);
    } else {
        GetEntityExtents(frame.id, ptMin, ptMax);
    }
    // An empty or non-finite window would print a blank page as if done.
    if (!ExtentsSpanArea(ptMin, ptMax)) return false;
    // The view is zoomed to the plot window before PLOT runs.
    CTempZoom zoom(ptMin, ptMax);
    // PLOT reads its window in the current UCS.
    ads_point lowerLeft, upperRight;
    // The WCS corners become ads points and are converted in place to the current UCS.
    ToAdsPoint(ptMin, lowerLeft);
    ToAdsPoint(ptMax, upperRight);
    acdbWcs2Ucs(lowerLeft, lowerLeft, 0);
    acdbWcs2Ucs(upperRight, upperRight, 0);
    // Only an RTNORM result from the scripted PLOT answers counts as plotted.
    return RunCommand(PrinterPlotAnswers(csPrinter.GetString(), csPaper.GetString(), csOrientation.GetString(),
                                         lowerLeft, upperRight)) == RTNORM;
}

void CDiaPlot::OnWriteSelected() {
    if (m_lstFrames.GetItemCount() == 0) AfxMessageBox(L"当前图档无图框!");
    if (!SavePrintSettings()) return;
    CDocLock lock;
    // The document lock covers all the writes; the library switch is read once for every frame.
    const bool updateLibrary = IsDlgButtonChecked(IDC_UPDATE_PART_LIBRARY) == BST_CHECKED;
    int ticked = 0, written = 0;
    for (int i = 0; i < m_lstFrames.GetItemCount() && i < static_cast<int>(m_vtFrames.size()); ++i) {
        if (!m_lstFrames.GetCheck(i)) continue;
        ++ticked;
        PlacedFrame frame;
        ReadPlacedFrame(m_vtFrames[i].idBlkRef, frame);
        if (SkipUnlessUpright(m_vtFrames[i], frame, L"未写入数据库")) continue;
        // The view zooms only to frames whose diagonal exceeds 10 drawing units, and the 100 ms
        // pause lets the user see each zoom.
        if (frame.HasPoints() && frame.points[kFrameLB].distanceTo(frame.points[kFrameRT]) > 10.0) {
            CTempZoom zoom(frame.points[kFrameLB], frame.points[kFrameRT]);
            acutPrintf(L"缩放到第 %d 个图框", i + 1);
            Sleep(100);
        }
        // Only a frame whose record was written counts: with the database
        // out of reach the writes refuse one by one.
        if (SaveFrameAll(frame, updateLibrary)) ++written;
    }
    // This check comes after the loop, and nothing has been written when no row is ticked.
    if (ticked == 0) {
        AfxMessageBox(L"未选择要写入数据的图框!");
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString date, time, message;
    // %2d pads with a space rather than a zero, so 9 shows as " 9".
    date.Format(L"%4d-%2d-%2d", now.wYear, now.wMonth, now.wDay);
    time.Format(L"%2d:%2d:%2d", now.wHour, now.wMinute, now.wSecond);
    message.Format(L"\n%d 个图框写入数据库(图框、工序、焊接、明细栏)完成(%s %s)!", written, date.GetString(),
                   time.GetString());
    AfxMessageBox(message);
}
