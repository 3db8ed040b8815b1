// Template 104: the frame modification. The title-block fields with the
// revision fields on the left; the part-query panel on the right, which the
// button "<" at the left part's lower right corner folds away.
#include "Resources.h"

// The lambda builds the template once into a function-local static, and later calls return the
// same template.
const afx::DialogTemplate& DiaModifyFrameTemplate() {
    static const afx::DialogTemplate dlg = [] {
        afx::DialogTemplate t = {IDD_DIA_MODIFYFRAME, L"图框内容修改...",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 650, 296, {}};
        // There are 26 fields, filling 13 rows in two columns. The change date (130), the 25th
        // field, falls in the thirteenth row, the one yDate names.
        const FrameFieldItem fields[] = {
            {L"客户:", 104, WC_EDIT},        {L"机型:", 160, WC_EDIT},        {L"客戶料号:", 110, WC_EDIT},
            {L"代码:", 112, WC_EDIT},        {L"图号*", 115, WC_EDIT},        {L"名称:", 116, WC_EDIT},
            {L"材质:", 117, WC_COMBOBOX},    {L"料厚:", 118, WC_COMBOBOX},    {L"毛刺面:", 125, WC_COMBOBOX},
            {L"物料类型:", 111, WC_COMBOBOX}, {L"单套用量:", 120, WC_COMBOBOX}, {L"版次:", 114, WC_COMBOBOX},
            {L"页次:", 124, WC_COMBOBOX},    {L"展开尺寸:", 119, WC_EDIT},    {L"作图者:", 121, WC_COMBOBOX},
            {L"作图日期:", 122, WC_EDIT},     {L"单位:", 126, WC_COMBOBOX},    {L"作图比例:", 123, WC_COMBOBOX},
            {L"外观等级:", 128, WC_COMBOBOX}, {L"毛刺等级:", 129, WC_COMBOBOX}, {L"变更者:", 140, WC_COMBOBOX},
            {L"变更版次:", 141, WC_COMBOBOX}, {L"变更內容:", 142, WC_EDIT},    {L"表面处理:", 144, WC_COMBOBOX},
            {L"变更日期:", 130, WC_EDIT},     {L"标准材料:", 145, WC_EDIT},
        };
        // The loop below must run after this call, because this call creates item 130.
        AppendFrameFieldItems(t.items, fields, sizeof fields / sizeof fields[0], 10, 119, 172, 106);
        // The change date's "..." sits in the room its narrowed edit leaves.
        for (afx::DialogItem& item : t.items)
            if (item.id == 130) item.cx -= 16;
        // 10 + 12 * 17 = 214 is the top of the thirteenth row, where the change date stands.
        const int yDate = 10 + 12 * 17;
        // 231 is one row lower. The notes take 231 and 248, and the check boxes and buttons sit at
        // 274 to 276.
        const int yNotes = yDate + 17;
        // The "..." button starts at 54 + 100 - 14 = 140 and is 14 wide, so it ends at 154. 关闭 and
        // 修改 carry ordinary ids here, not IDCANCEL or IDOK, and 修改 is the default button.
        t.items.insert(t.items.end(), {
            {143, WC_BUTTON, L"...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 54 + 100 - 14, yDate, 14, 13},
            {0xFFFF, WC_STATIC, L"技术要求1", WS_VISIBLE, 10, yNotes + 2, 42, 8},
            {113, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 54, yNotes, 258, 80},
            {0xFFFF, WC_STATIC, L"技术要求2", WS_VISIBLE, 10, yNotes + 19, 42, 8},
            {132, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 54, yNotes + 17, 258, 80},
            {127, WC_BUTTON, L"写入数据库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 276, 56, 10},
            {134, WC_BUTTON, L"更新料号库", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 68, 276, 56, 10},
            {131, WC_BUTTON, L"检查料厚", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 126, 276, 48, 10},
            {105, WC_BUTTON, L"关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 178, 274, 46, 14},
            {139, WC_BUTTON, L"修改", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 228, 274, 46, 14},
            {109, WC_BUTTON, L"<", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 318, 274, 14, 14},
        });
        // The query panel sits at x 340, right of the notes combos, which end at 54 + 258 = 312,
        // and of the "<", which ends at 332.
        AppendFrameQueryPanelItems(t.items, 340, 107, 133);
        return t;
    }();
    return dlg;
}
