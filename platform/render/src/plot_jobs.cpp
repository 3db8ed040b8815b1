// PLOT jobs drawn: the raster device writes a PNG of its pixel paper, a
// printer a PDF page of its paper in the spool folder.
#include "arxinner/plot.h"
#include "render/render.h"

namespace render {
namespace {

bool RenderJob(arxsim::PlotJob& job, AcDbDatabase* db, std::string& error) {
    Sheet sheet;
    sheet.pdf = !job.raster;
    sheet.width = job.paperWidth;
    sheet.height = job.paperHeight;
    Placement at;
    at.windowMin = job.windowMin;
    at.windowMax = job.windowMax;
    at.scale = job.scale;
    at.offsetX = job.offsetX;
    at.offsetY = job.offsetY;
    at.upsideDown = job.upsideDown;
    Look look;
    look.monochrome = job.styleTable == L"monochrome.ctb";
    look.lineweights = job.lineweights;
    return RenderDrawing(db, sheet, at, look, job.outputLinux, error, &job.notDrawn);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartPlotJobs() { arxsim::SetPlotRenderer(RenderJob); }

}  // namespace render
