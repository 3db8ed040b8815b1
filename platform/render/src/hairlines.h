// Lines one pixel wide drawn straight into an image's pixels, antialiased
// by their coverage of each pixel (Wu's method). A plot's pen is one pixel
// for most lines of a PNG; cairo's general stroker would spend ten times as
// long on each of the many short lines of a drawing.
#pragma once
#include <cstddef>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

class Hairlines {
public:
    // Draws on an RGB24 image surface, inside the clip box (device pixels).
    Hairlines(cairo_surface_t* surface, const double clip[4]);
    // Direct drawing starts (cairo's pending drawing must be done first) and
    // ends (cairo is told the pixels changed before it draws again).
    void begin();
    void end();
    bool active() const { return m_active; }
    // A segment between device points in the pen's colour (0..1 each).
    void line(double x0, double y0, double x1, double y1, double r, double g, double b);
    // A pen's colour as an image pixel holds it, 0x00RRGGBB.
    struct Ink {
        uint32_t rgb = 0;
    };
    static Ink InkOf(double r, double g, double b);
    // The inked pixels of a small shape, `width` by `height`, laid in the
    // ink from pixel (x, y): each spot packs its offset and coverage as
    // dy << 20 | dx << 8 | coverage (0..255), offsets below 4096.
    void spots(int x, int y, int width, int height, const uint32_t* spots, size_t count, Ink ink);

private:
    void plot(int x, int y, double coverage);
    Ink m_ink;  // the pen of the line being drawn
    cairo_surface_t* m_surface;
    unsigned char* m_data = nullptr;
    int m_width = 0, m_height = 0, m_stride = 0;
    double m_clip[4];
    int m_px0 = 0, m_py0 = 0, m_px1 = 0, m_py1 = 0;  // pixels that may be drawn (inclusive start, exclusive end)
    bool m_active = false;
};

}  // namespace render
