// Template 120: the part and process lookup. The four filter combos have no
// entries of their own; the user types into them.
#include "Resources.h"

const afx::DialogTemplate& DiaQueryProcInfoTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_QUERYPROCINFO, L"工艺流程查询",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 520, 330, {}};
        // A fourth radio button, 158 at x 172, joins the same WS_GROUP set as in the query-info
        // template; the filter row that follows closes it.
        t.items = {
            {0xFFFF, WC_BUTTON, L"查询条件", WS_VISIBLE | BS_GROUPBOX, 7, 4, 506, 52},
            {156, WC_BUTTON, L"CAD", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 16, 40, 10},
            {131, WC_BUTTON, L"BOM", WS_VISIBLE | BS_AUTORADIOBUTTON, 60, 16, 40, 10},
            {132, WC_BUTTON, L"标准零件库", WS_VISIBLE | BS_AUTORADIOBUTTON, 106, 16, 60, 10},
            {158, WC_BUTTON, L"全部", WS_VISIBLE | BS_AUTORADIOBUTTON, 172, 16, 40, 10},
        };
        AppendLookupFilterItems(t.items);
        // Two result lists stack, 108 from 62 to 192 and 157 from 198 to 302, with the buttons at
        // 309. Only 108 keeps LVS_SHOWSELALWAYS, so 157 hides its selection when it loses focus.
        t.items.insert(t.items.end(), {
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 7, 62, 506, 130},
            {157, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT, 7, 198, 506, 104},
            {IDOK, WC_BUTTON, L"确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 400, 309, 50, 14},
            {IDCANCEL, WC_BUTTON, L"取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 460, 309, 50, 14},
        });
        return t;
    }();
    return dlg;
}
