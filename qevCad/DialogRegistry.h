// The six modeless dialogs exist at most once each: one global pointer per
// kind holds the open one.
#pragma once
#include "StdAfx.h"

class CDiaInsertFrame;
class CDiaInsertProc;
class CDiaInsertDetail;
class CDiaInsertWeld;
class CDiaModifyFrame;
class CDiaProc;

extern CDiaInsertFrame* g_pDiaInsertFrame;
extern CDiaInsertProc* g_pDiaInsertProc;
extern CDiaInsertDetail* g_pDiaInsertDetail;
extern CDiaInsertWeld* g_pDiaInsertWeld;
extern CDiaModifyFrame* g_pDiaModifyFrame;
extern CDiaProc* g_pDiaProc;

// Destroys the window of every registered dialog, frees it and clears its
// pointer, in the order the unload message ends them.
void EndAllModelessDialogs();
