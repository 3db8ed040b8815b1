/*
 * Holds the slots through which commands reach the plug-in's dialogs and the frame export. Each
 * kind of slot sits in a fixed-size, function-local static table indexed by the dialog enums;
 * RegisterPlugInDialogs fills the tables and UnregisterPlugInDialogs empties them. Each getter
 * returns a reference to its slot, so a Plug call or a test can replace an entry in place.
 */
#include "DialogRegistry.h"

#include "DiaDatasource.h"
#include "DiaInsertDetail.h"
#include "DiaInsertFrame.h"
#include "DiaInsertProc.h"
#include "DiaInsertWeld.h"
#include "DiaModifyFrame.h"
#include "DiaPlot.h"
#include "DiaProc.h"
#include "WorkbookWriter.h"

// The table is created on the first call with every entry empty; the index is not range-checked.
ModelessDialogKind& ModelessDialog(ModelessDialogIndex index) {
    static ModelessDialogKind kinds[kModelessDialogCount] = {};
    return kinds[index];
}

void PlugModelessDialog(ModelessDialogIndex index, const ModelessDialogKind& kind) { ModelessDialog(index) = kind; }

ModalDialogRun& ModalDialog(ModalDialogIndex index) {
    static ModalDialogRun runs[kModalDialogCount] = {};
    return runs[index];
}

void PlugModalDialog(ModalDialogIndex index, ModalDialogRun run) { ModalDialog(index) = run; }

FramesExportRun& FramesExport() {
    // Tests plug in their own to see which frames the command hands over.
    static FramesExportRun run = nullptr;
    return run;
}

void PlugFramesExport(FramesExportRun run) { FramesExport() = run; }

// Each modeless kind ties together a dialog class, the global pointer that holds its open
// instance, and its template id.
void RegisterPlugInDialogs() {
    PlugModelessDialog(kDiaInsertFrame,
                       ModelessDialogPlug<CDiaInsertFrame, &g_pDiaInsertFrame, CDiaInsertFrame::IDD>::Kind());
    PlugModelessDialog(kDiaInsertProc,
                       ModelessDialogPlug<CDiaInsertProc, &g_pDiaInsertProc, CDiaInsertProc::IDD>::Kind());
    PlugModelessDialog(kDiaInsertDetail,
                       ModelessDialogPlug<CDiaInsertDetail, &g_pDiaInsertDetail, CDiaInsertDetail::IDD>::Kind());
    PlugModelessDialog(kDiaInsertWeld,
                       ModelessDialogPlug<CDiaInsertWeld, &g_pDiaInsertWeld, CDiaInsertWeld::IDD>::Kind());
    PlugModelessDialog(kDiaModifyFrame,
                       ModelessDialogPlug<CDiaModifyFrame, &g_pDiaModifyFrame, CDiaModifyFrame::IDD>::Kind());
    PlugModelessDialog(kDiaProc, ModelessDialogPlug<CDiaProc, &g_pDiaProc, CDiaProc::IDD>::Kind());
    PlugModalDialog(kDiaPlot, RunModalDialog<CDiaPlot>);
    PlugModalDialog(kDiaDatasource, RunModalDialog<CDiaDatasource>);
    PlugFramesExport(ExportFramesToExcel);
}

// An open modeless dialog is ended before its slot is cleared, so no dialog outlives its
// registration. The modal slots and the export are cleared to null.
void UnregisterPlugInDialogs() {
    for (int i = 0; i < kModelessDialogCount; ++i) {
        ModelessDialogKind& kind = ModelessDialog(static_cast<ModelessDialogIndex>(i));
        if (kind.IsOpen()) kind.End();
        kind = {};
    }
    for (int i = 0; i < kModalDialogCount; ++i) ModalDialog(static_cast<ModalDialogIndex>(i)) = nullptr;
    FramesExport() = nullptr;
}
