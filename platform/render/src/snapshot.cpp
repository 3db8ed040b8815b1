// Pictures of a dialog and of the drawing's view.
#include "render/snapshot.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "render/render.h"
#include "win/unicode.h"

namespace render {
namespace {

using Kind = afx::ControlPicture::Kind;

constexpr int kBorder = 3, kCaption = 26;  // the frame around a dialog's client area
constexpr double kFace = 0.94, kShadow = 0.63, kDark = 0.25;

struct Painter {
    cairo_t* cr;
    PangoLayout* layout;

    void rect(double x, double y, double w, double h, double grey, double stroke = -1, double width = 1) {
        cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_fill_preserve(cr);
        if (stroke >= 0) {
            cairo_set_source_rgb(cr, stroke, stroke, stroke);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        } else {
            cairo_new_path(cr);
        }
    }
    void frame(const RECT& r, double grey, double width = 1) {
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    // One line of text in a box, cut at its edges; align 0 left, 1 centre.
    void text(const std::wstring& text, double x, double y, double w, double h, int align = 0, double grey = 0,
              bool wrap = false) {
        if (text.empty() || w <= 0 || h <= 0) return;
        std::string utf8 = win::ToUtf8(text);
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        pango_layout_set_width(layout, wrap ? static_cast<int>(w * PANGO_SCALE) : -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        int tw = 0, th = 0;
        pango_layout_get_pixel_size(layout, &tw, &th);
        double tx = align == 1 ? x + (w - tw) / 2 : x;
        double ty = wrap ? y : y + (h - th) / 2;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_move_to(cr, tx, ty);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }
    void tick(double x, double y, double size) {
        cairo_move_to(cr, x + size * 0.2, y + size * 0.5);
        cairo_line_to(cr, x + size * 0.42, y + size * 0.75);
        cairo_line_to(cr, x + size * 0.8, y + size * 0.25);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    void checkBox(double x, double y, int state) {
        rect(x, y, 13, 13, 1, kShadow);
        if (state == 1) tick(x, y, 13);
        if (state == 2) rect(x + 3, y + 3, 7, 7, kShadow);
    }
};

void DrawControl(Painter& p, const afx::ControlPicture& c) {
    double x = c.rect.left, y = c.rect.top, w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    double ink = c.enabled ? 0 : kShadow;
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
                cairo_arc(p.cr, x + 6.5, y + h / 2, 6, 0, 2 * PI);
                cairo_set_source_rgb(p.cr, 1, 1, 1);
                cairo_fill_preserve(p.cr);
                cairo_set_source_rgb(p.cr, kShadow, kShadow, kShadow);
                cairo_set_line_width(p.cr, 1);
                cairo_stroke(p.cr);
                if (c.check) {
                    cairo_new_path(p.cr);
                    cairo_arc(p.cr, x + 6.5, y + h / 2, 3, 0, 2 * PI);
                    cairo_set_source_rgb(p.cr, 0, 0, 0);
                    cairo_fill(p.cr);
                }
            }
            p.text(c.text, x + 18, y, w - 18, h, 0, ink);
            break;
        case Kind::GroupBox: {
            RECT r = c.rect;
            r.top += 8;
            p.frame(r, kShadow);
            std::string utf8 = win::ToUtf8(c.text);
            pango_layout_set_width(p.layout, -1);
            pango_layout_set_text(p.layout, utf8.c_str(), static_cast<int>(utf8.size()));
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(p.layout, &tw, &th);
            if (!c.text.empty()) p.rect(x + 6, y, std::min<double>(tw + 6, w - 12), 16, kFace);
            p.text(c.text, x + 9, y, w - 18, 16, 0, ink);
            break;
        }
        case Kind::Edit:
            p.rect(x, y, w, h, c.enabled ? 1 : kFace, c.focused ? 0.1 : kShadow);
            p.text(c.text, x + 4, y + 1, w - 8, std::min(h - 2, 22.0), 0, ink);
            break;
        case Kind::Combo: {
            double box = std::min(h, 22.0);
            p.rect(x, y, w, box, 1, c.focused ? 0.1 : kShadow);
            p.rect(x + w - 18, y + 1, 17, box - 2, 0.88);
            cairo_move_to(p.cr, x + w - 14, y + box / 2 - 2);
            cairo_line_to(p.cr, x + w - 9.5, y + box / 2 + 3);
            cairo_line_to(p.cr, x + w - 5, y + box / 2 - 2);
            cairo_set_source_rgb(p.cr, 0, 0, 0);
            cairo_stroke(p.cr);
            p.text(c.text, x + 4, y, w - 24, box, 0, ink);
            break;
        }
        case Kind::ListBox: {
            p.rect(x, y, w, h, 1, kShadow);
            for (size_t i = 0; i < c.items.size() && 2 + (i + 1) * 16.0 <= h; ++i) {
                double ry = y + 2 + static_cast<double>(i) * 16;
                if (static_cast<int>(i) == c.selected) {
                    cairo_rectangle(p.cr, x + 2, ry, w - 4, 16);
                    cairo_set_source_rgb(p.cr, 0.6, 0.78, 0.95);
                    cairo_fill(p.cr);
                }
                p.text(c.items[i], x + 5, ry, w - 10, 16, 0, ink);
            }
            break;
        }
        case Kind::ListView: {
            p.rect(x, y, w, h, 1, kShadow);
            cairo_save(p.cr);
            cairo_rectangle(p.cr, x + 1, y + 1, w - 2, h - 2);
            cairo_clip(p.cr);
            double hx = x + 1;
            for (const auto& col : c.columns) {
                p.rect(hx, y + 1, col.width, c.headerHeight, 0.9, 0.75);
                p.text(col.title, hx + 4, y + 1, col.width - 8, c.headerHeight, 0);
                hx += col.width;
            }
            for (size_t r = 0; r < c.rows.size(); ++r) {
                double ry = y + 1 + c.headerHeight + static_cast<double>(r) * c.rowHeight;
                if (ry > y + h) break;
                if (c.rowSelected[r]) {
                    cairo_rectangle(p.cr, x + 1, ry, hx - x - 1, c.rowHeight);
                    cairo_set_source_rgb(p.cr, 0.6, 0.78, 0.95);
                    cairo_fill(p.cr);
                }
                double cx = x + 1;
                for (size_t col = 0; col < c.columns.size(); ++col) {
                    double inset = 4;
                    if (col == 0 && c.checkBoxes) {
                        p.checkBox(cx + 3, ry + (c.rowHeight - 13) / 2.0, c.rowChecked[r] ? 1 : 0);
                        inset = 20;
                    }
                    p.text(c.rows[r][col], cx + inset, ry, c.columns[col].width - inset - 2, c.rowHeight, 0);
                    if (c.gridLines) {
                        RECT cell{static_cast<LONG>(cx), static_cast<LONG>(ry), static_cast<LONG>(cx + c.columns[col].width),
                                  static_cast<LONG>(ry + c.rowHeight + 1)};
                        p.frame(cell, 0.85);
                    }
                    cx += c.columns[col].width;
                }
            }
            cairo_restore(p.cr);
            break;
        }
        case Kind::Static:
            p.text(c.text, x, y, w, h, 0, ink, true);
            break;
        case Kind::Other:
            break;
    }
}

bool WritePng(cairo_surface_t* surface, const std::string& linuxPath, std::string& error) {
    std::string part = linuxPath + ".part";
    cairo_status_t status = cairo_surface_write_to_png(surface, part.c_str());
    if (status != CAIRO_STATUS_SUCCESS || std::rename(part.c_str(), linuxPath.c_str()) != 0) {
        error = "cannot write " + linuxPath + (status != CAIRO_STATUS_SUCCESS ? std::string(": ") + cairo_status_to_string(status) : "");
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool SnapshotDialog(const afx::DialogPicture& dialog, const std::string& linuxPath, std::string& error) {
    int width = std::max(dialog.width, 1) + 2 * kBorder, height = std::max(dialog.height, 1) + kCaption + kBorder;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFontFamilies);
    pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    Painter p{cr, layout};
    p.rect(0, 0, width, height, kFace, kShadow);
    cairo_rectangle(cr, 1, 1, width - 2, kCaption - 1);
    cairo_set_source_rgb(cr, 0.16, 0.38, 0.66);
    cairo_fill(cr);
    p.text(dialog.caption, 8, 1, width - 16, kCaption - 1, 0, 1);
    cairo_translate(cr, kBorder, kCaption);
    for (const afx::ControlPicture& c : dialog.controls) DrawControl(p, c);
    g_object_unref(layout);
    cairo_destroy(cr);
    bool ok = WritePng(surface, linuxPath, error);
    cairo_surface_destroy(surface);
    return ok;
}

bool SnapshotView(AcDbDatabase* db, const std::string& linuxPath, std::string& error) {
    arxsim::View view = arxsim::GetView(db);
    double halfHeight = view.height / 2, halfWidth = halfHeight * arxsim::kScreenWidth / arxsim::kScreenHeight;
    Sheet sheet{false, arxsim::kScreenWidth, arxsim::kScreenHeight};
    Placement at;
    at.windowMin = AcGePoint3d(view.center.x - halfWidth, view.center.y - halfHeight, 0);
    at.windowMax = AcGePoint3d(view.center.x + halfWidth, view.center.y + halfHeight, 0);
    at.scale = arxsim::kScreenHeight / view.height;
    Look look;
    look.monochrome = false;
    look.lineweights = false;
    return RenderDrawing(db, sheet, at, look, linuxPath, error);
}

}  // namespace render
