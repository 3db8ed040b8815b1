// Enter in a table dialog adds a row, but Enter that ends the typing of a
// cell in the grid's text editor must only commit that cell: a row added
// then would be drawn and saved without anybody asking for it.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"

// When the message is an Enter key-down in the grid's cell editor, commits
// the edit (the focus goes back to the grid) and gives true: the dialog
// consumes the key and adds nothing. Otherwise false.
bool CommitGridEditOnEnter(CMyListCtrl& grid, const MSG* pMsg);
