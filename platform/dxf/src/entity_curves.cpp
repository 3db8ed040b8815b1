// Lines, rays, construction lines, circles, arcs and lightweight polylines.
#include "dxfimpl.h"
#include "arxinner/entity.h"

namespace dxf {

namespace {

// ---- line ----------------------------------------------------------------------------------

void WriteLine(const AcDbEntity& e, Writer& w) {
    // The points go out exactly as the entity holds them, with no OCS conversion of the kind
    // circles get, so ReadLine below can take groups 10 and 11 back without a normal.
    auto& line = static_cast<const AcDbLine&>(e);
    w.subclass("AcDbLine");
    w.point(10, line.startPoint());
    w.point(11, line.endPoint());
    w.normal(line.normal());
}

AcDbEntity* ReadLine(const Record& r, const std::vector<Record>&, ReadContext&) {
    // Groups 10 and 11 are read straight as world points, which matches WriteLine; the normal is
    // set only after construction.
    auto* line = new AcDbLine(r.point(10), r.point(11));
    line->setNormal(r.normal());
    return line;
}

// ---- circle and arc ----------------------------------------------------------------------

void WriteCircleData(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, Writer& w) {
    // Circles and arcs both use this writer. The center passes through ocsPoint with the same
    // normal that is written after it, so the file holds it in the plane's own coordinates.
    w.subclass("AcDbCircle");
    w.ocsPoint(10, center, normal);
    w.real(40, radius);
    w.normal(normal);
}

void WriteCircle(const AcDbEntity& e, Writer& w) {
    auto& circle = static_cast<const AcDbCircle&>(e);
    WriteCircleData(circle.center(), circle.normal(), circle.radius(), w);
}

AcDbEntity* ReadCircle(const Record& r, const std::vector<Record>&, ReadContext& c) {
    // The normal has to be read first, because fromOcs needs it to turn group 10 back into a world
    // point.
    AcGeVector3d n = r.normal();
    return new AcDbCircle(c.fromOcs(r.point(10), n), n, r.real(40));
}

// The arc writes the AcDbCircle groups first and then its own AcDbArc subclass, following the
// class chain. The angles go through w.angle, which pairs with r.angle in ReadArc.
void WriteArc(const AcDbEntity& e, Writer& w) {
    auto& arc = static_cast<const AcDbArc&>(e);
    WriteCircleData(arc.center(), arc.normal(), arc.radius(), w);
    w.subclass("AcDbArc");
    w.angle(50, arc.startAngle());
    w.angle(51, arc.endAngle());
}

AcDbEntity* ReadArc(const Record& r, const std::vector<Record>&, ReadContext& c) {
    AcGeVector3d n = r.normal();
    // Unlike ReadPolyline, this reads from the whole record rather than one subclass, so the
    // center, radius and angles are found wherever their groups sit.
    return new AcDbArc(c.fromOcs(r.point(10), n), n, r.real(40), r.angle(50), r.angle(51));
}

// ---- lightweight polyline -------------------------------------------------------------------

void WritePolyline(const AcDbEntity& e, Writer& w) {
    auto& pline = static_cast<const AcDbPolyline&>(e);
    const auto& vertices = arxsim::EntityAccess::Vertices(&pline);
    double constant = 0;
    // A constant width decides the layout. When getConstantWidth succeeds, one group 43 stands for
    // all vertices and no vertex writes 40/41; otherwise every vertex carries both widths.
    bool isConstant = pline.getConstantWidth(constant) == Acad::eOk;
    w.subclass("AcDbPolyline");
    w.integer(90, static_cast<long long>(vertices.size()));
    // Bit 1 is closed and bit 128 is plinegen, so a closed polyline with plinegen writes 129.
    w.integer(70, (pline.isClosed() ? 1 : 0) | (pline.hasPlinegen() ? 128 : 0));
    if (isConstant) w.real(43, constant);
    if (pline.elevation() != 0) w.real(38, pline.elevation());
    if (pline.thickness() != 0) w.real(39, pline.thickness());
    for (const AcDbPolyline::Vertex& v : vertices) {
        w.point2d(10, v.point);
        if (!isConstant) {
            w.real(40, v.startWidth);
            w.real(41, v.endWidth);
        }
        if (v.bulge != 0) w.real(42, v.bulge);
    }
    w.normal(pline.normal());
}

AcDbEntity* ReadPolyline(const Record& r, const std::vector<Record>&, ReadContext&) {
    auto* pline = new AcDbPolyline();
    // The reader falls back to the record without extended data, so files lacking the AcDbPolyline
    // marker still read.
    Record data = r.subclass(L"AcDbPolyline");
    if (!data.size()) data = r.withoutExtendedData();
    pline->setClosed((data.integer(70) & 1) != 0);
    pline->setPlinegen((data.integer(70) & 128) != 0);
    if (data.has(43) && data.real(43) >= 0) pline->setConstantWidth(data.real(43));
    pline->setElevation(data.real(38));
    pline->setThickness(data.real(39));
    pline->setNormal(r.normal());
    struct V {
        // Widths start at -1, and a vertex without groups 40/41 passes that -1 to addVertexAt.
        double x = 0, y = 0, bulge = 0, sw = -1, ew = -1;
    };
    std::vector<V> vertices;
    // Each 10 opens a vertex and later groups fill in the last one, while groups before the first
    // 10 are skipped. Example: 10 1, 20 2, 42 0.5, 10 3, 20 4 gives (1,2) with bulge 0.5 and (3,4)
    // with bulge 0.
    for (const Group& g : data) {
        if (g.code == 10) vertices.push_back({g.real});
        if (vertices.empty()) continue;
        V& v = vertices.back();
        if (g.code == 20) v.y = g.real;
        if (g.code == 40) v.sw = g.real;
        if (g.code == 41) v.ew = g.real;
        if (g.code == 42) v.bulge = g.real;
    }
    // Appending at numVerts keeps the file's vertex order.
    for (const V& v : vertices)
        pline->addVertexAt(pline->numVerts(), AcGePoint2d(v.x, v.y), v.bulge, v.sw, v.ew);
    return pline;
}

// ---- rays and construction lines ---------------------------------------------------------------------

template <class Kind>
void WriteUnbounded(const AcDbEntity& e, Writer& w, const char* subclass) {
    // Rays and construction lines share this writer, with Kind picking the cast. Group 11 holds
    // the unit direction written as a vector.
    auto& line = static_cast<const Kind&>(e);
    w.subclass(subclass);
    w.point(10, line.basePoint());
    w.vector(11, line.unitDir());
}

template <class Kind>
AcDbEntity* ReadUnbounded(const Record& r, ReadContext& c) {
    auto* line = new Kind();
    line->setBasePoint(r.point(10));
    // A missing group 11 defaults to (1,0,0). If setUnitDir refuses the vector, only an advisory
    // is recorded and the entity is still returned.
    if (line->setUnitDir(r.point(11, AcGePoint3d(1, 0, 0)).asVector()) != Acad::eOk)
        c.advisory(r, "a line without direction runs along the x axis");
    return line;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityCurves() {
    RegisterEntityKind({.dxfName = L"LINE", .cls = AcDbLine::desc(), .read = ReadLine, .write = WriteLine});
    // The lambdas adapt the templates to the registered read and write signatures: they drop the
    // followers and supply the subclass name.
    RegisterEntityKind({.dxfName = L"RAY",
                        .cls = AcDbRay::desc(),
                        .read = [](const Record& r, const std::vector<Record>&,
                                   ReadContext& c) { return ReadUnbounded<AcDbRay>(r, c); },
                        .write = [](const AcDbEntity& e, Writer& w) { WriteUnbounded<AcDbRay>(e, w, "AcDbRay"); }});
    RegisterEntityKind({.dxfName = L"XLINE",
                        .cls = AcDbXline::desc(),
                        .read = [](const Record& r, const std::vector<Record>&,
                                   ReadContext& c) { return ReadUnbounded<AcDbXline>(r, c); },
                        .write = [](const AcDbEntity& e, Writer& w) { WriteUnbounded<AcDbXline>(e, w, "AcDbXline"); }});
    RegisterEntityKind({.dxfName = L"CIRCLE", .cls = AcDbCircle::desc(), .read = ReadCircle, .write = WriteCircle});
    RegisterEntityKind({.dxfName = L"ARC", .cls = AcDbArc::desc(), .read = ReadArc, .write = WriteArc});
    // The check hands CheckCount the count group 90 and the vertex group 10.
    RegisterEntityKind(
        {.dxfName = L"LWPOLYLINE",
         .cls = AcDbPolyline::desc(),
         .read = ReadPolyline,
         .write = WritePolyline,
         .check = [](const Record& r) { CheckCount(r, 90, 10, "vertices"); }});
}
}  // namespace dxf
