// The title block: frame styles and drawings, the values the two frame
// dialogs build, and the material kind in both directions.
#include <map>

#include "BlockAttributes.h"
#include "Commands.h"
#include "DrawingCheck.h"
#include "FrameGeometry.h"
#include "SharedTexts.h"
#include "TestRun.h"
#include "TitleBlock.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arxinner/symtab.h"

namespace {

using Values = std::map<std::wstring, std::wstring>;

CMapStringToString AsMap(const Values& values) {
    CMapStringToString map;
    for (const auto& [k, v] : values) map.SetAt(k.c_str(), v.c_str());
    return map;
}

// Dialog controls as a table of texts; a control not set is empty.
ControlTextFn Controls(std::map<int, std::wstring> texts) {
    return [texts](int id) {
        auto it = texts.find(id);
        return CString(it == texts.end() ? L"" : it->second.c_str());
    };
}

const wchar_t* const kTicks[] = {L"J", L"A", L"P", L"B", L"Z", L"C"};

TEST(TitleBlockTables, TagLookupIsExactAndTheTablesHaveTheirSizes) {
    EXPECT_EQ(g_nFrameControlTagCount, 24);
    EXPECT_EQ(g_nModifyFrameControlCount, 28);
    EXPECT_EQ(FindFrameTagIndex(L"CUSTOMER"), 0);
    EXPECT_EQ(FindFrameTagIndex(L"MatKind"), 22);
    EXPECT_EQ(FindFrameTagIndex(L"STDMAT"), 23);
    for (const wchar_t* missing : {L"MATKIND", L"matkind", L"customer", L"CUSTOMER ", L""})
        EXPECT_EQ(FindFrameTagIndex(missing), -1) << win::ToUtf8(missing);
}

TEST(TitleBlockValues, InsertionTicksOnlyTheChosenKind) {
    struct Case {
        const wchar_t* kind;
        const wchar_t* tick;  // null: no tick
    };
    const Case cases[] = {{L"钣金", L"P"}, {L"机加", L"J"}, {L"工艺", L"C"}, {L"钣金 ", nullptr}, {L"钣金件", nullptr},
                          {L"", nullptr}};
    for (const Case& c : cases) {
        CMapStringToString map;
        BuildInsertFrameAttributes(Controls({{111, c.kind}, {115, L" 12-345 "}, {171, L"80"}, {119, L"120"}}), map);
        Values v = MapContents(map);
        for (const wchar_t* tick : kTicks) {
            bool chosen = c.tick && std::wstring(tick) == c.tick;
            EXPECT_EQ(v.count(tick), chosen ? 1u : 0u) << win::ToUtf8(c.kind) << " " << win::ToUtf8(tick);
            if (chosen) {
                EXPECT_EQ(v[tick], L"V");
            }
        }
        EXPECT_EQ(v[L"MATKIND"], c.kind);
        EXPECT_EQ(v[L"MatKind"], c.kind);  // the insertion table's own key, beside MATKIND
        EXPECT_EQ(v[L"VTHCODE"], L"* 12-345 *");
        EXPECT_EQ(v[L"DRAW'NO."], L" 12-345 ");
        EXPECT_EQ(v[L"WIDTH"], L"80");
        EXPECT_EQ(v[L"LEN"], L"120");
        EXPECT_EQ(v.count(L"UNIT"), 0u);  // no control of the insertion dialog
        EXPECT_EQ(v.size(), 24u + 2u + (c.tick ? 1u : 0u));
    }
}

TEST(TitleBlockValues, ModificationWritesAllSixTicks) {
    CMapStringToString map = AsMap({{L"J", L"V"}, {L"UNIT", L"PCS"}, {L"HOLEQTY", L"4"}});
    BuildModifyFrameAttributes(Controls({{111, L"钣金"}, {115, L"A-1"}, {172, L"33"}, {171, L"not this"}, {126, L"SET"}}),
                               map);
    Values v = MapContents(map);
    for (const wchar_t* tick : kTicks) EXPECT_EQ(v[tick], std::wstring(tick) == L"P" ? L"V" : L"") << win::ToUtf8(tick);
    EXPECT_EQ(v[L"WIDTH"], L"33");
    EXPECT_EQ(v[L"UNIT"], L"SET");
    EXPECT_EQ(v[L"HOLEQTY"], L"4");  // not the dialog's: kept
    EXPECT_EQ(v[L"VTHCODE"], L"*A-1*");
    EXPECT_EQ(v[L"MATKIND"], L"钣金");
    EXPECT_EQ(v.count(L"MatKind"), 0u);
}

TEST(TitleBlockValues, ReadingBackLetsTheLastTickDecide) {
    struct Case {
        Values frame;
        const wchar_t* kind;
    };
    const Case cases[] = {
        {{{L"J", L"V"}, {L"C", L"V"}}, L"工艺"},
        {{{L"Z", L"V"}, {L"B", L"V"}}, L"外购"},  // B is tested after Z
        {{}, L"钣金"},
        {{{L"MATKIND", L"包材"}}, L"包材"},
        {{{L"MATKIND", L"包材"}, {L"J", L"V"}, {L"A", L""}}, L"机加"},
        {{{L"MATKIND", L"其他"}, {L"P", L"v"}}, L"其他"},  // a tick is "V" exactly
    };
    for (const Case& c : cases) EXPECT_EQ(ReadMaterialKind(AsMap(c.frame)), c.kind);

    std::map<int, std::wstring> shown;
    ShowFrameAttributes(AsMap({{L"CUSTOMER", L"ACME"}, {L"Z", L"V"}}),
                        [&](int id, const CString& text) { shown[id] = text.GetString(); });
    EXPECT_EQ(shown.size(), 29u);  // the 28 fields and the kind
    EXPECT_EQ(shown[104], L"ACME");
    EXPECT_EQ(shown[126], L"");
    EXPECT_EQ(shown[111], L"装配");
}

TEST(TitleBlockStyles, OneTableNamesBlockAndFile) {
    struct Case {
        const wchar_t* style;
        const wchar_t* block;
        int radio;
    };
    const Case cases[] = {{L"A3", L"RAVO-V3", 158}, {L"A4L", L"VOVI-A4L", 157}, {L"A4P", L"VOVI-A4P", 156}};
    for (const Case& c : cases) {
        const FrameStyleInfo* s = FindFrameStyle(c.style);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->blockName, c.block);
        EXPECT_EQ(s->radioId, c.radio);
    }
    EXPECT_EQ(FindFrameStyle(L"a3"), nullptr);
    EXPECT_EQ(FindFrameStyle(L"VOVI-A3"), nullptr);
}

// The frames as the insertion places them: the block and drawing of the
// style's table, values from the dialog, ticks at the drawing's defaults.
class FrameInsertTest : public PluginTest {
protected:
    AcDbObjectId InsertFrame(const FrameStyleInfo& style, const CMapStringToString& values) {
        AcDbObjectId block;
        EnsureBlockFromDwg(FrameDrawingPath(style), style.blockName, &block);
        EXPECT_FALSE(block.isNull()) << win::ToUtf8(style.blockName);
        CMapStringToString map = values;
        AcDbObjectId ref;
        InsertBlockWithAttributes(&ref, AcGePoint3d(500, 300, 0), block, AcGeScale3d(1.0), &map, L"0");
        return ref;
    }
    static std::wstring BlockNameOf(AcDbObjectId ref) {
        arxsim::InternalAccess internal;
        auto* r = arxsim::Peek<AcDbBlockReference>(ref);
        return arxsim::SymbolTableAccess::Name(arxsim::Peek<AcDbBlockTableRecord>(r->blockTableRecord()));
    }
};

TEST_F(FrameInsertTest, EveryStyleInsertsItsBlockWithTheTitleBlockTags) {
    CMapStringToString values;
    BuildInsertFrameAttributes(Controls({{111, L"钣金"}, {115, L"P-100"}, {116, L"支架"}, {171, L"50"}}), values);
    for (int i = 0; i < g_nFrameStyleCount; ++i) {
        const FrameStyleInfo& style = g_FrameStyles[i];
        AcDbObjectId ref = InsertFrame(style, values);
        ASSERT_FALSE(ref.isNull());
        EXPECT_EQ(BlockNameOf(ref), style.blockName);

        CMapStringToString read;
        ASSERT_EQ(GetBlockAttributes(ref, read), 0);
        Values v = MapContents(read);
        // Every tag of the title block but the mixed-case MatKind, which nothing reads back.
        EXPECT_EQ(v.size(), 39u);
        EXPECT_EQ(v.count(L"MatKind"), 0u);
        EXPECT_EQ(v[L"P"], L"V");
        for (const wchar_t* tick : {L"J", L"A", L"B", L"Z", L"C"}) EXPECT_EQ(v[tick], L"") << win::ToUtf8(tick);
        EXPECT_EQ(v[L"MATKIND"], L"钣金");
        EXPECT_EQ(v[L"PART'NAME"], L"支架");
        EXPECT_EQ(v[L"VTHCODE"], L"*P-100*");
        EXPECT_EQ(v[L"UNIT"], L"");
        EXPECT_EQ(ReadMaterialKind(read), L"钣金");

        // Modified as 机加: all six ticks are written, one "V".
        BuildModifyFrameAttributes(Controls({{111, L"机加"}, {115, L"P-100"}}), read);
        ASSERT_EQ(SetBlockAttributes(ref, read), 0);
        CMapStringToString after;
        GetBlockAttributes(ref, after);
        EXPECT_EQ(ReadMaterialKind(after), L"机加");
        EXPECT_EQ(MapContents(after)[L"P"], L"");
    }
    KeepDrawingForCheck(acdbHostApplicationServices()->workingDatabase(), "three-frames");
}

// The A3 frame is RAVO-V3 from RAVO-V3.dwg: the commands' frame test takes
// it, its points come from its section of BlockLocation.ini, and the
// all-frames selection finds it, as it finds every frame as inserted.
TEST_F(FrameInsertTest, AnA3FrameIsRecognisedWhereverFramesAre) {
    CMapStringToString values;
    AcDbObjectId a3 = InsertFrame(*FindFrameStyle(L"A3"), values);
    EXPECT_EQ(BlockNameOf(a3), L"RAVO-V3");
    EXPECT_TRUE(IsFrameBlock(a3));
    AcGeScale3d scale;
    AcGePoint3dArray points;
    GetFramePoints(a3, &scale, points);
    ASSERT_EQ(points.length(), 5);
    // The A3 sheet is drawn 210/297 unit per mm: 296.97 x 210 at scale 1.
    EXPECT_NEAR(points[kFrameLB].x, 500 - 148.484848, 1e-6);
    EXPECT_NEAR(points[kFrameLB].y, 300 - 105, 1e-6);
    EXPECT_NEAR(points[kFrameRT].x, 500 + 148.484848, 1e-6);
    EXPECT_NEAR(points[kFrameRT].y, 300 + 105, 1e-6);
    AcDbObjectId a4 = InsertFrame(*FindFrameStyle(L"A4P"), values);
    arxsim::AddToModelSpace(acdbHostApplicationServices()->workingDatabase(),
                            new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));

    const CString frames = FrameSelectionFilter();
    resbuf* filter = acutBuildList(2, frames.GetString(), RTNONE);
    ads_name set;
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, filter, set), RTNORM);
    acutRelRb(filter);
    Adesk::Int32 length = 0;
    acedSSLength(set, &length);
    EXPECT_EQ(length, 2);
    std::vector<AcDbObjectId> found = arxsim::SelectionSetIds(set);
    EXPECT_EQ(found, (std::vector<AcDbObjectId>{a3, a4}));
    acedSSFree(set);
}

}  // namespace
