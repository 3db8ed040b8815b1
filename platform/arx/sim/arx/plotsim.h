// PLOT's controls for the host and tests: the plot log of every PLOT run and
// the raster device's papers. The programs never include this.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "arx/dbmain.h"
#include "arxinner/plot.h"

namespace arxsim {

// The raster file device; its papers are pixel sizes, the first the default.
extern const wchar_t* const kRasterDevice;
struct RasterPaper {
    const wchar_t* name;
    int width, height;
};
const std::vector<RasterPaper>& RasterPapers();

// Every PLOT run of this run, failed ones included, in order.
const std::vector<PlotJob>& PlotLog();
// One job as one line of text (UTF-8), as the host writes it to its log.
std::string FormatPlotJob(const PlotJob& job);
// Called with each job once it is decided (the host streams its plot log).
void SetPlotLogSink(std::function<void(const PlotJob&)> sink);

}  // namespace arxsim
