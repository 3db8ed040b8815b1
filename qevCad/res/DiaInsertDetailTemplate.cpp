// Template 108: the parts list. The table with its buttons on the left, the
// part-query panel on the right (folded away by "<"). The manual-entry
// controls exist hidden: their combos hold the values new rows are made of.
#include "Resources.h"

// The template is built once, on the first call, by the lambda below; later calls reuse it.
const afx::DialogTemplate& DiaInsertDetailTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_INSERTDETAIL, L"明细栏插入...",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 711, 170, {}};
        const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // These combos have no WS_VISIBLE, so they are created hidden; CBS_DROPDOWN lets them hold
        // any text, not only a listed item.
        const DWORD hiddenCombo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
        // Each item is id, class, text and style, then x, y, width and height. The table keeps its
        // selection visible without the focus, and 删除, 上移 and 下移 act on that selection.
        t.items = {
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 7, 7, 380, 135},
            {116, WC_BUTTON, L"删除", button, 7, 150, 46, 14},
            {114, WC_BUTTON, L"上移", button, 57, 150, 46, 14},
            {117, WC_BUTTON, L"下移", button, 107, 150, 46, 14},
            {127, WC_BUTTON, L"写入数据库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 165, 152, 60, 10},
            {106, WC_BUTTON, L"插入到文件", button, 300, 150, 56, 14},
            {105, WC_BUTTON, L"<", button, 370, 150, 14, 14},
        };
        // The query panel is appended after the table's own controls and before the hidden ones.
        // It starts at x 395, right of the table's right edge at 7 + 380 = 387.
        AppendTableQueryPanelItems(t.items, 395, 4, 60, 135);
        // The hidden group box and combos overlap the table at 7, 7, but only the table is seen
        // there. The combo for 类别 also sorts its entries.
        t.items.insert(t.items.end(), {
            {0xFFFF, WC_BUTTON, L"类型", BS_GROUPBOX, 7, 7, 380, 60},
            {0xFFFF, WC_STATIC, L"序号:", 0, 12, 20, 30, 8},
            {128, WC_COMBOBOX, L"", hiddenCombo, 44, 18, 60, 80},
            {0xFFFF, WC_STATIC, L"加工类型:", 0, 110, 20, 36, 8},
            {131, WC_COMBOBOX, L"", hiddenCombo, 148, 18, 80, 80},
            {0xFFFF, WC_STATIC, L"图号/尺寸:", 0, 234, 20, 40, 8},
            {132, WC_COMBOBOX, L"", hiddenCombo, 276, 18, 100, 80},
            {0xFFFF, WC_STATIC, L"数量:", 0, 12, 38, 30, 8},
            {120, WC_COMBOBOX, L"", hiddenCombo, 44, 36, 60, 80},
            {0xFFFF, WC_STATIC, L"底孔:", 0, 110, 38, 36, 8},
            {104, WC_COMBOBOX, L"", hiddenCombo, 148, 36, 80, 80},
            {0xFFFF, WC_STATIC, L"类别:", 0, 234, 38, 40, 8},
            {111, WC_COMBOBOX, L"", hiddenCombo | CBS_SORT, 276, 36, 100, 80},
            {115, WC_BUTTON, L"添加", WS_TABSTOP | BS_PUSHBUTTON, 12, 52, 40, 12},
            {133, WC_BUTTON, L"修改", WS_TABSTOP | BS_PUSHBUTTON, 56, 52, 40, 12},
            {134, WC_BUTTON, L"自定义", WS_TABSTOP | BS_PUSHBUTTON, 100, 52, 40, 12},
            {139, WC_BUTTON, L"数据导入", WS_TABSTOP | BS_PUSHBUTTON, 144, 52, 40, 12},
        });
        return t;
    }();
    return dlg;
}
