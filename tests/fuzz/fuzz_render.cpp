// Any drawing the DXF reader accepts, drawn as a small picture and a PDF
// page of its extents (the header's, else an A3 sheet's at the origin): the
// print is written whole or fails with its reason and leaves no file; it
// never crashes or hangs.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "FuzzRun.h"
#include "arx/arx.h"
#include "dxf/dxf.h"
#include "render/render.h"

namespace {

// Where the prints go, one folder a process, removed when it ends.
struct Folder {
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::string path =
        std::filesystem::temp_directory_path() / ("qev-fuzz-render-" + std::to_string(getpid()));
};

// Prints the window on the sheet, fitted; the file exists exactly when the
// print says it was written.
void Print(AcDbDatabase* db, const render::Sheet& sheet, const AcGePoint3d& lo, const AcGePoint3d& hi,
           const std::string& name) {
    render::Placement at;
    at.windowMin = lo;
    at.windowMax = hi;
    at.scale = std::min(sheet.width / (hi.x - lo.x), sheet.height / (hi.y - lo.y));
    static const Folder folder;
    const std::string path = folder.path + "/" + name;
    std::string error;
    const bool written = render::RenderDrawing(db, sheet, at, render::Look{}, path, error);
    fuzz::Require(written == std::filesystem::exists(path));
    fuzz::Require(written || !error.empty());
    fuzz::Require(!std::filesystem::exists(path + ".part"));
    std::filesystem::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    auto* db = new AcDbDatabase(false, true);
    if (dxf::ReadDrawing(db, fuzz::Bytes(data, size)) == Acad::eOk) {
        AcGePoint3d lo = db->extmin(), hi = db->extmax();
        if (!(std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) &&
              hi.x > lo.x && hi.y > lo.y && std::isfinite(hi.x - lo.x) && std::isfinite(hi.y - lo.y))) {
            lo = AcGePoint3d(0, 0, 0);
            hi = AcGePoint3d(420, 297, 0);
        }
        Print(db, render::Sheet{false, 160, 120}, lo, hi, "small.png");
        Print(db, render::Sheet{true, 420, 297}, lo, hi, "page.pdf");
    }
    delete db;
    return 0;
}
