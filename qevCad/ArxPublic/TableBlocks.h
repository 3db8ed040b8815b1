// Table row blocks: every table the plug-in draws is a column of references
// of one row block, a one-row grid of lines with one attribute definition
// per column. The row block is defined from a table section of Config.ini:
//   BlkTag      ";" list of attribute tags, one per column
//   BlkPrompt   per column the prompt and default text (a header row shows it)
//   BlkWidth    per column the width at scale 1 (leading whole number)
//   BlkVisible  per column 1 for a visible cell, anything else invisible
//   Rows        data rows per column before DIAPROC and DIAWELD tables wrap
// A header row (an empty attribute map, so the prompts show) stands at the
// table's insertion point; data rows stack upward from it, 5 x the x scale
// apart, on the layer MARK.
//
// A row block, once in a drawing, is never redefined: the drawing keeps the
// tables it was drawn with. So a tag added to BlkTag later has no attribute
// in that drawing's older row block; its cells are not stored there and
// read back as "".
//
// None of these takes a document lock: the dialogs hold one around them.
#pragma once
#include "StdAfx.h"

#include <vector>

// The table row's fixed geometry.
constexpr int kTableRowHeight = 5;
constexpr double kTableTextHeight = 2.0;

// Items of a table list as their leading whole numbers ("12.5" is 12, a
// text that does not begin with a number 0), appended to `numbers`.
void ToWholeNumbers(const CStringArray& items, AcDbIntArray& numbers);

// What drawing a table takes of its section of Config.ini, read once for
// each action that draws or checks a table.
struct TableSettings {
    CStringArray tags;     // BlkTag
    CStringArray prompts;  // BlkPrompt
    AcDbIntArray widths;   // BlkWidth, the leading whole number of each entry
    AcDbIntArray visible;  // BlkVisible, likewise
    int totalWidth = 0;     // 0 when ReadTableSettings refused the section
    CString problem;        // why it refused it, or empty
    int rowsPerColumn = 7;  // Rows; below 2 or no number counts as 7
    int wrapDirection = 0;  // DIAPROC +1 (to the right), DIAWELD -1 (to the left), others 0 (one column)
};

// Reads [section] of the ini file for drawing its table. False, with
// `settings.problem` saying which key of the section cannot make a table (a
// width that is no positive whole number, a total width past 100000, no
// tags), when the table must not be drawn; `settings` then still holds the
// lists read.
bool ReadTableSettings(CString iniPath, CString section, TableSettings& settings);

// Makes sure the row block `blockName` exists, defined from a table's
// settings (ReadTableSettings), and gives its id. The section's four lists
// must hold the same number of entries, at least one, and every width must
// be a positive whole number of at most 100000; otherwise nothing is defined
// (an existing block of that name is not used either). False, after printing
// "\n<failText>", when no id results.
bool CreateTableRowBlock(AcDbObjectId* pBlockId, const TableSettings& settings, CString blockName,
                         CString baseCorner, CString failText);

// Defines the row block when the working drawing has no block of that name
// (names compare without regard to case); otherwise only gives the existing
// block's id. The base corner ("LT", "RB", "RT", compared exactly; anything
// else is "LB") becomes the block's origin. Lines and attribute definitions
// take the drawing's current properties (its current layer among them). A
// null style is the drawing's current text style.
void CreateRowBlockDefinition(CString blockName, const AcDbIntArray& widths, int rowHeight, CString baseCorner,
                              double textHeight, AcDbObjectId textStyle, const AcDbIntArray& visible,
                              const CStringArray& tags, const CStringArray& prompts, const CStringArray& defaults,
                              AcDbObjectId* pBlockId);

// Adds the grid lines of one row to the record (left edge, the right edge of
// each column, bottom, top) and appends the cell centres to `centres` and
// the corners LB, LT, RB, RT to `corners`.
void DrawRowGrid(const AcDbIntArray& widths, int rowHeight, AcDbBlockTableRecord* record,
                 AcGePoint3dArray& centres, AcGePoint3dArray& corners);

// One middle-centred attribute definition per tag at its cell centre.
void AddRowAttributeDefinitions(AcDbBlockTableRecord* record, const AcGePoint3dArray& centres, double textHeight,
                                AcDbObjectId textStyle, const AcDbIntArray& visible, const CStringArray& tags,
                                const CStringArray& prompts, const CStringArray& defaults);

// Where each reference of a table of `rowCount` data rows stands, in the
// order InsertTable draws them: the header at `start`, the rows above it,
// each further column's header first.
struct TableRowPlace {
    AcGePoint3d point;
    int row;  // the grid row, -1 for a header
};
std::vector<TableRowPlace> PlaceTableRows(const TableSettings& settings, const AcGePoint3d& start, double scale,
                                          int rowCount);

// How the references of the row block `blockId` at `places`, scaled by
// `scale`, stand in the window leftBottom-rightTop, judged by the row's
// lines (as a window selection sees it; the cells are fitted into them):
// all inside and apart, some outside (also for a block without lines or a
// coordinate that is not finite), or inside but overlapping each other (a
// row block the drawing keeps from wider BlkWidth settings than the ones
// that now place its further columns).
enum class TableRowsFit { kInside, kOutside, kOverlapping };
TableRowsFit FitTableRows(AcDbObjectId blockId, const std::vector<TableRowPlace>& places, double scale,
                          const AcGePoint3d& leftBottom, const AcGePoint3d& rightTop);

// The first of `rows` (references of other tables' row blocks) that a row of
// the table of row block `blockId` at `places`, scaled by `scale`, would lie
// over, judged by the rows' lines as FitTableRows judges them; rows that
// only touch lie beside each other. Null when none.
AcDbObjectId FindRowUnderTable(AcDbObjectId blockId, const std::vector<TableRowPlace>& places, double scale,
                               const AcDbObjectIdArray& rows);

// Draws a header and one row per grid row at *pPoint with *pScale, column
// i of the grid filling the attribute of BlkTag[i]. DIAPROC tables continue
// to the right and DIAWELD tables to the left after every `Rows` rows, each
// further column under a header of its own (PlaceTableRows). On return
// *pPoint is where a next row of the last column would go. A null block id,
// or settings ReadTableSettings refused, draw nothing. Callers check the
// table fits its frame first (FitTableRows).
void InsertTable(AcDbObjectId blockId, AcGePoint3d* pPoint, AcGeScale3d* pScale, const TableSettings& settings,
                 CListCtrl* pGrid);

// Narrows every visible, non-empty cell of the row that is wider than its
// column (widths[i] x the x scale) to fill it exactly. Columns of no
// positive width are left alone, as are tags not among `tags`.
void FitAttributeWidths(AcDbObjectId refId, AcGeScale3d* pScale, const CStringArray& tags,
                        const AcDbIntArray& widths);

// Defines four sample row blocks AAA, BBB, CCC and DDD, one per base corner.
// A routine for trying the definition out; no command runs it.
void TestRowBlocks();
