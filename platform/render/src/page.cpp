// The page drawers draw on: world to sheet placement, pens from the plot
// style, batched strokes, fills and texts, and the drawer registry.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "arxinner/drawing.h"
#include "arxinner/kept.h"
#include "arxinner/mtextformat.h"
#include "arxinner/outline.h"
#include "dashes.h"
#include "clipping.h"
#include "hairlines.h"
#include "palette.h"
#include "picture/picture.h"
#include "render/render.h"
#include "win/unicode.h"
#include "win/windows.h"
#include "arxinner/symtab.h"
#include "arxinner/entity.h"

namespace render {

namespace {

std::map<AcRxClass*, Drawer>& Drawers() {
    static std::map<AcRxClass*, Drawer> drawers;
    return drawers;
}

Drawer DrawerOf(AcRxClass* cls) {
    for (; cls; cls = cls->myParent()) {
        auto it = Drawers().find(cls);
        if (it != Drawers().end()) return it->second;
    }
    return nullptr;
}

std::wstring ShownText(std::wstring_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, L"%%") == 0 && i + 2 < text.size()) {
            wchar_t c = static_cast<wchar_t>(std::towupper(text[i + 2]));
            const wchar_t* sub = c == L'C' ? L"\u2300" : c == L'D' ? L"\u00B0" : c == L'P' ? L"\u00B1" : c == L'%' ? L"%" : nullptr;
            if (sub) {
                out += sub;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

struct LayerLook {
    bool zero = false;  // layer 0, whose ByLayer entities in a block take the reference's layer
    int color = 7;
    int rgb = -1;
    int weight = AcDb::kLnWtByLwDefault;
    AcDbObjectId linetype;
    bool shown = true;
};

// The drawing's global linetype scale ($LTSCALE), which every entity's own
// scale multiplies. $CELTSCALE is only what new entities get as their own.
double GlobalLinetypeScale(const AcDbDatabase* db) {
    return db ? db->ltscale() : 1.0;
}

// A true colour as 0xRRGGBB; -1 for a colour of the index table.
int RgbOf(const AcCmColor& color) {
    return color.isByColor() ? color.red() << 16 | color.green() << 8 | color.blue() : -1;
}

// The default lineweight of a drawing (LWDEFAULT), in hundredths of a millimetre.
constexpr int kDefaultWeight = 25;

}  // namespace

void RegisterDrawer(AcRxClass* cls, Drawer drawer) { Drawers()[cls] = drawer; }

struct Page::Impl {
    cairo_t* cr = nullptr;
    Sheet sheet;
    Placement at;
    Look look;
    double ax = 1, bx = 0, ay = -1, by = 0;  // device = (ax x + bx, ay y + by)
    double clip[4] = {0, 0, 0, 0};           // device box of the window
    // The box cairo is given coordinates in: the window's with a margin.
    double safe[4] = {0, 0, 0, 0};
    double pixel = 1;  // the finest detail the sheet shows, device units
    AcDbExtents windowInWorld;  // Page::window()
    // Work (entities, copies, strokes, glyphs) done expanding block
    // references and arrays, against the budget of a page: the drawing's
    // own entities are always drawn, and only what references and arrays
    // multiply them into is counted. Counted, never timed, the same for a
    // page and an image, so what is drawn depends on the drawing alone.
    long long expanded = 0;
    bool overBudget = false;  // the budget ran out: the page is not whole
    int inBlocks = 0;         // how deep the block contents being drawn are
    double penR = 0, penG = 0, penB = 0, penWidth = 1;
    bool pathOpen = false;
    // Where the path's last piece ended, when nothing was added after it.
    bool pathEnds = false;
    double pathEndX = 0, pathEndY = 0;
    double pathR = 0, pathG = 0, pathB = 0, pathWidth = 1;
    std::map<unsigned long long, LayerLook> layers;
    PangoLayout* layout = nullptr;
    cairo_t* outlineCr = nullptr;  // where glyph outlines are made
    cairo_surface_t* maskScratch = nullptr;  // where glyph masks are made
    cairo_t* maskCr = nullptr;
    // A character's glyph as the font draws it: its outline in layout units
    // (the baseline at y 0, y down, from the glyph's origin) and its advance.
    // Made when a text holding it is drawn, never to measure one; at most
    // kGlyphsKept are kept.
    struct Glyph {
        cairo_path_t* outline = nullptr;
        double advance = 0;
    };
    std::unordered_map<wchar_t, Glyph> glyphs;
    static constexpr size_t kGlyphsKept = 4096;
    // A glyph's coverage at a small size on an image, made once and laid
    // into the pixels: a drawing's small texts are many glyphs, and cairo
    // fills each outline as a path of its own. Kept by size (height and
    // width), then by character and a quarter pixel of position; at most
    // kMaskSizesKept sizes. A size keeps its masks and their spots together,
    // so the many glyphs of a page's small texts are laid from memory close
    // at hand.
    struct GlyphMask {
        uint32_t first = 0, count = 0;  // its spots in the size's pool (Hairlines::spots)
        int left = 0, top = 0;          // of its box, from the pen's pixel on the baseline
        int width = 0, height = 0;      // of its box, pixels
    };
    struct MaskSize {
        double sx = 0, sy = 0;  // layout units to pixels
        std::vector<uint32_t> pool;
        std::vector<GlyphMask> masks;
        // Each mask's place in `masks` plus one (0: not made yet): the
        // characters of most texts found without a search, then the rest.
        uint32_t ascii[128][4] = {};
        std::unordered_map<unsigned long long, uint32_t> other;
    };
    std::unordered_map<unsigned long long, std::unique_ptr<MaskSize>> maskSizes;
    static constexpr size_t kMaskSizesKept = 256;
    // The glyphs of the characters below 128, found without a search.
    const Glyph* asciiGlyphs[128] = {};
    // Capitals up to this many pixels tall on an image are laid as masks.
    static constexpr double kMaskedTextPixels = 16;
    double capHeight = 70;  // a capital's height in layout units, measured on the font
    bool inkInWindow = false;  // something was given to draw inside the window
    std::optional<Hairlines> hairlines;  // one-pixel pens of an image, drawn directly
    DashPattern dashes;                                            // the pen's linetype, scaled; empty: solid
    std::unordered_map<unsigned long long, DashPattern> patterns;  // by linetype, unscaled
    // What the contents of the block being drawn inherit from the reference
    // that shows them: its pen for ByBlock, its layer for layer 0's ByLayer.
    Pen byBlock;
    const LayerLook* zeroTakes = nullptr;
    int depth = 0;
    double unitsPerMm = 1;  // device units per millimetre of the sheet
    std::map<const AcDbDatabase*, Page::PointStyle> pointStyles;
    std::map<std::wstring, long long> notDrawn;  // by kind

    void toDevice(const AcGePoint3d& w, double& x, double& y) const {
        x = ax * w.x + bx;
        y = ay * w.y + by;
    }
    // The pen draws one-pixel lines straight into the image.
    bool thinPen() const { return hairlines && penWidth <= 1.0; }
    // What cairo draws next lands on the lines drawn directly so far.
    void toCairo() {
        if (hairlines) hairlines->end();
    }
    // Direct drawing lands on everything cairo was given before.
    void toPixels() {
        flush();
        hairlines->begin();
    }
    void flush() {
        if (!pathOpen) return;
        toCairo();
        cairo_set_source_rgb(cr, pathR, pathG, pathB);
        cairo_set_line_width(cr, pathWidth);
        cairo_stroke(cr);
        pathOpen = pathEnds = false;
    }
    // Starts or continues the batched path with the current pen.
    void openPath() {
        if (pathOpen && (pathR != penR || pathG != penG || pathB != penB || pathWidth != penWidth)) flush();
        if (!pathOpen) {
            pathR = penR, pathG = penG, pathB = penB, pathWidth = penWidth;
            pathOpen = true;
        }
    }
    // How the entity's layer shows, read once per layer.
    const LayerLook& layerOf(const AcDbEntity& e) {
        auto it = layers.find(e.layerId().serial());
        if (it != layers.end()) return it->second;
        LayerLook look;
        if (auto* layer = arxsim::Peek<AcDbLayerTableRecord>(e.layerId())) {
            look.color = layer->color().colorIndex();
            look.rgb = RgbOf(layer->color());
            look.weight = layer->lineWeight();
            look.linetype = layer->linetypeObjectId();
            // The layer of dimensions' definition points never plots.
            look.shown = !layer->isOff() && !layer->isFrozen() && layer->isPlottable() &&
                         win::FoldCase(arxsim::SymbolTableAccess::Name(layer)) != L"defpoints";
            look.zero = arxsim::SymbolTableAccess::Name(layer) == L"0";
        }
        return layers.emplace(e.layerId().serial(), look).first->second;
    }
    // The layer an entity's ByLayer properties come from: its own, or for
    // one on layer 0 inside a block, the reference's.
    const LayerLook& byLayerOf(const AcDbEntity& e) {
        const LayerLook& own = layerOf(e);
        return own.zero && zeroTakes ? *zeroTakes : own;
    }
    const Glyph& glyph(wchar_t c) {
        const Glyph** memo = c >= 0 && c < 128 ? &asciiGlyphs[c] : nullptr;
        if (memo && *memo) return **memo;
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return memo ? *(*memo = &it->second) : it->second;
        if (glyphs.size() >= kGlyphsKept) forgetGlyphs();
        std::string utf8 = win::ToUtf8(std::wstring(1, c));
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        Glyph g;
        g.advance = static_cast<double>(logical.width) / PANGO_SCALE;
        double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        // Made at the layout's own size on a context of their own without
        // bounds, where no part is left out of the path.
        if (!outlineCr) {
            cairo_surface_t* unbounded = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
            outlineCr = cairo_create(unbounded);
            cairo_surface_destroy(unbounded);
        }
        cairo_new_path(outlineCr);
        cairo_move_to(outlineCr, 0, -baseline);
        pango_cairo_layout_path(outlineCr, layout);
        g.outline = cairo_copy_path(outlineCr);
        cairo_new_path(outlineCr);
        const Glyph& made = glyphs.emplace(c, g).first->second;
        if (memo) *memo = &made;
        return made;
    }
    MaskSize& maskSize(unsigned long long key, double sx, double sy) {
        auto it = maskSizes.find(key);
        if (it != maskSizes.end()) return *it->second;
        if (maskSizes.size() >= kMaskSizesKept) maskSizes.clear();
        auto size = std::make_unique<MaskSize>();
        size->sx = sx, size->sy = sy;
        return *maskSizes.emplace(key, std::move(size)).first->second;
    }
    // The mask of glyph `g` (character `c`) at `size`, its origin `phase`
    // quarters of a pixel right of a pixel's left edge. A glyph's four
    // masks are made together from one drawing of it at four times the
    // width: a pixel of a phase covers four of its columns.
    const GlyphMask& maskOf(MaskSize& size, wchar_t c, const Glyph& g, int phase) {
        auto placeOf = [&](int q) -> uint32_t& {
            return c >= 0 && c < 128 ? size.ascii[c][q]
                                     : size.other[static_cast<unsigned long long>(c) << 2 | static_cast<unsigned>(q)];
        };
        if (uint32_t place = placeOf(phase)) return size.masks[place - 1];
        size_t firstMask = size.masks.size();
        size.masks.resize(firstMask + 4);
        for (int q = 0; q < 4; ++q) placeOf(q) = static_cast<uint32_t>(firstMask + q + 1);
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        const cairo_path_t* path = g.outline;
        for (int i = 0; i < path->num_data; i += path->data[i].header.length)
            for (int k = 1; k < path->data[i].header.length; ++k) {
                double x = path->data[i + k].point.x * size.sx, y = path->data[i + k].point.y * size.sy;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 >= x0 && y1 >= y0 && x1 - x0 < 4000 && y1 - y0 < 4000) {
            // (An outline lies within the box of its points.) Columns of a
            // quarter pixel from the pixel `left`.
            int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
            int columns = std::max(1, static_cast<int>(std::ceil((x1 - left) * 4)));
            int height = std::max(1, static_cast<int>(std::ceil(y1)) - top);
            if (const unsigned char* cover = drawMask(path, size.sx * 4, size.sy, -left * 4.0, -top, columns, height)) {
                int stride = cairo_image_surface_get_stride(maskScratch);
                for (int q = 0; q < 4; ++q) {
                    GlyphMask& m = size.masks[firstMask + static_cast<size_t>(q)];
                    m.first = static_cast<uint32_t>(size.pool.size());
                    m.left = left, m.top = top, m.height = height;
                    // Pixel i of phase q covers the columns 4 i - q to 4 i - q + 3.
                    m.width = (columns + q + 3) / 4;
                    for (int j = 0; j < height; ++j) {
                        const unsigned char* row = cover + static_cast<ptrdiff_t>(j) * stride;
                        for (int i = 0; i < m.width; ++i) {
                            unsigned sum = 0;
                            for (int u = 4 * i - q; u < 4 * i - q + 4; ++u)
                                if (u >= 0 && u < columns) sum += row[u];
                            if (unsigned k = (sum + 2) / 4)
                                size.pool.push_back(static_cast<uint32_t>(j) << 20 | static_cast<uint32_t>(i) << 8 | k);
                        }
                    }
                    m.count = static_cast<uint32_t>(size.pool.size()) - m.first;
                }
            }
        }
        return size.masks[firstMask + static_cast<size_t>(phase)];
    }
    // The coverage of `path` scaled by (sx, sy) and moved by (dx, dy), in
    // the scratch image's top left `width` by `height` pixels; null when no
    // image could be made.
    const unsigned char* drawMask(const cairo_path_t* path, double sx, double sy, double dx, double dy, int width,
                                  int height) {
        if (!maskScratch || cairo_image_surface_get_width(maskScratch) < width ||
            cairo_image_surface_get_height(maskScratch) < height) {
            if (maskCr) cairo_destroy(maskCr);
            if (maskScratch) cairo_surface_destroy(maskScratch);
            maskScratch = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width, 256), std::max(height, 64));
            maskCr = cairo_create(maskScratch);
            cairo_set_fill_rule(maskCr, CAIRO_FILL_RULE_WINDING);
        }
        cairo_surface_flush(maskScratch);
        unsigned char* data = cairo_image_surface_get_data(maskScratch);
        if (!data) return nullptr;
        // What is drawn stays within the box, so clearing it clears the image
        // for this mask.
        int stride = cairo_image_surface_get_stride(maskScratch);
        for (int j = 0; j < height; ++j) std::memset(data + static_cast<ptrdiff_t>(j) * stride, 0, static_cast<size_t>(width));
        cairo_surface_mark_dirty(maskScratch);
        cairo_identity_matrix(maskCr);
        cairo_translate(maskCr, dx, dy);
        cairo_scale(maskCr, sx, sy);
        cairo_new_path(maskCr);
        cairo_append_path(maskCr, path);
        cairo_fill(maskCr);
        cairo_surface_flush(maskScratch);
        return data;
    }
    void forgetGlyphs() {
        for (auto& [c, g] : glyphs) cairo_path_destroy(g.outline);
        glyphs.clear();
        std::fill_n(asciiGlyphs, 128, nullptr);
    }
    // A linetype's elements as its record holds them (empty: continuous).
    const DashPattern& patternOf(AcDbObjectId linetype) {
        auto it = patterns.find(linetype.serial());
        if (it != patterns.end()) return it->second;
        DashPattern pattern;
        if (auto* record = arxsim::Peek<AcDbLinetypeTableRecord>(linetype)) {
            for (int i = 0; i < record->numDashes(); ++i) {
                pattern.elements.push_back(record->dashLengthAt(i));
                pattern.length += std::fabs(record->dashLengthAt(i));
            }
            // Dots alone, or a pattern of no length, draw as a solid line.
            if (!(pattern.length > 0)) pattern = DashPattern();
            else if (const auto* kept = arxsim::KeptOwnGroupsOf(record->database(), linetype)) pattern.marks = MarksOf(*kept);
        }
        return patterns.emplace(linetype.serial(), pattern).first->second;
    }
    // The texts and shapes of a complex linetype from the groups its record
    // keeps: each element's (49) flags (74: 1 absolute rotation, 2 text, 4
    // shape), shape (75), scale (46), rotation (50, radians), offsets (44,
    // 45) and text (9).
    static std::vector<DashPattern::Mark> MarksOf(const arxsim::KeptGroupList& groups) {
        std::vector<DashPattern::Mark> marks;
        long long element = -1;
        bool open = false;
        for (const auto& [code, value] : groups) {
            double n = std::wcstod(value.c_str(), nullptr);
            if (!std::isfinite(n)) n = 0;
            if (code == 49) {
                ++element;
                open = false;
            } else if (code == 74 && element >= 0 && (static_cast<long long>(n) & 6)) {
                DashPattern::Mark mark;
                mark.element = static_cast<size_t>(element);
                mark.shape = (static_cast<long long>(n) & 4) != 0;
                mark.absolute = (static_cast<long long>(n) & 1) != 0;
                marks.push_back(mark);
                open = true;
            } else if (open) {
                DashPattern::Mark& mark = marks.back();
                if (code == 46) mark.height = n;
                else if (code == 50) mark.rotation = n;
                else if (code == 44) mark.x = n;
                else if (code == 45) mark.y = n;
                else if (code == 9) mark.text = value;
            }
        }
        return marks;
    }
    // Where the strokes drawn last put their linetype's texts and shapes
    // (entity coordinates, the line's direction there).
    struct PlacedMark {
        const DashPattern::Mark* mark;
        AcGePoint3d at;
        AcGeVector3d along;
    };
    std::vector<PlacedMark> placedMarks;
    // Draws the polyline through `points` (entity coordinates, device
    // points `xy`) with the pen: solid, or dashed from `phase` (entity units
    // along the pattern); only what comes into the window is walked.
    void stroke(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& toWorld, bool closed, double phase) {
        size_t n = points.size();
        if (n == 0) return;
        static thread_local std::vector<double> xy;
        xy.resize(n * 2);
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (size_t i = 0; i < n; ++i) {
            toDevice(toWorld * points[i], xy[2 * i], xy[2 * i + 1]);
            x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
            y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
        }
        if (outside(x0, y0, x1, y1)) return;
        bool thin = thinPen();
        if (thin) toPixels();
        else openPath();
        double box[4] = {clip[0] - penWidth, clip[1] - penWidth, clip[2] + penWidth, clip[3] + penWidth};
        auto piece = [&](double x0, double y0, double x1, double y1) {
            if (!spend()) return;
            // Ink only where a piece comes into the window: a long line whose
            // box covers the window may still pass it by.
            double t0 = 0, t1 = 0;
            if (!inkInWindow && std::isfinite(x0 + y0 + x1 + y1) && arxsim::ClipSegment(x0, y0, x1, y1, box, t0, t1))
                inkInWindow = true;
            if (thin) {
                if (x0 == x1 && y0 == y1) hairlines->line(x0 - 0.5, y0, x0 + 0.5, y0, penR, penG, penB);  // a dot
                else hairlines->line(x0, y0, x1, y1, penR, penG, penB);
                return;
            }
            // Cairo is given nothing it cannot reach.
            if (x0 == x1 && y0 == y1 ? !InBox(x0, y0, safe) : !ClipToBox(x0, y0, x1, y1, safe)) return;
            // A piece going on from where the last one ended continues its
            // line: a page writes each point once.
            if (!pathEnds || pathEndX != x0 || pathEndY != y0) cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            pathEnds = true, pathEndX = x1, pathEndY = y1;
        };
        if (n == 1) return piece(xy[0], xy[1], xy[0], xy[1]);
        DashWalker walk(dashes);
        walk.skip(phase);
        size_t segments = closed && n > 2 ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            size_t j = (i + 1) % n;
            double x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
            double length = points[i].distanceTo(points[j]);
            if (dashes.solid()) {
                piece(x0, y0, x1, y1);
                continue;
            }
            // The dashes of the part inside the window; the phase runs on over the rest.
            double t0 = 0, t1 = 0;
            if (!std::isfinite(length) || !std::isfinite(x0 + y0 + x1 + y1) ||
                !arxsim::ClipSegment(x0, y0, x1, y1, box, t0, t1)) {
                walk.skip(length);
                continue;
            }
            double dx = x1 - x0, dy = y1 - y0;
            walk.skip(length * t0);
            auto ended = [&](size_t element, double at) {
                for (const DashPattern::Mark& mark : dashes.marks)
                    if (mark.element == element)
                        placedMarks.push_back({&mark, points[i] + (points[j] - points[i]) * (t0 + at / length),
                                               (points[j] - points[i]) / length});
            };
            if (!walk.segment(x0 + dx * t0, y0 + dy * t0, x0 + dx * t1, y0 + dy * t1, length * (t1 - t0), piece, ended))
                piece(x0 + dx * t0, y0 + dy * t0, x0 + dx * t1, y0 + dy * t1);
            walk.skip(length * (1 - t1));
        }
    }
    bool outside(double x0, double y0, double x1, double y1) const {
        double m = penWidth;
        return !(x1 >= clip[0] - m && x0 <= clip[2] + m && y1 >= clip[1] - m && y0 <= clip[3] + m);
    }
    // The device box of the part of a text's box from `from` to `to` of its
    // width (lower left `ll`, baseline `X`, capitals' height `Y`), with room
    // for descenders below and accents above.
    void textCover(const double ll[2], const double X[2], const double Y[2], double from, double to, double box[4]) const {
        double xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            double u = i == 0 || i == 3 ? from : to, v = i < 2 ? -0.35 : 1.35;
            xs[i] = ll[0] + X[0] * u + Y[0] * v;
            ys[i] = ll[1] + X[1] * u + Y[1] * v;
        }
        box[0] = std::min({xs[0], xs[1], xs[2], xs[3]}), box[2] = std::max({xs[0], xs[1], xs[2], xs[3]});
        box[1] = std::min({ys[0], ys[1], ys[2], ys[3]}), box[3] = std::max({ys[0], ys[1], ys[2], ys[3]});
    }
    // Arcs up to this many pixels of radius go to cairo whole; larger ones
    // are flattened across the window only.
    static constexpr double kRoundArcs = 20000;
    // The stretches of an arc about device point (cx, cy) of radius r,
    // sweeping `sweep` from device angle a0 (counter-clockwise with y up),
    // that may come into the window: offsets from a0 as {from, to}; how many
    // (none when the circle passes the window by or goes round it).
    int visibleArc(double cx, double cy, double r, double a0, double sweep, double spans[2][2]) const {
        double m = penWidth + pixel;
        double box[4] = {clip[0] - m, clip[1] - m, clip[2] + m, clip[3] + m};
        double nx = std::clamp(cx, box[0], box[2]) - cx, ny = std::clamp(cy, box[1], box[3]) - cy;
        double nearest = std::hypot(nx, ny), farthest = 0;
        for (int i = 0; i < 4; ++i)
            farthest = std::max(farthest, std::hypot(box[i % 2 == 0 ? 0 : 2] - cx, box[i < 2 ? 1 : 3] - cy));
        if (r < nearest || r > farthest) return 0;
        if (nearest == 0) {  // the centre in the window: no larger than it
            spans[0][0] = 0, spans[0][1] = sweep;
            return 1;
        }
        // The angles the window's corners stand at seen from the centre,
        // about the direction of its middle: the window lies between the least and the greatest.
        double mid = std::atan2(-((box[1] + box[3]) / 2 - cy), (box[0] + box[2]) / 2 - cx);
        double lo = M_PI, hi = -M_PI;
        for (int i = 0; i < 4; ++i) {
            double x = box[i % 2 == 0 ? 0 : 2] - cx, y = box[i < 2 ? 1 : 3] - cy;
            double a = std::remainder(std::atan2(-y, x) - mid, 2 * M_PI);
            lo = std::min(lo, a), hi = std::max(hi, a);
        }
        double start = std::fmod(mid + lo - a0, 2 * M_PI);
        if (start < 0) start += 2 * M_PI;
        double end = start + (hi - lo);
        int count = 0;
        if (start < sweep) spans[count][0] = start, spans[count++][1] = std::min(end, sweep);
        if (end > 2 * M_PI) spans[count][0] = 0, spans[count++][1] = std::min(end - 2 * M_PI, sweep);
        return count;
    }
    // One more thing drawn; false once the budget has run out, when nothing
    // more is drawn (the page has failed). Only work inside block contents
    // is counted.
    bool spend(long long cost = 1) {
        if (overBudget) return false;
        return inBlocks == 0 || expand(cost);
    }
    // Work of expanding references and arrays; false, the page failed, once
    // it passes the budget.
    bool expand(long long cost) {
        if (overBudget) return false;
        expanded += cost;
        if (expanded > Page::kExpansionBudget) overBudget = true;
        return !overBudget;
    }
};

Page::Page(cairo_t* cr, const Sheet& sheet, const Placement& at, const Look& look) : m_impl(new Impl) {
    Impl& p = *m_impl;
    p.cr = cr;
    p.sheet = sheet;
    p.at = at;
    p.look = look;
    double k = sheet.pdf ? 72.0 / 25.4 : 1.0;  // sheet units to device units
    p.unitsPerMm = sheet.pdf ? k : 96.0 / 25.4;
    double s = at.scale * k;
    double W = sheet.width * k, H = sheet.height * k;
    p.ax = s;
    p.bx = at.offsetX * k - at.windowMin.x * s;
    p.ay = -s;
    p.by = H - at.offsetY * k + at.windowMin.y * s;
    if (at.upsideDown) {
        p.ax = -p.ax, p.bx = W - p.bx;
        p.ay = -p.ay, p.by = H - p.by;
    }
    double x0, y0, x1, y1;
    p.toDevice(at.windowMin, x0, y0);
    p.toDevice(at.windowMax, x1, y1);
    // Nothing lands off the sheet.
    p.clip[0] = std::max(std::min(x0, x1), 0.0), p.clip[1] = std::max(std::min(y0, y1), 0.0);
    p.clip[2] = std::min(std::max(x0, x1), W), p.clip[3] = std::min(std::max(y0, y1), H);
    p.pixel = sheet.pdf ? 0.5 : 1.0;
    // The window in the world, widened by the widest pen (2.11 mm) and a pixel.
    double reach = 2.11 * p.unitsPerMm + p.pixel;
    AcDbExtents box;
    for (int i = 0; i < 4; ++i) {
        double x = i % 2 == 0 ? p.clip[0] - reach : p.clip[2] + reach, y = i < 2 ? p.clip[1] - reach : p.clip[3] + reach;
        box.addPoint(AcGePoint3d((x - p.bx) / p.ax, (y - p.by) / p.ay, 0));
    }
    p.windowInWorld = AcDbExtents(AcGePoint3d(box.minPoint().x, box.minPoint().y, -HUGE_VAL),
                                  AcGePoint3d(box.maxPoint().x, box.maxPoint().y, HUGE_VAL));
    double margin = std::max(p.clip[2] - p.clip[0], p.clip[3] - p.clip[1]) + 100;
    p.safe[0] = p.clip[0] - margin, p.safe[1] = p.clip[1] - margin;
    p.safe[2] = p.clip[2] + margin, p.safe[3] = p.clip[3] + margin;
    cairo_rectangle(cr, p.clip[0], p.clip[1], p.clip[2] - p.clip[0], p.clip[3] - p.clip[1]);
    cairo_clip(cr);
    cairo_surface_t* target = cairo_get_target(cr);
    if (!sheet.pdf && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24)
        p.hairlines.emplace(target, p.clip);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // One layout for every text: glyphs at 100 device units, laid out once
    // for the identity matrix (never updated to a text's matrix, which would
    // change the advances with the scale) and placed by a matrix.
    p.layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(p.layout), options);
    cairo_font_options_destroy(options);
    // Glyph positions stay unrounded, so a text measures the same at every scale.
    pango_context_set_round_glyph_positions(pango_layout_get_context(p.layout), FALSE);
    PangoFontDescription* font = pango_font_description_from_string(picture::kFontFamilies);
    pango_font_description_set_absolute_size(font, 100 * PANGO_SCALE);
    pango_layout_set_font_description(p.layout, font);
    pango_font_description_free(font);
    // The text height is the capitals' height: that of an "H" of the font.
    pango_layout_set_text(p.layout, "H", 1);
    PangoRectangle ink;
    pango_layout_get_extents(p.layout, &ink, nullptr);
    double cap = static_cast<double>(pango_layout_get_baseline(p.layout) - ink.y) / PANGO_SCALE;
    if (cap > 10 && cap <= 100) p.capHeight = cap;
}

Page::~Page() {
    m_impl->flush();
    m_impl->toCairo();
    m_impl->forgetGlyphs();
    if (m_impl->layout) g_object_unref(m_impl->layout);
    if (m_impl->outlineCr) cairo_destroy(m_impl->outlineCr);
    if (m_impl->maskCr) cairo_destroy(m_impl->maskCr);
    if (m_impl->maskScratch) cairo_surface_destroy(m_impl->maskScratch);
    delete m_impl;
}

Page::Pen Page::penOf(const AcDbEntity& e) { return penOf(e, e.color()); }

Page::Pen Page::penOf(const AcDbEntity& e, const AcCmColor& color) {
    Impl& p = *m_impl;
    const LayerLook& layer = p.byLayerOf(e);
    const Pen& byBlock = p.byBlock;
    Pen pen{color.colorIndex(), RgbOf(color), e.lineWeight(), e.linetypeId()};
    if (color.isByLayer()) pen.color = layer.color, pen.rgb = layer.rgb;
    else if (color.isByBlock()) pen.color = byBlock.color, pen.rgb = byBlock.rgb;
    if (pen.weight == AcDb::kLnWtByLayer) pen.weight = layer.weight;
    else if (pen.weight == AcDb::kLnWtByBlock) pen.weight = byBlock.weight;
    const AcDbDatabase* db = e.database();
    if (pen.linetype.isNull() || (db && pen.linetype == db->byLayerLinetype())) pen.linetype = layer.linetype;
    else if (db && pen.linetype == db->byBlockLinetype()) pen.linetype = byBlock.linetype;
    return pen;
}

void Page::usePenOf(const AcDbEntity& e) {
    Impl& p = *m_impl;
    Pen pen = penOf(e);
    useColor(pen);
    // Both plot style tables plot the object's own lineweight; Default is the
    // drawing's default, and 0 or a plot without lineweights the device's
    // thinnest line.
    int weight = pen.weight < 0 ? kDefaultWeight : pen.weight;
    double width = p.look.lineweights ? weight / 100.0 * p.unitsPerMm : 0;
    p.penWidth = std::max(width, p.sheet.pdf ? 0.1 : 1.0);
    p.dashes = p.patternOf(pen.linetype);
    if (!p.dashes.solid()) {
        double scale = e.linetypeScale() * GlobalLinetypeScale(e.database());
        for (double& element : p.dashes.elements) element *= scale;
        p.dashes.length *= scale;
        for (DashPattern::Mark& mark : p.dashes.marks) mark.height *= scale, mark.x *= scale, mark.y *= scale;
    }
}

void Page::solidLines() { m_impl->dashes = DashPattern(); }

void Page::polyline(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& toWorld, bool closed) {
    m_impl->stroke(points, toWorld, closed, 0);
    if (!m_impl->placedMarks.empty()) linetypeMarks(toWorld);
}

void Page::linetypeMarks(const AcGeMatrix3d& toWorld) {
    std::vector<Impl::PlacedMark> placed;
    placed.swap(m_impl->placedMarks);
    for (const Impl::PlacedMark& p : placed) {
        const DashPattern::Mark& mark = *p.mark;
        if (mark.shape) {
            notDrawn(L"linetype shapes");
            continue;
        }
        if (mark.text.empty() || !(mark.height > 0)) continue;
        AcGeVector3d along = p.along, across = AcGeVector3d::kZAxis.crossProduct(along);
        double turn = mark.absolute ? mark.rotation : std::atan2(along.y, along.x) + mark.rotation;
        AcGeVector3d dir(std::cos(turn), std::sin(turn), 0), up(-dir.y, dir.x, 0);
        double width = acdbTextWidth(mark.text.c_str(), mark.height, 1.0);
        AcGePoint3d corners[4];
        corners[0] = p.at + along * mark.x + across * mark.y;
        corners[1] = corners[0] + dir * width;
        corners[2] = corners[1] + up * mark.height;
        corners[3] = corners[0] + up * mark.height;
        text(mark.text, corners, toWorld);
    }
}

void Page::segment(const AcGePoint3d& from, const AcGePoint3d& to, const AcGeMatrix3d& toWorld) {
    Impl& p = *m_impl;
    double x0, y0, x1, y1;
    p.toDevice(toWorld * from, x0, y0);
    p.toDevice(toWorld * to, x1, y1);
    if (p.outside(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)) || !p.spend()) return;
    p.inkInWindow = true;
    if (p.thinPen()) {
        p.toPixels();
        if (x0 == x1 && y0 == y1) p.hairlines->line(x0 - 0.5, y0, x0 + 0.5, y0, p.penR, p.penG, p.penB);  // a dot
        else p.hairlines->line(x0, y0, x1, y1, p.penR, p.penG, p.penB);
        return;
    }
    if (x0 == x1 && y0 == y1 ? !InBox(x0, y0, p.safe) : !ClipToBox(x0, y0, x1, y1, p.safe)) return;
    p.openPath();
    cairo_move_to(p.cr, x0, y0);
    cairo_line_to(p.cr, x1, y1);
    p.pathEnds = false;
}

bool Page::arc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
               double endAngle, const AcGeMatrix3d& toWorld) {
    Impl& p = *m_impl;
    if (!normal.isParallelTo(AcGeVector3d::kZAxis) || normal.z < 0) return false;
    AcGeVector3d ex = toWorld * AcGeVector3d::kXAxis, ey = toWorld * AcGeVector3d::kYAxis;
    double s = ex.length();
    // Only turns and equal scales in the plan keep a circle a circle the same way round.
    if (!(s > 0) || std::fabs(ey.length() - s) > 1e-9 * s || std::fabs(ex.dotProduct(ey)) > 1e-9 * s * s ||
        std::fabs(ex.z) > 1e-12 || std::fabs(ey.z) > 1e-12 || ex.x * ey.y - ex.y * ey.x < 0)
        return false;
    double turn = std::atan2(ex.y, ex.x);
    double cx, cy;
    p.toDevice(toWorld * center, cx, cy);
    double r = radius * s * std::fabs(p.ax);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !(r >= 0)) return true;
    double sweep = endAngle - startAngle;
    if (!std::isfinite(sweep)) return true;
    while (sweep <= 0) sweep += 2 * M_PI;
    if (sweep > 2 * M_PI) sweep = 2 * M_PI;
    // Upside down turns the page half round; the device's y points down.
    double a0 = startAngle + turn + (p.at.upsideDown ? M_PI : 0);
    // The stretches of the sweep that come into the window.
    double spans[2][2];
    int count = p.visibleArc(cx, cy, r, a0, sweep, spans);
    if (count == 0) return true;
    p.inkInWindow = true;
    // Chords that stray at most a tenth of a pixel from the arc.
    auto chords = [&](double span) {
        double x = 0.1 * p.pixel / r;
        double step = x >= 1 ? 2 * M_PI : x < 1e-6 ? 2 * std::sqrt(2 * x) : 2 * std::acos(1 - x);
        return static_cast<int>(std::clamp(std::ceil(span / step), 1.0, 100000.0));
    };
    bool whole = count == 1 && spans[0][0] == 0 && spans[0][1] == sweep;
    if (whole && p.dashes.solid() && r <= p.kRoundArcs * p.pixel) {
        if (p.thinPen()) {
            int n = std::min(chords(sweep), 4096);
            p.toPixels();
            double px = cx + r * std::cos(a0), py = cy - r * std::sin(a0);
            for (int i = 1; i <= n && p.spend(); ++i) {
                double a = a0 + sweep * i / n, qx = cx + r * std::cos(a), qy = cy - r * std::sin(a);
                p.hairlines->line(px, py, qx, qy, p.penR, p.penG, p.penB);
                px = qx, py = qy;
            }
            return true;
        }
        if (!p.spend()) return true;
        p.openPath();
        cairo_new_sub_path(p.cr);
        cairo_arc_negative(p.cr, cx, cy, r, -a0, -(a0 + sweep));
        p.pathEnds = false;
        return true;
    }
    // Past the window's size, or dashed: points along what shows, the
    // dashes' phase running on from the arc's start.
    for (int k = 0; k < count; ++k) {
        double from = spans[k][0], span = spans[k][1] - from;
        int n = chords(span);
        std::vector<AcGePoint3d> points;
        points.reserve(static_cast<size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) {
            double a = startAngle + from + span * i / n;
            points.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z);
        }
        p.stroke(points, toWorld, false, radius * from);
    }
    if (!p.placedMarks.empty()) linetypeMarks(toWorld);
    return true;
}

void Page::fill(const std::vector<std::vector<AcGePoint3d>>& loops, const AcGeMatrix3d& toWorld, bool evenOdd,
                const Blend* blend) {
    Impl& p = *m_impl;
    std::vector<std::vector<double>> device(loops.size());
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool finite = true;
    for (size_t k = 0; k < loops.size(); ++k) {
        std::vector<double>& xy = device[k];
        xy.resize(loops[k].size() * 2);
        for (size_t i = 0; i < loops[k].size(); ++i) {
            p.toDevice(toWorld * loops[k][i], xy[2 * i], xy[2 * i + 1]);
            double x = xy[2 * i], y = xy[2 * i + 1];
            finite = finite && std::isfinite(x) && std::isfinite(y);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (p.outside(x0, y0, x1, y1) || !p.spend()) return;
    p.inkInWindow = true;
    p.flush();
    p.toCairo();
    // Loops reaching past the window's margin (or to no number) are cut to it.
    bool within = finite && InBox(x0, y0, p.safe) && InBox(x1, y1, p.safe);
    for (std::vector<double>& xy : device) {
        if (!within) ClipLoop(xy, p.safe);
        for (size_t i = 0; i < xy.size(); i += 2) {
            if (i == 0) cairo_move_to(p.cr, xy[0], xy[1]);
            else cairo_line_to(p.cr, xy[i], xy[i + 1]);
        }
        if (!xy.empty()) cairo_close_path(p.cr);
    }
    cairo_set_fill_rule(p.cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    double from[2], to[2];
    if (blend && !p.look.monochrome && !blend->stops.empty()) {
        p.toDevice(toWorld * blend->from, from[0], from[1]);
        p.toDevice(toWorld * blend->to, to[0], to[1]);
    }
    if (!blend || p.look.monochrome || blend->stops.empty() || !std::isfinite(from[0] + from[1] + to[0] + to[1])) {
        cairo_set_source_rgb(p.cr, p.penR, p.penG, p.penB);
        cairo_fill(p.cr);
        return;
    }
    cairo_pattern_t* pattern =
        blend->radial ? cairo_pattern_create_radial(from[0], from[1], 0, from[0], from[1], std::hypot(to[0] - from[0], to[1] - from[1]))
                      : cairo_pattern_create_linear(from[0], from[1], to[0], to[1]);
    for (const auto& [at, rgb] : blend->stops)
        cairo_pattern_add_color_stop_rgb(pattern, at, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(p.cr, pattern);
    cairo_fill(p.cr);
    cairo_pattern_destroy(pattern);
}

void Page::text(std::wstring_view text, const AcGePoint3d corners[4], const AcGeMatrix3d& toWorld) {
    Impl& p = *m_impl;
    double ll[2], lr[2], ul[2];
    p.toDevice(toWorld * corners[0], ll[0], ll[1]);
    p.toDevice(toWorld * corners[1], lr[0], lr[1]);
    p.toDevice(toWorld * corners[3], ul[0], ul[1]);
    double X[2] = {lr[0] - ll[0], lr[1] - ll[1]}, Y[2] = {ul[0] - ll[0], ul[1] - ll[1]};
    double lengthX = std::hypot(X[0], X[1]);
    if (!(lengthX > 0) || !std::isfinite(lengthX) || !std::isfinite(ll[0]) || !std::isfinite(ll[1])) return;
    // The capitals' height on the device, across the baseline.
    double height = std::fabs(X[0] * Y[1] - X[1] * Y[0]) / lengthX;
    if (!(height > 0) || !std::isfinite(height)) return;
    // Below a pixel of height no glyph can be made out on an image: the
    // text shows as its baseline, a speck.
    if (!p.sheet.pdf && height < 1.0) return segment(corners[0], corners[1], toWorld);
    // What the glyphs cover: the box, and a descender below it.
    double box[4];
    p.textCover(ll, X, Y, 0, 1, box);
    if (p.outside(box[0], box[1], box[2], box[3])) return;
    // (Most texts hold no %% codes and are drawn as they are.)
    std::wstring replaced;
    if (text.find(L"%%") != std::wstring_view::npos) replaced = ShownText(text);
    const std::wstring_view shown = replaced.empty() ? text : replaced;
    if (shown.empty()) return;
    p.inkInWindow = true;
    const double capHeight = p.capHeight;
    bool within = InBox(box[0], box[1], p.safe) && InBox(box[2], box[3], p.safe);
    if (p.sheet.pdf && within) {
        // A page keeps a text as text: the font's glyphs laid out, their
        // width scaled to the box's.
        if (!p.spend(static_cast<long long>(shown.size()))) return;
        p.flush();
        p.toCairo();
        cairo_set_source_rgb(p.cr, p.penR, p.penG, p.penB);
        std::string utf8 = win::ToUtf8(std::wstring(shown));
        pango_layout_set_text(p.layout, utf8.c_str(), static_cast<int>(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(p.layout, nullptr, &logical);
        double width = static_cast<double>(logical.width) / PANGO_SCALE;
        double baseline = static_cast<double>(pango_layout_get_baseline(p.layout)) / PANGO_SCALE;
        if (!(width > 0)) return;
        cairo_matrix_t m;
        cairo_matrix_init(&m, X[0] / width, X[1] / width, -Y[0] / capHeight, -Y[1] / capHeight,
                          ll[0] + baseline * Y[0] / capHeight, ll[1] + baseline * Y[1] / capHeight);
        cairo_save(p.cr);
        cairo_set_matrix(p.cr, &m);
        cairo_move_to(p.cr, 0, 0);
        pango_cairo_show_layout(p.cr, p.layout);
        cairo_restore(p.cr);
        return;
    }
    // Glyph by glyph, each at its own advance and the whole scaled to the
    // box's width; those clear of the window are passed over, and a text
    // reaching past the window's margin is cut to it.
    double natural = 0;
    for (wchar_t c : shown) natural += p.glyph(c).advance;
    if (!(natural > 0)) return;
    double U[2] = {X[0] / natural, X[1] / natural}, V[2] = {-Y[0] / capHeight, -Y[1] / capHeight};
    // Small upright texts on an image: each glyph's mask laid into the pixels.
    if (p.hairlines && height <= Impl::kMaskedTextPixels && X[0] > 0 && Y[1] < 0 &&
        std::fabs(X[1]) <= 1e-9 * lengthX && std::fabs(Y[0]) <= 1e-9 * height) {
        // Sizes in quarter pixels of capitals, widths in 16ths of their height
        // (up to 16 times as wide as tall).
        double quarters = std::max(1.0, std::round(height * 4)), ratio = std::round(U[0] / V[1] * 16);
        if (ratio >= 1 && ratio < 256) {
            double sy = quarters / 4 / capHeight;
            Impl::MaskSize& size = p.maskSize(static_cast<unsigned long long>(quarters) << 32 | static_cast<unsigned long long>(ratio),
                                              ratio / 16 * sy, sy);
            p.toPixels();
            const Hairlines::Ink ink = Hairlines::InkOf(p.penR, p.penG, p.penB);
            const int baseline = static_cast<int>(std::lround(ll[1]));
            double at = 0;
            for (wchar_t c : shown) {
                const Impl::Glyph& g = p.glyph(c);
                double x = ll[0] + U[0] * at;
                at += g.advance;
                // (A glyph is at most some 400 pixels wide.)
                if (!g.outline || g.outline->num_data == 0 || x < p.clip[0] - 512 || x > p.clip[2] + 1 || !p.spend())
                    continue;
                // The glyph's origin to the nearest quarter pixel: the pixel,
                // and the quarters right of its left edge.
                int quarter = static_cast<int>(std::floor(x * 4 + 0.5));
                const Impl::GlyphMask& m = p.maskOf(size, c, g, quarter & 3);
                p.hairlines->spots((quarter >> 2) + m.left, baseline + m.top, m.width, m.height,
                                   size.pool.data() + m.first, m.count, ink);
            }
            return;
        }
    }
    p.flush();
    p.toCairo();
    cairo_set_source_rgb(p.cr, p.penR, p.penG, p.penB);
    std::vector<double> contour;
    auto put = [&](double u, double v, double& x, double& y) {
        x = ll[0] + U[0] * u + V[0] * v;
        y = ll[1] + U[1] * u + V[1] * v;
    };
    auto endContour = [&] {
        if (!within) ClipLoop(contour, p.safe);
        for (size_t i = 0; i < contour.size(); i += 2) {
            if (i == 0) cairo_move_to(p.cr, contour[0], contour[1]);
            else cairo_line_to(p.cr, contour[i], contour[i + 1]);
        }
        if (!contour.empty()) cairo_close_path(p.cr);
        contour.clear();
    };
    double at = 0;
    for (wchar_t c : shown) {
        const Impl::Glyph& g = p.glyph(c);
        double from = at / natural;
        at += g.advance;
        if (!g.outline || g.outline->num_data == 0) continue;
        double cell[4];
        p.textCover(ll, X, Y, from, at / natural, cell);
        if (p.outside(cell[0], cell[1], cell[2], cell[3]) || !p.spend()) continue;
        const cairo_path_t* path = g.outline;
        double lastX = 0, lastY = 0;
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* d = &path->data[i];
            double x = lastX, y = lastY;
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                if (!within) endContour();
                put(from * natural + d[1].point.x, d[1].point.y, x, y);
                if (within) cairo_move_to(p.cr, x, y);
                else contour.insert(contour.end(), {x, y});
                break;
            case CAIRO_PATH_LINE_TO:
                put(from * natural + d[1].point.x, d[1].point.y, x, y);
                if (within) cairo_line_to(p.cr, x, y);
                else contour.insert(contour.end(), {x, y});
                break;
            case CAIRO_PATH_CURVE_TO: {
                double x1, y1, x2, y2;
                put(from * natural + d[1].point.x, d[1].point.y, x1, y1);
                put(from * natural + d[2].point.x, d[2].point.y, x2, y2);
                put(from * natural + d[3].point.x, d[3].point.y, x, y);
                if (within) cairo_curve_to(p.cr, x1, y1, x2, y2, x, y);
                else FlattenCubic(lastX, lastY, x1, y1, x2, y2, x, y, 0.1 * p.pixel, p.safe, contour);
                break;
            }
            case CAIRO_PATH_CLOSE_PATH:
                if (within) cairo_close_path(p.cr);
                else endContour();
                continue;
            }
            lastX = x, lastY = y;
        }
        if (!within) endContour();
    }
    cairo_set_fill_rule(p.cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(p.cr);
}

void Page::useColor(int colorIndex) {
    Impl& p = *m_impl;
    if (p.look.monochrome) p.penR = p.penG = p.penB = 0;
    else PaletteColor(std::abs(colorIndex), p.penR, p.penG, p.penB);
}

void Page::useColor(const Pen& pen) {
    Impl& p = *m_impl;
    if (pen.rgb < 0 || p.look.monochrome) return useColor(pen.color);
    p.penR = (pen.rgb >> 16 & 0xFF) / 255.0, p.penG = (pen.rgb >> 8 & 0xFF) / 255.0, p.penB = (pen.rgb & 0xFF) / 255.0;
}

void Page::usePaper() { m_impl->penR = m_impl->penG = m_impl->penB = 1; }

void Page::notDrawn(const std::wstring& kind) { ++m_impl->notDrawn[kind]; }

const std::map<std::wstring, long long>& Page::kindsNotDrawn() const { return m_impl->notDrawn; }

bool Page::drewInWindow() const { return m_impl->inkInWindow; }

AcDbExtents Page::window() const { return m_impl->windowInWorld; }

double Page::pixels(double length) const { return length * std::fabs(m_impl->ax) / m_impl->pixel; }

void Page::speck(const AcDbExtents& box) {
    AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    double x0, y0, x1, y1;
    m_impl->toDevice(lo, x0, y0);
    m_impl->toDevice(hi, x1, y1);
    if (pixels(std::max(hi.x - lo.x, hi.y - lo.y)) < 1) return segment(lo + (hi - lo) / 2, lo + (hi - lo) / 2, AcGeMatrix3d());
    fill({{lo, AcGePoint3d(hi.x, lo.y, lo.z), hi, AcGePoint3d(lo.x, hi.y, lo.z)}}, AcGeMatrix3d());
}

const Page::PointStyle& Page::pointStyle(const AcDbDatabase* db) {
    Impl& p = *m_impl;
    auto it = p.pointStyles.find(db);
    if (it != p.pointStyles.end()) return it->second;
    auto number = [&](const wchar_t* name) {
        const arxsim::HeaderValue* v = db ? arxsim::FindHeaderValue(db, name) : nullptr;
        if (!v || v->groups.empty()) return 0.0;
        double n = std::wcstod(v->groups[0].second.c_str(), nullptr);
        return std::isfinite(n) ? n : 0.0;
    };
    PointStyle style;
    double mode = number(L"$PDMODE");
    style.mode = mode >= 0 && mode < 128 ? static_cast<int>(mode) : 0;
    double size = number(L"$PDSIZE"), height = std::fabs(p.at.windowMax.y - p.at.windowMin.y);
    style.size = size > 0 ? size : size < 0 ? -size / 100 * height : 0.05 * height;
    return p.pointStyles.emplace(db, style).first->second;
}

bool Page::expand(long long cost) { return m_impl->expand(cost); }

bool Page::whole() const { return !m_impl->overBudget; }

void Page::entity(const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    Impl& p = *m_impl;
    if (e.isErased() || e.visibility() != AcDb::kVisible) return;
    if (!p.layerOf(e).shown) return;
    if (p.depth > 64) return;  // a block that shows itself through another
    if (!p.spend()) return;
    usePenOf(e);
    ++p.depth;
    if (Drawer drawer = DrawerOf(e.isA())) {
        drawer(*this, e, toWorld);
    } else {
        arxsim::Outline outline;
        arxsim::EntityAccess::GetOutline(&e, outline);
        for (const auto& path : outline.paths) polyline(path, toWorld);
        for (const auto& face : outline.faces) polyline(face, toWorld, true);
    }
    --p.depth;
}

void Page::blockContents(AcDbObjectId block, const AcGeMatrix3d& toWorld, const AcDbEntity& holder) {
    blockContents(block, toWorld, holder, penOf(holder));
}

void Page::blockContents(AcDbObjectId block, const AcGeMatrix3d& toWorld, const AcDbEntity& holder,
                         const Pen& byBlock) {
    Impl& p = *m_impl;
    auto* record = arxsim::Peek<AcDbBlockTableRecord>(block);
    if (!record) return;
    Pen outerPen = p.byBlock;
    const LayerLook* outerLayer = p.zeroTakes;
    p.byBlock = byBlock;
    p.zeroTakes = &p.byLayerOf(holder);  // the layers' looks stay put in their map
    ++p.inBlocks;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) {
        auto* e = arxsim::Peek<AcDbEntity>(id);
        if (!e) continue;
        // Attribute definitions show through their references' attributes;
        // only constant ones, which have none, show as text.
        if (auto* def = AcDbAttributeDefinition::cast(e); def && !def->isConstant()) continue;
        entity(*e, toWorld);
        if (p.overBudget) break;
    }
    --p.inBlocks;
    p.byBlock = outerPen;
    p.zeroTakes = outerLayer;
}

// ---- surfaces ----------------------------------------------------------------------------------

namespace {

// Every pixel of the image white.
bool Blank(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return false;
    }
    return true;
}

// The run's wall clock as a PDF's creation date, local time with its offset.
std::string CreationDate() {
    int offset = win::LocalTimeOffsetMinutes();
    time_t local = static_cast<time_t>(win::WallClockUtcMs() / 1000 + offset * 60LL);
    struct tm t {};
    gmtime_r(&local, &t);
    char text[96];  // room for any value the compiler can see, so none is cut
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return text;
}

// A number with its thousands apart, as a transcript line gives counts.
std::string Grouped(long long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

cairo_status_t KeepBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool RenderDrawing(AcDbDatabase* db, const Sheet& sheet, const Placement& placement, const Look& look,
                   const std::string& linuxPath, std::string& error, std::string* notDrawn) {
    const double numbers[] = {sheet.width,         sheet.height,        placement.windowMin.x, placement.windowMin.y,
                              placement.windowMax.x, placement.windowMax.y, placement.scale,      placement.offsetX,
                              placement.offsetY};
    if (!std::all_of(std::begin(numbers), std::end(numbers), [](double v) { return std::isfinite(v); }) ||
        !(placement.scale > 0) || !std::isfinite((placement.windowMax.x - placement.windowMin.x) * placement.scale) ||
        !std::isfinite((placement.windowMax.y - placement.windowMin.y) * placement.scale)) {
        error = "cannot write " + linuxPath + ": the window or its scale is not a finite number";
        return false;
    }
    // A page is made in memory and written once whole, so a print cut off
    // leaves nothing half written in the spool.
    std::string pdf;
    cairo_surface_t* surface = nullptr;
    if (sheet.pdf) {
        double k = 72.0 / 25.4;
        surface = cairo_pdf_surface_create_for_stream(KeepBytes, &pdf, sheet.width * k, sheet.height * k);
        // Created at the run's clock, so a pinned clock gives the same page.
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, CreationDate().c_str());
    } else {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(sheet.width)),
                                             static_cast<int>(std::lround(sheet.height)));
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + linuxPath + ": " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    bool drew = false, whole = true;
    {
        arxsim::InternalAccess internal;
        Page page(cr, sheet, placement, look);
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        AcDbObjectIdArray ids;
        if (space) ids = arxsim::SymbolTableAccess::EntityIds(space);
        for (AcDbObjectId id : ids) {
            if (auto* e = arxsim::Peek<AcDbEntity>(id)) page.entity(*e, AcGeMatrix3d());
            if (!page.whole()) break;
        }
        drew = page.drewInWindow();
        if (notDrawn) {
            notDrawn->clear();
            for (const auto& [kind, count] : page.kindsNotDrawn())
                *notDrawn += (notDrawn->empty() ? "" : ", ") + Grouped(count) + " " + win::ToUtf8(kind);
        }
        whole = page.whole();
    }
    cairo_destroy(cr);
    if (!whole) {
        // Part of a page told as printed would be taken for the drawing.
        error = "cannot draw " + linuxPath + " whole: its block references and arrays expand to more than " +
                Grouped(Page::kExpansionBudget) + " strokes and entities";
        cairo_surface_destroy(surface);
        return false;
    }
    if (!sheet.pdf) {
        if (drew && Blank(surface)) {
            error = "nothing came out on " + linuxPath + " although the window holds entities";
            cairo_surface_destroy(surface);
            return false;
        }
        bool written = picture::WritePng(surface, linuxPath, error);
        cairo_surface_destroy(surface);
        return written;
    }
    cairo_surface_finish(surface);
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + linuxPath + ": " + cairo_status_to_string(status);
        return false;
    }
    std::string part = linuxPath + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    bool written = out && std::fwrite(pdf.data(), 1, pdf.size(), out) == pdf.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written || std::rename(part.c_str(), linuxPath.c_str()) != 0) {
        error = "cannot write " + linuxPath + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace render
