// Regions: planar areas made from closed curves and closing chains of curves.
#include "arx/dbents2.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Regions are flat loops of polyline vertices lying in a plane given by a normal and an elevation,
// each with a cached area. createFromCurves groups the input curves into loops on a common plane
// and makes one region per loop; the other methods read the cached area or walk the loop's closed
// segments for perimeter, extents and outline. transformBy moves the loop within its plane and
// rescales the cached area to match.
ACRX_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, L"REGION")

Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions) {
    // Every element must cast to AcDbCurve; one non-curve, or an empty input, returns
    // eInvalidInput before any region is created.
    std::vector<const AcDbCurve*> curves;
    for (int i = 0; i < curveSegments.length(); ++i) {
        auto* object = static_cast<const AcRxObject*>(curveSegments[i]);
        const AcDbCurve* curve = AcDbCurve::cast(object);
        if (!curve) return Acad::eInvalidInput;
        curves.push_back(curve);
    }
    if (curves.empty()) return Acad::eInvalidInput;
    Plane plane = PlaneOfCurves(curves);
    std::vector<std::vector<AcDbPolyline::Vertex>> loops;
    // For each loop, sources holds the indices of the curves that built it.
    std::vector<std::vector<int>> sources;
    if (!LoopsFromCurves(curves, plane, loops, &sources)) return Acad::eInvalidInput;
    for (size_t i = 0; i < loops.size(); ++i) {
        // The absolute value makes the area independent of the loop's winding direction.
        double area = std::fabs(SignedLoopArea(loops[i]));
        // A single closed curve knows its exact area (ellipses are chords in the loop).
        if (sources[i].size() == 1) {
            InternalAccess internal;
            double exact = 0;
            // If the curve cannot report its area, the polygon area of the loop is kept.
            if (curves[static_cast<size_t>(sources[i][0])]->getArea(exact) == Acad::eOk) area = exact;
        }
        // Each region is allocated with new and appended, so the caller's array receives the only
        // pointer to it.
        auto* region = new AcDbRegion();
        region->setLoop(loops[i], plane.n, plane.elevation, area);
        regions.append(region);
    }
    return Acad::eOk;
}

void AcDbRegion::setLoop(const std::vector<AcDbPolyline::Vertex>& loop, const AcGeVector3d& normal,
                            double elevation, double area) {
    m_loop = loop;
    // A zero normal falls back to the Z axis; any other normal is stored at unit length.
    m_normal = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
    m_elevation = elevation;
    m_area = area;
}

Acad::ErrorStatus AcDbRegion::getArea(double& area) const {
    assertReadEnabled();
    area = m_area;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getPerimeter(double& perimeter) const {
    assertReadEnabled();
    perimeter = 0;
    // Passing true includes the closing segment from the last vertex back to the first.
    for (const Segment& s : Segments(m_loop, true)) perimeter += s.length();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getNormal(AcGeVector3d& normal) const {
    assertReadEnabled();
    normal = m_normal;
    return Acad::eOk;
}
bool AcDbRegion::isNull() const {
    assertReadEnabled();
    // Fewer than two vertices counts as null; getOutline and whyDegenerate use the same threshold.
    return m_loop.size() < 2;
}

Acad::ErrorStatus AcDbRegion::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // Non-uniform scaling is rejected before anything changes, so the stored area stays a plain
    // multiple of the original.
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    if (Acad::ErrorStatus es = TransformPlanar(m_loop, m_normal, m_elevation, m); es != Acad::eOk) return es;
    // Area grows with the square of the scale, e.g. scale 2 turns an area of 10 into 40.
    m_area *= m.scale() * m.scale();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    // An empty loop returns eInvalidExtents with the extents already reset.
    if (m_loop.empty()) return Acad::eInvalidExtents;
    std::vector<AcGePoint2d> pts;
    for (const AcDbPolyline::Vertex& v : m_loop) pts.push_back(v.point);
    // Each segment adds its own extent points to the vertex list before all are lifted from the
    // plane into 3D.
    for (const Segment& s : Segments(m_loop, true)) s.addExtents(pts);
    AddPoints(extents, Plane(m_normal, m_elevation), pts);
    return Acad::eOk;
}

void AcDbRegion::getOutline(Outline& outline) const {
    assertReadEnabled();
    if (m_loop.size() >= 2) outline.addFace(LoopPoints(m_loop, true, Plane(m_normal, m_elevation)));
}

const char* AcDbRegion::whyDegenerate() const { return m_loop.size() >= 2 ? "" : "a region without a boundary"; }
