// The frame blocks: the title-block drawings of the plug-in's folder, one per
// frame style (UserConf.ini FrameStyle), each inserted under its drawing's
// name. Any letter case of a name is the same block.
#pragma once
#include "StdAfx.h"

inline constexpr const ACHAR* g_szFrameBlockA3 = L"RAVO-V3";
inline constexpr const ACHAR* g_szFrameBlockA4Landscape = L"VOVI-A4L";
inline constexpr const ACHAR* g_szFrameBlockA4Portrait = L"VOVI-A4P";
// The process statistics sheet: no frame style, but listed, printed and
// written to the database with the frames.
inline constexpr const ACHAR* g_szProcStatisticsBlock = L"ProcStatistics";

struct FrameBlock {
    LPCTSTR style;      // "A3", "A4L", "A4P"
    LPCTSTR blockName;  // g_szFrameBlockA3, ...
};
inline constexpr FrameBlock g_FrameBlocks[] = {
    {L"A3", g_szFrameBlockA3},
    {L"A4L", g_szFrameBlockA4Landscape},
    {L"A4P", g_szFrameBlockA4Portrait},
};

// The frame block of that name (compared without regard to case), or null.
const FrameBlock* FindFrameBlock(const CString& blockName);

// The block names (group 2 of a selection filter) that select every frame
// as inserted, under any prefix, and the process statistics sheet.
CString FrameSelectionFilter();
