// Points, 3D faces, solids and traces.
#include "arx/dbfaces.h"
#include "arxinner/outline.h"
#include "dbimpl.h"

using namespace arxsim;

// Registers the four classes under AcDbEntity, each with the entity name given as the third
// argument.
ACRX_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, L"POINT")
ACRX_DEFINE_MEMBERS(AcDbFace, AcDbEntity, L"3DFACE")
ACRX_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, L"SOLID")
ACRX_DEFINE_MEMBERS(AcDbTrace, AcDbEntity, L"TRACE")

namespace {

// Used after a matrix maps a normal: if the matrix flattens the normal to zero length, the old
// normal is kept rather than dividing by zero.
AcGeVector3d UnitOr(const AcGeVector3d& v, const AcGeVector3d& fallback) {
    return v.isZeroLength() ? fallback : v.normal();
}

// Points of a plane's coordinate system and of the world.
AcGePoint3d FromPlane(const AcGePoint3d& p, const AcGeVector3d& n) {
    // The plane's frame sits at the world origin: p.x and p.y run along PlaneAxes' x and y, and
    // p.z along n, so elevation is carried in p.z rather than in a separate offset.
    AcGeVector3d x, y;
    PlaneAxes(n, x, y);
    return AcGePoint3d::kOrigin + x * p.x + y * p.y + n * p.z;
}
AcGePoint3d ToPlane(const AcGePoint3d& p, const AcGeVector3d& n) {
    AcGeVector3d x, y;
    PlaneAxes(n, x, y);
    AcGeVector3d v = p.asVector();
    // Projects onto the same three axes, which undoes FromPlane when the axes are mutually
    // perpendicular unit vectors; the normals passed in are kept unit length by setNormal and
    // UnitOr.
    return {v.dotProduct(x), v.dotProduct(y), v.dotProduct(n)};
}

// The extents of corners, and of the same moved by a thickness along the normal.
AcDbExtents ExtrudedExtents(const AcGePoint3d* corners, int count, const AcGeVector3d& n, double thickness) {
    // With zero thickness only the corners are added. Otherwise each corner is also added shifted
    // along n, so a negative thickness grows the box the other way. For example, the point (1,2,0)
    // with normal Z and thickness 5 gives the box (1,2,0) to (1,2,5).
    AcDbExtents e;
    for (int i = 0; i < count; ++i) {
        e.addPoint(corners[i]);
        if (thickness != 0) e.addPoint(corners[i] + n * thickness);
    }
    return e;
}

}  // namespace

// ---- point ---------------------------------------------------------------------------------------

AcDbPoint::AcDbPoint(const AcGePoint3d& position) : m_position(position) {}

// The position is kept in world coordinates, unlike the corners of solids and traces.
AcGePoint3d AcDbPoint::position() const {
    assertReadEnabled();
    return m_position;
}
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_position = p;
    return Acad::eOk;
}
AcGeVector3d AcDbPoint::normal() const {
    assertReadEnabled();
    return m_normal;
}
// A zero vector is rejected; any other vector is stored at unit length, which ExtrudedExtents
// relies on when it multiplies the normal by thickness.
Acad::ErrorStatus AcDbPoint::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}
double AcDbPoint::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
// Zero and negative thickness are both accepted; see ExtrudedExtents for how each is extruded.
Acad::ErrorStatus AcDbPoint::setThickness(double t) {
    QEV_CHECK_WRITE();
    m_thickness = t;
    return Acad::eOk;
}
double AcDbPoint::ecsRotation() const {
    assertReadEnabled();
    return m_rotation;
}
// The angle is stored as given, with no normalisation, and transformBy and getGeomExtents do not
// read it.
Acad::ErrorStatus AcDbPoint::setEcsRotation(double angle) {
    QEV_CHECK_WRITE();
    m_rotation = angle;
    return Acad::eOk;
}
// The position and normal are mapped, but thickness and rotation are not, so a scaling matrix
// leaves a point's thickness unchanged, unlike solids and traces.
Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    m_position = m * m_position;
    m_normal = UnitOr(m * m_normal, m_normal);
    return Acad::eOk;
}
// The box runs from the position to the position moved by thickness along the normal.
Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = ExtrudedExtents(&m_position, 1, m_normal, m_thickness);
    return Acad::eOk;
}
// A zero-length path, so the outline still marks where the point is.
void AcDbPoint::getOutline(Outline& outline) const {
    assertReadEnabled();
    outline.addPath({m_position, m_position});
}

// ---- 3D face -------------------------------------------------------------------------------------

AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
    : m_points{p0, p1, p2, p3} {}

// The index is unsigned, so the single index > 3 test covers every out-of-range value. Face
// vertices are stored in world coordinates.
Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index > 3) return Acad::eInvalidIndex;
    point = m_points[index];
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point) {
    QEV_CHECK_WRITE();
    if (index > 3) return Acad::eInvalidIndex;
    m_points[index] = point;
    return Acad::eOk;
}
// Bit i of m_invisible set means edge i is hidden; edge i runs from vertex i to vertex (i + 1) %
// 4. For example, m_invisible = 5 hides edges 0 and 2.
Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const {
    assertReadEnabled();
    if (index > 3) return Acad::eInvalidIndex;
    visible = (m_invisible & (1 << index)) == 0;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(Adesk::UInt16 index) {
    QEV_CHECK_WRITE();
    if (index > 3) return Acad::eInvalidIndex;
    // The bit operations promote to int, hence the cast back to the 16-bit field.
    m_invisible = static_cast<Adesk::UInt16>(m_invisible & ~(1 << index));
    return Acad::eOk;
}
Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(Adesk::UInt16 index) {
    QEV_CHECK_WRITE();
    if (index > 3) return Acad::eInvalidIndex;
    m_invisible = static_cast<Adesk::UInt16>(m_invisible | (1 << index));
    return Acad::eOk;
}
// The vertices are in world coordinates, so each is mapped directly and there is no normal to
// update.
Acad::ErrorStatus AcDbFace::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    for (AcGePoint3d& p : m_points) p = m * p;
    return Acad::eOk;
}
// A face has no thickness, so the normal passed here has no effect.
Acad::ErrorStatus AcDbFace::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = ExtrudedExtents(m_points, 4, AcGeVector3d::kZAxis, 0);
    return Acad::eOk;
}
// Each visible edge becomes its own two-point path, and edge 3 closes the shape from vertex 3 back
// to vertex 0. No face is added, so a 3D face is drawn as edges only.
void AcDbFace::getOutline(Outline& outline) const {
    assertReadEnabled();
    for (int i = 0; i < 4; ++i)
        if ((m_invisible & (1 << i)) == 0) outline.addPath({m_points[i], m_points[(i + 1) % 4]});
}

// ---- solids and traces ---------------------------------------------------------------------------

#define QEV_QUADRILATERAL_DEFINITIONS(CLASS)                                                          \
    CLASS::CLASS(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,                 \
                 const AcGePoint3d& p3)                                                               \
        : m_points{p0, p1, p2, p3} {}                                                                 \
    Acad::ErrorStatus CLASS::getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const {              \
        assertReadEnabled();                                                                          \
        if (index > 3) return Acad::eInvalidIndex;                                                    \
        point = FromPlane(m_points[index], m_normal);                                                 \
        return Acad::eOk;                                                                             \
    }                                                                                                 \
    Acad::ErrorStatus CLASS::setPointAt(Adesk::UInt16 index, const AcGePoint3d& point) {              \
        QEV_CHECK_WRITE();                                                                            \
        if (index > 3) return Acad::eInvalidIndex;                                                    \
        m_points[index] = ToPlane(point, m_normal);                                                   \
        return Acad::eOk;                                                                             \
    }                                                                                                 \
    AcGeVector3d CLASS::normal() const {                                                              \
        assertReadEnabled();                                                                          \
        return m_normal;                                                                              \
    }                                                                                                 \
    Acad::ErrorStatus CLASS::setNormal(const AcGeVector3d& n) {                                       \
        QEV_CHECK_WRITE();                                                                            \
        if (n.isZeroLength()) return Acad::eInvalidInput;                                             \
        m_normal = n.normal();                                                                        \
        return Acad::eOk;                                                                             \
    }                                                                                                 \
    double CLASS::thickness() const {                                                                 \
        assertReadEnabled();                                                                          \
        return m_thickness;                                                                           \
    }                                                                                                 \
    Acad::ErrorStatus CLASS::setThickness(double t) {                                                 \
        QEV_CHECK_WRITE();                                                                            \
        m_thickness = t;                                                                              \
        return Acad::eOk;                                                                             \
    }                                                                                                 \
    Acad::ErrorStatus CLASS::transformBy(const AcGeMatrix3d& m) {                                     \
        QEV_CHECK_WRITE();                                                                            \
        AcGeVector3d n = UnitOr(m * m_normal, m_normal);                                              \
        for (AcGePoint3d& p : m_points) p = ToPlane(m * FromPlane(p, m_normal), n);                   \
        m_thickness *= (m * m_normal).length();                                                       \
        m_normal = n;                                                                                 \
        return Acad::eOk;                                                                             \
    }                                                                                                 \
    Acad::ErrorStatus CLASS::getGeomExtents(AcDbExtents& extents) const {                             \
        assertReadEnabled();                                                                          \
        AcGePoint3d world[4];                                                                         \
        for (int i = 0; i < 4; ++i) world[i] = FromPlane(m_points[i], m_normal);                      \
        extents = ExtrudedExtents(world, 4, m_normal, m_thickness);                                   \
        return Acad::eOk;                                                                             \
    }                                                                                                 \
    void CLASS::getOutline(Outline& outline) const {                                                  \
        assertReadEnabled();                                                                          \
        std::vector<AcGePoint3d> face;                                                                \
        for (int i : {0, 1, 3, 2, 0}) face.push_back(FromPlane(m_points[i], m_normal));               \
        outline.addPath(face);                                                                        \
        outline.addFace(face);                                                                        \
    }

// Solids and traces share the members defined by the macro above. Corners are stored in the frame
// of m_normal (ToPlane on set, FromPlane on get), so setNormal alone moves the corners in the
// world. transformBy maps each corner into the world, through m, and back into the new frame;
// thickness is multiplied by the length of the mapped normal (a uniform scale of 2 turns 1.5 into
// 3). The outline visits corners 0, 1, 3, 2, 0, which traces the shape without crossing, and adds
// it as both a path and a face.
QEV_QUADRILATERAL_DEFINITIONS(AcDbSolid)
QEV_QUADRILATERAL_DEFINITIONS(AcDbTrace)
