/*
 * Builds records of each frame reference's insertion point, block name, drawing number and part
 * name, and orders them by x. Frames are selected by a filter on INSERT entities whose block names
 * the frame filter admits.
 */
#include "FrameRecords.h"

#include <algorithm>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameBlocks.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TitleBlockTags.h"

bool CompareFrameX(const FrameRecord& a, const FrameRecord& b) { return a.ptInsert.x < b.ptInsert.x; }

void CollectFrameRecords(AcDbObjectIdArray ids, FrameRecordArray& records) {
    CMapStringToString attributes;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbBlockReference* pRef = NULL;
        if (acdbOpenObject(pRef, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        GetBlockAttributes(ids[i], attributes);
        AcDbObjectId idBlock = pRef->blockTableRecord();
        AcGePoint3d ptInsert = pRef->position();
        pRef->close();

        FrameRecord record;
        GetSymbolName(idBlock, record.csBlkName);
        record.ptInsert = ptInsert;
        record.idBlkRef = ids[i];
        attributes.Lookup(g_szTagDrawNo, record.csDrawNo);
        attributes.Lookup(g_szTagPartName, record.csPartName);
        records.push_back(record);
    }
    // The sort runs over the whole array, including records the caller passed in. std::sort is not
    // stable, so frames at equal x may come in any order.
    std::sort(records.begin(), records.end(), CompareFrameX);
}

int SelectFrames(const ACHAR* mode, AcDbObjectIdArray& ids) {
    const CString frames = FrameSelectionFilter();
    // Group 0 limits the selection to INSERT entities, and group 2 limits it to block names
    // matching the frame filter string.
    resbuf* pFilter = acutBuildList(RTDXF0, _T("INSERT"), 2, frames.GetString(), RTNONE);
    CSelectionSet ss;
    int nResult = acedSSGet(mode, NULL, NULL, pFilter, ss);
    // The filter is released right after the selection, whatever its result.
    acutRelRb(pFilter);
    if (nResult == RTNORM) ss.GetObjectIds(ids);
    return nResult;
}
