// Reading a table back from the drawing: the row references of one table
// inside a frame's window, ordered by position, headers left out, the cells
// in the column order of the section's BlkTag list. The drawing is the
// primary store of every table; the table dialogs open on what this reads
// and the database savers write it.
#pragma once
#include "StdAfx.h"

#include <vector>

#include "FrameGeometry.h"
#include "TableBlocks.h"

// Whether a row reference is a header: its PINCDEX or WINDEX cell holds
// "序号", or it has attributes and each holds the default text of its row
// block's attribute definition of the same tag (a header is inserted with
// no values, so its cells show the prompts). `attributes` is the
// reference's map (GetBlockAttributes).
bool IsTableHeaderRow(AcDbObjectId refId, const CMapStringToString& attributes);

// The block references of a frame's window as one action sees them, selected
// once: every reference standing wholly or partly in the window LB to RT,
// with a frame's size around it in view, in the drawing's order; each with
// its block's name and whether it stands wholly inside, as a window
// selection ("W") finds it. The table readers, the border count and the
// overlap check of the action take it instead of each selecting again; an
// action that changes the drawing selects anew.
struct FrameWindowRow {
    AcDbObjectId id;
    CString blockName;  // as stored
    bool inside = false;
};
struct FrameWindowRows {
    std::vector<FrameWindowRow> rows;
    // The frame has no problem (PlacedFrame::problem) and a window of at
    // least 10 units: a table read from it is the whole table.
    bool readable = false;
};
// Nothing for a frame without points.
FrameWindowRows SelectFrameWindowRows(const PlacedFrame& frame);

// Reads the table of row block `blockName` standing wholly inside the
// window, sorted by `sortMode` (SortBlockRefsByPosition). `ids` gets every
// row reference found, headers included; `values` gets, for each data row in
// sorted order, one text per entry of `tags` (the section's BlkTag list; ""
// for a tag the row lacks); `columns` the number of tags. Both arrays are
// appended to. A header is never read as a data row, so a table whose header
// was erased or stands out of the window keeps every data row. True when at
// least one reference was found and sorted; false, silently, without tags, a
// readable window (FrameWindowRows::readable) or a row.
bool ReadTableRows(const FrameWindowRows& window, const CStringArray& tags, CString blockName, CString sortMode,
                   AcDbObjectIdArray& ids, CStringArray& values, int& columns);
// The same for an action that reads one table only: the tags of [section]
// in Config.ini, the frame's window selected for it.
bool ReadTableRows(const PlacedFrame& frame, CString section, CString blockName, CString sortMode,
                   AcDbObjectIdArray& ids, CStringArray& values, int& columns);

// How many references of row block `blockName` stand across the border of
// the window: partly inside, so ReadTableRows leaves them out.
int CountRowsAcrossBorder(const FrameWindowRows& window, CString blockName);

// Of the window's rows of the tables a frame holds (the two process tables,
// the parts list, the weld table, the hole table) other than the one of row
// block `ownBlock` (every table's when it is empty), the first that a row of
// the table at `places` (row block `blockId`, scaled by `scale`) would lie
// over (FindRowUnderTable): its table's name and row block, as
// "工艺流程表(QEV_PROC)". Empty when none.
CString TableUnderRows(const FrameWindowRows& window, CString ownBlock, AcDbObjectId blockId,
                       const std::vector<TableRowPlace>& places, double scale);
