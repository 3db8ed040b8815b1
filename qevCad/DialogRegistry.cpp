#include "DialogRegistry.h"

#include "WorkbookWriter.h"

CDiaInsertFrame* g_pDiaInsertFrame = nullptr;
CDiaInsertProc* g_pDiaInsertProc = nullptr;
CDiaInsertDetail* g_pDiaInsertDetail = nullptr;
CDiaInsertWeld* g_pDiaInsertWeld = nullptr;
CDiaModifyFrame* g_pDiaModifyFrame = nullptr;
CDiaProc* g_pDiaProc = nullptr;

ModelessDialogKind& ModelessDialog(ModelessDialogIndex index) {
    // Filled while the module's static objects are made, so kept in a function.
    static ModelessDialogKind kinds[kModelessDialogCount] = {};
    return kinds[index];
}

bool PlugModelessDialog(ModelessDialogIndex index, const ModelessDialogKind& kind) {
    ModelessDialog(index) = kind;
    return true;
}

ModalDialogRun& ModalDialog(ModalDialogIndex index) {
    static ModalDialogRun runs[kModalDialogCount] = {};
    return runs[index];
}

bool PlugModalDialog(ModalDialogIndex index, ModalDialogRun run) {
    ModalDialog(index) = run;
    return true;
}

FramesExportRun& FramesExport() {
    // Tests plug in their own to see which frames the command hands over.
    static FramesExportRun run = ExportFramesToExcel;
    return run;
}

bool PlugFramesExport(FramesExportRun run) {
    FramesExport() = run;
    return true;
}

void EndAllModelessDialogs() {
    for (int i = 0; i < kModelessDialogCount; ++i) {
        ModelessDialogKind& kind = ModelessDialog(static_cast<ModelessDialogIndex>(i));
        if (kind.IsOpen && kind.IsOpen()) kind.End();
    }
}
