// Frame geometry: what the plug-in reads of a placed frame (a block
// reference of a title-block drawing).
#pragma once
#include "StdAfx.h"

// The name of the block a reference inserts, as stored. When the id does not
// open for read as a block reference, prints "\n选择的物体不是块!!!" and
// gives "".
CString GetBlockName(const AcDbObjectId& idBlockRef);
