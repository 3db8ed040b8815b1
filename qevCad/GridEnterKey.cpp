/*
 * Decides whether an Enter key-down belongs to the grid's cell editor, so the dialog can skip
 * adding a row.
 */
#include "GridEnterKey.h"

bool CommitGridEditOnEnter(CMyListCtrl& grid, const MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN) return false;
    HWND target = pMsg->hwnd;
    // Only counts a child of this grid whose control id is IDC_CELL_EDIT.
    if (!::IsWindow(grid.m_hWnd) || !target || ::GetParent(target) != grid.m_hWnd ||
        ::GetDlgCtrlID(target) != IDC_CELL_EDIT)
        return false;
    grid.SetFocus();  // the editor's kill-focus commits its text
    return true;
}
