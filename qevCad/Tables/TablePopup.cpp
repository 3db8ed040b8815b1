/*
 * Loads the table popup, drops its placeholder, lets the caller fill the menu and shows it at the
 * click, converted from table to screen coordinates.
 */
#include "TablePopup.h"

#include "resource.h"

void TrackTablePopup(CWnd* owner, CListCtrl& table, CPoint point, UINT flags,
                     const std::function<void(CMenu*)>& fill) {
    CMenu menu;
    {
        CAcModuleResourceOverride resources;
        if (!menu.LoadMenu(IDR_TABLE_POPUP)) return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    popup->DeleteMenu(ID_TABLE_POPUP_PLACEHOLDER, MF_BYCOMMAND);
    fill(popup);
    table.ClientToScreen(&point);
    popup->TrackPopupMenu(flags, point.x, point.y, owner);
}
