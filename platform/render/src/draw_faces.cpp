// Solids and traces: filled quadrilaterals, as other programs' drawings use
// them for arrowheads, bars and marks. 3D faces keep the fallback, their
// visible edges.
#include "arx/dbfaces.h"
#include "arx/outline.h"
#include "render/render.h"
#include "arx/entitysim.h"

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

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawFaces() {
    RegisterDrawer(AcDbSolid::desc(), DrawFilledQuadrilateral);
    RegisterDrawer(AcDbTrace::desc(), DrawFilledQuadrilateral);
}

}  // namespace render
