// The kit's engine over a PostgreSQL server (libpq): the shop's shared
// database for many workstations. The catalog is the server's database and
// the login one of its roles; statements arrive translated to PostgreSQL's
// dialect with every value bound.
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "internal.h"
#include "sim/diag.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace ado {
namespace {

// The advisory lock that writers of this kit take in turn (the letters "qevC").
const char* const kWriteTurnKey = "1902471747";

// Connections of this process that hold the write turn: a second connection
// of the same (single-threaded) process must not wait for the first.
int g_turnsHeldHere = 0;

// Records added inside a transaction go to the server together, this many
// to a statement at most (and never more than the protocol's 65,535 values).
const size_t kRowsPerInsert = 1000;

struct Result {
    PGresult* res;
    explicit Result(PGresult* r) : res(r) {}
    ~Result() { PQclear(res); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
};

std::string Text(const Value& v, bool& isNull) {
    isNull = false;
    if (const auto* s = std::get_if<std::wstring>(&v)) return win::ToUtf8(*s);
    if (const auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    isNull = true;
    return {};
}

std::string Quote(const std::wstring& name) { return QuoteName(win::ToUtf8(name)); }

// "(page,item)" <-> one number, the row id the kit's results keep.
RowId FromCtid(const char* text) {
    unsigned long page = 0, item = 0;
    std::sscanf(text, "(%lu,%lu)", &page, &item);
    return static_cast<RowId>(page) << 16 | static_cast<RowId>(item & 0xFFFF);
}
std::wstring ToCtid(RowId id) {
    return L"(" + std::to_wstring(id >> 16) + L"," + std::to_wstring(id & 0xFFFF) + L")";
}

// The declared type the kit's text rules read, by PostgreSQL's type oid.
std::string DeclType(Oid type) {
    switch (type) {
    case 16: return "BOOLEAN";
    case 20: case 21: case 23: case 26: return "INTEGER";
    case 700: case 701: return "REAL";
    case 1700: return "NUMERIC";
    case 1082: return "DATE";
    case 1114: case 1184: return "DATETIME";
    default: return "TEXT";
    }
}

Value CellValue(PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return std::monostate();
    const char* text = PQgetvalue(res, row, col);
    int length = PQgetlength(res, row, col);
    switch (PQftype(res, col)) {
    case 16: return static_cast<long long>(text[0] == 't' ? 1 : 0);
    case 20: case 21: case 23: case 26: {
        long long n = 0;
        std::from_chars(text, text + length, n);
        return n;
    }
    case 700: case 701: {
        double d = 0;
        std::from_chars(text, text + length, d);
        return d;
    }
    default: return win::FromUtf8(std::string(text, length));  // numeric keeps its scale as text
    }
}

class PostgresBackend : public Backend {
public:
    PostgresBackend(PGconn* conn, long waitMs) : m_conn(conn), m_waitMs(waitMs) {
        // Notices have no reader here; a session the server ends sends one.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    ~PostgresBackend() override { Close(); }
    Dialect Kind() const override { return Dialect::Postgres; }
    bool IsOpen() const override { return m_conn != nullptr; }

    void Close() override {
        if (!m_conn) return;
        m_batch = Batch();
        if (m_turnHeld) --g_turnsHeldHere;
        if (m_xactTurn) --g_turnsHeldHere;
        m_turnHeld = m_xactTurn = false;
        PQfinish(m_conn);  // the server rolls back what is open and frees the locks
        m_conn = nullptr;
    }

    void SetWaitTimeout(long seconds) override {
        long ms = seconds * 1000;
        if (ms == m_waitMs) return;
        Command("SET lock_timeout = " + std::to_string(ms));
        m_waitMs = ms;
    }

    bool Reusable() override {
        if (!m_conn || m_inTransaction || m_turnHeld || m_xactTurn || !m_batch.values.empty()) return false;
        if (PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE) return false;
        // An idle session hears nothing from its server unless the server
        // ended it (a shutdown, a terminated backend): then it is no use.
        pollfd p{PQsocket(m_conn), POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

    void Release() override { m_added.clear(); }

    long Execute(const std::string& sql, const std::vector<Value>& values) override {
        Result r(Run(sql, values));
        const char* n = PQcmdTuples(r.res);
        return n && *n ? std::atol(n) : 0;
    }

    void Query(const std::string& sql, const std::vector<Value>& values, ResultSet& rs, bool withRowId) override {
        std::string text = sql;
        if (withRowId) text = "SELECT ctid," + sql.substr(sql.find_first_not_of(" \t\r\n") + 6);
        Result r(Run(text, values));
        int first = withRowId ? 1 : 0;
        std::vector<Field> fields;
        for (int c = first; c < PQnfields(r.res); ++c)
            fields.push_back({win::FromUtf8(PQfname(r.res, c)), DeclType(PQftype(r.res, c))});
        SetFields(rs, std::move(fields));
        for (int row = 0; row < PQntuples(r.res); ++row) {
            if (withRowId) rs.rowIds.push_back(FromCtid(PQgetvalue(r.res, row, 0)));
            Row values;
            for (int c = first; c < PQnfields(r.res); ++c) values.push_back(CellValue(r.res, row, c));
            rs.rows.push_back(std::move(values));
        }
    }

    std::wstring BaseTable(const std::wstring& name) override {
        Result r(Run("SELECT relname FROM pg_class WHERE relkind IN ('r', 'p') AND lower(relname) = lower($1) "
                     "AND pg_table_is_visible(oid) LIMIT 1",
                     {name}));
        return PQntuples(r.res) ? win::FromUtf8(PQgetvalue(r.res, 0, 0)) : L"";
    }

    std::vector<std::wstring> TableColumns(const std::wstring& table) override {
        Result r(Run("SELECT attname FROM pg_attribute WHERE attrelid = (SELECT oid FROM pg_class WHERE relname = $1 "
                     "AND pg_table_is_visible(oid) LIMIT 1) AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                     {table}));
        std::vector<std::wstring> out;
        for (int row = 0; row < PQntuples(r.res); ++row) out.push_back(win::FromUtf8(PQgetvalue(r.res, row, 0)));
        return out;
    }

    // Inside a transaction a record is only queued; it reaches the server
    // with the next statement of the session, at the latest with the commit,
    // whose failure then rolls it back with the rest. Its id until then is
    // provisional (negative).
    RowId Insert(const std::wstring& table, const ColumnValues& values) override {
        if (m_inTransaction && !values.empty()) {
            bool sameShape = m_batch.table == table && m_batch.columns.size() == values.size();
            for (size_t i = 0; sameShape && i < values.size(); ++i) sameShape = m_batch.columns[i] == values[i].first;
            if (!sameShape) {
                Flush();
                m_batch.table = table;
                for (auto& [column, v] : values) m_batch.columns.push_back(column);
                m_batch.firstAdded = m_added.size();
            }
            for (auto& [column, v] : values) m_batch.values.push_back(v);
            m_added.push_back(0);
            RowId provisional = -static_cast<RowId>(m_added.size());
            if (m_batch.values.size() / values.size() >= kRowsPerInsert) Flush();
            return provisional;
        }
        std::string names, marks;
        std::vector<Value> bound;
        for (auto& [column, v] : values) {
            names += (names.empty() ? "" : ", ") + Quote(column);
            bound.push_back(v);
            marks += (marks.empty() ? "$" : ", $") + std::to_string(bound.size());
        }
        Result r(Run("INSERT INTO " + Quote(table) +
                         (values.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")") +
                         " RETURNING ctid",
                     bound));
        return FromCtid(PQgetvalue(r.res, 0, 0));
    }

    RowId Update(const std::wstring& table, const ColumnValues& values, RowId id) override {
        id = Resolve(id);
        std::string sets;
        std::vector<Value> bound;
        for (auto& [column, v] : values) {
            bound.push_back(v);
            sets += (sets.empty() ? "" : ", ") + Quote(column) + " = $" + std::to_string(bound.size());
        }
        bound.emplace_back(ToCtid(id));
        Result r(Run("UPDATE " + Quote(table) + " SET " + sets + " WHERE ctid = $" + std::to_string(bound.size()) +
                         "::tid RETURNING ctid",
                     bound));
        if (PQntuples(r.res) != 1)
            Fail(L"Row cannot be located for updating. Some values may have been changed since it was last read.");
        return FromCtid(PQgetvalue(r.res, 0, 0));
    }

    bool ReadRecord(const std::wstring& table, RowId id, Row& row) override {
        id = Resolve(id);
        if (id == 0) return false;
        Result r(Run("SELECT * FROM " + Quote(table) + " WHERE ctid = $1::tid", {ToCtid(id)}));
        if (PQntuples(r.res) != 1) return false;
        row.clear();
        for (int c = 0; c < PQnfields(r.res); ++c) row.push_back(CellValue(r.res, 0, c));
        return true;
    }

    // Writers take turns, as SQLite's write lock makes them: a save that
    // deletes a part's rows and adds the new ones never interleaves with
    // another workstation's save of the same rows.
    void Begin() override {
        Command("BEGIN");
        m_inTransaction = true;
        if (g_turnsHeldHere == 0) {
            Command(std::string("SELECT pg_advisory_xact_lock(") + kWriteTurnKey + ")");
            m_xactTurn = true;
            ++g_turnsHeldHere;
        }
    }

    void Commit() override {
        Result r(Run("COMMIT", {}));
        EndTransaction();
        // A transaction that failed earlier answers COMMIT with a rollback.
        if (std::strcmp(PQcmdStatus(r.res), "ROLLBACK") == 0) Fail(L"The transaction was rolled back.");
    }

    void Rollback() override {
        m_batch = Batch();
        EndTransaction();
        Command("ROLLBACK");
    }

    void HoldWriteTurn(bool hold) override {
        if (hold && !m_turnHeld && g_turnsHeldHere == 0) {
            Command(std::string("SELECT pg_advisory_lock(") + kWriteTurnKey + ")");
            m_turnHeld = true;
            ++g_turnsHeldHere;
        } else if (!hold && m_turnHeld) {
            m_turnHeld = false;
            --g_turnsHeldHere;
            Command(std::string("SELECT pg_advisory_unlock(") + kWriteTurnKey + ")");
        }
    }

    void RunProcedure(const std::wstring& name, std::vector<ProcParameter>& parameters) override {
        std::wstring bare = ProcedureName(name);
        std::wstring proc;
        {
            Result r(Run("SELECT proname FROM pg_proc WHERE lower(proname) = lower($1) AND pg_function_is_visible(oid) "
                         "LIMIT 1",
                         {bare}));
            if (!PQntuples(r.res)) Fail(L"Could not find stored procedure '" + name + L"'.");
            proc = win::FromUtf8(PQgetvalue(r.res, 0, 0));
        }
        // Inputs by name; the outputs are the columns of its one result row.
        std::string args;
        std::vector<Value> bound;
        for (ProcParameter& p : parameters) {
            if (p.direction == adParamOutput || p.direction == adParamReturnValue) continue;
            bound.push_back(p.value);
            args += (args.empty() ? "" : ", ") + Quote(Fold(ProcedureName(p.name))) + " => $" +
                    std::to_string(bound.size());
        }
        Result r(Run("SELECT * FROM " + Quote(proc) + "(" + args + ")", bound));
        std::map<std::wstring, Value> lastRow;
        int rows = PQntuples(r.res);
        for (int c = 0; rows > 0 && c < PQnfields(r.res); ++c)
            lastRow[Fold(win::FromUtf8(PQfname(r.res, c)))] = CellValue(r.res, rows - 1, c);
        for (ProcParameter& p : parameters) {
            if (p.direction == adParamInput) continue;
            auto it = lastRow.find(Fold(ProcedureName(p.name)));
            p.value = it == lastRow.end() ? Value() : it->second;
        }
    }

private:
    // Records queued by Insert, all of one table and the same columns.
    struct Batch {
        std::wstring table;
        std::vector<std::wstring> columns;
        std::vector<Value> values;  // row after row
        size_t firstAdded = 0;      // its first row in m_added
    };

    // Sends the queued records, as few statements as the limits allow, and
    // learns their ids in the order of the rows.
    void Flush() {
        if (m_batch.values.empty()) return;
        Batch batch = std::move(m_batch);
        m_batch = Batch();
        const size_t columns = batch.columns.size();
        const size_t rows = batch.values.size() / columns;
        const size_t perStatement = std::max<size_t>(1, std::min(kRowsPerInsert, 65535 / columns));
        std::string names;
        for (const std::wstring& column : batch.columns) names += (names.empty() ? "" : ", ") + Quote(column);
        for (size_t first = 0; first < rows; first += perStatement) {
            size_t n = std::min(perStatement, rows - first);
            std::string sql = "INSERT INTO " + Quote(batch.table) + " (" + names + ") VALUES ";
            size_t mark = 0;
            for (size_t r = 0; r < n; ++r) {
                sql += r ? ", (" : "(";
                for (size_t c = 0; c < columns; ++c) sql += (c ? ", $" : "$") + std::to_string(++mark);
                sql += ")";
            }
            sql += " RETURNING ctid";
            std::vector<Value> slice(batch.values.begin() + first * columns,
                                     batch.values.begin() + (first + n) * columns);
            Result r(Run(sql, slice));
            // Rows come back in the order of VALUES; a trigger that skipped
            // one leaves the ids unknown.
            if (static_cast<size_t>(PQntuples(r.res)) == n)
                for (size_t k = 0; k < n; ++k) m_added[batch.firstAdded + first + k] = FromCtid(PQgetvalue(r.res, k, 0));
        }
    }

    // A provisional id as the server's, once its record is there (0: unknown).
    RowId Resolve(RowId id) {
        if (id >= 0) return id;
        Flush();
        size_t at = static_cast<size_t>(-id - 1);
        return at < m_added.size() ? m_added[at] : 0;
    }

    void EndTransaction() {
        m_inTransaction = false;
        if (m_xactTurn) --g_turnsHeldHere;
        m_xactTurn = false;
    }

    void Command(const std::string& sql) { Result r(Run(sql, {})); }

    // Prepared once per connection and text; values sent as text, their
    // types taken from where they stand.
    PGresult* Run(const std::string& sql, const std::vector<Value>& values) {
        if (!m_conn) Fail(L"Operation is not allowed when the object is closed.");
        if (!m_batch.values.empty()) Flush();  // what was added comes first
        std::vector<std::string> texts(values.size());
        std::vector<const char*> params(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            bool isNull = false;
            texts[i] = Text(values[i], isNull);
            params[i] = isNull ? nullptr : texts[i].c_str();
        }
        std::string name = Prepared(sql, static_cast<int>(values.size()));
        for (int attempt = 1;; ++attempt) {
            PGresult* res = name.empty() ? PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                                        params.data(), nullptr, nullptr, 0)
                                         : PQexecPrepared(m_conn, name.c_str(), static_cast<int>(values.size()),
                                                          params.data(), nullptr, nullptr, 0);
            // A statement of its own that lost a serialisation or deadlock
            // conflict with another session changed nothing: it runs again.
            // Inside a transaction the caller's rollback decides.
            if (!m_inTransaction && attempt < 4 && Conflict(res)) {
                PQclear(res);
                continue;
            }
            Check(res, sql);
            return res;
        }
    }

    static bool Conflict(PGresult* res) {
        if (PQresultStatus(res) != PGRES_FATAL_ERROR) return false;
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
    }

    // The name of the prepared statement for sql, or "" to run it directly
    // (a statement that cannot be prepared, such as BEGIN, runs as it is).
    std::string Prepared(const std::string& sql, int count) {
        if (count == 0 && sql.find(' ') == std::string::npos) return "";
        auto found = m_prepared.find(sql);
        if (found != m_prepared.end()) return found->second;
        if (m_prepared.size() >= 256) {
            PGresult* res = PQexec(m_conn, "DEALLOCATE ALL");
            Check(res, "DEALLOCATE ALL");
            PQclear(res);
            m_prepared.clear();
        }
        std::string name = "qev" + std::to_string(++m_statementNumber);
        PGresult* res = PQprepare(m_conn, name.c_str(), sql.c_str(), count, nullptr);
        Check(res, sql);
        PQclear(res);
        m_prepared.emplace(sql, name);
        return name;
    }

    // Throws the server's message (and clears res) unless res succeeded;
    // a success is left to the caller.
    void Check(PGresult* res, const std::string& sql) {
        ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        const char* code = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        std::string state = code ? code : "";  // res owns the field
        std::wstring text = win::FromUtf8(primary ? primary : PQerrorMessage(m_conn));
        while (!text.empty() && (text.back() == L'\n' || text.back() == L' ')) text.pop_back();
        PQclear(res);
        if (state.rfind("42", 0) == 0)
            sim::Advisory("ado", "statement-refused",
                          "PostgreSQL refused \"" + sql + "\": " + win::ToUtf8(text));
        if (PQstatus(m_conn) == CONNECTION_BAD || state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0)
            Fail(Cause::ServerGone, L"Communication link failure: " + text);
        if (state == "55P03") Fail(Cause::Busy, L"Timeout expired: " + text + L" (another session holds it)");
        if (state.rfind("23", 0) == 0) Fail(Cause::Constraint, text);
        Fail(text);
    }

    PGconn* m_conn;
    long m_waitMs;
    Batch m_batch;
    std::vector<RowId> m_added;  // server ids of the rows added, by provisional id
    bool m_inTransaction = false;
    bool m_turnHeld = false;  // session lock of an open updatable result
    bool m_xactTurn = false;  // the transaction's lock
    std::map<std::string, std::string> m_prepared;
    unsigned m_statementNumber = 0;
};

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

}  // namespace

bool IsPostgresAddress(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Backend> OpenPostgres(const std::string& address, const std::wstring& server,
                                      const std::wstring& catalog, const std::wstring& user,
                                      const std::wstring& password, long timeoutSeconds) {
    std::wstring loginFailed = L"Login failed for user '" + user + L"'.";
    // The login is the connection string's alone: no operating-system user,
    // password file or environment stands in for a missing part.
    if (user.empty() || password.empty()) Fail(Cause::LoginRefused, loginFailed);
    std::string db = win::ToUtf8(catalog), pw = win::ToUtf8(password);
    const long seconds = timeoutSeconds > 0 ? timeoutSeconds : 15;
    std::string timeout = std::to_string(seconds);
    // A lock another session holds is waited for as long as a connection is.
    std::string options = "-c DateStyle=ISO,YMD -c lock_timeout=" + std::to_string(seconds * 1000);
    auto connect = [&](const std::string& role) {
        const char* keys[] = {"dbname", "dbname", "user", "password", "passfile", "connect_timeout",
                              "client_encoding", "application_name", "options", nullptr};
        const char* values[] = {address.c_str(), db.c_str(), role.c_str(), pw.c_str(), "/dev/null", timeout.c_str(),
                                "UTF8", "qevCad", options.c_str(), nullptr};
        return PQconnectdbParams(keys, values, 1);
    };
    // Logins ignore case, as the shop's server does: roles are made in lower
    // case, and a role spelt otherwise is tried as spelt too.
    std::string exact = win::ToUtf8(user), folded = win::AsciiFold(exact);
    PGconn* conn = connect(folded);
    if (PQstatus(conn) != CONNECTION_OK && folded != exact &&
        std::string(PQerrorMessage(conn)).find("password authentication failed") != std::string::npos) {
        PQfinish(conn);
        conn = connect(exact);
    }
    // libpq's copy of the password is the only one left.
    std::fill(pw.begin(), pw.end(), '\0');
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string why = conn ? PQerrorMessage(conn) : "";
        PQfinish(conn);
        if (Contains(why, "password authentication failed") || Contains(why, "no password supplied") ||
            (Contains(why, "role \"") && Contains(why, "does not exist")) || Contains(why, "no pg_hba.conf entry"))
            Fail(Cause::LoginRefused, loginFailed);
        if (Contains(why, "database \"") && Contains(why, "does not exist"))
            Fail(Cause::NoDatabase, L"Cannot open database '" + catalog + L"' requested by the login.");
        win::AdvanceClock(static_cast<unsigned long long>(seconds) * 1000);
        Fail(Cause::Unreachable, L"Server '" + server + L"' does not exist or access denied.");
    }
    return std::make_unique<PostgresBackend>(conn, seconds * 1000);
}

}  // namespace ado
