// A multiline text's inline codes: parsed into runs and paragraphs, and
// lines wrapped at a width, and laid out in columns.
#include "arxinner/mtextformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>

#include "planegeometry.h"
#include "win/unicode.h"

namespace arxsim {

namespace {

// Runs are merged only when these eight fields match exactly, so heights that differ only by
// rounding still start a new run.
bool SameStyle(const MTextStyle& a, const MTextStyle& b) {
    return a.height == b.height && a.widthFactor == b.widthFactor && a.oblique == b.oblique && a.color == b.color &&
           a.underline == b.underline && a.overline == b.overline && a.strike == b.strike && a.valign == b.valign;
}

// Accepts both letter cases; -1 marks a character that is not a hex digit.
int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Four hex digits at `i`; -1 when they are not there.
long Hex4(const std::wstring& s, size_t i) {
    // Too few characters left also gives -1. For example, "004A" reads as 4*16 + 10 = 74.
    if (i + 4 > s.size()) return -1;
    long v = 0;
    for (size_t k = i; k < i + 4; ++k) {
        int d = HexValue(s[k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// A number of a code, with an "x" after it meaning a factor of `current`.
double Scaled(const std::wstring& value, double current) {
    // wcstod stops before a trailing x, so the suffix is checked on its own. With current 2.5,
    // "2x" gives 5 and "3" gives 3; an empty, non-positive or non-finite value keeps current.
    if (value.empty()) return current;
    double v = std::wcstod(value.c_str(), nullptr);
    bool factor = value.back() == L'x' || value.back() == L'X';
    if (!std::isfinite(v) || v <= 0) return current;
    return factor ? current * v : v;
}

// Characters that may change parser state; parse copies everything between them into the run as
// one block.
bool MayStartCode(wchar_t c) {
    return c == L'{' || c == L'}' || c == L'\\' || c == L'%' || c == L'^' || c == L'\n' || c == L'\r';
}

class Parser {
public:
    // The first paragraph exists from the start, so m_paragraphs.back() is valid throughout
    // parsing.
    Parser(const std::wstring& s, double height) : m_s(s) {
        m_style.height = height;
        m_paragraphs.emplace_back();
        m_paragraphs.back().height = height;
    }

    std::vector<MTextParagraph> parse() {
        // Each branch advances m_i by at least one, so the loop ends. A backslash or caret as the
        // very last character, or "%%" with nothing after it, falls through to the plain-text
        // branch and is kept literally.
        while (m_i < m_s.size()) {
            wchar_t c = m_s[m_i];
            if (c == L'{') {
                // Groups nested deeper than any text means are one group.
                if (m_stack.size() < kDeepestGroup) m_stack.push_back(m_style);
                else ++m_deeper;
                ++m_i;
            } else if (c == L'}') {
                // Closing braces first cancel groups that were never saved, then restore saved
                // styles; an unmatched '}' is just skipped.
                if (m_deeper > 0) {
                    --m_deeper;
                } else if (!m_stack.empty()) {
                    m_style = m_stack.back();
                    m_stack.pop_back();
                }
                ++m_i;
            } else if (c == L'\\' && m_i + 1 < m_s.size()) {
                code();
            } else if (c == L'%' && m_s.compare(m_i, 2, L"%%") == 0 && m_i + 2 < m_s.size()) {
                percent();
            } else if (c == L'^' && m_i + 1 < m_s.size()) {
                caret();
            } else if (c == L'\n') {
                // A bare newline starts a paragraph like \P does; a carriage return is dropped by
                // the last branch.
                paragraph(false);
                ++m_i;
            } else if (c != L'\r') {
                // The characters up to the next that may start a code join
                // the run at once.
                size_t end = m_i + 1;
                while (end < m_s.size() && !MayStartCode(m_s[end])) ++end;
                run().text.append(m_s, m_i, end - m_i);
                m_i = end;
            } else {
                ++m_i;
            }
        }
        // The paragraphs are moved out, so each Parser can be parsed only once.
        return std::move(m_paragraphs);
    }

private:
    void put(wchar_t c) { run().text += c; }
    void put(const std::wstring& text) { run().text += text; }
    // The run the next characters join: the last, or a new one when the
    // style changed.
    MTextRun& run() {
        auto& runs = m_paragraphs.back().runs;
        // Stacked runs are never extended, so text after a fraction opens a new run even in the
        // same style.
        if (runs.empty() || runs.back().stacked || !SameStyle(runs.back().style, m_style)) {
            runs.emplace_back();
            runs.back().style = m_style;
        }
        return runs.back();
    }
    // The new paragraph inherits the current alignment and height; newColumn is set only for \N.
    void paragraph(bool newColumn) {
        m_paragraphs.emplace_back();
        m_paragraphs.back().align = m_align;
        m_paragraphs.back().newColumn = newColumn;
        m_paragraphs.back().height = m_style.height;
    }
    // The value of a code up to its ';' (the rest of the text when none).
    std::wstring value() {
        size_t end = m_s.find(L';', m_i);
        if (end == std::wstring::npos) end = m_s.size();
        std::wstring v = m_s.substr(m_i, end - m_i);
        m_i = end < m_s.size() ? end + 1 : end;
        return v;
    }
    void code() {
        // m_i moves past the backslash and the code letter before the switch, so value() and
        // stacked() start at the argument.
        wchar_t k = m_s[m_i + 1];
        m_i += 2;
        switch (k) {
        case L'P':
        case L'X': paragraph(false); break;
        case L'N': paragraph(true); break;
        case L'~': put(L'\u00A0'); break;
        case L'L': m_style.underline = true; break;
        case L'l': m_style.underline = false; break;
        case L'O': m_style.overline = true; break;
        case L'o': m_style.overline = false; break;
        case L'K': m_style.strike = true; break;
        case L'k': m_style.strike = false; break;
        case L'f':
        case L'F':
        case L'T':
        case L'c': value(); break;  // fonts of the stand-in's own, tracking and true colours pass
        // \H2x; doubles the current height, while \H3; sets it to 3.
        case L'H': m_style.height = Scaled(value(), m_style.height); break;
        case L'W': m_style.widthFactor = Scaled(value(), m_style.widthFactor); break;
        case L'Q': {
            double degrees = std::wcstod(value().c_str(), nullptr);
            // Angles of 85 degrees or more either way are ignored; the others are stored in
            // radians.
            if (std::isfinite(degrees) && std::fabs(degrees) < 85) m_style.oblique = degrees * PI / 180;
            break;
        }
        case L'A': {
            long v = std::wcstol(value().c_str(), nullptr, 10);
            // Only 0, 1 and 2 change the vertical alignment; anything else is ignored.
            if (v >= 0 && v <= 2) m_style.valign = static_cast<int>(v);
            break;
        }
        case L'C': {
            long v = std::wcstol(value().c_str(), nullptr, 10);
            // 256 is stored as -1; values outside 0..256 leave the colour as it was.
            if (v >= 0 && v <= 256) m_style.color = v == 256 ? -1 : static_cast<int>(v);
            break;
        }
        case L'p': paragraphProperties(value()); break;
        case L'S': stacked(); break;
        case L'U':
            // \U+ followed by four hex digits puts that code unit and skips five characters;
            // otherwise the letter U itself is put, and what follows is parsed as ordinary text.
            if (m_i < m_s.size() && m_s[m_i] == L'+' && Hex4(m_s, m_i + 1) >= 0) {
                put(static_cast<wchar_t>(Hex4(m_s, m_i + 1)));
                m_i += 5;
            } else {
                put(k);
            }
            break;
        case L'M':
            // \M+nXXXX: a double-byte character of code page n.
            if (m_i + 6 <= m_s.size() && m_s[m_i] == L'+' && Hex4(m_s, m_i + 2) >= 0) {
                // A digit n outside 1..5, or a conversion that yields nothing, puts U+FFFD
                // instead; the six characters after \M are consumed either way.
                static const unsigned pages[] = {0, 932, 950, 949, 1361, 936};
                int n = m_s[m_i + 1] - L'0';
                long code = Hex4(m_s, m_i + 2);
                std::wstring c;
                if (n >= 1 && n <= 5) {
                    // The high byte of the four hex digits comes first.
                    std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                    c = win::FromCodePage(bytes, pages[n]);
                }
                put(c.empty() ? std::wstring(L"\uFFFD") : c);
                m_i += 6;
            } else {
                put(k);
            }
            break;
        default: put(k); break;  // \\ \{ \} and any other character stand for themselves
        }
    }
    // \p fields: "x" opens them; q gives the alignment.
    void paragraphProperties(const std::wstring& v) {
        // Fields are split on commas. The loop also looks at the empty field after a trailing
        // comma and stops once start passes the end. For example, "xqc" has its x removed and sets
        // centre alignment.
        size_t start = 0;
        while (start <= v.size()) {
            size_t end = v.find(L',', start);
            if (end == std::wstring::npos) end = v.size();
            std::wstring field = v.substr(start, end - start);
            if (!field.empty() && field[0] == L'x') field.erase(0, 1);
            if (field.size() >= 2 && field[0] == L'q') {
                switch (field[1]) {
                case L'l': m_align = 0; break;
                case L'c': m_align = 1; break;
                case L'r': m_align = 2; break;
                case L'j':
                case L'd': m_align = 3; break;
                default: break;
                }
            }
            start = end + 1;
        }
        // The alignment applies to the paragraph being built and, through m_align, to every later
        // paragraph.
        m_paragraphs.back().align = m_align;
    }
    // \Sabove/below; (or # or ^), with \; \/ \# \^ standing for themselves.
    void stacked() {
        // \S1/2; gives above "1", below "2" and stackKind '/'. Only the first unescaped separator
        // splits the text; later ones become part of below.
        MTextRun run;
        run.style = m_style;
        run.stacked = true;
        bool below = false;
        while (m_i < m_s.size() && m_s[m_i] != L';') {
            wchar_t c = m_s[m_i++];
            if (c == L'\\' && m_i < m_s.size()) c = m_s[m_i++];
            else if (!below && (c == L'/' || c == L'#' || c == L'^')) {
                run.stackKind = c;
                below = true;
                continue;
            }
            (below ? run.below : run.above) += c;
        }
        // Skips the closing ';' when there is one.
        if (m_i < m_s.size()) ++m_i;
        // The run is pushed directly, bypassing run(), so it never merges with the text around it.
        m_paragraphs.back().runs.push_back(std::move(run));
    }
    void percent() {
        wchar_t k = m_s[m_i + 2];
        // Letters after %% are matched in either case.
        switch (std::towupper(k)) {
        case L'C': put(L'\u2300'); break;
        case L'D': put(L'\u00B0'); break;
        case L'P': put(L'\u00B1'); break;
        case L'%': put(L'%'); break;
        case L'U': m_style.underline = !m_style.underline; break;
        case L'O': m_style.overline = !m_style.overline; break;
        default:
            // Up to three decimal digits give the character of that code; for example, "%%065"
            // reads 65 and consumes five characters.
            if (std::iswdigit(k)) {
                size_t n = 0;
                long code = 0;
                while (n < 3 && m_i + 2 + n < m_s.size() && std::iswdigit(m_s[m_i + 2 + n]))
                    code = code * 10 + (m_s[m_i + 2 + n++] - L'0');
                put(static_cast<wchar_t>(code));
                m_i += 2 + n;
                return;
            }
            // Any other character after %% leaves both percent signs as text, and that character
            // is then parsed normally.
            put(L"%%");
            m_i += 2;
            return;
        }
        m_i += 3;
    }
    void caret() {
        wchar_t k = m_s[m_i + 1];
        m_i += 2;
        // ^M is dropped, "^ " becomes a lone caret, and any other character keeps the caret in
        // front of it.
        if (k == L'I') put(L"    ");
        else if (k == L'J') paragraph(false);
        else if (k == L' ') put(L'^');
        else if (k != L'M') put(std::wstring{L'^', k});
    }

    // A reference to the caller's string, which must outlive the Parser.
    const std::wstring& m_s;
    size_t m_i = 0;
    MTextStyle m_style;
    // One saved style for each open group, capped at kDeepestGroup entries.
    std::vector<MTextStyle> m_stack;
    static constexpr size_t kDeepestGroup = 64;
    size_t m_deeper = 0;  // groups opened past the deepest kept
    // -1 means no \p alignment was given; LayoutMText then aligns such lines by the attachment's
    // horizontal position.
    int m_align = -1;
    std::vector<MTextParagraph> m_paragraphs;
};

// Only space and tab count, so the no-break space from \~ stays inside a word.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<MTextParagraph> ParseMText(const std::wstring& contents, double height) {
    return Parser(contents, height).parse();
}

std::wstring MTextPlainText(const std::wstring& contents) {
    std::wstring out;
    bool first = true;
    // The height is irrelevant to the text, so 1 is used; paragraphs are joined with '\n' and each
    // stack is written as above/below whatever its kind.
    for (const MTextParagraph& p : ParseMText(contents, 1)) {
        if (!first) out += L'\n';
        first = false;
        for (const MTextRun& r : p.runs) out += r.stacked ? r.above + L"/" + r.below : r.text;
    }
    return out;
}

double ModelWidth(std::wstring_view text, const MTextStyle& style) {
    // The width scales with both height and width factor; an advance of 3 at height 2 and factor
    // 0.8 gives 4.8.
    return TextAdvance(text.data(), text.data() + text.size()) * style.height * style.widthFactor;
}

double StackedWidth(const MTextRun& run) {
    MTextStyle small = run.style;
    small.height *= kStackedScale;
    double a = ModelWidth(run.above, small), b = ModelWidth(run.below, small);
    // Both parts are measured at kStackedScale times the height; a '#' stack sets them side by
    // side so their widths add, and other kinds take the wider part.
    return run.stackKind == L'#' ? a + b : std::max(a, b);
}

// Pieces point at the paragraphs' runs and view their text, so the lines are valid only while
// paragraphs is alive and unchanged. Every paragraph yields at least one line, even when empty,
// because finish always runs after its runs.
std::vector<MTextLine> WrapMText(const std::vector<MTextParagraph>& paragraphs, double width) {
    std::vector<MTextLine> lines;
    int column = 0;
    for (const MTextParagraph& p : paragraphs) {
        // The column number goes up at each \N paragraph, except when no line has been made yet.
        if (p.newColumn && !lines.empty()) ++column;
        MTextLine line;
        line.align = p.align;
        line.column = column;
        line.height = p.height;
        bool any = false;  // the line holds something other than spaces
        // Ends the line: trailing spaces go, the pieces' widths are measured whole.
        auto finish = [&]() {
            while (!line.pieces.empty()) {
                MTextPiece& last = line.pieces.back();
                // A stacked run at the end is kept even though it has no characters to trim.
                if (last.run->stacked) break;
                while (!last.text.empty() && IsSpace(last.text.back())) last.text.remove_suffix(1);
                if (!last.text.empty()) break;
                line.pieces.pop_back();
            }
            double x = 0, tallest = 0;
            for (MTextPiece& piece : line.pieces) {
                piece.x = x;
                piece.width = piece.run->stacked ? StackedWidth(*piece.run) : ModelWidth(piece.text, piece.run->style);
                x += piece.width;
                tallest = std::max(tallest, piece.run->style.height);
            }
            line.width = x;
            // A line without pieces keeps the paragraph height, so empty paragraphs still take
            // vertical space.
            if (tallest > 0) line.height = tallest;
            lines.push_back(std::move(line));
            // The line is reset so that the same paragraph can continue on the next line.
            line = MTextLine();
            line.align = p.align;
            line.column = column;
            line.height = p.height;
            any = false;
        };
        double x = 0;
        // A token: characters of a run's text, or a stacked run (no characters).
        auto place = [&](const MTextRun& run, std::wstring_view token, double w, bool space) {
            if (space && !any) return;  // no line starts with a space
            // Breaks only with a positive width, a line that already holds a non-space token, and
            // a non-space token. Spaces never cause a break, and a single token wider than width
            // stays on a line by itself. The 1e-9 margin keeps a token that ends exactly at the
            // width.
            if (width > 0 && any && !space && x + w > width * (1 + 1e-9)) {
                finish();
                x = 0;
            }
            // A line's tokens of one run follow each other in its text.
            if (line.pieces.empty() || line.pieces.back().run != &run || run.stacked ||
                line.pieces.back().text.data() + line.pieces.back().text.size() != token.data())
                line.pieces.push_back({&run, token.substr(0, 0), 0, 0});
            std::wstring_view& text = line.pieces.back().text;
            // The piece's view is widened over the token; this works because the token starts
            // where the view ends in the run's own string.
            text = std::wstring_view(text.data(), text.size() + token.size());
            // x counts spaces too; finish measures the pieces again after trimming.
            x += w;
            any = any || !space;
        };
        for (const MTextRun& run : p.runs) {
            if (run.stacked) {
                place(run, std::wstring_view(), StackedWidth(run), false);
                continue;
            }
            const std::wstring& t = run.text;
            size_t i = 0;
            while (i < t.size()) {
                size_t j = i + 1;
                // A token is one space, one wide character, or a longest stretch of other
                // non-space characters, so lines can break between any two wide characters.
                bool space = IsSpace(t[i]);
                if (!space && !IsWideCharacter(t[i]))
                    while (j < t.size() && !IsSpace(t[j]) && !IsWideCharacter(t[j])) ++j;
                std::wstring_view token(t.data() + i, j - i);
                // With no wrap width, x is never compared, so tokens are not measured.
                place(run, token, width > 0 ? ModelWidth(token, run.style) : 0, space);
                i = j;
            }
        }
        finish();
    }
    return lines;
}

MTextLayout LayoutMText(const std::wstring& contents, double height, double width, double spacing, int attachment) {
    MTextLayout out;
    // Empty contents give a default layout without lines.
    if (contents.empty()) return out;
    out.paragraphs = ParseMText(contents, height);
    out.lines = WrapMText(out.paragraphs, width);
    if (out.lines.empty()) return out;
    // Columns only grow from one line to the next, so the last line's column gives the count.
    int columns = out.lines.back().column + 1;
    double widest = 0;
    for (const MTextLine& line : out.lines) widest = std::max(widest, line.width);
    double columnWidth = width > 0 ? width : widest;
    // Columns are separated by five thirds of the base text height.
    double gutter = height * 5 / 3;
    // Each line's baseline below the top of its column.
    std::vector<double> depth(static_cast<size_t>(columns), 0.0);
    std::vector<bool> started(static_cast<size_t>(columns), false);
    std::vector<double> below(out.lines.size());
    double tallest = 0;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        auto c = static_cast<size_t>(out.lines[i].column);
        // The first line of a column sits its own height below the top; each later one is a
        // further 5/3 of its height times spacing. Heights 2 and 2 at spacing 1 give baselines at
        // 2 and about 5.333.
        depth[c] += started[c] ? out.lines[i].height * 5 / 3 * spacing : out.lines[i].height;
        started[c] = true;
        below[i] = depth[c];
        tallest = std::max(tallest, depth[c]);
    }
    // For attachment 5, place is 4, giving across 1 and row 1, which centres the box on the
    // location; values outside 1..9 are clamped first.
    int place = std::clamp(attachment, 1, 9) - 1;
    int across = place % 3, row = place / 3;  // 0 left/top, 1 centre/middle, 2 right/bottom
    out.width = columnWidth * columns + gutter * (columns - 1);
    out.height = tallest;
    // left is 0, -width/2 or -width for across 0, 1 or 2.
    out.left = -out.width * across / 2;
    double top = row == 0 ? 0 : row == 1 ? tallest / 2 : tallest;
    out.bottom = top - tallest;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        const MTextLine& line = out.lines[i];
        // Justified lines are placed as left-aligned; lines with no paragraph alignment follow the
        // attachment.
        int align = line.align >= 0 && line.align <= 2 ? line.align : line.align == 3 ? 0 : across;
        double free = columnWidth - line.width;
        double shift = align == 1 ? free / 2 : align == 2 ? free : 0;
        out.x.push_back(out.left + line.column * (columnWidth + gutter) + shift);
        // Each y is a baseline relative to the location, with the box's top edge at top.
        out.y.push_back(top - below[i]);
    }
    return out;
}

}  // namespace arxsim
