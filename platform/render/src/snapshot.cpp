// A picture of the drawing's view: the screen's colours, thin lines.
#include "render/snapshot.h"

#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "render/render.h"

namespace render {

bool SnapshotView(AcDbDatabase* db, const std::string& linuxPath, std::string& error) {
    arxsim::View view = arxsim::GetView(db);
    double halfHeight = view.height / 2, halfWidth = halfHeight * arxsim::kScreenWidth / arxsim::kScreenHeight;
    Sheet sheet{false, arxsim::kScreenWidth, arxsim::kScreenHeight};
    Placement at;
    at.windowMin = AcGePoint3d(view.center.x - halfWidth, view.center.y - halfHeight, 0);
    at.windowMax = AcGePoint3d(view.center.x + halfWidth, view.center.y + halfHeight, 0);
    at.scale = arxsim::kScreenHeight / view.height;
    Look look;
    look.monochrome = false;
    look.lineweights = false;
    return RenderDrawing(db, sheet, at, look, linuxPath, error);
}

}  // namespace render
