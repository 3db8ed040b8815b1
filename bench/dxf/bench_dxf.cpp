// bench_dxf make N FILE: writes a drawing of N entities (lines, circles,
//   arcs, polylines, texts, block references with attributes).
// bench_dxf make-mixed N FILE: a shop sheet of N entities of every kind the
//   drawing models in a sheet's proportions (see kSheet).
// bench_dxf make-kind KIND N FILE: N entities of one kind of the sheet.
// bench_dxf kinds: the sheet's kinds, one a line.
// bench_dxf load-save IN OUT: reads IN and saves it as OUT; prints
//   "seconds peak-KiB cpu-seconds kept-bytes" of this process, kept-bytes
//   being what the allocator holds for the process once IN is read (the
//   drawing as it stays in memory, to the byte, where the peak resident size
//   moves by whole pages).
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/Platform.h"
#include "arx/arx.h"
#include "arx/dbdim.h"
#include "arx/dbents2.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "dxf/dxf.h"
#include "sim/run.h"

namespace {

// The block the drawings' references insert: a line and two attributes.
AcDbObjectId PartBlock(AcDbDatabase* db) {
    AcDbObjectId block = arxsim::AddBlock(db, L"PART");
    arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    for (const wchar_t* tag : {L"NO", L"QTY"}) {
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"1", tag, tag);
        def->setHeight(2.5);
        arxsim::AddToBlock(block, def);
    }
    return block;
}

int Save(AcDbDatabase* db, const std::string& path, sim::Run& run) {
    Acad::ErrorStatus es = dxf::WriteDrawingFile(db, path);
    delete db;
    run.Finish();
    return es == Acad::eOk ? 0 : 1;
}

int Make(long n, const std::string& path) {
    sim::Run run;
    auto* db = new AcDbDatabase(true, true);
    AcDbObjectId block = PartBlock(db);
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
    return Save(db, path, run);
}

// ---- a shop sheet -------------------------------------------------------------------------------

// A rectangle's loop for a hatch.
arxsim::HatchLoop Rectangle(double x, double y, double w, double h) {
    arxsim::HatchLoop loop;
    loop.type = AcDbHatch::kExternal | AcDbHatch::kPolyline;
    for (AcGePoint2d p : {AcGePoint2d(x, y), AcGePoint2d(x + w, y), AcGePoint2d(x + w, y + h), AcGePoint2d(x, y + h)})
        loop.vertices.push_back({p});
    return loop;
}

AcDbEntity* Hatch(const AcGePoint3d& p, const wchar_t* pattern) {
    auto* hatch = new AcDbHatch();
    hatch->setPattern(AcDbHatch::kPreDefined, pattern);
    arxsim::EntityAccess::SetSolidFill(hatch, std::wstring(pattern) == L"SOLID");
    arxsim::EntityAccess::AddLoop(hatch, Rectangle(p.x, p.y, 8, 6));
    return hatch;
}

struct SheetKind {
    const char* name;
    int share;  // entities of the kind in a hundred of the sheet's
    AcDbEntity* (*make)(const AcGePoint3d& p, long i);
};

// A sheet's proportions: mostly lines, then circles and polylines, fewer
// texts, notes, references, dimensions and hatches.
const SheetKind kSheet[] = {
    {"LINE", 36, [](const AcGePoint3d& p, long) -> AcDbEntity* {
         return new AcDbLine(p, AcGePoint3d(p.x + 10, p.y + 3.3, 0));
     }},
    {"LWPOLYLINE", 10, [](const AcGePoint3d& p, long) -> AcDbEntity* {
         auto* pl = new AcDbPolyline();
         for (int k = 0; k < 4; ++k)
             pl->addVertexAt(k, AcGePoint2d(p.x + (k & 1) * 8, p.y + (k >> 1) * 6), k == 1 ? 0.5 : 0);
         pl->setClosed(true);
         return pl;
     }},
    {"ARC", 8, [](const AcGePoint3d& p, long) -> AcDbEntity* { return new AcDbArc(p, 5.5, 0.25, 2.5); }},
    {"CIRCLE", 10, [](const AcGePoint3d& p, long) -> AcDbEntity* {
         return new AcDbCircle(p, AcGeVector3d::kZAxis, 4.75);
     }},
    {"TEXT", 8, [](const AcGePoint3d& p, long) -> AcDbEntity* {
         return new AcDbText(p, L"PART-0042 t=1.5", AcDbObjectId::kNull, 2.5, 0.0);
     }},
    {"MTEXT", 5, [](const AcGePoint3d& p, long) -> AcDbEntity* {
         auto* t = new AcDbMText();
         t->setLocation(p);
         t->setTextHeight(2.5);
         t->setWidth(60);
         t->setContents(L"{\\fSimSun|b1;技术要求}\\P1. 未注圆角 \\H1.5x;R2\\H1x;\\P2. \\C1;去毛刺\\C256; %%c12");
         return t;
     }},
    {"INSERT", 8, nullptr},  // made with the drawing's block
    {"HATCH SOLID", 2, [](const AcGePoint3d& p, long) { return Hatch(p, L"SOLID"); }},
    {"HATCH ANSI31", 2, [](const AcGePoint3d& p, long) { return Hatch(p, L"ANSI31"); }},
    {"DIMENSION LINEAR", 8, [](const AcGePoint3d& p, long i) -> AcDbEntity* {
         return new AcDbRotatedDimension(0, p, AcGePoint3d(p.x + 10 + static_cast<double>(i % 7), p.y, 0),
                                         AcGePoint3d(p.x, p.y + 4, 0));
     }},
    {"DIMENSION RADIAL", 3, [](const AcGePoint3d& p, long) -> AcDbEntity* {
         return new AcDbRadialDimension(p, AcGePoint3d(p.x + 3.5, p.y + 3.5, 0), 2);
     }},
};

void AddSheetEntity(AcDbDatabase* db, AcDbObjectId block, const SheetKind& kind, long i) {
    AcGePoint3d p(static_cast<double>(i % 1000) * 12.5, static_cast<double>(i / 1000) * 12.5, 0);
    if (kind.make) arxsim::AddToModelSpace(db, kind.make(p, i));
    else arxsim::InsertBlock(db, block, p);
}

// N entities in the sheet's proportions, the kinds mixed through the drawing.
int MakeMixed(long n, const std::string& path) {
    std::vector<const SheetKind*> cycle;
    for (const SheetKind& kind : kSheet)
        for (int k = 0; k < kind.share; ++k) cycle.push_back(&kind);
    // Spread each kind over the hundred rather than in runs.
    std::vector<const SheetKind*> mixed(cycle.size());
    for (size_t k = 0; k < cycle.size(); ++k) mixed[(k * 37) % cycle.size()] = cycle[k];
    sim::Run run;
    auto* db = new AcDbDatabase(true, true);
    AcDbObjectId block = PartBlock(db);
    for (long i = 0; i < n; ++i) AddSheetEntity(db, block, *mixed[static_cast<size_t>(i) % mixed.size()], i);
    return Save(db, path, run);
}

int MakeKind(const std::string& name, long n, const std::string& path) {
    for (const SheetKind& kind : kSheet) {
        if (name != kind.name) continue;
        sim::Run run;
        auto* db = new AcDbDatabase(true, true);
        AcDbObjectId block = PartBlock(db);
        for (long i = 0; i < n; ++i) AddSheetEntity(db, block, kind, i);
        return Save(db, path, run);
    }
    std::fprintf(stderr, "bench_dxf: no kind %s\n", name.c_str());
    return 2;
}

int LoadSave(const std::string& in, const std::string& out) {
    sim::Run run;
    auto start = std::chrono::steady_clock::now();
    auto* db = new AcDbDatabase(false, true);
    if (dxf::ReadDrawingFile(db, in) != Acad::eOk) {
        std::fprintf(stderr, "cannot read %s: %s\n", in.c_str(), dxf::LastReadError().c_str());
        return 1;
    }
    struct mallinfo2 heap = mallinfo2();
    size_t kept = heap.uordblks + heap.hblkhd;
    if (dxf::WriteDrawingFile(db, out) != Acad::eOk) return 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::printf("%.4f %ld %.4f %zu\n", seconds, usage.ru_maxrss, cpu, kept);
    std::fflush(stdout);
    std::_Exit(0);  // what the process frees on its way out is no part of the figure
}

}  // namespace

int main(int argc, char** argv) {
    host::StartPlatform();
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "make" && argc == 4) return Make(std::atol(argv[2]), argv[3]);
    if (what == "make-mixed" && argc == 4) return MakeMixed(std::atol(argv[2]), argv[3]);
    if (what == "make-kind" && argc == 5) return MakeKind(argv[2], std::atol(argv[3]), argv[4]);
    if (what == "kinds" && argc == 2) {
        for (const SheetKind& kind : kSheet) std::printf("%s\n", kind.name);
        return 0;
    }
    if (what == "load-save" && argc == 4) return LoadSave(argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_dxf make N FILE | make-mixed N FILE | make-kind KIND N FILE | kinds | "
                         "load-save IN OUT\n");
    return 2;
}
