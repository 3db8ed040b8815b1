// Frames with tables in them, drawn as the table dialogs draw them: the row
// block defined from the plug-in's Config.ini, the table inserted at the
// frame's table point from a grid of rows, under a document lock.
#pragma once
#include <string>
#include <vector>

#include "FrameGeometry.h"
#include "ModifyEnt.h"  // EraseEntity, which the table tests use
#include "StdAfx.h"

using TableRows = std::vector<std::vector<std::wstring>>;

// One of the four tables a frame holds.
struct TableKind {
    const wchar_t* section;    // Config.ini section
    const wchar_t* block;      // row block name
    const wchar_t* corner;     // base corner of the row block
    const wchar_t* failText;   // the dialogs' failure text
    int point;                 // index of GetTableInsertPoints
};
extern const TableKind kProcTable, kProcNoTimeTable, kDetailTable, kWeldTable;

// A report grid holding the rows, as a dialog's grid holds them.
class TestGrid {
public:
    explicit TestGrid(const TableRows& rows, int columns = -1);
    ~TestGrid();
    TestGrid(const TestGrid&) = delete;
    TestGrid& operator=(const TestGrid&) = delete;
    CListCtrl* Get() { return &m_list; }

private:
    CListCtrl m_list;
};

// The plug-in folder's Config.ini.
CString ConfigIniPath();

// The frame as a command of the plug-in reads it (ReadPlacedFrame).
PlacedFrame Placed(AcDbObjectId frame);

// A frame of one of the shipped frame drawings ("VOVI-A4L" …) at a point,
// with the given title-block values.
AcDbObjectId InsertFrame(const wchar_t* blockName, const AcGePoint3d& at, double scale = 1.0,
                         const std::vector<std::pair<std::wstring, std::wstring>>& values = {});

// Turns, mirrors or scales a placed reference as a user's edit would:
// rotation (radians) about its insertion point, the three scale factors and
// its normal. Attributes stay as they are.
void SetStance(AcDbObjectId reference, double rotation, const AcGeScale3d& scale,
               const AcGeVector3d& normal = AcGeVector3d::kZAxis);

// Defines the row block and draws the table at the frame's table point,
// as the table dialogs do. False when the row block is refused.
bool DrawTable(AcDbObjectId frame, const TableKind& kind, const TableRows& rows);
// The same at a point and scale of one's choosing.
bool DrawTableAt(const TableKind& kind, const TableRows& rows, AcGePoint3d at, double scale = 1.0);

// The live model-space references of a block, in drawing order.
std::vector<AcDbObjectId> TableRefs(const wchar_t* blockName);

// `count` rows of `columns` cells "r<row>c<column>", the first cell the
// row's number from 1.
TableRows NumberedRows(int count, int columns);
