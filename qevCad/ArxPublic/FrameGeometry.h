// Frame geometry: what the plug-in reads of a placed frame (a block
// reference of a title-block drawing). A frame's border and the places of its
// tables are not taken from the block's lines but from BlockLocation.ini in
// the plug-in's folder: per block name (upper-cased section) the distances
// LEFT, RIGHT, TOP and BOTTOM from the insertion point to the border, and the
// table offsets ProcIns (from the left-bottom corner) and DetailIns, HoleIns
// and WeldIns (from the right-bottom corner) as "dx;dy", all in the block's
// own units and multiplied by the reference's x scale. The points hold for an
// upright frame scaled alike in x and y; ReadPlacedFrame names any other
// (turned, mirrored, scaled unevenly) as a problem, so that nothing is
// placed, read or measured by points that miss its drawing.
#pragma once
#include "StdAfx.h"

#include "FrameBlocks.h"

// The frame points, in this order.
enum FramePointIndex { kFrameInsert = 0, kFrameLB = 1, kFrameRT = 2, kFrameLT = 3, kFrameRB = 4 };
// The table insertion points, in this order.
enum TablePointIndex { kTableProc = 0, kTableDetail = 1, kTableHole = 2, kTableWeld = 3 };

// The problem of a frame reference that is turned, mirrored or scaled
// unevenly.
extern const ACHAR* const g_szFrameNotUpright;

// A placed frame as one command reads it, once: the readers, measurements
// and savers of a command take it instead of each going back to the drawing
// and BlockLocation.ini. A modeless dialog reads it again for each action,
// as the frame may have been moved or edited in between.
struct PlacedFrame {
    AcDbObjectId id;
    CString blockName;                  // as stored
    const FrameBlock* block = nullptr;  // null for a block of no frame style
    AcGeScale3d scale;
    AcGePoint3dArray points;        // the five frame points (FramePointIndex)
    AcGePoint3dArray tablePoints;   // the four table points (TablePointIndex)
    CMapStringToString attributes;  // the title block (GetBlockAttributes)
    // Empty, or why the frame's window is no window: a border key of
    // BlockLocation.ini that is not a positive finite number (named), a
    // scale that is no number or 0, or a reference that is turned, mirrored
    // or scaled unevenly (g_szFrameNotUpright). Nothing is to be drawn into,
    // read from or measured in such a frame.
    CString problem;
    // Not turned, not mirrored, x and y scaled alike: its points stand on
    // its drawing's border and title block.
    bool upright = true;
    // The reference opened and gave its points.
    bool HasPoints() const { return points.length() == 5; }
};

// Reads the frame as GetFramePoints and GetTableInsertPoints do (writing a
// section's missing defaults) and its attributes. A reference that does not
// open leaves the value empty, silently; false then.
bool ReadPlacedFrame(AcDbObjectId idFrame, PlacedFrame& frame);

// The name of the block a reference inserts, as stored. When the id does not
// open for read as a block reference, prints "\n选择的物体不是块!!!"
// (PrintNotABlock) and gives "".
CString GetBlockName(const AcDbObjectId& idBlockRef);
// What the frame readers say of a frame that does not open as a block
// reference: "\n选择的物体不是块!!!".
void PrintNotABlock();

// Sets *pScale to the reference's scale factors and appends the five frame
// points (insertion, LB, RT, LT, RB). A section without LEFT first gets the
// border defaults LEFT 0, RIGHT 5, TOP 5, BOTTOM 0 written. When the
// reference does not open, nothing is set, appended or printed.
void GetFramePoints(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points);

// Sets *pScale as GetFramePoints does and appends the four table insertion
// points (process, detail, hole, weld). A section without ProcIns first gets
// the four table keys written as "0.00;0.00". When the frame does not open,
// prints "\n选择的物体不是块!!!" once, appends nothing and leaves the file
// alone.
void GetTableInsertPoints(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points);

// The same four points from fixed offsets instead of the file's table keys.
void GetTableInsertPointsFixed(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points);

// base + scale * (dx, dy), with "dx;dy" read as BlockLocation.ini holds it:
// without a ";" (or with one in the first place) the whole text is dx and dy
// is 0; each part is its leading decimal number, 0 when it has none.
AcGePoint3d ParseOffsetPoint(const AcGePoint3d& base, const CString& offset, double scale);

// Asks the user to pick a frame. False with "\n未选择物体!!!" when nothing is
// picked (*pIdFrame untouched); otherwise *pIdFrame is the picked entity and
// the result tells whether it inserts a frame block (FindFrameBlock). Another
// block says nothing; the caller decides.
bool PickFrame(AcDbObjectId* pIdFrame);
