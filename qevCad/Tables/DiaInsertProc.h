// The process table with times of qev_InsertProc: the rows of the frame's
// process-flow table in a grid, edited row by row, filled from the shop's
// standard processes, process sets and other parts' steps, with quantities
// measured in the drawing; "插入到文件" redraws the table in the frame,
// writes five measured values into its title block and, as ticked, saves
// the rows and the frame to the database, then closes the dialog.
#pragma once
#include <vector>

#include "StdAfx.h"

#include "MyComboBox.h"
#include "TableDialogs.h"
#include "ado/ADOKit.h"
#include "resource.h"

// One standard process name with its contents joined by "??".
struct StdProcRecord {
    CString kind;
    CString texts;
};

class CDiaInsertProc : public CTableDialog {
    DECLARE_DYNAMIC(CDiaInsertProc)
public:
    enum { IDD = IDD_DIA_INSERTPROC };
    enum : int {
        IDC_USE_SELECTED = 3,
        IDC_USE_ALL = 4,
        IDC_COLLAPSE = 106,
        IDC_COUNT_QTY = 105,
        IDC_QUERY = 107,
        IDC_QUERY_LIST = 109,
        IDC_MACHINES = 110,
        IDC_DELETE = 112,
        IDC_INSERT = 113,
        IDC_MOVE_UP = 114,
        IDC_MOVE_DOWN = 115,
        IDC_UNIT = 126,
        IDC_AUTO_QUERY = 132,
        IDC_COPY_COUNTS = 139,
        IDC_COPY_BENDS = 140,
        IDC_STEPS = 157,
        IDC_ADD = 161,
        IDC_CYCLE_TIME = 162,
        IDC_LEAD_TIME = 163,
        IDC_QTY1 = 164,
        IDC_LEN = 165,
        IDC_KINDS = 166,
        IDC_TEXTS = 167,
        IDC_NOTE = 168,
        IDC_MEASURE = 169,
        IDC_DATA_EXPORT = 170,
        IDC_QTY2 = 171,
        IDC_KIND_SEARCH = 172,
        IDC_TEXT_SEARCH = 173,
        IDC_MACHINE_SEARCH = 174,
        IDC_PROC_CODE = 175,
        IDC_WIDTH = 176,
        IDC_MAXLEN = 177,
        IDC_BENDQTY = 178,
        IDC_HOLEQTY = 179,
    };
    // Command ids of the two popup menus.
    enum : int {
        kFirstKindMenuId = 2000,
        kClearAllSetId = 5000,
        kSeparatorSetId = 5001,
    };

    CDiaInsertProc(CWnd* pParent = NULL, HINSTANCE hInstance = NULL);
    ~CDiaInsertProc() override;

    CMyListCtrl m_listSteps;
    CMyComboBox m_cbNote;
    CListBox m_lbKind;
    CListBox m_lbText;
    CListBox m_lbMachine;
    CString m_csQueryPartNo;
    int m_iKindCol = 1;
    CMapStringToString m_mapKindMenu;
    CMapStringToString m_mapSetMenu;
    std::vector<StdProcRecord> m_vtStdProc;
    CStringArray m_arrSetNames;
    int m_iNextKindId = kFirstKindMenuId;
    int m_iNextSetId = kClearAllSetId;

    // The frame ------------------------------------------------------------------------------
    // The five values of the frame's title block into their edits.
    void ShowFrame(const PlacedFrame& frame) override;
    // The five values into the title block as the insert read it, and as
    // ticked into the frame's record.
    void WriteFrameValues(PlacedFrame& frame);

    // Standard processes, sets and queries ---------------------------------------------------
    void LoadStdProcesses();
    void LoadProcessSets();
    void ShowKindMenu(CPoint point);
    BOOL AppendKindSubmenu(CMenu* menu, const CString& kind, const CStringArray& texts);
    void ShowSetMenu(CPoint point);
    BOOL AppendSetMenuItem(CMenu* menu, const CString& text);
    CString AddSetProcesses(const CString& partId);
    CString QueryValue(const CADOStatement& statement, LPCTSTR field);
    // A hidden picker from a query; the grid column of the same field offers the values added.
    void FillPicker(CListBox& listBox, const CADOStatement& statement, LPCTSTR field);
    void LoadProcessNote(const CADOStatement& statement, LPCTSTR field, CComboBox& combo);
    void FilterKinds(const CString& search);
    void FilterTexts(const CString& search);
    void FilterMachines(const CString& search);
    void ClearTimeFields();
    void LoadNoteList();
    void FillPartSteps(const CADOStatement& statement);
    void UseQueryProcesses(bool all);
    void FillTableFromQuery(const CADOStatement& statement);

    // Measurements ---------------------------------------------------------------------------
    void SelectCuttingEntities(AcDbObjectIdArray& ids);
    void SelectBendLines(AcDbObjectIdArray& ids);
    void MeasureEntities(AcDbObjectIdArray ids, double* pPerimeter, double* pHoles, double* pLength, double* pWidth);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadLists() override;
    bool ConfirmInsert() override;
    void FinishInsert(PlacedFrame& frame) override;
    void End() override;
    void OnAddRow() override;
    // The panel's query forgets the part whose steps were shown.
    void QueryParts(bool force, UINT changedBox = 0) override;

    afx_msg void OnKindSelChange();
    afx_msg void OnTextSelChange();
    afx_msg void OnMeasure();
    afx_msg void OnDataExport();
    afx_msg void OnCountQty();
    afx_msg void OnKindSearchChange();
    afx_msg void OnTextSearchChange();
    afx_msg void OnMachineSearchChange();
    afx_msg void OnClickQueryList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnUseSelectedProcesses();
    afx_msg void OnUseAllProcesses();
    afx_msg void OnDblClkSteps(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkText();
    afx_msg void OnClickTable(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCopyCountsToRow();
    afx_msg void OnCopyBendsToRow();
    DECLARE_MESSAGE_MAP()

private:
    // "%d" of the value: step numbers and menu ids as text.
    static CString NumberText(int value);
    // A row of empty cells numbered with the row count + 1; gives its index.
    int AppendNumberedRow();
    // The first selected table row, or -1 after "请先选择要修改数量的工艺信息!".
    int RowForCopy();
};

// The open dialog, null while there is none (DialogRegistry.h).
extern CDiaInsertProc* g_pDiaInsertProc;

// Splits `text` at `delimiter` into `items` (appended to, empty pieces
// dropped); after the 101st delimiter the rest stays one piece. Gives the
// number of entries of `items`.
int SplitByDelimiter(const CString& text, const CString& delimiter, CStringArray& items);
// A record of that kind (exact comparison).
bool StdProcessKindExists(const std::vector<StdProcRecord>& records, const CString& kind);
// The length of an open curve: the distance at its end parameter; 0 when
// either cannot be had.
double GetCurveLength(const AcDbCurve* curve);
