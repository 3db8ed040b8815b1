/*
 * Registers the plug-in's command table and gives each handler its opening output: the banner and
 * slogan lines, then the feature's own line.
 */
#include "Commands.h"

#include "SharedTexts.h"

#define QEV_GROUP L"UdqevCad"
// Each entry gives the command the same global and local name under one group and marks it
// transparent, so it can run inside another command.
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
// The count follows the table's size, so adding an entry needs no change here.
const size_t g_CommandCount = sizeof(g_CommandTable) / sizeof(g_CommandTable[0]);

void PrintBanner() {
    acutPrintf(L"\n%s", g_szBannerLine);
    acutPrintf(L"\n%s", g_szSlogan);
}

namespace {
// Each feature line carries its own leading line break, so it starts below the slogan.
void BeginCommand(const ACHAR* featureLine) {
    PrintBanner();
    acutPrintf(L"%s", featureLine);
}
}  // namespace

void CmdInsertFrame() { BeginCommand(L"\n图框插入功能!"); }

void CmdModifyFrame() { BeginCommand(L"\n修改图框功能!"); }

void CmdInsertProc() { BeginCommand(L"\n工艺卡插入功能!"); }

void CmdQuickPrint() { BeginCommand(L"\n图框快速打印功能!"); }

void CmdInsertWeld() { BeginCommand(L"\n焊接信息插入功能!"); }

void CmdInsertDetail() { BeginCommand(L"\n明细插入功能!"); }

void CmdStatisticsHole() { BeginCommand(L"\n孔径统计功能!"); }

void CmdDataSource() { BeginCommand(L"\n数据库设置功能!"); }

// Prints the same line as CmdInsertProc; only the command name tells the two apart.
void CmdInsertProcNoTime() { BeginCommand(L"\n工艺卡插入功能!"); }

void CmdExportReport() {}
