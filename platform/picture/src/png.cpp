// PNG files of image surfaces, compressed for speed.
#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/picture.h"

namespace picture {
namespace {

// Whether every pixel of the image is a grey (its three channels alike),
// as a monochrome plot's are.
bool AllGrey(const unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint32_t differs = 0;
        for (int x = 0; x < width; ++x) differs |= (row[x] ^ row[x] >> 8) & 0xFFFF;
        if (differs) return false;
    }
    return true;
}

// libpng reports errors by longjmp, so nothing here has a destructor to
// skip. A grey image is written with one channel, its rows made in `grey`
// (a row's room), which is null for an image in colour.
bool WriteRows(FILE* file, const unsigned char* data, int width, int height, int stride, unsigned char* grey) {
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (grey) {
        for (int y = 0; y < height; ++y) {
            const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < width; ++x) grey[x] = static_cast<unsigned char>(pixels[x]);
            png_write_row(png, grey);
        }
    } else {
        // cairo's RGB24 pixel is a native 32-bit word 0x00RRGGBB.
        if constexpr (std::endian::native == std::endian::little) {
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
        for (int y = 0; y < height; ++y) png_write_row(png, data + static_cast<ptrdiff_t>(y) * stride);
    }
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
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface),
            stride = cairo_image_surface_get_stride(surface);
        // A third of the bytes to deflate and to store.
        std::vector<unsigned char> greyRow(AllGrey(data, width, height, stride) ? static_cast<size_t>(width) : 0);
        bool written = WriteRows(file, data, width, height, stride, greyRow.empty() ? nullptr : greyRow.data());
        if (std::fclose(file) != 0 || !written) why = "the image could not be written";
        else if (std::rename(part.c_str(), linuxPath.c_str()) != 0) why = std::strerror(errno);
    }
    if (why.empty()) return true;
    error = "cannot write " + linuxPath + ": " + why;
    std::remove(part.c_str());
    return false;
}

}  // namespace picture
