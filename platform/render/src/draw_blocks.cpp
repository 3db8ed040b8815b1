// Block references with their attributes, and hatches.
#include <algorithm>
#include <cmath>

#include "arx/dbents2.h"
#include "arx/drawingsim.h"
#include "arx/outline.h"
#include "render/render.h"

namespace render {
namespace {

// The definition's entities under the reference's transform, recursively,
// for each copy of a reference in rows and columns.
void DrawBlockReference(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& ref = static_cast<const AcDbBlockReference&>(e);
    ref.arxCopyGrid().forEach([&](const AcGeVector3d& move) {
        const AcGeMatrix3d copy = toWorld * AcGeMatrix3d::translation(move);
        page.blockContents(ref.blockTableRecord(), copy * ref.blockTransform(), ref);
        for (AcDbObjectId id : ref.arxAttributeIds())
            if (auto* attribute = arxsim::Peek<AcDbAttribute>(id)) page.entity(*attribute, copy);
        return true;
    });
}

// One family of a pattern's lines cut to the loops (even-odd: a loop
// inside another is a hole), each line dashed from its own start. Past
// 20,000 lines a family is too dense to tell from a fill, and is filled.
void DrawPatternLines(Page& page, const AcDbHatch::PatternLine& family, const std::vector<std::vector<AcGePoint3d>>& loops,
                      double z, const AcGeMatrix3d& toWorld) {
    AcGeVector2d along(std::cos(family.angle), std::sin(family.angle)), across(-along.y, along.x);
    double spacing = family.offset.dotProduct(across);
    double low = 1e300, high = -1e300;
    for (const auto& loop : loops)
        for (const AcGePoint3d& p : loop) {
            double h = AcGeVector2d(p.x - family.base.x, p.y - family.base.y).dotProduct(across);
            low = std::min(low, h), high = std::max(high, h);
        }
    if (!(std::fabs(spacing) > 1e-12) || !(high >= low)) return;
    double k0 = std::ceil(std::min(low / spacing, high / spacing)), k1 = std::floor(std::max(low / spacing, high / spacing));
    if (k1 - k0 > 20000) return page.fill(loops, toWorld);
    double period = 0;
    for (double d : family.dashes) period += std::fabs(d);
    std::vector<double> cuts;
    for (double k = k0; k <= k1; ++k) {
        AcGePoint2d origin = family.base + family.offset * k;
        // Where the line crosses the loops' edges, along it from its origin:
        // an edge counts when its ends lie on either side (one end on the
        // line counts as above), so a vertex on the line is crossed once.
        cuts.clear();
        for (const auto& loop : loops)
            for (size_t i = 0; i < loop.size(); ++i) {
                const AcGePoint3d& p = loop[i];
                const AcGePoint3d& q = loop[(i + 1) % loop.size()];
                double hp = AcGeVector2d(p.x - origin.x, p.y - origin.y).dotProduct(across);
                double hq = AcGeVector2d(q.x - origin.x, q.y - origin.y).dotProduct(across);
                if ((hp >= 0) == (hq >= 0)) continue;
                double t = hp / (hp - hq);
                AcGeVector2d at(p.x + (q.x - p.x) * t - origin.x, p.y + (q.y - p.y) * t - origin.y);
                cuts.push_back(at.dotProduct(along));
            }
        std::sort(cuts.begin(), cuts.end());
        auto point = [&](double s) { return AcGePoint3d(origin.x + along.x * s, origin.y + along.y * s, z); };
        for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
            double from = cuts[i], to = cuts[i + 1];
            if (!(period > 0) || (to - from) / period > 100000) {
                page.polyline({point(from), point(to)}, toWorld);
                continue;
            }
            // The dashes from the repeat that holds `from`.
            double s = std::floor(from / period) * period;
            for (size_t e = 0; s < to; e = (e + 1) % family.dashes.size()) {
                double d = family.dashes[e], end = s + std::fabs(d);
                if (d >= 0 && end > from) {
                    double a = std::max(s, from), b = std::min(end, to);
                    if (d == 0 || b > a) page.polyline({point(a), point(d == 0 ? a : b)}, toWorld);
                }
                s = end;
            }
        }
    }
}

// "SOLID" fills its loops; a pattern draws its lines inside them (a
// pattern of unknown lines shows its loops' outlines).
void DrawHatch(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& hatch = static_cast<const AcDbHatch&>(e);
    arxsim::Outline outline;
    e.arxOutline(outline);
    if (!outline.faces.empty()) page.fill(outline.faces, toWorld);
    std::vector<AcDbHatch::PatternLine> lines;
    if (!outline.paths.empty() && hatch.normal().isParallelTo(AcGeVector3d::kZAxis) && hatch.normal().z > 0)
        lines = hatch.arxPatternLines();
    if (lines.empty()) {
        for (const auto& path : outline.paths) page.polyline(path, toWorld);
        return;
    }
    page.solidLines();
    for (const AcDbHatch::PatternLine& family : lines)
        DrawPatternLines(page, family, outline.paths, hatch.elevation(), toWorld);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawBlocks() {
    RegisterDrawer(AcDbBlockReference::desc(), DrawBlockReference);
    RegisterDrawer(AcDbHatch::desc(), DrawHatch);
}

}  // namespace render
