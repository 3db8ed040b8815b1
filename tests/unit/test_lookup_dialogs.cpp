// The part and process lookup and the product information query on the
// sample database: the data sources and filters, a first query from a
// preset number, the step preview, and what OK hands to the opener.
#include <algorithm>

#include "DbFixture.h"
#include "DiaQueryInfo.h"
#include "DiaQueryProcInfo.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TestRun.h"

namespace {

using Rows = std::vector<std::wstring>;

// The texts of a list, one "a|b|c" line per row.
Rows ListRows(const CListCtrl& list) {
    Rows rows;
    // Without a header control the column count is zero, so every row still gives a line, but an
    // empty one.
    int columns = list.GetHeaderCtrl() ? list.GetHeaderCtrl()->GetItemCount() : 0;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::wstring line;
        // A bar goes before every cell but the first, so empty cells keep their place: cells "1",
        // "下料" and "" give "1|下料|".
        for (int c = 0; c < columns; ++c) line += (c ? L"|" : L"") + list.GetItemText(r, c).Str();
        rows.push_back(line);
    }
    return rows;
}

// Only the first column, sorted, so the comparisons don't depend on the order in which the dialog
// fills the list; duplicate part numbers stay.
Rows Column0(const CListCtrl& list) {
    Rows rows;
    for (int r = 0; r < list.GetItemCount(); ++r) rows.push_back(list.GetItemText(r, 0).Str());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Keeps what the lists show whenever OK or Cancel is pressed.
template <class TDialog>
class Observed : public TDialog {
public:
    Rows parts, steps;
    // Stays -1 when no row is selected, or when neither OK nor Cancel arrives.
    int selected = -1;

protected:
    // The lists are read before the command is passed on, because the base handler is where OK or
    // Cancel ends the dialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            CListCtrl* partList = static_cast<CListCtrl*>(this->GetDlgItem(IDC_LOOKUP_LIST));
            parts = Column0(*partList);
            POSITION pos = partList->GetFirstSelectedItemPosition();
            // Only the first selected row is kept, as an index into the list's own order and not
            // into the sorted parts.
            selected = pos ? partList->GetNextSelectedItem(pos) : -1;
            // Where the dialog has no step list, steps is left empty.
            if (CWnd* stepList = this->GetDlgItem(CDiaQueryProcInfo::IDC_STEPS))
                steps = ListRows(*static_cast<CListCtrl*>(stepList));
        }
        return TDialog::OnCommand(wParam, lParam);
    }
};

class LookupTest : public PluginTest {
protected:
    // The titles are written before each test, so every dialog reads the same twelve columns.
    void SetUp() override {
        PluginTest::SetUp();
        // Twelve titles: the list shows neither Way nor RelaField.
        CIni(GetModuleDir() + g_szConfigIni)
            .WriteValue(L"EXPORTDATA", L"ListTitle", L"图号;名称;客户料号;版次;规格;材质;料厚;表面处理;颜色;用量;客户;机型");
    }
    template <class TDialog>
    INT_PTR Run(TDialog& dlg) {
        // The override is held for the whole modal run, so the dialog template is looked up in
        // this module's resources.
        CAcModuleResourceOverride resources;
        return dlg.DoModal();
    }
    ShopDb m_db;
};

// Already in the order Column0 returns; the first test also uses the count of seven to check that
// the table is unchanged.
const Rows kLibrary = {L"P-10001", L"P-10002", L"P-10003", L"P-10004", L"P-10005", L"P-10006", L"P-10007"};

TEST_F(LookupTest, TheDataSourcesAndFiltersOfThePartList) {
    struct Case {
        const wchar_t* radio;  // nullptr: the default, 标准零件库
        const wchar_t* filter;
        const wchar_t* text;
        Rows parts;
    } cases[] = {
        {nullptr, nullptr, nullptr, kLibrary},
        {L"131", nullptr, nullptr, {L"P-10001", L"P-10004"}},
        {L"156", nullptr, nullptr, {L"QEV-1001"}},
        {L"158", nullptr, nullptr, {}},  // all ten: checked below
        {L"158", L"102", L"P-10001", {L"P-10001", L"P-10001"}},
        {nullptr, L"100", L"板", {L"P-10002", L"P-10003"}},
        {nullptr, L"103", L"c-2005", {L"P-10005"}},
        {nullptr, L"101", L"*40*", {L"P-10005", L"P-10006"}},
        {nullptr, L"102", L"P-1000'1", {}},
    };
    // Each case queues its script first and ends with a close, so the dialog runs the steps and
    // DoModal returns IDCANCEL.
    for (const Case& c : cases) {
        if (c.radio) Script(std::wstring(L"tick 工艺流程查询 ") + c.radio);
        if (c.filter) {
            // The filter control is clicked before text is typed into it.
            Script(std::wstring(L"click 工艺流程查询 ") + c.filter);
            Script(std::wstring(L"type 工艺流程查询 ") + c.filter + L" \"" + c.text + L"\"");
        }
        Script(L"click 工艺流程查询 105");
        Script(L"close 工艺流程查询");
        Observed<CDiaQueryProcInfo> dlg;
        EXPECT_EQ(Run(dlg), IDCANCEL);
        // Source 158 without a filter is checked only by its count of ten, since its case lists no
        // rows.
        if (c.radio && std::wstring(c.radio) == L"158" && !c.filter) {
            EXPECT_EQ(dlg.parts.size(), 10u);
        } else {
            EXPECT_EQ(dlg.parts, c.parts) << (c.text ? win::ToUtf8(c.text) : "");
        }
        // Whenever a query fills the list, the first row ends up selected.
        EXPECT_EQ(dlg.selected, dlg.parts.empty() ? -1 : 0);
        // Every scripted query leaves its query text behind.
        EXPECT_FALSE(dlg.m_csQuerySql.IsEmpty());
    }
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbPartLibrary"), 7);
}

// With m_csPartNo set before DoModal, the dialog queries on opening without any click. All sources
// are searched, so P-10001 and P-10004 each appear twice.
TEST_F(LookupTest, APresetNumberQueriesEverySourceAtOnce) {
    Script(L"close 工艺流程查询");
    Observed<CDiaQueryProcInfo> dlg;
    dlg.m_csPartNo = L"1000";
    Run(dlg);
    EXPECT_EQ(dlg.parts, (Rows{L"P-10001", L"P-10001", L"P-10002", L"P-10003", L"P-10004", L"P-10004", L"P-10005",
                               L"P-10006", L"P-10007"}));
    EXPECT_EQ(dlg.selected, 0);
    // On this path the query text stays empty, unlike after a scripted query.
    EXPECT_TRUE(dlg.m_csQuerySql.IsEmpty());
}

TEST_F(LookupTest, ClickingAPartPreviewsItsStepsAndOkHandsItOver) {
    // Times that come with trailing full stops lose them in the preview.
    m_db.Sql("UPDATE TbProcedure SET FPrepTime = '15..', FSingTime = '0.5.' "
             "WHERE PartNo = 'QEV-1001' AND ProcedureIndex = 2");
    Script(L"tick 工艺流程查询 156");
    Script(L"click 工艺流程查询 105");
    Script(L"click-cell 工艺流程查询 108 0,1");
    Script(L"click 工艺流程查询 1");
    Observed<CDiaQueryProcInfo> dlg;
    EXPECT_EQ(Run(dlg), IDOK);
    // Step 2's times read 15 and 0.5 after the UPDATE above, with the trailing full stops dropped;
    // empty columns show as adjacent bars.
    EXPECT_EQ(dlg.steps, (Rows{L"1|下料|激光切割|光纤激光机3015|10|1.5||1|米||XL01",
                               L"2|折弯|数控折弯|折弯机100T|15|0.5|4|1|刀||ZW01"}));
    EXPECT_EQ(Transcript().find("数据读取失败"), std::string::npos);
    // The step query is compared by text and by bound values separately, so the part number must
    // be passed as a parameter and not spliced into the SQL.
    CADOStatement expected(L"SELECT * FROM VwPartProc WHERE PartNo = ? ORDER BY ProcedureIndex");
    expected.Bind(L"QEV-1001");
    EXPECT_EQ(dlg.m_csStepSql.Text(), expected.Text());
    EXPECT_EQ(dlg.m_csStepSql.Values(), expected.Values());
    // What the openers read, from the row's values and not from its columns.
    EXPECT_EQ(dlg.m_csPartNo.Str(), L"QEV-1001");
    EXPECT_EQ(dlg.m_csWay.Str(), L"CAD");
    EXPECT_EQ(dlg.m_csRelaValue.Str(), L"QEV-1001");
    EXPECT_EQ(MapContents(dlg.m_mapResult),
              (std::map<std::wstring, std::wstring>{{L"PartNo", L"QEV-1001"}, {L"PartName", L"安装支架"}, {L"Ver", L"A"}}));
}

// The click below the last row clears the selection, so OK raises the message that is then
// acknowledged. The double-click on row 2 afterwards is what ends the dialog with IDOK.
TEST_F(LookupTest, APartWithoutStepsAndOkWithoutASelection) {
    Script(L"click 工艺流程查询 105");
    Script(L"click-cell 工艺流程查询 108 1,0");
    Script(L"click-below 工艺流程查询 108 0");
    Script(L"click 工艺流程查询 1");
    Script(L"msgbox ok");
    Script(L"dblclick-cell 工艺流程查询 108 2,0");
    Observed<CDiaQueryProcInfo> dlg;
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(win::MessageBoxes().at(0).text, L"请选择需对应的零件图号!");
    EXPECT_TRUE(dlg.steps.empty());
    // The double-clicked row comes from the source shown as 料号库.
    EXPECT_EQ(dlg.m_csWay.Str(), L"料号库");
    EXPECT_FALSE(dlg.m_csPartNo.IsEmpty());
}

TEST_F(LookupTest, TheProductQueryListsItsThreeSources) {
    struct Case {
        const wchar_t* radio;
        const wchar_t* filter;
        const wchar_t* text;
        Rows parts;
        const wchar_t* way;
        // A null way or relation skips that check in the loop.
        const wchar_t* relation;  // ProcedureID of the first row
    } cases[] = {
        {nullptr, nullptr, nullptr, {L"QEV-1001"}, L"CAD", L"QEV-1001"},
        {L"131", nullptr, nullptr, {L"P-10001", L"P-10004"}, L"BOM", nullptr},
        {L"132", nullptr, nullptr, {L"P-10001", L"P-10004"}, L"STD", nullptr},
        {L"132", L"100", L"底座", {L"P-10004"}, L"STD", L"B-0002"},
        {nullptr, L"101", L"控制柜", {L"QEV-1001"}, L"CAD", L"QEV-1001"},
        {L"131", L"103", L"'", {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        if (c.radio) Script(std::wstring(L"tick 产品信息查询 ") + c.radio);
        if (c.filter) {
            Script(std::wstring(L"click 产品信息查询 ") + c.filter);
            Script(std::wstring(L"type 产品信息查询 ") + c.filter + L" \"" + c.text + L"\"");
        }
        Script(L"click 产品信息查询 105");
        Script(L"click 产品信息查询 1");
        // A case without rows gets a message on OK, which is acknowledged, and the dialog is then
        // closed, so DoModal returns IDCANCEL.
        if (c.parts.empty()) {
            Script(L"msgbox ok");
            Script(L"close 产品信息查询");
        }
        Observed<CDiaQueryInfo> dlg;
        EXPECT_EQ(Run(dlg), c.parts.empty() ? IDCANCEL : IDOK);
        EXPECT_EQ(dlg.parts, c.parts) << (c.text ? win::ToUtf8(c.text) : "");
        if (c.way) {
            EXPECT_EQ(dlg.m_csWay.Str(), c.way);
        }
        if (c.relation) {
            EXPECT_EQ(dlg.m_csRelaValue.Str(), c.relation);
        }
    }
    // The last message box comes from the final case, whose typed quote matches nothing.
    EXPECT_EQ(win::MessageBoxes().back().text, L"请选择需对应的公司料号!");

    // A preset number finds drawing records only.
    Script(L"close 产品信息查询");
    Observed<CDiaQueryInfo> preset;
    // The preset "1" yields only the drawing record QEV-1001, even though library numbers also
    // contain 1.
    preset.m_csPartNo = L"1";
    Run(preset);
    EXPECT_EQ(preset.parts, Rows{L"QEV-1001"});
}

}  // namespace
