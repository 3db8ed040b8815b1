/*
 * Provides extents, point and angle arithmetic, window selection and position ordering of block
 * references. Entity extents go through one helper that reports whether the entity opened, which
 * the single-entity getter and the union over many entities share. Window selection zooms the view
 * around the window, converts the world corners to the current UCS and collects the ids of the
 * selection set. Block references are opened for their positions, ordered by stable sorts chosen
 * by a mode string, and their ids are appended in that order.
 */
#include "GeomSelect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ArxUtility.h"

namespace {

// GetEntityExtents that tells whether the entity opened.
bool ReadEntityExtents(const AcDbObjectId& idEntity, AcGePoint3d& ptMin, AcGePoint3d& ptMax) {
    AcDbEntity* pEnt = NULL;
    if (acdbOpenAcDbEntity(pEnt, idEntity, AcDb::kForRead) != Acad::eOk) return false;
    AcDbExtents ext;
    // A failed computation is replaced by a freshly built default box, so the caller gets defined
    // empty extents instead of whatever the failed call left.
    if (pEnt->getGeomExtents(ext) != Acad::eOk) ext = AcDbExtents();
    pEnt->close();
    ptMin = ext.minPoint();
    ptMax = ext.maxPoint();
    return true;
}

}  // namespace

// ---- extents ---------------------------------------------------------------------

void GetEntityExtents(const AcDbObjectId& idEntity, AcGePoint3d& ptMin, AcGePoint3d& ptMax) {
    ReadEntityExtents(idEntity, ptMin, ptMax);
}

bool ExtentsSpanArea(const AcGePoint3d& ptMin, const AcGePoint3d& ptMax) {
    // Infinities are rejected here because they would pass the comparisons below, for example a
    // minimum x of -inf against a maximum x of 0.
    for (double v : {ptMin.x, ptMin.y, ptMax.x, ptMax.y})
        if (!std::isfinite(v)) return false;
    return ptMin.x < ptMax.x && ptMin.y < ptMax.y;
}

bool GetEntitiesExtents(const AcDbObjectIdArray& ids, AcGePoint3d& ptMin, AcGePoint3d& ptMax) {
    if (ids.isEmpty()) return false;
    // The start box is inverted, so the first opened entity replaces it. If no entity opens, the
    // result is still true with minimum 9999999 above maximum -9999999, which ExtentsSpanArea
    // rejects. Extents beyond ±9999999 are clamped to those bounds.
    AcGePoint3d ptAllMin(9999999.0, 9999999.0, 0), ptAllMax(-9999999.0, -9999999.0, 0);
    for (int i = 0; i < ids.length(); ++i) {
        AcGePoint3d ptEntMin, ptEntMax;
        if (!ReadEntityExtents(ids[i], ptEntMin, ptEntMax)) continue;
        if (ptEntMin.x < ptAllMin.x) ptAllMin.x = ptEntMin.x;
        if (ptEntMin.y < ptAllMin.y) ptAllMin.y = ptEntMin.y;
        if (ptEntMax.x > ptAllMax.x) ptAllMax.x = ptEntMax.x;
        if (ptEntMax.y > ptAllMax.y) ptAllMax.y = ptEntMax.y;
        // z is not combined: both z values come from the last entity that opened, and stay 0 when
        // none opens.
        ptAllMin.z = ptEntMin.z;
        ptAllMax.z = ptEntMax.z;
    }
    ptMin = ptAllMin;
    ptMax = ptAllMax;
    return true;
}

// ---- points and angles -------------------------------------------------------------

void ToAdsPoint(const AcGePoint3d& pt, ads_point result) {
    result[0] = pt.x;
    result[1] = pt.y;
    result[2] = pt.z;
}

AcGePoint3d To3dPoint(const AcGePoint2d& pt) { return AcGePoint3d(pt.x, pt.y, 0); }

AcGePoint2d MidPoint(const AcGePoint2d& a, const AcGePoint2d& b) {
    return AcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2);
}

AcGePoint3d MidPoint(const AcGePoint3d& a, const AcGePoint3d& b) {
    return AcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

AcGePoint3d PolarPoint(const AcGePoint3d& base, double angle, double distance) {
    ads_point ptBase, ptResult;
    ToAdsPoint(base, ptBase);
    acutPolar(ptBase, angle, distance, ptResult);
    return asPnt3d(ptResult);
}

AcGePoint3d OffsetPoint(const AcGePoint3d& pt, double dx, double dy) {
    return AcGePoint3d(pt.x + dx, pt.y + dy, pt.z);
}

// 4·atan(1) gives π to double precision.
double GetPI() { return 4 * std::atan(1.0); }

double RadianToDegree(double radians) { return radians * 180 / GetPI(); }

double DegreeToRadian(double degrees) { return degrees * GetPI() / 180; }

// When either argument is NaN, the comparison is false and b is returned; MaxOf behaves the same
// way.
double MinOf(double a, double b) { return b > a ? a : b; }

double MaxOf(double a, double b) { return a > b ? a : b; }

// ---- selection ----------------------------------------------------------------------

void SelectInWindow(const AcGePoint3d& pt1, const AcGePoint3d& pt2, const resbuf* filter, const CString& mode,
                    AcDbObjectIdArray& ids, double viewMargin) {
    const AcGeVector3d margin(viewMargin, viewMargin, 0);
    const bool grown = viewMargin > 0;
    // With a positive margin, the zoom box is the normalised box of the corners grown on each
    // side. For example, (10,0) and (0,20) with margin 5 zoom to (-5,-5)–(15,25). Without a
    // margin, the corners go to CTempZoom as given. The zoom lasts until the function returns.
    CTempZoom zoom(grown ? AcGePoint3d(std::min(pt1.x, pt2.x), std::min(pt1.y, pt2.y), pt1.z) - margin : pt1,
                   grown ? AcGePoint3d(std::max(pt1.x, pt2.x), std::max(pt1.y, pt2.y), pt2.z) + margin : pt2);
    // The platform takes the corners in the current UCS. Under a UCS that is
    // only moved this is the same window; under a rotated UCS the converted
    // corners span a UCS-aligned rectangle that differs from the world
    // window. Frames are taken as upright in world coordinates throughout,
    // so rotated user systems are not supported here.
    ads_point ptFirst, ptSecond, ptWorld;
    ToAdsPoint(pt1, ptWorld);
    // A last argument of 0 converts the value as a point, so a UCS origin shift is applied.
    acdbWcs2Ucs(ptWorld, ptFirst, 0);
    ToAdsPoint(pt2, ptWorld);
    acdbWcs2Ucs(ptWorld, ptSecond, 0);
    CSelectionSet ss;
    if (acedSSGet(mode, ptFirst, ptSecond, filter, ss) == RTNORM) ss.GetObjectIds(ids);
}

// ---- block references by position ---------------------------------------------------------

bool CompareYAscending(const BlockRefPosition& a, const BlockRefPosition& b) { return a.ptInsert.y < b.ptInsert.y; }

bool CompareXAscending(const BlockRefPosition& a, const BlockRefPosition& b) { return a.ptInsert.x < b.ptInsert.x; }

bool CompareYDescending(const BlockRefPosition& a, const BlockRefPosition& b) { return a.ptInsert.y > b.ptInsert.y; }

void SortBlockRefsByPosition(AcDbObjectIdArray ids, CString mode, AcDbObjectIdArray& sorted) {
    std::vector<BlockRefPosition> entries;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbBlockReference* pRef = NULL;
        // Ids that do not open as block references are dropped before any sort.
        if (acdbOpenObject(pRef, ids[i], AcDb::kForRead) != Acad::eOk) continue;
        entries.push_back({pRef->position(), ids[i]});
        pRef->close();
    }
    if (entries.empty()) return;
    // Stable sorts throughout: rows of equal height keep their selection
    // order, and "YLL" needs its first pass stable for entries equal in both.
    mode.MakeUpper();
    // Sorting by x first, then stably by y, gives y order with x breaking ties. For example,
    // (5,0), (1,0), (3,-2) end as (3,-2), (1,0), (5,0).
    if (mode == _T("YLL")) {
        std::stable_sort(entries.begin(), entries.end(), CompareXAscending);
        std::stable_sort(entries.begin(), entries.end(), CompareYAscending);
    } else if (mode == _T("YL")) {
        std::stable_sort(entries.begin(), entries.end(), CompareYAscending);
    } else if (mode == _T("YB")) {
        std::stable_sort(entries.begin(), entries.end(), CompareYDescending);
    }
    // The ids are appended after any ids already in `sorted`.
    for (const BlockRefPosition& entry : entries) sorted.append(entry.id);
}
