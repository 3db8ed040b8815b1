// Ellipses, splines, 2D and 3D polylines, leaders, rays and construction lines.
#include <algorithm>
#include <cmath>

#include "arx/dbents2.h"
#include "dxfimpl.h"
#include "arx/entitysim.h"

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

// A ratio above 1 gives the minor axis in group 11: the same curve has the
// longer side as its major axis, the ratio inverted and the parameters a
// quarter turn back (c + M cos t + m sin t = c + m cos(t - 90°) - M sin(t - 90°)).
AcDbEntity* ReadEllipse(const Record& r, const std::vector<Record>&, ReadContext& c) {
    auto* ellipse = new AcDbEllipse();
    AcGeVector3d n = r.normal(), axis = r.point(11).asVector();
    double ratio = r.real(40, 1), start = r.real(41), end = r.real(42, 2 * PI);
    bool turned = ratio > 1 && std::isfinite(ratio) && !n.isZeroLength();
    if (turned) {
        axis = n.normal().crossProduct(axis) * ratio;
        ratio = 1 / ratio;
    }
    Acad::ErrorStatus status = ellipse->set(r.point(10), n, axis, ratio, start, end);
    // A whole one keeps its range (the ellipse knows a whole span written to rounding).
    if (status == Acad::eOk && turned && !ellipse->isClosed())
        status = ellipse->set(r.point(10), n, axis, ratio, start - PI / 2, end - PI / 2);
    if (status != Acad::eOk) {
        delete ellipse;
        c.advisory(r, "an ellipse without valid axes is passed over");
        return nullptr;
    }
    return ellipse;
}

// The longer side ReadEllipse makes the major axis must be a number to be
// written again: a damaged file otherwise.
void CheckEllipseAxes(const Record& r) {
    const Group* ratio = r.find(40);
    AcGeVector3d n = r.normal();
    if (!ratio || !(ratio->real > 1) || n.isZeroLength()) return;
    AcGeVector3d longer = n.normal().crossProduct(r.point(11).asVector()) * ratio->real;
    if (!std::isfinite(longer.x) || !std::isfinite(longer.y) || !std::isfinite(longer.z))
        throw FileError(ratio->line, "the ELLIPSE of line " + std::to_string(r.line()) +
                                         " has an axis (group 11 times the ratio, group 40) beyond the range of numbers");
}

// ---- spline ------------------------------------------------------------------------------------

// A spline's fit data, as getFitData gives them (none: no points).
struct FitData {
    AcGePoint3dArray points;
    int degree = 0;
    double tolerance = 0;
    AcGeVector3d start, end;
};

FitData FitDataOf(const AcDbSpline& spline) {
    FitData f;
    bool tangents = false;
    spline.getFitData(f.points, f.degree, f.tolerance, tangents, f.start, f.end);
    return f;
}

void WriteTangents(const FitData& fit, Writer& w) {
    if (!fit.start.isZeroLength()) w.point(12, AsPoint(fit.start));
    if (!fit.end.isZeroLength()) w.point(13, AsPoint(fit.end));
}

// A spline a file gave is written in the form it was given.
void WriteFileSpline(const arxsim::SplineFileForm& form, const FitData& fit, Writer& w) {
    w.subclass("AcDbSpline");
    if (!form.normal.isZeroLength()) w.point(210, AsPoint(form.normal));
    w.integer(70, form.flags);
    w.integer(71, form.control.empty() ? fit.degree : form.degree);
    w.integer(72, static_cast<long long>(form.knots.size()));
    w.integer(73, static_cast<long long>(form.control.size()));
    w.integer(74, fit.points.length());
    w.real(42, form.knotTolerance);
    w.real(43, form.controlTolerance);
    if (fit.points.length() > 0) w.real(44, fit.tolerance);
    WriteTangents(fit, w);
    for (double k : form.knots) w.real(40, k);
    for (double weight : form.weights) w.real(41, weight);
    for (const AcGePoint3d& p : form.control) w.point(10, p);
    for (int i = 0; i < fit.points.length(); ++i) w.point(11, fit.points[i]);
}

// The stand-in's own splines are written as the cubic of Bezier spans that
// is their curve, with the fit data as given; the order the spline was made
// with goes to the stand-in's data.
void WriteSpline(const AcDbEntity& e, Writer& w) {
    auto& spline = static_cast<const AcDbSpline&>(e);
    FitData fit = FitDataOf(spline);
    if (const arxsim::SplineFileForm* form = arxsim::EntityAccess::FileForm(&spline))
        return WriteFileSpline(*form, fit, w);
    std::vector<AcGePoint3d> control = arxsim::EntityAccess::BezierPoints(&spline);
    size_t spans = control.empty() ? 0 : (control.size() - 1) / 3;
    w.subclass("AcDbSpline");
    w.integer(70, spline.isClosed() ? 1 : 0);
    w.integer(71, 3);
    w.integer(72, static_cast<long long>(control.empty() ? 0 : control.size() + 4));
    w.integer(73, static_cast<long long>(control.size()));
    w.integer(74, fit.points.length());
    w.real(42, 1e-10);
    w.real(43, 1e-10);
    w.real(44, fit.tolerance);
    WriteTangents(fit, w);
    if (!control.empty()) {
        // Clamped ends, every inner knot three times: one Bezier span per unit.
        for (int k = 0; k < 4; ++k) w.real(40, 0);
        for (size_t s = 1; s < spans; ++s)
            for (int k = 0; k < 3; ++k) w.real(40, static_cast<double>(s));
        for (int k = 0; k < 4; ++k) w.real(40, static_cast<double>(spans));
    }
    for (const AcGePoint3d& p : control) w.point(10, p);
    for (int i = 0; i < fit.points.length(); ++i) w.point(11, fit.points[i]);
    w.standin(L"ORDER", [&](Writer& x) { x.integer(1070, arxsim::EntityAccess::Order(&spline)); });
}

// Our own files carry the order in the stand-in's data and control points
// made from the fit points: the spline is its fit data. Any other file's
// spline keeps its form: control points, knots, weights and fit data as
// given; one whose knots do not fit its control points is kept as read.
AcDbEntity* ReadSpline(const Record& r, const std::vector<Record>& followers, ReadContext& c) {
    Record d = r.subclass(L"AcDbSpline");
    if (!d.size()) d = r.withoutExtendedData();
    AcGePoint3dArray fit, control;
    std::vector<double> knots, weights;
    for (size_t i = 0; i < d.size(); ++i) {
        const Group& g = d[i];
        if (g.code == 40) knots.push_back(g.real);
        if (g.code == 41) weights.push_back(g.real);
        if (g.code != 10 && g.code != 11) continue;
        AcGePoint3d p(g.real, 0, 0);
        for (size_t j = i + 1; j < d.size() && j <= i + 2; ++j) {
            if (d[j].code == g.code + 10) p.y = d[j].real;
            if (d[j].code == g.code + 20) p.z = d[j].real;
        }
        (g.code == 11 ? fit : control).append(p);
    }
    std::vector<Group> stored = r.standin(L"ORDER");
    bool ours = !stored.empty() && stored[0].code == 1070;
    int order = static_cast<int>(ours ? stored[0].integer : d.integer(71, 3) + 1);
    AcGeVector3d start = d.has(12) ? d.point(12).asVector() : AcGeVector3d();
    AcGeVector3d end = d.has(13) ? d.point(13).asVector() : AcGeVector3d();
    arxsim::SplineFileForm form;
    form.flags = static_cast<int>(d.integer(70));
    form.degree = order - 1;
    form.knotTolerance = d.real(42);
    form.controlTolerance = d.real(43);
    if (d.has(210)) form.normal = d.point(210).asVector();
    auto* spline = new AcDbSpline();
    if (!ours && control.length() >= 2) {
        if (fit.length() >= 2) spline->setFitData(fit, order - 1, std::max(0.0, d.real(44)), start, end);
        form.control.assign(control.begin(), control.end());
        form.knots = std::move(knots);
        form.weights = std::move(weights);
        if (arxsim::EntityAccess::SetFileForm(spline, std::move(form)) == Acad::eOk) return spline;
        delete spline;
        return KeepEntity(r, followers, "SPLINE entities whose knots do not fit their control points");
    }
    if (order < 2 || order > 26) {
        c.advisory(r, "a spline of order " + std::to_string(order) + " is read as a cubic");
        order = 4;
    }
    if (fit.length() < 2) {
        delete spline;
        c.advisory(r, "a spline without points is passed over");
        return nullptr;
    }
    spline->setFitData(fit, order - 1, std::max(0.0, d.real(44)), start, end);
    if (!ours) arxsim::EntityAccess::SetFileForm(spline, std::move(form));
    return spline;
}

// ---- polylines with vertices --------------------------------------------------------------------

using FileVertex = arxsim::PolylineFileForm::Vertex;

// A VERTEX of `owner`: widths written where they differ from the polyline's
// (`widths`, start and end), the bulge and tangent where there are any.
void WriteVertex(Writer& w, const AcDbEntity& owner, const char* kind, const FileVertex& v, const double widths[2]) {
    w.text(0, "VERTEX");
    w.handle(5, w.newHandle());
    w.handle(330, owner.objectId());
    w.subclass("AcDbEntity");
    std::wstring layer = Writer::NameOf(owner.layerId());
    w.text(8, layer.empty() ? L"0" : layer);
    w.subclass("AcDbVertex");
    w.subclass(kind);
    w.point(10, v.point);
    if (v.startWidth != widths[0]) w.real(40, v.startWidth);
    if (v.endWidth != widths[1]) w.real(41, v.endWidth);
    if (v.bulge != 0) w.real(42, v.bulge);
    w.integer(70, v.flags);
    if ((v.flags & 2) || v.tangent != 0) w.angle(50, v.tangent);
    for (const auto& [code, value] : v.extended) w.verbatim(code, value);
}

void Write3dPolyline(const AcDbEntity& e, Writer& w) {
    auto& pline = static_cast<const AcDb3dPolyline&>(e);
    const arxsim::PolylineFileForm* form = arxsim::EntityAccess::FileForm(&pline);
    w.subclass("AcDb3dPolyline");
    w.integer(66, 1);
    w.point(10, AcGePoint3d::kOrigin);
    w.integer(70, (form ? form->flags : 8) | (pline.isClosed() ? 1 : 0));
    if (form && form->smoothType != 0) w.integer(75, form->smoothType);
    static const double noWidths[2] = {0, 0};
    if (form) {
        for (const FileVertex& v : form->vertices) WriteVertex(w, pline, "AcDb3dPolylineVertex", v, noWidths);
    } else {
        for (int i = 0; i < pline.numVerts(); ++i) {
            FileVertex v;
            pline.getVertexAt(i, v.point);
            v.flags = 32;
            WriteVertex(w, pline, "AcDb3dPolylineVertex", v, noWidths);
        }
    }
    w.endSequence(pline);
}

// A 2D polyline read with its vertices as given is written back from them;
// any other is written through the vertices it is drawn along.
void Write2dPolyline(const AcDbEntity& e, Writer& w) {
    auto& pline = static_cast<const AcDb2dPolyline&>(e);
    const arxsim::PolylineFileForm* form = arxsim::EntityAccess::FileForm(&pline);
    const double widths[2] = {pline.defaultStartWidth(), pline.defaultEndWidth()};
    w.subclass("AcDb2dPolyline");
    w.integer(66, 1);
    w.point(10, AcGePoint3d(0, 0, pline.elevation()));
    if (form && form->thickness != 0) w.real(39, form->thickness);
    w.integer(70, (form ? form->flags : 0) | (pline.isClosed() ? 1 : 0));
    if (widths[0] != 0) w.real(40, widths[0]);
    if (widths[1] != 0) w.real(41, widths[1]);
    if (form && form->smoothType != 0) w.integer(75, form->smoothType);
    w.normal(pline.normal());
    if (form) {
        for (const FileVertex& v : form->vertices) WriteVertex(w, pline, "AcDb2dVertex", v, widths);
    } else {
        for (const AcDbPolyline::Vertex& d : arxsim::EntityAccess::Vertices(&pline)) {
            FileVertex v;
            v.point = AcGePoint3d(d.point.x, d.point.y, 0);
            v.bulge = d.bulge;
            v.startWidth = d.startWidth;
            v.endWidth = d.endWidth;
            WriteVertex(w, pline, "AcDb2dVertex", v, widths);
        }
    }
    w.endSequence(pline);
}

// One reader for both: a 3D polyline by its flag, a 2D one otherwise;
// meshes are kept as read. As the host opens a drawing, a 2D polyline
// becomes a lightweight one (its bulges, widths, closed flag, elevation,
// normal, thickness and linetype generation kept) unless it is more than its
// vertices: one fitted to a curve or a spline (flags 2 and 4, vertex flags
// 1, 8 and 16) or with other applications' data on its vertices keeps its
// vertices as given, and so does a 3D one.
AcDbEntity* ReadPolylineWithVertices(const Record& r, const std::vector<Record>& followers, ReadContext&) {
    Record head = r.withoutExtendedData();
    long long flags = head.integer(70);
    if (flags & (16 | 64)) return KeepEntity(r, followers, "polygon and polyface meshes (POLYLINE)");
    bool closed = (flags & 1) != 0;
    arxsim::PolylineFileForm form;
    form.flags = static_cast<int>(flags & ~1LL);
    form.smoothType = static_cast<int>(head.integer(75));
    form.thickness = head.real(39);
    // A vertex without widths of its own takes the polyline's.
    double startWidth = std::max(0.0, head.real(40)), endWidth = std::max(0.0, head.real(41));
    bool asGiven = (flags & (2 | 4)) != 0;
    for (const Record& f : followers) {
        if (f.type() != L"VERTEX") continue;
        FileVertex v;
        v.point = f.point(10);
        v.bulge = f.real(42);
        v.startWidth = std::max(0.0, f.real(40, startWidth));
        v.endWidth = std::max(0.0, f.real(41, endWidth));
        v.flags = static_cast<int>(f.integer(70));
        v.tangent = f.angle(50);
        v.extended = ExtendedDataOf(f, nullptr);
        if ((v.flags & (1 | 8 | 16)) || !v.extended.empty()) asGiven = true;
        form.vertices.push_back(std::move(v));
    }
    if (flags & 8) {
        if (asGiven) {
            auto* pline = new AcDb3dPolyline();
            arxsim::EntityAccess::SetFileForm(pline, std::move(form), closed);
            return pline;
        }
        AcGePoint3dArray points;
        for (const FileVertex& v : form.vertices) points.append(v.point);
        return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, closed);
    }
    AcGeVector3d n = r.normal();
    double elevation = r.point(10).z;
    if (asGiven) {
        for (FileVertex& v : form.vertices) v.point.z = 0;
        auto* pline = new AcDb2dPolyline(AcDb::k2dSimplePoly, AcGePoint3dArray(), elevation, closed, startWidth, endWidth);
        pline->setNormal(n);
        arxsim::EntityAccess::SetFileForm(pline, std::move(form), closed);
        return pline;
    }
    auto* pline = new AcDbPolyline();
    const std::vector<FileVertex>& v = form.vertices;
    bool constant = std::all_of(v.begin(), v.end(), [&](const FileVertex& x) {
        return x.startWidth == v.front().startWidth && x.endWidth == v.front().startWidth;
    });
    if (constant && !v.empty()) pline->setConstantWidth(v.front().startWidth);
    for (const FileVertex& x : v)
        pline->addVertexAt(pline->numVerts(), AcGePoint2d(x.point.x, x.point.y), x.bulge, x.startWidth, x.endWidth);
    pline->setClosed(closed);
    pline->setElevation(elevation);
    pline->setNormal(n);
    pline->setThickness(form.thickness);
    pline->setPlinegen((flags & 128) != 0);
    return pline;
}

// ---- leader --------------------------------------------------------------------------------------

// Groups of a leader the drawing models; the others (path and annotation
// types, offsets, hook line) are kept as read, its annotation's handle (340)
// among them in its place.
bool LeaderModels(int code) {
    return code == 3 || code == 71 || code == 76 || code == 10 || code == 20 || code == 30 || code == 210 ||
           code == 220 || code == 230;
}

void WriteLeader(const AcDbEntity& e, Writer& w) {
    auto& leader = static_cast<const AcDbLeader&>(e);
    w.subclass("AcDbLeader");
    w.text(3, Writer::NameOf(leader.dimensionStyle()));
    w.integer(71, leader.hasArrowHead() ? 1 : 0);
    AcDbObject* annotation = arxsim::PeekObject(leader.annotationObjId());
    bool annotated = annotation && annotation->database() == w.database() && !annotation->isErased();
    const auto* kept = w.kept(leader);
    static const std::vector<std::pair<int, std::wstring>> none;
    const auto& groups = kept ? *kept : none;
    // Kept groups before the vertices in the file come before them here.
    size_t k = 0;
    for (; k < groups.size() && groups[k].first != 76; ++k) w.verbatim(groups[k].first, groups[k].second);
    if (!kept) {
        w.integer(72, 0);
        w.integer(73, annotated ? 0 : 3);
        w.integer(74, 0);
        w.integer(75, 0);
        w.real(40, 0.0);
        w.real(41, 0.0);
    }
    w.integer(76, leader.numVertices());
    for (int i = 0; i < leader.numVertices(); ++i) w.point(10, leader.vertexAt(i));
    bool linked = false, normalDone = false;
    for (++k; k < groups.size(); ++k) {
        const auto& [code, value] = groups[k];
        if (code > 210 && !normalDone) {
            w.normal(leader.normal());
            normalDone = true;
        }
        if (code == 340) {
            if (annotated && !linked) w.handle(340, leader.annotationObjId());
            linked = true;
            continue;
        }
        w.verbatim(code, value);
    }
    if (annotated && !linked) w.handle(340, leader.annotationObjId());
    if (!normalDone) w.normal(leader.normal());
}

AcDbEntity* ReadLeader(const Record& r, const std::vector<Record>&, ReadContext& c) {
    Record d = r.subclass(L"AcDbLeader");
    if (!d.size()) d = r.withoutExtendedData();
    auto* leader = new AcDbLeader();
    ReadContext::Kept kept;
    bool placed = false;
    for (size_t i = 0; i < d.size(); ++i) {
        // The vertex count stands in the kept groups as the vertices' place.
        if (d[i].code == 76 && !placed) {
            kept.push_back({76, L""});
            placed = true;
        } else if (!LeaderModels(d[i].code) && d[i].code != 100) {
            kept.push_back(Kept(d[i]));
        }
        if (d[i].code != 10) continue;
        AcGePoint3d p(d[i].real, 0, 0);
        if (i + 1 < d.size() && d[i + 1].code == 20) p.y = d[i + 1].real;
        if (i + 2 < d.size() && d[i + 2].code == 30) p.z = d[i + 2].real;
        leader->appendVertex(p);
    }
    if (!placed) kept.push_back({76, L""});
    if (r.subclass(L"AcDbLeader").size()) c.keep(leader, std::move(kept));
    if (d.integer(71, 1) == 0) leader->disableArrowHead();
    if (d.has(3)) leader->setDimensionStyle(c.dimStyle(d.text(3), r));
    // Its own style values (its extended data stays kept as read): the
    // arrowhead's size, the scale, the lines' colour and the arrowhead's
    // block, named by handle and found once the whole file is in.
    for (const auto& [code, g] : DimstyleOverridesOf(r)) {
        bool number = g.code == 1040 || g.code == 1070 || g.code == 1071;
        double value = g.code == 1040 ? g.real : static_cast<double>(g.integer);
        if (code == 41 && number) leader->setDimasz(value);
        else if (code == 40 && number) leader->setDimscale(value);
        else if (code == 176 && number) {
            AcCmColor color;
            if (color.setColorIndex(static_cast<Adesk::UInt16>(std::clamp(value, 0.0, 256.0))) == Acad::eOk)
                leader->setDimclrd(color);
        } else if (code == 341 && g.code == 1005 && !r.text(5).empty()) {
            c.later([&c, own = r.text(5), block = g.text] {
                AcDbLeader* l = nullptr;
                AcDbObjectId target = c.objectOfHandle(block);
                if (acdbOpenObject(l, c.objectOfHandle(own), AcDb::kForWrite) != Acad::eOk) return;
                l->setDimldrblk(target);  // a handle of nothing: the closed filled one
                l->close();
            });
        }
    }
    // The annotation is named by handle, known once the whole file is in.
    std::wstring own = r.text(5), annotation = d.text(340);
    if (!own.empty() && !annotation.empty())
        c.later([&c, own, annotation] {
            AcDbLeader* l = nullptr;
            AcDbObjectId target = c.objectOfHandle(annotation);
            if (target.isNull() || acdbOpenObject(l, c.objectOfHandle(own), AcDb::kForWrite) != Acad::eOk) return;
            l->attachAnnotation(target);
            l->close();
        });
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
    RegisterEntityKind({.dxfName = L"ELLIPSE",
                        .cls = AcDbEllipse::desc(),
                        .read = ReadEllipse,
                        .write = WriteEllipse,
                        .check = CheckEllipseAxes});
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
