// Curves of straight segments through points: 2D and 3D polylines and
// leaders, with the path geometry they share with splines.
#include "arx/dbcurves2.h"
#include "arx/entitysim.h"
#include "dbimpl.h"
#include "geomimpl.h"

using namespace arxsim;

ACRX_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, L"POLYLINE")
ACRX_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, L"POLYLINE")
ACRX_DEFINE_MEMBERS(AcDbLeader, AcDbCurve, L"LEADER")

namespace {
Path3d PathOf(const PathCurve* c) {
    Path3d path;
    EntityAccess::PathPoints(c, path.pts, path.closed);
    return path;
}
}  // namespace

// ---- path curves ----------------------------------------------------------------------

namespace arxsim {

bool PathCurve::isClosed() const {
    assertReadEnabled();
    return PathOf(this).closed;
}
Acad::ErrorStatus PathCurve::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0;
    return PathOf(this).pts.empty() ? Acad::eDegenerateGeometry : Acad::eOk;
}
Acad::ErrorStatus PathCurve::getEndParam(double& param) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    param = static_cast<double>(path.segmentCount()) / samplesPerParam();
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    point = path.pts.front();
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    point = path.closed ? path.pts.front() : path.pts.back();
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    double end = static_cast<double>(path.segmentCount()) / samplesPerParam();
    if (path.pts.empty() || param < -kOnCurve || param > end + kOnCurve) return Acad::eInvalidInput;
    point = path.at(param * samplesPerParam());
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    if (path.segmentCount() == 0) return Acad::eInvalidInput;
    double t = path.closestParam(point);
    if (path.at(t).distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    param = t / samplesPerParam();
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    double end = static_cast<double>(path.segmentCount()) / samplesPerParam();
    if (param < -kOnCurve || param > end + kOnCurve) return Acad::eInvalidInput;
    dist = path.distAt(param * samplesPerParam());
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    double t = 0;
    if (!PathOf(this).paramAtDist(dist, t)) return Acad::eInvalidInput;
    param = t / samplesPerParam();
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    if (path.pts.empty()) return Acad::eDegenerateGeometry;
    closest = path.at(path.closestParam(point));
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getArea(double& area) const {
    assertReadEnabled();
    area = PathOf(this).area();
    return Acad::eOk;
}
Acad::ErrorStatus PathCurve::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    Path3d path = PathOf(this);
    if (path.pts.empty()) return Acad::eInvalidExtents;
    path.addExtents(extents);
    return Acad::eOk;
}
void PathCurve::getOutline(Outline& outline) const {
    assertReadEnabled();
    Path3d path = PathOf(this);
    if (!path.pts.empty()) outline.addPath(path.outlinePoints());
}
const char* PathCurve::whyDegenerate() const {
    return PathOf(this).pts.size() >= 2 ? "" : "a curve of fewer than two points";
}

}  // namespace arxsim

// ---- 2D polyline ---------------------------------------------------------------------------

AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation,
                               bool closed, double defaultStartWidth, double defaultEndWidth)
    : m_type(type), m_elevation(elevation), m_startWidth(defaultStartWidth), m_endWidth(defaultEndWidth),
      m_closed(closed) {
    for (int i = 0; i < vertices.length(); ++i) m_vertices.push_back(vertices[i].convert2d());
}

AcDb::Poly2dType AcDb2dPolyline::polyType() const {
    assertReadEnabled();
    return m_type;
}
Acad::ErrorStatus AcDb2dPolyline::setPolyType(AcDb::Poly2dType type) {
    QEV_CHECK_WRITE();
    m_type = type;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::appendVertex(const AcGePoint3d& point) {
    QEV_CHECK_WRITE();
    m_vertices.push_back(point.convert2d());
    return Acad::eOk;
}
int AcDb2dPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<int>(m_vertices.size());
}
Acad::ErrorStatus AcDb2dPolyline::getVertexAt(int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index < 0 || index >= numVerts()) return Acad::eInvalidIndex;
    point = Plane(m_normal, m_elevation).toWorld(m_vertices[static_cast<size_t>(index)]);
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
Acad::ErrorStatus AcDb2dPolyline::makeClosed() {
    QEV_CHECK_WRITE();
    m_closed = true;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::makeOpen() {
    QEV_CHECK_WRITE();
    m_closed = false;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    std::vector<AcDbPolyline::Vertex> v(m_vertices.size());
    for (size_t i = 0; i < v.size(); ++i) v[i].point = m_vertices[i];
    if (Acad::ErrorStatus es = TransformPlanar(v, m_normal, m_elevation, m); es != Acad::eOk) return es;
    for (size_t i = 0; i < v.size(); ++i) m_vertices[i] = v[i].point;
    m_startWidth *= m.scale();
    m_endWidth *= m.scale();
    return Acad::eOk;
}
void AcDb2dPolyline::pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const {
    Plane plane(m_normal, m_elevation);
    points.clear();
    for (const AcGePoint2d& p : m_vertices) points.push_back(plane.toWorld(p));
    closed = m_closed;
}

// ---- 3D polyline ---------------------------------------------------------------------------

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : m_type(type), m_closed(closed) {
    for (int i = 0; i < vertices.length(); ++i) m_vertices.push_back(vertices[i]);
}

AcDb::Poly3dType AcDb3dPolyline::polyType() const {
    assertReadEnabled();
    return m_type;
}
Acad::ErrorStatus AcDb3dPolyline::setPolyType(AcDb::Poly3dType type) {
    QEV_CHECK_WRITE();
    m_type = type;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& point) {
    QEV_CHECK_WRITE();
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
    if (index < 0 || index >= static_cast<int>(m_vertices.size())) return Acad::eInvalidIndex;
    m_vertices[static_cast<size_t>(index)] = point;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
    QEV_CHECK_WRITE();
    m_closed = true;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
    QEV_CHECK_WRITE();
    m_closed = false;
    return Acad::eOk;
}
Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    for (AcGePoint3d& p : m_vertices) p = m * p;
    return Acad::eOk;
}
void AcDb3dPolyline::pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const {
    points = m_vertices;
    closed = m_closed;
}

// ---- leader ------------------------------------------------------------------------------------

bool AcDbLeader::appendVertex(const AcGePoint3d& point) {
    if (assertWriteEnabled() != Acad::eOk) return false;
    m_vertices.push_back(point);
    return true;
}
void AcDbLeader::removeLastVertex() {
    if (assertWriteEnabled() == Acad::eOk && !m_vertices.empty()) m_vertices.pop_back();
}
int AcDbLeader::numVertices() const {
    assertReadEnabled();
    return static_cast<int>(m_vertices.size());
}
AcGePoint3d AcDbLeader::vertexAt(int index) const {
    assertReadEnabled();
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
const AcDbDimStyleTableRecord* StyleOf(AcDbObjectId style) {
    InternalAccess internal;
    return Peek<AcDbDimStyleTableRecord>(style);
}
}  // namespace

double AcDbLeader::dimasz() const {
    assertReadEnabled();
    if (m_dimasz) return *m_dimasz;
    const auto* style = StyleOf(m_dimStyle);
    return style ? style->dimasz() : 2.5;  // a new style's
}
Acad::ErrorStatus AcDbLeader::setDimasz(double v) {
    QEV_CHECK_WRITE();
    if (!(v >= 0 && std::isfinite(v))) return Acad::eInvalidInput;
    m_dimasz = v;
    return Acad::eOk;
}
double AcDbLeader::dimscale() const {
    assertReadEnabled();
    if (m_dimscale) return *m_dimscale;
    const auto* style = StyleOf(m_dimStyle);
    return style ? style->dimscale() : 1.0;
}
Acad::ErrorStatus AcDbLeader::setDimscale(double v) {
    QEV_CHECK_WRITE();
    if (!(v >= 0 && std::isfinite(v))) return Acad::eInvalidInput;
    m_dimscale = v;
    return Acad::eOk;
}
AcCmColor AcDbLeader::dimclrd() const {
    assertReadEnabled();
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
    if (!onlyUnset || m_dimStyle.isNull() || m_dimStyle.database() != db) m_dimStyle = db->dimstyle();
}
AcGeVector3d AcDbLeader::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbLeader::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    for (AcGePoint3d& p : m_vertices) p = m * p;
    AcGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return Acad::eOk;
}
void AcDbLeader::pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const {
    points = m_vertices;
    closed = false;
}
