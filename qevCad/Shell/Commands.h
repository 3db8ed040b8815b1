// The command table and the ten command handlers.
#pragma once
#include "StdAfx.h"

extern const ArxCommandEntry g_CommandTable[];
extern const size_t g_CommandCount;

void PrintBanner();

// True when the reference inserts one of the three frame blocks (case
// ignored); otherwise prints "\n请选择正确的图框!!!".
bool IsFrameBlock(const AcDbObjectId& idBlockRef);

void CmdInsertFrame();
void CmdModifyFrame();
void CmdInsertProc();
void CmdQuickPrint();
void CmdInsertWeld();
void CmdInsertDetail();
void CmdStatisticsHole();
void CmdDataSource();
void CmdInsertProcNoTime();
void CmdExportReport();
