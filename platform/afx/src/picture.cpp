// What a dialog shows, read from the window records.
#include <algorithm>

#include "afx/windowsim.h"
#include "wnd.h"

namespace afx {
namespace {

using wnd::Kind;
using wnd::Window;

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

void Describe(HWND dialog, Window& w, ControlPicture& c) {
    c.kind = KindOf(w);
    RECT screen = wnd::ScreenRect(w.handle);
    POINT origin = wnd::ClientOrigin(dialog);
    c.rect = RECT{screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
    c.text = w.text;
    c.enabled = w.Enabled();
    c.focused = wnd::Focus() == w.handle || wnd::ComboOf(wnd::Focus()) == w.handle;
    if (w.button) c.check = w.button->check;
    if (c.kind == ControlPicture::Kind::Button)
        c.defaultButton = (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (w.kind == Kind::Edit && (w.style & ES_PASSWORD)) c.text.assign(c.text.size(), L'*');
    if (w.listBox) {
        c.items = w.listBox->items;
        c.selected = w.listBox->sel;
    }
    if (w.combo) {
        c.items = w.combo->list.items;
        c.selected = w.combo->list.sel;
        if (Window* edit = wnd::Find(w.combo->edit)) c.text = edit->text;
        else if (c.selected >= 0 && c.selected < static_cast<int>(c.items.size())) c.text = c.items[static_cast<size_t>(c.selected)];
    }
    if (w.listView) {
        const wnd::ListViewData& lv = *w.listView;
        for (const wnd::LVColumn& col : lv.columns) c.columns.push_back({col.title, col.width});
        c.checkBoxes = (lv.exStyle & LVS_EX_CHECKBOXES) != 0;
        c.gridLines = (lv.exStyle & LVS_EX_GRIDLINES) != 0;
        c.rowHeight = wnd::LVRowHeight(w.handle);
        c.headerHeight = wnd::kHeaderHeight;
        for (size_t i = static_cast<size_t>(std::max(lv.top, 0)); i < lv.rows.size(); ++i) {
            std::vector<std::wstring> texts = lv.rows[i].texts;
            texts.resize(lv.columns.size());
            c.rows.push_back(texts);
            c.rowChecked.push_back(lv.rows[i].checked);
            c.rowSelected.push_back((lv.rows[i].state & LVIS_SELECTED) != 0);
        }
    }
}

}  // namespace

bool PictureOfCurrentDialog(DialogPicture& picture) {
    HWND dialog = CurrentDialog();
    Window* d = wnd::Find(dialog);
    if (!d) return false;
    picture = DialogPicture();
    picture.caption = d->text;
    RECT client = wnd::ClientRect(dialog);
    picture.width = client.right;
    picture.height = client.bottom;
    for (HWND h : wnd::Descendants(dialog)) {
        Window* w = wnd::Find(h);
        if (!w || h == dialog || !w->Visible() || w->kind == Kind::ComboEdit || w->kind == Kind::Header) continue;
        // Windows inside another control (a list's cell editor) show only while that control does.
        bool shown = true;
        for (HWND p = w->parent; p && p != dialog; p = wnd::Find(p) ? wnd::Find(p)->parent : nullptr)
            if (!wnd::Find(p)->Visible()) shown = false;
        if (!shown) continue;
        ControlPicture c;
        Describe(dialog, *w, c);
        picture.controls.push_back(std::move(c));
    }
    return true;
}

}  // namespace afx
