// Group codes, numbers as the file holds them, and the record view kinds
// read their data through.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "arxinner/outline.h"
#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

namespace {
// Sorts a group code into the kind of value its group holds, by fixed ranges. Codes in the gaps
// between ranges give Invalid, as do negative codes and codes above 1071. Examples of gaps are
// 103–104, 106–109, 150–159, 180–209, 240–269 and 482–998.
ValueType TypeOfCodeByRange(int code) {
    if (code < 0) return ValueType::Invalid;
    if (code <= 4 || (code >= 6 && code <= 9)) return ValueType::Text;
    if (code == 5) return ValueType::Handle;
    if (code >= 10 && code <= 59) return ValueType::Real;
    if (code >= 60 && code <= 79) return ValueType::Integer;
    if (code >= 90 && code <= 99) return ValueType::Integer;
    if (code >= 100 && code <= 102) return ValueType::Text;
    if (code == 105) return ValueType::Handle;
    if (code >= 110 && code <= 149) return ValueType::Real;
    if (code >= 160 && code <= 179) return ValueType::Integer;
    if (code >= 210 && code <= 239) return ValueType::Real;
    if (code >= 270 && code <= 299) return ValueType::Integer;
    if (code >= 300 && code <= 309) return ValueType::Text;
    if (code >= 310 && code <= 319) return ValueType::Text;  // binary data as hex text
    if (code >= 320 && code <= 369) return ValueType::Handle;
    if (code >= 370 && code <= 389) return ValueType::Integer;
    if (code >= 390 && code <= 399) return ValueType::Handle;
    if (code >= 400 && code <= 409) return ValueType::Integer;
    if (code >= 410 && code <= 419) return ValueType::Text;
    if (code >= 420 && code <= 429) return ValueType::Integer;
    if (code >= 430 && code <= 439) return ValueType::Text;
    if (code >= 440 && code <= 459) return ValueType::Integer;
    if (code >= 460 && code <= 469) return ValueType::Real;
    if (code >= 470 && code <= 479) return ValueType::Text;
    if (code >= 480 && code <= 481) return ValueType::Handle;
    if (code == 999) return ValueType::Text;
    if (code >= 1000 && code <= 1009) return ValueType::Text;
    if (code >= 1010 && code <= 1059) return ValueType::Real;
    if (code >= 1060 && code <= 1071) return ValueType::Integer;
    return ValueType::Invalid;
}
}  // namespace

// Looked up for every group of a file: a table of every code.
ValueType TypeOfCode(int code) {
    // Built on the first call by running the range rules over every code from 0 to 1071. The table
    // is allocated once and never freed, so it stays valid for any later lookup.
    static const auto* table = [] {
        auto* t = new std::array<ValueType, 1072>();
        for (int c = 0; c < 1072; ++c) (*t)[static_cast<size_t>(c)] = TypeOfCodeByRange(c);
        return t;
    }();
    // Codes outside the table never index it and come back Invalid. 1071 is the highest code the
    // ranges give a type to.
    return code >= 0 && code < 1072 ? (*table)[static_cast<size_t>(code)] : ValueType::Invalid;
}

// The message starts with "line N: " so the text alone says where the file went wrong, and m_line
// keeps the number for callers.
FileError::FileError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), m_line(line) {}

// ---- numbers ---------------------------------------------------------------------------------

namespace {
// Zero, and reals on a grid of 1/1024 below 1e5 in size, as drawings are
// full of (12.5, 0.25, 90): their exact decimal has at most 15 significant digits,
// so no shorter text reads back to them, and it is no longer in fixed
// notation than with an exponent. Written without the general search;
// 0 when the value is no such real.
size_t FormatGridReal(double value, char* buf) {
    // Negative zero also compares equal to 0 here, so it is written as "0.0" too.
    if (value == 0) {  // every flat point's z
        std::memcpy(buf, "0.0", 3);
        return 3;
    }
    double size = std::fabs(value);
    // Sizes below 1/16, and sizes of 1e5 or more, take the general path. Written as a negated
    // test, it also sends NaN there.
    if (!(size >= 0.0625 && size < 1e5)) return 0;
    double scaled = size * 1024;  // exact: a power of two
    // Multiplying by 1024 only moves the exponent, so a value off the grid keeps a fraction and is
    // refused. For example, 0.1 gives 102.4.
    if (scaled != std::floor(scaled)) return 0;
    auto units = static_cast<unsigned long>(scaled);
    char* p = buf;
    if (value < 0) *p++ = '-';
    // The whole part is units >> 10. Below 1e5 it has at most five digits, so eight characters are
    // enough.
    p = std::to_chars(p, p + 8, units >> 10).ptr;
    *p++ = '.';
    // Whole values end in ".0", as in "90.0".
    if ((units & 1023) == 0) {
        *p = '0';
        return static_cast<size_t>(p + 1 - buf);
    }
    // The fraction in ten decimals: 10^10 / 2^10 is 5^10.
    unsigned long fraction = (units & 1023) * 9765625ul;
    int digits = 10;
    // Only trailing zeros are removed. Leading zeros stay because the digit count is kept. For
    // 0.0625, k is 64 and 64 × 9765625 is 625000000. Stripping six zeros leaves 625 with four
    // digits, which is written as "0625".
    while (digits > 1 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    for (int i = digits - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
    return static_cast<size_t>(p + digits - buf);
}
}  // namespace

size_t FormatReal(double value, char* buf) {
    // -0.0 compares equal to 0, and assigning 0 makes it +0.
    if (value == 0) value = 0;  // no "-0.0"
    if (size_t length = FormatGridReal(value, buf)) return length;
    // Without a format, std::to_chars writes the shortest text that reads back to the same double,
    // choosing fixed or exponent notation by length.
    auto [end, ec] = std::to_chars(buf, buf + 60, value);
    if (ec != std::errc()) end = buf;
    // A shortest text that looks like an integer, such as "123456", gets ".0" appended so it reads
    // back as a real. Texts with an exponent 'e', or 'n' or 'i' from nan and inf, are left as they
    // are.
    if (std::string_view(buf, static_cast<size_t>(end - buf)).find_first_of(".eni") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    return static_cast<size_t>(end - buf);
}

std::string FormatReal(double value) {
    char buf[64];
    return std::string(buf, FormatReal(value, buf));
}

namespace {
// Strips spaces and tabs from both ends. It also strips a leading '+', unless the '+' is the whole
// text, because std::from_chars does not accept a plus sign.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.size() > 1 && s[0] == '+') s.remove_prefix(1);
    return s;
}
}  // namespace

// Fails on empty text, trailing characters, out-of-range values, and the "nan" and "inf" spellings
// that from_chars accepts.
bool ParseReal(std::string_view text, double& value) {
    std::string_view s = Trimmed(text);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // NaN and infinities are no coordinates: a file holding them is damaged.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

bool IsReal(std::string_view text) {
    // Most reals are short plain decimals, which are always finite doubles:
    // a sign, digits and at most one point, no exponent.
    std::string_view s = Trimmed(text);
    // Fast path: an optional '-', digits and at most one point, with at least one digit. "12." and
    // ".5" pass here. Texts such as "-." or "1e5" fall through to a full parse.
    if (!s.empty() && s.size() <= 20) {
        size_t i = s[0] == '-' ? 1 : 0;
        size_t digits = 0, points = 0;
        for (; i < s.size(); ++i) {
            if (s[i] >= '0' && s[i] <= '9') ++digits;
            else if (s[i] == '.' && points == 0) ++points;
            else break;
        }
        if (i == s.size() && digits > 0) return true;
    }
    double value;
    return ParseReal(text, value);
}

bool ParseInteger(std::string_view text, long long& value) {
    // Most values are short plain numbers, group codes right-aligned.
    if (text.size() <= 9) {
        size_t i = 0;
        while (i < text.size() && text[i] == ' ') ++i;
        long long v = 0;
        size_t first = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
        if (i == text.size() && i > first) {
            value = v;
            return true;
        }
    }
    std::string_view s = Trimmed(text);
    if (s.empty()) return false;
    // Overflow makes from_chars report an error, so it fails instead of wrapping.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

double RadiansOf(double degrees) { return degrees * (PI / 180.0); }

// Finds the degree value to write for an angle held in radians. exact says whether any candidate
// converts back to exactly the same radians. When none does, the plain conversion is returned with
// exact set to false.
double DegreesFor(double radians, bool& exact) {
    double d0 = radians * (180.0 / PI);
    exact = false;
    if (!std::isfinite(d0)) return d0;
    // Of the doubles near the plain conversion, the one with the shortest
    // text that converts back exactly.
    double best = d0;
    size_t bestLength = 0;
    auto consider = [&](double d) {
        if (RadiansOf(d) != radians) return;
        char buf[64];
        size_t length = FormatReal(d, buf);
        // The first candidate checked is d0, and a tie in text length keeps the earlier one, so
        // the plain conversion wins ties.
        if (!exact || length < bestLength) {
            best = d;
            bestLength = length;
            exact = true;
        }
    };
    consider(d0);
    // Neighbours by their bits, as nextafter gives them, where no step
    // crosses zero or reaches an infinity.
    bool byBits = std::fabs(d0) > 1e-300 && std::fabs(d0) < 1e300;
    auto bits = std::bit_cast<long long>(d0);
    long long towardsPlus = d0 > 0 ? 1 : -1;
    double up = d0, down = d0;
    for (long long i = 1; i < 16; ++i) {
        up = byBits ? std::bit_cast<double>(bits + i * towardsPlus) : std::nextafter(up, HUGE_VAL);
        down = byBits ? std::bit_cast<double>(bits - i * towardsPlus) : std::nextafter(down, -HUGE_VAL);
        consider(up);
        consider(down);
    }
    return best;
}

// ---- coordinate systems ------------------------------------------------------------------------

bool IsPlusZ(const AcGeVector3d& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

AcGePoint3d ToOcs(const AcGePoint3d& world, const AcGeVector3d& normal) {
    // A +Z normal means the object coordinate system is the world system, so the point comes back
    // unchanged.
    if (IsPlusZ(normal)) return world;
    AcGeVector3d x, y;
    arxsim::PlaneAxes(normal, x, y);
    AcGeVector3d v = world.asVector(), z = normal.normal();
    // The object coordinates are the point's projections onto the plane axes from PlaneAxes and
    // onto the normalised normal.
    return {v.dotProduct(x), v.dotProduct(y), v.dotProduct(z)};
}

AcGePoint3d FromOcs(const AcGePoint3d& ocs, const AcGeVector3d& normal) {
    // FromOcs undoes ToOcs with the same axes, building the world point back from the three
    // components.
    if (IsPlusZ(normal)) return ocs;
    AcGeVector3d x, y;
    arxsim::PlaneAxes(normal, x, y);
    return AcGePoint3d::kOrigin + x * ocs.x + y * ocs.y + normal.normal() * ocs.z;
}

// ---- records -------------------------------------------------------------------------------------

Record::Record(std::vector<Group> groups)
    : m_all(std::make_shared<const std::vector<Group>>(std::move(groups))), m_begin(0), m_end(m_all->size()) {}

const std::wstring& Record::type() const {
    static const std::wstring none;
    // A record's type is the text of its first group. An empty view gives the shared empty string.
    return size() ? (*this)[0].text : none;
}
int Record::line() const { return size() ? (*this)[0].line : 0; }

// The first matching group wins when a code repeats. Codes below 1000 stop at the first 1001
// group, while codes of 1000 and above search the whole view.
const Group* Record::find(int code) const {
    for (const Group& g : *this) {
        if (g.code == 1001 && code < 1000) return nullptr;  // extended data is not the record's own
        if (g.code == code) return &g;
    }
    return nullptr;
}

const std::wstring& Record::text(int code) const {
    static const std::wstring none;
    const Group* g = find(code);
    return g ? g->text : none;
}

std::wstring Record::text(int code, const std::wstring& fallback) const {
    const Group* g = find(code);
    return g ? g->text : fallback;
}

double Record::real(int code, double fallback) const {
    const Group* g = find(code);
    return g ? g->real : fallback;
}

long long Record::integer(int code, long long fallback) const {
    const Group* g = find(code);
    return g ? g->integer : fallback;
}

AcGePoint3d Record::point(int code, const AcGePoint3d& fallback) const {
    // Reads x, y and z from code, code + 10 and code + 20, so point(10) reads 10, 20 and 30. Each
    // missing coordinate takes the fallback's value.
    return {real(code, fallback.x), real(code + 10, fallback.y), real(code + 20, fallback.z)};
}

AcGeVector3d Record::normal() const {
    if (!has(210)) return AcGeVector3d(0, 0, 1);
    // When 210 is present but 230 is missing, z defaults to 1. A zero-length vector also falls
    // back to +Z.
    AcGeVector3d n(real(210), real(220), real(230, 1));
    return n.isZeroLength() ? AcGeVector3d(0, 0, 1) : n;
}

double Record::angle(int code, double fallback) const {
    const Group* g = find(code);
    if (!g) return fallback;
    // An angle no degree value gives back exactly came along as radians.
    std::vector<Group> exact = standin(L"RADIANS");
    for (size_t i = 0; i + 1 < exact.size(); i += 2)
        if (exact[i].integer == code && exact[i + 1].code == 1040) return exact[i + 1].real;
    return RadiansOf(g->real);
}

// occurrence 0 selects the first group marked with that text. The search stops at the first 1001
// group. The returned view shares the groups. It starts at the marker and ends before the next 100
// or 1001 group. An empty record means the marker was not found.
Record Record::subclass(const wchar_t* marker, int occurrence) const {
    if (!m_all) return {};
    size_t i = m_begin;
    for (; i < m_end; ++i) {
        const Group& g = (*m_all)[i];
        if (g.code == 1001) return {};
        if (g.code == 100 && g.text == marker && occurrence-- == 0) break;
    }
    if (i >= m_end) return {};
    size_t j = i + 1;
    while (j < m_end && (*m_all)[j].code != 100 && (*m_all)[j].code != 1001) ++j;
    return Record(m_all, i, j);
}

// Counts the itemCode groups in the record's own data. Without a count group there is nothing to
// check. A mismatch, such as a count of 3 with 2 items found, throws FileError at the count
// group's line.
void CheckCount(const Record& record, int countCode, int itemCode, const char* items) {
    Record own = record.withoutExtendedData();
    const Group* count = own.find(countCode);
    if (!count) return;
    long long found = 0;
    for (const Group& g : own) found += g.code == itemCode;
    if (count->integer != found)
        throw FileError(count->line, "the " + win::ToUtf8(record.type()) + " of line " + std::to_string(record.line()) +
                                         " gives " + std::to_string(count->integer) + " " + items + " (group " +
                                         std::to_string(countCode) + ") but holds " + std::to_string(found));
}

Record Record::withoutExtendedData() const {
    if (!m_all) return {};
    size_t j = m_begin;
    while (j < m_end && (*m_all)[j].code != 1001) ++j;
    return Record(m_all, m_begin, j);
}

// The stand-in's extended data: "1001 STANDIN", then per key "1000 key",
// "1002 {", its values, "1002 }". It belongs to the whole record, also when
// reached through a subclass view.
std::vector<Group> Record::standin(std::wstring_view key) const {
    std::vector<Group> out;
    if (!m_all) return out;
    bool inApp = false;
    // The scan runs to the end of the shared groups rather than to m_end, so a subclass view still
    // reaches the record's extended data. It stops at the next code 0 group, where the following
    // record begins.
    for (size_t i = m_begin; i < m_all->size(); ++i) {
        const Group& g = (*m_all)[i];
        if (g.code == 0 && i > m_begin) break;
        if (g.code == 1001) {
            inApp = g.text == kStandinApp;
            continue;
        }
        if (!inApp || g.code != 1000 || g.text != key) continue;
        if (i + 1 >= m_all->size() || (*m_all)[i + 1].code != 1002 || (*m_all)[i + 1].text != L"{") continue;
        int depth = 0;
        for (size_t j = i + 1; j < m_all->size(); ++j) {
            const Group& v = (*m_all)[j];
            if (v.code == 0 || v.code == 1001) break;
            // The key's outer braces are dropped: the opening brace at depth 1 is skipped, and the
            // loop ends when depth returns to 0. Nested braces are kept. Only the first occurrence
            // of the key is returned.
            if (v.code == 1002) depth += v.text == L"{" ? 1 : -1;
            if (depth == 0) break;
            if (!(v.code == 1002 && v.text == L"{" && depth == 1)) out.push_back(v);
        }
        return out;
    }
    return out;
}

bool Record::hasStandin(std::wstring_view key) const {
    if (!m_all) return false;
    bool inApp = false;
    for (size_t i = m_begin; i < m_all->size(); ++i) {
        const Group& g = (*m_all)[i];
        if (g.code == 0 && i > m_begin) break;
        // Unlike standin, this only needs the key to appear in the app's data, with or without
        // braces after it.
        if (g.code == 1001) inApp = g.text == kStandinApp;
        else if (inApp && g.code == 1000 && g.text == key) return true;
    }
    return false;
}

AcCmColor TrueColor(AcCmColor color, long long rgb) {
    // Out-of-range values leave the color as it was, including the -1 that TrueColorGroup gives.
    // For example, 0x102030 sets red 16, green 32, blue 48.
    if (rgb >= 0 && rgb <= 0xFFFFFF)
        color.setRGB(static_cast<Adesk::UInt8>(rgb >> 16), static_cast<Adesk::UInt8>(rgb >> 8 & 0xFF),
                     static_cast<Adesk::UInt8>(rgb & 0xFF));
    return color;
}

long long TrueColorGroup(const AcCmColor& color) {
    // Colors that are not given by RGB give -1, which TrueColor ignores on reading.
    return color.isByColor() ? static_cast<long long>(color.red()) << 16 | color.green() << 8 | color.blue() : -1;
}

}  // namespace dxf
