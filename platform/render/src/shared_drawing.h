// What the drawers of several kinds draw alike: arrowheads (leaders and
// multileaders) and multiline texts (MTEXT and a multileader's note).
#pragma once
#include <string>

#include "render/render.h"

namespace render {

// An arrowhead `size` long, its tip at `tip` pointing along `along` in the
// plane of `normal`: the drawing's block `block` when it holds entities
// (shown as `holder` shows it, `pen` for its ByBlock entities), else the
// standard shape of that block's name (a null block: the closed filled one).
void DrawArrowhead(Page& page, AcDbObjectId block, const AcGePoint3d& tip, AcGeVector3d along, AcGeVector3d normal,
                   double size, const AcDbEntity& holder, const Page::Pen& pen, const AcGeMatrix3d& toWorld);

// A multiline text's contents with their codes applied, laid out as an
// MTEXT of these properties lays them out, in `pen` where no code colours them.
struct MTextPlace {
    double height = 1, width = 0, spacing = 1;
    int attachment = 1;  // 1 top left ... 9 bottom right
    AcGePoint3d location;
    AcGeVector3d direction = AcGeVector3d::kXAxis, normal = AcGeVector3d::kZAxis;
};
void DrawMTextContents(Page& page, const std::wstring& contents, const MTextPlace& place, const Page::Pen& pen,
                       const AcGeMatrix3d& toWorld);

}  // namespace render
