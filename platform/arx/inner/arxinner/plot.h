// PLOT's side for the rendering module: a decided job and the hook through
// which the renderer draws it. The programs never include this.
#pragma once
#include <functional>
#include <string>
#include "arx/dbmain.h"

namespace arxsim {

// One PLOT run as its answers decided it, and how it ended.
struct PlotJob {
    int sequence = 0;
    std::wstring document;       // the drawing's file or title
    std::wstring device;         // as answered
    bool raster = false;         // the raster file device; else a printer of the spooler
    std::wstring paper;          // the paper's own name
    double paperWidth = 0, paperHeight = 0;  // as plotted (orientation applied): pixels or millimetres
    std::wstring units;          // "pixels", "millimeters" or "inches" (what the user answered for a printer)
    bool landscape = true;
    bool upsideDown = false;
    AcGePoint3d windowMin, windowMax;  // world
    bool fit = true;
    double scale = 0;            // paper units per drawing unit (the fit factor when fitting)
    std::wstring offset;         // "C", "" (origin) or "x,y" as answered
    double offsetX = 0, offsetY = 0;  // the window's lower-left corner on the paper, paper units from its lower-left
    std::wstring styleTable;     // "" for none
    bool lineweights = true;
    std::wstring outputFile;     // Windows path of the answered file, or the spool file
    std::string outputLinux;     // the same on Linux
    bool done = false;
    std::string status;          // "done", or the reason of failure
    std::string notDrawn;        // kinds the page could not draw, with their counts ("2 OLE2FRAME")
};

// The rendering module draws a job's window of the drawing to the job's
// output file (naming in the job what it could not draw); false with the
// reason when it cannot.
using PlotRenderer = std::function<bool(PlotJob& job, AcDbDatabase* db, std::string& error)>;
void SetPlotRenderer(PlotRenderer renderer);

}  // namespace arxsim
