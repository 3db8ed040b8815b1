// The part-query panel that five dialogs carry: four search boxes with
// their histories, an auto-query check box, a query button, a result list
// (columns from Config.ini [EXPORTDATA]) and, in four of the dialogs, a
// button that collapses the panel by narrowing the dialog. Plus two small
// operations the same dialogs share: measuring a picked part outline and
// making the table font.
//
// What a host dialog does:
//   - OnInitDialog: SetupQueryPanel(m_listQuery, this); LoadAutoQuery(this, idAutoQuery);
//     take its full window rectangle (GetFullDialogRect) before any collapse.
//   - message map: the query button runs RunQueryStep(..., TRUE);
//     ON_CONTROL_RANGE(CBN_EDITCHANGE, 100, 103, ...) runs RunQueryStep(..., FALSE);
//     ON_CONTROL_RANGE(CBN_SELCHANGE, 100, 103, ...) runs RunQueryStep(..., FALSE, id),
//     so that a chosen history entry queries its own text.
//   - "<--选用" and the double click: FillFromSelectedRow(m_listQuery, this, <its table>).
//   - its own settings save: SaveAutoQuery(this, idAutoQuery).
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "ado/ADOKit.h"

// The four search boxes, the same ids in every dialog.
#define IDC_QUERY_PARTNAME 100
#define IDC_QUERY_PARTNO 101
#define IDC_QUERY_CUSTNO 102
#define IDC_QUERY_PARTSPEC 103

// One entry of a dialog's field-to-control table: a field of [EXPORTDATA]
// FieldName and the control that receives its value.
struct FieldControl {
    const ACHAR* field;
    int controlId;
};

// A dialog's field-to-control table. Field names compare exactly.
class FieldControlTable {
public:
    FieldControlTable(const FieldControl* entries, size_t count) : m_entries(entries), m_count(count) {}
    // The control id of the field, or -1.
    int ControlId(const CString& field) const;

private:
    const FieldControl* m_entries;
    size_t m_count;
};

// The fields of the frame-insertion dialog (template 102).
const FieldControlTable& FrameFieldControls();
// The frame-modification dialog (template 104): the same, except that the
// finish goes to 144 and the unfolded width to 172 (131 is a check box there).
const FieldControlTable& ModifyFrameFieldControls();

// The control id of a field in the frame-insertion table, or -1.
int FieldToControlId(const CString& field);

// Sets the result list's columns from [EXPORTDATA] and fills the four
// search boxes from [History], keeping the texts they show. TRUE.
BOOL SetupQueryPanel(CMyListCtrl& list, CWnd* dialog);

// The shared auto-query setting, UserConf.ini [DIAFRAME] AutoQuery
// ("1" ticked, the default; "0" clear).
void LoadAutoQuery(CWnd* dialog, UINT checkId);
void SaveAutoQuery(CWnd* dialog, UINT checkId);
// TRUE exactly when the box is ticked (not clear, not indeterminate).
BOOL IsChecked(CWnd* dialog, UINT checkId);

// Adds " and <column> (NULL as empty) contains <value>" with the value
// bound; nothing when the value is empty. "%" and "_" keep their meaning.
void AddLikeCondition(CADOStatement& statement, const CString& column, const CString& value);

// Queries VwPartInfoForCAD (at most 200 rows) with one contains-test per
// condition (search column -> text) and fills the list with the fields of
// [EXPORTDATA] FieldName, one per column; selects and focuses row 0.
void RunPartQuery(const CMapStringToString& conditions, CMyListCtrl& list);

// The dialogs' query step. Forced (the query button) it always runs;
// unforced (a search box changed) only while the auto-query box is ticked.
// `changedBox` is the search box whose selection has just changed, or 0:
// its condition is its newly selected entry, since its edit still shows
// the former text while the selection change is being told.
void RunQueryStep(CWnd* dialog, CMyListCtrl& list, UINT autoQueryId, BOOL forced, UINT changedBox = 0);

// Copies the selected result row into the dialog's fields by `table`. A
// field without a list column, without a control in the table, or whose
// control the dialog lacks, is skipped. No selected row: "请先查询零件信息!"
// and false.
bool FillFromSelectedRow(CMyListCtrl& list, CWnd* dialog, const FieldControlTable& table);

// The dialog's whole window rectangle in its own client coordinates, as the
// collapse keeps it from creation on.
CRect GetFullDialogRect(CWnd* dialog);

enum CollapseMode { kCollapseToggle = 0, kCollapseExpand = 1, kCollapseCollapse = 2 };
// Collapses (the dialog ends 10 units right of the collapse button, which
// shows ">") or expands (the full rectangle, "<") the panel and records
// UserConf.ini [section] ColDlg ("1" collapsed, "0" expanded).
void ToggleCollapsed(CWnd* dialog, UINT buttonId, const CRect& fullRect, LPCTSTR section, int mode);

// The user picks a polyline; its width and height go to the two edits by
// "%.2f". A failed pick shows the dialog again and changes nothing.
void PickOutlineSize(CWnd* dialog, UINT widthId, UINT heightId);

// A 16-unit "Arial" for the dialogs' tables; the caller deletes it.
CFont* CreateDialogFont(int height);
