// Template 109: the custom value lists dialog. It has no OK or Cancel
// button; the close box and Escape end it.
#include "Resources.h"

// The static is built on the first call only, so every call returns the same template by
// reference.
const afx::DialogTemplate& DiaCustIniTemplate() {
    // Combo 153 is a drop-down list, so a category can only be picked, not typed; list box 154
    // notifies its parent of selection changes. The edit and 添加 sit under the list, while 删除 and
    // 保存 sit beside it.
    static const afx::DialogTemplate dlg = {
        IDD_DIA_CUSTINI, L"自定义数据", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 220, 180,
        {
            {0xFFFF, WC_STATIC, L" 类别", WS_VISIBLE, 7, 9, 30, 8},
            {153, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 40, 7, 110, 120},
            {0xFFFF, WC_STATIC, L"属性值", WS_VISIBLE, 7, 27, 30, 8},
            {154, WC_LISTBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 40, 25, 110, 120},
            {0xFFFF, WC_STATIC, L"属性值", WS_VISIBLE, 7, 155, 30, 8},
            {113, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 40, 153, 110, 14},
            {161, WC_BUTTON, L"添加", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 160, 153, 50, 14},
            {112, WC_BUTTON, L"删除", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 160, 25, 50, 14},
            {109, WC_BUTTON, L"保存", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 160, 45, 50, 14},
        }};
    return dlg;
}
