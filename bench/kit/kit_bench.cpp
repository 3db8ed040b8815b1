// The kit against raw SQLite on the same file, in the same run: inserts
// through an updatable recordset against a prepared INSERT, key queries,
// reading every row and column as text, and a LIKE scan against SQLite's own
// LIKE. Raw connections load the kit's collation as the qevsql extension, so
// both sides do the same comparisons. Prints medians, ratios and how the
// kit's cost grows from the smaller to the larger table.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Platform.h"
#include "ado/ADOKit.h"
#include "ado/adosim.h"
#include "sim/run.h"
#include "timing.h"
#include "win/unicode.h"

namespace {

const char* kSchema =
    "CREATE TABLE BenchRows (PartNo TEXT COLLATE SQLSERVER_CI, Step INTEGER, Name TEXT, Qty REAL,"
    " Thick DECIMAL(10,2), Note TEXT);"
    "CREATE INDEX BenchRowsPart ON BenchRows (PartNo);";
const int kRuns = 5;
const int kKeyQueries = 1000;

// Each of the kRuns passes calls setUp outside the timed span and times only work, so rebuilding
// the database never counts. The result is the median of the five timings in milliseconds.
double TimeMs(const std::function<void()>& setUp, const std::function<void()>& work) {
    std::vector<double> times;
    for (int r = 0; r < kRuns; ++r) {
        setUp();
        auto t0 = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return Median(times);
}

// Keys are fixed-width while i stays below 900000: i = 0 gives "P-100000", i = 9999 gives
// "P-109999".
std::wstring PartNo(int i) { return L"P-" + std::to_wstring(100000 + i); }
// Only 97 distinct names repeat through the table, so i = 42 and i = 139 both get "零件 bracket 42
// side".
std::wstring Name(int i) { return L"零件 bracket " + std::to_wstring(i % 97) + L" side"; }

struct Raw {
    sqlite3* db = nullptr;
    Raw(const std::string& path, bool withKitFunctions) {
        // Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist; Fresh
        // creates it first. The return code is not checked.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (withKitFunctions) {
            // This enables extension loading through the C API only, and it must come before
            // sqlite3_load_extension on this connection.
            sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
            char* error = nullptr;
            if (sqlite3_load_extension(db, QEVSQL_EXTENSION, nullptr, &error) != SQLITE_OK) {
                std::fprintf(stderr, "kit_bench: %s\n", error ? error : "cannot load qevsql");
                std::exit(1);
            }
        }
    }
    // sqlite3_close_v2 defers the real close until every statement on the connection is finalized.
    ~Raw() { sqlite3_close_v2(db); }
    // Errors from sqlite3_exec are discarded.
    void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "kit_bench: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    }
};

// Wide to UTF-8 as the kit does it: the raw side pays the same conversion.
void BindText(sqlite3_stmt* st, int i, const std::wstring& w) {
    std::string u = win::ToUtf8(w);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed when the function
    // returns.
    sqlite3_bind_text(st, i, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// Median milliseconds for the kit side and the raw side of one topic at one table size.
struct Figures {
    double kit, raw;
};

struct Bench {
    std::string folder, path;
    std::wstring connection;

    explicit Bench(const std::string& folder) : folder(folder), path(folder + "/Bench.db") {
        connection = L"Provider=SQLOLEDB.1;Initial Catalog=Bench;Data Source=BenchServer;User ID=bench;PASSWORD=bench-pw";
        shopLogin = L"Provider=SQLOLEDB.1;Initial Catalog=Bench;Data Source=BenchServer;User ID=shop;PASSWORD=shop-pw";
    }
    // The login of a shop's database, hashed as strongly as the tool makes it.
    std::wstring shopLogin;
    // Connections stay open between runs: the figures are the operations',
    // not the log-in.
    std::unique_ptr<CADODatabase> kit;
    // raw loads the extension and serves key, full and per-query reads. rawPlain does not load it,
    // so its LIKE is SQLite's built-in one.
    std::unique_ptr<Raw> raw, rawPlain;

    // Every connection is released before the file is removed. The schema and logins are then
    // rebuilt, and the connections reopen on the fresh file.
    void Fresh() {
        kit.reset();
        raw.reset();
        rawPlain.reset();
        std::filesystem::remove(path);
        adosim::CreateDatabase(path, kSchema);
        adosim::AddLogin(path, L"bench", "bench-pw", 1000);
        adosim::AddLogin(path, L"shop", "shop-pw");
        kit = std::make_unique<CADODatabase>();
        kit->Connect(connection.c_str());
        raw = std::make_unique<Raw>(path, true);
        rawPlain = std::make_unique<Raw>(path, false);
    }

    void KitInsert(int rows) {
        CADODatabase& db = *kit;
        // One transaction around all rows stops each SaveRecord from committing on its own,
        // matching the raw side's single BEGIN IMMEDIATE ... COMMIT.
        db.BeginTransaction();
        CADORecordset rs(&db);
        // The WHERE clause matches no row, so the recordset opens empty but still has the table's
        // columns to add records to.
        rs.OpenSelect(L"SELECT * FROM BenchRows WHERE 1 = 2", 1);
        for (int i = 0; i < rows; ++i) {
            rs.BeginNewRecord();
            rs.PutFieldText(L"PartNo", PartNo(i).c_str());
            rs.PutFieldLong(L"Step", i % 7);
            rs.PutFieldText(L"Name", Name(i).c_str());
            rs.PutFieldDouble(L"Qty", i * 0.5);
            rs.PutFieldDouble(L"Thick", 1.5);
            rs.PutFieldText(L"Note", L"note");
            rs.SaveRecord();
        }
        rs.CloseSelect();
        db.CommitTransaction();
    }
    void RawInsert(int rows) {
        // IMMEDIATE takes the write lock at the start instead of at the first INSERT.
        raw->Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st =
            raw->Prepare("INSERT INTO BenchRows (PartNo, Step, Name, Qty, Thick, Note) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < rows; ++i) {
            BindText(st, 1, PartNo(i));
            sqlite3_bind_int64(st, 2, i % 7);
            BindText(st, 3, Name(i));
            sqlite3_bind_double(st, 4, i * 0.5);
            sqlite3_bind_double(st, 5, 1.5);
            BindText(st, 6, L"note");
            // The step result is not checked. The reset is needed before the next row's bindings
            // can be applied, and each bind overwrites the previous row's value.
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        raw->Exec("COMMIT");
    }

    // Every field by name, as the plug-in reads its results.
    static size_t KitReadAll(CADORecordset& rs) {
        // Field names are collected once, so each row's reads only look up by name.
        std::vector<CString> names;
        for (int i = 0; i < rs.GetFieldCount(); ++i) names.push_back(rs.GetFieldName(i));
        size_t chars = 0;
        CString text;
        for (; !rs.AtEnd(); rs.Advance())
            for (const CString& name : names) {
                rs.ReadFieldAsText(name, text);
                // Sums text lengths in characters. The raw side sums UTF-8 bytes, so the two
                // counts can differ for the Chinese names.
                chars += text.GetLength();
            }
        return chars;
    }
    static size_t RawReadAll(sqlite3_stmt* st) {
        size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // Calling sqlite3_column_text first converts the value to text, so the following
                // sqlite3_column_bytes reports the UTF-8 length even for INTEGER and REAL columns.
                sqlite3_column_text(st, c);
                chars += sqlite3_column_bytes(st, c);
            }
        // The reset lets RawKeys rebind and reuse the same prepared statement.
        sqlite3_reset(st);
        return chars;
    }

    void KitKeys(int rows) {
        CADODatabase& db = *kit;
        for (int q = 0; q < kKeyQueries; ++q) {
            CADORecordset rs(&db);
            // 7919 shares no factor with 1000 or 10000, so q = 0..999 picks 1000 distinct keys.
            // For example, q = 1 with rows = 1000 gives 919 and "P-100919". A new recordset and
            // statement are built each query.
            rs.OpenSelect(CADOStatement(L"SELECT * FROM BenchRows WHERE PartNo = ?").Bind(PartNo(q * 7919 % rows).c_str()), 0);
            KitReadAll(rs);
        }
    }
    void RawKeys(int rows) {
        // Prepared once for all 1000 queries, unlike the kit side.
        sqlite3_stmt* st = raw->Prepare("SELECT * FROM BenchRows WHERE PartNo = ?");
        for (int q = 0; q < kKeyQueries; ++q) {
            BindText(st, 1, PartNo(q * 7919 % rows));
            RawReadAll(st);
        }
        sqlite3_finalize(st);
    }
    void KitFull() {
        CADODatabase& db = *kit;
        CADORecordset rs(&db);
        rs.OpenSelect(L"SELECT * FROM BenchRows", 0);
        KitReadAll(rs);
    }
    void RawFull() {
        sqlite3_stmt* st = raw->Prepare("SELECT * FROM BenchRows");
        RawReadAll(st);
        sqlite3_finalize(st);
    }
    // The plug-in's way: every operation opens its own connection with the
    // shop's login, reads and closes it. Against a raw connection opened
    // with the kit's functions for each query.
    void KitConnectEach(int rows) {
        for (int q = 0; q < kKeyQueries; ++q) {
            // The database object lives only for this iteration, so connecting and closing are
            // both timed.
            CADODatabase db;
            db.Connect(shopLogin.c_str());
            CADORecordset rs(&db);
            rs.OpenSelect(CADOStatement(L"SELECT * FROM BenchRows WHERE PartNo = ?").Bind(PartNo(q * 7919 % rows).c_str()), 0);
            KitReadAll(rs);
        }
    }
    void RawConnectEach(int rows) {
        for (int q = 0; q < kKeyQueries; ++q) {
            // Each iteration opens the file and loads the extension again, so that cost is timed
            // like the kit's connect.
            Raw each(path, true);
            sqlite3_stmt* st = each.Prepare("SELECT * FROM BenchRows WHERE PartNo = ?");
            BindText(st, 1, PartNo(q * 7919 % rows));
            RawReadAll(st);
            sqlite3_finalize(st);
        }
    }
    // Mostly misses, so the cost is the LIKE itself.
    void KitLike() {
        CADODatabase& db = *kit;
        CADORecordset rs(&db);
        // With ASCII case ignored, only names with i % 97 == 42 match, about 10 rows in 1000.
        rs.OpenSelect(CADOStatement(L"SELECT PartNo FROM BenchRows WHERE Name LIKE ?").Bind(L"%ET 42 S%"), 0);
        KitReadAll(rs);
    }
    void RawLike() {
        // Uses the connection without the extension, so the comparison is SQLite's own LIKE.
        sqlite3_stmt* st = rawPlain->Prepare("SELECT PartNo FROM BenchRows WHERE Name LIKE ?");
        BindText(st, 1, L"%ET 42 S%");
        RawReadAll(st);
        sqlite3_finalize(st);
    }
};

void Print(const char* what, int rows, const Figures& f) {
    // A ratio above 1 means the kit was slower; for example, kit 3.00 ms against raw 2.00 ms
    // prints 1.50.
    std::printf("%-34s %6d rows  kit %8.2f ms  raw %8.2f ms  ratio %5.2f\n", what, rows, f.kit, f.raw, f.kit / f.raw);
}

}  // namespace

int main() {
    host::StartPlatform();
    std::string folder = (std::filesystem::temp_directory_path() / "qev-kit-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which needs the writable buffer from data(),
    // and it returns null on failure.
    if (!mkdtemp(folder.data())) return 1;
    // The run must outlive every kit call, because its Finish later reports the misuses recorded
    // during them.
    sim::Run run;
    // Registers the folder under the name the connection strings give as Data Source.
    adosim::SetServer("BenchServer", folder);
    Bench b(folder);
    struct Topic {
        const char* name;
        double target;
        std::vector<Figures> bySize;
    };
    // Each target is the highest kit/raw ratio the topic may reach at any size.
    Topic insert{"insert (one transaction)", 1.5, {}}, keys{"query by key x1000", 2.0, {}},
        connectEach{"connect, query by key, close x1000", 2.0, {}}, full{"read all rows, all columns", 2.0, {}},
        like{"LIKE ? scan", 1.5, {}};
    // The growth line divides entry 1 by entry 0, so exactly two sizes are expected.
    const int sizes[] = {1000, 10000};
    try {
    for (int rows : sizes) {
        // Each insert run starts from an empty file through Fresh. The raw side runs second, so
        // its last run leaves the table the reads use.
        insert.bySize.push_back({TimeMs([&] { b.Fresh(); }, [&] { b.KitInsert(rows); }),
                                 TimeMs([&] { b.Fresh(); }, [&] { b.RawInsert(rows); })});
        // The reads run on the table the last raw insert left.
        auto none = [] {};
        // No setup between runs: the reads do not change the table.
        keys.bySize.push_back({TimeMs(none, [&] { b.KitKeys(rows); }), TimeMs(none, [&] { b.RawKeys(rows); })});
        connectEach.bySize.push_back(
            {TimeMs(none, [&] { b.KitConnectEach(rows); }), TimeMs(none, [&] { b.RawConnectEach(rows); })});
        full.bySize.push_back({TimeMs(none, [&] { b.KitFull(); }), TimeMs(none, [&] { b.RawFull(); })});
        like.bySize.push_back({TimeMs(none, [&] { b.KitLike(); }), TimeMs(none, [&] { b.RawLike(); })});
    }
    } catch (const CADOException& e) {
        std::fprintf(stderr, "kit_bench: %s\n", win::ToUtf8(e.GetErrorMessage().Str()).c_str());
        return 1;
    }
    Targets targets;
    for (Topic* t : {&insert, &keys, &connectEach, &full, &like}) {
        for (size_t s = 0; s < t->bySize.size(); ++s) Print(t->name, sizes[s], t->bySize[s]);
        // For example, kit 4 ms at 1000 rows and 40 ms at 10000 prints kit x10.0.
        std::printf("%-34s growth x10 rows: kit x%.1f, raw x%.1f\n", t->name, t->bySize[1].kit / t->bySize[0].kit,
                    t->bySize[1].raw / t->bySize[0].raw);
        for (size_t s = 0; s < t->bySize.size(); ++s) {
            const double ratio = t->bySize[s].kit / t->bySize[s].raw;
            // Every size of every topic is checked separately, and the checks are collected for
            // the final status.
            targets.Check(ratio <= t->target, "%s at %d rows: kit / raw %.2f, target <= %.1f", t->name, sizes[s],
                          ratio, t->target);
        }
    }
    // The kit's connection is closed before the run is finished.
    b.kit.reset();
    const std::vector<sim::DiagEntry> misuses = run.Finish();
    // The folder is removed before misuses are printed, so nothing from the run remains either
    // way.
    std::filesystem::remove_all(folder);
    // A misuse is a fault of the kit, not a figure: the benchmark fails.
    for (const sim::DiagEntry& e : misuses) std::fprintf(stderr, "kit_bench: %s\n", sim::FormatDiag(e).c_str());
    // Any misuse forces exit status 1 even when all targets were met.
    return misuses.empty() ? targets.Status() : 1;
}
