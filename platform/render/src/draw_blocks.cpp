// Block references with their attributes, and hatches.
#include "arx/dbents2.h"
#include "arx/drawingsim.h"
#include "arx/outline.h"
#include "render/render.h"

namespace render {
namespace {

// The definition's entities under the reference's transform, recursively,
// for each copy of a reference in rows and columns; ByBlock entities inside
// take the reference's colour and lineweight.
void DrawBlockReference(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& ref = static_cast<const AcDbBlockReference&>(e);
    for (const AcGeVector3d& move : ref.arxCopyOffsets()) {
        const AcGeMatrix3d copy = toWorld * AcGeMatrix3d::translation(move);
        Page::Pen outer = page.byBlock();
        page.setByBlock(page.penOf(ref));
        page.blockContents(ref.blockTableRecord(), copy * ref.blockTransform());
        page.setByBlock(outer);
        for (AcDbObjectId id : ref.arxAttributeIds())
            if (auto* attribute = arxsim::Peek<AcDbAttribute>(id)) page.entity(*attribute, copy);
    }
}

// "SOLID" fills its loops; other patterns show their loops' outlines.
void DrawHatch(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    arxsim::Outline outline;
    e.arxOutline(outline);
    if (!outline.faces.empty()) page.fill(outline.faces, toWorld);
    for (const auto& path : outline.paths) page.polyline(path, toWorld);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawBlocks() {
    RegisterDrawer(AcDbBlockReference::desc(), DrawBlockReference);
    RegisterDrawer(AcDbHatch::desc(), DrawHatch);
}

}  // namespace render
