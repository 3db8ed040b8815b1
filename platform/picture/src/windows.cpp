// Pictures of windows: a dialog or form with its controls drawn plainly, in
// the look of the system's classic theme, and what shows over them.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "picture/picture.h"
#include "win/unicode.h"

namespace picture {

const char* const kFontFamilies = "WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans,Sans";

namespace {

using Control = afx::ControlPicture;
using Kind = Control::Kind;

constexpr int kBorder = 3, kCaption = 26;  // the frame around a window's client area
constexpr int kBar = 17;                   // a scroll bar's width
constexpr double kFace = 0.94, kShadow = 0.63, kDark = 0.25;
constexpr double kDesktop[3] = {0.23, 0.43, 0.55};  // the screen round a window
constexpr double kSelection[3] = {0.6, 0.78, 0.95};
constexpr double kCaptionBlue[3] = {0.16, 0.38, 0.66};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// A colour given as 0x00BBGGRR, or the fallback for the default.
Rgb ColourOr(DWORD colour, Rgb fallback) {
    if (colour == Control::kDefaultColour) return fallback;
    return Rgb{(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0};
}
Rgb Grey(double g) { return Rgb{g, g, g}; }

struct Painter {
    cairo_t* cr;
    PangoLayout* layout;

    void source(const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }
    void fill(double x, double y, double w, double h, const Rgb& c) {
        if (w <= 0 || h <= 0) return;
        cairo_rectangle(cr, x, y, w, h);
        source(c);
        cairo_fill(cr);
    }
    void rect(double x, double y, double w, double h, double grey, double stroke = -1, double width = 1) {
        fill(x, y, w, h, Grey(grey));
        if (stroke >= 0) outline(x, y, w, h, stroke, width);
    }
    void outline(double x, double y, double w, double h, double grey, double width = 1) {
        if (w < 1 || h < 1) return;
        cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
        source(Grey(grey));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    void frame(const RECT& r, double grey, double width = 1) {
        outline(r.left, r.top, r.right - r.left, r.bottom - r.top, grey, width);
    }
    void font(bool bold, int height) {
        PangoFontDescription* font = pango_font_description_from_string(kFontFamilies);
        pango_font_description_set_absolute_size(font, (height > 0 ? height : 12) * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
    }
    // The size of a text laid out at `wrapWidth` (-1: one line).
    void measure(const std::wstring& text, int wrapWidth, int& w, int& h) {
        std::string utf8 = win::ToUtf8(text);
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        pango_layout_set_width(layout, wrapWidth > 0 ? wrapWidth * PANGO_SCALE : -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_get_pixel_size(layout, &w, &h);
    }
    // Text in a box, cut at its edges; align 0 left, 1 centre; a wrapped
    // text starts at the top, a line is centred on the box's height.
    void text(const std::wstring& text, double x, double y, double w, double h, int align = 0, const Rgb& ink = Rgb{},
              bool wrap = false) {
        if (text.empty() || w <= 0 || h <= 0) return;
        int tw = 0, th = 0;
        measure(text, wrap ? static_cast<int>(w) : -1, tw, th);
        double tx = align == 1 ? x + (w - tw) / 2 : x;
        double ty = wrap ? y : y + (h - th) / 2;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        source(ink);
        cairo_move_to(cr, tx, ty);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }
    void tick(double x, double y, double size) {
        cairo_move_to(cr, x + size * 0.2, y + size * 0.5);
        cairo_line_to(cr, x + size * 0.42, y + size * 0.75);
        cairo_line_to(cr, x + size * 0.8, y + size * 0.25);
        source(Rgb{});
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    void checkBox(double x, double y, int state) {
        rect(x, y, 13, 13, 1, kShadow);
        if (state == 1) tick(x, y, 13);
        if (state == 2) rect(x + 3, y + 3, 7, 7, kShadow);
    }
    // A small triangle pointing in `direction` (0 up, 1 right, 2 down, 3 left) centred on (cx, cy).
    void arrow(double cx, double cy, int direction) {
        static const double dx[4][3] = {{-4, 0, 4}, {-2, 2, -2}, {-4, 0, 4}, {2, -2, 2}};
        static const double dy[4][3] = {{2, -2, 2}, {-4, 0, 4}, {-2, 2, -2}, {-4, 0, 4}};
        cairo_move_to(cr, cx + dx[direction][0], cy + dy[direction][0]);
        for (int i = 1; i < 3; ++i) cairo_line_to(cr, cx + dx[direction][i], cy + dy[direction][i]);
        cairo_close_path(cr);
        source(Grey(0.35));
        cairo_fill(cr);
    }
    // A scroll bar in the box: arrows at both ends, the thumb where the part
    // in view stands in the whole.
    void scrollBar(double x, double y, double w, double h, bool vertical, const Control::ScrollBar& bar) {
        rect(x, y, w, h, 0.9);
        double length = (vertical ? h : w) - 2 * kBar;
        if (vertical) {
            rect(x, y, w, kBar, kFace, 0.8);
            rect(x, y + h - kBar, w, kBar, kFace, 0.8);
            arrow(x + w / 2, y + kBar / 2.0, 0);
            arrow(x + w / 2, y + h - kBar / 2.0, 2);
        } else {
            rect(x, y, kBar, h, kFace, 0.8);
            rect(x + w - kBar, y, kBar, h, kFace, 0.8);
            arrow(x + kBar / 2.0, y + h / 2, 3);
            arrow(x + w - kBar / 2.0, y + h / 2, 1);
        }
        if (length <= 4 || bar.range <= 0) return;
        double part = std::clamp(static_cast<double>(bar.page) / bar.range, 0.0, 1.0);
        double thumb = std::max(length * part, std::min(length, 12.0));
        double at = bar.range > bar.page ? (length - thumb) * bar.position / (bar.range - bar.page) : 0;
        at = std::clamp(at, 0.0, length - thumb);
        if (vertical) rect(x + 1, y + kBar + at, w - 2, thumb, 0.78, kShadow);
        else rect(x + kBar + at, y + 1, thumb, h - 2, 0.78, kShadow);
    }
};

// The bars a control shows at its right and bottom edges; `inner` is its
// area without them.
void DrawBars(Painter& p, const Control& c, double inset, double& innerW, double& innerH) {
    double x = c.rect.left + inset, y = c.rect.top + inset;
    double w = c.rect.right - c.rect.left - 2 * inset, h = c.rect.bottom - c.rect.top - 2 * inset;
    innerW = w - (c.vertical.shown ? kBar : 0);
    innerH = h - (c.horizontal.shown ? kBar : 0);
    if (c.vertical.shown) p.scrollBar(x + innerW, y, kBar, innerH, true, c.vertical);
    if (c.horizontal.shown) p.scrollBar(x, y + innerH, innerW, kBar, false, c.horizontal);
    if (c.vertical.shown && c.horizontal.shown) p.rect(x + innerW, y + innerH, kBar, kBar, kFace);
}

// Entries from `firstItem`, one a row, the selected one marked.
void DrawEntries(Painter& p, const Control& c, double x, double y, double w, double h, const Rgb& ink) {
    for (size_t i = static_cast<size_t>(std::max(c.firstItem, 0)); i < c.items.size(); ++i) {
        double ry = y + static_cast<double>(i - static_cast<size_t>(std::max(c.firstItem, 0))) * c.rowHeight;
        if (ry + c.rowHeight > y + h + 0.5) break;
        bool selected = static_cast<int>(i) == c.selected;
        if (selected) p.fill(x, ry, w, c.rowHeight, Rgb{kSelection[0], kSelection[1], kSelection[2]});
        p.text(c.items[i], x + 3, ry, w - 6, c.rowHeight, 0, ink);
    }
}

void DrawListView(Painter& p, const Control& c) {
    double x = c.rect.left, y = c.rect.top, w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    p.rect(x, y, w, h, 1, kShadow);
    double innerW = 0, innerH = 0;
    DrawBars(p, c, 1, innerW, innerH);
    cairo_save(p.cr);
    cairo_rectangle(p.cr, x + 1, y + 1, innerW, innerH);
    cairo_clip(p.cr);
    double left = x + 1 - c.scrollX, hx = left;
    for (const auto& col : c.columns) {
        p.rect(hx, y + 1, col.width, c.headerHeight, 0.9, 0.75);
        p.text(col.title, hx + 4, y + 1, col.width - 8, c.headerHeight, 0);
        hx += col.width;
    }
    for (size_t r = 0; r < c.rows.size(); ++r) {
        double ry = y + 1 + c.headerHeight + static_cast<double>(r) * c.rowHeight;
        if (ry > y + h) break;
        if (c.rowSelected[r]) p.fill(left, ry, hx - left, c.rowHeight, Rgb{kSelection[0], kSelection[1], kSelection[2]});
        double cx = left;
        for (size_t col = 0; col < c.columns.size(); ++col) {
            double inset = 4;
            if (col == 0 && c.checkBoxes) {
                p.checkBox(cx + 3, ry + (c.rowHeight - 13) / 2.0, c.rowChecked[r] ? 1 : 0);
                inset = 20;
            }
            p.text(c.rows[r][col], cx + inset, ry, c.columns[col].width - inset - 2, c.rowHeight, 0);
            if (c.gridLines) p.outline(cx, ry, c.columns[col].width, c.rowHeight + 1, 0.85);
            cx += c.columns[col].width;
        }
    }
    cairo_restore(p.cr);
}

void DrawTabs(Painter& p, const Control& c, const Rgb& ink) {
    double x = c.rect.left, y = c.rect.top, w = c.rect.right - c.rect.left;
    double tabHeight = std::min<double>(22, c.rect.bottom - c.rect.top);
    cairo_move_to(p.cr, x, y + tabHeight - 0.5);
    cairo_line_to(p.cr, x + w, y + tabHeight - 0.5);
    p.source(Grey(kShadow));
    cairo_set_line_width(p.cr, 1);
    cairo_stroke(p.cr);
    double tx = x + 2;
    for (size_t i = 0; i < c.items.size(); ++i) {
        int tw = 0, th = 0;
        p.measure(c.items[i], -1, tw, th);
        double width = tw + 16;
        bool active = static_cast<int>(i) == c.selected;
        double top = active ? y : y + 2;
        p.rect(tx, top, width, y + tabHeight - top + (active ? 1 : 0), active ? kFace : 0.88, kShadow);
        if (active) p.fill(tx + 1, y + tabHeight - 1, width - 2, 2, Grey(kFace));
        p.text(c.items[i], tx, top, width, tabHeight - 2, 1, ink);
        tx += width;
    }
}

// Where a balloon's parts stand: the stem's tip at the point it was shown
// at (the rect's top left), the body below it.
struct BalloonLayout {
    int titleW = 0, titleH = 0, textW = 0, textH = 0;
    double iconSize = 0, x = 0, y = 0, w = 0, h = 0;
    BalloonLayout(Painter& p, const Control& c) {
        p.font(true, 0);
        p.measure(c.title, -1, titleW, titleH);
        p.font(false, 0);
        p.measure(c.text, 300, textW, textH);
        iconSize = c.icon > 0 ? 16 : 0;
        w = std::max<double>(titleW + iconSize + (iconSize ? 6 : 0), textW) + 20;
        h = titleH + textH + 22;
        x = c.rect.left - 16;
        y = c.rect.top + 14;
    }
    RECT bounds(const Control& c) const {
        return RECT{static_cast<LONG>(x), c.rect.top, static_cast<LONG>(std::ceil(x + w)), static_cast<LONG>(std::ceil(y + h))};
    }
};

void DrawBalloon(Painter& p, const Control& c) {
    Rgb paper = ColourOr(c.paper, Rgb{1, 1, 0.88}), ink = ColourOr(c.ink, Rgb{});
    BalloonLayout b(p, c);
    double px = c.rect.left, py = c.rect.top, r = 6;
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, b.x + r, b.y);
    cairo_line_to(p.cr, px + 2, b.y);
    cairo_line_to(p.cr, px, py);
    cairo_line_to(p.cr, px + 14, b.y);
    cairo_arc(p.cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(p.cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(p.cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(p.cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(p.cr);
    p.source(paper);
    cairo_fill_preserve(p.cr);
    p.source(Grey(kDark));
    cairo_set_line_width(p.cr, 1);
    cairo_stroke(p.cr);
    double tx = b.x + 10;
    if (c.icon > 0) {
        // Information blue, warning amber, error red.
        static const double colours[3][3] = {{0.1, 0.4, 0.85}, {0.95, 0.75, 0.1}, {0.85, 0.15, 0.15}};
        const double* colour = colours[std::clamp(c.icon, 1, 3) - 1];
        cairo_new_path(p.cr);
        cairo_arc(p.cr, tx + 8, b.y + 8 + b.titleH / 2.0, 8, 0, 2 * M_PI);
        p.source(Rgb{colour[0], colour[1], colour[2]});
        cairo_fill(p.cr);
        tx += b.iconSize + 6;
    }
    p.font(true, 0);
    p.text(c.title, tx, b.y + 8, b.x + b.w - tx, b.titleH, 0, ink);
    p.font(false, 0);
    p.text(c.text, b.x + 10, b.y + 14 + b.titleH, b.w - 20, b.textH, 0, ink, true);
}

// The buttons a message box of this type offers, in their order.
std::vector<std::wstring> BoxButtons(unsigned type) {
    switch (type & 0xF) {
        case MB_OKCANCEL: return {L"确定", L"取消"};
        case MB_YESNOCANCEL: return {L"是(Y)", L"否(N)", L"取消"};
        case MB_YESNO: return {L"是(Y)", L"否(N)"};
        default: return {L"确定"};
    }
}

// A message box's size for its text, its icon and its buttons.
void BoxSize(Painter& p, const Control& c, int& w, int& h) {
    int tw = 0, th = 0;
    p.measure(c.text, 420, tw, th);
    bool icon = (c.boxType & 0xF0) != 0;
    int buttons = static_cast<int>(BoxButtons(c.boxType).size());
    w = std::max({tw + (icon ? 52 : 0) + 40, buttons * 83 + 30, 200});
    h = kCaption + std::max(th, icon ? 32 : 0) + 40 + 41;
}

void DrawMessageBox(Painter& p, const Control& c) {
    double x = c.rect.left, y = c.rect.top, w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    p.rect(x, y, w, h, 1, kDark);
    p.fill(x + 1, y + 1, w - 2, kCaption - 1, Rgb{kCaptionBlue[0], kCaptionBlue[1], kCaptionBlue[2]});
    p.text(c.title, x + 8, y + 1, w - 16, kCaption - 1, 0, Rgb{1, 1, 1});
    p.fill(x + 1, y + h - 42, w - 2, 41, Grey(kFace));
    double tx = x + 20;
    unsigned icon = c.boxType & 0xF0;
    if (icon) {
        // Error red, question and information blue, warning amber.
        Rgb colour = icon == MB_ICONERROR ? Rgb{0.85, 0.15, 0.15} : icon == MB_ICONWARNING ? Rgb{0.95, 0.75, 0.1} : Rgb{0.1, 0.4, 0.85};
        cairo_new_path(p.cr);
        cairo_arc(p.cr, tx + 16, y + kCaption + 36, 16, 0, 2 * M_PI);
        p.source(colour);
        cairo_fill(p.cr);
        const wchar_t* mark = icon == MB_ICONERROR ? L"×" : icon == MB_ICONQUESTION ? L"?" : icon == MB_ICONWARNING ? L"!" : L"i";
        p.font(true, 20);
        p.text(mark, tx, y + kCaption + 20, 32, 32, 1, Rgb{1, 1, 1});
        p.font(false, 0);
        tx += 52;
    }
    int tw = 0, th = 0;
    p.measure(c.text, 420, tw, th);
    p.text(c.text, tx, y + kCaption + 20, x + w - 20 - tx, th, 0, Rgb{}, true);
    std::vector<std::wstring> buttons = BoxButtons(c.boxType);
    int defaultIndex = (c.boxType & MB_DEFBUTTON3) ? 2 : (c.boxType & MB_DEFBUTTON2) ? 1 : 0;
    double bx = x + w - 12 - static_cast<double>(buttons.size()) * 83;
    for (size_t i = 0; i < buttons.size(); ++i) {
        bool isDefault = static_cast<int>(i) == defaultIndex;
        p.rect(bx + static_cast<double>(i) * 83 + 8, y + h - 33, 75, 23, 0.88, isDefault ? kDark : kShadow, isDefault ? 2 : 1);
        p.text(buttons[i], bx + static_cast<double>(i) * 83 + 8, y + h - 33, 75, 23, 1);
    }
}

void DrawImage(Painter& p, const Control& c) {
    double x = c.rect.left, y = c.rect.top, w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    double iw = c.imageWidth, ih = c.imageHeight;
    if (iw <= 0 || ih <= 0) return;
    if (c.centred) x += (w - iw) / 2, y += (h - ih) / 2;
    // The picture is not decoded: its place and size show.
    cairo_save(p.cr);
    cairo_rectangle(p.cr, c.rect.left, c.rect.top, w, h);
    cairo_clip(p.cr);
    p.rect(x, y, iw, ih, 0.97, kShadow);
    cairo_move_to(p.cr, x, y);
    cairo_line_to(p.cr, x + iw, y + ih);
    cairo_move_to(p.cr, x + iw, y);
    cairo_line_to(p.cr, x, y + ih);
    p.source(Grey(0.85));
    cairo_stroke(p.cr);
    p.text(std::to_wstring(c.imageWidth) + L" × " + std::to_wstring(c.imageHeight), x, y, iw, ih, 1, Grey(kShadow));
    cairo_restore(p.cr);
}

bool ShowsOver(const Control& c) { return c.kind == Kind::DropList || c.kind == Kind::Balloon || c.kind == Kind::MessageBox; }

void DrawControl(Painter& p, const Control& c) {
    double x = c.rect.left, y = c.rect.top, w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    Rgb ink = ColourOr(c.ink, c.enabled ? Rgb{} : Grey(kShadow));
    p.font(c.bold, c.fontHeight);
    switch (c.kind) {
        case Kind::Button:
            p.rect(x, y, w, h, 0.88, c.defaultButton || c.focused ? kDark : kShadow, c.defaultButton ? 2 : 1);
            p.text(c.text, x + 2, y, w - 4, h, 1, ink);
            break;
        case Kind::CheckBox:
        case Kind::Radio:
            if (c.kind == Kind::CheckBox) {
                p.checkBox(x, y + (h - 13) / 2, c.check);
            } else {
                cairo_new_path(p.cr);
                cairo_arc(p.cr, x + 6.5, y + h / 2, 6, 0, 2 * M_PI);
                p.source(Grey(1));
                cairo_fill_preserve(p.cr);
                p.source(Grey(kShadow));
                cairo_set_line_width(p.cr, 1);
                cairo_stroke(p.cr);
                if (c.check) {
                    cairo_new_path(p.cr);
                    cairo_arc(p.cr, x + 6.5, y + h / 2, 3, 0, 2 * M_PI);
                    p.source(Rgb{});
                    cairo_fill(p.cr);
                }
            }
            p.text(c.text, x + 18, y, w - 18, h, 0, ink);
            break;
        case Kind::GroupBox: {
            RECT r = c.rect;
            r.top += 8;
            p.frame(r, kShadow);
            int tw = 0, th = 0;
            p.measure(c.text, -1, tw, th);
            if (!c.text.empty()) p.fill(x + 6, y, std::min<double>(tw + 6, w - 12), 16, ColourOr(c.paper, Grey(kFace)));
            p.text(c.text, x + 9, y, w - 18, 16, 0, ink);
            break;
        }
        case Kind::Edit: {
            p.fill(x, y, w, h, ColourOr(c.paper, Grey(c.enabled ? 1 : kFace)));
            p.outline(x, y, w, h, c.focused ? 0.1 : kShadow);
            double innerW = 0, innerH = 0;
            DrawBars(p, c, 1, innerW, innerH);
            if (c.multiline) p.text(c.text, x + 4, y + 3, innerW - 6, innerH - 4, 0, ink, true);
            else p.text(c.text, x + 4, y + 1, w - 8, std::min(h - 2, 22.0), 0, ink);
            break;
        }
        case Kind::Combo: {
            double box = std::min(h, 22.0);
            p.rect(x, y, w, box, 1, c.focused ? 0.1 : kShadow);
            p.rect(x + w - 18, y + 1, 17, box - 2, 0.88);
            p.arrow(x + w - 9.5, y + box / 2, 2);
            p.text(c.text, x + 4, y, w - 24, box, 0, ink);
            break;
        }
        case Kind::ListBox:
        case Kind::DropList: {
            p.rect(x, y, w, h, 1, c.kind == Kind::DropList ? kDark : kShadow);
            double innerW = 0, innerH = 0;
            DrawBars(p, c, 1, innerW, innerH);
            DrawEntries(p, c, x + 1, y + 1, innerW, innerH, ink);
            break;
        }
        case Kind::ListView: DrawListView(p, c); break;
        case Kind::Static:
            if (c.paper != Control::kDefaultColour) p.fill(x, y, w, h, ColourOr(c.paper, Grey(kFace)));
            p.text(c.text, x, y, w, h, 0, ink, true);
            break;
        case Kind::Panel:
            p.fill(x, y, w, h, ColourOr(c.paper, Grey(kFace)));
            p.text(c.text, x, y, w, h, 1, ink);
            break;
        case Kind::Tabs: DrawTabs(p, c, ink); break;
        case Kind::Progress:
            p.rect(x, y, w, h, 0.9, kShadow);
            p.fill(x + 2, y + 2, (w - 4) * std::clamp(c.fraction, 0.0, 1.0), h - 4, Rgb{0.1, 0.7, 0.25});
            break;
        case Kind::Image: DrawImage(p, c); break;
        case Kind::Balloon: DrawBalloon(p, c); break;
        case Kind::MessageBox: DrawMessageBox(p, c); break;
        case Kind::Other: break;
    }
}

}  // namespace

bool PaintWindow(const afx::DialogPicture& window, const std::string& linuxPath, std::string& error) {
    // Measuring needs a layout before the image's size is known.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measureCr = cairo_create(scratch);
    PangoLayout* measureLayout = pango_cairo_create_layout(measureCr);
    Painter measurer{measureCr, measureLayout};
    measurer.font(false, 0);
    // Message boxes without a place stand in the middle of the window; what
    // each control covers, balloons with their bodies.
    std::vector<Control> controls = window.controls;
    std::vector<RECT> covered;
    for (Control& c : controls) {
        if (c.kind == Kind::MessageBox && c.rect.right <= c.rect.left) {
            int w = 0, h = 0;
            BoxSize(measurer, c, w, h);
            LONG left = window.frame ? (window.width - w) / 2 : 0, top = window.frame ? (window.height - h) / 2 : 0;
            c.rect = RECT{left, top, left + w, top + h};
        }
        if (ShowsOver(c)) covered.push_back(c.kind == Kind::Balloon ? BalloonLayout(measurer, c).bounds(c) : c.rect);
    }
    g_object_unref(measureLayout);
    cairo_destroy(measureCr);
    cairo_surface_destroy(scratch);

    // The image holds the window's frame and everything that shows over it;
    // the window's client area starts at (originX, originY).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (window.frame) {
        x0 = -kBorder, y0 = -kCaption;
        x1 = std::max(window.width, 1) + kBorder, y1 = std::max(window.height, 1) + kBorder;
    } else if (!covered.empty()) {
        x0 = covered.front().left, y0 = covered.front().top, x1 = covered.front().right, y1 = covered.front().bottom;
    }
    for (const RECT& r : covered) {
        x0 = std::min<int>(x0, r.left), y0 = std::min<int>(y0, r.top);
        x1 = std::max<int>(x1, r.right), y1 = std::max<int>(y1, r.bottom);
    }
    int width = std::max(x1 - x0, 1), height = std::max(y1 - y0, 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    Painter p{cr, layout};
    p.fill(0, 0, width, height, Rgb{kDesktop[0], kDesktop[1], kDesktop[2]});
    cairo_translate(cr, -x0, -y0);
    if (window.frame) {
        double fw = std::max(window.width, 1) + 2 * kBorder, fh = std::max(window.height, 1) + kCaption + kBorder;
        p.rect(-kBorder, -kCaption, fw, fh, kFace, kShadow);
        p.fill(-kBorder + 1, -kCaption + 1, fw - 2, kCaption - 1, Rgb{kCaptionBlue[0], kCaptionBlue[1], kCaptionBlue[2]});
        p.font(false, 0);
        p.text(window.caption, -kBorder + 8, -kCaption + 1, fw - 16, kCaption - 1, 0, Rgb{1, 1, 1});
        if (window.background != Control::kDefaultColour)
            p.fill(0, 0, window.width, window.height, ColourOr(window.background, Grey(kFace)));
    }
    for (const Control& c : controls) {
        // Controls show inside the window's client area; what shows over them may reach beyond it.
        bool clipped = window.frame && !ShowsOver(c);
        if (clipped) {
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, window.width, window.height);
            cairo_clip(cr);
        }
        DrawControl(p, c);
        if (clipped) cairo_restore(cr);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    bool ok = WritePng(surface, linuxPath, error);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace picture
