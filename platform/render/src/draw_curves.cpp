// Lines, circles, arcs and lightweight polylines: the kinds a drawing holds
// by the thousand, drawn without sampling them into chords. Polylines with
// widths (lightweight and 2D) are filled bands. Other curves (ellipses,
// splines, 3D polylines, leaders, rays, regions) are drawn by their outlines.
#include <algorithm>
#include <cmath>

#include "arx/dbcurves2.h"
#include "arxinner/outline.h"
#include "render/render.h"
#include "arxinner/entity.h"

namespace render {
namespace {

using Vertices = std::vector<AcDbPolyline::Vertex>;

// One segment's band: its left and right edges from start to end.
struct Band {
    std::vector<AcGePoint3d> left, right;
    AcGeVector3d startTangent, endTangent;
};

// The band of the segment from `a` to `b` (bulge and widths of `a`), arcs
// in chords of at most 5 degrees.
Band BandOf(const AcDbPolyline::Vertex& a, const AcGePoint2d& b, double z) {
    Band band;
    AcGeVector2d chord = b - a.point;
    double length = chord.length();
    int steps = 1;
    double sweep = 4 * std::atan(a.bulge);
    if (a.bulge != 0) steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (PI / 36))), 1, 72);
    // The arc's centre and radius when it bulges.
    AcGePoint2d centre = a.point;
    double radius = 0, start = 0;
    if (a.bulge != 0 && length > 0) {
        radius = length / (2 * std::fabs(std::sin(sweep / 2)));
        AcGeVector2d left(-chord.y / length, chord.x / length);
        centre = a.point + chord * 0.5 + left * (length / 2 / std::tan(sweep / 2));
        start = std::atan2(a.point.y - centre.y, a.point.x - centre.x);
    }
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        AcGePoint2d p;
        AcGeVector2d tangent;
        if (radius > 0) {
            double angle = start + sweep * t;
            p = AcGePoint2d(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
            tangent = AcGeVector2d(-std::sin(angle), std::cos(angle)) * (sweep > 0 ? 1 : -1);
        } else {
            p = a.point + chord * t;
            tangent = length > 0 ? chord * (1 / length) : AcGeVector2d(1, 0);
        }
        double half = (a.startWidth + (a.endWidth - a.startWidth) * t) / 2;
        AcGeVector2d side(-tangent.y * half, tangent.x * half);
        band.left.emplace_back(p.x + side.x, p.y + side.y, z);
        band.right.emplace_back(p.x - side.x, p.y - side.y, z);
        if (i == 0) band.startTangent = AcGeVector3d(tangent.x, tangent.y, 0);
        if (i == steps) band.endTangent = AcGeVector3d(tangent.x, tangent.y, 0);
    }
    return band;
}

// A loop turned counter-clockwise, so that loops filled together by the
// winding rule add up instead of cancelling where they overlap.
std::vector<AcGePoint3d> Counterclockwise(std::vector<AcGePoint3d> loop) {
    double area = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const AcGePoint3d& p = loop[i];
        const AcGePoint3d& q = loop[(i + 1) % loop.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0) std::reverse(loop.begin(), loop.end());
    return loop;
}

// A polyline with widths as the filled bands of its segments, mitred at
// the outside of each turn (bevelled where the mitre would reach past four
// half widths). Segments of no width are drawn as lines.
void DrawWide(Page& page, const Vertices& vertices, bool closed, double z, const AcGeMatrix3d& toWorld) {
    size_t n = vertices.size();
    // Closed, even two vertices close: with bulges they make a full round (a dot).
    size_t count = closed ? n : n - 1;
    std::vector<std::vector<AcGePoint3d>> loops;
    std::vector<Band> bands;
    std::vector<bool> wide;
    for (size_t i = 0; i < count; ++i) {
        const AcDbPolyline::Vertex& a = vertices[i];
        const AcGePoint2d& b = vertices[(i + 1) % n].point;
        bands.push_back(BandOf(a, b, z));
        wide.push_back(a.startWidth > 0 || a.endWidth > 0);
        if (!wide.back()) {
            std::vector<AcGePoint3d> line;
            for (size_t k = 0; k < bands.back().left.size(); ++k)
                line.emplace_back((bands.back().left[k].x + bands.back().right[k].x) / 2,
                                  (bands.back().left[k].y + bands.back().right[k].y) / 2, z);
            page.polyline(line, toWorld);
            continue;
        }
        std::vector<AcGePoint3d> loop = bands.back().left;
        loop.insert(loop.end(), bands.back().right.rbegin(), bands.back().right.rend());
        loops.push_back(Counterclockwise(std::move(loop)));
    }
    // Joins where two wide segments meet.
    for (size_t i = 0; i + 1 < bands.size() || (closed && i < bands.size()); ++i) {
        size_t j = (i + 1) % bands.size();
        if (!wide[i] || !wide[j]) continue;
        const Band& A = bands[i];
        const Band& B = bands[j];
        double turn = A.endTangent.x * B.startTangent.y - A.endTangent.y * B.startTangent.x;
        if (std::fabs(turn) < 1e-9) continue;
        // The outer side: the right one on a left turn.
        const AcGePoint3d& from = turn > 0 ? A.right.back() : A.left.back();
        const AcGePoint3d& to = turn > 0 ? B.right.front() : B.left.front();
        AcGePoint3d vertex((A.left.back().x + A.right.back().x) / 2, (A.left.back().y + A.right.back().y) / 2, z);
        std::vector<AcGePoint3d> join{vertex, from};
        // The outer edges' lines meet at the mitre's point.
        double denominator = A.endTangent.x * B.startTangent.y - A.endTangent.y * B.startTangent.x;
        AcGeVector3d gap = to - from;
        double t = (gap.x * B.startTangent.y - gap.y * B.startTangent.x) / denominator;
        AcGePoint3d mitre = from + A.endTangent * t;
        double half = std::max(from.distanceTo(vertex), to.distanceTo(vertex));
        if (t > 0 && mitre.distanceTo(vertex) <= 4 * half) join.push_back(mitre);
        join.push_back(to);
        loops.push_back(Counterclockwise(std::move(join)));
    }
    if (!loops.empty()) page.fill(loops, toWorld, false);
}

void DrawOutline(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    arxsim::Outline outline;
    arxsim::EntityAccess::GetOutline(&e, outline);
    for (const auto& path : outline.paths) page.polyline(path, toWorld);
}

void DrawLine(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& line = static_cast<const AcDbLine&>(e);
    page.polyline({line.startPoint(), line.endPoint()}, toWorld);
}

void DrawCircle(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& c = static_cast<const AcDbCircle&>(e);
    if (!page.arc(c.center(), c.normal(), c.radius(), 0, 2 * PI, toWorld)) DrawOutline(page, e, toWorld);
}

void DrawArc(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& a = static_cast<const AcDbArc&>(e);
    if (!page.arc(a.center(), a.normal(), a.radius(), a.startAngle(), a.startAngle() + a.totalAngle(), toWorld))
        DrawOutline(page, e, toWorld);
}

// A polyline of bulged vertices in the plane of `normal` at `elevation`:
// a band where it has widths, else its line.
void DrawVertices(Page& page, const AcDbEntity& e, const Vertices& vertices, bool closed, double elevation,
                  const AcGeVector3d& normal, const AcGeMatrix3d& toWorld) {
    bool hasWidth = std::any_of(vertices.begin(), vertices.end(),
                                [](const AcDbPolyline::Vertex& v) { return v.startWidth > 0 || v.endWidth > 0; });
    bool upright = normal.isParallelTo(AcGeVector3d::kZAxis) && normal.z > 0;
    if (hasWidth && vertices.size() > 1 && upright) return DrawWide(page, vertices, closed, elevation, toWorld);
    bool onlyLines = true;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (vertices[i].bulge != 0 && (closed || i + 1 < vertices.size())) onlyLines = false;
    if (!onlyLines || !upright) return DrawOutline(page, e, toWorld);
    std::vector<AcGePoint3d> points;
    points.reserve(vertices.size());
    for (const AcDbPolyline::Vertex& v : vertices) points.emplace_back(v.point.x, v.point.y, elevation);
    page.polyline(points, toWorld, closed);
}

void DrawPolyline(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& pl = static_cast<const AcDbPolyline&>(e);
    DrawVertices(page, e, arxsim::EntityAccess::Vertices(&pl), pl.isClosed(), pl.elevation(), pl.normal(), toWorld);
}

// A 2D polyline is drawn through its vertices as a lightweight one is
// (a spline-fit one's control frame is not drawn).
void Draw2dPolyline(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& pl = static_cast<const AcDb2dPolyline&>(e);
    DrawVertices(page, e, arxsim::EntityAccess::Vertices(&pl), pl.isClosed(), pl.elevation(), pl.normal(), toWorld);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawCurves() {
    RegisterDrawer(AcDbLine::desc(), DrawLine);
    RegisterDrawer(AcDbCircle::desc(), DrawCircle);
    RegisterDrawer(AcDbArc::desc(), DrawArc);
    RegisterDrawer(AcDbPolyline::desc(), DrawPolyline);
    RegisterDrawer(AcDb2dPolyline::desc(), Draw2dPolyline);
}

}  // namespace render
