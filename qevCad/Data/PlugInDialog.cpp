#include "PlugInDialog.h"

IMPLEMENT_DYNAMIC(CPlugInDialog, CAdUiBaseDialog)

BEGIN_MESSAGE_MAP(CPlugInDialog, CAdUiBaseDialog)
    ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CPlugInDialog::OnKeepFocus)
END_MESSAGE_MAP()

CPlugInDialog::CPlugInDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance)
    : CAdUiBaseDialog(templateId, pParent, hInstance) {}

LRESULT CPlugInDialog::OnKeepFocus(WPARAM, LPARAM) { return TRUE; }
