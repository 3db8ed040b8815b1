#include "FrameDrawingCheck.h"

bool CheckFrameInCurrentDrawing(AcDbObjectId idFrame) {
    AcDbDatabase* current = acdbHostApplicationServices()->workingDatabase();
    // The ids of a closed drawing name no database any more.
    if (current && !idFrame.isNull() && idFrame.database() == current) return true;
    acutPrintf(L"\n请选择正确的图框!!!");
    return false;
}
