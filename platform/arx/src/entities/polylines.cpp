// Curves through vertices: 2D polylines (bulged, as lightweight ones), 3D
// polylines and leaders, with the path geometry of straight segments the
// last two share with splines.
#include "arx/dbcurves2.h"
#include "arxinner/entity.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// The 2D and the 3D polyline are registered under the same name, POLYLINE, so the name alone does
// not tell the two kinds apart; the leader has a name of its own.
ACRX_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, L"POLYLINE")
ACRX_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, L"POLYLINE")
ACRX_DEFINE_MEMBERS(AcDbLeader, AcDbCurve, L"LEADER")

// ---- path curves ----------------------------------------------------------------------

namespace {

// Builds a fresh path on every call from EntityAccess::PathPoints, so each query below sees the
// current vertices and nothing is cached between calls. The return value of PathPoints is ignored;
// the helpers below treat an empty point list as degenerate.
Path3d PathOf(const AcDbCurve* c) {
    Path3d path;
    EntityAccess::PathPoints(c, path.pts, path.closed);
    return path;
}

// The parameter unit is one span of `samples` path segments. For example, 12 segments at 4 samples
// per unit give an end parameter of 3. A single point gives 0 segments, so the end is 0 and the
// call still succeeds.
Acad::ErrorStatus PathEndParam(const Path3d& path, int samples, double& param) {
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    param = static_cast<double>(path.segmentCount()) / samples;
    return Acad::eOk;
}
Acad::ErrorStatus PathStartPoint(const Path3d& path, AcGePoint3d& point) {
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    point = path.pts.front();
    return Acad::eOk;
}
// A closed path runs back to its first point, so its end point is the front, not the last vertex.
Acad::ErrorStatus PathEndPoint(const Path3d& path, AcGePoint3d& point) {
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    point = path.closed ? path.pts.front() : path.pts.back();
    return Acad::eOk;
}
// The range check allows kOnCurve of slack at either end, measured in curve parameter units. The
// parameter is then scaled into path segments: with 4 samples, parameter 2.5 becomes path
// parameter 10. A one-point path has end 0, so only parameters near 0 get through.
Acad::ErrorStatus PathPointAtParam(const Path3d& path, int samples, double param, AcGePoint3d& point) {
    double end = static_cast<double>(path.segmentCount()) / samples;
    if (path.pts.empty() || param < -kOnCurve || param > end + kOnCurve) return Acad::eInvalidInput;
    point = path.at(param * samples);
    return Acad::eOk;
}
// At least one segment is needed. The nearest point on the path must lie within kOnCurve of the
// given point, or the point is refused as off the curve. The path parameter is divided back by
// `samples`.
Acad::ErrorStatus PathParamAtPoint(const Path3d& path, int samples, const AcGePoint3d& point, double& param) {
    if (path.segmentCount() == 0) return Acad::eInvalidInput;
    double t = path.closestParam(point);
    if (path.at(t).distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    param = t / samples;
    return Acad::eOk;
}
// The range test alone guards this function: an empty path has end 0 and passes a parameter near 0
// on to distAt.
Acad::ErrorStatus PathDistAtParam(const Path3d& path, int samples, double param, double& dist) {
    double end = static_cast<double>(path.segmentCount()) / samples;
    if (param < -kOnCurve || param > end + kOnCurve) return Acad::eInvalidInput;
    dist = path.distAt(param * samples);
    return Acad::eOk;
}
// Range checking is left to Path3d::paramAtDist. On refusal, `param` is left untouched.
Acad::ErrorStatus PathParamAtDist(const Path3d& path, int samples, double dist, double& param) {
    double t = 0;
    if (!path.paramAtDist(dist, t)) return Acad::eInvalidInput;
    param = t / samples;
    return Acad::eOk;
}
// Unlike getParamAtPoint, this has no distance limit: any point maps to the nearest spot on the
// path.
Acad::ErrorStatus PathClosestPoint(const Path3d& path, const AcGePoint3d& point, AcGePoint3d& closest) {
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    closest = path.at(path.closestParam(point));
    return Acad::eOk;
}
// The extents are reset before the empty check, so a failed call leaves them empty rather than
// holding stale bounds.
Acad::ErrorStatus PathExtents(const Path3d& path, AcDbExtents& extents) {
    extents = AcDbExtents();
    if (path.pts.empty()) return Acad::eInvalidExtents;
    path.addExtents(extents);
    return Acad::eOk;
}

}  // namespace

// The members QEV_PATH_CURVE_MEMBERS declares, and the outline, of a kind
// whose path has `SAMPLES` segments per unit of parameter.
#define QEV_DEFINE_PATH_CURVE(CLASS, SAMPLES)                                                                \
    bool CLASS::isClosed() const {                                                                           \
        assertReadEnabled();                                                                                 \
        return PathOf(this).closed;                                                                          \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getStartParam(double& param) const {                                            \
        assertReadEnabled();                                                                                 \
        param = 0;                                                                                           \
        return PathOf(this).pts.empty() ? Acad::eDegenerateGeometry : Acad::eOk;                             \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getEndParam(double& param) const {                                              \
        assertReadEnabled();                                                                                 \
        return PathEndParam(PathOf(this), SAMPLES, param);                                                   \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getStartPoint(AcGePoint3d& point) const {                                       \
        assertReadEnabled();                                                                                 \
        return PathStartPoint(PathOf(this), point);                                                          \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getEndPoint(AcGePoint3d& point) const {                                         \
        assertReadEnabled();                                                                                 \
        return PathEndPoint(PathOf(this), point);                                                            \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getPointAtParam(double param, AcGePoint3d& point) const {                       \
        assertReadEnabled();                                                                                 \
        return PathPointAtParam(PathOf(this), SAMPLES, param, point);                                        \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getParamAtPoint(const AcGePoint3d& point, double& param) const {                \
        assertReadEnabled();                                                                                 \
        return PathParamAtPoint(PathOf(this), SAMPLES, point, param);                                        \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getDistAtParam(double param, double& dist) const {                              \
        assertReadEnabled();                                                                                 \
        return PathDistAtParam(PathOf(this), SAMPLES, param, dist);                                          \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getParamAtDist(double dist, double& param) const {                              \
        assertReadEnabled();                                                                                 \
        return PathParamAtDist(PathOf(this), SAMPLES, dist, param);                                          \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool) const { \
        assertReadEnabled();                                                                                 \
        return PathClosestPoint(PathOf(this), point, closest);                                               \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getArea(double& area) const {                                                   \
        assertReadEnabled();                                                                                 \
        area = PathOf(this).area();                                                                          \
        return Acad::eOk;                                                                                    \
    }                                                                                                        \
    Acad::ErrorStatus CLASS::getGeomExtents(AcDbExtents& extents) const {                                    \
        assertReadEnabled();                                                                                 \
        return PathExtents(PathOf(this), extents);                                                           \
    }                                                                                                        \
    void CLASS::getOutline(Outline& outline) const {                                                         \
        assertReadEnabled();                                                                                 \
        Path3d path = PathOf(this);                                                                          \
        if (!path.pts.empty()) outline.addPath(path.outlinePoints());                                        \
    }

// A spline's parameter counts spans of kSamplesPerSpan path segments. For the polyline and the
// leader, 1 makes the parameter the vertex index plus a fraction.
QEV_DEFINE_PATH_CURVE(AcDbSpline, AcDbSpline::kSamplesPerSpan)
QEV_DEFINE_PATH_CURVE(AcDb3dPolyline, 1)
QEV_DEFINE_PATH_CURVE(AcDbLeader, 1)
#undef QEV_DEFINE_PATH_CURVE

// The polylines and leaders need two points; a spline tells its own.
#define QEV_DEFINE_PATH_DEGENERATE(CLASS)                                              \
    const char* CLASS::whyDegenerate() const {                                         \
        return PathOf(this).pts.size() >= 2 ? "" : "a curve of fewer than two points"; \
    }
QEV_DEFINE_PATH_DEGENERATE(AcDb3dPolyline)
QEV_DEFINE_PATH_DEGENERATE(AcDbLeader)
#undef QEV_DEFINE_PATH_DEGENERATE

// ---- 2D polyline ---------------------------------------------------------------------------

AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation,
                               bool closed, double defaultStartWidth, double defaultEndWidth)
    : m_type(type), m_elevation(elevation), m_startWidth(defaultStartWidth), m_endWidth(defaultEndWidth),
      m_closed(closed) {
    // Only x and y of each point are kept as plane coordinates; z is dropped, and the height comes
    // from `elevation`. Each vertex starts straight, with bulge 0, and takes the default widths.
    for (int i = 0; i < vertices.length(); ++i)
        m_vertices.push_back({vertices[i].convert2d(), 0, defaultStartWidth, defaultEndWidth});
}

// Vertices with bit 16 set are left out of the drawn list but stay in the stored form. The type is
// chosen in order: bit 2 gives a fit curve; bit 4 clear gives a simple polyline; smoothType 5
// gives a quadratic spline; anything else gives a cubic one.
void AcDb2dPolyline::setFileForm(PolylineFileForm form, bool closed) {
    m_vertices.clear();
    for (const PolylineFileForm::Vertex& v : form.vertices)
        if (!(v.flags & 16)) m_vertices.push_back({v.point.convert2d(), v.bulge, v.startWidth, v.endWidth});
    m_closed = closed;
    m_type = form.flags & 2   ? AcDb::k2dFitCurvePoly
             : !(form.flags & 4) ? AcDb::k2dSimplePoly
             : form.smoothType == 5 ? AcDb::k2dQuadSplinePoly
                                    : AcDb::k2dCubicSplinePoly;
    // The form is stored as an immutable shared object; transformBy builds a new one rather than
    // editing it.
    m_form = std::make_shared<const PolylineFileForm>(std::move(form));
}
// Discarding the form returns the type to simple, since the drawn vertices alone describe a simple
// polyline. Without a form, the type is not touched.
void AcDb2dPolyline::dropFileForm() {
    if (!m_form) return;
    m_form.reset();
    m_type = AcDb::k2dSimplePoly;
}

AcDb::Poly2dType AcDb2dPolyline::polyType() const {
    assertReadEnabled();
    return m_type;
}
Acad::ErrorStatus AcDb2dPolyline::setPolyType(AcDb::Poly2dType type) {
    QEV_CHECK_WRITE();
    // The form is dropped before the assignment, so the requested type overrides the simple type
    // that dropFileForm sets. Setting the same type keeps the form.
    if (type != m_type) dropFileForm();
    m_type = type;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::appendVertex(const AcGePoint3d& point) {
    QEV_CHECK_WRITE();
    // Any added vertex invalidates the stored form. The point's x and y are used directly as plane
    // coordinates and its z is dropped; the new vertex is straight and takes the default widths.
    dropFileForm();
    m_vertices.push_back({point.convert2d(), 0, m_startWidth, m_endWidth});
    return Acad::eOk;
}
int AcDb2dPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<int>(m_vertices.size());
}
Acad::ErrorStatus AcDb2dPolyline::getVertexAt(int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index < 0 || index >= numVerts()) return Acad::eInvalidIndex;
    // Vertices are held in plane coordinates, so each one is mapped through the plane of the
    // current normal and elevation on every read.
    point = Plane(m_normal, m_elevation).toWorld(m_vertices[static_cast<size_t>(index)].point);
    return Acad::eOk;
}
double AcDb2dPolyline::elevation() const {
    assertReadEnabled();
    return m_elevation;
}
Acad::ErrorStatus AcDb2dPolyline::setElevation(double elevation) {
    QEV_CHECK_WRITE();
    m_elevation = elevation;
    return Acad::eOk;
}
AcGeVector3d AcDb2dPolyline::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    // A zero normal is refused and the old one kept; any other normal is stored at unit length.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}
double AcDb2dPolyline::defaultStartWidth() const {
    assertReadEnabled();
    return m_startWidth;
}
double AcDb2dPolyline::defaultEndWidth() const {
    assertReadEnabled();
    return m_endWidth;
}
// A fitted one closed or opened would need fitting anew: it keeps the
// vertices it is drawn through.
Acad::ErrorStatus AcDb2dPolyline::makeClosed() {
    QEV_CHECK_WRITE();
    // The form is dropped only when the state actually changes, so closing an already closed
    // polyline keeps its form.
    if (!m_closed) dropFileForm();
    m_closed = true;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::makeOpen() {
    QEV_CHECK_WRITE();
    // Likewise, only a change from closed to open drops the form.
    if (m_closed) dropFileForm();
    m_closed = false;
    return Acad::eOk;
}

bool AcDb2dPolyline::isClosed() const {
    assertReadEnabled();
    return m_closed;
}
// The start parameter is always 0. An empty polyline still sets it, but reports degenerate
// geometry.
Acad::ErrorStatus AcDb2dPolyline::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0;
    return m_vertices.empty() ? Acad::eDegenerateGeometry : Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::getEndParam(double& param) const {
    assertReadEnabled();
    // Each query wraps the vertices in a temporary BulgedCurve that holds them by reference,
    // together with a plane built from the current normal and elevation. The view lives only for
    // this call, so later edits cannot leave it stale.
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.endParam(param);
}
Acad::ErrorStatus AcDb2dPolyline::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.startPoint(point);
}
Acad::ErrorStatus AcDb2dPolyline::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.endPoint(point);
}
Acad::ErrorStatus AcDb2dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.pointAtParam(param, point);
}
Acad::ErrorStatus AcDb2dPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.paramAtPoint(point, param);
}
Acad::ErrorStatus AcDb2dPolyline::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.distAtParam(param, dist);
}
Acad::ErrorStatus AcDb2dPolyline::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.paramAtDist(dist, param);
}
Acad::ErrorStatus AcDb2dPolyline::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.closestPoint(point, closest);
}
Acad::ErrorStatus AcDb2dPolyline::getArea(double& area) const {
    assertReadEnabled();
    // Area always succeeds; an empty or one-vertex list reaches SignedLoopArea as is.
    area = BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.area();
    return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.extents(extents);
}
void AcDb2dPolyline::getOutline(Outline& outline) const {
    assertReadEnabled();
    BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.outline(outline);
}
const char* AcDb2dPolyline::whyDegenerate() const {
    return m_vertices.size() >= 2 ? "" : "a curve of fewer than two points";
}

// The vertices as given move with the ones drawn, through one plane
// transform; their tangents turn as directions of the plane.
Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // The work is done on a copy, so a transform that TransformPlanar refuses leaves the entity
    // unchanged. The drawn vertices come first and the form's vertices are appended after them, so
    // one call moves both into the same new plane.
    std::vector<AcDbPolyline::Vertex> v = m_vertices;
    std::vector<AcGeVector3d> tangents;
    Plane from(m_normal, m_elevation);
    if (m_form)
        for (const PolylineFileForm::Vertex& f : m_form->vertices) {
            v.push_back({f.point.convert2d(), f.bulge, f.startWidth, f.endWidth});
            // Each form tangent is an angle measured against the old plane's axes. It is turned
            // into a world direction now, because the plane changes below.
            tangents.push_back(from.x * std::cos(f.tangent) + from.y * std::sin(f.tangent));
        }
    AcGeVector3d normal = m_normal;
    double elevation = m_elevation;
    // On failure this returns before any member is written; by the header, a non-uniform scale
    // with any arc is refused, and the form's bulges count too.
    if (Acad::ErrorStatus es = TransformPlanar(v, normal, elevation, m); es != Acad::eOk) return es;
    size_t drawn = m_vertices.size();
    // The first `drawn` entries are the moved drawn vertices; entry drawn + i holds the form's
    // vertex i.
    m_vertices.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(drawn));
    if (m_form) {
        auto form = std::make_shared<PolylineFileForm>(*m_form);
        Plane to(normal, elevation);
        for (size_t i = 0; i < form->vertices.size(); ++i) {
            PolylineFileForm::Vertex& f = form->vertices[i];
            const AcDbPolyline::Vertex& moved = v[drawn + i];
            // A form vertex keeps only plane coordinates, so z is set to 0; the height lives in
            // the elevation.
            f.point = AcGePoint3d(moved.point.x, moved.point.y, 0);
            f.bulge = moved.bulge;
            f.startWidth = moved.startWidth;
            f.endWidth = moved.endWidth;
            AcGeVector3d d = m * tangents[i];
            // The tangent is moved as a direction and measured against the new plane's axes,
            // normalised into [0, 2pi). If the matrix collapses it to zero length, the old angle
            // stays.
            if (!d.isZeroLength()) f.tangent = Norm2Pi(std::atan2(d.dotProduct(to.y), d.dotProduct(to.x)));
        }
        // Thickness scales by the matrix's overall scale factor, as the default widths do below.
        form->thickness *= m.scale();
        m_form = std::move(form);
    }
    // The new plane is committed only after both vertex lists are written.
    m_normal = normal;
    m_elevation = elevation;
    m_startWidth *= m.scale();
    m_endWidth *= m.scale();
    return Acad::eOk;
}

// ---- 3D polyline ---------------------------------------------------------------------------

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : m_type(type), m_closed(closed) {
    // The points are stored in world coordinates exactly as given; unlike the 2D polyline, nothing
    // is projected.
    for (int i = 0; i < vertices.length(); ++i) m_vertices.push_back(vertices[i]);
}

// The same filtering as the 2D form: vertices with bit 16 set are left out of the drawn list. Bit
// 2 is not consulted here, so a 3D polyline is never given a fit-curve type.
void AcDb3dPolyline::setFileForm(PolylineFileForm form, bool closed) {
    m_vertices.clear();
    for (const PolylineFileForm::Vertex& v : form.vertices)
        if (!(v.flags & 16)) m_vertices.push_back(v.point);
    m_closed = closed;
    m_type = !(form.flags & 4)      ? AcDb::k3dSimplePoly
             : form.smoothType == 5 ? AcDb::k3dQuadSplinePoly
                                    : AcDb::k3dCubicSplinePoly;
    m_form = std::make_shared<const PolylineFileForm>(std::move(form));
}
void AcDb3dPolyline::dropFileForm() {
    if (!m_form) return;
    m_form.reset();
    m_type = AcDb::k3dSimplePoly;
}

AcDb::Poly3dType AcDb3dPolyline::polyType() const {
    assertReadEnabled();
    return m_type;
}
Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType type) {
    QEV_CHECK_WRITE();
    // The form is dropped before the assignment, so the requested type wins over the simple type
    // that dropFileForm sets.
    if (type != m_type) dropFileForm();
    m_type = type;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& point) {
    QEV_CHECK_WRITE();
    dropFileForm();
    m_vertices.push_back(point);
    return Acad::eOk;
}
int AcDb3dPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<int>(m_vertices.size());
}
Acad::ErrorStatus AcDb3dPolyline::getVertexAt(int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index < 0 || index >= numVerts()) return Acad::eInvalidIndex;
    point = m_vertices[static_cast<size_t>(index)];
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::setVertexAt(int index, const AcGePoint3d& point) {
    QEV_CHECK_WRITE();
    // The index is checked before the form is dropped, so a bad index keeps the form.
    if (index < 0 || index >= static_cast<int>(m_vertices.size())) return Acad::eInvalidIndex;
    dropFileForm();
    m_vertices[static_cast<size_t>(index)] = point;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
    QEV_CHECK_WRITE();
    // The form is dropped only on an actual change from open to closed.
    if (!m_closed) dropFileForm();
    m_closed = true;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
    QEV_CHECK_WRITE();
    if (m_closed) dropFileForm();
    m_closed = false;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // No plane is involved: every vertex is moved directly by the matrix, and no matrix is
    // refused.
    for (AcGePoint3d& p : m_vertices) p = m * p;
    if (m_form) {
        // The stored form is immutable, so a moved copy replaces it; the form's vertices move the
        // same way as the drawn ones.
        auto form = std::make_shared<PolylineFileForm>(*m_form);
        for (PolylineFileForm::Vertex& v : form->vertices) v.point = m * v.point;
        m_form = std::move(form);
    }
    return Acad::eOk;
}
// Hands over the drawn vertices, not the form's, together with the closed flag, and always reports
// success.
bool AcDb3dPolyline::pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const {
    points = m_vertices;
    closed = m_closed;
    return true;
}

// ---- leader ------------------------------------------------------------------------------------

bool AcDbLeader::appendVertex(const AcGePoint3d& point) {
    // Leader editors report a refused write as false, or silently do nothing, rather than as an
    // error status.
    if (assertWriteEnabled() != Acad::eOk) return false;
    m_vertices.push_back(point);
    return true;
}
void AcDbLeader::removeLastVertex() {
    // Removing from an empty leader does nothing.
    if (assertWriteEnabled() == Acad::eOk && !m_vertices.empty()) m_vertices.pop_back();
}
int AcDbLeader::numVertices() const {
    assertReadEnabled();
    return static_cast<int>(m_vertices.size());
}
AcGePoint3d AcDbLeader::vertexAt(int index) const {
    assertReadEnabled();
    // An out-of-range index yields the origin rather than an error.
    return index >= 0 && index < numVertices() ? m_vertices[static_cast<size_t>(index)] : AcGePoint3d();
}
bool AcDbLeader::setVertexAt(int index, const AcGePoint3d& point) {
    if (assertWriteEnabled() != Acad::eOk || index < 0 || index >= static_cast<int>(m_vertices.size())) return false;
    m_vertices[static_cast<size_t>(index)] = point;
    return true;
}
bool AcDbLeader::hasArrowHead() const {
    assertReadEnabled();
    return m_arrow;
}
void AcDbLeader::enableArrowHead() {
    if (assertWriteEnabled() == Acad::eOk) m_arrow = true;
}
void AcDbLeader::disableArrowHead() {
    if (assertWriteEnabled() == Acad::eOk) m_arrow = false;
}
AcDbObjectId AcDbLeader::dimensionStyle() const {
    assertReadEnabled();
    return m_dimStyle;
}
void AcDbLeader::setDimensionStyle(AcDbObjectId style) {
    if (assertWriteEnabled() == Acad::eOk) m_dimStyle = style;
}
namespace {
// Resolves the style id to its record for the accessors below, which fall back to fixed values
// when the record is null.
const AcDbDimStyleTableRecord* StyleOf(AcDbObjectId style) {
    InternalAccess internal;
    return Peek<AcDbDimStyleTableRecord>(style);
}
}  // namespace

// The leader's own override is used first, then its dimension style, then 2.5 when the style
// cannot be read.
double AcDbLeader::dimasz() const {
    assertReadEnabled();
    if (m_dimasz) return *m_dimasz;
    const auto* style = StyleOf(m_dimStyle);
    return style ? style->dimasz() : 2.5;  // a new style's
}
Acad::ErrorStatus AcDbLeader::setDimasz(double v) {
    QEV_CHECK_WRITE();
    // The negated test also refuses NaN, since NaN >= 0 is false; isfinite refuses infinity. Zero
    // is accepted.
    if (!(v >= 0 && std::isfinite(v))) return Acad::eInvalidInput;
    m_dimasz = v;
    return Acad::eOk;
}
double AcDbLeader::dimscale() const {
    assertReadEnabled();
    // Same order as dimasz: the override, then the style, then a scale of 1.
    if (m_dimscale) return *m_dimscale;
    const auto* style = StyleOf(m_dimStyle);
    return style ? style->dimscale() : 1.0;
}
Acad::ErrorStatus AcDbLeader::setDimscale(double v) {
    QEV_CHECK_WRITE();
    // Same test as setDimasz: negative, NaN and infinite scales are refused; zero is accepted.
    if (!(v >= 0 && std::isfinite(v))) return Acad::eInvalidInput;
    m_dimscale = v;
    return Acad::eOk;
}
AcCmColor AcDbLeader::dimclrd() const {
    assertReadEnabled();
    // With no override and no readable style, the colour falls back to ByBlock.
    if (m_dimclrd) return *m_dimclrd;
    const auto* style = StyleOf(m_dimStyle);
    if (style) return style->dimclrd();
    AcCmColor byBlock;  // a new style's
    byBlock.setByBlock();
    return byBlock;
}
Acad::ErrorStatus AcDbLeader::setDimclrd(const AcCmColor& v) {
    QEV_CHECK_WRITE();
    m_dimclrd = v;
    return Acad::eOk;
}
AcDbObjectId AcDbLeader::dimldrblk() const {
    assertReadEnabled();
    // With no override and no readable style, the block falls back to the null id.
    if (m_dimldrblk) return *m_dimldrblk;
    const auto* style = StyleOf(m_dimStyle);
    return style ? style->dimldrblk() : AcDbObjectId::kNull;
}
Acad::ErrorStatus AcDbLeader::setDimldrblk(AcDbObjectId v) {
    QEV_CHECK_WRITE();
    m_dimldrblk = v;
    return Acad::eOk;
}
AcDbObjectId AcDbLeader::annotationObjId() const {
    assertReadEnabled();
    return m_annotation;
}
Acad::ErrorStatus AcDbLeader::attachAnnotation(AcDbObjectId annotation) {
    QEV_CHECK_WRITE();
    // A null id is refused; detachAnnotation is the way to clear the attachment.
    if (annotation.isNull()) return Acad::eInvalidInput;
    m_annotation = annotation;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLeader::detachAnnotation() {
    QEV_CHECK_WRITE();
    m_annotation = AcDbObjectId::kNull;
    return Acad::eOk;
}
void AcDbLeader::kindDefaults(AcDbDatabase* db, bool onlyUnset) {
    // With onlyUnset false, the database's current style is always taken. With it true, the style
    // is replaced only when it is null or belongs to another database, so a style already set in
    // `db` is kept.
    if (!onlyUnset || m_dimStyle.isNull() || m_dimStyle.database() != db) m_dimStyle = db->dimstyle();
}
AcGeVector3d AcDbLeader::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbLeader::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    for (AcGePoint3d& p : m_vertices) p = m * p;
    // The normal is moved as a direction, not a point. If the matrix flattens it to zero length,
    // the old normal is kept, while the vertices still move.
    AcGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return Acad::eOk;
}
bool AcDbLeader::pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const {
    points = m_vertices;
    // A leader is always reported open, so its path never runs back to its first vertex.
    closed = false;
    return true;
}
