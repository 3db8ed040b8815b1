// Template 106: the weld components. The component's fields and the frame
// pick on top, the table with its buttons under them, the part-query panel
// on the right (folded away by "<"). Only the import button is hidden.
#include "Resources.h"

// The lambda below builds the template on the first call, and each call returns the same template.
const afx::DialogTemplate& DiaInsertWeldTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_INSERTWELD, L"焊接组件明细...",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 777, 264, {}};
        const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
        // These combos sort their entries and accept typed text as well as picked items.
        const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT;
        // Edit 135 for the component's drawing number is read-only, while the part's drawing
        // number, name and version edits (137, 138, 136) stay editable. The table spans x 7 to
        // 447, and after a 13-unit gap the panel starts at 460.
        t.items = {
            {0xFFFF, WC_STATIC, L"组件图号:", WS_VISIBLE, 7, 9, 40, 8},
            {135, WC_EDIT, L"", edit | ES_READONLY, 48, 7, 120, 13},
            {0xFFFF, WC_STATIC, L"图号:", WS_VISIBLE, 7, 27, 40, 8},
            {137, WC_EDIT, L"", edit, 48, 25, 120, 13},
            {0xFFFF, WC_STATIC, L"名称:", WS_VISIBLE, 176, 27, 26, 8},
            {138, WC_EDIT, L"", edit, 204, 25, 120, 13},
            {0xFFFF, WC_STATIC, L"版次:", WS_VISIBLE, 332, 27, 26, 8},
            {136, WC_EDIT, L"", edit, 360, 25, 60, 13},
            {0xFFFF, WC_STATIC, L"数量:", WS_VISIBLE, 7, 45, 40, 8},
            {120, WC_COMBOBOX, L"", combo, 48, 43, 60, 80},
            {0xFFFF, WC_STATIC, L"类别:", WS_VISIBLE, 116, 45, 26, 8},
            {111, WC_COMBOBOX, L"", combo, 144, 43, 80, 80},
            {105, WC_BUTTON, L"图框选取", button, 232, 42, 50, 14},
            {133, WC_BUTTON, L"修改", button, 290, 42, 46, 14},
            {161, WC_BUTTON, L"添加", button, 342, 42, 46, 14},
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 7, 62, 440, 172},
            {112, WC_BUTTON, L"删除", button, 7, 242, 46, 14},
            {114, WC_BUTTON, L"上移", button, 57, 242, 46, 14},
            {115, WC_BUTTON, L"下移", button, 107, 242, 46, 14},
            {127, WC_BUTTON, L"写入数据库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 165, 244, 60, 10},
            {113, WC_BUTTON, L"插入到文件", button, 360, 242, 56, 14},
            {106, WC_BUTTON, L"<", button, 430, 242, 14, 14},
        };
        // The panel's items come after the table's buttons and before the import button.
        AppendTableQueryPanelItems(t.items, 460, 4, 160, 132);
        // This button is pushed last and has no WS_VISIBLE, so it is created hidden. It sits
        // beside the fields above the table and ends at 400 + 46 = 446.
        t.items.push_back({139, WC_BUTTON, L"数据导入", WS_TABSTOP | BS_PUSHBUTTON, 400, 7, 46, 14});
        return t;
    }();
    return dlg;
}
