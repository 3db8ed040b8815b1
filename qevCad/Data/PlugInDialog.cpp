/*
 * Implements the shared dialog base: an Enter or Escape key-down goes first to the dialog's
 * OnEnterKey or OnEscapeKey and is swallowed when that acts on it, and the host's keep-focus query
 * always gets TRUE.
 */
#include "PlugInDialog.h"

IMPLEMENT_DYNAMIC(CPlugInDialog, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CPlugInDialog, CAdUiBaseDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CPlugInDialog::OnKeepFocus)
END_MESSAGE_MAP()

CPlugInDialog::CPlugInDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance)
    : CAdUiBaseDialog(templateId, pParent, hInstance) {}

BOOL CPlugInDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && OnEnterKey(pMsg)) return TRUE;
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && OnEscapeKey()) return TRUE;
    return CAdUiBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CPlugInDialog::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }
