// What the kit, ADO's objects and the tool share inside the module.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ado/ADOKit.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// Every failure inside the module; the kit turns it into CADOException,
// ADO's objects into _com_error. Texts never hold a password or a
// connection string.
struct DbError {
    HRESULT hr;
    std::wstring text;
};
[[noreturn]] void Fail(const std::wstring& text, HRESULT hr = E_FAIL);
// A name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteName(const std::string& name);

using Value = CADOStatement::Value;

// ---- connection strings ----------------------------------------------------------
// Keys lower-cased and trimmed; values unquoted. Throws DbError on a
// malformed string.
std::map<std::wstring, std::wstring> ParseConnectionString(const std::wstring& text);

// ---- connections -------------------------------------------------------------------
// A statement of the kit translated once: SQLite's text and the number of
// placeholders the original holds.
struct Translation {
    std::string sql;
    size_t placeholders = 0;
};

struct DbConnection {
    sqlite3* db = nullptr;
    std::string path;
    bool inTransaction = false;
    // Prepared statements by their SQLite text, reset and reused; one in use
    // is never handed out twice.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    std::unordered_map<std::string, Prepared> prepared;
    // Translations by the statement text the caller gave.
    std::unordered_map<std::wstring, Translation> translations;
    ~DbConnection();
};
// Opens the database the string names (server folder, catalog file, login),
// or throws DbError. `timeoutSeconds` 0 takes the string's Connect Timeout.
std::shared_ptr<DbConnection> OpenConnection(const std::wstring& connectionString, const std::wstring& user,
                                             const std::wstring& password, long timeoutSeconds);
void CloseConnection(DbConnection& connection);
// Registers like(), the SQLSERVER_CI collation and f_VTH_GetPy; SQLite's
// result code.
int RegisterFunctions(sqlite3* db);
bool CheckLogin(sqlite3* db, const std::wstring& user, const std::string& password);
std::string HashPassword(const std::string& password, const std::string& salt, int iterations);

// ---- the dialect ---------------------------------------------------------------------
// Number of "?" outside literals, quoted names and comments.
size_t CountPlaceholders(const std::wstring& text);
// The statement in SQLite's dialect. Throws DbError (and records the
// Misuse or Advisory) on a construct the translator refuses.
std::string Translate(const std::wstring& text);
// Checks the placeholder count against the values (Misuse and throw).
void CheckBinding(const CADOStatement& statement);
void CheckBinding(const CADOStatement& statement, size_t placeholders);
// The statement checked against its values and translated, through the
// connection's cache of translations.
const Translation& TranslateFor(DbConnection& connection, const CADOStatement& statement);

// ---- statements -----------------------------------------------------------------------
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);  // one statement only
    // Taken from (and given back to) the connection's prepared statements.
    Statement(DbConnection& connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void Bind(const std::vector<Value>& values);
    void BindNamed(const std::string& name, const Value& value);
    bool Step();  // true while a row is there
    sqlite3_stmt* Raw() const { return m_stmt; }

private:
    void Prepare();
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_sql;
    DbConnection::Prepared* m_cached = nullptr;
};
// Runs a statement of plain SQLite text with no values (set-up, the tool).
void Exec(sqlite3* db, const std::string& sql);
std::wstring LastError(sqlite3* db);

// ---- results --------------------------------------------------------------------------
struct Field {
    std::wstring name;
    std::string declType;  // upper case, "" for expressions
};
using Row = std::vector<Value>;
struct ResultSet {
    std::shared_ptr<DbConnection> connection;
    std::vector<Field> fields;
    std::unordered_map<std::wstring, size_t> foldedFields;  // folded name -> first field of that name
    std::unordered_map<std::wstring, size_t> askedFields;   // names asked for, as spelt -> field
    std::vector<Row> rows;
    std::vector<long long> rowIds;  // updatable results only
    // Records saved through this recordset whose stored values are read only
    // when asked for (indexes past the end: read already).
    std::vector<char> unread;
    size_t position = 0;
    std::wstring table;             // updatable results only
    std::map<std::wstring, std::wstring> tableColumns;  // folded name -> column
    enum class Pending { None, New, Edit } pending = Pending::None;
    std::vector<std::pair<std::wstring, Value>> pendingValues;  // column, value; later puts win
};
// Reads the whole result of a statement.
void Materialise(Statement& stmt, ResultSet& rs, bool withRowId);
// The current row of a stepped statement from column `first` on.
Row ReadRow(Statement& stmt, int first);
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
// Runs a procedure stored in the database in one transaction; fills the
// output parameters from the last result row.
void RunProcedure(DbConnection& connection, const std::wstring& name, std::vector<ProcParameter>& parameters);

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
