// CIni over real files: the list rule, values of any length, numbers, key
// tests and the operations no command calls yet.
#include <cmath>
#include <iterator>

#include "Ini.h"
#include "TestRun.h"
#include "TextUtils.h"

namespace {

// Each test writes a fresh t.ini into its own temporary folder. Section L holds list values and
// section N holds number-like values, and m_ini is pointed at that file.
class IniTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // In "ideo" the value starts with the UTF-8 bytes of U+3000, an ideographic space. "long"
        // is 64 zeros followed by 5.
        m_dir.WriteBytes("t.ini", "[L]\n"
                                  "two= a ; b ;;\t\n"
                                  "empties=;;  ; \t;\n"
                                  "commas=x,y;z\n"
                                  "lead=;3\n"
                                  "ideo=\xE3\x80\x80" "a;b\n"
                                  "multi=a::b:c:: \n"
                                  "[N]\n"
                                  "seven=7\n"
                                  "half=-0.5x\n"
                                  "word=abc\n"
                                  "exp= 1e3mm\n"
                                  "hex=0x10\n"
                                  "inf=inf\n"
                                  "dot=.5\n"
                                  "long=" + std::string(64, '0') + "5\n"
                                  "empty=\n");
        m_ini.SetFilePath(m_dir.Path(L"t.ini").c_str());
    }
    // Reads a key of section L as a list. The array is seeded with "left over" so that any stale
    // item would show up in the result.
    std::vector<std::wstring> List(const wchar_t* key, const wchar_t* delimiter = L";") {
        CStringArray items;
        items.Add(L"left over");  // the array is emptied first
        m_ini.ReadList(L"L", key, &items, delimiter);
        std::vector<std::wstring> out;
        for (const CString& s : items) out.push_back(s.Str());
        return out;
    }
    TempFolder m_dir;
    CIni m_ini;
};

using Items = std::vector<std::wstring>;

// Traced for "two": splitting " a ; b ;;\t" on ';' gives " a ", " b ", "" and "\t". Trimming makes
// these "a", "b", "" and "", and the empty items are dropped. "lead" loses its empty first item
// the same way.
TEST_F(IniTest, ListRuleTrimsOnlyAsciiBlanksAndDropsEveryEmptyItem) {
    EXPECT_EQ(List(L"two"), Items({L"a", L"b"}));
    EXPECT_EQ(List(L"empties"), Items());
    EXPECT_EQ(List(L"commas"), Items({L"x,y", L"z"}));
    EXPECT_EQ(List(L"lead"), Items({L"3"}));
    EXPECT_EQ(List(L"ideo"), Items({L"\x3000" L"a", L"b"}));  // U+3000 is not a list blank
    EXPECT_EQ(List(L"missing"), Items());
    EXPECT_EQ(List(L"multi", L"::"), Items({L"a", L"b:c"}));  // the whole delimiter is one separator
    // With no delimiter the split is on commas, so "x,y;z" gives "x" and "y;z".
    EXPECT_EQ(List(L"commas", nullptr), Items({L"x", L"y;z"}));  // absent delimiter: ","
    EXPECT_EQ(List(L"two", L""), Items({L"a ; b ;;"}));       // empty delimiter: the value whole
}

// Each of the 300 items is "项目" plus one letter, three characters long. Joined with 299 ';' that
// makes 300*4-1 = 1199 characters, far beyond a short fixed buffer.
TEST_F(IniTest, ValuesOfAnyLengthAreReadWhole) {
    CStringArray items;
    for (int i = 0; i < 300; ++i) items.Add(CString(L"项目") + CString(static_cast<wchar_t>(L'A' + i % 26)));
    EXPECT_TRUE(m_ini.WriteList(L"Big", L"List", items, -1, L";"));
    CString raw = m_ini.ReadValue(L"Big", L"List");
    EXPECT_EQ(raw.GetLength(), 300 * 4 - 1);
    CStringArray back;
    m_ini.ReadList(L"Big", L"List", &back, L";");
    ASSERT_EQ(back.GetSize(), 300);
    // Item 299 takes the letter 'A' + 299 % 26 = 'A' + 13 = 'N'.
    EXPECT_EQ(back[299], L"项目N");
    // Exactly at the buffer step and one below it.
    for (int n : {510, 511, 512, 1023, 1024}) {
        // n copies of 'x', written and read back, on either side of 512 and at 1024.
        CString value(L'x', n);
        m_ini.WriteValue(L"Big", L"Edge", value);
        EXPECT_EQ(m_ini.ReadValue(L"Big", L"Edge"), value) << n;
    }
}

TEST_F(IniTest, ValuesKeysAndDefaults) {
    EXPECT_EQ(m_ini.ReadValue(L"N", L"nothing", L"def"), L"def");
    EXPECT_EQ(m_ini.ReadValue(L"N", L"nothing"), L"");
    // A key that is present but empty reads as "", not as the default. Only a missing key or a
    // null section gives the default.
    EXPECT_EQ(m_ini.ReadValue(L"N", L"empty", L"def"), L"");
    EXPECT_EQ(m_ini.ReadValue(nullptr, L"seven", L"def"), L"def");
    EXPECT_TRUE(m_ini.HasKey(L"N", L"empty"));
    // Both section and key names match regardless of case.
    EXPECT_TRUE(m_ini.HasKey(L"n", L"SEVEN"));
    EXPECT_FALSE(m_ini.HasKey(L"N", L"nothing"));
    EXPECT_FALSE(m_ini.HasKey(L"Nowhere", L"seven"));
    EXPECT_FALSE(m_ini.HasKey(L"N", nullptr));
    EXPECT_FALSE(CIni(m_dir.Path(L"missing.ini").c_str()).HasKey(L"N", L"seven"));

    // An absent value keeps the key with nothing after "="; absent names write nothing.
    EXPECT_TRUE(m_ini.WriteValue(L"N", L"seven", nullptr));
    EXPECT_TRUE(m_ini.HasKey(L"N", L"seven"));
    EXPECT_EQ(m_ini.ReadValue(L"N", L"seven", L"def"), L"");
    // A byte snapshot of the file, to show that writes with a null section or key leave it
    // untouched.
    std::string before = m_dir.ReadBytes("t.ini");
    EXPECT_FALSE(m_ini.WriteValue(nullptr, L"k", L"v"));
    EXPECT_FALSE(m_ini.WriteValue(L"N", nullptr, L"v"));
    EXPECT_EQ(m_dir.ReadBytes("t.ini"), before);

    // The path is a value: a copy outlives its original.
    CIni copy;
    {
        // The original is destroyed at the end of this block, before the copy is used.
        CIni original(m_dir.Path(L"t.ini").c_str());
        copy = original;
    }
    EXPECT_EQ(copy.ReadValue(L"N", L"word"), L"abc");
    // A buffer of four wchar_t takes three characters and the terminator. The return value is
    // still the length of the whole path.
    wchar_t buf[4];
    EXPECT_EQ(copy.GetFilePath(buf, 4), static_cast<DWORD>(m_dir.Path(L"t.ini").size()));
    EXPECT_STREQ(buf, L"F:\\");
    // A null buffer of size zero only reports the path length.
    EXPECT_EQ(copy.GetFilePath(nullptr, 0), static_cast<DWORD>(m_dir.Path(L"t.ini").size()));
}

// A missing or empty value gives the default of 42. A present value with no leading decimal number
// gives 0: "hex" stops after its 0, and "inf" and "word" read as 0. "exp" skips its leading blank
// and reads 1e3 as 1000.
TEST_F(IniTest, RealsAreLeadingDecimalNumbers) {
    struct Case {
        const wchar_t* key;
        double expected;
    } cases[] = {{L"missing", 42.0}, {L"empty", 42.0}, {L"seven", 7.0}, {L"half", -0.5}, {L"word", 0.0},
                 {L"exp", 1000.0},   {L"hex", 0.0},    {L"inf", 0.0},   {L"dot", 0.5},   {L"long", 0.0}};
    for (const Case& c : cases) EXPECT_EQ(m_ini.ReadReal(L"N", c.key, 42.0), c.expected) << win::ToUtf8(c.key);

    // Precision -1 and precision 0 both write six decimals, while 2 writes two.
    EXPECT_TRUE(m_ini.WriteReal(L"W", L"a", 10.0, -1));
    EXPECT_TRUE(m_ini.WriteReal(L"W", L"b", 10.0, 2));
    EXPECT_TRUE(m_ini.WriteReal(L"W", L"c", 10.0, 0));
    EXPECT_EQ(m_ini.ReadValue(L"W", L"a"), L"10.000000");
    EXPECT_EQ(m_ini.ReadValue(L"W", L"b"), L"10.00");
    EXPECT_EQ(m_ini.ReadValue(L"W", L"c"), L"10.000000");
    // Reads 10.00, adds 0.25 and writes the sum back with two decimals.
    EXPECT_TRUE(m_ini.AddToReal(L"W", L"b", 0.25, 2));
    EXPECT_EQ(m_ini.ReadValue(L"W", L"b"), L"10.25");
}

// found is seeded with 2 so that every case proves the parser writes it. An exponent with no
// digits is dropped ("1e" gives 1), a comma ends the number ("1,5" gives 1), and "1e999" overflows
// to HUGE_VAL yet still counts as found. U+3000 is not skipped as a blank, and "nan" and
// "Infinity" are not numbers.
TEST_F(IniTest, TheSharedNumberParserIgnoresLocaleForms) {
    struct Case {
        const wchar_t* text;
        double value;
        BOOL found;
    } cases[] = {
        {L"12.5;-3", 12.5, TRUE}, {L"  -3", -3.0, TRUE}, {L"+4.", 4.0, TRUE},   {L"\t.25mm", 0.25, TRUE},
        {L"1e", 1.0, TRUE},       {L"2E-2x", 0.02, TRUE}, {L"1e+", 1.0, TRUE},   {L"-.", 0.0, FALSE},
        {L"0x1A", 0.0, TRUE},     {L"nan", 0.0, FALSE},   {L"Infinity", 0.0, FALSE}, {L"", 0.0, FALSE},
        {L"1,5", 1.0, TRUE},      {L"\x3000" L"5", 0.0, FALSE}, {L"1e999", HUGE_VAL, TRUE},
    };
    for (const Case& c : cases) {
        BOOL found = 2;
        EXPECT_EQ(ParseLeadingNumber(c.text, &found), c.value) << win::ToUtf8(c.text);
        EXPECT_EQ(found, c.found) << win::ToUtf8(c.text);
    }
    // A null text parses as 0 when no found pointer is given.
    EXPECT_EQ(ParseLeadingNumber(nullptr), 0.0);
}

// The split is at the first '*': "a*b*c" gives "a" and "b*c". When there is no '*', or the '*' is
// the first character, the text before is the whole text and the text after is empty.
TEST_F(IniTest, SplitAtCharKeepsTheWholeTextWhenTheCharacterLeads) {
    struct Case {
        const wchar_t* text;
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {{L"12*34", L"12", L"34"}, {L"*34", L"*34", L""}, {L"1234", L"1234", L""},
                 {L"12*", L"12", L""},     {L"a*b*c", L"a", L"b*c"}, {L"", L"", L""}};
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAtChar(c.text, L'*', TRUE), c.before) << win::ToUtf8(c.text);
        EXPECT_EQ(SplitAtChar(c.text, L'*', FALSE), c.after) << win::ToUtf8(c.text);
    }
    // IndexOfString matches case exactly: "partno" finds index 1 and "PARTNO" finds nothing.
    CStringArray items;
    items.Add(L"PartNo");
    items.Add(L"partno");
    EXPECT_EQ(IndexOfString(items, L"partno"), 1);
    EXPECT_EQ(IndexOfString(items, L"PARTNO"), -1);
}

TEST_F(IniTest, IntegersFlagsCharactersAndBytes) {
    struct IntCase {
        int value;
        int base;
        const wchar_t* stored;
    } ints[] = {{5, 2, L"101"}, {0, 2, L"0"}, {8, 8, L"10"}, {255, 16, L"FF"}, {-3, 10, L"-3"}, {12, 7, L"12"}};
    // Each value is read back with the base it was written in. Base 7 stores 12 as "12", its
    // decimal form.
    for (const IntCase& c : ints) {
        EXPECT_TRUE(m_ini.WriteInteger(L"I", L"v", c.value, c.base));
        EXPECT_EQ(m_ini.ReadValue(L"I", L"v"), c.stored);
        EXPECT_EQ(m_ini.ReadInteger(L"I", L"v", 99, c.base), c.value);
    }
    EXPECT_EQ(m_ini.ReadInteger(L"I", L"none", 99), 99);
    // 4000000000 is above INT_MAX but fits an unsigned value.
    EXPECT_TRUE(m_ini.WriteUnsigned(L"I", L"u", 4000000000u));
    EXPECT_EQ(m_ini.ReadUnsigned(L"I", L"u", 0), 4000000000u);
    // The missing key starts from 0, so 5 + 20 = 25 is stored in base 16 as "19".
    EXPECT_TRUE(m_ini.AddToInteger(L"I", L"sum", 5, 16));
    EXPECT_TRUE(m_ini.AddToInteger(L"I", L"sum", 20, 16));
    EXPECT_EQ(m_ini.ReadValue(L"I", L"sum"), L"19");
    EXPECT_TRUE(m_ini.AddToUnsigned(L"I", L"usum", 3));
    EXPECT_EQ(m_ini.ReadUnsigned(L"I", L"usum", 0), 3u);

    struct FlagCase {
        const char* stored;
        BOOL expected;
    } flags[] = {{"yes", TRUE}, {"TRUE", TRUE}, {"0", FALSE}, {"12", TRUE}, {"no", FALSE}, {"", TRUE}};
    // "yes", "TRUE" and any nonzero number read as true, and "0" and "no" as false. An empty value
    // gives the default, TRUE here.
    for (const FlagCase& c : flags) {
        m_ini.WriteValue(L"F", L"f", CString(c.stored));
        EXPECT_EQ(m_ini.ReadFlag(L"F", L"f", TRUE), c.expected) << c.stored;
    }
    // The missing key toggles from false and writes "1". The second toggle writes "0".
    EXPECT_TRUE(m_ini.ToggleFlag(L"F", L"t"));
    EXPECT_EQ(m_ini.ReadValue(L"F", L"t"), L"1");
    EXPECT_TRUE(m_ini.ToggleFlag(L"F", L"t"));
    EXPECT_EQ(m_ini.ReadValue(L"F", L"t"), L"0");
    // Only the value's first character is read. An empty value gives the default '?'.
    EXPECT_EQ(m_ini.ReadCharacter(L"N", L"word", L'?'), L'a');
    EXPECT_EQ(m_ini.ReadCharacter(L"N", L"empty", L'?'), L'?');
    EXPECT_TRUE(m_ini.WriteCharacter(L"F", L"c", L'图'));
    EXPECT_EQ(m_ini.ReadValue(L"F", L"c"), L"图");

    const BYTE bytes[] = {0x01, 0xAB, 0xFF};
    // Each byte is written as two uppercase hex digits.
    EXPECT_TRUE(m_ini.WriteHexBytes(L"H", L"b", bytes, 3));
    EXPECT_EQ(m_ini.ReadValue(L"H", L"b"), L"01ABFF");
    // Appending the first byte again makes "01ABFF01", four bytes.
    EXPECT_TRUE(m_ini.AppendHexBytes(L"H", L"b", bytes, 1));
    BYTE out[8] = {};
    // With a null buffer the call returns the stored byte count, 4.
    EXPECT_EQ(m_ini.ReadHexBytes(L"H", L"b", nullptr, 0), 4u);
    // Starting at offset 1 skips the first byte and copies the other 3. Offset 4 lies past the end
    // and copies none.
    EXPECT_EQ(m_ini.ReadHexBytes(L"H", L"b", out, 8, 1), 3u);
    EXPECT_EQ(std::vector<BYTE>(out, out + 3), std::vector<BYTE>({0xAB, 0xFF, 0x01}));
    EXPECT_EQ(m_ini.ReadHexBytes(L"H", L"b", out, 8, 4), 0u);
    m_ini.WriteValue(L"H", L"odd", L"abC");  // either case; the odd last digit is ignored
    EXPECT_EQ(m_ini.ReadHexBytes(L"H", L"odd", out, 8), 1u);
    EXPECT_EQ(out[0], 0xAB);
    // "abc" yields 0xAB and drops the odd 'c'. "-0.5x" begins with '-', which is not a hex digit,
    // so it yields no bytes.
    EXPECT_EQ(m_ini.ReadHexBytes(L"N", L"word", out, 8), 1u);
    EXPECT_EQ(m_ini.ReadHexBytes(L"N", L"half", out, 8), 0u);

    // Pt and Rc hold two and four LONGs, which is 8 and 16 bytes.
    struct Pt {
        LONG x, y;
    };
    struct Rc {
        LONG left, top, right, bottom;
    };
    // A negative x and a y above the 16-bit range both survive the round trip.
    EXPECT_TRUE(m_ini.WritePointValue(L"H", L"p", Pt{-5, 70000}));
    Pt p = m_ini.ReadPointValue(L"H", L"p", Pt{0, 0});
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 70000);
    EXPECT_TRUE(m_ini.WriteRectValue(L"H", L"r", Rc{1, 2, 3, 4}));
    EXPECT_EQ(m_ini.ReadRectValue(L"H", L"r", Rc{}).bottom, 4);
    EXPECT_EQ(m_ini.ReadRectValue(L"H", L"p", Rc{9, 9, 9, 9}).left, 9);  // 8 bytes are too few
}

TEST_F(IniTest, SectionsAndKeysAreCopiedRenamedAndRemoved) {
    // Section A has k1, a padded and quoted k2, a line with no '=' and a line with an empty key.
    // Only k1 and k2 are counted as keys.
    m_dir.WriteBytes("s.ini", "[A]\nk1=1\n k2 = \" two \"\nbare\n=x\n[B]\nb=1\n");
    CIni ini(m_dir.Path(L"s.ini").c_str());
    CStringArray names;
    ini.ReadSectionNames(&names);
    EXPECT_EQ(names.GetSize(), 2);
    EXPECT_TRUE(ini.HasSection(L"a"));
    EXPECT_FALSE(ini.HasSection(L"C"));
    ini.ReadKeyNames(L"A", &names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[1], L"k2");
    wchar_t buf[16];
    // The key names come back as a double-null-terminated list: "k1\0k2\0\0", seven characters.
    EXPECT_EQ(ini.ReadKeyNamesToBuffer(L"A", buf, 16), 7u);
    EXPECT_EQ(std::wstring(buf, 7), std::wstring(L"k1\0k2\0\0", 7));
    // A null buffer still reports a size: 3 for the value "1".
    EXPECT_EQ(ini.ReadListToBuffer(L"B", L"b", nullptr, 0), 3u);

    struct Case {
        const char* what;
        BOOL result;
    } cases[] = {
        {"copy A to a", ini.DuplicateSection(L"A", L"a", FALSE)},
        {"copy missing", ini.DuplicateSection(L"Z", L"C", FALSE)},
        {"copy onto B, asked to fail", ini.DuplicateSection(L"A", L"B", TRUE)},
        {"copy A to C", ini.DuplicateSection(L"A", L"C", FALSE)},
        {"rename C to D", ini.RenameSection(L"C", L"D", FALSE)},
        {"key onto itself", ini.DuplicateKey(L"A", L"k1", L"a", L"K1", FALSE)},
        {"key onto existing, asked to fail", ini.DuplicateKey(L"A", L"k1", L"B", L"b", TRUE)},
        {"rename key", ini.RenameKey(L"D", L"k1", L"B", L"moved", FALSE)},
        {"append", ini.AppendToValue(L"B", L"moved", L"+")},
    };
    // Each call runs in array order and sees the file as the previous call left it. A to a fails
    // because names ignore case, Z does not exist, and B exists while the copy was asked to fail.
    // A to C succeeds and C is renamed to D. K1 in a is k1 itself, B already has b, and D's k1
    // moves to B as "moved".
    BOOL expected[] = {FALSE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE, TRUE, TRUE};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;

    EXPECT_FALSE(ini.HasSection(L"C"));
    // Reading strips the surrounding quotes and the blanks around '=', but keeps the spaces inside
    // the quotes.
    EXPECT_EQ(ini.ReadValue(L"D", L"k2"), L" two ");  // the quotes travel with the copy
    EXPECT_FALSE(ini.HasKey(L"D", L"k1"));
    // "moved" took k1's value "1", and appending "+" gives "1+".
    EXPECT_EQ(ini.ReadValue(L"B", L"moved"), L"1+");
    EXPECT_TRUE(ini.RemoveKey(L"B", L"moved"));
    EXPECT_TRUE(ini.RemoveSection(L"D"));
    // Once the added key and section are removed, the file matches its first bytes. The lines the
    // edits did not touch, including "bare" and "=x", were kept as written.
    EXPECT_EQ(m_dir.ReadBytes("s.ini"), "[A]\nk1=1\n k2 = \" two \"\nbare\n=x\n[B]\nb=1\n");
}

}  // namespace
