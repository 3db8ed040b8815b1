// One-pixel lines straight into an image's pixels.
#include "hairlines.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "clipping.h"

namespace render {
namespace {

double Fraction(double v) { return v - std::floor(v); }

// The pixel with `ink` laid over it at `alpha` (0..256), the red and blue
// channels mixed together in one word.
uint32_t Mix(uint32_t pixel, Hairlines::Ink ink, uint32_t alpha) {
    uint32_t keep = 256 - alpha;
    uint32_t rb = ((pixel & 0xFF00FF) * keep + (ink.rgb & 0xFF00FF) * alpha) >> 8 & 0xFF00FF;
    uint32_t g = ((pixel & 0xFF00) * keep + (ink.rgb & 0xFF00) * alpha) >> 8 & 0xFF00;
    return rb | g;
}

}  // namespace

Hairlines::Hairlines(cairo_surface_t* surface, const double clip[4]) : m_surface(surface) {
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    // A pixel stays out unless the clip box covers part of it; a line on the
    // box's edge keeps the half of its width that lies inside.
    m_px0 = std::max(0, static_cast<int>(std::floor(clip[0])));
    m_py0 = std::max(0, static_cast<int>(std::floor(clip[1])));
    m_px1 = std::min(m_width, static_cast<int>(std::ceil(clip[2])));
    m_py1 = std::min(m_height, static_cast<int>(std::ceil(clip[3])));
    m_clip[0] = clip[0] - 1, m_clip[1] = clip[1] - 1, m_clip[2] = clip[2] + 1, m_clip[3] = clip[3] + 1;
}

void Hairlines::begin() {
    if (m_active) return;
    cairo_surface_flush(m_surface);
    m_data = cairo_image_surface_get_data(m_surface);
    m_active = true;
}

void Hairlines::end() {
    if (!m_active) return;
    cairo_surface_mark_dirty(m_surface);
    m_active = false;
}

void Hairlines::plot(int x, int y, double coverage) {
    if (x < m_px0 || x >= m_px1 || y < m_py0 || y >= m_py1 || !(coverage > 0)) return;
    uint32_t alpha = coverage >= 1 ? 256 : static_cast<uint32_t>(coverage * 256 + 0.5);
    uint32_t* pixel = reinterpret_cast<uint32_t*>(m_data + static_cast<ptrdiff_t>(y) * m_stride) + x;
    *pixel = Mix(*pixel, m_ink, alpha);
}

Hairlines::Ink Hairlines::InkOf(double r, double g, double b) {
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
    return {byte(r) << 16 | byte(g) << 8 | byte(b)};
}

void Hairlines::spots(int x, int y, int width, int height, const uint32_t* spots, size_t count, Ink ink) {
    if (!m_active) return;
    // A shape wholly inside the clip box (most are) is laid without a test
    // per pixel.
    const bool inside = x >= m_px0 && y >= m_py0 && x + width <= m_px1 && y + height <= m_py1;
    const ptrdiff_t origin = static_cast<ptrdiff_t>(y) * m_stride + static_cast<ptrdiff_t>(x) * 4;
    for (size_t n = 0; n < count; ++n) {
        uint32_t spot = spots[n];
        int dx = static_cast<int>(spot >> 8 & 0xFFF), dy = static_cast<int>(spot >> 20);
        if (!inside && (x + dx < m_px0 || x + dx >= m_px1 || y + dy < m_py0 || y + dy >= m_py1)) continue;
        uint32_t k = spot & 0xFF;
        uint32_t* pixel = reinterpret_cast<uint32_t*>(m_data + origin + static_cast<ptrdiff_t>(dy) * m_stride) + dx;
        *pixel = Mix(*pixel, ink, k + (k >> 7));
    }
}

void Hairlines::line(double x0, double y0, double x1, double y1, double r, double g, double b) {
    if (!m_active || !ClipToBox(x0, y0, x1, y1, m_clip)) return;
    m_ink = InkOf(r, g, b);
    // Pixel centres at whole numbers.
    x0 -= 0.5, y0 -= 0.5, x1 -= 0.5, y1 -= 0.5;
    bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    if (steep) std::swap(x0, y0), std::swap(x1, y1);
    if (x0 > x1) std::swap(x0, x1), std::swap(y0, y1);
    double dx = x1 - x0, dy = y1 - y0;
    double gradient = dx > 1e-12 ? dy / dx : 0;
    // Each column holds one pixel's worth of ink; a slanted line crosses it
    // for longer, so it takes more, and looks as wide as a straight one.
    double weight = std::sqrt(1 + gradient * gradient);
    auto put = [&](int major, int minor, double coverage) {
        if (steep) plot(minor, major, coverage * weight);
        else plot(major, minor, coverage * weight);
    };
    // The ends: the part of their column the segment covers.
    double xEnd = std::round(x0), yEnd = y0 + gradient * (xEnd - x0), gap = 1 - Fraction(x0 + 0.5);
    int first = static_cast<int>(xEnd);
    put(first, static_cast<int>(std::floor(yEnd)), (1 - Fraction(yEnd)) * gap);
    put(first, static_cast<int>(std::floor(yEnd)) + 1, Fraction(yEnd) * gap);
    double across = yEnd + gradient;
    xEnd = std::round(x1), yEnd = y1 + gradient * (xEnd - x1), gap = Fraction(x1 + 0.5);
    int last = static_cast<int>(xEnd);
    if (last != first) {
        put(last, static_cast<int>(std::floor(yEnd)), (1 - Fraction(yEnd)) * gap);
        put(last, static_cast<int>(std::floor(yEnd)) + 1, Fraction(yEnd) * gap);
    }
    for (int x = first + 1; x < last; ++x, across += gradient) {
        put(x, static_cast<int>(std::floor(across)), 1 - Fraction(across));
        put(x, static_cast<int>(std::floor(across)) + 1, Fraction(across));
    }
}

}  // namespace render
