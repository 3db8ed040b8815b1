// The part-query panel that five dialogs carry: four search boxes with
// their histories, an auto-query check box, a query button, a result list
// (columns from Config.ini [EXPORTDATA]) and, in four of the dialogs, a
// button that collapses the panel by narrowing the dialog. The frame and
// table dialogs build on CQueryPanelDialog, which holds the panel, the
// dialog's section and its "写入数据库" box. Plus two small operations the
// same dialogs share: measuring a picked part outline and making the table
// font.
#pragma once
#include "StdAfx.h"

#include "MyListCtrl.h"
#include "PlugInDialog.h"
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

// The user picks a polyline, asked with `prompt`; its width and height go to
// the two edits by "%.2f". A failed pick shows the dialog again and changes
// nothing. The query panel's prompt is kOutlinePrompt.
extern const ACHAR* const kOutlinePrompt;
void PickOutlineSize(CWnd* dialog, UINT widthId, UINT heightId, LPCTSTR prompt = kOutlinePrompt);

// A 16-unit "Arial" for the dialogs' tables; the caller deletes it.
CFont* CreateDialogFont(int height);

// The base of the frame and table dialogs. Each has its section of
// Config.ini and UserConf.ini and a "写入数据库" box (id 127) kept as the
// section's DataStat ("1", the default, ticks it); all but the process table
// without times carry the part-query panel, whose auto-query box all share
// (UserConf.ini [DIAFRAME] AutoQuery) and whose collapse each dialog keeps
// as its ColDlg.
//
// A dialog's message map ties its panel's controls to the handlers here:
//   ON_BN_CLICKED(<query button>, &CDia...::OnQuery)
//   ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDia...::OnQueryFieldEdit)
//   ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_QUERY_PARTNAME, IDC_QUERY_PARTSPEC, &CDia...::OnQueryFieldSelect)
//   ON_BN_CLICKED(<collapse button>, &CDia...::OnToggleQueryPanel)
class CQueryPanelDialog : public CPlugInDialog {
    DECLARE_DYNAMIC(CQueryPanelDialog)
public:
    enum : int { IDC_WRITE_DB = 127 };
    // How the panel opens: collapsed when ColDlg is "1", or always collapsed.
    enum PanelOpening { kPanelAsSaved, kPanelCollapsed };
    // The panel's controls; 0 for one the dialog lacks (no auto-query box: no panel).
    struct QueryPanel {
        int autoQueryId;
        int listId;  // the result list
        int collapseId;
        PanelOpening opening;
        const FieldControlTable* fields;  // where a result's fields go
    };

    CQueryPanelDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance, LPCTSTR section, const QueryPanel& panel);

    CString m_csIniPath;  // Config.ini
    CString m_csSection;
    CString m_csUserIni;  // UserConf.ini
    CString m_csStatKey;  // "DataStat"
    CMyListCtrl m_listQuery;
    CRect m_rcFull;      // the whole dialog, the panel shown
    CString m_csColDlg;  // ColDlg as the dialog opened

protected:
    // The result list bound to its control.
    void DoDataExchange(CDataExchange* pDX) override;
    // The base's window set up, the dialog's state read: UserConf.ini is
    // made when missing, the write box ticked as DataStat holds, the panel
    // collapsed as it opens, the dialog centred, then the auto-query box and
    // the panel's list and search boxes filled. The dialog's own follows.
    BOOL OnInitDialog() override;

    // The state the dialog keeps: AutoQuery, DataStat from the write box and
    // ColDlg as the dialog opened with it. Gives DataStat ("1" or "0").
    CString SaveDialogState();
    // A check box of the dialog kept in its section as "1" or "0".
    void LoadCheckBox(int id, LPCTSTR key, LPCTSTR defaultValue);
    void SaveCheckBox(int id, LPCTSTR key);

    // The custom value lists of the dialog's section (CDiaCustIni), modal;
    // the dialog fills its lists again after it.
    void EditCustomLists();

    // The part query: forced by the query button; otherwise while the
    // auto-query box is ticked (RunQueryStep).
    virtual void QueryParts(bool force, UINT changedBox = 0);
    // The selected result into the dialog's fields (FillFromSelectedRow);
    // false, after the refusal, when no result is selected.
    virtual bool UseQueryRow();
    afx_msg void OnQuery();
    afx_msg void OnQueryFieldEdit(UINT id);
    afx_msg void OnQueryFieldSelect(UINT id);
    afx_msg void OnUseQueryRow();
    afx_msg void OnToggleQueryPanel();
    DECLARE_MESSAGE_MAP()

    const QueryPanel m_panel;
};
