// Pop-up menus: shown by a right click on a control whose PopupMenu is set.
#pragma once
#include <vector>

#include "vcl/Controls.h"

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;
    String Caption;
    bool Enabled = true;
    TNotifyEvent OnClick;
    void Click();
    // The command id a script chooses with `menu ID`: the item's position in
    // its menu, from 1.
    UINT Command = 0;
};

class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;
    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int i) const { return m_items[static_cast<size_t>(i)]; }
    // Shows the menu at a screen point and runs the chosen item.
    void Popup(int x, int y);
    TComponent* PopupComponent = nullptr;

private:
    std::vector<TMenuItem*> m_items;
};
