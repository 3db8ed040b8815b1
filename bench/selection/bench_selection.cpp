// bench_selection SIZE...: acedSSGet "X", "W" (whole drawing and a window
// of 1% of its area) and "C" (1% window) on generated drawings, against a
// scan of extents kept in an array, with how each grows from one size to
// the next. Times are medians of repeated selections of an unchanged
// drawing; the first selection after a change is shown as "cold".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/Platform.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "sim/run.h"
#include "timing.h"
#include "arxinner/symtab.h"

namespace {

// Each measurement takes this many warm selections and this many array scans; with 7 values,
// Median returns the fourth smallest.
constexpr int kRepeats = 7;

// cold is the one selection right after the drawing is touched, and found is the count it
// returned. warm and floor are medians, and floor stays 0 when no extents are given.
struct Figures {
    double cold = 0, warm = 0, floor = 0;
    long found = 0;
};

// Lays n entities on a square grid spaced 10 units apart. columns is the smallest value whose
// square reaches n: 10000 gives 100 columns and side 1000, and 100000 gives 317 columns (316² is
// 99856) and side 3170. The last row may be partly empty.
void Fill(AcDbDatabase* db, long n, double& side) {
    AcDbObjectId block = arxsim::AddBlock(db, L"PART");
    arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(6, 0, 0)));
    arxsim::AddToBlock(block, new AcDbCircle(AcGePoint3d(3, 2, 0), AcGeVector3d::kZAxis, 1));
    long columns = 1;
    while (columns * columns < n) ++columns;
    side = static_cast<double>(columns) * 10;
    for (long i = 0; i < n; ++i) {
        double x = static_cast<double>(i % columns) * 10, y = static_cast<double>(i / columns) * 10;
        AcGePoint3d p(x, y, 0);
        // The kinds cycle by i % 5: line, circle, arc, polyline, then a reference to PART, whose
        // block holds a line and a circle.
        switch (i % 5) {
        case 0: arxsim::AddToModelSpace(db, new AcDbLine(p, AcGePoint3d(x + 7, y + 3, 0))); break;
        case 1: arxsim::AddToModelSpace(db, new AcDbCircle(AcGePoint3d(x + 4, y + 4, 0), AcGeVector3d::kZAxis, 3)); break;
        case 2: arxsim::AddToModelSpace(db, new AcDbArc(AcGePoint3d(x + 4, y + 4, 0), 3, 0.5, 2.5)); break;
        case 3: {
            auto* pl = new AcDbPolyline();
            // k & 1 picks the x offset and k >> 1 picks the y offset, giving vertices (0,0),
            // (6,0), (0,5), (6,5) from the cell corner. Only vertex 1 gets bulge 0.4.
            for (int k = 0; k < 4; ++k) pl->addVertexAt(k, AcGePoint2d(x + (k & 1) * 6, y + (k >> 1) * 5), k == 1 ? 0.4 : 0);
            arxsim::AddToModelSpace(db, pl);
            break;
        }
        default: arxsim::InsertBlock(db, block, p); break;
        }
    }
}

// Returns the number of entities the set holds, or 0 when acedSSGet does not return RTNORM. Each
// set is freed, so repeated calls do not accumulate sets.
long Select(const wchar_t* mode, const double* a, const double* b) {
    ads_name set;
    if (acedSSGet(mode, a, b, nullptr, set) != RTNORM) return 0;
    Adesk::Int32 length = 0;
    acedSSLength(set, &length);
    acedSSFree(set);
    return length;
}

Figures Measure(AcDbDatabase* db, const wchar_t* mode, const double* a, const double* b,
                const std::vector<std::pair<AcDbObjectId, AcDbExtents>>& kept, bool crossing) {
    Figures f;
    // A change to the drawing makes the next selection measure again.
    {
        arxsim::InternalAccess internal;
        // Takes the first model space entity, so the drawing must hold at least one. Setting its
        // colour to the value it already has counts as a change but leaves the geometry as it is.
        AcDbObjectId first = arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()))[0];
        auto* e = arxsim::Peek<AcDbEntity>(first);
        e->setColorIndex(e->colorIndex());
    }
    f.cold = Seconds([&] { f.found = Select(mode, a, b); });
    std::vector<double> warm, floor;
    for (int r = 0; r < kRepeats; ++r) warm.push_back(Seconds([&] { Select(mode, a, b); }));
    const double tol = 1e-6;
    for (int r = 0; r < kRepeats; ++r) {
        std::vector<AcDbObjectId> hits;
        floor.push_back(Seconds([&] {
            // The scan rebuilds hits on every repeat, so each timing includes the same pushes.
            for (const auto& [id, e] : kept) {
                const AcGePoint3d &lo = e.minPoint(), &hi = e.maxPoint();
                // For a window, an entity counts only when its whole box lies within the corners,
                // allowing tol. For a crossing, any overlap of the two boxes also counts.
                bool inside = lo.x >= a[0] - tol && lo.y >= a[1] - tol && hi.x <= b[0] + tol && hi.y <= b[1] + tol;
                bool touching = crossing && lo.x <= b[0] && hi.x >= a[0] && lo.y <= b[1] && hi.y >= a[1];
                if (inside || touching) hits.push_back(id);
            }
        }));
    }
    f.warm = Median(warm);
    // The "X" row passes no extents. Skipping Median here avoids indexing an empty vector, and a
    // floor of 0 later suppresses the ratio column.
    f.floor = kept.empty() ? 0 : Median(floor);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    host::StartPlatform();
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    // With no arguments, the run uses two sizes ten times apart, so there is one growth check per
    // row.
    if (sizes.empty()) sizes = {10000, 100000};
    struct Row {
        std::string what;
        std::vector<Figures> bySize;
    };
    std::vector<Row> rows = {{"X", {}}, {"W whole drawing", {}}, {"W 1% window", {}}, {"C 1% window", {}}};
    for (long n : sizes) {
        // Each size gets a fresh run and a new document, so sizes do not share state. Finish
        // closes the run at the end of the loop body.
        sim::Run run;
        arxsim::NewDocument();
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        double side = 0;
        Fill(db, n, side);
        arxsim::SetView(db, {AcGePoint2d(side / 2, side / 2), side * 1.2});
        std::vector<std::pair<AcDbObjectId, AcDbExtents>> kept;
        {
            arxsim::InternalAccess internal;
            for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()))) {
                AcDbExtents e;
                // Entities whose extents cannot be computed are left out of the floor scan.
                if (arxsim::Peek<AcDbEntity>(id)->getGeomExtents(e) == Acad::eOk) kept.push_back({id, e});
            }
        }
        // The whole-drawing window extends 10 units beyond the grid, for example -10 to 1010 when
        // side is 1000. The small window spans 0.45 to 0.55 of side on each axis: 10% per axis, or
        // 1% of the area, which is 450 to 550 for side 1000.
        double all0[3] = {-10, -10, 0}, all1[3] = {side + 10, side + 10, 0};
        double w0[3] = {side * 0.45, side * 0.45, 0}, w1[3] = {side * 0.55, side * 0.55, 0};
        rows[0].bySize.push_back(Measure(db, L"X", nullptr, nullptr, {}, false));
        rows[1].bySize.push_back(Measure(db, L"W", all0, all1, kept, false));
        rows[2].bySize.push_back(Measure(db, L"W", w0, w1, kept, false));
        rows[3].bySize.push_back(Measure(db, L"C", w0, w1, kept, true));
        run.Finish();
    }
    Targets targets;
    for (const Row& row : rows) {
        for (size_t k = 0; k < sizes.size(); ++k) {
            const Figures& f = row.bySize[k];
            std::printf("selection %-16s %7ld entities: %6ld found, cold %9.3f ms, warm %9.3f ms", row.what.c_str(),
                        sizes[k], f.found, f.cold * 1e3, f.warm * 1e3);
            if (f.floor > 0) std::printf(", extents array %7.3f ms, ratio %6.1f", f.floor * 1e3, f.warm / f.floor);
            std::printf("\n");
        }
        for (size_t k = 1; k < sizes.size(); ++k) {
            // Growth may exceed the size ratio by at most 10%. For 10000 to 100000, the factor is
            // 10, so cold and warm may each grow by at most 11 times.
            const double factor = static_cast<double>(sizes[k]) / sizes[k - 1], limit = 1.1 * factor;
            const double cold = row.bySize[k].cold / row.bySize[k - 1].cold;
            const double warm = row.bySize[k].warm / row.bySize[k - 1].warm;
            std::printf("growth %-19s %ld -> %ld (x%g): cold x%.2f, warm x%.2f\n", row.what.c_str(), sizes[k - 1],
                        sizes[k], factor, cold, warm);
            targets.Check(cold <= limit && warm <= limit,
                          "%s growth %ld -> %ld: cold x%.2f, warm x%.2f, target <= x%.1f", row.what.c_str(),
                          sizes[k - 1], sizes[k], cold, warm, limit);
        }
    }
    // Only the largest size is held to 20 times the array scan, and only for the 1% "W" window.
    const Figures& window = rows[2].bySize.back();
    targets.Check(window.warm <= 20 * window.floor,
                  "\"W\" 1%% window at %ld entities: %.1f x the extents array, target <= 20", sizes.back(),
                  window.warm / window.floor);
    // Returns kTargetNotMet if any check above failed, otherwise 0.
    return targets.Status();
}
