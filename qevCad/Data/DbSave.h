// Saving frames and their tables to the shop database: a frame's title
// block into the part's TbComponentInfo record, each of its four tables into
// the part's rows of TbProcedure or TbMaterial. The part key is the frame's
// drawing number (DRAW'NO.). Every write is refused when an existing record
// it would replace is approved ("已审核"), or when the check cannot be made
// (and then it says so, not that the record is approved), and ends with one
// report (ReportDbWrite). A table write replaces the part's
// rows (for TbMaterial those of its Step) in one transaction, so a failure
// keeps the rows that were there.
#pragma once
#include <functional>

#include "StdAfx.h"
#include "ado/ADOKit.h"

#include "FrameGeometry.h"

// ---- column tables -------------------------------------------------------------------

// One frame tag and the TbComponentInfo column that receives its value.
struct FrameTagColumn {
    wchar_t szTag[20];
    wchar_t szColumn[20];
};
extern const FrameTagColumn g_FrameTagColumns[];
extern const int g_nFrameTagColumnCount;  // 20

// Empty the arrays and fill them with the twenty tags and their columns.
void FrameTagColumns(CStringArray& tags, CStringArray& columns);

// The database columns of a table's cells, by position; each empties the array first.
void ProcColumns(CStringArray& columns);        // 11, the process table with times
void ProcNoTimeColumns(CStringArray& columns);  // 3, without times
void DetailColumns(CStringArray& columns);      // 6, the parts list
void WeldColumns(CStringArray& columns);        // 6, the weld components

// ---- the four row tables ----------------------------------------------------------------

// Where a drawn table's rows go, and how their writes are reported.
struct RowTableInfo {
    LPCTSTR section;                        // Config.ini section of the drawn table
    LPCTSTR blockName;                      // its row block
    void (*fillColumns)(CStringArray&);     // its column list
    LPCTSTR table;                          // "TbProcedure" or "TbMaterial"
    short step;                             // TbMaterial's Step; 0 for TbProcedure
    LPCTSTR label;                          // what the report names
    LPCTSTR approvedMessage;                // printed when the rows are approved
    LPCTSTR uncheckedMessage;               // printed when their approval could not be checked
};
extern const RowTableInfo g_ProcNoTimeRows, g_ProcRows, g_WeldRows, g_DetailRows;

// All columns of the part's rows of the table (and of its Step).
CADOStatement PartRowsStatement(const RowTableInfo& info, const CString& drawingNo);

// The approval check of the part's rows: true when they may be replaced;
// otherwise the table's message (approved, or could not be checked) is
// printed and the result is false.
bool CheckRowsNotApproved(const RowTableInfo& info, const CString& drawingNo);

// Sets the fields of a new record beyond PartNo and the column list (the
// weld dialog's FCode and PartIndex); `row` counts from 0.
using ExtraFieldsFn = std::function<void(CADORecordset& record, int row)>;

// Replaces the part's rows of the table by `values` (row-major, `columns`
// cells a row; cell i goes to column i of the list, an empty cell as NULL)
// in one transaction: delete, then one record per row with PartNo, the
// cells, `extra` and Step. Needs at least as many cells a row as the column
// list has columns; otherwise nothing is touched. Reports with `label` and
// returns whether the rows were written.
bool ReplaceTableRows(const RowTableInfo& info, const CString& label, const CString& drawingNo,
                      const CStringArray& values, int columns, const ExtraFieldsFn& extra = nullptr);

// "\n%s属性值不能为空!" with DRAW'NO.: a part is never written without its number.
void PrintMissingDrawingNo();

// ---- writers -------------------------------------------------------------------------------

// Writes the part's TbComponentInfo record from the frame's attribute map:
// edits the one record of that drawing number, or adds one when there is
// none or several. A tag the map lacks leaves its column as it is; a tag
// with an empty value empties it. True exactly when the record was written
// (its success report printed).
bool SaveFrameToDb(const CMapStringToString& attributes);

// Writes the frame's record and, when it has a drawing number, its four
// tables; with `updateLibrary` then runs the part-library procedure. The
// result is SaveFrameToDb's.
bool SaveFrameAll(const PlacedFrame& frame, bool updateLibrary);

// Writes the frame's four tables under the map's drawing number (not the
// frame record); nothing but the message when the number is empty.
void SaveFrameTables(const PlacedFrame& frame, const CMapStringToString& attributes);

// One table of the frame each, read back from the drawing.
void SaveProcNoTimeTable(const PlacedFrame& frame, const CString& drawingNo);
void SaveProcTable(const PlacedFrame& frame, const CString& drawingNo);
void SaveWeldTable(const PlacedFrame& frame, const CString& drawingNo);
void SaveDetailTable(const PlacedFrame& frame, const CString& drawingNo);
