// PNG files of image surfaces, compressed for speed.
#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "picture/picture.h"

namespace picture {
namespace {

// libpng reports errors by longjmp, so nothing here has a destructor to skip.
bool WriteRows(FILE* file, const unsigned char* data, int width, int height, int stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    // Line art compresses well without filters; level 1 deflates fastest.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    // Runs of one colour are what a drawing's picture is mostly made of.
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // cairo's RGB24 pixel is a native 32-bit word 0x00RRGGBB.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < height; ++y) png_write_row(png, data + static_cast<ptrdiff_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(cairo_surface_t* surface, const std::string& linuxPath, std::string& error) {
    std::string part = linuxPath + ".part";
    cairo_surface_flush(surface);
    std::string why;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(cairo_surface_status(surface));
    } else if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {
        why = "not an RGB image";
    } else if (FILE* file = std::fopen(part.c_str(), "wb"); !file) {
        why = std::strerror(errno);
    } else {
        bool written = WriteRows(file, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                 cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
        if (std::fclose(file) != 0 || !written) why = "the image could not be written";
        else if (std::rename(part.c_str(), linuxPath.c_str()) != 0) why = std::strerror(errno);
    }
    if (why.empty()) return true;
    error = "cannot write " + linuxPath + ": " + why;
    std::remove(part.c_str());
    return false;
}

}  // namespace picture
