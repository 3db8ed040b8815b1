// Template 110: the database settings dialog.
#include "Resources.h"

// The template is built once into a function-local static and returned by reference.
const afx::DialogTemplate& DiaDatasourceTemplate() {
    // Edit 121 masks the password as it is typed. 确定 is the default button, so Enter in any edit
    // chooses it, and 关闭 carries IDCANCEL, the id Escape also sends. The labels use 0xFFFF, the id
    // of controls no code addresses.
    static const afx::DialogTemplate dlg = {
        IDD_DIA_DATASOURCE, L"数据库连接", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 200, 110,
        {
            {0xFFFF, WC_STATIC, L"服务器地址:", WS_VISIBLE, 7, 9, 50, 8},
            {118, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 60, 7, 130, 14},
            {0xFFFF, WC_STATIC, L"数据库名称:", WS_VISIBLE, 7, 27, 50, 8},
            {119, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 60, 25, 130, 14},
            {0xFFFF, WC_STATIC, L"登录帐号:", WS_VISIBLE, 7, 45, 50, 8},
            {120, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 60, 43, 130, 14},
            {0xFFFF, WC_STATIC, L"数据库密码:", WS_VISIBLE, 7, 63, 50, 8},
            {121, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 60, 61, 130, 14},
            {IDOK, WC_BUTTON, L"确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 87, 50, 14},
            {IDCANCEL, WC_BUTTON, L"关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 120, 87, 50, 14},
        }};
    return dlg;
}
