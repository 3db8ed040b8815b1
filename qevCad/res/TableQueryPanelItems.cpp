// The part-query panel of the parts-list and weld dialogs, beside their
// table: the four search boxes, the auto-query box, the query button, the
// result list 109 and "<--选用".
#include "Resources.h"

void AppendTableQueryPanelItems(std::vector<afx::DialogItem>& items, int left, int top, int listHeight,
                                UINT autoQueryId) {
    const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    // Everything is offset from (left, top), and listHeight moves the last button. For example,
    // top 4 and listHeight 200 put the list from 78 to 278 and "<--选用" at 284, six units below it.
    const int x = left, y = top;
    // The code box 101 comes first here and carries WS_GROUP, whereas the frame panel opens with
    // the name box 100. The auto-query box sits at x, not x+6, below the group box's bottom at
    // y+52. The query button keeps the fixed id 107.
    items.insert(items.end(), {
        {0xFFFF, WC_BUTTON, L"查询条件", WS_VISIBLE | BS_GROUPBOX, x, y, 309, 52},
        {0xFFFF, WC_STATIC, L"代码:", WS_VISIBLE, x + 6, y + 14, 26, 8},
        {101, WC_COMBOBOX, L"", combo | WS_GROUP, x + 34, y + 12, 110, 80},
        {0xFFFF, WC_STATIC, L"名称:", WS_VISIBLE, x + 152, y + 14, 26, 8},
        {100, WC_COMBOBOX, L"", combo, x + 180, y + 12, 110, 80},
        {0xFFFF, WC_STATIC, L"图号:", WS_VISIBLE, x + 6, y + 32, 26, 8},
        {102, WC_COMBOBOX, L"", combo, x + 34, y + 30, 110, 80},
        {0xFFFF, WC_STATIC, L"规格:", WS_VISIBLE, x + 152, y + 32, 26, 8},
        {103, WC_COMBOBOX, L"", combo, x + 180, y + 30, 110, 80},
        {autoQueryId, WC_BUTTON, L"输入时自动查询", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, x, y + 58, 80, 10},
        {107, WC_BUTTON, L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x + 240, y + 56, 50, 14},
        {109, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, x, y + 74, 309, listHeight},
        {3, WC_BUTTON, L"<--选用", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y + 80 + listHeight, 50, 14},
    });
}
