// Menu 127: the one popup from which the table dialogs build their popup
// menus at each click. Its placeholder item is removed before use.
#include "Resources.h"

const afx::MenuTemplate& TablePopupMenuTemplate() {
    static const afx::MenuTemplate menu = {
        IDR_TABLE_POPUP,
        {{MF_POPUP, 0, L"Popup", {{MF_STRING, ID_TABLE_POPUP_PLACEHOLDER, L"AAA", {}}}}},
    };
    return menu;
}
