// A dialog that stays open keeps the id of a frame picked in one drawing
// while the user may turn to another drawing or close that one. Whatever it
// writes must go into the frame's own drawing while that drawing is the
// current one.
#pragma once
#include "StdAfx.h"

// True when the frame belongs to the current drawing. Otherwise (another
// drawing is current, the frame's drawing was closed, no frame) prints
// "\n请选择正确的图框!!!" and gives false.
bool CheckFrameInCurrentDrawing(AcDbObjectId idFrame);
