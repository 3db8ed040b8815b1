/*
 * Checks the key, then the control id, then the MFC class of the editor's parent, so only a
 * CMyListCtrl cell editor is caught. FromHandlePermanent gives null for a window with no permanent
 * MFC object.
 */
#include "CellEditEnter.h"

#include "MyListCtrl.h"

bool EndCellEditOnEnter(const MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN) return false;
    if (!::IsWindow(pMsg->hwnd) || ::GetDlgCtrlID(pMsg->hwnd) != IDC_CELL_EDIT) return false;
    HWND grid = ::GetParent(pMsg->hwnd);
    CWnd* object = CWnd::FromHandlePermanent(grid);
    if (!object || !object->IsKindOf(RUNTIME_CLASS(CMyListCtrl))) return false;
    object->SetFocus();
    return true;
}
