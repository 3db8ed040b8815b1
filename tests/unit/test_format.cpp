// The formatter follows the Windows wide-printf rules.
#include "TestRun.h"
#include "afx/afx.h"

namespace {

class FormatTest : public RunTest {};

TEST_F(FormatTest, ConversionsTheProgramsUse) {
    struct Case {
        CString got;
        const wchar_t* want;
    };
    CString name(L"图框");
    CString s1, s2;
    // The doubled %% yields a literal %, so s1 becomes %.3f; formatting 2/3 with it gives 0.667,
    // which is checked among the cases.
    s1.Format(L"%%.%df", 3);
    s2.Format(s1, 2.0 / 3.0);
    // On this wide formatter %s takes a wide string and %S a narrow one, %02X pads 7 to 07, %.0f
    // of 2.5 rounds away from zero to 3, and a null %s prints (null).
    const Case cases[] = {
        {afx::FormatW(L"%d", -42), L"-42"},
        {afx::FormatW(L"%ld", static_cast<LONG>(123456)), L"123456"},
        {afx::FormatW(L"%u", 4000000000u), L"4000000000"},
        {afx::FormatW(L"%o", 8), L"10"},
        {afx::FormatW(L"%X", 0x633), L"633"},
        {afx::FormatW(L"%02X", 7), L"07"},
        {afx::FormatW(L"%4d", 12), L"  12"},
        {afx::FormatW(L"%2d", 123), L"123"},
        {afx::FormatW(L"%c", L'孔'), L"孔"},
        {afx::FormatW(L"%s", name), L"图框"},
        {afx::FormatW(L"%s", L"wide"), L"wide"},
        {afx::FormatW(L"%S", "narrow"), L"narrow"},
        {afx::FormatW(L"%f", 1.5), L"1.500000"},
        {afx::FormatW(L"%lf", 2.25), L"2.250000"},
        {afx::FormatW(L"%.0f", 2.5), L"3"},
        {afx::FormatW(L"%.0f", -2.5), L"-3"},
        {afx::FormatW(L"%.1f", 0.25), L"0.3"},
        {afx::FormatW(L"%.2f", 1.005), L"1.00"},  // 1.005 is below the tie in binary
        {afx::FormatW(L"%.2f", 0.125), L"0.13"},  // an exact tie rounds away from zero
        {afx::FormatW(L"%.17g", 0.1), L"0.10000000000000001"},
        {afx::FormatW(L"%%"), L"%"},
        {s2, L"0.667"},
        {afx::FormatW(L"%sX0%d", name, 5), L"图框X05"},
        {afx::FormatW(L"%s T=%s", L"A", L"3"), L"A T=3"},
        {afx::FormatW(L"%s%.2f", L"Φ", 12.5), L"Φ12.50"},
        {afx::FormatW(L"0%d", 7), L"07"},
        {afx::FormatW(L"%-5s|", L"ab"), L"ab   |"},
        {afx::FormatW(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {afx::FormatW(L"%f", 1.0 / 0.0), L"inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::wstring(c.got.GetString()), std::wstring(c.want));
}

TEST_F(FormatTest, MismatchPrintsPlaceholderAndIsRecorded) {
    struct Case {
        std::wstring got;
        const wchar_t* want;
    };
    // One expected misuse is registered for each of the four bad cases below.
    sim::ExpectMisuse("format-mismatch");
    sim::ExpectMisuse("format-mismatch");
    sim::ExpectMisuse("format-mismatch");
    sim::ExpectMisuse("format-mismatch");
    // A bad conversion prints <?> in its place while the rest still formats: a string for %d, a
    // number for %s, a missing second argument, and %s with no argument at all.
    const Case cases[] = {
        {afx::FormatW(L"%d", L"text"), L"<?>"},
        {afx::FormatW(L"%s", 5), L"<?>"},
        {afx::FormatW(L"%d %d", 1), L"1 <?>"},
        {afx::FormatW(L"100%s"), L"100<?>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, std::wstring(c.want));
    // The count confirms that each mismatch was recorded once and no more.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "format-mismatch"), 4u);
}

}  // namespace
