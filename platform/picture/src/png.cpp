// PNG files of image surfaces, compressed for speed: strips of rows are
// deflated side by side and joined into the file's one compressed stream.
#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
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

struct Image {
    const unsigned char* data;
    int width, height, stride;
    bool grey;  // written with one channel: a third of the bytes to deflate and to store
    size_t scanline() const { return 1 + static_cast<size_t>(width) * (grey ? 1 : 3); }
};

// Rows y0 to y1 deflated as a part of the file's stream: raw deflate blocks
// ending on a byte (the last part ends the stream), and the checksum of
// the scanlines they hold.
struct Strip {
    int y0 = 0, y1 = 0;
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    bool ok = false;
};

void DeflateStrip(const Image& image, Strip& strip, bool last) {
    std::vector<unsigned char> raw(image.scanline() * static_cast<size_t>(strip.y1 - strip.y0));
    unsigned char* out = raw.data();
    for (int y = strip.y0; y < strip.y1; ++y) {
        // cairo's RGB24 pixel is a native 32-bit word 0x00RRGGBB.
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(image.data + static_cast<ptrdiff_t>(y) * image.stride);
        *out++ = 0;  // no filter: line art compresses well without one
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = pixels[x];
            if (image.grey) {
                *out++ = static_cast<unsigned char>(p);
            } else {
                *out++ = static_cast<unsigned char>(p >> 16);
                *out++ = static_cast<unsigned char>(p >> 8);
                *out++ = static_cast<unsigned char>(p);
            }
        }
    }
    strip.adler = adler32_z(adler32_z(0, nullptr, 0), raw.data(), raw.size());
    z_stream z{};
    // Level 1 deflates fastest; runs of one colour are what a drawing's
    // picture is mostly made of.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    strip.deflated.resize(deflateBound(&z, raw.size()) + 16);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = strip.deflated.data();
    z.avail_out = static_cast<uInt>(strip.deflated.size());
    int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    strip.ok = (last ? status == Z_STREAM_END : status == Z_OK) && z.avail_in == 0;
    strip.deflated.resize(z.total_out);
    deflateEnd(&z);
}

void Put32(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(std::string& out, const char type[4], const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.append(type, 4);
    out += data;
    Put32(out, static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(out.data() + start), out.size() - start)));
}

// The whole file in memory; false when the rows could not be deflated.
bool Encode(const Image& image, std::string& file) {
    // Strips of at least 64 rows, one for each processor the machine has.
    unsigned workers = std::max(1u, std::min({std::thread::hardware_concurrency(), 8u,
                                              static_cast<unsigned>(image.height / 64)}));
    std::vector<Strip> strips(workers);
    for (unsigned i = 0; i < workers; ++i) {
        strips[i].y0 = static_cast<int>(static_cast<long>(image.height) * i / workers);
        strips[i].y1 = static_cast<int>(static_cast<long>(image.height) * (i + 1) / workers);
    }
    {
        std::vector<std::thread> threads;
        for (unsigned i = 1; i < workers; ++i)
            threads.emplace_back(DeflateStrip, std::cref(image), std::ref(strips[i]), i + 1 == workers);
        DeflateStrip(image, strips[0], workers == 1);
        for (std::thread& t : threads) t.join();
    }
    std::string stream = {0x78, 0x01};  // deflate, 32K window, fastest
    uLong adler = adler32_z(0, nullptr, 0);
    for (const Strip& strip : strips) {
        if (!strip.ok) return false;
        stream.append(reinterpret_cast<const char*>(strip.deflated.data()), strip.deflated.size());
        adler = adler32_combine(adler, strip.adler,
                                static_cast<z_off_t>(image.scanline() * static_cast<size_t>(strip.y1 - strip.y0)));
    }
    Put32(stream, static_cast<uint32_t>(adler));
    std::string header;
    Put32(header, static_cast<uint32_t>(image.width));
    Put32(header, static_cast<uint32_t>(image.height));
    // 8 bits a channel, grey (0) or RGB (2), deflate, filtered by rows, not interlaced.
    header += {8, static_cast<char>(image.grey ? 0 : 2), 0, 0, 0};
    file.assign("\x89PNG\r\n\x1a\n", 8);
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", stream);
    PutChunk(file, "IEND", "");
    return true;
}

}  // namespace

bool WritePng(cairo_surface_t* surface, const std::string& linuxPath, std::string& error) {
    std::string part = linuxPath + ".part";
    cairo_surface_flush(surface);
    std::string why, file;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(cairo_surface_status(surface));
    } else if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {
        why = "not an RGB image";
    } else {
        Image image{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), false};
        image.grey = AllGrey(image.data, image.width, image.height, image.stride);
        if (!Encode(image, file)) {
            why = "the image could not be compressed";
        } else if (FILE* out = std::fopen(part.c_str(), "wb"); !out) {
            why = std::strerror(errno);
        } else {
            bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
            if (std::fclose(out) != 0 || !written) why = "the image could not be written";
            else if (std::rename(part.c_str(), linuxPath.c_str()) != 0) why = std::strerror(errno);
        }
    }
    if (why.empty()) return true;
    error = "cannot write " + linuxPath + ": " + why;
    std::remove(part.c_str());
    return false;
}

}  // namespace picture
