// What the three table dialogs of the row-block tables share: the parts
// list (CDiaInsertDetail), the weld components (CDiaInsertWeld) and the
// process flow without times (CDiaProc). Each reads the table drawn in its
// frame into its grid, edits the rows there, and on "插入到文件" replaces
// the drawn table by the grid's rows and writes them to the database.
//
// The drawing is the primary store: the new table is drawn first and the
// database write comes after it. The row block is made before the old table
// is erased, so a table that cannot be drawn leaves the old one standing.
#pragma once
#include <functional>

#include "StdAfx.h"

#include "DbSave.h"
#include "MyListCtrl.h"

// The values in which the three dialogs' inserts differ.
struct TableDialogKind {
    const RowTableInfo& rows;  // section, row block, database table, Step, approval refusal
    LPCTSTR baseCorner;        // of the row block
    LPCTSTR failText;          // printed when the row block cannot be made
    int pointIndex;            // the frame's table point (GetTableInsertPoints)
    AcGePoint3d startPoint;    // where the table goes when the frame has no points
    double startScale;
    LPCTSTR label;             // what the database report names
};
extern const TableDialogKind g_DetailTableKind, g_WeldTableKind, g_ProcNoTimeTableKind;

// The code of a row at a position (from 0): a table's first column.
typedef CString (*RowCodeFn)(int position);
// The parts list's codes: the letters "ABDEFGHIJQRSTUVWXYZ" by position,
// empty from the 20th row on.
CString DetailRowCode(int position);
// The weld and process tables' numbers: position + 1.
CString RowNumberCode(int position);

// Reads the table drawn in the frame into the grid, which is emptied first;
// `oldRows` gets the ids of every row reference found (headers included).
// A table that cannot be read leaves the grid empty. `byLeadingNumber`
// orders the rows by the whole number at the start of column 0 (stable;
// 0 when none), as a table continued in further columns must be read.
void LoadDrawnTable(const TableDialogKind& kind, AcDbObjectId frame, CMyListCtrl& grid, AcDbObjectIdArray& oldRows,
                    bool byLeadingNumber = false);

// The drawing part of an insert; the caller holds the document lock. With
// rows in the grid the row block is made first: when it cannot be, the
// failure text is printed and the result is false with nothing erased.
// Then the old rows are erased and the grid drawn at the frame's table
// point and scale (the kind's starting point and scale when the frame has
// none).
bool RedrawTable(const TableDialogKind& kind, const CString& iniPath, AcDbObjectId frame,
                 const AcDbObjectIdArray& oldRows, CMyListCtrl& grid);

// The insert of a dialog after its own checks: hides the dialog and, under
// a document lock, redraws the table (RedrawTable) and, when it is drawn,
// runs `finish` (the settings and the database write). False when the row
// block could not be made: the dialog is shown again as it was.
bool InsertGridTable(CWnd* dialog, const TableDialogKind& kind, const CString& iniPath, AcDbObjectId frame,
                     const AcDbObjectIdArray& oldRows, CMyListCtrl& grid, const std::function<void()>& finish);

// The database part: the grid's rows replace the part's rows of the table
// under the frame's drawing number, then the frame's record is written.
// Nothing happens without a frame; a frame without a drawing number (or
// gone) writes nothing, saying so.
void SaveGridRows(const TableDialogKind& kind, AcDbObjectId frame, CMyListCtrl& grid,
                  const ExtraFieldsFn& extra = nullptr);

// The first selected row, or -1.
int FirstSelectedRow(CMyListCtrl& grid);

// Deletes the selected rows; with none selected, asks `askAll` (Yes/No) and
// on Yes deletes every row. The rows from the first deleted position on get
// the codes of their new positions; the row before that position is
// selected.
void DeleteSelectedRows(CMyListCtrl& grid, LPCTSTR askAll, RowCodeFn code);

// Exchanges the cells of two rows from column 1 on; with `code`, column 0
// of both is rewritten by position, else each keeps its code.
void ExchangeRows(CMyListCtrl& grid, int a, int b, RowCodeFn code);

// Moves the first selected row one place up (-1) or down (+1) through
// ExchangeRows; the moved row stays selected and the grid takes the focus.
// Nothing happens without a selected row or at the end it would leave.
void MoveSelectedRow(CMyListCtrl& grid, int direction, RowCodeFn code);

// The keys of a table dialog: Enter adds a row (Enter that ends the typing
// of a cell only commits the cell), Escape closes. True when the message was
// one of them; the dialog consumes it.
bool HandleTableDialogKeys(const MSG* pMsg, const std::function<void()>& addRow,
                           const std::function<void()>& close);

// Empties the combo and adds the part library's material kinds (TbParameters
// BOM_MatKind), selecting none; `kinds` gets them in the order read.
void FillMaterialKinds(CWnd* dialog, int comboId, CStringArray& kinds);

// "写入数据库" as UserConf.ini [section] DataStat holds it ("1", the default, ticks it).
void LoadWriteDbBox(CWnd* dialog, UINT checkId, const CString& userIni, const CString& section, const CString& statKey);
// Writes DataStat ("1" when the box is ticked, else "0") and gives it.
CString SaveWriteDbBox(CWnd* dialog, UINT checkId, const CString& userIni, const CString& section,
                       const CString& statKey);

// The texts of a combo box, an edit or any control, "" when it is missing.
CString ControlText(CWnd* dialog, int id);
