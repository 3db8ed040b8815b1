// Frames found in the drawing, listed from left to right: quick print, the
// bill-of-material export and the weld table all start from these.
#pragma once
#include <vector>
#include "StdAfx.h"

struct FrameRecord {
    AcGePoint3d ptInsert;  // world coordinates
    AcDbObjectId idBlkRef;
    CString csBlkName;
    CString csDrawNo;    // attribute "DRAW'NO.", empty when absent
    CString csPartName;  // attribute "PART'NAME", empty when absent
};
typedef std::vector<FrameRecord> FrameRecordArray;

// Ascending X of the insertion points; Y and Z play no part.
bool CompareFrameX(const FrameRecord& a, const FrameRecord& b);

// Appends a record for every id that opens as a block reference (others are
// skipped without a word), then sorts the whole array by CompareFrameX.
void CollectFrameRecords(AcDbObjectIdArray ids, FrameRecordArray& records);

// Selects the frame references (block references the frame filter admits):
// mode "X" the whole drawing, NULL the user's own selection. Appends their
// ids and gives the selection's result (RTNORM when frames were found).
int SelectFrames(const ACHAR* mode, AcDbObjectIdArray& ids);
