// Menu 127: the popup the table dialogs fill at each click. Its one item
// is a placeholder that they delete first.
#include "res/Resources.h"

const afx::MenuTemplate& TableMenuTemplate() {
    static const afx::MenuTemplate menu = {
        127, {{MF_POPUP, 0, L"Popup", {{MF_STRING, 32769, L"AAA", {}}}}}};
    return menu;
}
