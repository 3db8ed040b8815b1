// Menus: handles, items, menu resources, and the popup menu as a question
// answered by the script.
#include "afx/CMenu.h"

#include <map>

#include "afx/resources.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"
#include "wnd.h"

namespace {

// Popup items keep their submenu in sub and leave id at 0. Other items carry their command id.
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::wstring text;
    HMENU sub = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
    // Set by SetMenu, so DestroyMenu can tell when a menu is still attached to a live window.
    HWND attachedTo = nullptr;
};

// Menus keyed by handle, the CMenu wrappers FromHandle hands out, and a record of each
// TrackPopupMenu call, exposed by PopupMenus.
struct MenuState {
    std::map<HMENU, Menu> menus;
    std::map<HMENU, std::unique_ptr<CMenu>> temporaries;
    std::vector<afx::PopupRecord> popups;
};

MenuState& Menus() {
    static MenuState* state = new MenuState();
    return *state;
}

void ResetMenus() {
    // Handles are cleared from the wrappers before the whole state is replaced by an empty one.
    for (auto& [h, t] : Menus().temporaries) t->m_hMenu = nullptr;
    Menus() = MenuState();
}

void FinishMenus() {
    // Submenus go with their parents; only roots count.
    std::map<HMENU, bool> isSub;
    for (auto& [h, m] : Menus().menus)
        for (const MenuItem& i : m.items)
            if (i.sub) isSub[i.sub] = true;
    size_t left = 0;
    for (auto& [h, m] : Menus().menus)
        if (!isSub.count(h)) ++left;
    // A menu bar with two submenus left undestroyed counts as one.
    if (left) sim::Misuse("afx", "menu-left", std::to_string(left) + " menu(s) never destroyed");
}

Menu* FindMenu(HMENU h) {
    auto it = Menus().menus.find(h);
    return it == Menus().menus.end() ? nullptr : &it->second;
}

HMENU NewMenu() {
    HMENU h = reinterpret_cast<HMENU>(sim::NewHandleValue());
    Menus().menus[h] = Menu{};
    return h;
}

// Builds a menu from a template, creating popup submenus recursively before each parent item is
// added.
HMENU BuildMenu(const std::vector<afx::MenuItemTemplate>& items) {
    HMENU h = NewMenu();
    for (const afx::MenuItemTemplate& t : items) {
        MenuItem item;
        item.flags = t.flags;
        item.id = t.id;
        item.text = t.text ? t.text : L"";
        if (t.flags & MF_POPUP) item.sub = BuildMenu(t.popup);
        FindMenu(h)->items.push_back(item);
    }
    return h;
}

// The menu and index of an item by position, or by command id searched
// through the submenus as Windows does.
bool Locate(HMENU h, UINT position, UINT flags, HMENU& menu, size_t& index) {
    Menu* m = FindMenu(h);
    if (!m) return false;
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size()) return false;
        menu = h;
        index = position;
        return true;
    }
    // Searches depth-first in item order and takes the first match. Popups and separators never
    // match a command id.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == position) {
            menu = h;
            index = i;
            return true;
        }
        if (item.sub && Locate(item.sub, position, flags, menu, index)) return true;
    }
    return false;
}

bool Selectable(const MenuItem& item) {
    return !(item.flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// The path of submenus (with the position opened in each) to a selectable item.
bool PathTo(HMENU h, UINT id, std::vector<std::pair<HMENU, UINT>>& path) {
    Menu* m = FindMenu(h);
    if (!m) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        if (Selectable(item) && item.id == id) return true;
        if (item.sub) {
            path.push_back({item.sub, static_cast<UINT>(i)});
            if (PathTo(item.sub, id, path)) return true;
            path.pop_back();
        }
    }
    return false;
}

// Outline used in popup records: separators as "----", submenus as "> " and their title, commands
// as id then text, with two more spaces per level.
void Describe(HMENU h, const std::wstring& indent, std::vector<std::wstring>& lines) {
    Menu* m = FindMenu(h);
    if (!m) return;
    for (const MenuItem& item : m->items) {
        std::wstring line = indent;
        if (item.flags & MF_SEPARATOR)
            line += L"----";
        else if (item.flags & MF_POPUP)
            line += L"> " + item.text;
        else
            line += std::to_wstring(item.id) + L" " + item.text;
        if (item.flags & (MF_GRAYED | MF_DISABLED)) line += L" (disabled)";
        lines.push_back(line);
        if (item.sub) Describe(item.sub, indent + L"  ", lines);
    }
}

}  // namespace

namespace afx {
const std::vector<PopupRecord>& PopupMenus() { return Menus().popups; }
}  // namespace afx

// ---- Win32 --------------------------------------------------------------------------------------

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }
BOOL IsMenu(HMENU menu) { return FindMenu(menu) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU menu) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    // The misuse is reported and the window's menu is cleared, so the window doesn't keep a dead
    // handle.
    if (m->attachedTo && afx::wnd::Find(m->attachedTo)) {
        sim::Misuse("afx", "menu-destroyed-in-use", "a menu still attached to a window was destroyed");
        if (afx::wnd::Window* w = afx::wnd::Find(m->attachedTo)) w->menu = nullptr;
    }
    // Submenu handles are collected before the menu is erased, then destroyed recursively.
    std::vector<HMENU> subs;
    for (const MenuItem& i : m->items)
        if (i.sub) subs.push_back(i.sub);
    Menus().menus.erase(menu);
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    MenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    item.text = text ? text : L"";
    // For popup items the id argument carries the submenu handle.
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(id);
    else
        item.id = id;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < m->items.size()) at = position;
    } else {
        HMENU owner;
        size_t index;
        // By command, only an item directly in this menu sets the position. Anything not found, or
        // found in a submenu, is appended at the end.
        if (Locate(menu, position, flags, owner, index) && owner == menu) at = index;
    }
    m->items.insert(m->items.begin() + static_cast<long>(at), item);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    // 0xFFFFFFFF is past any item count, so InsertMenu appends.
    return InsertMenu(menu, 0xFFFFFFFFu, (flags & ~MF_BYPOSITION) | MF_BYPOSITION, id, text);
}

// The item can sit in a nested submenu when found by command. DeleteMenu also destroys the item's
// submenu; RemoveMenu leaves it for the caller.
static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, position, flags, owner, index)) return FALSE;
    Menu* m = FindMenu(owner);
    HMENU sub = m->items[index].sub;
    m->items.erase(m->items.begin() + static_cast<long>(index));
    if (sub && destroySub) DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(position)].sub;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = FindMenu(menu);
    // Returns 0xFFFFFFFF for a bad position or a submenu item, and 0 for a separator.
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP) return 0xFFFFFFFFu;
    return (item.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(item.id);
}

int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, item, flags, owner, index)) return 0;
    const std::wstring& t = FindMenu(owner)->items[index].text;
    // A null buffer or zero size asks only for the length.
    if (!buffer || size <= 0) return static_cast<int>(t.size());
    size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
    std::copy(t.begin(), t.begin() + static_cast<long>(n), buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, item, flags, owner, index)) return 0xFFFFFFFFu;
    MenuItem& i = FindMenu(owner)->items[index];
    UINT before = i.flags & (MF_GRAYED | MF_DISABLED);
    // Only the grayed and disabled bits are replaced. It returns their previous value, or
    // 0xFFFFFFFF when the item isn't found.
    i.flags = (i.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return before;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    afx::wnd::Window* w = afx::wnd::Find(hwnd);
    if (!w) return FALSE;
    // The previous menu is detached before the new one is attached to this window.
    if (Menu* old = FindMenu(w->menu)) old->attachedTo = nullptr;
    w->menu = menu;
    if (Menu* m = FindMenu(menu)) m->attachedTo = hwnd;
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    afx::wnd::Window* w = afx::wnd::Find(hwnd);
    return w ? w->menu : nullptr;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!FindMenu(menu)) return FALSE;
    // The owner prepares the menu before the script answers, so its enabling decides which items
    // can be chosen.
    if (owner) afx::wnd::Send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    afx::PopupRecord record;
    record.point = POINT{x, y};
    record.answer = 0;
    Describe(menu, L"", record.items);
    // The script answers with a verb of "menu" and either a decimal command id or "dismiss";
    // anything else leaves the answer 0.
    std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"menu"}, "popup menu");
    UINT answer = 0;
    if (step && step->verb == "menu" && step->arg != L"dismiss") {
        wchar_t* end = nullptr;
        unsigned long id = std::wcstoul(step->arg.c_str(), &end, 10);
        std::vector<std::pair<HMENU, UINT>> path;
        // The answer must be an entire decimal number, and the menu must still exist after the
        // owner's handling. It must also lead to an enabled command item somewhere in it.
        if (!end || *end || step->arg.empty() || !FindMenu(menu) || !PathTo(menu, static_cast<UINT>(id), path)) {
            sim::Misuse("afx", "menu-choice-invalid",
                        "script chose " + win::ToUtf8(step->arg) + ", which is no selectable item of the popup menu");
        } else {
            // Each submenu on the path is announced in order with its position, as if the user
            // opened it on the way.
            for (auto& [sub, position] : path)
                if (owner && afx::wnd::Find(owner))
                    afx::wnd::Send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(position, FALSE));
            answer = static_cast<UINT>(id);
        }
    }
    record.answer = answer;
    Menus().popups.push_back(record);
    // With TPM_RETURNCMD the chosen id is returned, 0 if none. Otherwise a chosen command is
    // posted to the owner as WM_COMMAND.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(answer);
    if (answer && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(answer, 0), 0);
    return TRUE;
}

// ---- CMenu -------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
    // Wrappers from FromHandle don't own their menu and leave it alone.
    if (!m_temporary && m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::LoadMenu(UINT id) {
    const afx::MenuTemplate* t = afx::FindMenuTemplate(id, AfxGetResourceHandle());
    if (!t) return FALSE;
    // Loading over a held menu destroys that menu first; a missing template fails without touching
    // it.
    if (m_hMenu) ::DestroyMenu(m_hMenu);
    m_hMenu = BuildMenu(t->items);
    return TRUE;
}

BOOL CMenu::CreateMenu() {
    m_hMenu = ::CreateMenu();
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
    m_hMenu = ::CreatePopupMenu();
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    BOOL ok = ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return ok;
}

BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu || !IsMenu(menu)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    // An unknown handle gives null. Each known handle maps to one reused wrapper, owned by the
    // registry and marked temporary so it never destroys the menu.
    if (!FindMenu(menu)) return nullptr;
    auto& temps = Menus().temporaries;
    auto it = temps.find(menu);
    if (it != temps.end()) return it->second.get();
    auto t = std::make_unique<CMenu>();
    t->m_hMenu = menu;
    t->m_temporary = true;
    CMenu* raw = t.get();
    temps[menu] = std::move(t);
    return raw;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text) { return ::AppendMenu(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    return ::InsertMenu(m_hMenu, position, flags, id, text);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // A first call gets the length and a second fills a buffer of n + 1 characters. The buffer is
    // then trimmed to the n characters of text.
    int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    ::GetMenuString(m_hMenu, item, buf.data(), n + 1, flags);
    buf.resize(static_cast<size_t>(n));
    text = CString(buf);
    return n;
}
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartMenu() {
    // Registers the reset that empties all menu state and the end-of-run count of menus never
    // destroyed.
    sim::RegisterModuleHooks({"afx-menus", ResetMenus, FinishMenus});
}
