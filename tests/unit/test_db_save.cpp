// Saving frames and their tables to a real shop database: the frame record,
// the four tables read back from the drawing, the approval rule, failures
// at each step of a table write, and frames without a drawing number.
#include <chrono>
#include <functional>

#include "BlockAttributes.h"
#include "DbFixture.h"
#include "DbSave.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "ado/adosim.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kDrawingNo = "QV-100-01";

class DbSaveTest : public PluginTest {
protected:
    void TearDown() override {
        EXPECT_EQ(adosim::LiveConnections(), 0);
        PluginTest::TearDown();
    }
    // A frame with the given title-block values, DRAW'NO. among them unless told.
    AcDbObjectId Frame(std::vector<std::pair<std::wstring, std::wstring>> values = {{L"DRAW'NO.", L"QV-100-01"}},
                       double x = 200) {
        return InsertFrame(L"VOVI-A4L", AcGePoint3d(x, 150, 0), 1.0, values);
    }
    Table Procedures(const std::string& partNo = kDrawingNo) {
        return m_shop.Rows("SELECT ProcedureIndex, ProcedureKind, ProcedureText, ProcMachine, FPrepTime, FSingTime, "
                           "FBendQty, FQty, FUnit, FNote, ProcCode FROM TbProcedure WHERE PartNo = '" +
                           partNo + "' ORDER BY Procedureid");
    }
    Table Materials(int step, const std::string& partNo = kDrawingNo) {
        return m_shop.Rows("SELECT Fcode, MatNo, MatName, MatVer, Qty, Fhole, ProcType, PartIndex FROM TbMaterial "
                           "WHERE PartNo = '" + partNo + "' AND Step = " + std::to_string(step) +
                           " ORDER BY MaterialID");
    }
    int Count(const std::string& table) { return m_shop.Count("SELECT count(*) FROM " + table); }
    std::string LastBox() const {
        return win::MessageBoxes().empty() ? std::string() : win::ToUtf8(win::MessageBoxes().back().text);
    }
    // Every table of the frame as the dialogs would draw it.
    void DrawFourTables(AcDbObjectId frame) {
        ASSERT_TRUE(DrawTable(frame, kProcNoTimeTable, {{L"1", L"下料", L"首件检验"}}));
        ASSERT_TRUE(DrawTable(frame, kProcTable,
                              {{L"1", L"下料", L"激光切割", L"激光切割机", L"0.5", L"2", L"", L"1", L"件", L"", L"XL01"},
                               {L"2", L"折弯", L"折弯4处", L"折弯机", L"0.5", L"1", L"4", L"1", L"刀", L"注意", L"ZW01"}}));
        ASSERT_TRUE(DrawTable(frame, kWeldTable, {{L"1", L"QV-100-02", L"支架", L"A0", L"2", L"钣金"}}));
        ASSERT_TRUE(DrawTable(frame, kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"", L"五金"},
                                                    {L"B", L"攻丝", L"M5", L"2", L"4.2", L"五金"},
                                                    {L"D", L"沉孔", L"M3", L"6", L"", L"五金"}}));
    }
    ShopDb m_shop;
};

// A frame with all four tables gives the part's record and exactly its
// rows, the rows of each table from the bottom up, empty cells as NULL; the
// process table with times, saved second, replaces the one without. Saving
// again replaces everything, never adds.
TEST_F(DbSaveTest, AFrameWithFourTablesGivesExactlyItsRowsAndSavingAgainReplacesThem) {
    AcDbObjectId frame = Frame({{L"DRAW'NO.", L"QV-100-01"}, {L"PART'NAME", L"侧板"}, {L"MAT'L", L"SPCC"},
                                {L"THICK", L"1.5"}, {L"LEN", L"1200.5"}, {L"WIDTH", L"300"}, {L"QTY", L"2"}});
    DrawFourTables(frame);
    m_shop.Sql("INSERT INTO TbMaterial (PartNo, Step, Fcode) VALUES ('QV-100-01', 3, 'OLD'), ('QV-100-01', 2, 'OLD'),"
               " ('QV-100-02', 3, 'OTHER');"
               "INSERT INTO TbProcedure (PartNo, ProcedureKind) VALUES ('QV-100-01', 'OLD'), ('QV-100-02', 'OTHER');");

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_TRUE(SaveFrameAll(Placed(frame), false));
        EXPECT_EQ(m_shop.Rows("SELECT ComponentName, Mat, Thick, UnitQty, UnfoldLen, UnfoldWid, HoleQty FROM "
                              "TbComponentInfo WHERE ComponentNo = 'QV-100-01'"),
                  (Table{{"侧板", "SPCC", "1.5", "2", "1200.5", "300.0", "<null>"}}));
        EXPECT_EQ(Procedures(), (Table{{"1", "下料", "激光切割", "激光切割机", "0.5", "2", "<null>", "1", "件", "<null>", "XL01"},
                                       {"2", "折弯", "折弯4处", "折弯机", "0.5", "1", "4", "1", "刀", "注意", "ZW01"}}));
        EXPECT_EQ(Materials(3), (Table{{"A", "压铆", "M4", "<null>", "4", "<null>", "五金", "<null>"},
                                       {"B", "攻丝", "M5", "<null>", "2", "4.2", "五金", "<null>"},
                                       {"D", "沉孔", "M3", "<null>", "6", "<null>", "五金", "<null>"}}));
        EXPECT_EQ(Materials(2), (Table{{"1", "QV-100-02", "支架", "A0", "2", "<null>", "钣金", "<null>"}}));
        // Other parts' rows are left alone.
        EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbMaterial WHERE PartNo = 'QV-100-02'"), 1);
        EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbProcedure WHERE PartNo = 'QV-100-02'"), 1);
    }
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'QV-100-01'"), 1);
    const std::string t = Transcript();
    for (const char* label : {"\n图框数据", "\n无工时工艺流程", "\n工艺流程", "\n焊接组件数据", "\n明细栏数据"})
        EXPECT_EQ(CountOf(t, std::string(label) + " 成功写入数据库(ShopServer/QevShop)"), 2u) << label;
    EXPECT_TRUE(win::MessageBoxes().empty());
}

// The part-library update runs after the tables when asked for.
TEST_F(DbSaveTest, ThePartLibraryIsUpdatedWhenAskedFor) {
    AcDbObjectId frame = Frame({{L"DRAW'NO.", L"QV-100-01"}, {L"PART'NAME", L"侧板"}, {L"MAT'L", L"SPCC"}});
    EXPECT_TRUE(SaveFrameAll(Placed(frame), true));
    EXPECT_EQ(m_shop.Value("SELECT PartName FROM TbPartLibrary WHERE PartNo = 'QV-100-01'"), "侧板");
    EXPECT_NE(Transcript().find("QV-100-01料号基本信息更新成功"), std::string::npos);
    EXPECT_EQ(Transcript().substr(Transcript().size() - 1), "\n");
}

// A frame without a weld table keeps the part's weld rows, while its parts
// list replaces the parts-list rows; a frame with no table at all writes
// none of them.
TEST_F(DbSaveTest, ATableTheFrameLacksKeepsItsRows) {
    m_shop.Sql("INSERT INTO TbMaterial (PartNo, Step, Fcode) VALUES ('QV-100-01', 3, 'OLD'), ('QV-100-01', 2, 'KEEP');"
               "INSERT INTO TbProcedure (PartNo, ProcedureKind) VALUES ('QV-100-01', 'KEEP');");
    AcDbObjectId bare = Frame();
    CMapStringToString map;
    GetBlockAttributes(bare, map);
    SaveFrameTables(Placed(bare), map);
    EXPECT_EQ(Count("TbMaterial WHERE PartNo = 'QV-100-01'"), 2);
    EXPECT_EQ(Count("TbProcedure WHERE PartNo = 'QV-100-01'"), 1);

    ASSERT_TRUE(DrawTable(bare, kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"", L"五金"}}));
    SaveDetailTable(Placed(bare), L"QV-100-01");
    SaveWeldTable(Placed(bare), L"QV-100-01");
    EXPECT_EQ(Materials(2), (Table{{"KEEP", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}}));
    EXPECT_EQ(Materials(3).size(), 1u);
    EXPECT_EQ(Materials(3)[0][0], "A");
    EXPECT_EQ(CountOf(Transcript(), "焊接组件数据"), 0u);  // no table, no report
}

// Approved records are never replaced: the frame record's message, each
// table's own (the two process savers each check before looking for their
// table), and nothing changes.
TEST_F(DbSaveTest, ApprovedRecordsAreNotReplaced) {
    AcDbObjectId frame = Frame({{L"DRAW'NO.", L"QV-100-01"}, {L"PART'NAME", L"新名称"}});
    ASSERT_TRUE(DrawTable(frame, kProcTable, NumberedRows(2, 11)));
    ASSERT_TRUE(DrawTable(frame, kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"", L"五金"}}));
    m_shop.Sql("INSERT INTO TbComponentInfo (ComponentNo, ComponentName, CheckState) VALUES ('QV-100-01', '旧', '已审核');"
               "INSERT INTO TbProcedure (PartNo, ProcedureKind, CheckState) VALUES ('QV-100-01', '旧', '未审核'),"
               " ('QV-100-01', '旧', '已审核');"
               "INSERT INTO TbMaterial (PartNo, Step, Fcode, CheckState) VALUES ('QV-100-01', 3, 'OLD', '已审核');");
    EXPECT_FALSE(SaveFrameAll(Placed(frame), false));
    const std::string t = Transcript();
    EXPECT_EQ(CountOf(t, "\n当前图框内容已审核,数据无法写入!"), 1u);
    EXPECT_EQ(CountOf(t, "\n该工艺流程已经审核,无法进行修改!"), 2u);
    EXPECT_EQ(CountOf(t, "\n该料号的明细栏已经审核,无法进行修改!"), 1u);
    EXPECT_EQ(CountOf(t, "写入数据库"), 0u);
    EXPECT_EQ(m_shop.Value("SELECT ComponentName FROM TbComponentInfo WHERE ComponentNo = 'QV-100-01'"), "旧");
    EXPECT_EQ(Count("TbProcedure WHERE PartNo = 'QV-100-01'"), 2);
    EXPECT_EQ(Materials(3)[0][0], "OLD");
}

// A failure at any step of a table write (the delete, the first or a middle
// insert, the commit) reports the failure and leaves the part's earlier rows
// as they were, none of the new ones added.
TEST_F(DbSaveTest, AFailureAtAnyStepOfATableWriteKeepsTheEarlierRows) {
    AcDbObjectId frame = Frame();
    ASSERT_TRUE(DrawTable(frame, kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"", L"五金"},
                                                {L"B", L"攻丝", L"M5", L"2", L"4.2", L"五金"},
                                                {L"D", L"沉孔", L"M3", L"6", L"", L"五金"}}));
    m_shop.Sql("INSERT INTO TbMaterial (PartNo, Step, Fcode) VALUES ('QV-100-01', 3, 'E1'), ('QV-100-01', 3, 'E2');");
    const Table earlier = Materials(3);

    struct Case {
        const char* step;
        std::function<void()> inject, lift;
    };
    auto dropFailTrigger = [&] {
        m_shop.Sql("DROP TRIGGER qev_fail_TbMaterial;", "DROP TRIGGER qev_fail_TbMaterial ON TbMaterial;");
    };
    const Case cases[] = {
        {"delete",
         [&] {
             m_shop.Sql("CREATE TRIGGER no_delete BEFORE DELETE ON TbMaterial BEGIN SELECT RAISE(ABORT, 'no'); END;",
                        "CREATE FUNCTION no_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; "
                        "END $$; CREATE TRIGGER no_delete BEFORE DELETE ON TbMaterial FOR EACH ROW EXECUTE FUNCTION "
                        "no_delete();");
         },
         [&] { m_shop.Sql("DROP TRIGGER no_delete;", "DROP TRIGGER no_delete ON TbMaterial;"); }},
        {"first insert", [&] { m_shop.FailInsertsFrom("TbMaterial", 1); }, dropFailTrigger},
        {"middle insert", [&] { m_shop.FailInsertsFrom("TbMaterial", 2); }, dropFailTrigger},
        {"commit", [] { adosim::FailCommits(true); }, [] { adosim::FailCommits(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        c.inject();
        Script(L"msgbox ok");
        SaveDetailTable(Placed(frame), L"QV-100-01");
        c.lift();
        EXPECT_EQ(Materials(3), earlier);
        EXPECT_EQ(LastBox(), "\n明细栏数据 写入数据库失败(ShopServer/QevShop)");
    }
    EXPECT_EQ(win::MessageBoxes().size(), 4u);
    EXPECT_EQ(CountOf(Transcript(), "成功写入数据库"), 0u);

    // Lifted, the same write goes through.
    SaveDetailTable(Placed(frame), L"QV-100-01");
    EXPECT_EQ(Materials(3).size(), 3u);
}

// A frame without a drawing number writes nothing: the frame's message once,
// no table under an empty number, and the rows other frames without a
// number left behind (empty or NULL) stay as they are.
TEST_F(DbSaveTest, AFrameWithoutADrawingNumberWritesNothing) {
    AcDbObjectId frame = Frame({{L"PART'NAME", L"无号"}});
    DrawFourTables(frame);
    m_shop.Sql("INSERT INTO TbMaterial (PartNo, Step, Fcode) VALUES ('', 3, 'EMPTY'), (NULL, 3, 'NULL'), ('', 2, 'W');"
               "INSERT INTO TbProcedure (PartNo, ProcedureKind) VALUES ('', 'EMPTY'), (NULL, 'NULL');");
    const Table materials = m_shop.Rows("SELECT * FROM TbMaterial ORDER BY MaterialID");
    const Table procedures = m_shop.Rows("SELECT * FROM TbProcedure ORDER BY Procedureid");
    const int records = Count("TbComponentInfo");

    EXPECT_FALSE(SaveFrameAll(Placed(frame), false));
    CMapStringToString map;
    GetBlockAttributes(frame, map);
    SaveFrameTables(Placed(frame), map);
    SaveProcTable(Placed(frame), L"");
    EXPECT_EQ(CountOf(Transcript(), "\nDRAW'NO.属性值不能为空!"), 3u);
    EXPECT_EQ(m_shop.Rows("SELECT * FROM TbMaterial ORDER BY MaterialID"), materials);
    EXPECT_EQ(m_shop.Rows("SELECT * FROM TbProcedure ORDER BY Procedureid"), procedures);
    EXPECT_EQ(Count("TbComponentInfo"), records);
    EXPECT_EQ(CountOf(Transcript(), "写入数据库"), 0u);

    // A number of blanks is a number.
    AcDbObjectId blanks = Frame({{L"DRAW'NO.", L"  "}}, 600);
    EXPECT_TRUE(SaveFrameAll(Placed(blanks), false));
    EXPECT_EQ(Count("TbComponentInfo WHERE ComponentNo = '  '"), 1);
}

// A BlkTag list shorter than the saver's columns is refused before the
// part's rows are touched.
TEST_F(DbSaveTest, ABlkTagListShorterThanTheColumnsIsRefusedBeforeTheDelete) {
    AcDbObjectId frame = Frame();
    ASSERT_TRUE(DrawTable(frame, kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"", L"五金"}}));
    m_shop.Sql("INSERT INTO TbMaterial (PartNo, Step, Fcode) VALUES ('QV-100-01', 3, 'E1'), ('QV-100-01', 3, 'E2');");
    CIni(ConfigIniPath()).WriteValue(L"DIADETAILS", L"BlkTag", L"PINCDEX;JGLX;TH;SL;DK");
    Script(L"msgbox ok");
    SaveDetailTable(Placed(frame), L"QV-100-01");
    EXPECT_EQ(LastBox(), "\n明细栏数据 写入数据库失败(ShopServer/QevShop)");
    EXPECT_EQ(Materials(3).size(), 2u);
}

// The frame record: one edited in place, or a new one when there is none or
// several; tags the map lacks leave their columns, empty values empty them;
// the unfold sizes from LEN and WIDTH.
TEST_F(DbSaveTest, TheFrameRecordAndItsColumns) {
    m_shop.Sql("INSERT INTO TbComponentInfo (ComponentNo, ComponentName, HoleQty, MaxLen, UnfoldLen, UnfoldWid) "
               "VALUES ('QV-100-01', '旧', '12', '480', 7, 8);");
    // The insertion dialog's map holds neither HOLEQTY nor MAXLEN.
    CMapStringToString map;
    map.SetAt(L"DRAW'NO.", L"QV-100-01");
    map.SetAt(L"PART'NAME", L"新");
    map.SetAt(L"THICK", L"");
    EXPECT_TRUE(SaveFrameToDb(map));
    EXPECT_EQ(m_shop.Rows("SELECT ComponentName, HoleQty, MaxLen, Thick, UnfoldLen, UnfoldWid FROM TbComponentInfo "
                          "WHERE ComponentNo = 'QV-100-01'"),
              (Table{{"新", "12", "480", "<null>", "7.0", "8.0"}}));
    // A frame whose HOLEQTY is empty empties the column.
    map.SetAt(L"HOLEQTY", L"");
    EXPECT_TRUE(SaveFrameToDb(map));
    EXPECT_EQ(m_shop.Value("SELECT coalesce(HoleQty, '<null>') FROM TbComponentInfo WHERE ComponentNo = 'QV-100-01'"),
              "<null>");

    struct Sizes {
        const wchar_t* len;    // null: not in the map
        const wchar_t* width;
        const char* unfoldLen;
        const char* unfoldWid;
    };
    const Sizes sizes[] = {
        {L"1200.5", L"300", "1200.5", "300.0"}, {L"", L"1200*300", "1200.0", "300.0"},
        {L"1200*300", L"", "1200.0", "0.0"},    {L"", L"", "1200.0", "0.0"},  // both empty: untouched
        {L"90", nullptr, "90.0", "0.0"},         {nullptr, L"*40", "0.0", "0.0"},
        {L"abc", L"5x", "0.0", "5.0"},
    };
    for (const Sizes& s : sizes) {
        map.RemoveKey(L"LEN");
        map.RemoveKey(L"WIDTH");
        if (s.len) map.SetAt(L"LEN", s.len);
        if (s.width) map.SetAt(L"WIDTH", s.width);
        EXPECT_TRUE(SaveFrameToDb(map));
        EXPECT_EQ(m_shop.Rows("SELECT UnfoldLen, UnfoldWid FROM TbComponentInfo WHERE ComponentNo = 'QV-100-01'"),
                  (Table{{s.unfoldLen, s.unfoldWid}}))
            << (s.len ? win::ToUtf8(s.len) : "-") << " " << (s.width ? win::ToUtf8(s.width) : "-");
    }

    // Two records of one number: a third is added, the two stay.
    m_shop.Sql("INSERT INTO TbComponentInfo (ComponentNo, ComponentName) VALUES ('QV-100-01', '重复');");
    EXPECT_TRUE(SaveFrameToDb(map));
    EXPECT_EQ(m_shop.Rows("SELECT ComponentName FROM TbComponentInfo WHERE ComponentNo = 'QV-100-01' "
                          "ORDER BY ComponentID"),
              (Table{{"新"}, {"重复"}, {"新"}}));

    CMapStringToString empty;
    EXPECT_FALSE(SaveFrameToDb(empty));
    EXPECT_NE(Transcript().find("\n图框数据为空!"), std::string::npos);
}

// An approval that cannot be checked writes nothing, and every write says
// it could not check and why: never that the record is approved, and never
// another cause than the real one. Within one command the time-out is paid
// once.
TEST_F(DbSaveTest, AnApprovalThatCannotBeCheckedWritesNothingAndSaysWhy) {
    adosim::SetDefaultTimeout(1);
    AcDbObjectId frame = Frame();
    DrawFourTables(frame);
    const Table procedures = Procedures(), details = Materials(3), welds = Materials(2);
    const int records = Count("TbComponentInfo");
    const CString dataSource = GetModuleDir() + g_szDataSourceIni;
    struct Case {
        const char* what;
        std::function<std::function<void()>()> begin;  // gives what ends the trouble
        std::string cause;
        std::string procedureBox;  // the part-library update's own box
    } cases[] = {
        {"locked",
         [&]() -> std::function<void()> {
             auto hold = std::make_shared<std::unique_ptr<adosim::DatabaseHold>>(m_shop.Hold());
             return [hold] { hold->reset(); };
         },
         "数据库正被其他用户锁定,请稍后再试!", "数据库正被其他用户锁定,请稍后再试!"},
        {"unreachable",
         [] {
             adosim::SetServerUnreachable(ShopDb::kServer, true);
             return [] { adosim::SetServerUnreachable(ShopDb::kServer, false); };
         },
         "无法连接数据库服务器!", "Server 'ShopServer' does not exist or access denied."},
        {"wrong password",
         [&] {
             WriteStoredText(dataSource, g_szDataSourceSection, L"PASSWORD", L"wrong");
             return [&] { WriteStoredText(dataSource, g_szDataSourceSection, L"PASSWORD", L"qev-shop-2024"); };
         },
         "数据库登录失败,请检查用户名和密码!", "数据库登录失败,请检查用户名和密码!"},
        {"server stopped",
         [&] {
             m_shop.StopServer();
             return [] { adosim::SetServerUnreachable(ShopDb::kServer, false); };
         },
         "无法连接数据库服务器!", "Server 'ShopServer' does not exist or access denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t from = Transcript().size();
        const auto start = std::chrono::steady_clock::now();
        std::function<void()> end = c.begin();
        Script(L"msgbox ok");
        sim::BeginDispatchChecks();  // one command, as quick print writes a frame
        EXPECT_FALSE(SaveFrameAll(Placed(frame), true));
        sim::EndDispatchChecks("the test");
        end();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
        const std::string said = Transcript().substr(from);
        EXPECT_EQ(CountOf(said, "\n数据读取失败!" + c.cause), 5u) << said;
        EXPECT_EQ(CountOf(said, "\n无法检查图框内容是否已审核,数据未写入!"), 1u);
        EXPECT_EQ(CountOf(said, "\n无法检查该工艺流程是否已审核,未进行修改!"), 2u);
        EXPECT_EQ(CountOf(said, "\n无法检查该料号的焊接明细是否已审核,未进行修改!"), 1u);
        EXPECT_EQ(CountOf(said, "\n无法检查该料号的明细栏是否已审核,未进行修改!"), 1u);
        EXPECT_EQ(CountOf(said, "已经审核") + CountOf(said, "已审核,数据无法写入"), 0u);
        EXPECT_EQ(said.find("Login failed"), std::string::npos);
        EXPECT_EQ(LastBox(), c.procedureBox);
    }
    EXPECT_EQ(Procedures(), procedures);
    EXPECT_EQ(Materials(3), details);
    EXPECT_EQ(Materials(2), welds);
    EXPECT_EQ(Count("TbComponentInfo"), records);
}

// The frame write tells whether it wrote: false when the database cannot be
// reached, true once it can.
TEST_F(DbSaveTest, SaveFrameAllTellsWhetherTheRecordWasWritten) {
    AcDbObjectId frame = Frame();
    adosim::SetServerUnreachable(ShopDb::kServer, true);
    EXPECT_FALSE(SaveFrameAll(Placed(frame), false));
    EXPECT_NE(Transcript().find("\n数据读取失败!"), std::string::npos);
    adosim::SetServerUnreachable(ShopDb::kServer, false);
    EXPECT_TRUE(SaveFrameAll(Placed(frame), false));
}

TEST_F(DbSaveTest, ColumnTables) {
    CStringArray tags, columns;
    tags.Add(L"stale");
    FrameTagColumns(tags, columns);
    ASSERT_EQ(tags.GetSize(), 20);
    ASSERT_EQ(columns.GetSize(), 20);
    EXPECT_EQ(tags[5].Str(), L"DRAW'NO.");
    EXPECT_EQ(columns[5].Str(), L"ComponentNo");
    EXPECT_EQ(columns[19].Str(), L"FMatSpec");
    const std::pair<void (*)(CStringArray&), int> lists[] = {
        {ProcColumns, 11}, {ProcNoTimeColumns, 3}, {DetailColumns, 6}, {WeldColumns, 6}};
    for (auto [fill, count] : lists) {
        fill(columns);
        EXPECT_EQ(columns.GetSize(), count);
    }
}

}  // namespace
