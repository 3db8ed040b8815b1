// What the kit, ADO's objects and the tool share inside the module.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ado/ADOKit.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// What a failure was, as far as a user can act on it: the database busy
// (locked by another session until the wait ran out), the server not
// answering, no such database, the login refused, a row the database's
// rules refused, or the server lost while a session was open.
enum class Cause { Other, Busy, Unreachable, NoDatabase, LoginRefused, Constraint, ServerGone };

// Every failure inside the module; the kit turns it into CADOException,
// ADO's objects into _com_error. Texts never hold a password or a
// connection string.
struct DbError {
    HRESULT hr;
    std::wstring text;
    Cause cause = Cause::Other;
};
[[noreturn]] void Fail(const std::wstring& text, HRESULT hr = E_FAIL);
// A failure of a known cause, with the code the provider gives for it.
[[noreturn]] void Fail(Cause cause, const std::wstring& text);
// The ODBC state of a cause ("HYT00" busy, "08001" unreachable, ...).
const wchar_t* SqlState(Cause cause);
// A name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteName(const std::string& name);

using Value = CADOStatement::Value;

// The provider's connection time-out (15 s), unless the run sets another.
long DefaultTimeoutSeconds();

// ---- connection strings ----------------------------------------------------------
// Keys lower-cased and trimmed; values unquoted. Throws DbError on a
// malformed string.
std::map<std::wstring, std::wstring> ParseConnectionString(const std::wstring& text);

// ---- connections -------------------------------------------------------------------
// A statement of the kit translated once: the engine's text, the number of
// placeholders the original holds, and which of them are LIKE patterns
// (an engine without the server's LIKE gets them rewritten).
struct Translation {
    std::string sql;
    size_t placeholders = 0;
    std::vector<size_t> likePatterns;
    std::vector<wchar_t> likeEscapes;  // of each pattern, 0 for none
};

// The engines the kit runs on: SQLite files (the embedded default) and a
// PostgreSQL server (a shop's shared database).
enum class Dialect { Sqlite, Postgres };

struct Field {
    std::wstring name;
    std::string declType;  // upper case, "" for expressions
};
using Row = std::vector<Value>;
using RowId = long long;
struct ResultSet;
struct ProcParameter;
using ColumnValues = std::vector<std::pair<std::wstring, Value>>;

// One open database of one engine. Statements reach it in its own dialect,
// values always bound. Every failure is a DbError whose text holds neither
// the password nor the connection string.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Dialect Kind() const = 0;
    // Closes; an open transaction is rolled back first.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Runs a statement without a result; the rows it changed.
    virtual long Execute(const std::string& sql, const std::vector<Value>& values) = 0;
    // Reads the whole result into rs (fields and rows). With `withRowId` the
    // statement selects * from one base table and every row keeps its id.
    virtual void Query(const std::string& sql, const std::vector<Value>& values, ResultSet& rs, bool withRowId) = 0;
    // The table's name as the database keeps it, or "" when `name` is not a
    // base table (a view, or nothing).
    virtual std::wstring BaseTable(const std::wstring& name) = 0;
    virtual std::vector<std::wstring> TableColumns(const std::wstring& table) = 0;
    // Writes one record; the id of the stored row.
    virtual RowId Insert(const std::wstring& table, const ColumnValues& values) = 0;
    virtual RowId Update(const std::wstring& table, const ColumnValues& values, RowId id) = 0;
    // The stored row (all columns of the table, in order); false when gone.
    virtual bool ReadRecord(const std::wstring& table, RowId id, Row& row) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Held while an updatable result is open outside a transaction, so that
    // two workstations reading then writing the same record take turns.
    virtual void HoldWriteTurn(bool) {}
    virtual void RunProcedure(const std::wstring& name, std::vector<ProcParameter>& parameters) = 0;
    // How long a statement waits for a lock another session holds before it
    // fails as busy.
    virtual void SetWaitTimeout(long seconds) = 0;
    // Idle and whole: no transaction, no statement or lock held, still
    // connected to the database it opened (a file not replaced since).
    // Only such a session is kept for reuse.
    virtual bool Reusable() = 0;
    // The program's connection is done with the session: what only that
    // connection needed (the ids of the rows it added) goes.
    virtual void Release() {}
};

struct DbConnection {
    std::unique_ptr<Backend> backend;
    bool inTransaction = false;
    // Translations by the statement text the caller gave.
    std::unordered_map<std::wstring, Translation> translations;
    std::string key;     // of its session in the pool
    std::string server;  // the server's name as the string gave it
    bool failed = false; // met a busy database or a lost server: not reused
    bool IsOpen() const { return backend && backend->IsOpen(); }
    Dialect Kind() const { return backend ? backend->Kind() : Dialect::Sqlite; }
    ~DbConnection();
};
// Opens the database the string names (server, catalog, login), or throws
// DbError. `timeoutSeconds` 0 takes the string's Connect Timeout. A verified
// idle session of the same server, database and login is reused.
std::shared_ptr<DbConnection> OpenConnection(const std::wstring& connectionString, const std::wstring& user,
                                             const std::wstring& password, long timeoutSeconds);
// Ends the program's use of the connection: its session stays idle for
// reuse when it is whole, and is closed otherwise.
void CloseConnection(DbConnection& connection);
// Throws when the connection cannot be used for a statement now: its key
// failed earlier in the user's action, or its server no longer answers.
void CheckSession(DbConnection& connection);

// ---- sessions kept for reuse ---------------------------------------------------------
// The key of a login's sessions: a digest keyed with a secret of the
// process, so the pool keeps no password.
std::string SessionKey(const std::wstring& server, const std::string& location, const std::wstring& catalog,
                       const std::wstring& user, const std::wstring& password);
// An idle, whole session of the key, or null.
std::unique_ptr<Backend> TakeIdleSession(const std::string& key);
// Keeps the session idle for reuse, or closes it.
void KeepIdleSession(const std::string& key, std::unique_ptr<Backend> backend);
// The failure a connection of the key met earlier in the user's current
// action (inside a command only), or null.
const DbError* RememberedFailure(const std::string& key);
// A busy database, an unreachable server, a refused login, a missing
// database or a lost server: the key's idle sessions are closed (the next
// connection logs in again) and, inside a command, the failure is
// remembered for the rest of the user's action.
void NoteFailure(const std::string& key, const DbError& error);
void NoteFailure(DbConnection& connection, const DbError& error);
// Counts a login about to be checked by its database (tests: a session
// taken from the pool skips the check).
void LoginChecked();
// Runs f on the connection's session, noting a failure it meets.
template <class F>
auto OnSession(DbConnection& connection, F&& f) -> decltype(f()) {
    try {
        CheckSession(connection);
        return f();
    } catch (const DbError& e) {
        NoteFailure(connection, e);
        throw;
    }
}

// ---- SQLite ----------------------------------------------------------------------------
// Registers like(), the SQLSERVER_CI collation and f_VTH_GetPy; SQLite's
// result code.
int RegisterFunctions(sqlite3* db);
// True when the database's logins hold the user with this password; false
// for anyone else, and for everyone when it keeps no logins. A database
// busy or unreadable throws: that is no answer about the login.
bool CheckLogin(sqlite3* db, const std::wstring& user, const std::string& password);
std::string HashPassword(const std::string& password, const std::string& salt, int iterations);
// Opens a database file and checks the login against its logins table.
std::unique_ptr<Backend> OpenSqlite(const std::string& path, const std::wstring& user, const std::wstring& password,
                                    long timeoutSeconds, const std::wstring& cannotOpen);

// ---- PostgreSQL --------------------------------------------------------------------------
// `address` is the server's registered "postgresql://host:port"; the catalog
// is the database and the login a role of the server.
std::unique_ptr<Backend> OpenPostgres(const std::string& address, const std::wstring& server,
                                      const std::wstring& catalog, const std::wstring& user,
                                      const std::wstring& password, long timeoutSeconds);
bool IsPostgresAddress(const std::string& address);
// A pattern of the server's LIKE ("%", "_", "[a-z]", "[^...]", an optional
// escape character) as an anchored regular expression of PostgreSQL's.
std::wstring LikeToRegex(const std::wstring& pattern, wchar_t escape = 0);
// The GB2312 code at which each pinyin initial starts (level-1 characters
// are ordered by reading), and the last level-1 code: the data of
// f_VTH_GetPy, shared with the database's own copy of the function.
struct InitialStart {
    unsigned code;
    char initial;
};
const std::vector<InitialStart>& PinyinInitialStarts();
unsigned PinyinLevel1End();

// ---- the dialect ---------------------------------------------------------------------
// Number of "?" outside literals, quoted names and comments.
size_t CountPlaceholders(const std::wstring& text);
// The statement in the engine's dialect. Throws DbError (and records the
// Misuse or Advisory) on a construct the translator refuses.
Translation Translate(const std::wstring& text, Dialect dialect = Dialect::Sqlite);
// Checks the placeholder count against the values (Misuse and throw).
void CheckBinding(const CADOStatement& statement);
void CheckBinding(const CADOStatement& statement, size_t placeholders);
// The statement checked against its values and translated, through the
// connection's cache of translations.
const Translation& TranslateFor(DbConnection& connection, const CADOStatement& statement);
// The statement's values as the engine takes them (LIKE patterns rewritten
// where the engine lacks the server's LIKE).
std::vector<Value> EngineValues(const DbConnection& connection, const Translation& translation,
                                const std::vector<Value>& values);

// ---- SQLite statements -----------------------------------------------------------------
class SqliteBackend;
struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
};
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);  // one statement only
    // Taken from (and given back to) the connection's prepared statements.
    Statement(SqliteBackend& connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(const std::vector<Value>& values);
    void BindColumns(const ColumnValues& values);  // the values, in order
    void BindNamed(const std::string& name, const Value& value);
    bool Step();  // true while a row is there
    sqlite3_stmt* Raw() const { return m_stmt; }

private:
    void Prepare();
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_sql;
    Prepared* m_cached = nullptr;
};

class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(sqlite3* db) : m_db(db) {}
    ~SqliteBackend() override { Close(); }
    Dialect Kind() const override { return Dialect::Sqlite; }
    void Close() override;
    bool IsOpen() const override { return m_db != nullptr; }
    long Execute(const std::string& sql, const std::vector<Value>& values) override;
    void Query(const std::string& sql, const std::vector<Value>& values, ResultSet& rs, bool withRowId) override;
    std::wstring BaseTable(const std::wstring& name) override;
    std::vector<std::wstring> TableColumns(const std::wstring& table) override;
    RowId Insert(const std::wstring& table, const ColumnValues& values) override;
    RowId Update(const std::wstring& table, const ColumnValues& values, RowId id) override;
    bool ReadRecord(const std::wstring& table, RowId id, Row& row) override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void RunProcedure(const std::wstring& name, std::vector<ProcParameter>& parameters) override;
    void SetWaitTimeout(long seconds) override;
    bool Reusable() override;

    sqlite3* Db() const { return m_db; }
    // Prepared statements by their SQLite text, reset and reused; one in use
    // is never handed out twice.
    std::unordered_map<std::string, Prepared> prepared;

private:
    sqlite3* m_db;
    bool m_inTransaction = false;
    // The last INSERT's text and what it was built from: a saver adds record
    // after record of the same shape.
    struct InsertShape {
        std::wstring table;
        std::vector<std::wstring> columns;
        std::string sql;
    } m_lastInsert;
};
// Runs a statement of plain SQLite text with no values (set-up, the tool).
void Exec(sqlite3* db, const std::string& sql);
std::wstring LastError(sqlite3* db);
// Throws SQLite's failure `rc` with its cause: busy or locked, a constraint,
// the file gone from under the connection, or another.
[[noreturn]] void FailSqlite(sqlite3* db, int rc);
// Runs a procedure stored in the database file.
void RunSqliteProcedure(sqlite3* db, const std::wstring& name, std::vector<ProcParameter>& parameters);

// ---- results --------------------------------------------------------------------------
struct ResultSet {
    std::shared_ptr<DbConnection> connection;
    std::vector<Field> fields;
    std::unordered_map<std::wstring, size_t> foldedFields;  // folded name -> first field of that name
    std::unordered_map<std::wstring, size_t> askedFields;   // names asked for, as spelt -> field
    std::vector<Row> rows;
    std::vector<RowId> rowIds;  // updatable results only
    // Records saved through this recordset whose stored values are read only
    // when asked for (indexes past the end: read already).
    std::vector<char> unread;
    // What was put into each added record, packed, for when its stored values
    // cannot be read: where each record's values start in `putArchive`
    // (npos: not added here). Packed, a saver adding thousands of records
    // keeps one buffer instead of a row of strings for each.
    std::vector<size_t> putAt;
    std::string putArchive;
    size_t position = 0;
    std::wstring table;             // updatable results only
    bool holdsWriteTurn = false;
    std::map<std::wstring, std::wstring> tableColumns;  // folded name -> column
    // Names put, as spelt: the column, its place among the table's columns
    // and its field (npos: not in the result). A saver puts the same names
    // record after record.
    struct PutColumn {
        std::wstring column;
        size_t ordinal;
        size_t field;
    };
    std::unordered_map<std::wstring, PutColumn> putColumns;
    enum class Pending { None, New, Edit } pending = Pending::None;
    // Column, value; later puts win. Only the first pendingCount entries are
    // the record's: the rest keep their storage for the next record.
    ColumnValues pendingValues;
    std::vector<const PutColumn*> pendingColumns;  // of each pending value
    size_t pendingCount = 0;
};
// Reads the whole result of a SQLite statement.
void Materialise(Statement& stmt, ResultSet& rs, bool withRowId);
// The current row of a stepped SQLite statement from column `first` on.
Row ReadRow(Statement& stmt, int first);
// Fills rs's fields from names and declared types.
void SetFields(ResultSet& rs, std::vector<Field> fields);
std::wstring FieldText(const Value& value, const std::string& declType);
std::wstring Fold(const std::wstring& text);

// ---- procedures ------------------------------------------------------------------------
struct ProcParameter {
    std::wstring name;  // with or without "@"
    int type;
    int direction;
    long size;
    Value value;
};
// Runs a procedure stored in the database in one unit; fills the output
// parameters from its result.
void RunProcedure(DbConnection& connection, const std::wstring& name, std::vector<ProcParameter>& parameters);
// A procedure's name without "dbo.", brackets or "@".
std::wstring ProcedureName(const std::wstring& name);

// ---- run state ----------------------------------------------------------------------------
void ConnectionOpened();
void ConnectionClosed();
// The run's switch of adosim::FailCommits.
bool CommitsFail();

}  // namespace ado

namespace ado {
// Runs one statement with its bound values; returns the rows changed.
long ExecuteStatement(DbConnection& connection, const CADOStatement& statement);
// A variant as a bound value (empty, NULL and missing: NULL; booleans 1 or 0).
Value FromVariant(const _variant_t& value);
void BindValue(CADOStatement& statement, const Value& value);
}  // namespace ado
