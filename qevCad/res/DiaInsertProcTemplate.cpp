// Template 107: the process table with times. The five frame values with
// the measure and copy buttons over the table, the table's buttons below
// it; on the right the part-query panel with the chosen part's steps, which
// the button "<" folds away. The manual-entry fields stay hidden: the
// pickers and the measurements fill them, and a new row is built from them.
#include "Resources.h"

// The lambda builds the template once into a function-local static, and every call returns that
// one template.
const afx::DialogTemplate& DiaInsertProcTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_INSERTPROC, L"工艺流程插入...",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 835, 235, {}};
        // These read-only edits show the five frame values without letting them be typed.
        const DWORD value = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY;
        const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // These editable drop-down combos serve the four query fields.
        const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
        // The report-view list style is shared by the table and the query panel's two result
        // lists.
        const DWORD list = WS_VISIBLE | WS_TABSTOP | LVS_REPORT;
        // These edits have no WS_VISIBLE and are created hidden, like every control after the
        // comment near the end of the list. The list boxes 166, 167 and 110 among them notify
        // their parent of selection changes.
        const DWORD hiddenEdit = WS_TABSTOP | ES_AUTOHSCROLL;
        // Every query-panel control is placed relative to qx, so moving the panel changes this one
        // value.
        const int qx = 506;  // left edge of the query panel
        // The table spans x 6 to 496 and the query panel 506 to 829, leaving 6 units of margin in
        // the 835-wide dialog; the "<" at 482 ends flush with the table. 插入到文件 is the default push
        // button. The code combo carries WS_GROUP, which starts a new tab group at the query
        // panel. List 157 lacks LVS_SHOWSELALWAYS, so its selection shows only while it has the
        // focus. The hidden fields overlap the table at 6, 24, where the table stays the only
        // control seen. Edit 175 is also disabled.
        t.items = {
            {0xFFFF, WC_STATIC, L"展开长宽:", WS_VISIBLE, 6, 8, 36, 8},
            {165, WC_EDIT, L"", value, 44, 6, 44, 13},
            {0xFFFF, WC_STATIC, L"*", WS_VISIBLE, 90, 8, 6, 8},
            {176, WC_EDIT, L"", value, 98, 6, 44, 13},
            {0xFFFF, WC_STATIC, L"周长:", WS_VISIBLE, 150, 8, 22, 8},
            {177, WC_EDIT, L"", value, 174, 6, 44, 13},
            {139, WC_BUTTON, L"↓", button, 220, 6, 12, 13},
            {0xFFFF, WC_STATIC, L"孔数:", WS_VISIBLE, 240, 8, 22, 8},
            {179, WC_EDIT, L"", value, 264, 6, 34, 13},
            {0xFFFF, WC_STATIC, L"刀数:", WS_VISIBLE, 306, 8, 22, 8},
            {178, WC_EDIT, L"", value, 330, 6, 34, 13},
            {140, WC_BUTTON, L"↓", button, 366, 6, 12, 13},
            {169, WC_BUTTON, L"...", button, 384, 6, 18, 13},
            {108, WC_LISTVIEW, L"", list | LVS_SHOWSELALWAYS, 6, 24, 490, 180},
            {112, WC_BUTTON, L"删除", button, 6, 212, 46, 14},
            {114, WC_BUTTON, L"上移", button, 56, 212, 46, 14},
            {115, WC_BUTTON, L"下移", button, 106, 212, 46, 14},
            {127, WC_BUTTON, L"写入数据库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 318, 214, 56, 10},
            {113, WC_BUTTON, L"插入到文件", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 380, 212, 60, 14},
            {106, WC_BUTTON, L"<", button, 482, 212, 14, 14},
            {0xFFFF, WC_BUTTON, L"查询条件", WS_VISIBLE | BS_GROUPBOX, qx, 4, 323, 56},
            {0xFFFF, WC_STATIC, L"代码:", WS_VISIBLE, qx + 6, 18, 22, 8},
            {101, WC_COMBOBOX, L"", combo | WS_GROUP, qx + 30, 16, 120, 80},
            {0xFFFF, WC_STATIC, L"名称:", WS_VISIBLE, qx + 160, 18, 22, 8},
            {100, WC_COMBOBOX, L"", combo, qx + 184, 16, 120, 80},
            {0xFFFF, WC_STATIC, L"图号:", WS_VISIBLE, qx + 6, 34, 22, 8},
            {102, WC_COMBOBOX, L"", combo, qx + 30, 32, 120, 80},
            {0xFFFF, WC_STATIC, L"规格:", WS_VISIBLE, qx + 160, 34, 22, 8},
            {103, WC_COMBOBOX, L"", combo, qx + 184, 32, 120, 80},
            {132, WC_BUTTON, L"输入时自动查询", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, qx + 6, 48, 80, 10},
            {107, WC_BUTTON, L"查询", button, qx + 254, 45, 50, 13},
            {109, WC_LISTVIEW, L"", list | LVS_SHOWSELALWAYS, qx, 64, 323, 72},
            {157, WC_LISTVIEW, L"", list, qx, 140, 323, 66},
            {3, WC_BUTTON, L"<--选用选中的工艺", button, qx, 212, 90, 14},
            {4, WC_BUTTON, L"<--选用所有的工艺", button, qx + 96, 212, 90, 14},
            // The manual-entry fields, never shown.
            {172, WC_EDIT, L"", hiddenEdit, 6, 24, 60, 13},
            {0xFFFF, WC_STATIC, L"工序名称", 0, 6, 40, 40, 8},
            {166, WC_LISTBOX, L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 6, 50, 60, 80},
            {173, WC_EDIT, L"", hiddenEdit, 70, 24, 100, 13},
            {0xFFFF, WC_STATIC, L"工序内容", 0, 70, 40, 40, 8},
            {167, WC_LISTBOX, L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 70, 50, 100, 80},
            {174, WC_EDIT, L"", hiddenEdit, 174, 24, 80, 13},
            {0xFFFF, WC_STATIC, L"设备", 0, 174, 40, 40, 8},
            {110, WC_LISTBOX, L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 174, 50, 80, 80},
            {0xFFFF, WC_STATIC, L"数量1:", 0, 260, 26, 30, 8},
            {164, WC_EDIT, L"", hiddenEdit, 292, 24, 50, 13},
            {105, WC_BUTTON, L"...", WS_TABSTOP | BS_PUSHBUTTON, 344, 24, 16, 13},
            {0xFFFF, WC_STATIC, L"数量2:", 0, 260, 42, 30, 8},
            {171, WC_EDIT, L"", hiddenEdit, 292, 40, 50, 13},
            {0xFFFF, WC_STATIC, L"前置时间:", 0, 260, 58, 30, 8},
            {163, WC_EDIT, L"", hiddenEdit, 292, 56, 50, 13},
            {0xFFFF, WC_STATIC, L"单件工时:", 0, 260, 74, 30, 8},
            {162, WC_EDIT, L"", hiddenEdit, 292, 72, 50, 13},
            {0xFFFF, WC_STATIC, L"单位:", 0, 260, 90, 30, 8},
            {126, WC_COMBOBOX, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 292, 88, 50, 80},
            {0xFFFF, WC_STATIC, L"代码:", 0, 260, 106, 30, 8},
            {175, WC_EDIT, L"", hiddenEdit | WS_DISABLED, 292, 104, 50, 13},
            {0xFFFF, WC_STATIC, L"备     注:", 0, 260, 122, 30, 8},
            {168, WC_COMBOBOX, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 292, 120, 100, 80},
            {161, WC_BUTTON, L"添加", WS_TABSTOP | BS_PUSHBUTTON, 260, 140, 40, 14},
            {170, WC_BUTTON, L"数据导出", WS_TABSTOP | BS_PUSHBUTTON, 304, 140, 40, 14},
        };
        // The finished template is copied into the static once, and later calls reuse it.
        return t;
    }();
    return dlg;
}
