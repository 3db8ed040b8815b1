#include "res/Resources.h"

const afx::ResourceTable& PlugInResources() {
    static const afx::ResourceTable table = {
        {
            DiaCustIniTemplate(),
            DiaDatasourceTemplate(),
            DiaPlotTemplate(),
            DiaQueryInfoTemplate(),
            DiaQueryProcInfoTemplate(),
        },
        {},
        {},
    };
    return table;
}

void AppendLookupFilterItems(std::vector<afx::DialogItem>& items) {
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

void RegisterPlugInResources(HINSTANCE module) { afx::RegisterResources(module, &PlugInResources()); }

void UnregisterPlugInResources(HINSTANCE module) { afx::UnregisterResources(module); }
