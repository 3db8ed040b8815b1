#include "DialogRegistry.h"

CDiaInsertFrame* g_pDiaInsertFrame = nullptr;
CDiaInsertProc* g_pDiaInsertProc = nullptr;
CDiaInsertDetail* g_pDiaInsertDetail = nullptr;
CDiaInsertWeld* g_pDiaInsertWeld = nullptr;
CDiaModifyFrame* g_pDiaModifyFrame = nullptr;
CDiaProc* g_pDiaProc = nullptr;

void EndAllModelessDialogs() {
    // Each dialog kind is ended here in the order g_pDiaInsertFrame,
    // g_pDiaInsertProc, g_pDiaInsertDetail, g_pDiaInsertWeld,
    // g_pDiaModifyFrame, g_pDiaProc once its class exists.
}
