/*
 * Reads and rewrites line-oriented text files while keeping the exact bytes of lines that were not
 * touched. Load reads the whole file and detects its encoding from a byte order mark or a UTF-8
 * tally. It then splits the file into rows, each holding its raw bytes, decoded text and line
 * ending. Edits mark rows and the file as changed. Save re-encodes only the edited rows, switching
 * the whole file to UTF-8 when GBK cannot hold one. It writes a temporary file beside the target,
 * renames it over the target, and then brings the rows up to date.
 */
#include "win/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "win/files.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace win {
namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
const char kUtf16Bom[] = "\xFF\xFE";
const unsigned kGbkCodePage = 936;
const unsigned kGb18030CodePage = 54936;
// Valid multi-byte characters needed per invalid byte for a file to count as UTF-8.
const size_t kUtf8ValidPerInvalid = 4;

// Decodes little-endian units. A valid surrogate pair becomes one wchar_t, so D83D DE00 gives
// U+1F600, while a lone surrogate or an odd last byte becomes U+FFFD.
std::wstring DecodeUtf16(const std::string& bytes) {
    std::wstring out;
    size_t n = bytes.size() / 2;
    auto unit = [&](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (size_t i = 0; i < n; ++i) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += static_cast<wchar_t>(0xFFFD);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    if (bytes.size() % 2) out += static_cast<wchar_t>(0xFFFD);
    return out;
}

// Writes little-endian units without a byte order mark. Values past U+10FFFF or inside the
// surrogate range become U+FFFD, and U+1F600 splits into D83D DE00.
std::string EncodeUtf16(const std::wstring& text) {
    std::string out;
    auto put = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::wstring Decode(const std::string& raw, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le: return DecodeUtf16(raw);
    case TextEncoding::Gb18030: return FromCodePage(raw, kGb18030CodePage);
    default: return FromUtf8(raw);
    }
}

// Encodes text; false when the encoding cannot hold a character.
bool Encode(const std::wstring& text, TextEncoding encoding, std::string& out) {
    switch (encoding) {
    case TextEncoding::Utf16Le: out = EncodeUtf16(text); return true;
    case TextEncoding::Gb18030: {
        // The original programs wrote GBK; new text is kept to it.
        bool lossy = false;
        out = ToCodePage(text, kGbkCodePage, &lossy);
        return !lossy;
    }
    default: out = ToUtf8(text); return true;
    }
}

// Any other errno, such as EACCES or EISDIR, is reported as access denied.
DWORD ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_ACCESS_DENIED;
    }
}

bool ReadAll(const std::string& path, std::string& bytes, int& error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    // A directory, or a descriptor that fstat cannot describe, is reported as EISDIR.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = EISDIR;
        close(fd);
        return false;
    }
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the buffer, so the loop continues from where it stopped.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

TextEncoding DetectEncoding(const std::string& bytes) {
    if (bytes.compare(0, 2, kUtf16Bom) == 0) return TextEncoding::Utf16Le;
    if (bytes.compare(0, 3, kUtf8Bom) == 0) return TextEncoding::Utf8Bom;
    // By proportion: a UTF-8 file damaged by a stray byte or two stays UTF-8,
    // while GBK text, whose byte pairs only now and then form a valid UTF-8
    // sequence, has several invalid bytes for each valid one.
    Utf8Tally tally = TallyUtf8(bytes);
    // Text with no invalid byte, plain ASCII included, counts as UTF-8 without a mark.
    if (tally.invalidBytes == 0) return TextEncoding::Utf8;
    return tally.multiByte >= kUtf8ValidPerInvalid * tally.invalidBytes ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

bool TextFile::ReadBytes(const std::string& linuxPath, std::string& bytes, bool& exists) {
    bytes.clear();
    exists = false;
    int error = 0;
    if (!ReadAll(linuxPath, bytes, error)) {
        // A missing file or folder is not an error: it reads as an empty file that does not exist.
        if (error == ENOENT || error == ENOTDIR) return true;
        SetLastError(ErrorFromErrno(error));
        return false;
    }
    exists = true;
    return true;
}

bool TextFile::Load(const std::string& linuxPath) {
    std::string bytes;
    bool exists = false;
    if (!ReadBytes(linuxPath, bytes, exists)) {
        *this = TextFile();
        return false;
    }
    LoadBytes(std::move(bytes), exists);
    return true;
}

void TextFile::LoadBytes(std::string bytes, bool exists) {
    m_lines.clear();
    m_encoding = TextEncoding::Utf8;
    m_exists = exists;
    m_modified = false;
    // A file that does not exist has no lines and is later written as UTF-8 without a mark.
    if (!exists) return;
    m_encoding = DetectEncoding(bytes);
    // A UTF-16 file cut short by one byte: the stray byte holds no character,
    // and keeping it would shift every unit written after it.
    if (m_encoding == TextEncoding::Utf16Le && bytes.size() % 2) {
        bytes.pop_back();
        m_modified = true;
    }
    size_t pos = 0;
    if (m_encoding == TextEncoding::Utf16Le) pos = 2;
    if (m_encoding == TextEncoding::Utf8Bom) pos = 3;
    const bool wide = m_encoding == TextEncoding::Utf16Le;
    const size_t unit = wide ? 2 : 1;
    m_lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    while (pos < bytes.size()) {
        // Find the next line feed; in UTF-16 only on a code-unit boundary.
        size_t end = pos;
        while (end + unit <= bytes.size() && !(bytes[end] == '\n' && (!wide || bytes[end + 1] == '\0'))) end += unit;
        Row row;
        // When a line feed is found, a CR just before it is dropped from the bytes and kept in the
        // ending, so "ab\r\n" gives raw "ab" with a CRLF ending.
        if (end + unit <= bytes.size()) {
            row.raw = bytes.substr(pos, end - pos);
            row.eol = "\n";
            if (row.raw.size() >= unit && row.raw[row.raw.size() - unit] == '\r' && (!wide || row.raw.back() == '\0')) {
                row.raw.resize(row.raw.size() - unit);
                row.eol = "\r\n";
            }
            pos = end + unit;
        } else {
            row.raw = bytes.substr(pos);
            pos = bytes.size();
        }
        row.text = Decode(row.raw, m_encoding);
        m_lines.push_back(std::move(row));
    }
}

void TextFile::SetLine(size_t i, const std::wstring& text) {
    Row& row = m_lines.at(i);
    // Setting the same text keeps the original bytes and leaves the file unmodified.
    if (row.text == text) return;
    row.text = text;
    row.raw.clear();
    row.edited = true;
    m_modified = true;
}

void TextFile::InsertLine(size_t i, const std::wstring& text) {
    if (i > m_lines.size()) i = m_lines.size();
    // An index past the end appends. A last line that had no ending gets CRLF, so the new line
    // does not run into it.
    if (i > 0 && m_lines[i - 1].eol.empty()) m_lines[i - 1].eol = "\r\n";
    Row row;
    row.text = text;
    row.eol = "\r\n";
    row.edited = true;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(row));
    m_modified = true;
}

void TextFile::EraseLines(size_t first, size_t count) {
    // An out-of-range start or a zero count does nothing, and the count is cut off at the end of
    // the file.
    if (first >= m_lines.size() || count == 0) return;
    count = std::min(count, m_lines.size() - first);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(first + count));
    m_modified = true;
}

bool TextFile::Save(const std::string& linuxPath) {
    // Encode the edited lines; a GBK file that cannot hold one of them is
    // written whole as UTF-8.
    TextEncoding encoding = m_encoding;
    std::vector<std::string> encoded(m_lines.size());
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].edited) continue;
        // Encode fails only for GB18030. The break leaves all lines to the whole-file re-encoding
        // below.
        if (!Encode(m_lines[i].text, encoding, encoded[i])) {
            encoding = TextEncoding::Utf8;
            break;
        }
    }
    std::string bytes;
    // A mark is written only when the file keeps its encoding; the UTF-8 fallback gets none.
    if (encoding == TextEncoding::Utf16Le) bytes = kUtf16Bom;
    if (encoding == TextEncoding::Utf8Bom) bytes = kUtf8Bom;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Row& row = m_lines[i];
        if (encoding != m_encoding) {
            std::string text;
            Encode(row.text, encoding, text);
            bytes += text;
        } else {
            bytes += row.edited ? encoded[i] : row.raw;
        }
        std::string eol;
        // Line endings are encoded too, so in UTF-16 a CRLF becomes 0D 00 0A 00.
        Encode(FromUtf8(row.eol), encoding, eol);
        bytes += eol;
    }

    if (!CheckWritable(linuxPath)) return false;
    size_t slash = linuxPath.find_last_of('/');
    // For "/x" the folder is "/", and for a bare name it is the working folder.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : linuxPath.substr(0, slash));
    std::string base = slash == std::string::npos ? linuxPath : linuxPath.substr(slash + 1);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    mode_t mode = 0644;  // every user of a shared folder reads the ini files
    if (stat(linuxPath.c_str(), &st) == 0) mode = st.st_mode & 07777;

    // The temporary file sits in the target's folder, so rename stays on one file system and
    // replaces the target in a single step.
    std::string temp = folder + (folder == "/" ? "" : "/") + "." + base + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0;
    // errno is saved here because close may change it.
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), linuxPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) NoteFileWritten(linuxPath);
    if (!ok) {
        // A failed save removes the temporary file and leaves the target as it was.
        unlink(temp.c_str());
        SetLastError(ErrorFromErrno(error));
        return false;
    }
    m_exists = true;
    m_modified = false;
    if (encoding != m_encoding) {
        // Moved to UTF-8: the bytes kept per line are no longer those of the file.
        m_encoding = encoding;
        // After the fallback, every row's raw bytes are recomputed as UTF-8.
        for (Row& row : m_lines) row.raw = ToUtf8(row.text), row.edited = false;
    } else {
        // Edited rows take their freshly encoded bytes, so a later save reuses them unchanged.
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].edited) m_lines[i].raw = std::move(encoded[i]), m_lines[i].edited = false;
    }
    return true;
}

}  // namespace win
