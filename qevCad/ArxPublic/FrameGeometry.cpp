#include "FrameGeometry.h"

#include "GeomSelect.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "TextUtils.h"

namespace {

const ACHAR* const kBlockLocationIni = _T("BlockLocation.ini");
const ACHAR* const kNoOffset = _T("0.00;0.00");

CString BlockLocationIniPath() { return PlugInFilePath(kBlockLocationIni); }

// The section of a frame: its block name, upper-cased, so that "Ravo-V3"
// and "RAVO-V3" share one.
CString FrameSection(const AcDbObjectId& idFrame) {
    CString strSection = GetBlockName(idFrame);
    strSection.MakeUpper();
    return strSection;
}

// The frame's scale and frame points; false when the frame gave no points.
bool FramePointsOf(const AcDbObjectId& idFrame, AcGeScale3d& scale, AcGePoint3dArray& points) {
    GetFramePoints(idFrame, &scale, points);
    return points.length() == 5;
}

}  // namespace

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

void GetFramePoints(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points) {
    AcDbBlockReference* pRef = NULL;
    if (acdbOpenObject(pRef, idFrame, AcDb::kForRead) != Acad::eOk) return;
    AcGeScale3d scale = pRef->scaleFactors();
    if (pScale) *pScale = scale;
    double s = scale.sx;
    AcGePoint3d ptIns = pRef->position();

    CString strSection = FrameSection(idFrame);
    CIni ini(BlockLocationIniPath());
    if (!ini.HasKey(strSection, _T("LEFT"))) {
        ini.WriteReal(strSection, _T("LEFT"), 0.0, -1);
        ini.WriteReal(strSection, _T("RIGHT"), 5.0, -1);
        ini.WriteReal(strSection, _T("TOP"), 5.0, -1);
        ini.WriteReal(strSection, _T("BOTTOM"), 0.0, -1);
    }
    double dLeft = ini.ReadReal(strSection, _T("LEFT"), 0);
    double dRight = ini.ReadReal(strSection, _T("RIGHT"), 0);
    double dTop = ini.ReadReal(strSection, _T("TOP"), 0);
    double dBottom = ini.ReadReal(strSection, _T("BOTTOM"), 0);

    AcGePoint3d ptLB(ptIns.x - s * dLeft, ptIns.y - s * dBottom, ptIns.z);
    AcGePoint3d ptRT(ptIns.x + s * dRight, ptIns.y + s * dTop, ptIns.z);
    points.append(ptIns);
    points.append(ptLB);
    points.append(ptRT);
    points.append(AcGePoint3d(ptLB.x, ptRT.y, ptIns.z));
    points.append(AcGePoint3d(ptRT.x, ptLB.y, ptIns.z));
    pRef->close();
}

void GetTableInsertPoints(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points) {
    AcGeScale3d scale;
    AcGePoint3dArray framePoints;
    if (!FramePointsOf(idFrame, scale, framePoints)) {
        // The frame points fail silently; the one message comes from here.
        GetBlockName(idFrame);
        return;
    }
    if (pScale) *pScale = scale;
    double s = scale.sx;
    CString strSection = FrameSection(idFrame);
    CIni ini(BlockLocationIniPath());
    if (!ini.HasKey(strSection, _T("ProcIns"))) {
        ini.WriteValue(strSection, _T("ProcIns"), kNoOffset);
        ini.WriteValue(strSection, _T("DetailIns"), kNoOffset);
        ini.WriteValue(strSection, _T("HoleIns"), kNoOffset);
        ini.WriteValue(strSection, _T("WeldIns"), kNoOffset);
    }
    CString strProc = ini.ReadValue(strSection, _T("ProcIns"), kNoOffset);
    CString strDetail = ini.ReadValue(strSection, _T("DetailIns"), kNoOffset);
    CString strHole = ini.ReadValue(strSection, _T("HoleIns"), kNoOffset);
    CString strWeld = ini.ReadValue(strSection, _T("WeldIns"), kNoOffset);
    const AcGePoint3d& ptLB = framePoints[kFrameLB];
    const AcGePoint3d& ptRB = framePoints[kFrameRB];
    points.append(ParseOffsetPoint(ptLB, strProc, s));
    points.append(ParseOffsetPoint(ptRB, strDetail, s));
    points.append(ParseOffsetPoint(ptRB, strHole, s));
    points.append(ParseOffsetPoint(ptRB, strWeld, s));
}

void GetTableInsertPointsFixed(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points) {
    // Fixed offsets in place of the file's table keys; the border still
    // comes from the frame points.
    AcGeScale3d scale;
    AcGePoint3dArray framePoints;
    if (!FramePointsOf(idFrame, scale, framePoints)) return;
    if (pScale) *pScale = scale;
    double s = scale.sx;
    const AcGePoint3d& ptLB = framePoints[kFrameLB];
    const AcGePoint3d& ptRB = framePoints[kFrameRB];
    points.append(OffsetPoint(ptLB, 5 * s, 5 * s));
    points.append(OffsetPoint(ptRB, -120 * s + 5 * s, 0));
    points.append(OffsetPoint(ptRB, -5 * s, 50 * s));
    points.append(OffsetPoint(ptRB, -45 * s, 50 * s));
}

AcGePoint3d ParseOffsetPoint(const AcGePoint3d& base, const CString& offset, double scale) {
    double dx = ParseLeadingNumber(SplitAtChar(offset, _T(';'), TRUE));
    double dy = ParseLeadingNumber(SplitAtChar(offset, _T(';'), FALSE));
    return OffsetPoint(base, dx * scale, dy * scale);
}

bool PickFrame(AcDbObjectId* pIdFrame) {
    ads_name ent;
    ads_point pt;
    if (acedEntSel(_T("\n请选择图框:"), ent, pt) != RTNORM) {
        acutPrintf(_T("\n未选择物体!!!"));
        return false;
    }
    AcDbObjectId idPicked;
    acdbGetObjectId(idPicked, ent);
    if (pIdFrame) *pIdFrame = idPicked;
    CString strName = GetBlockName(idPicked);
    strName.MakeUpper();
    return strName == _T("RAVO-V3") || strName == _T("VOVI-A4L") || strName == _T("VOVI-A4P");
}
