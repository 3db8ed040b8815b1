// What the four table dialogs share: the process flow with times
// (CDiaInsertProc) and without (CDiaProc), the parts list (CDiaInsertDetail)
// and the weld components (CDiaInsertWeld). Each reads the table drawn in its
// frame into its grid, edits the rows there, and on "插入到文件" replaces
// the drawn table by the grid's rows and writes them to the database; then it
// closes for good.
//
// The drawing is the primary store: the new table is drawn first and the
// database write comes after it. The row block is made before the old table
// is erased, so a table that cannot be drawn leaves the old one standing.
#pragma once
#include <memory>

#include "StdAfx.h"

#include "DbSave.h"
#include "FrameGeometry.h"
#include "MyListCtrl.h"
#include "QueryPanel.h"
#include "TableBlocks.h"

// The code of a row at a position (from 0): a table's first column.
typedef CString (*RowCodeFn)(int position);
// The parts list's codes: the letters "ABDEFGHIJQRSTUVWXYZ" by position,
// empty from the 20th row on.
CString DetailRowCode(int position);
// The process and weld tables' numbers: position + 1.
CString RowNumberCode(int position);

// The values in which the four tables differ.
struct TableDialogKind {
    const RowTableInfo& rows;  // section, row block, database table, Step, approval refusal
    LPCTSTR baseCorner;        // of the row block
    LPCTSTR failText;          // printed when the row block cannot be made
    int pointIndex;            // the frame's table point (GetTableInsertPoints)
    LPCTSTR label;             // what the database report names
    LPCTSTR sortMode;          // how the drawn rows are read (SortBlockRefsByPosition)
    // The drawn rows ordered by the whole number at the start of column 0
    // (stable; 0 when none), as a table continued in further columns must be.
    bool byLeadingNumber;
    RowCodeFn rowCode;          // column 0 by position
    bool movesKeepCodes;        // a moved row takes its code along
    LPCTSTR deleteAllQuestion;  // asked before every row is deleted
    LPCTSTR doneText;           // printed when the table is inserted
    ExtraFieldsFn extraFields;  // fields of a saved row beyond the column list
};

class CTableDialog : public CQueryPanelDialog {
    DECLARE_DYNAMIC(CTableDialog)
private:
    // The table's font outlives the table that uses it (UseTableFont).
    std::unique_ptr<CFont> m_pTableFont;

public:
    enum : int { IDC_TABLE = 108 };  // the grid, in every table dialog

    CTableDialog(UINT templateId, CWnd* pParent, HINSTANCE hInstance, const TableDialogKind& kind,
                 const QueryPanel& panel);

    CMyListCtrl m_listTable;
    AcDbObjectIdArray m_idsOldRows;  // every row reference of the drawn table, headers included
    AcDbObjectId m_idFrame;

protected:
    // The grid (and the result list) bound to their controls.
    void DoDataExchange(CDataExchange* pDX) override;
    // The base's opening, then the table's columns, the dialog's own lists
    // (LoadLists), and from the frame read once the table drawn in it
    // (LoadExistingTable) and what the dialog shows of it (ShowFrame).
    BOOL OnInitDialog() override;
    // Enter adds a row (Enter that ends the typing of a cell only commits
    // the cell), Escape closes.
    bool OnEnterKey(const MSG* pMsg) override;
    bool OnEscapeKey() override;

    // The lists the dialog fills at opening, after the table's columns.
    virtual void LoadLists() {}
    // What the dialog shows of its frame at opening, after the drawn table.
    virtual void ShowFrame(const PlacedFrame& frame) {}
    // The table in a 16-unit "Arial" (CreateDialogFont), made once and kept
    // while the table uses it.
    void UseTableFont();
    // Reads the table drawn in the frame into the grid, which is emptied
    // first; a table that cannot be read leaves the grid empty.
    void LoadExistingTable(const PlacedFrame& frame);

    // The part lookup (CDiaQueryProcInfo) for a row's fields: on OK the
    // chosen part's number, name and version (0: not taken) go to their
    // controls and the quantity becomes "1".
    void ImportPart(int partNoId, int partNameId, int versionId, int quantityId);

    // The first selected row, or -1.
    int FirstSelectedRow() const;
    // Exchanges the cells of two rows from column 1 on; column 0 of both is
    // rewritten by position unless moves keep the codes.
    void SwapRows(int a, int b);
    // Moves the first selected row one place up (-1) or down (+1); the moved
    // row stays selected and the grid takes the focus. Nothing happens
    // without a selected row or at the end it would leave.
    void MoveSelectedRow(int direction);

    // A click on the table: the wait for a second click (WaitForSecondClick)
    // turns a double click into the cell's editor and gives false, as does a
    // dialog gone meanwhile. After a single click, true with the click's cell
    // in m_iClickRow and m_iClickCol and its place in `point`.
    bool SingleClickOnTable(NMHDR* pNMHDR, LRESULT* pResult, CPoint& point);
    int m_iClickRow = -1;
    int m_iClickCol = -1;

    // The dialog's checks before an insert: false stops it.
    virtual bool ConfirmInsert() = 0;
    // After the table is drawn in the frame as the insert read it: the
    // dialog's state kept and, when ticked, the rows saved.
    virtual void FinishInsert(PlacedFrame& frame);
    // The grid's rows replace the part's rows of the table under the frame's
    // drawing number, then the frame's record is written. Nothing happens
    // without a frame; a frame without a drawing number (or gone) writes
    // nothing, saying so.
    void SaveToDb(const PlacedFrame& frame);
    // The close path through the dialog's own pointer (EndModelessDialog).
    virtual void End() = 0;

    virtual afx_msg void OnAddRow() = 0;
    // Deletes the selected rows; with none selected, asks and on Yes deletes
    // every row. The rows from the first deleted position on get the codes of
    // their new positions; the row before that position is selected.
    afx_msg void OnDeleteRows();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnDblClkTable(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnInsertToDrawing();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    const TableDialogKind& m_kind;

private:
    // Whether the grid's table may be drawn into the frame: the frame opens
    // and its settings make a window, the section's settings make a table,
    // the row block exists (made now when missing; `blockId` gets it) and
    // every row, header and further columns included, lies inside the
    // frame, and no row of this table stands across the frame's border
    // (a row the dialog could not show). Otherwise says why and gives false;
    // nothing has been drawn, erased or written then. The insert reads the
    // frame and the section's settings (ReadTableSettings) once and hands
    // them to this check, which selects the frame's window once, and to the
    // drawing.
    bool CheckTableFits(const PlacedFrame& frame, const TableSettings& settings, AcDbObjectId& blockId);
    // The drawing part of an insert, after CheckTableFits; the caller holds
    // the document lock. The old rows are erased and the grid drawn at the
    // frame's table point and scale.
    void RedrawTable(const PlacedFrame& frame, const TableSettings& settings, AcDbObjectId blockId);
};

// Empties the combo and adds the part library's material kinds (TbParameters
// BOM_MatKind), selecting none; `kinds` gets them in the order read.
void FillMaterialKinds(CWnd* dialog, int comboId, CStringArray& kinds);

// The texts of a combo box, an edit or any control, "" when it is missing.
CString ControlText(CWnd* dialog, int id);
// The selected item of a list box, "" when none is selected.
CString SelectedText(CListBox& listBox);
