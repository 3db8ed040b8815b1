// Template 102: the frame insertion. The title-block fields on the left, in
// two columns with their labels; the part-query panel on the right.
#include "Resources.h"

// The lambda builds the template once into a function-local static, and each call returns it by
// reference.
const afx::DialogTemplate& DiaInsertFrameTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_INSERTFRAME, L"插入图框...",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 650, 292, {}};
        // WS_GROUP on A4P starts the radio group, so the three auto radio buttons exclude each
        // other. The other two lack WS_TABSTOP, which makes the whole group a single tab stop.
        t.items = {
            {0xFFFF, WC_BUTTON, L"图框类型", WS_VISIBLE | BS_GROUPBOX, 7, 4, 325, 28},
            {156, WC_BUTTON, L"A4P图框", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 16, 16, 60, 10},
            {157, WC_BUTTON, L"A4L图框", WS_VISIBLE | BS_AUTORADIOBUTTON, 110, 16, 60, 10},
            {158, WC_BUTTON, L"A3图框", WS_VISIBLE | BS_AUTORADIOBUTTON, 204, 16, 60, 10},
        };
        // Each entry gives the label, control id and class of a title-block field, in layout
        // order. The 21 fields fill 11 rows in two columns.
        const FrameFieldItem fields[] = {
            {L"客户:", 104, WC_EDIT},       {L"机型:", 160, WC_EDIT},      {L"客戶料号:", 110, WC_EDIT},
            {L"代码:", 112, WC_EDIT},       {L"图号*", 115, WC_EDIT},      {L"名称:", 116, WC_EDIT},
            {L"材质:", 117, WC_COMBOBOX},   {L"料厚:", 118, WC_COMBOBOX},  {L"毛刺面:", 125, WC_COMBOBOX},
            {L"毛刺等级:", 129, WC_COMBOBOX}, {L"单套用量:", 120, WC_COMBOBOX}, {L"版次:", 114, WC_COMBOBOX},
            {L"页次:", 124, WC_COMBOBOX},   {L"展开尺寸:", 119, WC_EDIT},  {L"作图者:", 121, WC_COMBOBOX},
            {L"作图日期:", 122, WC_EDIT},    {L"表面处理:", 131, WC_COMBOBOX}, {L"作图比例:", 123, WC_COMBOBOX},
            {L"外观等级:", 128, WC_COMBOBOX}, {L"物料类型:", 111, WC_COMBOBOX}, {L"标准材料:", 145, WC_EDIT},
        };
        // The count is taken from the array's size, so a field added above is laid out with no
        // further change.
        AppendFrameFieldItems(t.items, fields, sizeof fields / sizeof fields[0], 40, 119, 171, 105);
        // 40 + 11 * 17 = 227, one 17-unit step past the eleven field rows; the second note follows
        // at 244.
        const int yNotes = 40 + 11 * 17;
        // The data-import button lacks WS_VISIBLE and starts hidden. 插入 carries IDOK and is the
        // default button, and 关闭 carries IDCANCEL.
        t.items.insert(t.items.end(), {
            {0xFFFF, WC_STATIC, L"技术要求1", WS_VISIBLE, 10, yNotes + 2, 42, 8},
            {113, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 54, yNotes, 258, 80},
            {0xFFFF, WC_STATIC, L"技术要求2", WS_VISIBLE, 10, yNotes + 19, 42, 8},
            {159, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 54, yNotes + 17, 258, 80},
            {127, WC_BUTTON, L"写入数据库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 270, 56, 10},
            {130, WC_BUTTON, L"检查料厚", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 70, 270, 50, 10},
            {134, WC_BUTTON, L"自定义", WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 126, 268, 44, 14},
            {139, WC_BUTTON, L"数据导入", WS_TABSTOP | BS_PUSHBUTTON, 174, 268, 44, 14},
            {IDCANCEL, WC_BUTTON, L"关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 222, 268, 50, 14},
            {IDOK, WC_BUTTON, L"插入", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 278, 268, 50, 14},
        });
        // The query panel sits at x 340, right of the left part's group box, which ends at 7 + 325
        // = 332.
        AppendFrameQueryPanelItems(t.items, 340, 106, 132);
        return t;
    }();
    return dlg;
}
