// plot_drawing --window X0,Y0,X1,Y1 --pixels WxH [--hairlines] DRAWING PNG
// Plots a window of a drawing file's model space onto an image of the given
// pixels, as the host's PNG plots draw it (black on white, lineweights unless
// --hairlines). The window's lower-left corner lands on the image's, at the
// scale that fits its width. The drawing checks compare it with what other
// programs draw (tests/dxf).
#include <cstdio>
#include <string>

#include "arx/dbmain.h"
#include "dxf/dxf.h"
#include "host/Platform.h"
#include "render/render.h"
#include "sim/commandline.h"
#include "sim/diag.h"
#include "sim/run.h"

int main(int argc, char** argv) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, width = 0, height = 0;
    bool hairlines = false;
    std::string drawing, png;
    using Line = sim::CommandLine;
    Line line("plot_drawing", "Plots the window of the drawing's model space onto a PNG image of the given pixels.");
    line.Option("--window", "X0,Y0,X1,Y1", "the window in drawing units",
                [&](const std::string& v) {
                    char tail = 0;
                    return std::sscanf(v.c_str(), "%lf,%lf,%lf,%lf%c", &x0, &y0, &x1, &y1, &tail) == 4 && x1 > x0 &&
                           y1 > y0;
                }, Line::kRequired)
        .Option("--pixels", "WxH", "the image's size",
                [&](const std::string& v) {
                    char tail = 0;
                    return std::sscanf(v.c_str(), "%lfx%lf%c", &width, &height, &tail) == 2 && width >= 1 &&
                           height >= 1 && width <= 20000 && height <= 20000;
                }, Line::kRequired)
        .Flag("--hairlines", "every line one pixel wide, whatever its lineweight", [&] { hairlines = true; })
        .Operand("DRAWING", "the drawing file (DXF)", Line::Into(drawing), true)
        .Operand("PNG", "the image written", Line::Into(png), true);
    if (int status = line.Parse(argc, argv); status >= 0) return status;

    host::StartPlatform();
    sim::Run run;
    auto* db = new AcDbDatabase(false, true);
    if (dxf::ReadDrawingFile(db, drawing) != Acad::eOk) {
        std::fprintf(stderr, "plot_drawing: %s: %s\n", drawing.c_str(), dxf::LastReadError().c_str());
        delete db;
        return 1;
    }
    render::Sheet sheet{false, width, height};
    render::Placement at;
    at.windowMin = AcGePoint3d(x0, y0, 0);
    at.windowMax = AcGePoint3d(x1, y1, 0);
    at.scale = width / (x1 - x0);
    render::Look look;
    look.lineweights = !hairlines;
    std::string error;
    bool plotted = render::RenderDrawing(db, sheet, at, look, png, error);
    delete db;
    if (!plotted) {
        std::fprintf(stderr, "plot_drawing: %s: %s\n", png.c_str(), error.c_str());
        return 1;
    }
    int status = 0;
    for (const sim::DiagEntry& e : run.Finish()) {
        std::fprintf(stderr, "plot_drawing: %s\n", sim::FormatDiag(e).c_str());
        status = 1;
    }
    return status;
}
