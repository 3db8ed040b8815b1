// Lists of the shop database in a dialog's combo boxes: the frame dialogs'
// part-library lists and the process table's notes.
#pragma once
#include "StdAfx.h"
#include "ado/ADOKit.h"

// Fills a combo from one field of a query. The combo is emptied (items and
// text) once the statement has opened, then gets each value unless an item
// equal to it without regard to case is there already. A failure of the
// database (the connection included) prints "\n数据库开启失败!"; the combo
// keeps what it had, or what was added before the failure.
void FillComboFromQuery(CWnd* dialog, int controlId, const CADOStatement& statement, LPCTSTR field);
