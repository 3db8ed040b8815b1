// Template 119: the product information query.
#include "Resources.h"

const afx::DialogTemplate& DiaQueryInfoTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_QUERYINFO, L"产品信息查询",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 520, 250, {}};
        // WS_GROUP on 156 starts the radio group, so 156, 131 and 132 behave as one set of auto
        // radio buttons. The next WS_GROUP, on the first filter combo appended below, ends that
        // set.
        t.items = {
            {0xFFFF, WC_BUTTON, L"查询条件", WS_VISIBLE | BS_GROUPBOX, 7, 4, 506, 52},
            {156, WC_BUTTON, L"CAD", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 16, 40, 10},
            {131, WC_BUTTON, L"BOM", WS_VISIBLE | BS_AUTORADIOBUTTON, 60, 16, 40, 10},
            {132, WC_BUTTON, L"标准零件库", WS_VISIBLE | BS_AUTORADIOBUTTON, 106, 16, 60, 10},
        };
        // The shared filter row lands at y 34, inside the group box drawn above, which runs from 4
        // to 56.
        AppendLookupFilterItems(t.items);
        // Appended after the filters so that they come before the result list and the buttons in
        // item order; the list starts at 62, just under the box.
        t.items.insert(t.items.end(), {
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 7, 62, 506, 160},
            {IDOK, WC_BUTTON, L"确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 400, 229, 50, 14},
            {IDCANCEL, WC_BUTTON, L"取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 460, 229, 50, 14},
        });
        return t;
    }();
    return dlg;
}
