/*
 * Defines the constant texts that SharedTexts.h declares: the banner and load messages, the names
 * of the plug-in's ini files and their sections, column and attribute tag names, and the block and
 * base names of the tables. Each is a wide literal with static storage, so every pointer stays
 * valid while the module is loaded.
 */
#include "SharedTexts.h"

// The maker's contact note appears in the first banner line and in the load
// message; both are printed through "%s", so any character is safe here.
#define QEV_CONTACT_NOTE L"技术支持: support@ostrel.example"

const ACHAR* const g_szSlogan = L"专为ERP定制开发!";
// The note is joined in by adjacent-literal concatenation at compile time, so both texts carry the
// same note.
const ACHAR* const g_szBannerLine = L"Ostrel出品(Ostrel CAD)(" QEV_CONTACT_NOTE L")";
const ACHAR* const g_szLoadMessage = L"\n欢迎使用Ostrel定制开发的QEVCAD---(" QEV_CONTACT_NOTE L")\n程序加载成功!";
const ACHAR* const g_szConfigIni = L"Config.ini";
const ACHAR* const g_szUserConfIni = L"UserConf.ini";
const ACHAR* const g_szBlockLocationIni = L"BlockLocation.ini";
const ACHAR* const g_szExportSection = L"EXPORTDATA";
const ACHAR* const g_szFrameSection = L"DIAFRAME";
const ACHAR* const g_szPickFramePrompt = L"\n选择工程图框: ";
const ACHAR* const g_szColPartNo = L"PartNo";
const ACHAR* const g_szColComponentNo = L"ComponentNo";
const ACHAR* const g_szTagDrawNo = L"DRAW'NO.";
const ACHAR* const g_szTagLen = L"LEN";
const ACHAR* const g_szSecProc = L"DIAPROC";
const ACHAR* const g_szSecProcNoTime = L"DIAPROCNOTIME";
const ACHAR* const g_szSecDetails = L"DIADETAILS";
const ACHAR* const g_szSecWeld = L"DIAWELD";
const ACHAR* const g_szBlkProc = L"QEV_PROC";
// The processing tables share the base LB, while the details, weld and hole tables use RB. Each
// table still has its own constant, so changing one affects only that table.
const ACHAR* const g_szBaseProc = L"LB";
const ACHAR* const g_szBlkProcNoTime = L"QEV_PROCNOTIME";
const ACHAR* const g_szBaseProcNoTime = L"LB";
const ACHAR* const g_szBlkDetails = L"QEV_DETAILS";
const ACHAR* const g_szBaseDetails = L"RB";
// The details and weld rows both use the column name Step, through separate constants.
const ACHAR* const g_szColStepDetails = L"Step";
const ACHAR* const g_szBlkWeld = L"QEV_WELD";
const ACHAR* const g_szBaseWeld = L"RB";
const ACHAR* const g_szColStepWeld = L"Step";
const ACHAR* const g_szBlkHole = L"QEV_HOLE";
const ACHAR* const g_szSecHole = L"CMDHOLE";
const ACHAR* const g_szCircle = L"CIRCLE";
const ACHAR* const g_szBaseHole = L"RB";
