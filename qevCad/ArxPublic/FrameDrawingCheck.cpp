/*
 * Checks that a frame id's database is the working database; the checking variant also prints the
 * refusal when it is not.
 */
#include "FrameDrawingCheck.h"

bool FrameIsOfCurrentDrawing(AcDbObjectId idFrame) {
    AcDbDatabase* current = acdbHostApplicationServices()->workingDatabase();
    return current && !idFrame.isNull() && idFrame.database() == current;
}

bool CheckFrameOfCurrentDrawing(AcDbObjectId idFrame) {
    if (FrameIsOfCurrentDrawing(idFrame)) return true;
    acutPrintf(L"\n请选择正确的图框!!!");
    return false;
}
