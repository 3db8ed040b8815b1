// Template 103: the process flow without times. The process names and the
// notes side by side on top, the table under them.
#include "Resources.h"

const afx::DialogTemplate& DiaProcTemplate() {
    // The lambda runs once and fills a mutable copy step by step, so the shared style constants
    // can be named before the list is written and the result can still be stored const.
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_PROC, L"工艺流程插入",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 256, 317, {}};
        const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // LBS_NOTIFY makes both list boxes report selection changes to the dialog.
        const DWORD listBox = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY;
        // The two list boxes sit side by side, 7 to 123 and 133 to 249. The group box from 7 to
        // 249 frames the list 108, whose x range is 12 to 244. The row at y 297 sits below the
        // box's bottom at 158 + 132 = 290.
        t.items = {
            {0xFFFF, WC_STATIC, L"工序", WS_VISIBLE, 7, 5, 40, 8},
            {100, WC_LISTBOX, L"", listBox, 7, 15, 116, 120},
            {0xFFFF, WC_STATIC, L"备注", WS_VISIBLE, 133, 5, 40, 8},
            {101, WC_LISTBOX, L"", listBox, 133, 15, 116, 120},
            {134, WC_BUTTON, L"自定义", button, 7, 140, 46, 14},
            {161, WC_BUTTON, L"添加", button, 149, 140, 46, 14},
            {133, WC_BUTTON, L"修改", button, 203, 140, 46, 14},
            {0xFFFF, WC_BUTTON, L"数据列表", WS_VISIBLE | BS_GROUPBOX, 7, 158, 242, 132},
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 12, 170, 232, 114},
            {112, WC_BUTTON, L"删除", button, 7, 297, 46, 14},
            {127, WC_BUTTON, L"写入数据库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 70, 299, 60, 10},
            {113, WC_BUTTON, L"插入到文件", button, 193, 297, 56, 14},
        };
        return t;
    }();
    return dlg;
}
