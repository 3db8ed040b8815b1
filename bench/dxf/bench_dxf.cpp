// bench_dxf make N FILE: writes a drawing of N entities (lines, circles,
//   arcs, polylines, texts, block references with attributes).
// bench_dxf load-save IN OUT: reads IN and saves it as OUT; prints
//   "seconds peak-KiB cpu-seconds" of this process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "dxf/dxf.h"
#include "sim/run.h"

namespace {

int Make(long n, const std::string& path) {
    sim::Run run;
    auto* db = new AcDbDatabase(true, true);
    AcDbObjectId block = arxsim::AddBlock(db, L"PART");
    arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    for (const wchar_t* tag : {L"NO", L"QTY"}) {
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"1", tag, tag);
        def->setHeight(2.5);
        arxsim::AddToBlock(block, def);
    }
    for (long i = 0; i < n; ++i) {
        double x = static_cast<double>(i % 1000) * 12.5, y = static_cast<double>(i / 1000) * 12.5;
        AcGePoint3d p(x, y, 0);
        switch (i % 6) {
        case 0: arxsim::AddToModelSpace(db, new AcDbLine(p, AcGePoint3d(x + 10, y + 3.3, 0))); break;
        case 1: arxsim::AddToModelSpace(db, new AcDbCircle(p, AcGeVector3d::kZAxis, 4.75)); break;
        case 2: arxsim::AddToModelSpace(db, new AcDbArc(p, 5.5, 0.25, 2.5)); break;
        case 3: {
            auto* pl = new AcDbPolyline();
            for (int k = 0; k < 4; ++k) pl->addVertexAt(k, AcGePoint2d(x + (k & 1) * 8, y + (k >> 1) * 6), k == 1 ? 0.5 : 0);
            pl->setClosed(true);
            arxsim::AddToModelSpace(db, pl);
            break;
        }
        case 4: {
            auto* t = new AcDbText(p, L"PART-0042 t=1.5", AcDbObjectId::kNull, 2.5, 0.0);
            arxsim::AddToModelSpace(db, t);
            break;
        }
        default: arxsim::InsertBlock(db, block, p); break;
        }
    }
    Acad::ErrorStatus es = dxf::WriteDrawingFile(db, path);
    delete db;
    run.Finish();
    return es == Acad::eOk ? 0 : 1;
}

int LoadSave(const std::string& in, const std::string& out) {
    sim::Run run;
    auto start = std::chrono::steady_clock::now();
    auto* db = new AcDbDatabase(false, true);
    if (dxf::ReadDrawingFile(db, in) != Acad::eOk) {
        std::fprintf(stderr, "cannot read %s: %s\n", in.c_str(), dxf::LastReadError().c_str());
        return 1;
    }
    if (dxf::WriteDrawingFile(db, out) != Acad::eOk) return 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::printf("%.4f %ld %.4f\n", seconds, usage.ru_maxrss, cpu);
    std::fflush(stdout);
    std::_Exit(0);  // what the process frees on its way out is no part of the figure
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "make" && argc == 4) return Make(std::atol(argv[2]), argv[3]);
    if (what == "load-save" && argc == 4) return LoadSave(argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_dxf make N FILE | load-save IN OUT\n");
    return 2;
}
