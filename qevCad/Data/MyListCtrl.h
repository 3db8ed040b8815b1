// The list control of every list in the plug-in's dialogs: a report view
// whose columns come from a Config.ini section (ListTitle, ListWidth,
// C%dList), whose cells can be edited in place with a text box or, for a
// column with a value list, with a drop-down, and which saves the user's
// column widths back to the same section.
#pragma once
#include "StdAfx.h"

#define IDC_CELL_EDIT 3000
#define IDC_CELL_COMBO 3001
// Sent to the grid's parent after every committed cell edit. WPARAM: the
// grid; LPARAM: the row in the low 16 bits, the column in the high 16 bits.
#define WM_LISTCELL_CHANGED 0x633

// The in-place drop-down: Enter inside it does nothing.
class CMyComboBoxInbed : public CComboBox {
    DECLARE_DYNAMIC(CMyComboBoxInbed)
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    DECLARE_MESSAGE_MAP()
};

class CMyListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CMyListCtrl)
public:
    CMyListCtrl();
    ~CMyListCtrl() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Grid lines and full-row select, report view, no label editing.
    void InitListStyle();
    void SetColumnWidths(const CArray<int, int>& widths);
    // Rebuilds the columns (and empties the rows and value lists).
    void SetColumns(const CStringArray& titles);
    void LoadColumnsFromIni(LPCTSTR iniPath, LPCTSTR section);
    // The same columns and widths as another list of the same section.
    void SetColumnsLike(const CMyListCtrl& other);
    void LoadDropListsFromIni(LPCTSTR iniPath, LPCTSTR section);
    void SetColumnDropList(int column, const CStringArray& values, BOOL append = FALSE);
    void AddRow(const CStringArray& cells);
    int GetSelectedRow() const;
    int GetColumnCount() const;
    void SaveColumnWidthsToIni(LPCTSTR iniPath, LPCTSTR section);
    // Opens an in-place editor on the cell of a click or double click
    // notification (NMITEMACTIVATE).
    void OnClickCell(NMHDR* pNMHDR, LRESULT* pResult);

    // Offered by the grid, used by no dialog.
    void SetAppendOnClick(BOOL append) { m_bAppendOnClick = append; }
    void SetEditable(BOOL editable) { m_bEditable = editable; }
    void SetColumnsReadOnly(int first, int last, BOOL readOnly);
    void AppendRowAndEdit();
    void MoveRow(int from, int to);
    void SortByColumn(int column);

protected:
    void ShowCellEditor(int row, int column);
    // Ends the edit of either editor: commits its text or discards it.
    void CommitEdit(CWnd& editor, BOOL dropDown);
    static void SwapIfGreater(CString& first, CString& second);
    // Copies a row before position `to` and deletes the source; gives the
    // copy's final index.
    int CopyRow(int from, int to);
    BOOL EditorOpen() const;

    afx_msg void OnEditKillFocus();
    afx_msg void OnComboKillFocus();
    afx_msg void OnComboCloseUp();
    afx_msg void OnComboSelEndOk();
    afx_msg void OnComboEditUpdate();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    CStringArray m_csaTitles;
    CArray<int, int> m_arrWidths;
    CEdit m_edit;
    CMyComboBoxInbed m_combo;
    CFont* m_pFont = nullptr;
    int m_nEditRow = -1;
    int m_nEditCol = -1;
    BOOL m_bAppendedRow = FALSE;
    BOOL m_bAppendOnClick = FALSE;
    BOOL m_bEditable = TRUE;
    DWORD m_dwDropCols = 0;
    DWORD m_dwReadOnlyCols = 0;
    CTypedPtrArray<CPtrArray, CStringArray*> m_arrDropLists;
    BOOL m_bCancel = FALSE;
    BOOL m_bTyped = FALSE;
};
