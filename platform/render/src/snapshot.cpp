// A picture of the drawing's view: the screen's colours, thin lines.
#include "render/snapshot.h"

#include <optional>

#include "arxinner/drawing.h"
#include "render/render.h"

namespace render {

bool SnapshotView(AcDbDatabase* db, const std::string& linuxPath, std::string& error) {
    // SetView keeps only views that can be drawn; this stays a check.
    std::optional<arxsim::ViewWindow> window = arxsim::WindowOfView(arxsim::GetView(db));
    if (!window) {
        error = "cannot write " + linuxPath + ": the view cannot be drawn";
        return false;
    }
    Sheet sheet{false, arxsim::kScreenWidth, arxsim::kScreenHeight};
    Placement at;
    at.windowMin = window->min;
    at.windowMax = window->max;
    at.scale = window->scale;
    Look look;
    look.monochrome = false;
    look.lineweights = false;
    return RenderDrawing(db, sheet, at, look, linuxPath, error);
}

}  // namespace render
