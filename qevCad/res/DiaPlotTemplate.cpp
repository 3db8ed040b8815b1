// Template 105: the quick print dialog. The frame list with its row buttons
// on the left, the printer, papers and options on the right, the five push
// buttons at the lower right; none of them is the default button.
#include "Resources.h"

// Returns a function-local static, so the template is built on the first call only and every later
// call, including the one from PlugInResources, gets the same object.
const afx::DialogTemplate& DiaPlotTemplate() {
    // Each item reads id, class, text, style, then x, y, width and height within the 595 by 323
    // frame; 0xFFFF marks labels and group boxes that code never looks up. The left group box
    // spans x 7 to 403, and the list 108 ends at 14 + 320 = 334, eight units short of the row
    // buttons at 342. The options box starts at 410. The combo heights of 100 are far taller than
    // the other controls.
    static const afx::DialogTemplate dlg = {
        IDD_DIA_PLOT, L"快速打印...", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, 0, 595, 323,
        {
            {0xFFFF, WC_BUTTON, L"图框清单", WS_VISIBLE | BS_GROUPBOX, 7, 4, 396, 312},
            {108, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 14, 16, 320, 292},
            {114, WC_BUTTON, L"上移", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 342, 16, 54, 14},
            {115, WC_BUTTON, L"下移", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 342, 36, 54, 14},
            {150, WC_BUTTON, L"全部选中", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 342, 58, 54, 10},
            {0xFFFF, WC_BUTTON, L"打印选项", WS_VISIBLE | BS_GROUPBOX, 410, 4, 178, 150},
            {0xFFFF, WC_STATIC, L"打印机:", WS_VISIBLE, 418, 20, 40, 8},
            {145, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT, 460, 18, 120, 100},
            {0xFFFF, WC_STATIC, L"A3纸张:", WS_VISIBLE, 418, 40, 40, 8},
            {146, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT, 460, 38, 120, 100},
            {0xFFFF, WC_STATIC, L"A4纸张:", WS_VISIBLE, 418, 60, 40, 8},
            {147, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT, 460, 58, 120, 100},
            {151, WC_BUTTON, L"打印到打印机", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 418, 82, 100, 10},
            {152, WC_BUTTON, L"打印到PDF", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 418, 98, 100, 10},
            {134, WC_BUTTON, L"更新料号库", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 418, 114, 100, 10},
            {144, WC_BUTTON, L"打印选择的图框", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 420, 200, 160, 16},
            {149, WC_BUTTON, L"选择图框打印...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 420, 222, 160, 16},
            {153, WC_BUTTON, L"写入选择的图框数据", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 420, 244, 160, 16},
            {148, WC_BUTTON, L"查看屏幕", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 420, 266, 160, 16},
            {143, WC_BUTTON, L"关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 420, 296, 160, 16},
        }};
    // The same object on every call; callers keep the reference rather than a copy.
    return dlg;
}
