// PNG files of image surfaces, compressed for speed: strips of rows are
// deflated side by side and joined into the file's one compressed stream.
#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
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
    // (Room for what the rows may need, made without clearing it, so that
    // only what they fill is touched.)
    std::unique_ptr<unsigned char[]> deflated;
    size_t size = 0;  // of what they fill
    uLong adler = 0;
    bool ok = false;
};

void DeflateStrip(const Image& image, Strip& strip, bool last) {
    z_stream z{};
    // Level 1 deflates fastest; runs of one colour are what a drawing's
    // picture is mostly made of. (A smaller window, enough for runs, makes
    // zlib slide it four times as slowly.)
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    size_t room = deflateBound(&z, image.scanline() * static_cast<size_t>(strip.y1 - strip.y0)) + 16;
    strip.deflated.reset(new unsigned char[room]);
    z.next_out = strip.deflated.get();
    z.avail_out = static_cast<uInt>(room);
    strip.adler = adler32_z(0, nullptr, 0);
    // The rows are made as scanlines a few at a time.
    constexpr int kRows = 16;
    std::vector<unsigned char> raw(image.scanline() * kRows);
    int status = Z_OK;
    for (int y0 = strip.y0; y0 < strip.y1 && status == Z_OK; y0 += kRows) {
        int y1 = std::min(y0 + kRows, strip.y1);
        unsigned char* out = raw.data();
        for (int y = y0; y < y1; ++y) {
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
        size_t length = static_cast<size_t>(out - raw.data());
        strip.adler = adler32_z(strip.adler, raw.data(), length);
        z.next_in = raw.data();
        z.avail_in = static_cast<uInt>(length);
        bool end = y1 == strip.y1;
        status = deflate(&z, !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
        if (z.avail_in != 0) status = Z_BUF_ERROR;
    }
    strip.ok = status == (last ? Z_STREAM_END : Z_OK);
    strip.size = z.total_out;
    deflateEnd(&z);
}

// Writes the chunks of the file, each its length, type, data and the CRC of
// type and data; numbers big-endian.
class ChunkWriter {
public:
    explicit ChunkWriter(FILE* file) : m_file(file) {}
    void begin(const char type[4], uint32_t length) {
        write32(length);
        m_crc = crc32_z(0, nullptr, 0);
        data(type, 4);
    }
    void data(const void* bytes, size_t n) {
        m_crc = crc32_z(m_crc, static_cast<const Bytef*>(bytes), n);
        write(bytes, n);
    }
    void data32(uint32_t v) {
        m_crc = crc32_z(m_crc, BigEndian(v).data(), 4);
        write32(v);
    }
    void end() { write32(static_cast<uint32_t>(m_crc)); }
    bool ok() const { return m_ok; }

private:
    static std::array<unsigned char, 4> BigEndian(uint32_t v) {
        return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    }
    void write(const void* bytes, size_t n) { m_ok = m_ok && std::fwrite(bytes, 1, n, m_file) == n; }
    void write32(uint32_t v) { write(BigEndian(v).data(), 4); }
    FILE* m_file;
    uLong m_crc = 0;
    bool m_ok = true;
};

// The image's rows deflated in strips of at least 64 rows, one for each
// processor the machine has, up to four; false when some could not be.
bool DeflateRows(const Image& image, std::vector<Strip>& strips) {
    unsigned workers = std::max(1u, std::min({std::thread::hardware_concurrency(), 4u,
                                              static_cast<unsigned>(image.height / 64)}));
    strips.clear();
    strips.resize(workers);
    for (unsigned i = 0; i < workers; ++i) {
        strips[i].y0 = static_cast<int>(static_cast<long>(image.height) * i / workers);
        strips[i].y1 = static_cast<int>(static_cast<long>(image.height) * (i + 1) / workers);
    }
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(DeflateStrip, std::cref(image), std::ref(strips[i]), i + 1 == workers);
        } catch (const std::system_error&) {
            DeflateStrip(image, strips[i], i + 1 == workers);  // no thread to be had: the strip is done here
        }
    }
    DeflateStrip(image, strips[0], workers == 1);
    for (std::thread& t : threads) t.join();
    return std::all_of(strips.begin(), strips.end(), [](const Strip& s) { return s.ok; });
}

// The file: its signature, the header, the deflated rows as one stream in
// one chunk, and the end.
bool WriteFile(FILE* file, const Image& image, const std::vector<Strip>& strips) {
    if (std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, file) != 8) return false;
    ChunkWriter w(file);
    w.begin("IHDR", 13);
    w.data32(static_cast<uint32_t>(image.width));
    w.data32(static_cast<uint32_t>(image.height));
    // 8 bits a channel, grey (0) or RGB (2), deflate, filtered by rows, not interlaced.
    const unsigned char format[5] = {8, static_cast<unsigned char>(image.grey ? 0 : 2), 0, 0, 0};
    w.data(format, 5);
    w.end();
    size_t length = 2 + 4;
    for (const Strip& strip : strips) length += strip.size;
    if (length > 0x7FFFFFFF) return false;
    w.begin("IDAT", static_cast<uint32_t>(length));
    const unsigned char zlib[2] = {0x78, 0x01};  // deflate, a 32K window, the fastest level
    w.data(zlib, 2);
    uLong adler = adler32_z(0, nullptr, 0);
    for (const Strip& strip : strips) {
        w.data(strip.deflated.get(), strip.size);
        adler = adler32_combine(adler, strip.adler,
                                static_cast<z_off_t>(image.scanline() * static_cast<size_t>(strip.y1 - strip.y0)));
    }
    w.data32(static_cast<uint32_t>(adler));
    w.end();
    w.begin("IEND", 0);
    w.end();
    return w.ok();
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
    } else {
        Image image{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), false};
        image.grey = AllGrey(image.data, image.width, image.height, image.stride);
        std::vector<Strip> strips;
        if (!DeflateRows(image, strips)) {
            why = "the image could not be compressed";
        } else if (FILE* file = std::fopen(part.c_str(), "wb"); !file) {
            why = std::strerror(errno);
        } else {
            bool written = WriteFile(file, image, strips);
            if (std::fclose(file) != 0 || !written) why = "the image could not be written";
            else if (std::rename(part.c_str(), linuxPath.c_str()) != 0) why = std::strerror(errno);
        }
    }
    if (why.empty()) return true;
    error = "cannot write " + linuxPath + ": " + why;
    std::remove(part.c_str());
    return false;
}

}  // namespace picture
