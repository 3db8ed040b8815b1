// Enter in a table dialog adds a row, but Enter inside the grid's cell
// editor only ends that edit: the user is confirming the text just typed.
#pragma once
#include "StdAfx.h"

// For a key-down of Enter whose window is the text editor of a CMyListCtrl
// cell: moves the focus to the grid, which commits the edit as any focus
// change does, and gives true (the key is used up). Otherwise false and
// nothing happens.
bool EndCellEditOnEnter(const MSG* pMsg);
