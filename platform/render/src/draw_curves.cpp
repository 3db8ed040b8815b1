// Lines, circles, arcs and lightweight polylines: the kinds a drawing holds
// by the thousand, drawn without sampling them into chords. Other curves
// (ellipses, splines, 2D and 3D polylines, leaders, rays, regions) are drawn
// by their outlines.
#include "arx/outline.h"
#include "render/render.h"

namespace render {
namespace {

void DrawOutline(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    arxsim::Outline outline;
    e.arxOutline(outline);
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

void DrawPolyline(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& pl = static_cast<const AcDbPolyline&>(e);
    if (!pl.isOnlyLines() || !pl.normal().isParallelTo(AcGeVector3d::kZAxis) || pl.normal().z < 0)
        return DrawOutline(page, e, toWorld);
    std::vector<AcGePoint3d> points;
    points.reserve(pl.arxVertices().size());
    for (const AcDbPolyline::Vertex& v : pl.arxVertices()) points.emplace_back(v.point.x, v.point.y, pl.elevation());
    page.polyline(points, toWorld, pl.isClosed());
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawCurves() {
    RegisterDrawer(AcDbLine::desc(), DrawLine);
    RegisterDrawer(AcDbCircle::desc(), DrawCircle);
    RegisterDrawer(AcDbArc::desc(), DrawArc);
    RegisterDrawer(AcDbPolyline::desc(), DrawPolyline);
}

}  // namespace render
