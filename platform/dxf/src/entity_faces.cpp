// Points, 3D faces, solids and traces.
#include "arx/dbfaces.h"
#include "dxfimpl.h"
#include "arxinner/entity.h"

namespace dxf {

namespace {

// Reads and writes the DXF groups of points, 3D faces, solids and traces: each kind has a reader
// that builds the entity from a record and a writer that emits its subclass groups, and both are
// registered at start-up under the file's type name. Each reader first takes its groups through
// Own, which gives the part of the record under the named subclass marker or, when that marker is
// absent, the whole record without its extended data. A missing fourth corner (group 13) falls
// back to the third, so a three-cornered face or solid repeats its last point.
Record Own(const Record& r, const wchar_t* marker) {
    Record d = r.subclass(marker);
    return d.size() ? d : r.withoutExtendedData();
}

void WritePoint(const AcDbEntity& e, Writer& w) {
    auto& point = static_cast<const AcDbPoint&>(e);
    w.subclass("AcDbPoint");
    w.point(10, point.position());
    // Thickness and rotation are written only when nonzero, so an ordinary point carries just its
    // position and normal.
    if (point.thickness() != 0) w.real(39, point.thickness());
    w.normal(point.normal());
    if (point.ecsRotation() != 0) w.angle(50, point.ecsRotation());
}

AcDbEntity* ReadPoint(const Record& r, const std::vector<Record>&, ReadContext&) {
    Record d = Own(r, L"AcDbPoint");
    auto* point = new AcDbPoint(d.point(10));
    // Normal and rotation come from the whole record r, the position and thickness from the
    // subclass part d.
    point->setNormal(r.normal());
    point->setThickness(d.real(39));
    point->setEcsRotation(r.angle(50));
    return point;
}

void WriteFace(const AcDbEntity& e, Writer& w) {
    auto& face = static_cast<const AcDbFace&>(e);
    w.subclass("AcDbFace");
    int invisible = 0;
    // Bit i of group 70 marks edge i hidden: an invisible first and third edge give 1 | 4 = 5, and
    // an all-visible face writes no group 70.
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
        AcGePoint3d p;
        face.getVertexAt(i, p);
        w.point(10 + i, p);
        Adesk::Boolean visible = true;
        face.isEdgeVisibleAt(i, visible);
        if (!visible) invisible |= 1 << i;
    }
    if (invisible) w.integer(70, invisible);
}

AcDbEntity* ReadFace(const Record& r, const std::vector<Record>&, ReadContext&) {
    Record d = Own(r, L"AcDbFace");
    AcGePoint3d p2 = d.point(12);
    auto* face = new AcDbFace(d.point(10), d.point(11), p2, d.point(13, p2));
    long long invisible = d.integer(70);
    for (Adesk::UInt16 i = 0; i < 4; ++i)
        if (invisible & (1 << i)) face->makeEdgeInvisibleAt(i);
    return face;
}

// Solids and traces keep their corners in the plane's coordinates, as the file does.
template <class Kind>
void WriteQuadrilateral(const AcDbEntity& e, Writer& w) {
    auto& q = static_cast<const Kind&>(e);
    w.subclass("AcDbTrace");
    // The corners go out exactly as stored in plane coordinates, with no conversion to world
    // coordinates.
    for (int i = 0; i < 4; ++i) w.point(10 + i, arxsim::EntityAccess::PlanePoint(&q, i));
    if (q.thickness() != 0) w.real(39, q.thickness());
    w.normal(q.normal());
}

template <class Kind>
AcDbEntity* ReadQuadrilateral(const Record& r, const std::vector<Record>&, ReadContext&) {
    Record d = Own(r, L"AcDbTrace");
    auto* q = new Kind();
    q->setNormal(r.normal());
    AcGePoint3d p2 = d.point(12);
    AcGePoint3d corners[4] = {d.point(10), d.point(11), p2, d.point(13, p2)};
    // PlanePoint yields a writable corner, so the file's plane coordinates are stored as given,
    // after the normal has been set.
    for (int i = 0; i < 4; ++i) arxsim::EntityAccess::PlanePoint(q, i) = corners[i];
    q->setThickness(d.real(39));
    return q;
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartEntityFaces() {
    RegisterEntityKind({.dxfName = L"POINT", .cls = AcDbPoint::desc(), .read = ReadPoint, .write = WritePoint});
    RegisterEntityKind({.dxfName = L"3DFACE", .cls = AcDbFace::desc(), .read = ReadFace, .write = WriteFace});
    RegisterEntityKind({.dxfName = L"SOLID",
                        .cls = AcDbSolid::desc(),
                        .read = ReadQuadrilateral<AcDbSolid>,
                        .write = WriteQuadrilateral<AcDbSolid>});
    RegisterEntityKind({.dxfName = L"TRACE",
                        .cls = AcDbTrace::desc(),
                        .read = ReadQuadrilateral<AcDbTrace>,
                        .write = WriteQuadrilateral<AcDbTrace>});
}

}  // namespace dxf
