// CString and the collections behave as the programs rely on.
#include "TestRun.h"
#include "afx/afx.h"

namespace {

class StringTest : public RunTest {};

// Left(-1) gives an empty string rather than throwing, and Mid(-3) starts from index 0, so a
// computed count or start outside the string is clamped to it.
TEST_F(StringTest, SubstringsClampInsteadOfThrowing) {
    CString s(L"abc");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(10), L"abc");
    EXPECT_EQ(s.Right(2), L"bc");
    EXPECT_EQ(s.Mid(-3), L"abc");
    EXPECT_EQ(s.Mid(5), L"");
    EXPECT_EQ(s.Mid(1, 10), L"bc");
    // GetLength() - 4 is 3 - 4 = -1, so this is Left(-1): a length worked out below zero still
    // yields the empty string.
    EXPECT_EQ(s.Left(s.GetLength() - 4), L"");  // a 3-character name minus 4 characters
    // In "a\b\c" the backslashes sit at indices 1 and 3, and ReverseFind returns the last one.
    EXPECT_EQ(CString(L"a\\b\\c").ReverseFind(L'\\'), 3);
    // The search starts at index 1 but the result is counted from the start of the string: "c" is
    // at 2.
    EXPECT_EQ(s.Find(L"c", 1), 2);
    EXPECT_EQ(s.Find(L'x'), -1);
}

TEST_F(StringTest, CaseFoldsOnlyAsciiAndTrimKnowsIdeographicSpace) {
    CString s(L"vovi-a4lÄ");
    EXPECT_EQ(s.MakeUpper(), L"VOVI-A4LÄ");
    EXPECT_EQ(CString(L"Ravo-V3").CompareNoCase(L"RAVO-v3"), 0);
    // Only ASCII letters are folded, so a non-ASCII pair such as ä and Ä compares unequal.
    EXPECT_NE(CString(L"ä").CompareNoCase(L"Ä"), 0);
    CString t(L"\x3000 text\t\r\n");
    // U+3000, the ideographic space, is trimmed along with the blank, tab, CR and LF.
    EXPECT_EQ(t.Trim(), L"text");
    CString dots(L"钻孔...");
    // TrimRight removes every trailing repeat of the character, here all three dots.
    EXPECT_EQ(dots.TrimRight(L'.'), L"钻孔");
}

TEST_F(StringTest, GetBufferProtocol) {
    CString s;
    wchar_t* p = s.GetBuffer(8);
    wcscpy(p, L"abc");
    // With no length given, ReleaseBuffer takes the length up to the first null, so "abc" gives
    // length 3.
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"abc");
    p = s.GetBuffer(4);
    wcscpy(p, L"toolong!");  // writes past the four characters handed out
    // The overrun is reported at ReleaseBuffer, so it must be announced as expected before that
    // call.
    sim::ExpectMisuse("buffer-overrun");
    s.ReleaseBuffer();
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "buffer-overrun"), 1u);
}

TEST_F(StringTest, NumberParsingOfTheRuntime) {
    EXPECT_EQ(_wtoi(L"  42abc"), 42);
    EXPECT_EQ(_wtoi(L"x"), 0);
    // Values beyond the int range saturate at INT_MAX and INT_MIN rather than wrapping.
    EXPECT_EQ(_wtoi(L"99999999999"), 2147483647);
    EXPECT_EQ(_wtoi(L"-99999999999"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(_wtof(L"1.5e2"), 150.0);
}

TEST_F(StringTest, StringArrayThrowsOutOfRange) {
    CStringArray a;
    a.Add(L"x");
    EXPECT_EQ(a.GetAt(0), L"x");
    bool thrown = false;
    try {
        a.GetAt(1);
    } catch (CException* e) {
        thrown = true;
        // The exception is thrown as a pointer, and the catcher must Delete it.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "array-index"), 1u);
}

TEST_F(StringTest, MapKeysAreExactAndIterateInInsertionOrder) {
    // A few keys, and as many again as a map holds before it is indexed.
    for (int more : {0, 100}) {
        CMapStringToString map;
        for (int i = 0; i < more; ++i) map.SetAt((L"K" + std::to_wstring(i)).c_str(), L"k");
        // All the keys are removed again, so with more = 100 the map is empty but has already been
        // indexed before the real keys arrive.
        for (int i = 0; i < more; i += 2) map.RemoveKey((L"K" + std::to_wstring(i)).c_str());
        for (int i = 1; i < more; i += 2) map.RemoveKey((L"K" + std::to_wstring(i)).c_str());
        map.SetAt(L"MatKind", L"1");
        // Keys are case-sensitive: "MATKIND" is a second entry, not an overwrite of "MatKind".
        map.SetAt(L"MATKIND", L"2");
        map[L"DRAW'NO."] = L"A-1";
        map.SetAt(L"MatKind", L"3");
        EXPECT_EQ(map.GetCount(), 3);
        CString v;
        ASSERT_TRUE(map.Lookup(L"MatKind", v));
        EXPECT_EQ(v, L"3");
        EXPECT_FALSE(map.Lookup(L"matkind", v));
        map.RemoveKey(L"MATKIND");
        std::vector<std::wstring> keys;
        CString key, value;
        for (POSITION pos = map.GetStartPosition(); pos;) {
            map.GetNextAssoc(pos, key, value);
            keys.push_back(key.GetString());
        }
        // Overwriting "MatKind" kept its first place, and removing "MATKIND" closed the gap
        // without reordering the rest.
        EXPECT_EQ(keys, (std::vector<std::wstring>{L"MatKind", L"DRAW'NO."}));
        for (int i = 0; i < more; ++i) map.SetAt((L"K" + std::to_wstring(i)).c_str(), std::to_wstring(i).c_str());
        EXPECT_EQ(map.GetCount(), more + 2);
        // With more = 0 there is no K7, so RemoveKey returns false and the || !more keeps the
        // check passing.
        EXPECT_TRUE(map.RemoveKey(L"K7") || !more);
        EXPECT_FALSE(map.Lookup(L"K7", v));
        EXPECT_EQ(map.Lookup(L"K99", v), more > 0);
        EXPECT_EQ(map.Lookup(L"DRAW'NO.", v), TRUE);
        EXPECT_EQ(v, L"A-1");
    }
}

}  // namespace
