// Constant texts shared by the plug-in's subsystems.
#pragma once
#include "StdAfx.h"

extern const ACHAR* const g_szSlogan;
extern const ACHAR* const g_szBannerLine;
extern const ACHAR* const g_szLoadMessage;
extern const ACHAR* const g_szConfigIni;
extern const ACHAR* const g_szUserConfIni;
extern const ACHAR* const g_szBlockLocationIni;
// Config.ini: the part query's fields; Config.ini and UserConf.ini: the
// frame dialogs' section, whose AutoQuery all query panels share.
extern const ACHAR* const g_szExportSection;  // "EXPORTDATA"
extern const ACHAR* const g_szFrameSection;   // "DIAFRAME"
extern const ACHAR* const g_szPickFramePrompt;
extern const ACHAR* const g_szColPartNo;
extern const ACHAR* const g_szColComponentNo;
extern const ACHAR* const g_szTagDrawNo;
extern const ACHAR* const g_szTagLen;
// The tables: their Config.ini sections and row blocks.
extern const ACHAR* const g_szSecProc;         // "DIAPROC"
extern const ACHAR* const g_szSecProcNoTime;   // "DIAPROCNOTIME"
extern const ACHAR* const g_szSecDetails;      // "DIADETAILS"
extern const ACHAR* const g_szSecWeld;         // "DIAWELD"
extern const ACHAR* const g_szBlkProc;
extern const ACHAR* const g_szBaseProc;
extern const ACHAR* const g_szBlkProcNoTime;
extern const ACHAR* const g_szBaseProcNoTime;
extern const ACHAR* const g_szBlkDetails;
extern const ACHAR* const g_szBaseDetails;
extern const ACHAR* const g_szColStepDetails;
extern const ACHAR* const g_szBlkWeld;
extern const ACHAR* const g_szBaseWeld;
extern const ACHAR* const g_szColStepWeld;
extern const ACHAR* const g_szBlkHole;
extern const ACHAR* const g_szSecHole;
extern const ACHAR* const g_szCircle;
extern const ACHAR* const g_szBaseHole;
