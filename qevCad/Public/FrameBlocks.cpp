/*
 * Looks up frame blocks by name and builds their selection filter from g_FrameBlocks.
 */
#include "FrameBlocks.h"

const FrameBlock* FindFrameBlock(const CString& blockName) {
    for (const FrameBlock& block : g_FrameBlocks)
        if (blockName.CompareNoCase(block.blockName) == 0) return &block;
    return nullptr;
}

CString FrameSelectionFilter() {
    CString filter;
    // Each frame name gets a leading "*" so prefixed inserts match, giving
    // "*RAVO-V3,*VOVI-A4L,*VOVI-A4P,ProcStatistics"; the sheet name has no wildcard.
    for (const FrameBlock& block : g_FrameBlocks) filter += CString(L"*") + block.blockName + L",";
    return filter + g_szProcStatisticsBlock;
}
