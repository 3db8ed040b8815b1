// What every dialog of the plug-in shares: its base class and the close path
// of the modeless ones.
#pragma once
#include "StdAfx.h"

// The base of every dialog of the plug-in. The CAD host asks a dialog shown
// over its drawing window whether it keeps the focus; ours always do. A
// dialog that gives Enter or Escape an action of its own (its main action,
// its close) has the key used up; other keys go on as the platform has them.
class CPlugInDialog : public CAdUiBaseDialog {
    DECLARE_DYNAMIC(CPlugInDialog)
public:
    CPlugInDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // A key-down of Enter or Escape: true when the dialog acted on it.
    virtual bool OnEnterKey(const MSG* pMsg) { return false; }
    virtual bool OnEscapeKey() { return false; }

    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The close path of a modeless dialog: hide the window, destroy it through
// the global pointer, clear the pointer and free the object. A dialog that
// closes itself calls this as the last thing its handler does.
template <class TDialog>
void EndModelessDialog(TDialog*& pDialog) {
    if (!pDialog) return;
    TDialog* pObject = pDialog;
    pDialog->ShowWindow(SW_HIDE);
    pDialog->DestroyWindow();
    pDialog = NULL;
    delete pObject;
}
