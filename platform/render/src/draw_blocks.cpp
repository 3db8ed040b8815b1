// Block references with their attributes, and hatches.
#include <algorithm>
#include <cmath>

#include "arx/dbents2.h"
#include "arxinner/drawing.h"
#include "arxinner/outline.h"
#include "render/render.h"
#include "arxinner/entity.h"
#include "palette.h"
#include "win/unicode.h"

namespace render {
namespace {

// The definition's entities under the reference's transform, recursively,
// for each copy of a reference in rows and columns that comes into the
// window; ByBlock entities inside take the reference's colour and
// lineweight. A copy smaller than a pixel shows as a speck of its box,
// never expanded, and copies that crowd closer than a pixel as the area
// they cover.
void DrawBlockReference(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& ref = static_cast<const AcDbBlockReference&>(e);
    const AcGeMatrix3d first = toWorld * ref.blockTransform();
    // One copy's box in the world: its definition's and its attributes'.
    AcDbExtents one = arxsim::BlockDefinitionExtents(ref.blockTableRecord());
    if (!one.isEmpty()) one.transformBy(first);
    std::vector<const AcDbAttribute*> attributes;
    for (AcDbObjectId id : arxsim::EntityAccess::AttributeIds(&ref))
        if (auto* attribute = arxsim::Peek<AcDbAttribute>(id)) {
            attributes.push_back(attribute);
            AcDbExtents box;
            if (attribute->getGeomExtents(box) != Acad::eOk) continue;
            box.transformBy(toWorld);
            one.addExt(box);
        }
    if (one.isEmpty()) return;
    const AcDbExtents window = page.window();
    const arxsim::CopyGrid copies = arxsim::EntityAccess::Copies(&ref).through(toWorld);
    AcGeVector3d size = one.maxPoint() - one.minPoint();
    bool speck = page.pixels(std::max(size.x, size.y)) < 1;
    auto crowded = [&](const AcGeVector3d& step, unsigned count) { return count == 1 || page.pixels(step.length()) < 1; };
    if (speck && crowded(copies.columnStep, copies.columns) && crowded(copies.rowStep, copies.rows) &&
        copies.count() > 1) {
        AcGePoint3d centre = one.minPoint() + size / 2;
        AcGeVector3d across = copies.columnStep * (copies.columns - 1.0), up = copies.rowStep * (copies.rows - 1.0);
        std::vector<AcGePoint3d> area{centre, centre + across, centre + across + up, centre + up};
        // (Its outline alone covers an area a few pixels across.)
        if (page.pixels(std::max((across + up).length(), (across - up).length())) > 4) page.fill({area}, AcGeMatrix3d());
        page.polyline(area, AcGeMatrix3d(), true);
        return;
    }
    const Page::Pen pen = page.penOf(ref);
    copies.forEachMeeting(one, window, [&](const AcGeVector3d& move) {
        if (!page.expand()) return false;
        if (speck) {
            page.speck(AcDbExtents(one.minPoint() + move, one.maxPoint() + move));
            return true;
        }
        const AcGeMatrix3d shift = AcGeMatrix3d::translation(move);
        page.blockContents(ref.blockTableRecord(), shift * first, ref, pen);
        for (const AcDbAttribute* attribute : attributes) page.entity(*attribute, shift * toWorld);
        return true;
    });
}

// One family of a pattern's lines cut to the loops (even-odd: a loop
// inside another is a hole), each line dashed from its own start; only the
// lines and dashes that come into the window are made. Lines closer than a
// pixel fill the loops; dashes repeating within a pixel draw solid.
void DrawPatternLines(Page& page, const arxsim::HatchPatternLine& family,
                      const std::vector<std::vector<AcGePoint3d>>& loops, double z, const AcGeMatrix3d& toWorld) {
    AcGeVector2d along(std::cos(family.angle), std::sin(family.angle)), across(-along.y, along.x);
    double spacing = family.offset.dotProduct(across), shift = family.offset.dotProduct(along);
    if (!std::isfinite(spacing) || !std::isfinite(shift) || !(std::fabs(spacing) > 0)) return;
    // The pixels a length of the hatch's plane spans along and across its lines.
    auto pixels = [&](const AcGeVector2d& v, double length) {
        return page.pixels((toWorld * AcGeVector3d(v.x, v.y, 0)).length() * std::fabs(length));
    };
    if (pixels(across, spacing) < 1) return page.fill(loops, toWorld);
    // Where the lines run across (h) and along (s) them: within the loops and the window both.
    double low = HUGE_VAL, high = -HUGE_VAL, first = HUGE_VAL, last = -HUGE_VAL;
    for (const auto& loop : loops)
        for (const AcGePoint3d& p : loop) {
            double h = p.x * across.x + p.y * across.y;
            low = std::min(low, h), high = std::max(high, h);
        }
    double wlow = HUGE_VAL, whigh = -HUGE_VAL;
    const AcDbExtents window = page.window();
    const AcGeMatrix3d toPlane = toWorld.inverse();
    for (int i = 0; i < 4; ++i) {
        AcGePoint3d corner(i % 2 ? window.maxPoint().x : window.minPoint().x, i < 2 ? window.minPoint().y : window.maxPoint().y, 0);
        // The window's corner in the hatch's own coordinates.
        AcGePoint3d p = toPlane * corner;
        double h = p.x * across.x + p.y * across.y, s = p.x * along.x + p.y * along.y;
        wlow = std::min(wlow, h), whigh = std::max(whigh, h);
        first = std::min(first, s), last = std::max(last, s);
    }
    low = std::max(low, wlow), high = std::min(high, whigh);
    if (!(high >= low) || !(last >= first)) return;
    double base = family.base.x * across.x + family.base.y * across.y;
    double k0 = std::ceil(std::min((low - base) / spacing, (high - base) / spacing));
    double k1 = std::floor(std::max((low - base) / spacing, (high - base) / spacing));
    if (!(k1 - k0 < 1e6)) return page.fill(loops, toWorld);
    double period = 0;
    for (double d : family.dashes) period += std::fabs(d);
    bool solid = !(period > 0) || !std::isfinite(period) || pixels(along, period) < 1;
    // Where the dashes start along a line: its origin, taken round the period.
    double start0 = solid ? 0 : std::fmod(family.base.x * along.x + family.base.y * along.y, period);
    double startStep = solid ? 0 : std::fmod(shift, period);
    std::vector<double> cuts;
    for (double k = k0; k <= k1 && page.whole(); ++k) {
        double h = base + spacing * k;
        auto point = [&](double s) { return AcGePoint3d(along.x * s + across.x * h, along.y * s + across.y * h, z); };
        // Where the line crosses the loops' edges, along it: an edge counts
        // when its ends lie on either side (one end on the line counts as
        // above), so a vertex on the line is crossed once.
        cuts.clear();
        for (const auto& loop : loops)
            for (size_t i = 0; i < loop.size(); ++i) {
                const AcGePoint3d& p = loop[i];
                const AcGePoint3d& q = loop[(i + 1) % loop.size()];
                double hp = p.x * across.x + p.y * across.y - h, hq = q.x * across.x + q.y * across.y - h;
                if ((hp >= 0) == (hq >= 0)) continue;
                double t = hp / (hp - hq);
                cuts.push_back((p.x + (q.x - p.x) * t) * along.x + (p.y + (q.y - p.y) * t) * along.y);
            }
        std::sort(cuts.begin(), cuts.end());
        double origin = solid ? 0 : start0 + std::fmod(k * startStep, period);
        for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
            double from = std::max(cuts[i], first), to = std::min(cuts[i + 1], last);
            if (!(to > from)) continue;
            // (Far out on a line a repeat may be lost in the rounding of its place.)
            if (solid || !(to + period > to) || !(-from + period > -from)) {
                page.segment(point(from), point(to), toWorld);
                continue;
            }
            // The dashes from the repeat that holds `from`.
            double s = origin + std::floor((from - origin) / period) * period;
            for (size_t e = 0; s < to; e = (e + 1) % family.dashes.size()) {
                double d = family.dashes[e], end = s + std::fabs(d);
                if (d >= 0 && end >= from) {
                    double a = std::max(s, from), b = std::min(end, to);
                    if (d == 0 ? a == s : b > a) page.segment(point(a), point(d == 0 ? a : b), toWorld);
                }
                s = end;
            }
        }
    }
}

// Whether `p` lies inside the closed loop (crossings of a ray along +x).
bool Inside(const AcGePoint3d& p, const std::vector<AcGePoint3d>& loop) {
    bool in = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const AcGePoint3d &a = loop[i], &b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) in = !in;
    }
    return in;
}

// The loops an island style fills between (even-odd): all of them
// ("normal"), the outermost and the islands right inside them ("outer"),
// or the outermost alone ("ignore"). A loop's depth is how many others hold it.
void KeepByIslandStyle(std::vector<std::vector<AcGePoint3d>>& loops, AcDbHatch::HatchStyle style) {
    if (style == AcDbHatch::kNormal || loops.size() < 2) return;
    int deepest = style == AcDbHatch::kOuter ? 1 : 0;
    std::vector<int> depth(loops.size(), 0);
    for (size_t i = 0; i < loops.size(); ++i)
        for (size_t j = 0; j < loops.size(); ++j)
            if (i != j && !loops[i].empty() && loops[j].size() > 2 && Inside(loops[i][0], loops[j])) ++depth[i];
    std::vector<std::vector<AcGePoint3d>> kept;
    for (size_t i = 0; i < loops.size(); ++i)
        if (depth[i] <= deepest) kept.push_back(std::move(loops[i]));
    loops = std::move(kept);
}

// A gradient's colour as 0xRRGGBB on the page (ByLayer and ByBlock
// resolved as the hatch's own colour would be).
int RgbOf(Page& page, const AcDbEntity& e, const AcCmColor& color) {
    Page::Pen pen = page.penOf(e, color);
    if (pen.rgb >= 0) return pen.rgb;
    double r = 0, g = 0, b = 0;
    PaletteColor(std::abs(pen.color), r, g, b);
    return static_cast<int>(std::lround(r * 255)) << 16 | static_cast<int>(std::lround(g * 255)) << 8 |
           static_cast<int>(std::lround(b * 255));
}

// A gradient fill: its two colours (or its one with its tint: towards
// white above 0.5, towards black below) blended by its name across the
// loops, turned by its angle; its shift moves the blend's middle off the
// loops' centre. LINEAR runs from the first colour to the second,
// CYLINDER from the first to the second in the middle and back,
// SPHERICAL out from the first in the middle, HEMISPHERICAL so from the
// bottom edge's middle, CURVED as a cylinder's half across; the INV forms
// swap the colours.
void DrawGradient(Page& page, const AcDbHatch& hatch, const std::vector<std::vector<AcGePoint3d>>& loops,
                  const AcGeMatrix3d& toWorld) {
    std::vector<AcCmColor> colors;
    std::vector<double> values;
    if (hatch.getGradientColors(colors, values) != Acad::eOk || colors.empty()) return page.fill(loops, toWorld);
    int first = RgbOf(page, hatch, colors[0]), second = first;
    if (colors.size() > 1 && !hatch.getGradientOneColorMode()) {
        second = RgbOf(page, hatch, colors[1]);
    } else {
        double tint = std::clamp(hatch.getShadeTintValue(), 0.0, 1.0), towards = tint >= 0.5 ? 255 : 0;
        double k = std::fabs(tint - 0.5) * 2;
        auto mix = [&](int shift) {
            double c = first >> shift & 0xFF;
            return static_cast<int>(std::lround(c + (towards - c) * k)) << shift;
        };
        second = mix(16) | mix(8) | mix(0);
    }
    std::wstring name = win::FoldCase(hatch.gradientName() && *hatch.gradientName() ? hatch.gradientName() : L"LINEAR");
    if (name.rfind(L"inv", 0) == 0) name = name.substr(3), std::swap(first, second);
    // The loops' middle and their reach along the blend's direction and across it.
    double angle = hatch.gradientAngle();
    AcGeVector3d along(std::cos(angle), std::sin(angle), 0), across(-along.y, along.x, 0);
    double lo = HUGE_VAL, hi = -HUGE_VAL, low = HUGE_VAL, high = -HUGE_VAL;
    AcGePoint3d origin = loops[0].empty() ? AcGePoint3d() : loops[0][0];
    for (const auto& loop : loops)
        for (const AcGePoint3d& p : loop) {
            double a = (p - origin).dotProduct(along), c = (p - origin).dotProduct(across);
            lo = std::min(lo, a), hi = std::max(hi, a), low = std::min(low, c), high = std::max(high, c);
        }
    if (!(hi >= lo) || !(high >= low) || !std::isfinite(hi - lo) || !std::isfinite(high - low)) return;
    double half = (hi - lo) / 2, halfAcross = (high - low) / 2;
    AcGePoint3d middle = origin + along * (lo + half) + across * (low + halfAcross) + along * (half * hatch.gradientShift());
    Page::Blend blend;
    if (name == L"cylinder") {
        blend.from = middle - along * half, blend.to = middle + along * half;
        blend.stops = {{0, first}, {0.5, second}, {1, first}};
    } else if (name == L"curved") {
        blend.from = middle - across * halfAcross, blend.to = middle + across * halfAcross;
        blend.stops = {{0, second}, {1, first}};
    } else if (name == L"spherical" || name == L"hemispherical") {
        blend.radial = true;
        blend.from = name == L"hemispherical" ? middle - across * halfAcross : middle;
        blend.to = blend.from + along * std::hypot(half, halfAcross) * (name == L"hemispherical" ? 2 : 1);
        blend.stops = {{0, first}, {1, second}};
    } else {  // LINEAR, and a name no file should give
        blend.from = middle - along * half, blend.to = middle + along * half;
        blend.stops = {{0, first}, {1, second}};
    }
    page.fill(loops, toWorld, true, &blend);
}

// "SOLID" fills its loops; a pattern draws its lines inside them (a
// pattern of unknown lines shows its loops' outlines); both by the hatch's
// island style.
void DrawHatch(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& hatch = static_cast<const AcDbHatch&>(e);
    arxsim::Outline outline;
    arxsim::EntityAccess::GetOutline(&e, outline);
    KeepByIslandStyle(outline.faces, hatch.hatchStyle());
    KeepByIslandStyle(outline.paths, hatch.hatchStyle());
    if (hatch.isGradient()) {
        const auto& loops = outline.faces.empty() ? outline.paths : outline.faces;
        if (!loops.empty()) DrawGradient(page, hatch, loops, toWorld);
        return;
    }
    if (!outline.faces.empty()) page.fill(outline.faces, toWorld);
    std::vector<arxsim::HatchPatternLine> lines;
    if (!outline.paths.empty() && hatch.normal().isParallelTo(AcGeVector3d::kZAxis) && hatch.normal().z > 0)
        lines = arxsim::EntityAccess::PatternLines(&hatch);
    if (lines.empty()) {
        for (const auto& path : outline.paths) page.polyline(path, toWorld);
        return;
    }
    page.solidLines();
    for (const arxsim::HatchPatternLine& family : lines)
        DrawPatternLines(page, family, outline.paths, hatch.elevation(), toWorld);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawBlocks() {
    RegisterDrawer(AcDbBlockReference::desc(), DrawBlockReference);
    RegisterDrawer(AcDbHatch::desc(), DrawHatch);
}

}  // namespace render
