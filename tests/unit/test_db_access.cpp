// Connection, queries, the approval test, the statement write, the
// part-library procedure and the write report, against a real database
// file and the plug-in's own DataSource.ini.
#include <memory>

#include "DbAccess.h"
#include "DbFixture.h"
#include "PlugInFiles.h"
#include "TestRun.h"
#include "ado/adosim.h"

namespace {

// Each test starts with DataSource.ini pointing at ShopServer/QevShop with the login cad. Teardown
// checks that no password text reached the transcript and that every connection the code under
// test opened has been closed.
class DbAccessTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The settings are written after the base set-up, so every test starts from the same
        // server, database and login. Tests that need others overwrite them with WriteDataSource.
        WriteDataSource(L"ShopServer", L"QevShop", L"cad", L"qev-shop-2024");
    }
    void TearDown() override {
        // Nothing of a password ever reaches the command line.
        EXPECT_EQ(Transcript().find("qev-shop-2024"), std::string::npos);
        // Checking for the connection-string key as well as the password catches a leaked
        // connection string whatever password it held.
        EXPECT_EQ(Transcript().find("PASSWORD="), std::string::npos);
        EXPECT_EQ(adosim::LiveConnections(), 0);
        PluginTest::TearDown();
    }
    // Server and database go in as plain profile strings, login and password through
    // WriteStoredText. The datasource dialog test shows that form keeps the typed text out of the
    // file, while ReadStoredText gives it back as typed.
    void WriteDataSource(const wchar_t* server, const wchar_t* database, const wchar_t* user, const wchar_t* password) {
        CString ini = GetModuleDir() + g_szDataSourceIni;
        WritePrivateProfileStringW(g_szDataSourceSection, L"SERVER", server, ini);
        WritePrivateProfileStringW(g_szDataSourceSection, L"DATASERVER", database, ini);
        WriteStoredText(ini, g_szDataSourceSection, L"USER", user);
        WriteStoredText(ini, g_szDataSourceSection, L"PASSWORD", password);
    }
    std::wstring LastBox() const {
        // Gives an empty string when no box was shown, so a comparison fails instead of reading
        // from an empty list.
        return win::MessageBoxes().empty() ? std::wstring() : win::MessageBoxes().back().text;
    }
    static CStringArray Fields(std::initializer_list<const wchar_t*> names) {
        CStringArray out;
        for (const wchar_t* n : names) out.Add(n);
        return out;
    }
    ShopDb m_db;
};

// The cases give the quoting rule. A value is quoted when it holds ;, ", =, an apostrophe, a
// leading or trailing blank or a control character such as \r, \n or \v. An inner blank alone is
// not quoted, an empty value stays empty, and an inner " is doubled, so p;w"d=1 becomes
// "p;w""d=1".
TEST_F(DbAccessTest, OrdinarySettingsGiveTheUsualConnectionString) {
    EXPECT_EQ(GetConnectionString().Str(),
              L"Provider=SQLOLEDB.1;Persist Security Info=true;Initial Catalog=QevShop;Data Source=ShopServer;"
              L"User ID=cad;PASSWORD=qev-shop-2024");
    struct Case {
        const wchar_t* value;
        const wchar_t* quoted;
    } cases[] = {
        {L"plain-Value_1", L"plain-Value_1"}, {L"", L""},          {L"p;w\"d=1", L"\"p;w\"\"d=1\""},
        {L"a=b", L"\"a=b\""},                  {L" lead", L"\" lead\""}, {L"trail ", L"\"trail \""},
        {L"it's", L"\"it's\""},                {L"in side", L"in side"},
        {L"pw\r\n", L"\"pw\r\n\""},          {L"\nname", L"\"\nname\""}, {L"v\v", L"\"v\v\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteConnectionValue(c.value).Str(), c.quoted) << win::ToUtf8(c.value);
}

// Only the first case returns TRUE. Each failing case names its own cause after the common
// 数据库信息配置错误! prefix.
TEST_F(DbAccessTest, TestConnectionWithRightAndWrongSettings) {
    struct Case {
        const wchar_t* server;
        const wchar_t* database;
        const wchar_t* password;
        const wchar_t* box;  // what the test says, and why it failed
    } cases[] = {
        {L"ShopServer", L"QevShop", L"qev-shop-2024", L"数据库连接成功!"},
        {L"NoServer", L"QevShop", L"qev-shop-2024", L"数据库信息配置错误!无法连接数据库服务器!"},
        {L"ShopServer", L"NoDatabase", L"qev-shop-2024", L"数据库信息配置错误!数据库不存在!"},
        {L"ShopServer", L"QevShop", L"wrong", L"数据库信息配置错误!数据库登录失败,请检查用户名和密码!"},
    };
    for (const Case& c : cases) {
        WriteDataSource(c.server, c.database, L"cad", c.password);
        Script(L"msgbox ok");
        // win::ClockNow is the test clock, so the bound checks the time-out the code sets, not the
        // speed of the machine.
        unsigned long long start = win::ClockNow();
        EXPECT_EQ(TestConnection(), std::wstring(c.box) == L"数据库连接成功!" ? TRUE : FALSE) << win::ToUtf8(c.server);
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_LE(win::ClockNow() - start, 5000u);  // bounded by its time-out
    }
}

// The password holds every separator and still connects, so it reaches the provider quoted and
// whole.
TEST_F(DbAccessTest, APasswordWithSeparatorsConnectsAndACatalogCannotNameAnotherServer) {
    m_db.AddLogin(L"shop", "p;w\"d=1");
    WriteDataSource(L"ShopServer", L"QevShop", L"shop", L"p;w\"d=1");
    Script(L"msgbox ok");
    EXPECT_TRUE(TestConnection());

    // Another server that would accept the login: the name must not reach it.
    std::unique_ptr<ShopDb> other;
    if (!ShopDb::OnPostgres()) {  // a server's databases are all one name space there
        other = std::make_unique<ShopDb>();
        // Other gets its own copy of the database. A connection that got there would find QevShop
        // and succeed, so only a quoted catalog name gives the 数据库不存在 box below.
        adosim::SetServer("Other", other->Folder());
        adosim::SetServer("ShopServer", m_db.Folder());
    }
    // Unquoted, this text would switch Data Source to Other. Quoted, it is one catalog name that
    // does not exist on ShopServer.
    WriteDataSource(L"ShopServer", L"x;Data Source=Other;Initial Catalog=QevShop", L"cad", L"qev-shop-2024");
    Script(L"msgbox ok");
    EXPECT_FALSE(TestConnection());
    EXPECT_EQ(LastBox(), L"数据库信息配置错误!数据库不存在!");
}

// QueryToArray appends and never clears, so kept survives. With no records it returns FALSE and
// adds nothing.
TEST_F(DbAccessTest, QueryToArrayAppendsRecordByRecord) {
    CStringArray values;
    values.Add(L"kept");
    EXPECT_FALSE(QueryToArray(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(L"NONE"),
                              Fields({L"ProcedureKind"}), values));
    EXPECT_EQ(values.GetSize(), 1);

    // Field names match regardless of case (procedureindex). Values go in record by record, each
    // in the order of the field list: 1, 激光切割, 1.5, then 2, 数控折弯, 0.5.
    EXPECT_TRUE(QueryToArray(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ? ORDER BY ProcedureIndex")
                                 .Bind(L"QEV-1001"),
                             Fields({L"procedureindex", L"ProcedureText", L"FSingTime"}), values));
    std::vector<std::wstring> got;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) got.push_back(values[i].Str());
    EXPECT_EQ(got, (std::vector<std::wstring>{L"kept", L"1", L"激光切割", L"1.5", L"2", L"数控折弯", L"0.5"}));

    // ProcedureKind of the first record is appended before NoSuchField fails. That leaves one
    // element and one 数据读取失败! line.
    CStringArray none;
    EXPECT_FALSE(QueryToArray(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(L"QEV-1001"),
                              Fields({L"ProcedureKind", L"NoSuchField"}), none));
    EXPECT_EQ(CountOf(Transcript(), "\n数据读取失败!"), 1u);
    EXPECT_EQ(none.GetSize(), 1);  // what came before the failure stays
}

// The result is TRUE when no record is approved, including when there are no rows. One approved
// record among unapproved ones (PART-C) is enough for FALSE, and trailing blanks after 已审核 still
// count as approved.
TEST_F(DbAccessTest, IsNotApprovedLooksAtEveryRecord) {
    m_db.Sql("INSERT INTO TbProcedure (PartNo, ProcedureIndex, CheckState) VALUES ('PART-A', 1, NULL);"
             "INSERT INTO TbProcedure (PartNo, ProcedureIndex, CheckState) VALUES ('PART-B', 1, '已审核');"
             "INSERT INTO TbProcedure (PartNo, ProcedureIndex, CheckState) VALUES ('PART-C', 1, '未审核');"
             "INSERT INTO TbProcedure (PartNo, ProcedureIndex, CheckState) VALUES ('PART-C', 2, '已审核');"
             "INSERT INTO TbProcedure (PartNo, ProcedureIndex, CheckState) VALUES ('PART-D', 1, '已审核   ');");
    struct Case {
        const wchar_t* part;
        BOOL notApproved;
    } cases[] = {
        {L"NONE", TRUE},    {L"PART-A", TRUE},  {L"PART-B", FALSE}, {L"PART-C", FALSE},
        {L"PART-D", FALSE}, {L"part-b", FALSE}, {L"x' OR '1'='1", TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNotApproved(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(c.part), L"CheckState"),
                  c.notApproved)
            << win::ToUtf8(c.part);
    EXPECT_EQ(CountOf(Transcript(), "数据读取失败"), 0u);
}

// When the check cannot be made, the result is FALSE, the same as approved, and one read failure
// is printed.
TEST_F(DbAccessTest, AnApprovalCheckThatCannotBeMadeCountsAsApproved) {
    adosim::SetServerUnreachable("ShopServer", true);
    EXPECT_FALSE(IsNotApproved(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(L"NONE"), L"CheckState"));
    EXPECT_EQ(CountOf(Transcript(), "\n数据读取失败!"), 1u);
    adosim::SetServerUnreachable("ShopServer", false);
    // A table without CheckState: a part without rows is written, one with rows is not.
    m_db.Sql("CREATE TABLE NoState (PartNo TEXT); INSERT INTO NoState VALUES ('P1');");
    // P2 has no rows, so CheckState is never read and no failure is printed. P1 has a row, so
    // reading the missing field fails, returns FALSE and brings the count to 2.
    EXPECT_TRUE(IsNotApproved(CADOStatement(L"SELECT * FROM NoState WHERE PartNo = ?").Bind(L"P2"), L"CheckState"));
    EXPECT_FALSE(IsNotApproved(CADOStatement(L"SELECT * FROM NoState WHERE PartNo = ?").Bind(L"P1"), L"CheckState"));
    EXPECT_EQ(CountOf(Transcript(), "\n数据读取失败!"), 2u);
}

// An empty statement is refused before any connection, with FALSE and 更新内容为空!.
TEST_F(DbAccessTest, ExecuteUpdateRunsOneStatementAndReports) {
    EXPECT_FALSE(ExecuteUpdate(CADOStatement()));
    EXPECT_EQ(CountOf(Transcript(), "\n更新内容为空!"), 1u);

    // The DELETE is bound, so the text matches no PartNo and the sample's 8 rows remain.
    EXPECT_TRUE(ExecuteUpdate(CADOStatement(L"DELETE FROM TbProcedure WHERE PartNo = ?").Bind(L"x' OR '1'='1")));
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbProcedure"), 8);  // the text matched no part
    EXPECT_EQ(CountOf(Transcript(), "\n数据更新执行成功 成功写入数据库(ShopServer/QevShop)"), 1u);

    Script(L"msgbox ok");
    // A failed update shows a box and also prints the same line, hence two occurrences.
    EXPECT_FALSE(ExecuteUpdate(CADOStatement(L"DELETE FROM NoSuchTable")));
    EXPECT_EQ(LastBox(), L"\n数据更新执行失败 写入数据库失败(ShopServer/QevShop)");
    EXPECT_EQ(CountOf(Transcript(), "\n数据更新执行失败 写入数据库失败(ShopServer/QevShop)"), 2u);  // box and line
}

// The report reads DataSource.ini at each call, so the second line names Elsewhere. The label is
// used as given, so a label starting with \n makes two newlines after the transcript's own. Only
// the failure shows a box.
TEST_F(DbAccessTest, TheReportNamesTheSettingsAsTheyStandThen) {
    ReportDbWrite(L"\n图框数据", TRUE);
    WritePrivateProfileStringW(g_szDataSourceSection, L"SERVER", L"Elsewhere", GetModuleDir() + g_szDataSourceIni);
    Script(L"msgbox ok");
    ReportDbWrite(L"工艺流程", FALSE);
    EXPECT_NE(Transcript().find("\n\n图框数据 成功写入数据库(ShopServer/QevShop)"), std::string::npos);
    EXPECT_NE(Transcript().find("\n工艺流程 写入数据库失败(Elsewhere/QevShop)"), std::string::npos);
    EXPECT_EQ(win::MessageBoxes().size(), 1u);
}

// The drawing number comes first: number, then 料号基本信息更新成功 or 更新失败:reason, then the report tail.
TEST_F(DbAccessTest, ThePartLibraryUpdateReportsWithTheDrawingNumberFirst) {
    EXPECT_FALSE(RunPartLibraryUpdate(L""));
    EXPECT_EQ(CountOf(Transcript(), "\n更新内容为空!"), 1u);

    EXPECT_TRUE(RunPartLibraryUpdate(L"QEV-1001"));
    EXPECT_NE(Transcript().find("\nQEV-1001料号基本信息更新成功 成功写入数据库(ShopServer/QevShop)"), std::string::npos);
    EXPECT_EQ(m_db.Value("SELECT Source FROM TbPartLibrary WHERE PartNo = 'QEV-1001'"), "CAD");

    Script(L"msgbox ok");
    EXPECT_FALSE(RunPartLibraryUpdate(L"NO-SUCH"));
    EXPECT_EQ(LastBox(), L"\nNO-SUCH料号基本信息更新失败:图号NO-SUCH没有图框数据 写入数据库失败(ShopServer/QevShop)");

    // A part number of thousands of characters is shown cut, not whole.
    Script(L"msgbox ok");
    // The box shows the first 60 characters followed by …, which keeps it under 300 characters.
    EXPECT_FALSE(RunPartLibraryUpdate(CString(L'9', 4000)));
    EXPECT_LT(LastBox().size(), 300u);
    EXPECT_EQ(LastBox().find(std::wstring(61, L'9')), std::wstring::npos);
    EXPECT_NE(LastBox().find(std::wstring(60, L'9') + L"…料号基本信息更新失败:"), std::wstring::npos);

    // The database decides; a procedure that reports a reason of its own.
    m_db.InstallProcedure(L"SP_UpdatePartLibraryByCad",
                          "SELECT 1 AS OutFlag, '价格未维护' AS OutMsg WHERE @ComponentNo IS NOT NULL;",
                          "CREATE OR REPLACE FUNCTION SP_UpdatePartLibraryByCad(ComponentNo text, OUT OutFlag integer, "
                          "OUT OutMsg text) LANGUAGE sql AS $$ SELECT 1, '价格未维护' $$;");
    Script(L"msgbox ok");
    EXPECT_FALSE(RunPartLibraryUpdate(L"QEV-1001"));
    EXPECT_EQ(LastBox(), L"\nQEV-1001料号基本信息更新失败:价格未维护 写入数据库失败(ShopServer/QevShop)");

    // A body that fails while running: the database's message is the reason.
    m_db.InstallProcedure(L"SP_UpdatePartLibraryByCad", "INSERT INTO NoSuchTable VALUES (@ComponentNo);",
                          "CREATE OR REPLACE FUNCTION SP_UpdatePartLibraryByCad(ComponentNo text, OUT OutFlag integer, "
                          "OUT OutMsg text) LANGUAGE plpgsql AS $$ BEGIN INSERT INTO NoSuchTable VALUES (ComponentNo); "
                          "END $$;");
    Script(L"msgbox ok");
    EXPECT_FALSE(RunPartLibraryUpdate(L"QEV-1001"));
    // The database's own error text is passed through unchanged, so the expected reason differs by
    // backend.
    EXPECT_EQ(LastBox(), ShopDb::OnPostgres()
                             ? L"\nQEV-1001料号基本信息更新失败:relation \"nosuchtable\" does not exist 写入数据库失败(ShopServer/QevShop)"
                             : L"\nQEV-1001料号基本信息更新失败:no such table: NoSuchTable 写入数据库失败(ShopServer/QevShop)");
}

// When the login fails, only the cause is shown and no report follows, since the procedure never
// ran.
TEST_F(DbAccessTest, APartLibraryUpdateThatCannotConnectShowsWhy) {
    WriteDataSource(L"ShopServer", L"QevShop", L"cad", L"wrong");
    Script(L"msgbox ok");
    EXPECT_FALSE(RunPartLibraryUpdate(L"QEV-1001"));
    EXPECT_EQ(LastBox(), L"数据库登录失败,请检查用户名和密码!");
    EXPECT_EQ(CountOf(Transcript(), "写入数据库"), 0u);  // no report: nothing was tried
    // A COM creation failure shows the system's message, and no COM object may be left alive after
    // it.
    adosim::FailCreateInstance(true);
    Script(L"msgbox ok");
    EXPECT_FALSE(RunPartLibraryUpdate(L"QEV-1001"));
    EXPECT_EQ(LastBox(), L"Class not registered");
    EXPECT_EQ(adosim::LiveComObjects(), 0);
}

// RunDbDeleteTest takes its settings only from its arguments. An unreachable server and an empty
// database both give 开启数据库失败!.
TEST_F(DbAccessTest, TheDeleteTestTakesItsSettingsAsArguments) {
    m_db.Sql("INSERT INTO WbnProDes (id) VALUES (111), (112);");
    adosim::SetServerUnreachable("Silent", true);
    Script(L"msgbox ok");
    EXPECT_FALSE(RunDbDeleteTest(L"Silent", L"QevShop", L"cad", L"qev-shop-2024"));
    EXPECT_EQ(LastBox(), L"开启数据库失败!");
    Script(L"msgbox ok");
    EXPECT_FALSE(RunDbDeleteTest(L"ShopServer", L"", L"cad", L"qev-shop-2024"));  // "Rv_DB" does not exist here
    EXPECT_EQ(LastBox(), L"开启数据库失败!");
    Script(L"msgbox ok");
    // Of the two rows inserted above, only 111 is gone afterwards.
    EXPECT_TRUE(RunDbDeleteTest(L"ShopServer", L"QevShop", L"cad", L"qev-shop-2024"));
    EXPECT_EQ(LastBox(), L"数据删除成功!");
    EXPECT_EQ(m_db.Rows("SELECT id FROM WbnProDes WHERE id > 110"), (std::vector<std::vector<std::string>>{{"112"}}));
}

// The shipped DataSource.ini and the sample database the build makes agree.
class ShippedSettingsTest : public PluginTest {};

// Nothing is written to DataSource.ini here, so TestConnection uses the file as shipped.
// ShopServer is mapped to the sample database folder the build made.
TEST_F(ShippedSettingsTest, ReachTheSampleDatabase) {
    adosim::SetServer("ShopServer", QEV_BINARY_DIR "/data/ShopServer");
    Script(L"msgbox ok");
    EXPECT_TRUE(TestConnection());
    EXPECT_EQ(win::MessageBoxes().back().text, L"数据库连接成功!");
}

}  // namespace
