/*
 * Small text helpers: a parser of a leading decimal number, a split at the first occurrence of a
 * character, a case-sensitive search in a string array, and a cut of long texts for messages. The
 * parser copies only the characters it accepts into an ASCII string and hands that to
 * std::from_chars. As a result, the decimal point and digits are read the same way whatever the C
 * locale is.
 */
#include "TextUtils.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

double ParseLeadingNumber(LPCTSTR text, BOOL* found) {
    if (found) *found = FALSE;
    if (!text) return 0.0;
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n' || *p == L'\v' || *p == L'\f') ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    // Kept as ASCII for a conversion that does not look at the locale.
    std::string number;
    int intDigits = 0, fracDigits = 0;
    for (; IsDigit(*p); ++p, ++intDigits) number += static_cast<char>(*p);
    // A lone "." with no digit on either side is not a number. Both "5." and ".5" are, and p then
    // moves past the fraction.
    if (*p == L'.') {
        const wchar_t* q = p + 1;
        std::string fraction;
        for (; IsDigit(*q); ++q, ++fracDigits) fraction += static_cast<char>(*q);
        if (intDigits > 0 || fracDigits > 0) {
            number += '.';
            number += fraction;
            p = q;
        }
    }
    if (intDigits == 0 && fracDigits == 0) return 0.0;
    long exponent = 0;
    // An 'e' with no digits after it, or only a sign, is left unread: "2e" gives 2.
    if (*p == L'e' || *p == L'E') {
        const wchar_t* q = p + 1;
        bool negativeExponent = false;
        if (*q == L'+' || *q == L'-') negativeExponent = *q++ == L'-';
        if (IsDigit(*q)) {
            std::string digits;
            for (; IsDigit(*q); ++q) digits += static_cast<char>(*q);
            number += (negativeExponent ? "e-" : "e") + digits;
            // An exponent of more than six digits is taken as 1000000. This keeps std::stol within
            // range, and the value only feeds the overflow choice below.
            exponent = digits.size() > 6 ? 1000000 : std::stol(digits);
            if (negativeExponent) exponent = -exponent;
        }
    }
    if (found) *found = TRUE;
    // A text that starts at the fraction, such as ".5", is passed on as "0.5".
    if (number[0] == '.') number.insert(number.begin(), '0');
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // On out-of-range, integer digits plus exponent decide the result: "1e400" gives 1 + 400 > 0
    // and so HUGE_VAL, while "1e-400" gives 1 - 400 < 0 and so 0.
    if (result.ec == std::errc::result_out_of_range) value = intDigits + exponent > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

CString SplitAtChar(const CString& text, TCHAR ch, BOOL before) {
    int at = text.Find(ch);
    // A position of 0 is handled like a missing character.
    if (at <= 0) return before ? text : CString();
    return before ? text.Left(at) : text.Mid(at + 1);
}

int IndexOfString(const CStringArray& items, LPCTSTR text) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

CString TextForMessage(const CString& text, int maxChars) {
    if (maxChars < 1 || text.GetLength() <= maxChars) return text;
    // The result holds maxChars characters plus the ellipsis. A maxChars below 1 turns the cut
    // off.
    return text.Left(maxChars) + L"…";
}
