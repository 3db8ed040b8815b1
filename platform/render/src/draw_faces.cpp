// Solids and traces: filled quadrilaterals, as other programs' drawings use
// them for arrowheads, bars and marks; points in the drawing's point style.
// 3D faces keep the fallback, their visible edges.
#include <cmath>

#include "arx/dbfaces.h"
#include "arxinner/outline.h"
#include "render/render.h"
#include "arxinner/entity.h"

namespace render {
namespace {

// The area filled, and its edge stroked with the pen, so a solid of no
// width (two corners on one point) still shows as a line.
void DrawFilledQuadrilateral(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    arxsim::Outline outline;
    arxsim::EntityAccess::GetOutline(&e, outline);
    if (!outline.faces.empty()) page.fill(outline.faces, toWorld);
    for (const auto& path : outline.paths) page.polyline(path, toWorld, true);
}

// A point as the drawing's $PDMODE shows it, $PDSIZE across: a dot (0),
// nothing (1), a cross (2), an x (3) or a tick upwards (4), with a circle
// (+32) and a square (+64) round it; turned with the point's x axis.
void DrawPoint(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& point = static_cast<const AcDbPoint&>(e);
    const Page::PointStyle& style = page.pointStyle(e.database());
    const AcGeMatrix3d at = toWorld * AcGeMatrix3d::translation(point.position() - AcGePoint3d::kOrigin) *
                            AcGeMatrix3d::rotation(point.ecsRotation(), AcGeVector3d::kZAxis);
    const AcGePoint3d o = AcGePoint3d::kOrigin;
    double h = style.size / 2;
    page.solidLines();
    switch (style.mode & 7) {
    case 0: page.segment(o, o, at); break;
    case 2:
        page.segment(AcGePoint3d(-h, 0, 0), AcGePoint3d(h, 0, 0), at);
        page.segment(AcGePoint3d(0, -h, 0), AcGePoint3d(0, h, 0), at);
        break;
    case 3:
        page.segment(AcGePoint3d(-h, -h, 0), AcGePoint3d(h, h, 0), at);
        page.segment(AcGePoint3d(-h, h, 0), AcGePoint3d(h, -h, 0), at);
        break;
    case 4: page.segment(o, AcGePoint3d(0, h, 0), at); break;
    default: break;
    }
    if (style.mode & 32 && !page.arc(o, AcGeVector3d::kZAxis, h, 0, 2 * PI, at)) {
        std::vector<AcGePoint3d> round;
        for (int i = 0; i < 64; ++i) round.emplace_back(h * std::cos(i * PI / 32), h * std::sin(i * PI / 32), 0);
        page.polyline(round, at, true);
    }
    if (style.mode & 64)
        page.polyline({AcGePoint3d(-h, -h, 0), AcGePoint3d(h, -h, 0), AcGePoint3d(h, h, 0), AcGePoint3d(-h, h, 0)}, at, true);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawFaces() {
    RegisterDrawer(AcDbSolid::desc(), DrawFilledQuadrilateral);
    RegisterDrawer(AcDbTrace::desc(), DrawFilledQuadrilateral);
    RegisterDrawer(AcDbPoint::desc(), DrawPoint);
}

}  // namespace render
