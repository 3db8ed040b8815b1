// Ellipses, splines, 2D and 3D polylines, leaders, rays and construction lines.
#include "arx/dbents2.h"
#include "dxfimpl.h"

namespace dxf {

namespace {

AcGePoint3d AsPoint(const AcGeVector3d& v) { return AcGePoint3d(v.x, v.y, v.z); }

// ---- ellipse ---------------------------------------------------------------------------

void WriteEllipse(const AcDbEntity& e, Writer& w) {
    auto& ellipse = static_cast<const AcDbEllipse&>(e);
    w.subclass("AcDbEllipse");
    w.point(10, ellipse.center());
    w.point(11, AsPoint(ellipse.majorAxis()));
    w.normal(ellipse.normal());
    w.real(40, ellipse.radiusRatio());
    w.real(41, ellipse.startAngle());
    w.real(42, ellipse.endAngle());
}

AcDbEntity* ReadEllipse(const Record& r, const std::vector<Record>&, ReadContext& c) {
    auto* ellipse = new AcDbEllipse();
    if (ellipse->set(r.point(10), r.normal(), r.point(11).asVector(), r.real(40, 1), r.real(41), r.real(42, 2 * PI)) !=
        Acad::eOk) {
        delete ellipse;
        c.advisory(r, "an ellipse without valid axes is passed over");
        return nullptr;
    }
    return ellipse;
}

// ---- spline ------------------------------------------------------------------------------------

// Written as the cubic of Bezier spans that is the stand-in's curve, with the
// fit data as given; the order the spline was made with goes to the
// stand-in's data.
void WriteSpline(const AcDbEntity& e, Writer& w) {
    auto& spline = static_cast<const AcDbSpline&>(e);
    AcGePoint3dArray fit;
    int degree = 0;
    double tolerance = 0;
    bool tangents = false;
    AcGeVector3d start, end;
    spline.getFitData(fit, degree, tolerance, tangents, start, end);
    std::vector<AcGePoint3d> control = spline.arxBezierPoints();
    size_t spans = control.empty() ? 0 : (control.size() - 1) / 3;
    w.subclass("AcDbSpline");
    w.integer(70, spline.isClosed() ? 1 : 0);
    w.integer(71, 3);
    w.integer(72, static_cast<long long>(control.empty() ? 0 : control.size() + 4));
    w.integer(73, static_cast<long long>(control.size()));
    w.integer(74, fit.length());
    w.real(42, 1e-10);
    w.real(43, 1e-10);
    w.real(44, tolerance);
    if (!start.isZeroLength()) w.point(12, AsPoint(start));
    if (!end.isZeroLength()) w.point(13, AsPoint(end));
    if (!control.empty()) {
        // Clamped ends, every inner knot three times: one Bezier span per unit.
        for (int k = 0; k < 4; ++k) w.real(40, 0);
        for (size_t s = 1; s < spans; ++s)
            for (int k = 0; k < 3; ++k) w.real(40, static_cast<double>(s));
        for (int k = 0; k < 4; ++k) w.real(40, static_cast<double>(spans));
    }
    for (const AcGePoint3d& p : control) w.point(10, p);
    for (int i = 0; i < fit.length(); ++i) w.point(11, fit[i]);
    w.standin(L"ORDER", [&](Writer& x) { x.integer(1070, spline.arxOrder()); });
}

AcDbEntity* ReadSpline(const Record& r, const std::vector<Record>&, ReadContext& c) {
    Record d = r.subclass(L"AcDbSpline");
    if (!d.size()) d = r.withoutExtendedData();
    AcGePoint3dArray fit, control;
    for (size_t i = 0; i < d.size(); ++i) {
        const Group& g = d[i];
        if (g.code != 10 && g.code != 11) continue;
        AcGePoint3d p(g.real, 0, 0);
        for (size_t j = i + 1; j < d.size() && j <= i + 2; ++j) {
            if (d[j].code == g.code + 10) p.y = d[j].real;
            if (d[j].code == g.code + 20) p.z = d[j].real;
        }
        (g.code == 11 ? fit : control).append(p);
    }
    int order = static_cast<int>(d.integer(71, 3)) + 1;
    std::vector<Group> stored = r.standin(L"ORDER");
    if (!stored.empty() && stored[0].code == 1070) order = static_cast<int>(stored[0].integer);
    if (order < 2 || order > 26) {
        c.advisory(r, "a spline of order " + std::to_string(order) + " is read as a cubic");
        order = 4;
    }
    if (fit.length() < 2) {
        if (control.length() < 2) {
            c.advisory(r, "a spline without points is passed over");
            return nullptr;
        }
        // Only control points: the curve through them is the nearest this kind holds.
        c.advisory(r, "a spline given by control points only is read as the curve through them");
        fit = control;
    }
    AcGeVector3d start = d.has(12) ? d.point(12).asVector() : AcGeVector3d();
    AcGeVector3d end = d.has(13) ? d.point(13).asVector() : AcGeVector3d();
    auto* spline = new AcDbSpline();
    spline->setFitData(fit, order - 1, std::max(0.0, d.real(44)), start, end);
    return spline;
}

// ---- polylines with vertices --------------------------------------------------------------------

void WriteVertex(Writer& w, const AcDbEntity& owner, const char* kind, const AcGePoint3d& p, int flags) {
    w.text(0, "VERTEX");
    w.handle(5, w.newHandle());
    w.handle(330, owner.objectId());
    w.subclass("AcDbEntity");
    std::wstring layer = Writer::NameOf(owner.layerId());
    w.text(8, layer.empty() ? L"0" : layer);
    w.subclass("AcDbVertex");
    w.subclass(kind);
    w.point(10, p);
    w.integer(70, flags);
}

void Write3dPolyline(const AcDbEntity& e, Writer& w) {
    auto& pline = static_cast<const AcDb3dPolyline&>(e);
    w.subclass("AcDb3dPolyline");
    w.integer(66, 1);
    w.point(10, AcGePoint3d::kOrigin);
    w.integer(70, 8 | (pline.isClosed() ? 1 : 0));
    for (int i = 0; i < pline.numVerts(); ++i) {
        AcGePoint3d p;
        pline.getVertexAt(i, p);
        WriteVertex(w, pline, "AcDb3dPolylineVertex", p, 32);
    }
    w.endSequence(pline);
}

void Write2dPolyline(const AcDbEntity& e, Writer& w) {
    auto& pline = static_cast<const AcDb2dPolyline&>(e);
    w.subclass("AcDb2dPolyline");
    w.integer(66, 1);
    w.point(10, AcGePoint3d(0, 0, pline.elevation()));
    w.integer(70, pline.isClosed() ? 1 : 0);
    if (pline.defaultStartWidth() != 0) w.real(40, pline.defaultStartWidth());
    if (pline.defaultEndWidth() != 0) w.real(41, pline.defaultEndWidth());
    w.normal(pline.normal());
    for (const AcGePoint2d& p : pline.arxVertices()) WriteVertex(w, pline, "AcDb2dVertex", AcGePoint3d(p.x, p.y, 0), 0);
    w.endSequence(pline);
}

// One reader for both: a 3D polyline by its flag, a 2D one otherwise. A 2D
// polyline with arcs or vertex widths becomes a lightweight polyline, which
// keeps them.
AcDbEntity* ReadPolylineWithVertices(const Record& r, const std::vector<Record>& followers, ReadContext& c) {
    long long flags = r.withoutExtendedData().integer(70);
    if (flags & (16 | 64)) {
        c.advisory(r, "a polygon mesh or polyface mesh is passed over");
        return nullptr;
    }
    bool closed = (flags & 1) != 0;
    struct V {
        AcGePoint3d p;
        double bulge, startWidth, endWidth;
    };
    std::vector<V> vertices;
    for (const Record& f : followers) {
        if (f.type() != L"VERTEX") continue;
        if (f.integer(70) & 16) continue;  // control points of a fitted frame
        vertices.push_back({f.point(10), f.real(42), f.real(40, -1), f.real(41, -1)});
    }
    if (flags & 8) {
        AcGePoint3dArray points;
        for (const V& v : vertices) points.append(v.p);
        return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, closed);
    }
    AcGeVector3d n = r.normal();
    double elevation = r.point(10).z;
    bool keepsMore = std::any_of(vertices.begin(), vertices.end(),
                                 [](const V& v) { return v.bulge != 0 || v.startWidth > 0 || v.endWidth > 0; });
    if (keepsMore) {
        auto* pline = new AcDbPolyline();
        for (const V& v : vertices)
            pline->addVertexAt(pline->numVerts(), AcGePoint2d(v.p.x, v.p.y), v.bulge, std::max(0.0, v.startWidth),
                               std::max(0.0, v.endWidth));
        pline->setClosed(closed);
        pline->setElevation(elevation);
        pline->setNormal(n);
        return pline;
    }
    AcGePoint3dArray points;
    for (const V& v : vertices) points.append(AcGePoint3d(v.p.x, v.p.y, elevation));
    auto* pline = new AcDb2dPolyline(AcDb::k2dSimplePoly, points, elevation, closed, r.real(40), r.real(41));
    pline->setNormal(n);
    return pline;
}

// ---- leader --------------------------------------------------------------------------------------

void WriteLeader(const AcDbEntity& e, Writer& w) {
    auto& leader = static_cast<const AcDbLeader&>(e);
    w.subclass("AcDbLeader");
    w.text(3, Writer::NameOf(leader.dimensionStyle()));
    w.integer(71, leader.hasArrowHead() ? 1 : 0);
    w.integer(72, 0);
    w.integer(73, 3);
    w.integer(74, 0);
    w.integer(75, 0);
    w.real(40, 0.0);
    w.real(41, 0.0);
    w.integer(76, leader.numVertices());
    for (int i = 0; i < leader.numVertices(); ++i) w.point(10, leader.vertexAt(i));
    w.normal(leader.normal());
}

AcDbEntity* ReadLeader(const Record& r, const std::vector<Record>&, ReadContext& c) {
    Record d = r.subclass(L"AcDbLeader");
    if (!d.size()) d = r.withoutExtendedData();
    auto* leader = new AcDbLeader();
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i].code != 10) continue;
        AcGePoint3d p(d[i].real, 0, 0);
        if (i + 1 < d.size() && d[i + 1].code == 20) p.y = d[i + 1].real;
        if (i + 2 < d.size() && d[i + 2].code == 30) p.z = d[i + 2].real;
        leader->appendVertex(p);
    }
    if (d.integer(71, 1) == 0) leader->disableArrowHead();
    if (d.has(3)) leader->setDimensionStyle(c.dimStyle(d.text(3), r));
    return leader;
}

// ---- rays and construction lines ---------------------------------------------------------------------

template <class Kind>
void WriteUnbounded(const AcDbEntity& e, Writer& w, const char* subclass) {
    auto& line = static_cast<const Kind&>(e);
    w.subclass(subclass);
    w.point(10, line.basePoint());
    w.point(11, AsPoint(line.unitDir()));
}

template <class Kind>
AcDbEntity* ReadUnbounded(const Record& r, ReadContext& c) {
    auto* line = new Kind();
    line->setBasePoint(r.point(10));
    if (line->setUnitDir(r.point(11, AcGePoint3d(1, 0, 0)).asVector()) != Acad::eOk)
        c.advisory(r, "a line without direction runs along the x axis");
    return line;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityCurves2() {
    RegisterEntityKind({.dxfName = L"ELLIPSE", .cls = AcDbEllipse::desc(), .read = ReadEllipse, .write = WriteEllipse});
    RegisterEntityKind({.dxfName = L"SPLINE",
                        .cls = AcDbSpline::desc(),
                        .read = ReadSpline,
                        .write = WriteSpline,
                        .check = [](const Record& r) {
                            CheckCount(r, 72, 40, "knots");
                            CheckCount(r, 73, 10, "control points");
                            CheckCount(r, 74, 11, "fit points");
                        }});
    // Both polylines share the file's type; the reader tells them apart.
    RegisterEntityKind({.dxfName = L"POLYLINE",
                        .cls = AcDb3dPolyline::desc(),
                        .followers = EntityKind::Followers::Always,
                        .read = ReadPolylineWithVertices,
                        .write = Write3dPolyline});
    RegisterEntityKind({.dxfName = L"POLYLINE",
                        .cls = AcDb2dPolyline::desc(),
                        .followers = EntityKind::Followers::Always,
                        .write = Write2dPolyline});
    RegisterEntityKind({.dxfName = L"LEADER",
                        .cls = AcDbLeader::desc(),
                        .read = ReadLeader,
                        .write = WriteLeader,
                        .check = [](const Record& r) { CheckCount(r, 76, 10, "vertices"); }});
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
}
}  // namespace dxf
