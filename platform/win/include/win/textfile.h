// Text files as the programs' ini and settings files are kept: decoded by
// their content (UTF-16LE with its byte-order mark, UTF-8 with or without
// one, otherwise GB18030, which covers the GBK files of the original
// installations) and written back in the encoding they were read in, so
// nothing a user brings is garbled.
#pragma once
#include <string>
#include <vector>
#include "win/types.h"

namespace win {

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Gb18030 };

TextEncoding DetectEncoding(const std::string& bytes);

// The lines of one text file. Lines that are not changed keep their bytes,
// so a rewrite changes only the lines that were edited.
class TextFile {
public:
    // Reads the file at a Linux path. A missing file is an empty text that
    // Exists() reports as absent (a new file is UTF-8 without byte-order
    // mark). Returns false, with the last error set, when the file exists but
    // cannot be read.
    bool Load(const std::string& linuxPath);
    // The two halves of Load: the file's bytes (`exists` false and no bytes
    // for a missing file; false with the last error set when it cannot be
    // read), and the text made from them.
    static bool ReadBytes(const std::string& linuxPath, std::string& bytes, bool& exists);
    void LoadBytes(std::string bytes, bool exists);
    bool Exists() const { return m_exists; }
    TextEncoding Encoding() const { return m_encoding; }

    size_t LineCount() const { return m_lines.size(); }
    const std::wstring& Line(size_t i) const { return m_lines[i].text; }
    // Replaces the text of line i; its line end stays as it was.
    void SetLine(size_t i, const std::wstring& text);
    // Inserts a line before position i (LineCount() appends). New lines end
    // in CR LF; a line in front that had no line end gets one.
    void InsertLine(size_t i, const std::wstring& text);
    void EraseLines(size_t first, size_t count);
    bool Modified() const { return m_modified; }

    // Writes the text in the encoding it was read in. Only a GBK file can
    // meet a character it cannot hold; such a file is written as UTF-8
    // instead of losing the character. The file is written to a temporary
    // file in the same folder and renamed over the old one, so a failure
    // never leaves a torn file. A missing folder is not created. Returns
    // false with the last error set.
    bool Save(const std::string& linuxPath);

private:
    struct Row {
        std::wstring text;
        std::string raw;   // the bytes of the text as read; empty for new or edited lines
        std::string eol;   // "\r\n", "\n" or "" (last line without an end), as ASCII
        bool edited = false;
    };
    std::vector<Row> m_lines;
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_exists = false;
    bool m_modified = false;
};

}  // namespace win
