// What a dialog shows, read from the window records.
#include <algorithm>

#include "afx/windowsim.h"
#include "wnd.h"

namespace afx {
namespace {

using wnd::Kind;
using wnd::Window;

// The entries an open drop-down list shows at most.
constexpr int kDropListEntries = 30;

ControlPicture::Kind KindOf(const Window& w) {
    using K = ControlPicture::Kind;
    switch (w.kind) {
        case Kind::Button:
            switch (w.style & BS_TYPEMASK) {
                case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return K::CheckBox;
                case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return K::Radio;
                case BS_GROUPBOX: return K::GroupBox;
                default: return K::Button;
            }
        case Kind::Edit: return K::Edit;
        case Kind::Combo: return K::Combo;
        case Kind::ListBox: return K::ListBox;
        case Kind::ListView: return K::ListView;
        case Kind::Static: return K::Static;
        default: return K::Other;
    }
}

HWND CurrentDialog() {
    auto& modal = wnd::ModalStack();
    for (auto it = modal.rbegin(); it != modal.rend(); ++it)
        if (Window* w = wnd::Find(it->dialog); w && w->Visible()) return it->dialog;
    HWND top = wnd::TopLevelOf(wnd::Focus());
    if (Window* w = wnd::Find(top); w && w->dialog && w->Visible()) return top;
    HWND last = nullptr;
    for (HWND h : wnd::TopLevelWindows())
        if (Window* w = wnd::Find(h); w && w->dialog && w->Visible()) last = h;
    return last;
}

// The first of `count` entries to show in `shown` places so that `selected` is among them.
int FirstInView(int count, int shown, int selected) {
    // Returns 0 when every entry fits or there are no places. Otherwise it puts `selected` in the
    // last place, within bounds. Example: 50 entries, 30 places, selected 40 gives clamp(11, 0,
    // 20) = 11, so entries 11 to 40 show. With no selection (-1) the clamp gives 0.
    if (shown <= 0 || count <= shown) return 0;
    return std::clamp(selected - shown + 1, 0, count - shown);
}

// Copies the list view's columns, style flags and visible rows into the picture, then works out
// both scroll bars. It reads c.rect, so Describe must set the rectangle before calling it.
void DescribeListView(HWND h, const wnd::ListViewData& lv, ControlPicture& c) {
    for (const wnd::LVColumn& col : lv.columns) c.columns.push_back({col.title, col.width});
    c.checkBoxes = (lv.exStyle & LVS_EX_CHECKBOXES) != 0;
    c.gridLines = (lv.exStyle & LVS_EX_GRIDLINES) != 0;
    c.rowHeight = wnd::LVRowHeight(h);
    c.headerHeight = wnd::kHeaderHeight;
    c.scrollX = lv.hscroll;
    // Rows above lv.top are left out, so c.rows[0] is row lv.top; a negative top counts as 0.
    for (size_t i = static_cast<size_t>(std::max(lv.top, 0)); i < lv.rows.size(); ++i) {
        std::vector<std::wstring> texts = lv.rows[i].texts;
        // Pads each row with empty texts, or cuts it, to the column count, so every row lines up
        // with the headers.
        texts.resize(lv.columns.size());
        c.rows.push_back(texts);
        c.rowChecked.push_back(lv.rows[i].checked);
        c.rowSelected.push_back((lv.rows[i].state & LVIS_SELECTED) != 0);
    }
    RECT client = wnd::ClientRect(h);
    int total = 0;
    for (const wnd::LVColumn& col : lv.columns) total += col.width;
    wnd::LVBars bars = wnd::LVScrollBars(h, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
    // Horizontal bar: whether it shows, the scroll offset, the client width as the page and the
    // sum of all column widths as the range.
    c.horizontal = {bars.horizontal, lv.hscroll, static_cast<int>(client.right), total};
    // Counts the whole rows that fit under the header. A client shorter than the header gives 0,
    // and a row height of 0 or less divides by 1.
    int perPage = std::max(0, static_cast<int>(client.bottom) - wnd::kHeaderHeight) / std::max(c.rowHeight, 1);
    c.vertical = {bars.vertical, lv.top, perPage, static_cast<int>(lv.rows.size())};
}

// Fills one control's picture from its window record. The rectangle is moved into the dialog's
// client coordinates by subtracting the dialog's client origin from the control's screen
// rectangle. Example: screen left 300 and origin x 250 give left 50.
void Describe(HWND dialog, Window& w, ControlPicture& c) {
    c.kind = KindOf(w);
    RECT screen = wnd::ScreenRect(w.handle);
    POINT origin = wnd::ClientOrigin(dialog);
    c.rect = RECT{screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
    c.text = w.text;
    c.enabled = w.Enabled();
    // Also counts as focused when ComboOf of the focus window gives this control.
    c.focused = wnd::Focus() == w.handle || wnd::ComboOf(wnd::Focus()) == w.handle;
    if (w.button) c.check = w.button->check;
    if (c.kind == ControlPicture::Kind::Button)
        c.defaultButton = (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (w.kind == Kind::Edit) {
        c.multiline = (w.style & ES_MULTILINE) != 0;
        // A password edit shows one '*' per character, so the length stays visible but the text
        // does not.
        if (w.style & ES_PASSWORD) c.text.assign(c.text.size(), L'*');
    }
    if (w.listBox) {
        c.items = w.listBox->items;
        c.selected = w.listBox->sel;
        c.rowHeight = wnd::ListBoxItemHeight(w.handle);
        int count = static_cast<int>(c.items.size());
        // Counts the rows that fit in the control's height less 4 pixels. Example: height 100 and
        // rows of 16 give 96 / 16 = 6 rows, and the bar shows when there are more than 6 items.
        // The list box picture always starts at item 0.
        int shown = std::max(0, static_cast<int>(c.rect.bottom - c.rect.top) - 4) / std::max(c.rowHeight, 1);
        c.vertical = {count > shown, 0, shown, count};
    }
    if (w.combo) {
        c.items = w.combo->list.items;
        c.selected = w.combo->list.sel;
        // A combo shows its edit window's text when that window has a record. Otherwise it shows
        // the selected item when the selection is in range, and otherwise keeps the combo's own
        // text.
        if (Window* edit = wnd::Find(w.combo->edit)) c.text = edit->text;
        else if (c.selected >= 0 && c.selected < static_cast<int>(c.items.size())) c.text = c.items[static_cast<size_t>(c.selected)];
    }
    // The list view part runs last because DescribeListView needs c.rect set above.
    if (w.listView) DescribeListView(w.handle, *w.listView, c);
}

// An open combo box's list, below its box: it shows over everything else.
ControlPicture DropListOf(const ControlPicture& combo) {
    // Builds the open list from the combo's picture with rows of 16 pixels, showing between 1 and
    // kDropListEntries rows. Example: 45 items with 40 selected show 30 rows from item clamp(11,
    // 0, 15) = 11. For the position, the box height is capped at 22. A combo at top 10 and 100
    // high puts the list at 32 to 32 + 480 + 2 = 514. An empty list still gets one row.
    ControlPicture list;
    list.kind = ControlPicture::Kind::DropList;
    list.items = combo.items;
    list.selected = combo.selected;
    list.rowHeight = 16;
    int count = static_cast<int>(list.items.size());
    int shown = std::clamp(count, 1, kDropListEntries);
    list.firstItem = FirstInView(count, shown, combo.selected);
    list.vertical = {count > shown, list.firstItem, shown, count};
    LONG box = std::min<LONG>(combo.rect.bottom - combo.rect.top, 22);
    list.rect = RECT{combo.rect.left, combo.rect.top + box, combo.rect.right, combo.rect.top + box + shown * list.rowHeight + 2};
    return list;
}

}  // namespace

// Rebuilds `picture` from scratch: caption and client size of `top`, then one entry per shown
// descendant in the order Descendants gives. It returns false, leaving `picture` untouched, only
// when `top` has no record.
bool PictureOfWindow(HWND top, DialogPicture& picture, const std::function<void(HWND, DialogPicture&)>& more) {
    Window* d = wnd::Find(top);
    if (!d) return false;
    picture = DialogPicture();
    picture.caption = d->text;
    RECT client = wnd::ClientRect(top);
    picture.width = client.right;
    picture.height = client.bottom;
    std::vector<ControlPicture> dropped;
    for (HWND h : wnd::Descendants(top)) {
        Window* w = wnd::Find(h);
        // Combo edits and header windows get no entry of their own; Describe shows their content
        // through the combo and through the list view's columns.
        if (!w || h == top || !w->Visible() || w->kind == Kind::ComboEdit || w->kind == Kind::Header) continue;
        // Windows inside another control (a list's cell editor) show only while that control does.
        bool shown = true;
        // Walks the parents from the control up to, but not including, `top`; any hidden one hides
        // the control.
        for (HWND p = w->parent; p && p != top; p = wnd::Find(p) ? wnd::Find(p)->parent : nullptr)
            if (!wnd::Find(p)->Visible()) shown = false;
        if (!shown) continue;
        ControlPicture c;
        Describe(top, *w, c);
        // The drop list is built from c before c is moved into the vector.
        if (w->combo && w->combo->dropped) dropped.push_back(DropListOf(c));
        picture.controls.push_back(std::move(c));
        // `more` runs after the control is added, so it can read it as picture.controls.back() and
        // add entries of its own.
        if (more) more(h, picture);
    }
    // Open drop lists go after every control, so they come last in the picture.
    picture.controls.insert(picture.controls.end(), dropped.begin(), dropped.end());
    return true;
}

// False when no dialog is current, or when PictureOfWindow finds no record for it.
bool PictureOfCurrentDialog(DialogPicture& picture) {
    HWND dialog = CurrentDialog();
    return dialog && PictureOfWindow(dialog, picture);
}

}  // namespace afx
