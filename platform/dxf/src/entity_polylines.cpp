// 2D and 3D polylines with their vertices, and leaders.
#include <algorithm>
#include <cmath>

#include "arx/dbents2.h"
#include "arxinner/entity.h"
#include "dxfimpl.h"

namespace dxf {

namespace {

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
// 1, 8 and 16) or with other applications' data on its vertices or their
// end keeps its vertices as given, and so does a 3D one.
AcDbEntity* ReadPolylineWithVertices(const Record& r, const std::vector<Record>& followers, ReadContext& c) {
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
    bool asGiven = (flags & (2 | 4)) != 0 || !c.sequenceEndData().empty();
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

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityPolylines() {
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
}
}  // namespace dxf
