/*
 * Gathers every dialog and menu template into one table for registration under the plug-in's
 * module. It also holds the helpers that append control rows shared by more than one template.
 * Each template function builds its static on first call, and those builders call the Append
 * helpers. PlugInResources therefore triggers all of them once, when it first runs. Registration
 * hands over the table's address, and the table, as a function-local static, lives until the
 * program ends.
 */
#include "Resources.h"

const afx::ResourceTable& PlugInResources() {
    // Three lists: the dialogs, the one menu, and a third that is left empty.
    static const afx::ResourceTable table = {
        {
            DiaCustIniTemplate(),
            DiaInsertFrameTemplate(),
            DiaModifyFrameTemplate(),
            DiaDatasourceTemplate(),
            DiaPlotTemplate(),
            DiaQueryInfoTemplate(),
            DiaQueryProcInfoTemplate(),
            DiaInsertProcTemplate(),
            DiaInsertDetailTemplate(),
            DiaInsertWeldTemplate(),
            DiaProcTemplate(),
        },
        {
            TablePopupMenuTemplate(),
        },
        {},
    };
    return table;
}

void AppendLookupFilterItems(std::vector<afx::DialogItem>& items) {
    // Lays the filters out at y 34 to 36, inside a group box the caller has drawn from y 4 to 56.
    // WS_GROUP on 102 closes the caller's radio group. The query button 105 ends at 480 + 30 =
    // 510, within the box's right edge at 513.
    items.insert(items.end(), {
        {0xFFFF, WC_STATIC, L"工程图号:", WS_VISIBLE, 14, 36, 40, 8},
        {102, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN, 54, 34, 80, 60},
        {0xFFFF, WC_STATIC, L"客户料号:", WS_VISIBLE, 140, 36, 40, 8},
        {103, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 180, 34, 80, 60},
        {0xFFFF, WC_STATIC, L"产品名称:", WS_VISIBLE, 266, 36, 40, 8},
        {100, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 306, 34, 80, 60},
        {0xFFFF, WC_STATIC, L"机型:", WS_VISIBLE, 392, 36, 24, 8},
        {101, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, 416, 34, 60, 60},
        {105, WC_BUTTON, L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 480, 33, 30, 14},
    });
}

// fields must point to count entries. The row holding lenId yields three controls and every other
// row yields one, so the number of items added is not simply twice count.
void AppendFrameFieldItems(std::vector<afx::DialogItem>& items, const FrameFieldItem* fields, size_t count, int top,
                           UINT lenId, UINT widthId, UINT pickId) {
    const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    for (size_t i = 0; i < count; ++i) {
        const FrameFieldItem& f = fields[i];
        // Even indexes go left and odd ones right, with 17 units between rows: i = 0 gives (10,
        // top), i = 1 gives (168, top), i = 3 gives (168, top + 17). Labels sit two units lower to
        // line up with the 13-high edits.
        const int x = i % 2 ? 168 : 10, y = top + static_cast<int>(i / 2) * 17;
        items.push_back({0xFFFF, WC_STATIC, f.label, WS_VISIBLE, x, y + 2, 42, 8});
        // Checked before the class, so the length field's own windowClass is never read.
        if (f.id == lenId) {
            // Length runs x+44 to x+88, width x+90 to x+130 and the pick button x+132 to x+144.
            // Together they fill the same span as the 100-wide control of other rows, which ends
            // at x+144.
            items.push_back({lenId, WC_EDIT, L"", edit, x + 44, y, 44, 13});
            items.push_back({widthId, WC_EDIT, L"", edit, x + 90, y, 40, 13});
            items.push_back({pickId, WC_BUTTON, L">", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x + 132, y, 12, 13});
        } else if (wcscmp(f.windowClass, WC_COMBOBOX) == 0) {
            items.push_back({f.id, WC_COMBOBOX, L"", combo, x + 44, y, 100, 80});
        } else {
            items.push_back({f.id, WC_EDIT, L"", edit, x + 44, y, 100, 13});
        }
    }
}

// Only the query and auto-query ids come from the caller. The search combos 100 to 103, the list
// 108 and the buttons 3, 5, 4 and 181 keep fixed ids.
void AppendFrameQueryPanelItems(std::vector<afx::DialogItem>& items, int left, UINT queryId, UINT autoQueryId) {
    const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    const int x = left;
    // The group box spans y 4 to 74, and the right-hand combos end at x+290, inside its width of
    // 303. The list runs from 80 to 260, and the button row at 268 sits under it.
    items.insert(items.end(), {
        {0xFFFF, WC_BUTTON, L"查询条件", WS_VISIBLE | BS_GROUPBOX, x, 4, 303, 70},
        {0xFFFF, WC_STATIC, L"名称:", WS_VISIBLE, x + 6, 18, 26, 8},
        {100, WC_COMBOBOX, L"", combo | WS_GROUP, x + 34, 16, 110, 80},
        {0xFFFF, WC_STATIC, L"代码:", WS_VISIBLE, x + 152, 18, 26, 8},
        {101, WC_COMBOBOX, L"", combo, x + 180, 16, 110, 80},
        {0xFFFF, WC_STATIC, L"图号:", WS_VISIBLE, x + 6, 36, 26, 8},
        {102, WC_COMBOBOX, L"", combo, x + 34, 34, 110, 80},
        {0xFFFF, WC_STATIC, L"规格:", WS_VISIBLE, x + 152, 36, 26, 8},
        {103, WC_COMBOBOX, L"", combo, x + 180, 34, 110, 80},
        {autoQueryId, WC_BUTTON, L"输入时自动查询", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, x + 6, 56, 80, 10},
        {queryId, WC_BUTTON, L"查询", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x + 240, 53, 50, 14},
        {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, x, 80, 303, 180},
        {3, WC_BUTTON, L"<--选用", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, 268, 50, 14},
        {5, WC_BUTTON, L"设置标准材料", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x + 56, 268, 64, 14},
        {4, WC_BUTTON, L"设置表面处理", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x + 126, 268, 64, 14},
        {181, WC_BUTTON, L"套用图号", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, x + 198, 270, 50, 10},
    });
}

// Registers the address of the static table; it must precede any dialog that looks up these
// templates under this module.
void RegisterPlugInResources(HINSTANCE module) { afx::RegisterResources(module, &PlugInResources()); }

// Undone by module handle alone.
void UnregisterPlugInResources(HINSTANCE module) { afx::UnregisterResources(module); }
