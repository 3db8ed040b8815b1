#include "FrameGeometry.h"

#include <algorithm>
#include <cmath>

#include "BlockAttributes.h"
#include "GeomSelect.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TextUtils.h"

namespace {

const ACHAR* const kNoOffset = _T("0.00;0.00");

// What the frame points need of a reference: its block's name, its scale,
// its insertion point, and how it is turned.
struct Reference {
    CString blockName;
    AcGeScale3d scale;
    AcGePoint3d position;
    double rotation = 0;
    AcGeVector3d normal{0, 0, 1};
};

// False, silently, when the reference does not open.
bool ReadReference(const AcDbObjectId& idRef, Reference& reference) {
    AcDbBlockReference* pRef = NULL;
    if (acdbOpenObject(pRef, idRef, AcDb::kForRead) != Acad::eOk) return false;
    reference.scale = pRef->scaleFactors();
    reference.position = pRef->position();
    reference.rotation = pRef->rotation();
    reference.normal = pRef->normal();
    AcDbObjectId idBlock = pRef->blockTableRecord();
    pRef->close();
    reference.blockName.Empty();
    AcDbBlockTableRecord* pBlock = NULL;
    if (acdbOpenObject(pBlock, idBlock, AcDb::kForRead) == Acad::eOk) {
        AcString name;
        pBlock->getName(name);
        reference.blockName = name;
        pBlock->close();
    }
    return true;
}

// Whether the frame's points stand where its drawing does: not turned, not
// mirrored, x and y scaled alike. The z factor plays no part in a flat
// frame. Written so that a NaN anywhere counts as not upright.
bool IsUpright(const Reference& reference) {
    const double kTolerance = 1e-9;
    const AcGeScale3d& s = reference.scale;
    const AcGeVector3d& n = reference.normal;
    const bool turned = !(std::fabs(std::sin(reference.rotation)) <= kTolerance && std::cos(reference.rotation) > 0);
    const bool flat = n.z > 0 && std::hypot(n.x, n.y) <= kTolerance * n.z;
    const bool even = s.sx > 0 && s.sy > 0 && std::fabs(s.sx - s.sy) <= kTolerance * std::max(s.sx, s.sy);
    return !turned && flat && even;
}

// The section of a frame in BlockLocation.ini: its block name, upper-cased,
// so that "Ravo-V3" and "RAVO-V3" share one.
CString FrameSection(const CString& blockName) {
    CString strSection = blockName;
    strSection.MakeUpper();
    return strSection;
}

// Appends the five frame points of a reference at `ptIns` with x scale `s`;
// a section without LEFT first gets the border defaults written.
void AppendFramePoints(CIni& ini, const CString& strSection, const AcGePoint3d& ptIns, double s,
                       AcGePoint3dArray& points) {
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
}

// Appends the four table points from the frame points; a section without
// ProcIns first gets the four table keys written as "0.00;0.00".
void AppendTablePoints(CIni& ini, const CString& strSection, const AcGePoint3dArray& framePoints, double s,
                       AcGePoint3dArray& points) {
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

// Why the frame's window is no window, naming the key; empty when it is one.
CString FrameProblem(CIni& ini, const CString& strSection, const Reference& reference) {
    for (const ACHAR* key : {_T("LEFT"), _T("RIGHT"), _T("TOP"), _T("BOTTOM")}) {
        const double value = ini.ReadReal(strSection, key, 0);
        if (!(std::isfinite(value) && value > 0)) {
            CString problem;
            problem.Format(_T("BlockLocation.ini [%s] 的 %s 设置无效(须为正数)!"), strSection.GetString(), key);
            return problem;
        }
    }
    const double scale = reference.scale.sx;
    if (!std::isfinite(scale) || scale == 0) return _T("图框的比例无效!");
    // Its points would stand beside the drawn border and title block: tables
    // over the title block, windows that miss the part.
    if (!IsUpright(reference)) return g_szFrameNotUpright;
    return CString();
}

}  // namespace

const ACHAR* const g_szFrameNotUpright = _T("图框被旋转、镜像或X、Y比例不同(须摆正且X、Y比例相同)!");

bool ReadPlacedFrame(AcDbObjectId idFrame, PlacedFrame& frame) {
    frame.id = idFrame;
    frame.blockName.Empty();
    frame.block = nullptr;
    frame.scale = AcGeScale3d();
    frame.points.setLogicalLength(0);
    frame.tablePoints.setLogicalLength(0);
    frame.attributes.RemoveAll();
    frame.upright = true;
    Reference reference;
    if (!ReadReference(idFrame, reference)) return false;
    frame.blockName = reference.blockName;
    frame.scale = reference.scale;
    frame.block = FindFrameBlock(frame.blockName);
    const CString strSection = FrameSection(frame.blockName);
    CIni ini(PlugInFilePath(g_szBlockLocationIni));
    AppendFramePoints(ini, strSection, reference.position, frame.scale.sx, frame.points);
    AppendTablePoints(ini, strSection, frame.points, frame.scale.sx, frame.tablePoints);
    GetBlockAttributes(idFrame, frame.attributes);
    frame.upright = IsUpright(reference);
    frame.problem = FrameProblem(ini, strSection, reference);
    return true;
}

CString GetBlockName(const AcDbObjectId& idBlockRef) {
    Reference reference;
    if (!ReadReference(idBlockRef, reference)) {
        PrintNotABlock();
        return CString();
    }
    return reference.blockName;
}

void PrintNotABlock() { acutPrintf(_T("\n选择的物体不是块!!!")); }

void GetFramePoints(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points) {
    Reference reference;
    if (!ReadReference(idFrame, reference)) return;
    if (pScale) *pScale = reference.scale;
    CIni ini(PlugInFilePath(g_szBlockLocationIni));
    AppendFramePoints(ini, FrameSection(reference.blockName), reference.position, reference.scale.sx, points);
}

void GetTableInsertPoints(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points) {
    Reference reference;
    if (!ReadReference(idFrame, reference)) {
        // The frame points fail silently; the one message comes from here.
        PrintNotABlock();
        return;
    }
    if (pScale) *pScale = reference.scale;
    const CString strSection = FrameSection(reference.blockName);
    CIni ini(PlugInFilePath(g_szBlockLocationIni));
    AcGePoint3dArray framePoints;
    AppendFramePoints(ini, strSection, reference.position, reference.scale.sx, framePoints);
    AppendTablePoints(ini, strSection, framePoints, reference.scale.sx, points);
}

void GetTableInsertPointsFixed(const AcDbObjectId& idFrame, AcGeScale3d* pScale, AcGePoint3dArray& points) {
    // Fixed offsets in place of the file's table keys; the border still
    // comes from the frame points.
    AcGeScale3d scale;
    AcGePoint3dArray framePoints;
    GetFramePoints(idFrame, &scale, framePoints);
    if (framePoints.length() != 5) return;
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
    return FindFrameBlock(GetBlockName(idPicked)) != nullptr;
}
