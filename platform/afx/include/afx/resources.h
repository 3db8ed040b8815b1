// Resources as C++ data: dialog templates, menus and string tables, kept in
// a registry by module handle. A lookup tries the current resource module
// first (AfxGetResourceHandle; null stands for the host), then the host, then
// every other module in registration order; a find by that fall-back is
// reported, since it marks a missing resource override.
#pragma once
#include <string>
#include <vector>
#include "afx/winuser.h"

namespace afx {

// One control of a dialog template. The rectangle is in dialog units.
struct DialogItem {
    UINT id;
    const wchar_t* windowClass;  // WC_BUTTON, WC_EDIT, WC_COMBOBOX, WC_LISTBOX, WC_LISTVIEW, WC_STATIC
    const wchar_t* text;
    DWORD style;                 // WS_VISIBLE, WS_TABSTOP, WS_GROUP, WS_DISABLED and the class's own bits
    int x, y, cx, cy;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id;
    const wchar_t* caption;
    DWORD style;                 // WS_VISIBLE makes a modeless dialog visible on creation
    int x, y, cx, cy;            // dialog units
    std::vector<DialogItem> items;  // in tab order
};

struct MenuItemTemplate {
    UINT flags;                  // MF_STRING, MF_POPUP, MF_SEPARATOR, MF_GRAYED
    UINT id;
    const wchar_t* text;
    std::vector<MenuItemTemplate> popup;  // the items of an MF_POPUP entry
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuItemTemplate> items;
};

struct StringEntry {
    UINT id;
    const wchar_t* text;
};

struct ResourceTable {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<StringEntry> strings;
};

// Registers a module's resources (module null: the host's). The table must
// live as long as the registration; registering again replaces it.
void RegisterResources(HINSTANCE module, const ResourceTable* table);
void UnregisterResources(HINSTANCE module);

// Look-ups as the framework does them. `preferred` is the module asked for
// first; pass AfxGetResourceHandle() for the current one.
const DialogTemplate* FindDialogTemplate(UINT id, HINSTANCE preferred);
const MenuTemplate* FindMenuTemplate(UINT id, HINSTANCE preferred);
const wchar_t* FindString(UINT id, HINSTANCE preferred);

// Dialog units of the template font to pixels.
int DialogUnitsToPixelsX(int dlu);
int DialogUnitsToPixelsY(int dlu);

}  // namespace afx
