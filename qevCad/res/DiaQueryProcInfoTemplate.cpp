// Template 120: the part and process lookup. The four filter combos have no
// entries of their own; the user types into them.
#include "res/Resources.h"

const afx::DialogTemplate& DiaQueryProcInfoTemplate() {
    static const afx::DialogTemplate dlg = {
        IDD_DIA_QUERYPROCINFO, L"工艺流程查询", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 520,
        330,
        {
            {0xFFFF, WC_BUTTON, L"查询条件", WS_VISIBLE | BS_GROUPBOX, 7, 4, 506, 52},
            {156, WC_BUTTON, L"CAD", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 16, 40, 10},
            {131, WC_BUTTON, L"BOM", WS_VISIBLE | BS_AUTORADIOBUTTON, 60, 16, 40, 10},
            {132, WC_BUTTON, L"标准零件库", WS_VISIBLE | BS_AUTORADIOBUTTON, 106, 16, 60, 10},
            {158, WC_BUTTON, L"全部", WS_VISIBLE | BS_AUTORADIOBUTTON, 172, 16, 40, 10},
            {0xFFFF, WC_STATIC, L"工程图号:", WS_VISIBLE, 14, 36, 40, 8},
            {102, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN, 54, 34, 80, 60},
            {0xFFFF, WC_STATIC, L"客户料号:", WS_VISIBLE, 140, 36, 40, 8},
            {103, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 180, 34, 80, 60},
            {0xFFFF, WC_STATIC, L"产品名称:", WS_VISIBLE, 266, 36, 40, 8},
            {100, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 306, 34, 80, 60},
            {0xFFFF, WC_STATIC, L"机型:", WS_VISIBLE, 392, 36, 24, 8},
            {101, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 416, 34, 60, 60},
            {105, WC_BUTTON, L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 480, 33, 30, 14},
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 7, 62, 506, 130},
            {157, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT, 7, 198, 506, 104},
            {IDOK, WC_BUTTON, L"确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 400, 309, 50, 14},
            {IDCANCEL, WC_BUTTON, L"取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 460, 309, 50, 14},
        }};
    return dlg;
}
