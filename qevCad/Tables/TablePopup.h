// The table dialogs build their popup menus at each click from menu 127,
// whose one placeholder item is removed first.
#pragma once
#include "StdAfx.h"

#include <functional>

// Loads menu 127 with the plug-in's resources, lets `fill` build its first
// popup and tracks it at `point` (client coordinates of `table`), sending
// the choice to `owner`. A menu that cannot be loaded shows nothing.
void TrackTablePopup(CWnd* owner, CListCtrl& table, CPoint point, UINT flags,
                     const std::function<void(CMenu*)>& fill);
