// The page drawers draw on: world to sheet placement, pens from the plot
// style, batched strokes, fills and texts, and the drawer registry.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>

#include "arx/drawingsim.h"
#include "arx/mtextformat.h"
#include "arx/outline.h"
#include "dashes.h"
#include "hairlines.h"
#include "palette.h"
#include "picture/picture.h"
#include "render/render.h"
#include "win/unicode.h"
#include "win/windows.h"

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

std::wstring ShownText(const std::wstring& text) {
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

bool HasWide(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), arxsim::IsWideCharacter);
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
    double penR = 0, penG = 0, penB = 0, penWidth = 1;
    bool pathOpen = false;
    double pathR = 0, pathG = 0, pathB = 0, pathWidth = 1;
    std::map<unsigned long long, LayerLook> layers;
    PangoLayout* layout = nullptr;
    cairo_t* outlineCr = nullptr;  // where an image's glyph outlines are made
    // Each text laid out once: its width and baseline in layout units, and
    // on an image the outlines of its glyphs (a PDF keeps texts as text).
    struct Shaped {
        double width = 0, baseline = 0;
        cairo_path_t* outlines = nullptr;
    };
    std::unordered_map<std::string, Shaped> shaped;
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
        pathOpen = false;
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
                         win::FoldCase(layer->arxName()) != L"defpoints";
            look.zero = layer->arxName() == L"0";
        }
        return layers.emplace(e.layerId().serial(), look).first->second;
    }
    // The layer an entity's ByLayer properties come from: its own, or for
    // one on layer 0 inside a block, the reference's.
    const LayerLook& byLayerOf(const AcDbEntity& e) {
        const LayerLook& own = layerOf(e);
        return own.zero && zeroTakes ? *zeroTakes : own;
    }
    const Shaped& shape(const std::string& utf8) {
        auto it = shaped.find(utf8);
        if (it != shaped.end()) return it->second;
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        Shaped s;
        s.width = static_cast<double>(logical.width) / PANGO_SCALE;
        s.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        if (hairlines && s.width > 0) {
            // Glyphs are made at the layout's own place and size, where those
            // past the image's edge or the window's clip would be left out of
            // the path: on a context of their own without bounds.
            if (!outlineCr) {
                cairo_surface_t* unbounded = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
                outlineCr = cairo_create(unbounded);
                cairo_surface_destroy(unbounded);
            }
            cairo_new_path(outlineCr);
            cairo_move_to(outlineCr, 0, 0);
            pango_cairo_layout_path(outlineCr, layout);
            s.outlines = cairo_copy_path(outlineCr);
            cairo_new_path(outlineCr);
        }
        return shaped.emplace(utf8, s).first->second;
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
        }
        return patterns.emplace(linetype.serial(), pattern).first->second;
    }
    // The pen's dashes along the device points `xy` of `points`; a segment
    // whose pattern is too fine to see is drawn solid.
    void dashedPolyline(const std::vector<AcGePoint3d>& points, const std::vector<double>& xy, bool closed) {
        size_t n = points.size();
        DashWalker walk(dashes);
        bool thin = thinPen();
        if (thin) toPixels();
        else openPath();
        auto piece = [&](double x0, double y0, double x1, double y1) {
            if (thin) {
                if (x0 == x1 && y0 == y1) hairlines->line(x0 - 0.5, y0, x0 + 0.5, y0, penR, penG, penB);  // a dot
                else hairlines->line(x0, y0, x1, y1, penR, penG, penB);
                return;
            }
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
        };
        size_t segments = closed && n > 2 ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            size_t j = (i + 1) % n;
            double x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
            if (!walk.segment(x0, y0, x1, y1, points[i].distanceTo(points[j]), piece)) piece(x0, y0, x1, y1);
        }
    }
    bool outside(double x0, double y0, double x1, double y1) const {
        double m = penWidth;
        return x1 < clip[0] - m || x0 > clip[2] + m || y1 < clip[1] - m || y0 > clip[3] + m;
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
    p.clip[0] = std::min(x0, x1), p.clip[1] = std::min(y0, y1), p.clip[2] = std::max(x0, x1), p.clip[3] = std::max(y0, y1);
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
    for (auto& [text, shaped] : m_impl->shaped) cairo_path_destroy(shaped.outlines);
    if (m_impl->layout) g_object_unref(m_impl->layout);
    if (m_impl->outlineCr) cairo_destroy(m_impl->outlineCr);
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
    }
}

void Page::solidLines() { m_impl->dashes = DashPattern(); }

void Page::polyline(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& toWorld, bool closed) {
    Impl& p = *m_impl;
    if (points.empty()) return;
    static thread_local std::vector<double> xy;
    xy.resize(points.size() * 2);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (size_t i = 0; i < points.size(); ++i) {
        p.toDevice(toWorld * points[i], xy[2 * i], xy[2 * i + 1]);
        x0 = std::min(x0, xy[2 * i]), x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]), y1 = std::max(y1, xy[2 * i + 1]);
    }
    if (p.outside(x0, y0, x1, y1)) return;
    p.inkInWindow = true;
    if (!p.dashes.solid() && points.size() > 1) return p.dashedPolyline(points, xy, closed);
    if (p.thinPen()) {
        p.toPixels();
        if (points.size() == 1) p.hairlines->line(xy[0] - 0.5, xy[1], xy[0] + 0.5, xy[1], p.penR, p.penG, p.penB);  // a dot
        size_t n = points.size();
        for (size_t i = 1; i < n; ++i)
            p.hairlines->line(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1], p.penR, p.penG, p.penB);
        if (closed && n > 2) p.hairlines->line(xy[2 * n - 2], xy[2 * n - 1], xy[0], xy[1], p.penR, p.penG, p.penB);
        return;
    }
    p.openPath();
    cairo_move_to(p.cr, xy[0], xy[1]);
    if (points.size() == 1) cairo_line_to(p.cr, xy[0], xy[1]);  // a dot
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(p.cr, xy[2 * i], xy[2 * i + 1]);
    if (closed) cairo_close_path(p.cr);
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
    if (p.outside(cx - r, cy - r, cx + r, cy + r)) return true;
    p.inkInWindow = true;
    double sweep = endAngle - startAngle;
    while (sweep <= 0) sweep += 2 * M_PI;
    if (sweep > 2 * M_PI) sweep = 2 * M_PI;
    if (!p.dashes.solid()) {
        // Dashes run along chords that stray at most a tenth of a pixel.
        double step = r > 0.1 ? 2 * std::acos(1 - 0.1 / r) : 2 * M_PI;
        int n = static_cast<int>(step > 0 ? std::clamp(std::ceil(sweep / step), 1.0, 4096.0) : 4096.0);
        std::vector<AcGePoint3d> points;
        points.reserve(static_cast<size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) {
            double a = startAngle + sweep * i / n;
            points.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z);
        }
        polyline(points, toWorld);
        return true;
    }
    // Upside down turns the page half round; the device's y points down.
    double a0 = startAngle + turn + (p.at.upsideDown ? M_PI : 0);
    if (p.thinPen()) {
        // Chords that stray at most a tenth of a pixel from the arc.
        double step = r > 0.1 ? 2 * std::acos(1 - 0.1 / r) : 2 * M_PI;
        int n = static_cast<int>(step > 0 ? std::clamp(std::ceil(sweep / step), 1.0, 4096.0) : 4096.0);
        p.toPixels();
        double px = cx + r * std::cos(a0), py = cy - r * std::sin(a0);
        for (int i = 1; i <= n; ++i) {
            double a = a0 + sweep * i / n, qx = cx + r * std::cos(a), qy = cy - r * std::sin(a);
            p.hairlines->line(px, py, qx, qy, p.penR, p.penG, p.penB);
            px = qx, py = qy;
        }
        return true;
    }
    p.openPath();
    cairo_new_sub_path(p.cr);
    cairo_arc_negative(p.cr, cx, cy, r, -a0, -(a0 + sweep));
    return true;
}

void Page::fill(const std::vector<std::vector<AcGePoint3d>>& loops, const AcGeMatrix3d& toWorld, bool evenOdd) {
    Impl& p = *m_impl;
    p.flush();
    p.toCairo();
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& loop : loops) {
        for (size_t i = 0; i < loop.size(); ++i) {
            double x, y;
            p.toDevice(toWorld * loop[i], x, y);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            if (i == 0) cairo_move_to(p.cr, x, y);
            else cairo_line_to(p.cr, x, y);
        }
        cairo_close_path(p.cr);
    }
    if (!p.outside(x0, y0, x1, y1)) p.inkInWindow = true;
    cairo_set_fill_rule(p.cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(p.cr, p.penR, p.penG, p.penB);
    cairo_fill(p.cr);
}

void Page::text(const std::wstring& text, const AcGePoint3d corners[4], const AcGeMatrix3d& toWorld,
                const TextForm& form) {
    Impl& p = *m_impl;
    double ll[2], lr[2], ul[2];
    p.toDevice(toWorld * corners[0], ll[0], ll[1]);
    p.toDevice(toWorld * corners[1], lr[0], lr[1]);
    p.toDevice(toWorld * corners[3], ul[0], ul[1]);
    double X[2] = {lr[0] - ll[0], lr[1] - ll[1]}, Y[2] = {ul[0] - ll[0], ul[1] - ll[1]};
    double lengthX = std::hypot(X[0], X[1]);
    if (!(lengthX > 0)) return;
    // The capitals' height on the device, across the baseline.
    double height = std::fabs(X[0] * Y[1] - X[1] * Y[0]) / lengthX;
    // Below a pixel of height no glyph can be made out on an image.
    if (!p.sheet.pdf && height < 1.0) return;
    if (!(height > 0)) return;
    std::string utf8 = win::ToUtf8(ShownText(text));
    const Impl::Shaped& shaped = p.shape(utf8);
    if (!(shaped.width > 0)) return;
    const double capHeight = p.capHeight;
    // Layout units (u right, v down) along the baseline: stretched across the
    // box, or at the glyphs' own proportions from the anchor.
    double U[2], start[2] = {ll[0], ll[1]};
    double factor = form.widthFactor > 0 ? form.widthFactor : 1;
    // The glyphs' proportions hold in the text's own plane, before its
    // placement: a reference scaled unequally stretches them with the box.
    AcGeVector3d ownX = corners[1] - corners[0], ownY = corners[3] - corners[0];
    double ownLength = ownX.length();
    if (!(ownLength > 0)) return;
    double ownHeight = ownX.crossProduct(ownY).length() / ownLength;
    // The share of the box's width one layout unit takes.
    double k = ownHeight / capHeight * factor / ownLength;
    // East Asian characters take a square of the height each, as drawings'
    // big fonts draw them and the text metric model measures them: a text
    // holding them never runs past its box.
    bool fill = form.fill || (HasWide(text) && shaped.width * k > 1);
    if (fill) {
        U[0] = X[0] / shaped.width, U[1] = X[1] / shaped.width;
    } else {
        U[0] = X[0] * k, U[1] = X[1] * k;
        double shift = form.anchor * (1 - shaped.width * k);
        start[0] += X[0] * shift, start[1] += X[1] * shift;
    }
    // What the glyphs cover: the baseline's length, a descender below and the cap height above.
    double W[2] = {U[0] * shaped.width, U[1] * shaped.width};
    double below[2] = {-Y[0] * 0.3, -Y[1] * 0.3};
    double xs[4] = {start[0] + below[0], start[0] + below[0] + W[0], start[0] + Y[0] + W[0], start[0] + Y[0]};
    double ys[4] = {start[1] + below[1], start[1] + below[1] + W[1], start[1] + Y[1] + W[1], start[1] + Y[1]};
    if (p.outside(std::min({xs[0], xs[1], xs[2], xs[3]}), std::min({ys[0], ys[1], ys[2], ys[3]}),
                  std::max({xs[0], xs[1], xs[2], xs[3]}), std::max({ys[0], ys[1], ys[2], ys[3]})))
        return;
    p.inkInWindow = true;
    p.flush();
    p.toCairo();
    double baseline = shaped.baseline;
    cairo_matrix_t m;
    cairo_matrix_init(&m, U[0], U[1], -Y[0] / capHeight, -Y[1] / capHeight, start[0] + baseline * Y[0] / capHeight,
                      start[1] + baseline * Y[1] / capHeight);
    cairo_set_source_rgb(p.cr, p.penR, p.penG, p.penB);
    if (shaped.outlines) {
        // The glyphs' outlines under the text's matrix, filled.
        cairo_save(p.cr);
        cairo_set_matrix(p.cr, &m);
        cairo_new_path(p.cr);
        cairo_append_path(p.cr, shaped.outlines);
        cairo_restore(p.cr);
        cairo_set_fill_rule(p.cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(p.cr);
        return;
    }
    pango_layout_set_text(p.layout, utf8.c_str(), static_cast<int>(utf8.size()));
    cairo_save(p.cr);
    cairo_set_matrix(p.cr, &m);
    cairo_move_to(p.cr, 0, 0);
    pango_cairo_show_layout(p.cr, p.layout);
    cairo_restore(p.cr);
}

double Page::textWidth(const std::wstring& text, double height, double widthFactor) {
    Impl& p = *m_impl;
    const Impl::Shaped& shaped = p.shape(win::ToUtf8(ShownText(text)));
    double natural = shaped.width / p.capHeight * height * widthFactor;
    return HasWide(text) ? std::min(natural, acdbTextWidth(text.c_str(), height, widthFactor)) : natural;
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

bool Page::drewInWindow() const { return m_impl->inkInWindow; }

void Page::entity(const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    Impl& p = *m_impl;
    if (e.isErased() || e.visibility() != AcDb::kVisible) return;
    if (!p.layerOf(e).shown) return;
    if (p.depth > 64) return;  // a block that shows itself through another
    usePenOf(e);
    ++p.depth;
    if (Drawer drawer = DrawerOf(e.isA())) {
        drawer(*this, e, toWorld);
    } else {
        arxsim::Outline outline;
        e.arxOutline(outline);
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
    for (AcDbObjectId id : record->arxEntityIds()) {
        auto* e = arxsim::Peek<AcDbEntity>(id);
        if (!e) continue;
        // Attribute definitions show through their references' attributes;
        // only constant ones, which have none, show as text.
        if (auto* def = AcDbAttributeDefinition::cast(e); def && !def->isConstant()) continue;
        entity(*e, toWorld);
    }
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

}  // namespace

bool RenderDrawing(AcDbDatabase* db, const Sheet& sheet, const Placement& placement, const Look& look,
                   const std::string& linuxPath, std::string& error) {
    std::string part = linuxPath + ".part";
    cairo_surface_t* surface = nullptr;
    if (sheet.pdf) {
        double k = 72.0 / 25.4;
        surface = cairo_pdf_surface_create(part.c_str(), sheet.width * k, sheet.height * k);
        // Created at the run's clock, so a pinned clock gives the same page.
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, CreationDate().c_str());
    } else {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(sheet.width)),
                                             static_cast<int>(std::lround(sheet.height)));
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + linuxPath + ": " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        std::remove(part.c_str());
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    bool drew = false;
    {
        arxsim::InternalAccess internal;
        Page page(cr, sheet, placement, look);
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        AcDbObjectIdArray ids;
        if (space) ids = space->arxEntityIds();
        for (AcDbObjectId id : ids)
            if (auto* e = arxsim::Peek<AcDbEntity>(id)) page.entity(*e, AcGeMatrix3d());
        drew = page.drewInWindow();
    }
    cairo_destroy(cr);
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
    if (status != CAIRO_STATUS_SUCCESS || std::rename(part.c_str(), linuxPath.c_str()) != 0) {
        error = "cannot write " + linuxPath + (status != CAIRO_STATUS_SUCCESS ? std::string(": ") + cairo_status_to_string(status) : "");
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace render
