// bench_render [ENTITIES]: the cost of drawing a drawing to a 1600 x 1200
// PNG against the cost of reading the drawing's DXF file, both measured here
// on the same drawing: the medians of kRuns runs each, taken in turns so
// that a busy moment of the machine weighs on both alike.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/Platform.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "render/render.h"
#include "sim/run.h"
#include "timing.h"
#include "win/windows.h"

namespace {

constexpr int kRuns = 7;

// A shop drawing's mix: mostly lines, then circles, arcs, polylines, texts
// and filled arrowheads, spread over a 4000 x 3000 sheet.
void Fill(AcDbDatabase* db, int count) {
    std::srand(7);
    auto r = [](double span) { return span * std::rand() / RAND_MAX; };
    for (int i = 0; i < count; ++i) {
        double x = r(4000), y = r(3000);
        AcDbEntity* e = nullptr;
        switch (i % 20) {
            case 0: case 1: case 2:
                e = new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 1 + r(20));
                break;
            case 3: case 4:
                e = new AcDbArc(AcGePoint3d(x, y, 0), 1 + r(20), r(3), 3 + r(3));
                break;
            case 5: case 6: {
                auto* pl = new AcDbPolyline();
                for (unsigned v = 0; v < 5; ++v) pl->addVertexAt(v, AcGePoint2d(x + r(30), y + r(30)));
                e = pl;
                break;
            }
            case 7:
                e = new AcDbText(AcGePoint3d(x, y, 0), i % 40 ? L"BRACKET-12" : L"支架底板", AcDbObjectId::kNull, 2 + r(5));
                break;
            case 8: {  // a filled arrowhead
                double a = r(2 * PI), l = 3 + r(5);
                AcGeVector3d along(std::cos(a) * l, std::sin(a) * l, 0), side(-along.y / 6, along.x / 6, 0);
                AcGePoint3d tip(x, y, 0), tail = tip + along;
                e = new AcDbSolid(tip, tail + side, tail - side, tail - side);
                break;
            }
            default:
                e = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + r(40) - 20, y + r(40) - 20, 0));
        }
        arxsim::AddToModelSpace(db, e);
    }
}

}  // namespace

int main(int argc, char** argv) {
    host::StartPlatform();
    int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::string dir = std::filesystem::temp_directory_path() / ("qevbench-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    sim::RunSettings settings;
    settings.drives[L'B'] = {dir, false, L""};
    sim::Run run(settings);
    arxsim::NewDocument();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    Fill(db, count);
    if (Acad::ErrorStatus es = db->saveAs(L"B:\\large.dxf"); es != Acad::eOk) {
        std::fprintf(stderr, "bench_render: cannot write the drawing: %ls\n", acadErrorStatusText(es));
        return 1;
    }

    auto read = [] {
        auto* copy = new AcDbDatabase(false, true);
        // (Naming the reader's error also keeps the drawing-file module linked in.)
        if (copy->readDwgFile(L"B:\\large.dxf") != Acad::eOk) {
            std::fprintf(stderr, "bench_render: %s\n", dxf::LastReadError().c_str());
            std::abort();
        }
        delete copy;
    };
    render::Sheet sheet{false, 1600, 1200};
    render::Placement at;
    at.windowMin = AcGePoint3d(0, 0, 0);
    at.windowMax = AcGePoint3d(4000, 3000, 0);
    at.scale = 0.4;
    render::Look look;
    auto draw = [&] {
        std::string error;
        if (!render::RenderDrawing(db, sheet, at, look, dir + "/large.png", error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            std::abort();
        }
    };
    std::vector<double> reads, draws, ratios;
    for (int i = 0; i < kRuns; ++i) {
        reads.push_back(Seconds(read));
        draws.push_back(Seconds(draw));
        ratios.push_back(draws.back() / reads.back());
    }
    std::printf("render/%d entities, medians of %d runs: read DXF %.1f ms (%.1f MB), render 1600x1200 PNG %.1f ms (%.0f KB)\n",
                count, kRuns, Median(reads) * 1000, std::filesystem::file_size(dir + "/large.dxf") / 1e6,
                Median(draws) * 1000, std::filesystem::file_size(dir + "/large.png") / 1e3);
    Targets targets;
    targets.Check(Median(ratios) <= 2.0, "render / read %.2f (median of the runs' ratios), target <= 2.00",
                  Median(ratios));
    std::filesystem::remove_all(dir);
    return targets.Status();
}
