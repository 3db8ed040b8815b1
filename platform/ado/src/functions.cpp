// What every connection gets: a LIKE that ignores case and knows the
// server's character classes, the SQLSERVER_CI collation, and the
// database's pinyin-initials function f_VTH_GetPy. The same code is built
// into the SQLite loadable extension qevsql, so standard tools read the
// database as the kit does.
#ifdef QEV_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include <wctype.h>

#include <memory>

#include "internal.h"
#include "win/unicode.h"

namespace ado {
namespace {

std::wstring ArgText(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? win::FromUtf8(std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v))) : std::wstring();
}

// Folds one character; ASCII without a table look-up.
inline wchar_t FoldFast(wchar_t c) {
    if (c < 128) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
    return win::FoldChar(c);
}

// Reads UTF-8 text one character at a time without copying it; an invalid
// byte reads as U+FFFD, as everywhere else in the stand-in.
struct Utf8Cursor {
    const char* s;
    size_t n;
    size_t i = 0;
    bool AtEnd() const { return i >= n; }
    wchar_t Next() {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            return b;
        }
        char32_t c;
        size_t len = win::DecodeUtf8(s, n, i, c);
        i += len ? len : 1;
        return len ? static_cast<wchar_t>(c) : static_cast<wchar_t>(0xFFFD);
    }
};

// One element of a LIKE pattern.
struct PatternItem {
    enum Kind { Any, One, Char, Class };
    Kind kind = Any;
    wchar_t ch = 0;
    bool negate = false;
    std::vector<std::pair<wchar_t, wchar_t>> ranges;  // folded
    bool Matches(wchar_t c) const {
        if (kind == One) return true;
        c = FoldFast(c);
        if (kind == Char) return c == ch;
        bool in = false;
        for (auto& [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        return in != negate;
    }
};

PatternItem Item(PatternItem::Kind kind, wchar_t ch = 0) {
    PatternItem item;
    item.kind = kind;
    item.ch = ch;
    return item;
}

std::vector<PatternItem> ParsePattern(const std::wstring& p, int escape) {
    std::vector<PatternItem> items;
    for (size_t i = 0; i < p.size(); ++i) {
        wchar_t c = p[i];
        if (escape >= 0 && c == static_cast<wchar_t>(escape) && i + 1 < p.size()) {
            items.push_back(Item(PatternItem::Char, FoldFast(p[++i])));
        } else if (c == L'%') {
            if (items.empty() || items.back().kind != PatternItem::Any) items.push_back(Item(PatternItem::Any));
        } else if (c == L'_') {
            items.push_back(Item(PatternItem::One));
        } else if (c == L'[' && p.find(L']', i + 2) != std::wstring::npos) {
            // [abc], [a-z], [^...]; "]" right after "[" or "[^" is a member.
            PatternItem item = Item(PatternItem::Class);
            size_t j = i + 1;
            if (p[j] == L'^') { item.negate = true; ++j; }
            size_t close = p.find(L']', j + 1);
            if (close == std::wstring::npos) { items.push_back(Item(PatternItem::Char, FoldFast(c))); continue; }
            for (size_t k = j; k < close; ++k) {
                wchar_t lo = FoldFast(p[k]);
                if (k + 2 < close && p[k + 1] == L'-') {
                    wchar_t hi = FoldFast(p[k + 2]);
                    item.ranges.push_back({std::min(lo, hi), std::max(lo, hi)});
                    k += 2;
                } else {
                    item.ranges.push_back({lo, lo});
                }
            }
            items.push_back(item);
            i = close;
        } else {
            items.push_back(Item(PatternItem::Char, FoldFast(c)));
        }
    }
    return items;
}

// Wildcard matching over the value's UTF-8 bytes with one backtrack point
// per "%".
bool Like(const std::vector<PatternItem>& pattern, const char* text, size_t size) {
    const size_t none = static_cast<size_t>(-1);
    size_t p = 0, starP = none, starT = 0;
    Utf8Cursor t{text, size};
    while (!t.AtEnd()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::Any) {
            starP = p++;
            // Before an ASCII literal, "%" takes every ASCII character that
            // cannot start the rest at once; any other character goes the
            // slow way, as its folding may give that letter.
            if (p < pattern.size() && pattern[p].kind == PatternItem::Char && pattern[p].ch < 128) {
                char lower = static_cast<char>(pattern[p].ch);
                char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 32) : lower;
                while (t.i < t.n && static_cast<unsigned char>(t.s[t.i]) < 0x80 && t.s[t.i] != lower &&
                       t.s[t.i] != upper)
                    ++t.i;
            }
            starT = t.i;
            continue;
        }
        wchar_t c = t.Next();
        if (p < pattern.size() && pattern[p].Matches(c)) {
            ++p;
        } else if (starP != none) {
            p = starP;  // the "%" takes one more character and looks again
            t.i = starT;
            t.Next();
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == PatternItem::Any) ++p;
    return p == pattern.size();
}

// A pattern parsed once per statement: SQLite keeps it with the argument
// while the bound pattern stays the same.
struct ParsedPattern {
    int escape;
    std::vector<PatternItem> items;
};

void DeletePattern(void* p) { delete static_cast<ParsedPattern*>(p); }

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    int escape = -1;
    if (argc == 3) {
        std::wstring e = ArgText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    auto* pattern = static_cast<ParsedPattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<ParsedPattern> fresh;
    if (!pattern || pattern->escape != escape) {
        fresh = std::make_unique<ParsedPattern>(ParsedPattern{escape, ParsePattern(ArgText(argv[0]), escape)});
        pattern = fresh.get();
    }
    const char* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, Like(pattern->items, value, static_cast<size_t>(sqlite3_value_bytes(argv[1]))) ? 1 : 0);
    // SQLite keeps it for the next row, or frees it at once when it cannot.
    if (fresh) sqlite3_set_auxdata(ctx, 0, fresh.release(), DeletePattern);
}

// Folded, trailing blanks ignored, as the shop server's usual collation;
// compared in place, character by character.
int CompareCi(void*, int n1, const void* s1, int n2, const void* s2) {
    // A blank is one byte that no multi-byte sequence contains, so trailing
    // blanks come off the bytes.
    const char* p1 = static_cast<const char*>(s1);
    const char* p2 = static_cast<const char*>(s2);
    while (n1 > 0 && p1[n1 - 1] == ' ') --n1;
    while (n2 > 0 && p2[n2 - 1] == ' ') --n2;
    Utf8Cursor a{p1, static_cast<size_t>(n1)};
    Utf8Cursor b{p2, static_cast<size_t>(n2)};
    while (!a.AtEnd() && !b.AtEnd()) {
        wchar_t ca = FoldFast(a.Next()), cb = FoldFast(b.Next());
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.AtEnd() ? (b.AtEnd() ? 0 : -1) : 1;
}

void GetPyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    std::string out;
    for (wchar_t c : ArgText(argv[0])) {
        if (c < 128) {
            if (std::iswalnum(c)) out += static_cast<char>(win::AsciiUpper(c));
            continue;
        }
        std::string gb = win::ToCodePage(std::wstring(1, c), 936);
        if (gb.size() != 2) continue;
        unsigned code = static_cast<unsigned char>(gb[0]) << 8 | static_cast<unsigned char>(gb[1]);
        const std::vector<InitialStart>& starts = PinyinInitialStarts();
        if (code < starts[0].code || code > PinyinLevel1End()) continue;
        char initial = 0;
        for (const InitialStart& s : starts)
            if (code >= s.code) initial = s.initial;
        out += initial;
    }
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

// GB2312 level-1 characters are ordered by their reading, so the first code
// of each initial bounds its run.
const std::vector<InitialStart>& PinyinInitialStarts() {
    static const std::vector<InitialStart> starts = {
        {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
        {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
        {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
        {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
    };
    return starts;
}

unsigned PinyinLevel1End() { return 0xD7F9; }

std::wstring Fold(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) c = FoldFast(c);
    return out;
}

int RegisterFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "f_VTH_GetPy", 1, flags, nullptr, GetPyFunction, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_collation(db, "SQLSERVER_CI", SQLITE_UTF8, nullptr, CompareCi);
    return rc;
}

}  // namespace ado
