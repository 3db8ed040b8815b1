#include "ArxPublic/FrameGeometry.h"

CString GetBlockName(const AcDbObjectId& idBlockRef) {
    AcDbBlockReference* pRef = NULL;
    if (acdbOpenObject(pRef, idBlockRef, AcDb::kForRead) != Acad::eOk) {
        acutPrintf(_T("\n选择的物体不是块!!!"));
        return CString();
    }
    AcDbObjectId idBlock = pRef->blockTableRecord();
    pRef->close();
    CString strName;
    AcDbBlockTableRecord* pBlock = NULL;
    if (acdbOpenObject(pBlock, idBlock, AcDb::kForRead) == Acad::eOk) {
        AcString name;
        pBlock->getName(name);
        strName = name;
        pBlock->close();
    }
    return strName;
}
