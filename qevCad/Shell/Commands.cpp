#include "Commands.h"

#include "ArxUtility.h"
#include "DialogRegistry.h"
#include "FrameGeometry.h"
#include "FrameRecords.h"
#include "HoleStatistics.h"
#include "SharedTexts.h"

#define QEV_GROUP L"UdqevCad"
#define QEV_COMMAND(name, handler) {QEV_GROUP, name, name, ACRX_CMD_TRANSPARENT, handler, nullptr, 0}

const ArxCommandEntry g_CommandTable[] = {
    QEV_COMMAND(L"qev_InsertFrame", CmdInsertFrame),
    QEV_COMMAND(L"qev_ModifyFrame", CmdModifyFrame),
    QEV_COMMAND(L"qev_InsertProc", CmdInsertProc),
    QEV_COMMAND(L"qev_QuickPrint", CmdQuickPrint),
    QEV_COMMAND(L"qev_InsertWeld", CmdInsertWeld),
    QEV_COMMAND(L"qev_InsertDetail", CmdInsertDetail),
    QEV_COMMAND(L"qev_StatisticsHole", CmdStatisticsHole),
    QEV_COMMAND(L"qev_DataSource", CmdDataSource),
    QEV_COMMAND(L"qev_InsertProcNoTime", CmdInsertProcNoTime),
    QEV_COMMAND(L"qev_ExportReport", CmdExportReport),
};
const size_t g_CommandCount = sizeof(g_CommandTable) / sizeof(g_CommandTable[0]);

void PrintBanner() {
    acutPrintf(L"\n%s", g_szBannerLine);
    acutPrintf(L"\n%s", g_szSlogan);
}

bool IsFrameBlock(const AcDbObjectId& idBlockRef) {
    if (FindFrameBlock(GetBlockName(idBlockRef))) return true;
    acutPrintf(_T("\n请选择正确的图框!!!"));
    return false;
}

namespace {

void BeginCommand(const ACHAR* featureLine) {
    PrintBanner();
    acutPrintf(L"%s", featureLine);
}

// The user picks a frame reference; it is closed once, through the guard,
// before its id goes anywhere. A frame whose points miss its drawing (turned,
// mirrored, a bad BlockLocation.ini) opens no dialog: nothing could be read,
// measured or placed in it.
bool PickCommandFrame(AcDbObjectId& idFrame) {
    CArxObjectPtr<AcDbBlockReference> pFrame;
    CString strPrompt = g_szPickFramePrompt;
    if (pFrame.Select(AcDb::kForRead, strPrompt) != 0) return false;
    idFrame = pFrame->objectId();
    pFrame.Close();
    if (!IsFrameBlock(idFrame)) return false;
    PlacedFrame frame;
    ReadPlacedFrame(idFrame, frame);
    if (!frame.problem.IsEmpty()) {
        acutPrintf(L"\n%s", frame.problem.GetString());
        return false;
    }
    return true;
}

// A modeless dialog exists once: a repeated command shows it again without
// a new pick; otherwise the frame is picked (when the dialog needs one) and
// the dialog made.
void RunModelessCommand(const ACHAR* featureLine, ModelessDialogIndex index, bool bPickFrame) {
    BeginCommand(featureLine);
    ModelessDialogKind& kind = ModelessDialog(index);
    if (!kind.IsOpen()) {
        AcDbObjectId idFrame;
        if (bPickFrame && !PickCommandFrame(idFrame)) return;
        if (!kind.Create(bPickFrame ? &idFrame : NULL)) return;
    }
    kind.Show();
}

void RunModalCommand(const ACHAR* featureLine, ModalDialogIndex index) {
    BeginCommand(featureLine);
    ModalDialog(index)();
}

}  // namespace

void CmdInsertFrame() { RunModelessCommand(L"\n图框插入功能!", kDiaInsertFrame, false); }

void CmdModifyFrame() { RunModelessCommand(L"\n修改图框功能!", kDiaModifyFrame, true); }

void CmdInsertProc() { RunModelessCommand(L"\n工艺卡插入功能!", kDiaInsertProc, true); }

void CmdQuickPrint() { RunModalCommand(L"\n图框快速打印功能!", kDiaPlot); }

void CmdInsertWeld() { RunModelessCommand(L"\n焊接信息插入功能!", kDiaInsertWeld, true); }

void CmdInsertDetail() { RunModelessCommand(L"\n明细插入功能!", kDiaInsertDetail, true); }

void CmdStatisticsHole() {
    BeginCommand(L"\n孔径统计功能!");
    HoleStatistics();
}

void CmdDataSource() { RunModalCommand(L"\n数据库设置功能!", kDiaDatasource); }

void CmdInsertProcNoTime() { RunModelessCommand(L"\n工艺卡插入功能!", kDiaProc, true); }

void CmdExportReport() {
    AcDbObjectIdArray ids;
    if (SelectFrames(NULL, ids) != RTNORM) {
        acutPrintf(_T("\n图框中不包含图块!"));
        return;
    }
    if (ids.isEmpty()) return;
    FramesExport()(ids);
}
