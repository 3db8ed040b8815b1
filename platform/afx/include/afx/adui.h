// The CAD host's dialog base: a dialog that answers the host's keep-focus
// question and can step aside for interactive input in the drawing.
#pragma once
#include "afx/CDialog.h"

#ifndef WM_ACAD_KEEPFOCUS
#define WM_ACAD_KEEPFOCUS 0x7101
#endif

class CAdUiBaseDialog : public CDialog {
    DECLARE_DYNAMIC(CAdUiBaseDialog)
public:
    // A null instance: the resource module current when the window is made.
    explicit CAdUiBaseDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resourceInstance = nullptr);

    // Hides the dialog (a modal one with every dialog of its modal chain),
    // gives the focus to the drawing and allows editor input for the
    // current dispatch.
    void BeginEditorCommand();
    // Ends the bracket; with TRUE the hidden dialogs show again.
    void CompleteEditorCommand(BOOL restoreDialogs = TRUE);
    void CancelEditorCommand();

protected:
    afx_msg LRESULT OnAcadKeepFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

namespace afx {
// Whether interactive editor input is inside a BeginEditorCommand bracket of
// the current dispatch.
bool EditorInteractionAllowed();
}  // namespace afx
