// The six modeless dialogs exist at most once each: one global pointer per
// kind, declared with its dialog, holds the open one. The command handlers and the unload reach each
// kind through its slot. The plug-in's load fills every slot, the modal
// dialogs' and the export's too, before its commands exist, and its unload
// empties them again; nothing is filled by a static object, so a program that
// links the plug-in in (the tests) meets the slots as the host's load leaves
// them.
#pragma once
#include "StdAfx.h"

#include "PlugInDialog.h"

// The kinds, in the order the unload ends them.
enum ModelessDialogIndex {
    kDiaInsertFrame,
    kDiaInsertProc,
    kDiaInsertDetail,
    kDiaInsertWeld,
    kDiaModifyFrame,
    kDiaProc,
    kModelessDialogCount
};

// One modeless kind as the handlers see it (all null before the plug-in's load).
struct ModelessDialogKind {
    bool (*IsOpen)();                             // its pointer is set
    void (*Show)();                               // shows the window (SW_SHOWNORMAL)
    bool (*Create)(const AcDbObjectId* pidFrame);  // false: nothing exists, the pointer is null
    void (*End)();                                // the close path
};
ModelessDialogKind& ModelessDialog(ModelessDialogIndex index);
void PlugModelessDialog(ModelessDialogIndex index, const ModelessDialogKind& kind);

// The two modal dialogs of the commands.
enum ModalDialogIndex { kDiaPlot, kDiaDatasource, kModalDialogCount };
// Runs the dialog once (null before the plug-in's load).
typedef void (*ModalDialogRun)();
ModalDialogRun& ModalDialog(ModalDialogIndex index);
void PlugModalDialog(ModalDialogIndex index, ModalDialogRun run);

// The bill-of-material export that the export command hands the selected
// frames to, a copy of their ids (null before the plug-in's load).
typedef void (*FramesExportRun)(AcDbObjectIdArray ids);
FramesExportRun& FramesExport();
void PlugFramesExport(FramesExportRun run);

// The application's load: fills every slot above with the plug-in's own
// dialogs and export.
void RegisterPlugInDialogs();
// The application's unload: ends every open dialog, in the order of
// ModelessDialogIndex, then empties every slot.
void UnregisterPlugInDialogs();

// Makes a modeless dialog while the plug-in's resources are current: the
// main frame as parent, stored in its pointer, its frame set before the
// window is created from the template. When the window cannot be created,
// the object is freed and the pointer stays null.
template <class TDialog>
bool CreateModelessDialog(TDialog*& pDialog, UINT nIDTemplate, const AcDbObjectId* pidFrame) {
    CAcModuleResourceOverride myoverride;
    pDialog = new TDialog(acedGetAcadFrame(), NULL);
    if constexpr (requires(TDialog* p) { p->m_idFrame; }) {
        if (pidFrame) pDialog->m_idFrame = *pidFrame;
    }
    if (!pDialog->Create(nIDTemplate)) {
        delete pDialog;
        pDialog = NULL;
        return false;
    }
    return true;
}

// Runs a modal dialog on the caller's stack, no parent, plug-in resources current.
template <class TDialog>
void RunModalDialog() {
    CAcModuleResourceOverride myoverride;
    TDialog dlg(NULL, NULL);
    dlg.DoModal();
}

template <class TDialog, TDialog** ppDialog, UINT nIDTemplate>
struct ModelessDialogPlug {
    static bool IsOpen() { return *ppDialog != NULL; }
    static void Show() { (*ppDialog)->ShowWindow(SW_SHOWNORMAL); }
    static bool Create(const AcDbObjectId* pidFrame) { return CreateModelessDialog(*ppDialog, nIDTemplate, pidFrame); }
    static void End() { EndModelessDialog(*ppDialog); }
    static ModelessDialogKind Kind() { return {IsOpen, Show, Create, End}; }
};

