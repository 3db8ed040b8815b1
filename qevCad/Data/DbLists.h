// Lists of the shop database in a dialog's combo and list boxes: the frame
// dialogs' part-library lists, the process tables' processes and notes.
// Readers inside a dialog: a failure of the database layer, the connection
// included, prints "\n数据库开启失败!" and the dialog goes on with what it has.
#pragma once
#include <functional>

#include "StdAfx.h"
#include "ado/ADOKit.h"

// Runs the statement on a connection of its own and hands each record to
// `each`, in order. After a failure, false; what was handled before it stays.
bool ForEachRecord(const CADOStatement& statement, const std::function<void(CADORecordset&)>& each);

// Adds each value of one field to the list box unless an item equal to it
// (compared exactly) is there already; `added` (when given) gets the values
// added, in order. False after a failure.
bool FillListBoxFromQuery(CListBox& listBox, const CADOStatement& statement, LPCTSTR field,
                          CStringArray* added = nullptr);
// An item of the list box equal to `text` (exact comparison).
bool ListBoxContains(const CString& text, CListBox& listBox);

// Fills a combo from one field of a query. The combo is emptied (items and
// text) once the statement has opened, then gets each value unless an item
// equal to it without regard to case is there already. A failure of the
// database (the connection included) prints "\n数据库开启失败!"; the combo
// keeps what it had, or what was added before the failure.
void FillComboFromQuery(CWnd* dialog, int controlId, const CADOStatement& statement, LPCTSTR field);
