// The kit's engine over SQLite files: statements, results, records by row
// id, transactions and the procedures stored in the file.
#include <sqlite3.h>

#include "internal.h"
#include "win/unicode.h"

namespace ado {

// Returns at once when no database is open, so a second call does nothing. Every cached prepared
// statement is finalized before sqlite3_close_v2, and an open transaction is rolled back so its
// changes are not kept.
void SqliteBackend::Close() {
    if (!m_db) return;
    for (auto& [sql, p] : prepared) sqlite3_finalize(p.stmt);
    prepared.clear();
    if (m_inTransaction) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Steps the statement to its end and discards any rows it returns. sqlite3_changes gives the rows
// changed by the last INSERT, UPDATE or DELETE that finished on this connection.
long SqliteBackend::Execute(const std::string& sql, const std::vector<Value>& values) {
    Statement st(*this, sql);
    st.Bind(values);
    while (st.Step()) {
    }
    return sqlite3_changes(m_db);
}

// With withRowId, the statement text must start with SELECT, after any blanks: the six letters are
// cut off and the rest follows a SELECT that adds the row id. For example, "  SELECT a FROM t"
// becomes "SELECT _rowid_, a FROM t". Materialise is told that the first column is the row id.
void SqliteBackend::Query(const std::string& sql, const std::vector<Value>& values, ResultSet& rs, bool withRowId) {
    if (!withRowId) {
        Statement st(*this, sql);
        st.Bind(values);
        Materialise(st, rs, false);
        return;
    }
    // Each row keeps its row id, for editing it later.
    size_t select = sql.find_first_not_of(" \t\r\n");
    Statement st(*this, "SELECT _rowid_," + sql.substr(select + 6));
    st.Bind(values);
    Materialise(st, rs, true);
}

// Looks the table up without regard to case and returns the name as the file stores it, so
// "orders" gives "Orders" when the table was created as Orders. Returns an empty string when no
// table matches.
std::wstring SqliteBackend::BaseTable(const std::wstring& name) {
    Statement st(*this, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    st.Bind({name});
    return st.Step() ? win::FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.Raw(), 0))) : L"";
}

// Returns the table's column names in their declared order. The list is empty when no such table
// exists.
std::vector<std::wstring> SqliteBackend::TableColumns(const std::wstring& table) {
    Statement st(*this, "SELECT name FROM pragma_table_info(?)");
    st.Bind({table});
    std::vector<std::wstring> out;
    while (st.Step()) out.push_back(win::FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.Raw(), 0))));
    return out;
}

// The last INSERT text is kept and used again only when the table and the column names match the
// last call in the same order. For example, two calls for columns a and b build "INSERT INTO t (a,
// b) VALUES (?, ?)" just once. With no values, the text is INSERT ... DEFAULT VALUES.
RowId SqliteBackend::Insert(const std::wstring& table, const ColumnValues& values) {
    InsertShape& last = m_lastInsert;
    bool same = !last.sql.empty() && last.table == table && last.columns.size() == values.size();
    for (size_t i = 0; same && i < values.size(); ++i) same = last.columns[i] == values[i].first;
    if (!same) {
        std::string names, marks;
        last.columns.clear();
        for (auto& [column, v] : values) {
            names += (names.empty() ? "" : ", ") + QuoteName(win::ToUtf8(column));
            marks += marks.empty() ? "?" : ", ?";
            last.columns.push_back(column);
        }
        last.table = table;
        last.sql = "INSERT INTO " + QuoteName(win::ToUtf8(table)) +
                   (values.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
    }
    // The returned row id is the last one inserted on this connection.
    Statement st(*this, last.sql);
    st.BindColumns(values);
    while (st.Step()) {
    }
    return sqlite3_last_insert_rowid(m_db);
}

// The values are bound in column order, and the row id goes last for the WHERE clause. The id
// passed in is returned whether or not any row matched.
RowId SqliteBackend::Update(const std::wstring& table, const ColumnValues& values, RowId id) {
    std::string sets;
    std::vector<Value> bound;
    for (auto& [column, v] : values) {
        sets += (sets.empty() ? "" : ", ") + QuoteName(win::ToUtf8(column)) + " = ?";
        bound.push_back(v);
    }
    bound.emplace_back(id);
    Execute("UPDATE " + QuoteName(win::ToUtf8(table)) + " SET " + sets + " WHERE _rowid_ = ?", bound);
    return id;
}

// Returns false, and leaves row untouched, when no row has this id. Otherwise it fills row from
// the first row found, starting at column 0.
bool SqliteBackend::ReadRecord(const std::wstring& table, RowId id, Row& row) {
    Statement st(*this, "SELECT * FROM " + QuoteName(win::ToUtf8(table)) + " WHERE _rowid_ = ?");
    st.Bind({id});
    if (!st.Step()) return false;
    row = ReadRow(st, 0);
    return true;
}

// Writers take the file's write lock at once: two writers take turns
// instead of failing half-way.
void SqliteBackend::Begin() {
    Exec(m_db, "BEGIN IMMEDIATE");
    m_inTransaction = true;
}

// The flag is cleared only after COMMIT has run.
void SqliteBackend::Commit() {
    Exec(m_db, "COMMIT");
    m_inTransaction = false;
}

// The flag is cleared before the ROLLBACK runs, unlike in Commit.
void SqliteBackend::Rollback() {
    m_inTransaction = false;
    Exec(m_db, "ROLLBACK");
}

// Converts seconds to the milliseconds SQLite takes, so 30 becomes 30000.
void SqliteBackend::SetWaitTimeout(long seconds) { sqlite3_busy_timeout(m_db, static_cast<int>(seconds * 1000)); }

// A connection is reusable only when it is open and in no transaction, going by both the kit's
// flag and SQLite's autocommit state. No statement may be part-way through its steps, and the file
// must still be the one that was opened.
bool SqliteBackend::Reusable() {
    if (!m_db || m_inTransaction || !sqlite3_get_autocommit(m_db)) return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st)) return false;
    // A file deleted or replaced since it was opened is another database now.
    int moved = 0;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && !moved;
}

void SqliteBackend::RunProcedure(const std::wstring& name, std::vector<ProcParameter>& parameters) {
    RunSqliteProcedure(m_db, name, parameters);
}

}  // namespace ado
