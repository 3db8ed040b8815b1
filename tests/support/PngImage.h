// A PNG file read back for the tests of plots and pictures: how much of a
// box of pixels is inked.
#pragma once
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

struct PngImage {
    cairo_surface_t* surface = nullptr;
    explicit PngImage(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {
        cairo_surface_flush(surface);
    }
    ~PngImage() { cairo_surface_destroy(surface); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    // A pixel as 0xRRGGBB.
    uint32_t rgb(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] & 0xFFFFFF;
    }
    // The grey level (0 black .. 255 white) of a pixel: the mean of its channels.
    int grey(int x, int y) const {
        uint32_t p = rgb(x, y);
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    }
    // Pixels of the whole image in exactly that colour (0xRRGGBB).
    int coloured(uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) n += rgb(x, y) == colour;
        return n;
    }
    // Pixels of the box (x0..x1, y0..y1, y down) darker than `below`; 256
    // counts every pixel that is not white.
    int inked(int x0, int y0, int x1, int y1, int below = 255) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width()); ++x) n += grey(x, y) < below;
        return n;
    }
    // Pixels of the box that are more ink than paper, as glyphs and lines are.
    int dark(int x0, int y0, int x1, int y1) const { return inked(x0, y0, x1, y1, 128); }
};
