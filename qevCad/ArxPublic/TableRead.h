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

// Reads the table of row block `blockName` in the frame's window (its
// frame points LB to RT, entirely inside, "W"), sorted by `sortMode` (SortBlockRefsByPosition). `ids` gets
// every row reference found, headers included; `values` gets, for each data
// row in sorted order, one text per BlkTag entry of [section] in Config.ini
// ("" for a tag the row lacks); `columns` the number of BlkTag entries.
// Both arrays are appended to. A header is never read as a data row, so a
// table whose header was erased or stands out of the window keeps every
// data row. True when at least one reference was found and sorted; false,
// silently, without tags, frame points, a window of 10 units or a row, and
// for a frame with a problem (PlacedFrame::problem).
bool ReadTableRows(const PlacedFrame& frame, CString section, CString blockName, CString sortMode,
                   AcDbObjectIdArray& ids, CStringArray& values, int& columns);

// How many references of row block `blockName` stand across the border of
// the frame's window: partly inside, so ReadTableRows leaves them out. 0
// for a frame without points.
int CountRowsAcrossBorder(const PlacedFrame& frame, CString blockName);

// Of the tables a frame holds (the two process tables, the parts list, the
// weld table, the hole table) other than the one of row block `ownBlock`,
// the one with a row, wholly or partly in the frame's window, that a row of
// the table at `places` (row block `blockId`, the frame's scale) would lie
// over (FindRowUnderTable): its name and row block, as "工艺流程表(QEV_PROC)".
// Empty when none, and for a frame without points.
CString TableUnderRows(const PlacedFrame& frame, CString ownBlock, AcDbObjectId blockId,
                       const std::vector<TableRowPlace>& places);
