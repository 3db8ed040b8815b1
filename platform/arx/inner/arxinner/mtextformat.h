// A multiline text's contents as its inline codes format them: runs of
// text in one style, paragraphs, columns, and the lines a width wraps them
// into. The extents (under the text metric model) and the renderer (under
// the font's own measure) lay a text out through the same code.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace arxsim {

// How a run of text shows, as the codes before it left the state.
struct MTextStyle {
    double height = 0;       // the capital letters' height, drawing units (\H)
    double widthFactor = 1;  // \W
    double oblique = 0;      // radians, slanting to the right (\Q)
    int color = -1;          // colour index (\C); -1 the entity's own
    bool underline = false, overline = false, strike = false;  // \L \O \K
    int valign = 0;          // \A: 0 bottom, 1 middle, 2 top
};

struct MTextRun {
    std::wstring text;
    MTextStyle style;
    // A stacked fraction (\S): its two parts and how they stack ('/' over a
    // bar, '#' diagonal, '^' without a bar).
    bool stacked = false;
    std::wstring above, below;
    wchar_t stackKind = L'/';
};

struct MTextParagraph {
    std::vector<MTextRun> runs;
    int align = -1;  // -1 the attachment's, 0 left, 1 centre, 2 right, 3 justified (\pxq)
    bool newColumn = false;  // starts the next column (\N)
    double height = 0;  // the height in force where it starts (for an empty line)
};

// The contents as paragraphs of runs; `height` is the entity's text height.
// No code's syntax is left in a run's text: %%c, %%d, %%p, %%nnn, \U+ and
// \M+ escapes become their characters, \~ a no-break space.
std::vector<MTextParagraph> ParseMText(const std::wstring& contents, double height);
// The plain text of the contents, paragraphs joined by line feeds.
std::wstring MTextPlainText(const std::wstring& contents);

// One piece of a laid-out line: a run's text (a part of it), or a stacked
// run whole.
struct MTextPiece {
    const MTextRun* run = nullptr;
    std::wstring_view text;  // within the run's text
    double x = 0, width = 0;  // from the line's start
};
struct MTextLine {
    std::vector<MTextPiece> pieces;
    double width = 0, height = 0;  // height: the tallest run's
    int align = -1;
    int column = 0;
};
// A text's width in a style by the text metric model, which every piece of
// a multiline text is measured by: its extents, its wrapping and its print.
double ModelWidth(std::wstring_view text, const MTextStyle& style);
// The model's width of the characters from `begin` to `end`, in text
// heights of width factor 1: an East Asian character a full square, a
// space half, any other character (%%c, %%d, %%p and %%% one) 0.6.
double TextAdvance(const wchar_t* begin, const wchar_t* end);
// The paragraphs broken into lines no wider than `width` where a space or
// an East Asian character allows (0: no wrapping).
std::vector<MTextLine> WrapMText(const std::vector<MTextParagraph>& paragraphs, double width);
// A multiline text laid out in its own axes (x along its direction, y up,
// from its location): wrapped at its width, lines 5/3 of their tallest
// run apart times the spacing factor, columns (\N) side by side each as
// wide as the text a gutter apart, all placed by the attachment. Its
// extents and its drawing come from this one layout.
struct MTextLayout {
    std::vector<MTextParagraph> paragraphs;  // what the lines' pieces show
    std::vector<MTextLine> lines;
    std::vector<double> x, y;  // where each line's baseline starts
    double left = 0, bottom = 0, width = 0, height = 0;  // the box
    MTextLayout() = default;
    MTextLayout(MTextLayout&&) = default;  // the pieces point into the paragraphs, which move with it
    MTextLayout& operator=(MTextLayout&&) = default;
    MTextLayout(const MTextLayout&) = delete;
    MTextLayout& operator=(const MTextLayout&) = delete;
};
// `attachment` 1 to 9: top left to bottom right, row by row.
MTextLayout LayoutMText(const std::wstring& contents, double height, double width, double spacing, int attachment);
// The width a stacked run takes.
double StackedWidth(const MTextRun& run);
// East Asian characters: a full square each, and a line may break before any.
inline bool IsWideCharacter(wchar_t c) {
    unsigned u = static_cast<unsigned>(c);
    if (u < 0x1100) return false;  // (the characters of most texts)
    return u <= 0x115F || (u >= 0x2E80 && u <= 0x303E) || (u >= 0x3041 && u <= 0x33FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}
// Stacked parts are this share of the run's height.
constexpr double kStackedScale = 0.7;

}  // namespace arxsim
