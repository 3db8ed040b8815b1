// Dimensions: from the block a drawing file gave each, as the file's
// program drew it; otherwise from the defining points and the style:
// extension and dimension lines, arcs, filled arrowheads and the measured
// (or overriding) text, all in the dimension's colour.
#include <cmath>

#include "arx/dbdim.h"
#include "arx/outline.h"
#include "render/render.h"

namespace render {
namespace {

void DrawDimension(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& dim = static_cast<const AcDbDimension&>(e);
    // The block a drawing file gave it holds what that drawing shows; its
    // ByBlock entities take the dimension's pen.
    if (AcDbObjectId block = dim.arxFileBlock(); !block.isNull()) {
        Page::Pen outer = page.byBlock();
        page.setByBlock(page.penOf(dim));
        page.blockContents(block, toWorld);
        page.setByBlock(outer);
        return;
    }
    const arxsim::DimensionPicture pic = dim.arxPicture();
    for (const auto& line : pic.lines) page.polyline({line.from, line.to}, toWorld);
    for (const auto& arc : pic.arcs)
        if (!page.arc(arc.center, pic.normal, arc.radius, arc.startAngle, arc.endAngle, toWorld))
            page.polyline(arxsim::ArcPoints(arc.center, pic.normal, arc.radius, arc.startAngle, arc.endAngle), toWorld);
    for (const auto& arrow : pic.arrows)
        if (arrow.size > 0) page.fill({arrow.head()}, toWorld);
    // The text is centred on its position, along its rotation.
    if (pic.text.empty() || !(pic.textHeight > 0)) return;
    double width = acdbTextWidth(pic.text.c_str(), pic.textHeight, 1.0);
    if (!(width > 0)) return;
    AcGeVector3d across(std::cos(pic.textRotation), std::sin(pic.textRotation), 0);
    AcGeVector3d up(-across.y, across.x, 0);
    AcGePoint3d corners[4];
    corners[0] = pic.textPosition - across * (width / 2) - up * (pic.textHeight / 2);
    corners[1] = corners[0] + across * width;
    corners[2] = corners[1] + up * pic.textHeight;
    corners[3] = corners[0] + up * pic.textHeight;
    page.text(pic.text, corners, toWorld);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawDimensions() {
    RegisterDrawer(AcDbDimension::desc(), DrawDimension);
}

}  // namespace render
