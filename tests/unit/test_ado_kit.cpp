// The database kit over real SQLite files: connecting and its failures,
// the dialect translator, comparisons, values as text, updatable results,
// transactions, bound values and ADO's own objects.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DbFixture.h"
#include "TestRun.h"
#include "ado/ADOKit.h"
#include "ado/adosim.h"
#include "sim/script.h"
#include "win/windows.h"

namespace {

// Each test gets a fresh run through RunTest and a fresh sample database in m_db; Failure and
// Column are the shared helpers that turn the kit's exception into text and a selection into one
// column's values.
class KitTest : public RunTest {
protected:
    // The sample database the connection strings point at; its Rows, Value, Count and Sql calls
    // read and write it directly, beside the kit, to check what the kit really stored.
    ShopDb m_db;
    // The message of the kit's exception, or "" when f does not throw.
    template <class F>
    std::wstring Failure(F&& f) {
        // Only CADOException is caught, so any other exception still fails the test; an empty
        // result means f returned normally, which the tests read as success and check with
        // EXPECT_NE where a failure is wanted.
        try {
            f();
        } catch (const CADOException& e) {
            return e.GetErrorMessage().Str();
        }
        return L"";
    }
    // Opens the statement read-only (second argument 0), reads one field as text from each row in
    // order and returns them; an empty selection gives an empty vector.
    std::vector<CString> Column(CADODatabase& db, const CADOStatement& st, const wchar_t* field) {
        CADORecordset rs(&db);
        rs.OpenSelect(st, 0);
        std::vector<CString> out;
        for (; !rs.AtEnd(); rs.Advance()) {
            CString v;
            rs.ReadFieldAsText(field, v);
            out.push_back(v);
        }
        return out;
    }
};

TEST_F(KitTest, ConnectsWithTheDatabasesLogin) {
    CADODatabase db;
    // The default connection string carries the sample database's own login; one live connection
    // afterwards shows Connect opened one session.
    EXPECT_TRUE(db.Connect(ShopDb::ConnectionString().c_str()));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(adosim::LiveConnections(), 1);
    // User names match without regard to case; Connect closes the open one first.
    EXPECT_TRUE(db.Connect(ShopDb::ConnectionString(L"CAD").c_str()));
    EXPECT_EQ(adosim::LiveConnections(), 1);
    // After Disconnect the object reports closed and the live count is back to zero.
    db.Disconnect();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(adosim::LiveConnections(), 0);
}

TEST_F(KitTest, FailuresSayWhatAServerWouldAndNeverShowThePassword) {
    // Silent points at the real database file but is marked unreachable, so its failure has to
    // come from reachability and not from a missing database.
    adosim::SetServer("Silent", m_db.Location());
    adosim::SetServerUnreachable("Silent", true);
    // Each case pairs a connection string with the exact message; database names with "..", a
    // slash, a drive prefix or nothing at all are refused as names that do not exist, not resolved
    // as paths.
    struct Case {
        std::wstring connection;
        std::wstring message;
    } cases[] = {
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"QevShop", L"NoSuchServer"),
         L"Server 'NoSuchServer' does not exist or access denied."},
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"QevShop", L"Silent"),
         L"Server 'Silent' does not exist or access denied."},
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"Missing"),
         L"Cannot open database 'Missing' requested by the login."},
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"..\\QevShop"),
         L"Cannot open database '..\\QevShop' requested by the login."},
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"sub/QevShop"),
         L"Cannot open database 'sub/QevShop' requested by the login."},
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"C:QevShop"),
         L"Cannot open database 'C:QevShop' requested by the login."},
        {ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L""), L"Cannot open database '' requested by the login."},
        {ShopDb::ConnectionString(L"cad", L"wrong-password"), L"Login failed for user 'cad'."},
        {ShopDb::ConnectionString(L"nobody", L"qev-shop-2024"), L"Login failed for user 'nobody'."},
        {ShopDb::ConnectionString(L"", L""), L"Login failed for user ''."},
        {L"Provider=MSDASQL;Data Source=ShopServer", L"Provider cannot be found. It may not be properly installed."},
        {L"Provider=SQLOLEDB;Data Source=\"ShopServer", L"Format of the initialization string is not valid."},
    };
    // A new CADODatabase per case, so nothing one attempt leaves behind affects the next; each
    // message must also be free of both password texts and the object must stay closed.
    for (const Case& c : cases) {
        CADODatabase db;
        std::wstring got = Failure([&] { db.Connect(c.connection.c_str()); });
        EXPECT_EQ(got, c.message) << win::ToUtf8(c.connection);
        EXPECT_EQ(got.find(L"qev-shop-2024"), std::wstring::npos);
        EXPECT_EQ(got.find(L"wrong-password"), std::wstring::npos);
        EXPECT_FALSE(db.IsOpen());
    }
    // Only on PostgreSQL is a real network address tried: port 1 on the loopback address, where no
    // server listens, must give the same unreachable-server message.
    if (ShopDb::OnPostgres()) {
        // A server address where nothing listens is a server that does not answer.
        adosim::SetServer("Closed", "postgresql://127.0.0.1:1");
        CADODatabase db;
        EXPECT_EQ(Failure([&] {
                      db.Connect(ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"QevShop", L"Closed").c_str());
                  }),
                  L"Server 'Closed' does not exist or access denied.");
    }
    // No attempt above, failed or not, may leave a connection open.
    EXPECT_EQ(adosim::LiveConnections(), 0);
    // Nothing was created by the attempts.
    EXPECT_FALSE(std::ifstream(m_db.Folder() + "/Missing.db").good());
}

// Elapsed time is read from win::ClockNow and compared exactly: 15000 ms by default, then the 5 s
// set on the object, then 7 s taken from the connection string.
TEST_F(KitTest, AnUnreachableServerCostsTheConnectionTimeOut) {
    CADODatabase db;
    unsigned long long start = win::ClockNow();
    Failure([&] { db.Connect(ShopDb::ConnectionString(L"cad", L"x", L"QevShop", L"Nowhere").c_str()); });
    EXPECT_EQ(win::ClockNow() - start, 15000u);  // the provider's default
    // SetTimeoutSeconds on this object applies to its later Connect calls.
    db.SetTimeoutSeconds(5);
    start = win::ClockNow();
    Failure([&] { db.Connect(ShopDb::ConnectionString(L"cad", L"x", L"QevShop", L"Nowhere").c_str()); });
    EXPECT_EQ(win::ClockNow() - start, 5000u);
    CADODatabase other;
    start = win::ClockNow();
    // A fresh object with no SetTimeoutSeconds call takes its time-out from the Connect Timeout
    // attribute appended to the string.
    Failure([&] { other.Connect((ShopDb::ConnectionString(L"cad", L"x", L"QevShop", L"Nowhere") + L";Connect Timeout=7").c_str()); });
    EXPECT_EQ(win::ClockNow() - start, 7000u);
}

TEST_F(KitTest, QuotedValuesKeepSemicolonsQuotesAndEquals) {
    // The login's password holds a semicolon, a double quote and an equals sign, the characters a
    // connection string has to quote.
    m_db.AddLogin(L"shop", "p;w\"d=1");
    CADODatabase db;
    // Inside double quotes a quote of the value is written doubled, so the value parsed here is
    // the one AddLogin stored.
    EXPECT_TRUE(db.Connect(L"Provider=SQLOLEDB.1;Initial Catalog=QevShop;Data Source=ShopServer;User ID=shop;"
                           L"PASSWORD=\"p;w\"\"d=1\""));
    // Keys match without regard to case or surrounding spaces, a value may be in single quotes
    // instead, and an unknown key is passed over without failing.
    EXPECT_TRUE(db.Connect(L"provider = sqloledb ; initial catalog='QevShop'; DATA SOURCE=ShopServer; "
                           L"Unknown Key=1; user id=shop; pwd='p;w\"d=1'"));
    // A quoted catalog that holds another attribute stays one name.
    adosim::SetServer("Other", m_db.Location());
    // The quoted catalog contains a Data Source that would lead to the reachable server Other; the
    // failure naming Nowhere shows the quoted text stayed one value and the later Data Source was
    // used.
    EXPECT_EQ(Failure([&] {
                  db.Connect(L"Provider=SQLOLEDB.1;Initial Catalog=\"x;Data Source=Other\";Data Source=Nowhere;"
                             L"User ID=cad;PASSWORD=qev-shop-2024");
              }),
              L"Server 'Nowhere' does not exist or access denied.");
}

TEST_F(KitTest, ADatabaseWithoutLoginsRefusesEveryone) {
    if (ShopDb::OnPostgres()) GTEST_SKIP() << "a server's logins are its roles, not a table of the database";
    // A database made with only table t has no logins table, so even the sample login is refused.
    std::string path = m_db.Folder() + "/Bare.db";
    adosim::CreateDatabase(path, "CREATE TABLE t (a TEXT);");
    CADODatabase db;
    EXPECT_EQ(Failure([&] { db.Connect(ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"Bare").c_str()); }),
              L"Login failed for user 'cad'.");
}

// On PostgreSQL the role verifiers are read from pg_authid; on SQLite the logins table is read
// directly, with one row for the sample login, a 16-byte salt and a 32-byte hash.
TEST_F(KitTest, LoginsKeepOnlyASaltedHash) {
    if (ShopDb::OnPostgres()) {
        // The server keeps the role's SCRAM verifier, never the password.
        m_db.AddLogin(L"cad2", ShopDb::kPassword);
        auto rows = m_db.Rows("SELECT rolname, rolpassword FROM pg_authid WHERE rolname IN ('cad', 'cad2') ORDER BY 1");
        ASSERT_EQ(rows.size(), 2u);
        for (auto& row : rows) {
            // Each verifier starts with the SCRAM-SHA-256 prefix and does not contain the password
            // text; after the loop the two roles' verifiers, made from one password, must differ.
            EXPECT_EQ(row[1].rfind("SCRAM-SHA-256$", 0), 0u) << row[0];
            EXPECT_EQ(row[1].find(ShopDb::kPassword), std::string::npos);
        }
        EXPECT_NE(rows[0][1], rows[1][1]);
        return;
    }
    // hex(hash) of this first row is kept so the second login's hash can be compared with it.
    auto rows = m_db.Rows("SELECT user_name, length(salt), length(hash), hex(hash) FROM qev_logins");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "cad");
    EXPECT_EQ(rows[0][1], "16");
    EXPECT_EQ(rows[0][2], "32");
    adosim::AddLogin(m_db.Path(), L"cad2", ShopDb::kPassword, 1000);
    // The same password under another salt gives another hash.
    EXPECT_NE(m_db.Value("SELECT hex(hash) FROM qev_logins WHERE user_name = 'cad2'"), rows[0][3]);
}

// ---- trouble, and sessions kept for reuse ----------------------------------------------

// A failure, as the kit's exception gives it: the ODBC state and the text.
struct Trouble {
    // state holds the SQLSTATE from GetSQLState and text the error message; both are empty when
    // nothing was thrown.
    std::wstring state, text;
};

// Like KitTest::Failure but keeps the SQLSTATE as well; as a free function it serves the case
// lambdas and the session test alike.
template <class F>
Trouble TroubleOf(F&& f) {
    try {
        f();
    } catch (const CADOException& e) {
        return {e.GetSQLState().Str(), e.GetErrorMessage().Str()};
    }
    return {};
}

// Real elapsed seconds on the steady clock, used to bound how long the lock case waits.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each kind of trouble arrives as what it is, on either engine: a lock held
// by another program is waited out for the time-out and then reported busy,
// never as a refused login.
TEST_F(KitTest, TroubleArrivesAsWhatItIs) {
    // A one-second default time-out keeps the locked case short: it must take at least 0.9 s, and
    // every case must end within 5 s.
    adosim::SetDefaultTimeout(1);
    const std::wstring good = ShopDb::ConnectionString();
    // read opens a fixed selection on a database already connected; connectAndRead connects first,
    // so a case fails at whichever step its trouble reaches.
    auto read = [](CADODatabase& db) {
        CADORecordset rs(&db);
        rs.OpenSelect(L"SELECT * FROM TbComponentInfo", 0);
    };
    auto connectAndRead = [&](const std::wstring& connection) {
        CADODatabase db;
        db.Connect(connection.c_str());
        read(db);
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        const wchar_t* state;
        const wchar_t* text;  // how the text begins
    } cases[] = {
        {"locked",
         [&] {
             // Hold keeps the database locked for the lambda's scope, so the connect-and-read
             // waits out the one-second time-out and ends with HYT00.
             auto hold = m_db.Hold();
             connectAndRead(good);
         },
         L"HYT00", L"Timeout expired: "},
        {"unreachable",
         [&] {
             adosim::SetServerUnreachable(ShopDb::kServer, true);
             // The guard's destructor makes the server reachable again even though connectAndRead
             // throws, so the later cases and the final connection are not affected.
             struct Reachable {
                 ~Reachable() { adosim::SetServerUnreachable(ShopDb::kServer, false); }
             } again;
             connectAndRead(good);
         },
         L"08001", L"Server 'ShopServer' does not exist or access denied."},
        {"wrong password", [&] { connectAndRead(ShopDb::ConnectionString(L"cad", L"wrong")); }, L"28000",
         L"Login failed for user 'cad'."},
        {"no database", [&] { connectAndRead(ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"Gone")); },
         L"3D000", L"Cannot open database 'Gone' requested by the login."},
        {"server stopped",
         [&] {
             CADODatabase db;
             db.Connect(good.c_str());
             // The connection is opened before the server stops, so the failure comes on a read
             // over a live link (08S01) and not on connecting.
             m_db.StopServer();
             // After StopServer this guard marks the server reachable again once the case ends,
             // for the same reason as the one above.
             struct Restarted {
                 ~Restarted() { adosim::SetServerUnreachable(ShopDb::kServer, false); }
             } again;
             read(db);
         },
         L"08S01", L"Communication link failure: "},
        {"constraint",
         [&] {
             CADODatabase db;
             db.Connect(good.c_str());
             // The insert must break a constraint on PartNo; the expected text is empty because
             // every text begins with an empty prefix, so only the state 23000 is checked.
             db.RunStatement(L"INSERT INTO TbPartLibrary (PartNo) VALUES ('P-10001')");
         },
         L"23000", L""},
    };
    // SCOPED_TRACE labels any failure with the case's name; start is taken before the case runs,
    // so its time includes connecting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto start = std::chrono::steady_clock::now();
        Trouble t = TroubleOf(c.run);
        EXPECT_EQ(t.state, c.state);
        // rfind from position 0 only tests whether the text begins with the expected prefix.
        EXPECT_EQ(t.text.rfind(c.text, 0), 0u) << win::ToUtf8(t.text);
        EXPECT_EQ(t.text.find(L"qev-shop-2024"), std::wstring::npos);
        // A lock is waited for as long as the time-out, and no longer.
        if (std::wstring(c.state) == L"HYT00") {
            EXPECT_GE(SecondsSince(start), 0.9);
        }
        // The 5 s ceiling bounds every case, whatever its kind of trouble.
        EXPECT_LT(SecondsSince(start), 5.0);
    }
    // Every trouble over, the database answers again.
    CADODatabase db;
    // After all cases a fresh connection must succeed and be the only live one, so no case left a
    // connection open.
    EXPECT_NO_THROW({
        db.Connect(good.c_str());
        read(db);
    });
    EXPECT_EQ(adosim::LiveConnections(), 1);
}

// A connection closed leaves its verified session idle, and the next one of
// the same server, database and login takes it without logging in again;
// another login, or a wrong password, never does. After a failure the
// login is checked again.
TEST_F(KitTest, AClosedConnectionLeavesItsVerifiedSessionForTheSameLogin) {
    adosim::SetDefaultTimeout(1);
    const std::wstring good = ShopDb::ConnectionString();
    // base is captured when the lambda is made, so checks counts only the login verifications from
    // here on.
    auto checks = [base = adosim::LoginChecks()] { return adosim::LoginChecks() - base; };
    // Five connections made and closed one after another cost one check and leave one idle
    // session: the first logs in and each later one takes the idle session.
    for (int i = 0; i < 5; ++i) {
        CADODatabase db;
        db.Connect(good.c_str());
        // Six values from TbParameters show each reused session really reads the database.
        EXPECT_EQ(Column(db, L"SELECT keyValue FROM TbParameters ORDER BY KeyOrder", L"keyValue").size(), 6u);
    }
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(adosim::IdleSessions(), 1);
    EXPECT_EQ(adosim::LiveConnections(), 0);

    // A wrong password is checked again (count 2) instead of being matched to the idle session,
    // and it fails.
    EXPECT_EQ(Failure([&] { CADODatabase db; db.Connect(ShopDb::ConnectionString(L"cad", L"wrong").c_str()); }),
              L"Login failed for user 'cad'.");
    EXPECT_EQ(checks(), 2u);
    {
        // Two at once: the second needs a session of its own.
        CADODatabase a, b;
        a.Connect(good.c_str());
        b.Connect(good.c_str());
        // Only b needs a check: a takes the one idle session and b finds none, so the count goes
        // from 2 to 3; closing both leaves two idle.
        EXPECT_EQ(checks(), 3u);
    }
    EXPECT_EQ(adosim::IdleSessions(), 2);

    // A database busy past the time-out: no idle session of that login is
    // trusted any longer.
    {
        // The held lock makes the delete time out; afterwards no idle session of this login
        // remains, so the next Connect checks the login again (before + 1).
        auto hold = m_db.Hold();
        EXPECT_EQ(TroubleOf([&] {
                      CADODatabase db;
                      db.Connect(good.c_str());
                      db.RunStatement(L"DELETE FROM WbnProDes");
                  }).state,
                  L"HYT00");
    }
    EXPECT_EQ(adosim::IdleSessions(), 0);
    const unsigned long long before = checks();
    CADODatabase db;
    db.Connect(good.c_str());
    EXPECT_EQ(checks(), before + 1);

    // A replaced database file can only be shown with SQLite, so the rest stops on PostgreSQL.
    if (ShopDb::OnPostgres()) return;
    // A database file replaced since: its idle session is not handed out.
    const std::string other = m_db.Folder() + "/Other.db";
    const std::wstring toOther = ShopDb::ConnectionString(L"cad", L"qev-shop-2024", L"Other");
    // Other.db is removed and made again with a different value; the second Connect must read
    // "new", so the session left idle on the first file was not handed out for the second.
    for (const char* value : {"old", "new"}) {
        std::filesystem::remove(other);
        adosim::CreateDatabase(other, std::string("CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('") + value + "');");
        adosim::AddLogin(other, L"cad", ShopDb::kPassword, 1000);
        CADODatabase file;
        file.Connect(toOther.c_str());
        EXPECT_EQ(Column(file, L"SELECT a FROM t", L"a"), std::vector<CString>{CString(win::FromUtf8(value).c_str())});
    }
}

// The server ending its sessions: an open one says the link is lost, and an
// idle one is not handed out again.
TEST_F(KitTest, SessionsTheServerEndedAreLostAndNotReused) {
    if (!ShopDb::OnPostgres()) GTEST_SKIP() << "a file has no server to end its sessions";
    const std::wstring good = ShopDb::ConnectionString();
    CADODatabase open, idle;
    open.Connect(good.c_str());
    // idle is connected and disconnected so exactly one session sits idle while open keeps its own
    // in use.
    idle.Connect(good.c_str());
    idle.Disconnect();
    EXPECT_EQ(adosim::IdleSessions(), 1);
    // The server's sessions on the catalog are ended through an admin connection string taken from
    // an environment variable.
    adosim::EndPgSessions(std::getenv("QEV_TEST_PG_ADMIN"), ShopDb::kCatalog);
    Trouble lost = TroubleOf([&] { open.RunStatement(L"DELETE FROM WbnProDes"); });
    EXPECT_EQ(lost.state, L"08S01");
    EXPECT_EQ(lost.text.rfind(L"Communication link failure: ", 0), 0u) << win::ToUtf8(lost.text);
    // Disconnecting the lost connection must not put its session back among the idle ones: the
    // count stays 0.
    open.Disconnect();
    EXPECT_EQ(adosim::IdleSessions(), 0);
    CADODatabase db;
    db.Connect(good.c_str());
    // The new connection has to log in afresh, and reading the first parameter value shows it is a
    // working session.
    EXPECT_EQ(Column(db, L"SELECT keyValue FROM TbParameters ORDER BY KeyOrder", L"keyValue").front(), L"钣金");
}

// Within one action of the user (inside a command, until the next input
// that is not an answer to a question) a connection that failed fails again
// at once, with the same reason, instead of waiting out its time-out again.
TEST_F(KitTest, WithinOneActionAFailedConnectionFailsAtOnce) {
    const std::wstring good = ShopDb::ConnectionString();
    // costs returns the ClockNow milliseconds one connect took and stores its message; an empty
    // message means it connected.
    auto costs = [&](std::wstring& message) {
        unsigned long long start = win::ClockNow();
        message = Failure([&] { CADODatabase db; db.Connect(good.c_str()); });
        return win::ClockNow() - start;
    };
    std::wstring message;
    // Outside a command every attempt stands alone.
    adosim::SetServerUnreachable(ShopDb::kServer, true);
    // Before BeginDispatchChecks no action is in progress, so each attempt waits the full 15000 ms
    // default.
    EXPECT_EQ(costs(message), 15000u);
    EXPECT_EQ(costs(message), 15000u);

    // BeginDispatchChecks opens an action; from here the first failure is remembered for the rest
    // of it.
    sim::BeginDispatchChecks();
    EXPECT_EQ(costs(message), 15000u);
    EXPECT_EQ(message, L"Server 'ShopServer' does not exist or access denied.");
    adosim::SetServerUnreachable(ShopDb::kServer, false);
    // The server answers again, yet within the same action the attempt costs 0 ms and repeats the
    // remembered message.
    EXPECT_EQ(costs(message), 0u);
    EXPECT_EQ(message, L"Server 'ShopServer' does not exist or access denied.");
    // Answering the message that told it is part of the same action.
    Script(L"msgbox ok");
    // TakeAnswer consumes the scripted line as the answer to a message box, which keeps the action
    // open, so the failure is still remembered.
    sim::Script::Get().TakeAnswer({"msgbox"}, "the test");
    EXPECT_EQ(costs(message), 0u);
    EXPECT_NE(message, L"");
    // The user's next action tries again.
    Script(L"msgbox ok");
    // Take consumes the line as new input, which ends the action; the next attempt really connects
    // and succeeds, with an empty message.
    sim::Script::Get().Take();
    EXPECT_EQ(costs(message), 0u);
    EXPECT_EQ(message, L"");
    // Closes the action opened by BeginDispatchChecks above.
    sim::EndDispatchChecks("the test");
}

// ---- the dialect -------------------------------------------------------------------

TEST_F(KitTest, TheTranslatorRewritesOnlyItsClosedSet) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // Each statement uses a construct the translator rewrites for the engine (TOP, isnull, a
    // dbo.-prefixed function, bracketed names) and must run and return the given number of rows.
    struct Case {
        const wchar_t* statement;
        size_t rows;
    } cases[] = {
        {L"SELECT TOP 3 * FROM TbPartLibrary", 3},
        {L"select top 2 PartNo from TbPartLibrary order by PartNo desc", 2},
        {L"SELECT DISTINCT TOP 2 Mat FROM TbPartLibrary ORDER BY Mat -- trailing comment", 2},
        {L"SELECT TOP (1) * FROM TbPartLibrary", 1},
        {L"SELECT isnull(Finish,'') AS f FROM TbPartLibrary WHERE isnull(Finish,'')=''", 1},
        {L"SELECT dbo.f_VTH_GetPy(N'折弯') AS py", 1},
        {L"SELECT [PartNo] FROM [TbPartLibrary] WHERE [Mat] = 'spcc'", 2},
        {L"SELECT 'TOP 5 isnull( dbo.x' AS literal", 1},
        {L"SELECT * FROM TbPartLibrary WHERE 1 = 2", 0},
    };
    // Both checks carry the statement, so a failing case is easy to find among the nine.
    for (const Case& c : cases) {
        CADORecordset rs(&db);
        EXPECT_NO_THROW(rs.OpenSelect(c.statement, 0)) << win::ToUtf8(c.statement);
        EXPECT_EQ(static_cast<size_t>(rs.CountRecords()), c.rows) << win::ToUtf8(c.statement);
    }
    // The literal case is read back to show its text came through unchanged, not only that the
    // statement ran.
    CADORecordset rs(&db);
    rs.OpenSelect(L"SELECT 'TOP 5 isnull( dbo.x' AS literal", 0);
    CString text;
    rs.ReadFieldAsText(L"literal", text);
    EXPECT_EQ(text.Str(), L"TOP 5 isnull( dbo.x");  // literals are never rewritten
}

TEST_F(KitTest, TheTranslatorRefusesWhatItWouldHaveToGuess) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    struct Case {
        const wchar_t* statement;
        const char* code;
        bool misuse;
    } cases[] = {
        {L"SELECT * FROM TbPartLibrary WHERE PartNo LIKE '%' + ? + '%'", "string-concatenation", true},
        {L"SELECT * FROM (SELECT TOP 5 * FROM TbPartLibrary) t", "top-in-subquery", true},
        {L"SELECT getdate()", "tsql-refused", false},
        {L"SELECT len(PartNo) FROM TbPartLibrary", "tsql-refused", false},
        {L"SELECT TOP 10 PERCENT * FROM TbPartLibrary", "tsql-refused", false},
        {L"SELECT TOP (1 + 2) PartNo FROM TbPartLibrary", "tsql-refused", false},
        {L"SELECT TOP (3 FROM TbPartLibrary", "tsql-refused", false},
        {L"SELECT TOP (", "tsql-refused", false},
        {L"SELECT * FROM TbPartLibrary WITH (NOLOCK)", "tsql-refused", false},
        {L"SELECT @@IDENTITY", "tsql-refused", false},
        {L"SELECT * FROM NoSuchTable", "statement-refused", false},
    };
    for (const Case& c : cases) {
        // Misuse cases are declared expected before they happen, so the run's end does not fail on
        // them; the others are logged as advisories.
        if (c.misuse) sim::ExpectMisuse(c.code);
        // before counts the diagnostics of that code, so the check after the attempt sees exactly
        // one new one per case.
        size_t before = sim::CountDiag(c.misuse ? sim::Severity::Misuse : sim::Severity::Advisory, c.code);
        CADORecordset rs(&db);
        CADOStatement st(c.statement);
        // The statement with a "?" gets one bound value, so the placeholder count is right and the
        // refusal comes from the translator.
        if (CountOf(win::ToUtf8(c.statement), "?")) st.Bind(L"x");
        EXPECT_NE(Failure([&] { rs.OpenSelect(st, 0); }), L"") << win::ToUtf8(c.statement);
        EXPECT_EQ(sim::CountDiag(c.misuse ? sim::Severity::Misuse : sim::Severity::Advisory, c.code), before + 1)
            << win::ToUtf8(c.statement);
    }
}

// A connection keeps its statements prepared up to a limit; past it they are
// prepared afresh, and the first ones still run.
TEST_F(KitTest, ManyDistinctStatementsOnOneConnection) {
    // 300 distinct texts run twice must each still return their own number; in the second round
    // the first statements run again after 299 others have been prepared.
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) {
            // Each text differs by its constant, so each is a new statement; KeyOrder = 1 must
            // select exactly one row.
            std::wstring text = L"SELECT " + std::to_wstring(i) + L" AS v FROM TbParameters WHERE KeyOrder = ?";
            ASSERT_EQ(Column(db, CADOStatement(text.c_str()).Bind(1), L"v"),
                      std::vector<CString>{CString(std::to_wstring(i).c_str())});
        }
}

TEST_F(KitTest, BoundValuesMustMatchThePlaceholders) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // One expected misuse for each statement below: a placeholder with no value, a value with no
    // placeholder, and two statements in one text.
    sim::ExpectMisuse("parameter-count");
    sim::ExpectMisuse("parameter-count");
    sim::ExpectMisuse("several-statements");
    EXPECT_NE(Failure([&] { db.RunStatement(L"DELETE FROM TbPartLibrary WHERE PartNo = ?"); }), L"");
    EXPECT_NE(Failure([&] { db.RunStatement(CADOStatement(L"DELETE FROM TbPartLibrary").Bind(L"x")); }), L"");
    EXPECT_NE(Failure([&] { db.RunStatement(L"DELETE FROM WbnProDes; DELETE FROM TbPartLibrary"); }), L"");
    // Both tables keep their sample counts (7 and 2), so no refused statement ran any part, not
    // even the first DELETE of the pair.
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbPartLibrary"), 7);
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM WbnProDes"), 2);
    // A "?" inside a literal is no placeholder.
    CADORecordset rs(&db);
    // The "?" in the literal is skipped, leaving one placeholder for the single bound 7, so the
    // open succeeds.
    EXPECT_TRUE(rs.OpenSelect(CADOStatement(L"SELECT '?' AS q, ? AS v").Bind(7), 0));
}

TEST_F(KitTest, OutsideValuesAreDataNeverSql) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // The bound text contains quotes and an OR clause; as a bound value it is compared with PartNo
    // as plain text.
    const wchar_t* attack = L"x' OR '1'='1";
    CADORecordset rs(&db);
    rs.OpenSelect(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(attack), 1);
    // The select finds nothing and the delete affects 0 rows, so TbProcedure keeps its 8 rows.
    EXPECT_EQ(rs.CountRecords(), 0);
    EXPECT_EQ(db.RunStatement(CADOStatement(L"DELETE FROM TbProcedure WHERE PartNo = ?").Bind(attack)), 0);
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbProcedure"), 8);
    // A quote in a search text finds that literal text.
    m_db.Sql("INSERT INTO TbPartLibrary (PartNo, PartName) VALUES ('P-Q', 'O''Brien bracket')");
    // The pattern made by Contains from "o'brien" finds the stored "O'Brien bracket": the quote is
    // an ordinary character, the case differs and more text follows.
    EXPECT_EQ(Column(db, CADOStatement(L"SELECT PartNo FROM TbPartLibrary WHERE PartName LIKE ?")
                             .Bind(CADOStatement::Contains(L"o'brien")),
                     L"PartNo"),
              std::vector<CString>{L"P-Q"});
}

TEST_F(KitTest, LikeIgnoresCaseAndKnowsTheServersClasses) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // Value and pattern are both bound, so each case tests LIKE itself: _ is one character, [..] a
    // class or range, [^..] its complement, [%] and [_] the literal character, and an unclosed [ a
    // literal bracket.
    struct Case {
        const wchar_t* value;
        const wchar_t* pattern;
        bool match;
    } cases[] = {
        {L"SPCC", L"%pc%", true},      {L"spcc", L"SP_C", true},      {L"SPCC", L"SP_", false},
        {L"A3", L"[a-c]3", true},      {L"D3", L"[a-c]3", false},     {L"D3", L"[^a-c]3", true},
        {L"50%", L"50[%]", true},      {L"500", L"50[%]", false},     {L"a_b", L"%[_]%", true},
        {L"ab", L"%[_]%", false},      {L"不锈钢板", L"%锈钢%", true}, {L"ÄRGER", L"är%", true},
        {L"x", L"[x", false},          {L"[x", L"[x", true},          {L"", L"%", true},
        // "%" before a literal: later occurrences, backtracking, folding to ASCII.
        {L"abcabd", L"%abd", true},    {L"abcab", L"%abd", false},    {L"xAyaBz", L"%ab%", true},
        {L"\x212A" L"ey", L"%key", true},  {L"a\xFF", L"%\xFF", true},     {L"ab%", L"%b!%", true},
    };
    for (const Case& c : cases) {
        CADORecordset rs(&db);
        // Only the %b!% case declares ! as the escape, so b!% means b followed by a literal %, and
        // "ab%" matches.
        CADOStatement st(c.pattern == std::wstring(L"%b!%") ? L"SELECT 1 AS hit WHERE ? LIKE ? ESCAPE '!'"
                                                            : L"SELECT 1 AS hit WHERE ? LIKE ?");
        rs.OpenSelect(st.Bind(c.value).Bind(c.pattern), 0);
        // A match returns exactly one row and no match none.
        EXPECT_EQ(rs.CountRecords() == 1, c.match) << win::ToUtf8(c.value) << " LIKE " << win::ToUtf8(c.pattern);
    }
}

TEST_F(KitTest, KeyColumnsCompareAsTheShopsServer) {
    // On SQLite the bound key is lower case with two trailing blanks, on PostgreSQL lower case
    // only; both must find the stored upper-case key.
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // Case and trailing blanks are ignored on the key columns (on PostgreSQL
    // only case: citext keeps trailing blanks).
    EXPECT_EQ(Column(db, CADOStatement(L"SELECT ComponentNo FROM TbComponentInfo WHERE ComponentNo = ?")
                             .Bind(ShopDb::OnPostgres() ? L"qev-1001" : L"qev-1001  "),
                     L"ComponentNo"),
              std::vector<CString>{L"QEV-1001"});
    // The Chinese set name must match exactly one row, so the key comparison also works on
    // non-ASCII text.
    EXPECT_EQ(Column(db, CADOStatement(L"SELECT SetName FROM TbPartProcessMatching WHERE SetName = ?").Bind(L"焊接组件"),
                     L"SetName").size(),
              1u);
}

TEST_F(KitTest, TheCollationFoldsCaseAndIgnoresOnlyTrailingBlanks) {
    if (ShopDb::OnPostgres()) GTEST_SKIP() << "SQLite's collation; the server's key columns are citext";
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // order is 0 when equal and -1 when a sorts first; a tab is not a trailing blank, so "ab"
    // sorts before "ab\t", and a leading blank counts.
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;  // of a against b
    } cases[] = {
        {L"qev-1001", L"QEV-1001  ", 0}, {L"ab", L"ab\t", -1}, {L" ab", L"ab", -1},  {L"a", L"B", -1},
        {L"ÄRGER", L"ärger", 0},         {L"ab", L"abc", -1},   {L"abc ", L"ab", 1}, {L"", L"   ", 0},
    };
    for (const Case& c : cases) {
        CADORecordset rs(&db);
        // a and b are bound twice because the CASE compares them once with = and once with <, each
        // time under the SQLSERVER_CI collation.
        rs.OpenSelect(CADOStatement(L"SELECT CASE WHEN ? = ? COLLATE SQLSERVER_CI THEN 0 WHEN ? < ? COLLATE "
                                    L"SQLSERVER_CI THEN -1 ELSE 1 END AS o")
                          .Bind(c.a).Bind(c.b).Bind(c.a).Bind(c.b),
                      0);
        CString order;
        rs.ReadFieldAsText(L"o", order);
        EXPECT_EQ(order.Str(), std::to_wstring(c.order)) << win::ToUtf8(c.a) << " / " << win::ToUtf8(c.b);
    }
}

TEST_F(KitTest, PinyinInitialsOfCommonCharacters) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // f_VTH_GetPy gives one upper-case initial per Chinese character, keeps letters and digits and
    // drops other marks: "A4折弯-x1" gives A4ZWX1.
    struct Case {
        const wchar_t* text;
        const wchar_t* initials;
    } cases[] = {
        {L"折弯", L"ZW"}, {L"激光切割", L"JGQG"}, {L"焊接", L"HJ"}, {L"喷粉", L"PF"}, {L"攻丝", L"GS"},
        {L"表面处理", L"BMCL"}, {L"A4折弯-x1", L"A4ZWX1"},
        // The first character of each initial's run in the character set.
        {L"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝", L"ABCDEFGHJKLMNOPQRSTWXYZ"},
        {L"座", L"Z"}, {L"", L""},
    };
    // The text is bound, so the function is applied to data and not to a literal written into the
    // statement.
    for (const Case& c : cases) {
        CADORecordset rs(&db);
        rs.OpenSelect(CADOStatement(L"SELECT dbo.f_VTH_GetPy(?) AS py").Bind(c.text), 0);
        CString py;
        rs.ReadFieldAsText(L"py", py);
        EXPECT_EQ(py.Str(), c.initials) << win::ToUtf8(c.text);
    }
    // A typed abbreviation finds the Chinese name.
    EXPECT_EQ(Column(db, CADOStatement(L"SELECT DISTINCT ProcedureKind FROM VwStdProc WHERE ProcedureKind LIKE ? OR "
                                       L"dbo.f_VTH_GetPy(ProcedureKind) LIKE ?")
                             .Bind(L"%zw%").Bind(L"%zw%"),
                     L"ProcedureKind"),
              std::vector<CString>{L"折弯"});
}

// ---- values as text -----------------------------------------------------------------

TEST_F(KitTest, ValuesReadAsTextTheWayTheServerGivesThem) {
    // The two shared rows go to both engines; only the third differs, because SQLite's DECIMAL
    // column accepts the text "thick" and PostgreSQL's numeric only a number, 0 here.
    const char* rows = "INSERT INTO Formats VALUES (300, 1200.5, 1.5, '2024-03-05 09:07:02', '00123', NULL);"
                       "INSERT INTO Formats VALUES (-7, 300.0, 2, '2024/03/05', '', NULL);";
    // A decimal column holds only numbers on PostgreSQL.
    m_db.Sql(std::string("CREATE TABLE Formats (i INTEGER, r REAL, d DECIMAL(10,2), dt DATETIME, t TEXT, n TEXT);") +
                 rows + "INSERT INTO Formats VALUES (0, 0.1, 'thick', '2024-03-05T09:07', ' x ', NULL);",
             std::string("CREATE TABLE Formats (i integer, r double precision, d numeric(10,2), dt timestamp(0), "
                         "t text, n text);") +
                 rows + "INSERT INTO Formats VALUES (0, 0.1, 0, '2024-03-05T09:07', ' x ', NULL);");
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // The mixed-case names "I" and "D" show that field lookups ignore case.
    const wchar_t* fields[] = {L"I", L"r", L"D", L"dt", L"t", L"n"};
    // Integers read plain, the real without trailing zeros (300.0 as 300), the decimal with two
    // places, every stored datetime form with seconds and a space separator, and NULL as empty
    // text.
    std::vector<std::vector<std::wstring>> want = {
        {L"300", L"1200.5", L"1.50", L"2024-03-05 09:07:02", L"00123", L""},
        {L"-7", L"300", L"2.00", L"2024-03-05 00:00:00", L"", L""},
        {L"0", L"0.1", ShopDb::OnPostgres() ? L"0.00" : L"thick", L"2024-03-05 09:07:00", L" x ", L""},
    };
    CADORecordset rs(&db);
    rs.OpenSelect(L"SELECT * FROM Formats", 0);
    ASSERT_EQ(rs.CountRecords(), 3);
    // Advance runs in the loop's increment, so after the three rows the recordset must be at its
    // end.
    for (size_t row = 0; row < want.size(); ++row, rs.Advance())
        for (size_t f = 0; f < 6; ++f) {
            CString text;
            rs.ReadFieldAsText(fields[f], text);
            EXPECT_EQ(text.Str(), want[row][f]) << "row " << row << " field " << win::ToUtf8(fields[f]);
        }
    EXPECT_TRUE(rs.AtEnd());
    // Back on the first row, n is NULL while t holds text, although both read as text above.
    rs.MoveFirst();
    EXPECT_TRUE(rs.IsFieldNull(L"N"));
    EXPECT_FALSE(rs.IsFieldNull(L"t"));
    EXPECT_EQ(rs.GetFieldCount(), 6);
    EXPECT_EQ(rs.GetFieldName(3).Str(), L"dt");
    CString text;
    // CheckState is no column of Formats: reading it throws and logs one field-not-found advisory.
    EXPECT_NE(Failure([&] { rs.ReadFieldAsText(L"CheckState", text); }), L"");
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "field-not-found"), 1u);
}

// ---- updatable results ------------------------------------------------------------------

// Records added one after another keep what was put in each, shown when
// their stored values can no longer be read.
TEST_F(KitTest, AddedRecordsShowWhatWasPutOnceTheConnectionIsClosed) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    CADORecordset rs(&db);
    // WHERE 1 = 2 opens an empty but updatable selection (1) on TbMaterial, used only to add
    // records.
    rs.OpenSelect(L"SELECT * FROM TbMaterial WHERE 1 = 2", 1);
    struct Put {
        const wchar_t* partNo;
        long step;
        double qty;
        const wchar_t* fcode;
    } puts[] = {{L"QEV-3001", 1, 2.5, L"压铆"}, {L"QEV-3002", 7, 0.25, L""}};
    for (const Put& p : puts) {
        // Each record is begun, filled and saved; FCODE is put twice in different letter case, and
        // the later Fcode value is the one kept.
        rs.BeginNewRecord();
        rs.PutFieldText(L"PartNo", p.partNo);
        rs.PutFieldText(L"FCODE", L"replaced");
        rs.PutFieldLong(L"Step", p.step);
        rs.PutFieldDouble(L"Qty", p.qty);
        rs.PutFieldText(L"Fcode", p.fcode);  // a later put of the same column wins, empty text is NULL
        rs.SaveRecord();
    }
    // The connection is closed before reading, so the values shown come from what the recordset
    // kept of each put.
    db.Disconnect();
    rs.MoveFirst();
    std::vector<std::vector<std::wstring>> shown;
    for (; !rs.AtEnd(); rs.Advance()) {
        std::vector<std::wstring> row;
        for (const wchar_t* field : {L"PartNo", L"Step", L"Qty", L"Fcode", L"MatName"}) {
            CString text;
            rs.ReadFieldAsText(field, text);
            // IsFieldNull tells NULL from empty text; MatName was never put and reads as NULL.
            row.push_back(rs.IsFieldNull(field) ? L"<null>" : text.Str());
        }
        shown.push_back(row);
    }
    // The second record's empty Fcode shows as NULL, and the double 0.25 keeps its digits.
    EXPECT_EQ(shown, (std::vector<std::vector<std::wstring>>{{L"QEV-3001", L"1", L"2.5", L"压铆", L"<null>"},
                                                             {L"QEV-3002", L"7", L"0.25", L"<null>", L"<null>"}}));
}

TEST_F(KitTest, RecordsAreAddedAndEditedThroughASelection) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    {
        CADORecordset rs(&db);
        rs.OpenSelect(L"Select * from TbMaterial Where 1 = 2", 1);
        // A select of all columns of one table is updatable.
        EXPECT_TRUE(rs.IsUpdatable());
        rs.BeginNewRecord();
        rs.PutFieldText(L"partno", L"QEV-2001");
        rs.PutFieldText(L"Fcode", L"first");
        rs.PutFieldText(L"FCode", L"second");  // a later put of the same column wins
        rs.PutFieldText(L"MatName", L"");       // empty text: NULL
        // Unlike PutFieldText, an empty text given as a variant stays an empty string; the check
        // below reads it as "[]".
        rs.PutFieldVariant(L"MatVer", _variant_t(L""));  // an empty text stays text
        // ClearField stores NULL in Qty.
        rs.ClearField(L"Qty");
        rs.PutFieldShort(L"Step", 3);
        rs.SaveRecord();
        CString step;
        rs.ReadFieldAsText(L"Step", step);  // the new record is current
        EXPECT_EQ(step.Str(), L"3");
        CString id;
        rs.ReadFieldAsText(L"MaterialID", id);  // as stored: the table filled it in
        EXPECT_EQ(id.Str(), win::FromUtf8(m_db.Value("SELECT MaterialID FROM TbMaterial WHERE PartNo = 'QEV-2001'")));
        // The record begun here is never saved; the advisory count after the block shows it was
        // discarded.
        EXPECT_NE(Failure([&] { rs.BeginNewRecord(); rs.PutFieldText(L"NoSuchColumn", L"x"); }), L"");
        rs.CloseSelect();
    }
    // Read straight from the database: the later Fcode put, NULL MatName and Qty, an empty MatVer
    // and Step 3.
    EXPECT_EQ(m_db.Rows("SELECT Fcode, coalesce(MatName,'<null>'), '[' || MatVer || ']', coalesce(Qty,'<null>'), Step "
                        "FROM TbMaterial WHERE PartNo = 'QEV-2001'"),
              (std::vector<std::vector<std::string>>{{"second", "<null>", "[]", "<null>", "3"}}));
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "pending-record-discarded"), 1u);

    CADORecordset rs(&db);
    rs.OpenSelect(CADOStatement(L"SELECT * FROM TbComponentInfo WHERE ComponentNo = ?").Bind(L"QEV-1001"), 1);
    ASSERT_EQ(rs.CountRecords(), 1);
    // Editing the one selected record changes only FBuff and UnfoldLen; UnfoldWid keeps its stored
    // value.
    rs.BeginEditRecord();
    rs.PutFieldText(L"FBuff", L"");
    rs.PutFieldVariant(L"UnfoldLen", _variant_t(1200.5));
    rs.SaveRecord();
    CString len, wid, buff;
    rs.ReadFieldAsText(L"UnfoldLen", len);
    rs.ReadFieldAsText(L"UnfoldWid", wid);
    // UnfoldWid reads as 160 although the database gives back 160.0.
    EXPECT_EQ(len + L"/" + wid, L"1200.5/160");
    EXPECT_TRUE(rs.IsFieldNull(L"FBuff"));
    EXPECT_EQ(m_db.Rows("SELECT coalesce(FBuff,'<null>'), UnfoldLen, UnfoldWid, ComponentName FROM TbComponentInfo"),
              (std::vector<std::vector<std::string>>{{"<null>", "1200.5", "160.0", "安装支架"}}));
}

TEST_F(KitTest, OnlyASingleTableSelectionIsUpdatable) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // A single column, a view, a join and a union each open read-only even when asked for updating
    // (1); BeginNewRecord throws on each and logs one recordset-read-only advisory.
    const wchar_t* readOnly[] = {L"SELECT PartNo FROM TbProcedure", L"SELECT * FROM VwPartProc",
                                 L"SELECT * FROM TbProcedure p JOIN TbStdProc s ON s.ProcCode = p.ProcCode",
                                 L"SELECT * FROM TbProcedure UNION SELECT * FROM TbProcedure"};
    for (const wchar_t* st : readOnly) {
        CADORecordset rs(&db);
        rs.OpenSelect(st, 1);
        EXPECT_FALSE(rs.IsUpdatable()) << win::ToUtf8(st);
        EXPECT_EQ(Failure([&] { rs.BeginNewRecord(); }), L"The recordset does not support updating.");
    }
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "recordset-read-only"), 4u);
    CADORecordset rs(&db);
    // An alias, a WHERE and an ORDER BY still leave a single-table select updatable.
    rs.OpenSelect(L"SELECT * FROM TbProcedure ty WHERE ty.PartNo = 'SET-CUT' ORDER BY ProcedureIndex", 1);
    EXPECT_TRUE(rs.IsUpdatable());
    // Reopening the same object with 0 makes it read-only even over a plain table.
    rs.OpenSelect(L"SELECT * FROM TbProcedure", 0);
    EXPECT_FALSE(rs.IsUpdatable());
}

// ---- transactions ------------------------------------------------------------------------

TEST_F(KitTest, AFailedWriteInsideATransactionKeepsTheEarlierRows) {
    // FailInsertsFrom makes inserts into TbProcedure fail with an injected error, here from 2 on.
    m_db.FailInsertsFrom("TbProcedure", 2);
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    db.BeginTransaction();
    // The delete and three inserts share one transaction; the failure may come on a save or, at
    // the latest, on the commit.
    std::wstring error = Failure([&] {
        db.RunStatement(CADOStatement(L"DELETE FROM TbProcedure WHERE PartNo = ?").Bind(L"QEV-1001"));
        CADORecordset rs(&db);
        rs.OpenSelect(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(L"QEV-1001"), 1);
        for (int i = 1; i <= 3; ++i) {
            rs.BeginNewRecord();
            rs.PutFieldText(L"PartNo", L"QEV-1001");
            rs.PutFieldText(L"ProcedureIndex", CString(std::to_wstring(i)));
            rs.SaveRecord();
        }
        db.CommitTransaction();  // the failure comes with the commit at the latest
    });
    EXPECT_NE(error.find(L"injected insert failure"), std::wstring::npos);
    // Rolling back after the failure restores the rows the delete removed, so the table is as
    // before the transaction.
    db.RollbackTransaction();
    EXPECT_EQ(m_db.Rows("SELECT ProcedureIndex, ProcedureText FROM TbProcedure WHERE PartNo = 'QEV-1001' ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"1", "激光切割"}, {"2", "数控折弯"}}));
}

// Inside a transaction the records a saver adds may reach the server
// together: each is there by the next statement, its stored values read
// back and editable, and a failure among them comes at the latest with the
// commit, which then stores none of them.
TEST_F(KitTest, RecordsAddedInATransactionAreThereByTheNextStatement) {
    // 2500 records are added; the second round sets the injected failure from 1200, well inside
    // the batch.
    const int rows = 2500;
    auto add = [&](CADODatabase& db) {
        CADORecordset rs(&db);
        rs.OpenSelect(CADOStatement(L"SELECT * FROM TbProcedure WHERE PartNo = ?").Bind(L"BATCH"), 1);
        for (int i = 1; i <= rows; ++i) {
            rs.BeginNewRecord();
            rs.PutFieldText(L"PartNo", L"BATCH");
            rs.PutFieldLong(L"ProcedureIndex", i);
            // Odd indexes get text and even ones empty text, stored as NULL: 1250 texts plus the
            // later edit of record 2500 give 1251 (rows / 2 + 1).
            rs.PutFieldText(L"ProcedureText", i % 2 ? L"激光切割" : L"");
            rs.SaveRecord();
            // The first and last records are read back right after their save: each has an id
            // given by the database and its own index.
            if (i == 1 || i == rows) {
                // The record as stored: its id given by the database.
                CString id, index;
                rs.ReadFieldAsText(L"Procedureid", id);
                rs.ReadFieldAsText(L"ProcedureIndex", index);
                EXPECT_NE(id, L"");
                EXPECT_EQ(index, CString(std::to_wstring(i).c_str()));
            }
        }
        // The current record is still the last one added (index 2500), so this edit gives it text.
        rs.BeginEditRecord();
        rs.PutFieldText(L"ProcedureText", L"最后一步");
        rs.SaveRecord();
    };
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    db.BeginTransaction();
    add(db);
    // The UPDATE must see all 2500 records, so any added records not yet at the server have to
    // arrive before it runs.
    EXPECT_EQ(db.RunStatement(CADOStatement(L"UPDATE TbProcedure SET FNote = ? WHERE PartNo = ?").Bind(L"n").Bind(L"BATCH")),
              rows);
    db.CommitTransaction();
    EXPECT_EQ(m_db.Rows("SELECT count(*), count(ProcedureText), max(ProcedureIndex) FROM TbProcedure WHERE PartNo = 'BATCH'"),
              (std::vector<std::vector<std::string>>{{std::to_string(rows), std::to_string(rows / 2 + 1),
                                                      std::to_string(rows)}}));
    EXPECT_EQ(m_db.Value("SELECT ProcedureText FROM TbProcedure WHERE PartNo = 'BATCH' AND ProcedureIndex = 2500"),
              "最后一步");

    m_db.Sql("DELETE FROM TbProcedure WHERE PartNo = 'BATCH'");
    // Second round: the failure from 1200 on must surface by the commit, and after the rollback
    // none of the batch remains.
    m_db.FailInsertsFrom("TbProcedure", 1200);
    db.BeginTransaction();
    EXPECT_NE(Failure([&] {
                  add(db);
                  db.CommitTransaction();
              }).find(L"injected insert failure"),
              std::wstring::npos);
    db.RollbackTransaction();
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbProcedure WHERE PartNo = 'BATCH'"), 0);
}

// On the server a statement of its own that loses a serialisation conflict
// to another session runs again; inside a transaction the failure is the
// caller's to roll back.
TEST_F(KitTest, AConflictLostOutsideATransactionIsRunAgain) {
    if (!ShopDb::OnPostgres()) GTEST_SKIP() << "a file's writers wait for its lock instead";
    // The trigger raises SQLSTATE 40001 whenever the sequence's next value is odd, so every other
    // insert into WbnProDes fails once.
    m_db.Sql("CREATE SEQUENCE conflicts; GRANT USAGE ON SEQUENCE conflicts TO cad;"
             "CREATE FUNCTION lose_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "IF nextval('conflicts') % 2 = 1 THEN RAISE EXCEPTION 'conflict' USING ERRCODE = '40001'; END IF; "
             "RETURN NEW; END $$;"
             "CREATE TRIGGER lose_once BEFORE INSERT ON WbnProDes FOR EACH ROW EXECUTE FUNCTION lose_once();");
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // Outside a transaction nextval gives 1 (odd), the insert fails, the kit runs it again,
    // nextval gives 2 and the row is stored: one row.
    EXPECT_EQ(db.RunStatement(CADOStatement(L"INSERT INTO WbnProDes (id) VALUES (?)").Bind(7)), 1);
    db.BeginTransaction();
    // Inside the transaction nextval gives 3, the insert fails, and it is not run again.
    EXPECT_NE(Failure([&] { db.RunStatement(CADOStatement(L"INSERT INTO WbnProDes (id) VALUES (?)").Bind(8)); }), L"");
    db.RollbackTransaction();
    // 101 and 102 must be the table's two sample rows; 8 is missing because its failure was rolled
    // back.
    EXPECT_EQ(m_db.Rows("SELECT id FROM WbnProDes WHERE id > 100 OR id < 10 ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"7"}, {"101"}, {"102"}}));
}

TEST_F(KitTest, TransactionsBalance) {
    CADODatabase db;
    db.Connect(ShopDb::ConnectionString().c_str());
    // A commit with no transaction throws, and so does a second begin while one is open; the open
    // transaction stays usable.
    EXPECT_NE(Failure([&] { db.CommitTransaction(); }), L"");
    db.BeginTransaction();
    EXPECT_NE(Failure([&] { db.BeginTransaction(); }), L"");
    db.RunStatement(L"DELETE FROM WbnProDes");
    db.CommitTransaction();
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM WbnProDes"), 0);
    db.BeginTransaction();
    db.RunStatement(L"DELETE FROM TbParameters");
    db.Disconnect();  // closing inside a transaction rolls it back
    // All 6 parameter rows are back, and one transaction-rolled-back advisory was logged.
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM TbParameters"), 6);
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "transaction-rolled-back"), 1u);
}

// ---- ADO's own objects and the stored procedure -------------------------------------------

struct ProcedureOutcome {
    // flag and message receive the procedure's @OutFlag and @OutMsg outputs.
    long flag;
    std::wstring message;
};

// Calls SP_UpdatePartLibraryByCad through raw ADO Connection and Command objects with one input
// and two outputs, reading the outputs after the connection is closed.
ProcedureOutcome CallUpdate(const std::wstring& drawingNo) {
    _ConnectionPtr conn;
    _CommandPtr cmd;
    EXPECT_EQ(conn.CreateInstance(__uuidof(Connection)), S_OK);
    EXPECT_EQ(cmd.CreateInstance(__uuidof(Command)), S_OK);
    conn->Open(_bstr_t(ShopDb::ConnectionString().c_str()), L"", L"", adConnectUnspecified);
    cmd->ActiveConnection = conn;
    cmd->CommandType = adCmdStoredProc;
    // The input is declared 300 wide; the message output is a fixed 500-character string, which is
    // why it comes back padded to 500.
    cmd->Parameters->Append(cmd->CreateParameter(L"@ComponentNo", adChar, adParamInput, 300));
    cmd->Parameters->Item[L"@ComponentNo"]->Value = _variant_t(drawingNo.c_str());
    cmd->Parameters->Append(cmd->CreateParameter(L"@OutFlag", adInteger, adParamOutput, 40));
    cmd->Parameters->Append(cmd->CreateParameter(L"@OutMsg", adChar, adParamOutput, 500));
    cmd->CommandText = L"SP_UpdatePartLibraryByCad";
    cmd->Execute(nullptr, nullptr, adCmdStoredProc);
    conn->Close();  // outputs stay readable after the close
    // The output variants are converted to long and to _bstr_t on assignment.
    long flag = cmd->Parameters->Item[L"@OutFlag"]->Value;
    _bstr_t message = cmd->Parameters->Item[L"@OutMsg"]->Value;
    return {flag, message.Str()};
}

TEST_F(KitTest, TheStoredProcedureCopiesADrawingIntoThePartLibrary) {
    // AfxOleInit initialises COM on the thread, which CreateInstance needs, as
    // ComObjectsNeedComOnTheThread shows.
    AfxOleInit();
    ProcedureOutcome ok = CallUpdate(L"QEV-1001");
    EXPECT_EQ(ok.flag, 0);
    EXPECT_EQ(ok.message, std::wstring(500, L' '));  // a fixed-length output comes back padded
    // The drawing's values copied into the library: Thick as 2, packagingmoney NULL and Source
    // CAD.
    EXPECT_EQ(m_db.Rows("SELECT PartName, Mat, Thick, packagingmoney, Source FROM TbPartLibrary WHERE PartNo = 'QEV-1001'"),
              (std::vector<std::vector<std::string>>{{"安装支架", "SPCC", "2", "<null>", "CAD"}}));
    // A drawing as the frame writer leaves it: finish in FBuff and product in
    // PartName only. The library gets them as its finish and product.
    m_db.Sql("INSERT INTO TbComponentInfo (ComponentNo, ComponentName, PartName, Mat, FBuff, MATKIND) "
             "VALUES ('QEV-1002', '盖板', '机箱', 'SECC', '镀锌', '钣金');");
    EXPECT_EQ(CallUpdate(L"QEV-1002").flag, 0);
    EXPECT_EQ(m_db.Rows("SELECT Finish, FBuff, FProduct, MatKind FROM TbPartLibrary WHERE PartNo = 'QEV-1002'"),
              (std::vector<std::vector<std::string>>{{"镀锌", "镀锌", "机箱", "钣金"}}));

    // An unknown drawing number gives flag 1 and a message naming it, still padded to 500
    // characters.
    ProcedureOutcome missing = CallUpdate(L"NO-SUCH");
    EXPECT_EQ(missing.flag, 1);
    EXPECT_EQ(missing.message.substr(0, 15), L"图号NO-SUCH没有图框数据");
    EXPECT_EQ(missing.message.size(), 500u);
    // Every COM object the three calls created has been released by now.
    EXPECT_EQ(adosim::LiveComObjects(), 0);
}

TEST_F(KitTest, ProcedureFailuresArriveAsComErrors) {
    AfxOleInit();
    _ConnectionPtr conn;
    _CommandPtr cmd;
    conn.CreateInstance(__uuidof(Connection));
    cmd.CreateInstance(__uuidof(Command));
    conn->Open(_bstr_t(ShopDb::ConnectionString().c_str()), L"", L"", adConnectUnspecified);
    cmd->ActiveConnection = conn;
    cmd->CommandType = adCmdStoredProc;
    cmd->CommandText = L"SP_NoSuchProcedure";
    // A missing procedure arrives as a _com_error with its description; ADD_FAILURE marks the case
    // where nothing was thrown.
    try {
        cmd->Execute(nullptr, nullptr, adCmdStoredProc);
        ADD_FAILURE();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Description().Str(), L"Could not find stored procedure 'SP_NoSuchProcedure'.");
    }
    // A body whose statement fails rolls back what it did.
    m_db.InstallProcedure(L"SP_Broken", "DELETE FROM WbnProDes; INSERT INTO NoSuchTable VALUES (1);",
                          "CREATE FUNCTION SP_Broken() RETURNS void LANGUAGE plpgsql AS $$ BEGIN DELETE FROM WbnProDes; "
                          "INSERT INTO NoSuchTable VALUES (1); END $$;");
    cmd->CommandText = L"SP_Broken";
    // SP_Broken deletes WbnProDes and then fails; the table keeps its 2 rows, so the delete was
    // undone.
    EXPECT_THROW(cmd->Execute(nullptr, nullptr, adCmdStoredProc), _com_error);
    EXPECT_EQ(m_db.Count("SELECT count(*) FROM WbnProDes"), 2);
    // An input longer than its declared size.
    cmd->CommandText = L"SP_UpdatePartLibraryByCad";
    // The input declared 3 wide but given 4 characters must make Execute throw.
    cmd->Parameters->Append(cmd->CreateParameter(L"@ComponentNo", adChar, adParamInput, 3, _variant_t(L"ABCD")));
    EXPECT_THROW(cmd->Execute(nullptr, nullptr, adCmdStoredProc), _com_error);
    // A failed open says why, without the password.
    _ConnectionPtr other;
    other.CreateInstance(__uuidof(Connection));
    try {
        other->Open(_bstr_t(ShopDb::ConnectionString(L"cad", L"bad").c_str()), L"", L"", adConnectUnspecified);
        ADD_FAILURE();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Description().Str(), L"Login failed for user 'cad'.");
    }
    // The failed Open leaves the connection closed.
    EXPECT_EQ(other->State, adStateClosed);
}

TEST_F(KitTest, ComObjectsNeedComOnTheThread) {
    _ConnectionPtr conn;
    // Without CoInitialize on the thread creation gives CO_E_NOTINITIALIZED and leaves conn null,
    // so calling through it throws.
    EXPECT_EQ(conn.CreateInstance(__uuidof(Connection)), CO_E_NOTINITIALIZED);
    EXPECT_THROW(conn->Close(), _com_error);  // a null pointer raises E_POINTER
    CoInitialize(nullptr);
    // Creating a Command into a Connection pointer is refused as a class not registered.
    EXPECT_EQ(conn.CreateInstance(__uuidof(Command)), REGDB_E_CLASSNOTREG);  // the wrong class
    // FailCreateInstance forces creation to fail until it is turned off again.
    adosim::FailCreateInstance(true);
    EXPECT_EQ(conn.CreateInstance(__uuidof(Connection)), REGDB_E_CLASSNOTREG);
    adosim::FailCreateInstance(false);
    EXPECT_EQ(conn.CreateInstance(__uuidof(Connection)), S_OK);
    // The object is released before CoUninitialize, so the count of COM initialisations is back to
    // 0.
    conn = nullptr;
    CoUninitialize();
    EXPECT_EQ(adosim::ComInitCount(), 0);
    // With OLE initialisation forced to fail, AfxOleInit returns FALSE.
    adosim::FailOleInit(true);
    EXPECT_FALSE(AfxOleInit());
}

TEST_F(KitTest, UnbalancedComAndLeftoversAreMisuse) {
    CoInitialize(nullptr);
    BSTR leaked = SysAllocString(L"left");
    // Finish ends the run now and returns its misuses, which must include the unbalanced
    // CoInitialize and the unfreed BSTR; declaring both expected and then cleaning up keeps
    // TearDown from failing the test.
    auto misuses = m_run.Finish();
    std::vector<std::string> codes;
    for (const auto& m : misuses) codes.push_back(m.code);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "com-unbalanced"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "bstr-leak"), codes.end());
    sim::ExpectMisuse("com-unbalanced");
    sim::ExpectMisuse("bstr-leak");
    SysFreeString(leaked);
    CoUninitialize();
}

// A plain test with its own run instead of the fixture; Finish returning no misuse at the end
// shows no BSTR was left.
TEST(VariantTest, ConversionsFollowTheUsualRules) {
    sim::Run run;
    EXPECT_EQ(static_cast<long>(_variant_t(L" 42 ")), 42);
    EXPECT_EQ(static_cast<double>(_variant_t(L"1200.5")), 1200.5);
    EXPECT_EQ(_bstr_t(_variant_t(300)).Str(), L"300");
    EXPECT_EQ(_bstr_t(_variant_t(1.5)).Str(), L"1.5");
    // Conversion to short rounds 2.6 to 3; non-numeric text, Null and 70000, which is out of
    // short's range, throw.
    EXPECT_EQ(static_cast<short>(_variant_t(2.6)), 3);
    EXPECT_THROW((void)static_cast<long>(_variant_t(L"abc")), _com_error);
    EXPECT_THROW((void)static_cast<long>(_variant_t::Null()), _com_error);
    EXPECT_THROW((void)static_cast<short>(_variant_t(70000)), _com_error);
    {
        _variant_t a(L"text");
        // b is a copy, so replacing a leaves b's text, and exactly one BSTR is live: b's.
        _variant_t b = a;
        a = _variant_t(5);
        EXPECT_EQ(_bstr_t(b).Str(), L"text");
        EXPECT_EQ(adosim::LiveBstrs(), 1);
    }
    EXPECT_TRUE(run.Finish().empty());
}

}  // namespace

// ---- the server's dialect ---------------------------------------------------------------

#include "../../platform/ado/src/internal.h"

namespace {

// Calls the kit's internal ado::Translate for PostgreSQL and compares the exact SQL: TOP becomes a
// trailing LIMIT, isnull coalesce, each ? a numbered $n, brackets and dbo. are dropped, and LIKE a
// case-folded regular-expression match with ~ or !~.
TEST(PostgresDialectTest, TheTranslatorWritesWhatPostgreSQLReadsAlike) {
    struct Case {
        const wchar_t* text;
        const char* sql;
    } cases[] = {
        {L"SELECT TOP 200 * FROM VwPartInfoForCAD where 1=1 and isnull(PartName,'') like ?",
         "SELECT  * FROM VwPartInfoForCAD where 1=1 and lower(coalesce(CAST(PartName AS text),'') ) ~ $1 LIMIT 200"},
        {L"SELECT [FName] FROM Tb_QDZProc WHERE fnameindex = ? AND FName NOT LIKE 'a[_]%'",
         "SELECT FName FROM Tb_QDZProc WHERE fnameindex = $1 AND lower(FName  ) !~ '^a[\\_].*$'"},
        // DISTINCT rows sorted by what their select list lacks are sorted outside them.
        {L"select distinct ProcedureKind,Kindindex from VwStdProc where ProcedureKind = ? order by "
         L"isnull(Kindindex,9999999)",
         "SELECT * FROM (select distinct ProcedureKind,Kindindex from VwStdProc where ProcedureKind = $1 ) "
         "qev_distinct order by coalesce(Kindindex,9999999)"},
        // ... also when a LIKE before the ORDER BY was rewritten.
        {L"select distinct ProcedureKind,Kindindex from VwStdProc where (ProcedureKind like ? or "
         L"dbo.f_VTH_GetPy(ProcedureKind) like ?) order by isnull(Kindindex,9999999)",
         "SELECT * FROM (select distinct ProcedureKind,Kindindex from VwStdProc where (lower(ProcedureKind ) ~ $1 or "
         "lower(f_VTH_GetPy(ProcedureKind) ) ~ $2) ) qev_distinct order by coalesce(Kindindex,9999999)"},
        {L"SELECT DISTINCT(FName),isnull(fnameindex,9999999) FROM Tb_QDZProc ty order by isnull(fnameindex,9999999)",
         "SELECT DISTINCT(FName),coalesce(fnameindex,9999999) FROM Tb_QDZProc ty order by coalesce(fnameindex,9999999)"},
        {L"SELECT DISTINCT Thick FROM VwPartLibraryLite where Mat = ? order by Thick desc",
         "SELECT DISTINCT Thick FROM VwPartLibraryLite where Mat = $1 order by Thick desc"},
        // A digit right after a placeholder must not make it another one.
        {L"SELECT a FROM t WHERE b = ?0", "SELECT a FROM t WHERE b = $1 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(ado::Translate(c.text, ado::Dialect::Postgres).sql, c.sql);
    // With ! as the escape: [%] becomes an escaped %, _ becomes ., [^a-c] stays a class, !%
    // becomes an escaped %, and the whole is anchored with ^ and $.
    EXPECT_EQ(win::ToUtf8(ado::LikeToRegex(L"50[%]_[^a-c]x!%", L'!')), "^50[\\%].[^a-c]x\\%$");
}

}  // namespace
