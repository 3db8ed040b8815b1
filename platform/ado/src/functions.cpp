// What every connection gets: a LIKE that ignores case and knows the
// server's character classes, the SQLSERVER_CI collation, and the
// database's pinyin-initials function f_VTH_GetPy.
#include <locale.h>
#include <sqlite3.h>
#include <wctype.h>

#include "internal.h"
#include "win/unicode.h"

namespace ado {
namespace {

std::wstring ArgText(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? win::FromUtf8(std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v))) : std::wstring();
}

// One element of a LIKE pattern.
struct PatternItem {
    enum Kind { Any, One, Char, Class };
    Kind kind = Any;
    wchar_t ch = 0;
    bool negate = false;
    std::vector<std::pair<wchar_t, wchar_t>> ranges;  // folded
    bool Matches(wchar_t c) const {
        c = win::FoldChar(c);
        if (kind == One) return true;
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
            items.push_back(Item(PatternItem::Char, win::FoldChar(p[++i])));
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
            if (close == std::wstring::npos) { items.push_back(Item(PatternItem::Char, win::FoldChar(c))); continue; }
            for (size_t k = j; k < close; ++k) {
                wchar_t lo = win::FoldChar(p[k]);
                if (k + 2 < close && p[k + 1] == L'-') {
                    wchar_t hi = win::FoldChar(p[k + 2]);
                    item.ranges.push_back({std::min(lo, hi), std::max(lo, hi)});
                    k += 2;
                } else {
                    item.ranges.push_back({lo, lo});
                }
            }
            items.push_back(item);
            i = close;
        } else {
            items.push_back(Item(PatternItem::Char, win::FoldChar(c)));
        }
    }
    return items;
}

// Wildcard matching with one backtrack point per "%".
bool Like(const std::vector<PatternItem>& pattern, const std::wstring& text) {
    size_t p = 0, t = 0, starP = std::wstring::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::Any) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p].Matches(text[t])) {
            ++p;
            ++t;
        } else if (starP != std::wstring::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == PatternItem::Any) ++p;
    return p == pattern.size();
}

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
    sqlite3_result_int(ctx, Like(ParsePattern(ArgText(argv[0]), escape), ArgText(argv[1])) ? 1 : 0);
}

// Folded, trailing blanks ignored, as the shop server's usual collation.
int CompareCi(void*, int n1, const void* s1, int n2, const void* s2) {
    std::wstring a = Fold(win::FromUtf8(std::string(static_cast<const char*>(s1), n1)));
    std::wstring b = Fold(win::FromUtf8(std::string(static_cast<const char*>(s2), n2)));
    while (!a.empty() && a.back() == L' ') a.pop_back();
    while (!b.empty() && b.back() == L' ') b.pop_back();
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// GB2312 level-1 characters are ordered by their reading, so the first code
// of each initial bounds its run.
struct InitialStart {
    unsigned code;
    char initial;
};
const InitialStart kInitials[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
const unsigned kLevel1End = 0xD7F9;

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
        if (code < kInitials[0].code || code > kLevel1End) continue;
        char initial = 0;
        for (const InitialStart& s : kInitials)
            if (code >= s.code) initial = s.initial;
        out += initial;
    }
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::wstring Fold(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) c = win::FoldChar(c);
    return out;
}

void RegisterFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "f_VTH_GetPy", 1, flags, nullptr, GetPyFunction, nullptr, nullptr);
    sqlite3_create_collation(db, "SQLSERVER_CI", SQLITE_UTF8, nullptr, CompareCi);
}

}  // namespace ado
