// The wrapper kit over the module's connections, statements and results.
#include <cstring>

#include "internal.h"
#include "sim/diag.h"
#include "win/unicode.h"

namespace ado {

// Maps a variant onto a Value. Empty, null and error variants become null (monostate), and a null
// BSTR becomes an empty string rather than null. A bool becomes 0 or 1. Single, double, date and
// decimal go through the double conversion. Every other type goes through the long long
// conversion, which throws _com_error when the variant cannot convert; PutFieldVariant relies on
// that.
Value FromVariant(const _variant_t& v) {
    switch (v.vt) {
    case VT_EMPTY: case VT_NULL: case VT_ERROR: return std::monostate();
    case VT_BSTR: return std::wstring(v.bstrVal ? v.bstrVal : L"");
    case VT_BOOL: return static_cast<long long>(v.boolVal ? 1 : 0);
    case VT_R4: case VT_R8: case VT_DATE: case VT_DECIMAL: return static_cast<double>(v);
    default: return static_cast<long long>(v);
    }
}

// Appends one bound value to the statement. Anything that is not text, integer or real binds as
// null.
void BindValue(CADOStatement& statement, const Value& v) {
    if (const auto* s = std::get_if<std::wstring>(&v)) statement.Bind(CString(*s));
    else if (const auto* i = std::get_if<long long>(&v)) statement.Bind(*i);
    else if (const auto* d = std::get_if<double>(&v)) statement.Bind(*d);
    else statement.BindNull();
}

// Translates the statement for this connection, converts its bound values into the engine's form
// using that translation, and returns what the backend's Execute returns. Callers report that as
// the count of records changed.
long ExecuteStatement(DbConnection& connection, const CADOStatement& statement) {
    const Translation& t = TranslateFor(connection, statement);
    return connection.backend->Execute(t.sql, EngineValues(connection, t, statement.Values()));
}

namespace {

// Runs f, turning the module's failures into the kit's exception.
template <class F>
auto Kit(F&& f) -> decltype(f()) {
    // Only DbError is turned into CADOException; any other exception passes through unchanged. The
    // return type follows f, so a lambda returning TRUE makes Kit return BOOL.
    try {
        return f();
    } catch (const DbError& e) {
        throw CADOException(e.hr, CString(e.text), CString(SqlState(e.cause)));
    }
}

// Throws through Fail when there is no connection or it is closed; otherwise hands back the
// connection itself.
DbConnection& Open(const std::shared_ptr<DbConnection>& db) {
    if (!db || !db->IsOpen()) Fail(L"Operation is not allowed when the object is closed.");
    return *db;
}

// "SELECT * FROM <table> [alias] [WHERE ...] [ORDER BY ...]": the table, else "".
std::wstring UpdatableTable(const std::string& sql) {
    // Works on the wide form of the translated UTF-8 SQL. i is the scan position shared by
    // skipBlank and word.
    std::wstring s = win::FromUtf8(sql);
    size_t i = 0;
    auto skipBlank = [&] { while (i < s.size() && iswspace(s[i])) ++i; };
    // Reads the next word after blanks: either a name in "..." or [...] without its delimiters, or
    // a run of letters, digits, underscores, asterisks and non-ASCII characters. When the next
    // character starts neither, it returns "" and i stays put.
    auto word = [&]() -> std::wstring {
        skipBlank();
        size_t j = i;
        if (j < s.size() && (s[j] == L'"' || s[j] == L'[')) {
            wchar_t close = s[j] == L'"' ? L'"' : L']';
            size_t e = s.find(close, j + 1);
            // An unclosed quote yields "" and leaves i on the opening character.
            if (e == std::wstring::npos) return L"";
            i = e + 1;
            return s.substr(j + 1, e - j - 1);
        }
        while (j < s.size() && (iswalnum(s[j]) || s[j] == L'_' || s[j] == L'*' || s[j] >= 128)) ++j;
        std::wstring w = s.substr(i, j - i);
        i = j;
        return w;
    };
    // The first three words must be SELECT, * and FROM, with keywords compared after AsciiUpper.
    // "SELECT a, b FROM t" fails on the second word and is read-only.
    if (win::AsciiUpper(word()) != L"SELECT" || word() != L"*" || win::AsciiUpper(word()) != L"FROM") return L"";
    std::wstring table = word();
    if (table.empty()) return L"";
    // First pass: end of text returns the table, WHERE or ORDER stops the loop, and any other word
    // is taken as an alias. Second pass allows only end of text or WHERE/ORDER. "SELECT * FROM t
    // AS a" reads AS, then a, and returns "". "SELECT * FROM t;" reads "" at the semicolon and
    // also returns "".
    for (int k = 0; k < 2; ++k) {  // an optional alias, then WHERE or ORDER
        skipBlank();
        if (i >= s.size()) return table;
        std::wstring w = win::AsciiUpper(word());
        if (w == L"WHERE" || w == L"ORDER") break;
        if (w.empty() || k == 1) return L"";
    }
    // Nothing at the outer level may combine or group.
    int depth = 0;
    // Each single quote flips the state. A doubled quote inside a literal flips twice, so the
    // literal stays quoted.
    bool quoted = false;
    std::wstring current;
    // Scans the rest of the text after WHERE/ORDER, with a virtual space past the end so that a
    // keyword ending the text is still checked. In "WHERE a IN (SELECT b FROM u GROUP BY b)" the
    // GROUP sits at depth 1 and is allowed.
    for (size_t j = i; j <= s.size(); ++j) {
        wchar_t c = j < s.size() ? s[j] : L' ';
        if (c == L'\'') quoted = !quoted;
        if (quoted) continue;
        if (c == L'(') ++depth;
        if (c == L')') --depth;
        // Letters, digits and underscores build the current word; any other character ends it and
        // is tested below.
        if (iswalnum(c) || c == L'_') {
            current += win::AsciiUpper(c);
            continue;
        }
        // Only words at the outer level reject the table. A JOIN or UNION inside parentheses does
        // not.
        if (depth == 0 && (current == L"UNION" || current == L"EXCEPT" || current == L"INTERSECT" ||
                           current == L"GROUP" || current == L"JOIN"))
            return L"";
        current.clear();
    }
    return table;
}

// Keys each base-table column by its Fold form and keeps the exact spelling, so Put can find a
// table column whatever the caller's case.
void LoadTableColumns(DbConnection& db, ResultSet& rs) {
    for (const std::wstring& column : db.backend->TableColumns(rs.table)) rs.tableColumns[Fold(column)] = column;
}

}  // namespace
}  // namespace ado

using namespace ado;

// ---- CADOStatement -----------------------------------------------------------------

CADOStatement& CADOStatement::Bind(const CString& text) { m_values.emplace_back(text.Str()); return *this; }
// Takes the CString path, so both text overloads store a wstring.
CADOStatement& CADOStatement::Bind(const wchar_t* text) { return Bind(CString(text)); }
// Ints widen to long long, so every integer is stored as the same alternative.
CADOStatement& CADOStatement::Bind(int number) { m_values.emplace_back(static_cast<long long>(number)); return *this; }
CADOStatement& CADOStatement::Bind(long long number) { m_values.emplace_back(number); return *this; }
CADOStatement& CADOStatement::Bind(double number) { m_values.emplace_back(number); return *this; }
// monostate is the null value.
CADOStatement& CADOStatement::BindNull() { m_values.emplace_back(std::monostate()); return *this; }
// Adds raw SQL text only; values are never written into the text but kept in m_values in bind
// order.
CADOStatement& CADOStatement::Append(const CString& text) { m_text += text; return *this; }
// Appends the text and binds its value in one call, so each condition's text and value stay in the
// same order.
CADOStatement& CADOStatement::AppendCondition(const CString& text, const CString& value) {
    return Append(text).Bind(value);
}
CADOStatement& CADOStatement::AppendCondition(const CString& text, int number) { return Append(text).Bind(number); }
CADOStatement& CADOStatement::AppendCondition(const CString& text, double number) { return Append(text).Bind(number); }
// Wraps the value in % for a LIKE pattern. % or _ inside the value are not escaped and still match
// as wildcards.
CString CADOStatement::Contains(const CString& value) { return CString(L"%") + value + L"%"; }

// ---- CADODatabase --------------------------------------------------------------------

CADODatabase::CADODatabase() {
    // The flag is set whatever CoInitialize returns, so the destructor always pairs it with
    // CoUninitialize.
    CoInitialize(nullptr);
    m_comInitialised = true;
}

CADODatabase::~CADODatabase() {
    // The connection is closed first, while COM is still initialised.
    Disconnect();
    if (m_comInitialised) CoUninitialize();
}

BOOL CADODatabase::Connect(const CString& connection, const CString& user, const CString& password) {
    // Any previous connection is dropped first. An empty connection string reuses the last stored
    // one. A failure throws CADOException rather than returning FALSE, and m_db then stays empty.
    Disconnect();
    if (!connection.IsEmpty()) m_strConnection = connection;
    return Kit([&] {
        m_db = OpenConnection(m_strConnection.Str(), user.Str(), password.Str(), m_nTimeout);
        return TRUE;
    });
}

// Needs both a connection object and its open state.
BOOL CADODatabase::IsOpen() const { return m_db && m_db->IsOpen(); }

void CADODatabase::Disconnect() {
    // With no connection this does nothing, so repeated calls are harmless.
    if (m_db) CloseConnection(*m_db);
    m_db.reset();
}

// Checks the connection is open and runs the statement under OnSession. The result is the
// backend's count of changed records.
long CADODatabase::RunStatement(const CADOStatement& statement) {
    return Kit([&] {
        DbConnection& c = Open(m_db);
        return OnSession(c, [&] { return ExecuteStatement(c, statement); });
    });
}

// A second Begin on the same connection fails. The flag is set only after Begin succeeds, so a
// failed Begin leaves no transaction marked.
void CADODatabase::BeginTransaction() {
    Kit([&] {
        DbConnection& c = Open(m_db);
        if (c.inTransaction) Fail(L"Only one transaction can be open on a connection.");
        OnSession(c, [&] { c.backend->Begin(); });
        c.inTransaction = true;
    });
}

// Both the injected failure and a failing backend Commit leave inTransaction true, so the caller
// can still roll back.
void CADODatabase::CommitTransaction() {
    Kit([&] {
        DbConnection& c = Open(m_db);
        if (!c.inTransaction) Fail(L"No transaction is open.");
        if (CommitsFail()) Fail(L"injected commit failure");
        OnSession(c, [&] { c.backend->Commit(); });
        c.inTransaction = false;
    });
}

// The flag is cleared before Rollback runs and outside OnSession, so even if Rollback throws, the
// connection is no longer marked in a transaction.
void CADODatabase::RollbackTransaction() {
    Kit([&] {
        DbConnection& c = Open(m_db);
        if (!c.inTransaction) Fail(L"No transaction is open.");
        c.inTransaction = false;
        c.backend->Rollback();
    });
}

BOOL CADODatabase::InTransaction() const { return m_db && m_db->inTransaction; }

// ---- CADORecordset ---------------------------------------------------------------------

CADORecordset::CADORecordset(CADODatabase* database) : m_database(database) {}

// Closing on destruction releases any write turn this recordset holds.
CADORecordset::~CADORecordset() { CloseSelect(); }

// Closes any current result first, so a failure leaves the recordset closed. Only mode 1 asks for
// an updatable result. The table comes from UpdatableTable and then the backend's BaseTable; an
// empty answer opens read-only with an advisory. m_rs is set only after the query succeeds.
BOOL CADORecordset::OpenSelect(const CADOStatement& statement, int mode) {
    CloseSelect();
    return Kit([&] {
        // A recordset with no database reaches Open with a null pointer and fails there.
        std::shared_ptr<DbConnection> db = m_database ? m_database->Db() : nullptr;
        DbConnection& c = Open(db);
        const Translation& t = TranslateFor(c, statement);
        const std::string& sql = t.sql;
        std::vector<Value> values = EngineValues(c, t, statement.Values());
        auto rs = std::make_unique<ResultSet>();
        rs->connection = db;
        std::wstring table;
        if (mode == 1) {
            table = UpdatableTable(sql);
            if (!table.empty()) table = c.backend->BaseTable(table);
            if (table.empty())
                sim::Advisory("ado", "recordset-read-only", "opened read-only: \"" + sql + "\"");
        }
        OnSession(c, [&] {
            if (!table.empty()) {
                // Inside a transaction the recordset takes no write turn of its own. Outside one
                // it takes the turn and records that in holdsWriteTurn, so CloseSelect gives it
                // back.
                if (!c.inTransaction) {
                    c.backend->HoldWriteTurn(true);
                    rs->holdsWriteTurn = true;
                }
                rs->table = table;
                c.backend->Query(sql, values, *rs, true);
                // Table columns load after the query, into the same result, for Put's name
                // lookups.
                LoadTableColumns(c, *rs);
            } else {
                c.backend->Query(sql, values, *rs, false);
            }
        });
        m_rs = std::move(rs);
        return TRUE;
    });
}

// Warns when an unsaved add or edit is about to be lost. The write turn is released only while the
// connection is still open.
void CADORecordset::CloseSelect() {
    if (m_rs && m_rs->pending != ResultSet::Pending::None)
        sim::Advisory("ado", "pending-record-discarded", "a new or edited record was closed without SaveRecord");
    if (m_rs && m_rs->holdsWriteTurn && m_rs->connection && m_rs->connection->IsOpen()) {
        try {
            // Release errors are swallowed, so closing (also from the destructor) does not throw
            // for them.
            m_rs->connection->backend->HoldWriteTurn(false);
        } catch (const DbError&) {
            // the turn ends with the connection at the latest
        }
    }
    m_rs.reset();
}

BOOL CADORecordset::IsUpdatable() const { return m_rs && !m_rs->table.empty(); }

namespace {
ResultSet& Need(const std::unique_ptr<ResultSet>& rs) {
    if (!rs) Fail(L"Operation is not allowed when the object is closed.");
    return *rs;
}
// An added record's put values: its field, kind and value each.
void PackPut(ResultSet& rs, const ColumnValues& values, const std::vector<const ResultSet::PutColumn*>& columns) {
    // Appends one record to the archive shared by all records added to this result; putAt keeps
    // each record's start offset. The layout is: a count, then for each kept column its field
    // index, one kind byte (the Value's index) and its payload. Text is a length and raw wchar_t;
    // integers and reals are raw bytes; null has no payload.
    std::string& out = rs.putArchive;
    auto raw = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    size_t count = 0;
    // Columns with no field in the result (npos) are neither counted nor written, so the count
    // matches the entries that follow.
    for (const ResultSet::PutColumn* c : columns) count += c->field != std::wstring::npos;
    raw(&count, sizeof count);
    // values and columns are parallel: values[i] was put for columns[i]. SaveRecord trims both to
    // the record's count beforehand.
    for (size_t i = 0; i < values.size(); ++i) {
        size_t field = columns[i]->field;
        if (field == std::wstring::npos) continue;
        raw(&field, sizeof field);
        const Value& v = values[i].second;
        out += static_cast<char>(v.index());
        if (const auto* text = std::get_if<std::wstring>(&v)) {
            size_t n = text->size();
            raw(&n, sizeof n);
            raw(text->data(), n * sizeof(wchar_t));
        } else if (const auto* number = std::get_if<long long>(&v)) {
            raw(number, sizeof *number);
        } else if (const auto* real = std::get_if<double>(&v)) {
            raw(real, sizeof *real);
        }
    }
}

// Rebuilds a full-width row from the archive at offset at, reading in PackPut's order. Fields that
// were not put keep a default Value. memcpy reads the bytes because the offsets carry no
// alignment.
Row UnpackPut(const ResultSet& rs, size_t at) {
    Row row(rs.fields.size());
    const char* p = rs.putArchive.data() + at;
    auto take = [&p](void* to, size_t n) { std::memcpy(to, p, n); p += n; };
    size_t count = 0;
    take(&count, sizeof count);
    for (size_t k = 0; k < count; ++k) {
        size_t field = 0;
        take(&field, sizeof field);
        Value& v = row[field];
        // Kinds 1, 2 and 3 assume Value's alternatives run monostate, wstring, long long, double,
        // matching the index PackPut wrote. Kind 0 (null) has no payload.
        switch (*p++) {
        case 1: {
            size_t n = 0;
            take(&n, sizeof n);
            std::wstring text(n, L'\0');
            take(text.data(), n * sizeof(wchar_t));
            v = std::move(text);
            break;
        }
        case 2: { long long number; take(&number, sizeof number); v = number; break; }
        case 3: { double real; take(&real, sizeof real); v = real; break; }
        default: v = std::monostate();
        }
    }
    return row;
}

// The current record's values; one saved through the recordset is read
// back from its table first, so defaults and conversions show as stored.
// An added record that cannot be read shows what was put.
const Row& CurrentRow(ResultSet& rs) {
    // unread marks records saved through this recordset. On first access the stored record is read
    // by its row id; if that fails, an added record falls back to its put values. Otherwise the
    // row stays as it was: empty for an add, or the old values for an edit.
    size_t at = rs.position;
    if (at < rs.unread.size() && rs.unread[at]) {
        Row row;
        if (rs.connection && rs.connection->IsOpen() && rs.connection->backend->ReadRecord(rs.table, rs.rowIds[at], row))
            rs.rows[at] = std::move(row);
        else if (at < rs.putAt.size() && rs.putAt[at] != std::wstring::npos)
            rs.rows[at] = UnpackPut(rs, rs.putAt[at]);
        // Cleared after one attempt, so later reads return the cached row even when reading
        // failed.
        rs.unread[at] = 0;
        // The record no longer points into the archive; its bytes stay in putArchive.
        if (at < rs.putAt.size()) rs.putAt[at] = std::wstring::npos;
    }
    return rs.rows[at];
}

}  // namespace

// Also rewinds to the first record. The count includes records added by SaveRecord.
long CADORecordset::CountRecords() {
    return Kit([&] {
        ResultSet& rs = Need(m_rs);
        rs.position = 0;
        return static_cast<long>(rs.rows.size());
    });
}

// A closed recordset counts as being at the end.
BOOL CADORecordset::AtEnd() const { return !m_rs || m_rs->position >= m_rs->rows.size(); }

void CADORecordset::Advance() {
    // Stops one past the last record, which is the end position AtEnd reports.
    if (m_rs && m_rs->position < m_rs->rows.size()) ++m_rs->position;
}

void CADORecordset::MoveFirst() {
    if (m_rs) m_rs->position = 0;
}

int CADORecordset::GetFieldCount() const { return m_rs ? static_cast<int>(m_rs->fields.size()) : 0; }

CString CADORecordset::GetFieldName(int index) const {
    return Kit([&] {
        ResultSet& rs = Need(m_rs);
        if (index < 0 || static_cast<size_t>(index) >= rs.fields.size())
            Fail(L"Item cannot be found in the collection corresponding to the requested name or ordinal.");
        return CString(rs.fields[index].name);
    });
}

// Resolves a field name to its index. The cache is keyed by the exact spelling; a miss falls back
// to the Fold lookup and caches that spelling. An unknown name logs an advisory and fails. The
// cache is written through m_rs even though the method is const.
size_t CADORecordset::Column(const CString& name) const {
    ResultSet& rs = Need(m_rs);
    // Resolved once per spelling: a read loop asks for the same names row after row.
    if (auto asked = rs.askedFields.find(name.Str()); asked != rs.askedFields.end()) return asked->second;
    if (auto field = rs.foldedFields.find(Fold(name.Str())); field != rs.foldedFields.end()) {
        rs.askedFields.emplace(name.Str(), field->second);
        return field->second;
    }
    sim::Advisory("ado", "field-not-found", "no field \"" + win::ToUtf8(name.Str()) + "\" in the result");
    Fail(L"Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

BOOL CADORecordset::IsFieldNull(const CString& name) const {
    return Kit([&] {
        // The name is checked before the end, so an unknown field is reported even with no current
        // record.
        size_t col = Column(name);
        if (AtEnd()) Fail(L"Either BOF or EOF is True, or the current record has been deleted.");
        return std::holds_alternative<std::monostate>(CurrentRow(*m_rs)[col]) ? TRUE : FALSE;
    });
}

BOOL CADORecordset::ReadFieldAsText(const CString& name, CString& text) const {
    return Kit([&] {
        size_t col = Column(name);
        if (AtEnd()) Fail(L"Either BOF or EOF is True, or the current record has been deleted.");
        // The field's declared type decides how the stored value is turned into text.
        text = CString(FieldText(CurrentRow(*m_rs)[col], m_rs->fields[col].declType));
        return TRUE;
    });
}

// Needs an updatable result but no current record. Resetting the count drops values put earlier;
// their slots are reused.
void CADORecordset::BeginNewRecord() {
    Kit([&] {
        ResultSet& rs = Need(m_rs);
        if (rs.table.empty()) Fail(L"The recordset does not support updating.");
        rs.pending = ResultSet::Pending::New;
        rs.pendingCount = 0;
    });
}

// Needs a current record, whose row id SaveRecord later updates.
void CADORecordset::BeginEditRecord() {
    Kit([&] {
        ResultSet& rs = Need(m_rs);
        if (rs.table.empty()) Fail(L"The recordset does not support updating.");
        if (AtEnd()) Fail(L"Either BOF or EOF is True, or the current record has been deleted.");
        rs.pending = ResultSet::Pending::Edit;
        rs.pendingCount = 0;
    });
}

// Stages one value for the pending record. The column must exist in the base table, and any
// spelling is cached on first use. field is npos when the table column is not in the result, and
// ordinal is the column's position in tableColumns. Putting A, B, then A again leaves two slots,
// with A holding the later value.
void CADORecordset::Put(const CString& name, Value value) {
    Kit([&] {
        ResultSet& rs = Need(m_rs);
        if (rs.pending == ResultSet::Pending::None) Fail(L"No record is being added or edited.");
        auto put = rs.putColumns.find(name.Str());
        if (put == rs.putColumns.end()) {
            auto col = rs.tableColumns.find(Fold(name.Str()));
            if (col == rs.tableColumns.end())
                Fail(L"Item cannot be found in the collection corresponding to the requested name or ordinal.");
            auto field = rs.foldedFields.find(col->first);
            size_t at = field == rs.foldedFields.end() ? std::wstring::npos : field->second;
            size_t ordinal = static_cast<size_t>(std::distance(rs.tableColumns.begin(), col));
            put = rs.putColumns.emplace(name.Str(), ResultSet::PutColumn{col->second, ordinal, at}).first;
        }
        const ResultSet::PutColumn& column = put->second;
        for (size_t i = 0; i < rs.pendingCount; ++i)
            if (rs.pendingColumns[i]->ordinal == column.ordinal) {
                rs.pendingValues[i].second = std::move(value);  // a later put of the same column wins
                return;
            }
        // Slots only ever grow. pendingCount marks how many belong to the current record, and
        // older slots are overwritten on reuse.
        if (rs.pendingCount == rs.pendingValues.size()) {
            rs.pendingValues.emplace_back();
            rs.pendingColumns.emplace_back(nullptr);
        }
        size_t slot = rs.pendingCount++;
        const ResultSet::PutColumn*& before = rs.pendingColumns[slot];
        // The column's name is copied only when the slot last held a different column, so a loop
        // putting the same columns in the same order copies no names.
        if (!before || before->ordinal != column.ordinal) rs.pendingValues[slot].first = column.column;
        before = &column;
        rs.pendingValues[slot].second = std::move(value);
    });
}

void CADORecordset::PutFieldText(const CString& name, const CString& text) {
    // Empty text is stored as null, not as an empty string.
    Put(name, text.IsEmpty() ? Value(std::monostate()) : Value(text.Str()));
}
void CADORecordset::PutFieldVariant(const CString& name, const _variant_t& value) {
    Value v;
    try {
        v = FromVariant(value);
    } catch (const _com_error& e) {
        // A variant that cannot convert is reported as CADOException carrying the COM error code
        // and message.
        throw CADOException(e.Error(), CString(e.ErrorMessage()));
    }
    Put(name, v);
}
void CADORecordset::PutFieldShort(const CString& name, short value) { Put(name, static_cast<long long>(value)); }
void CADORecordset::PutFieldLong(const CString& name, long value) { Put(name, static_cast<long long>(value)); }
void CADORecordset::PutFieldDouble(const CString& name, double value) { Put(name, value); }
// Puts null into the column.
void CADORecordset::ClearField(const CString& name) { Put(name, std::monostate()); }

// Without a pending add or edit this does nothing. An edit with no values returns without touching
// the database or the record.
void CADORecordset::SaveRecord() {
    Kit([&] {
        ResultSet& rs = Need(m_rs);
        if (rs.pending == ResultSet::Pending::None) return;
        auto pending = rs.pending;
        size_t count = rs.pendingCount;
        rs.pending = ResultSet::Pending::None;  // discarded on failure too
        rs.pendingCount = 0;
        // Trims both vectors to this record's puts, so values holds exactly what is written. Spare
        // slots from earlier records go.
        rs.pendingValues.resize(count);
        rs.pendingColumns.resize(count);
        ColumnValues& values = rs.pendingValues;
        DbConnection& c = Open(rs.connection);
        RowId id = 0;
        if (pending == ResultSet::Pending::New) {
            id = OnSession(c, [&] { return c.backend->Insert(rs.table, values); });
        } else {
            if (values.empty()) return;
            // The id that Update returns replaces the record's id, so later reads use it.
            id = rs.rowIds[rs.position] =
                OnSession(c, [&] { return c.backend->Update(rs.table, values, rs.rowIds[rs.position]); });
        }
        // The stored values are read when first asked for: a saver that only
        // adds records never pays for reading them back. Until then the record
        // holds what was put.
        size_t at = rs.position;
        if (pending == ResultSet::Pending::New) {
            // An added record is appended and becomes the current one. Its put values are archived
            // so CurrentRow can show them if reading back fails.
            rs.rows.emplace_back();
            rs.rowIds.push_back(id);
            at = rs.position = rs.rows.size() - 1;
            rs.putAt.resize(rs.rows.size(), std::wstring::npos);
            rs.putAt[at] = rs.putArchive.size();
            PackPut(rs, values, rs.pendingColumns);
        }
        // unread grows with zeros, so only records marked below are read back.
        if (rs.unread.size() < rs.rows.size()) rs.unread.resize(rs.rows.size(), 0);
        rs.unread[at] = 1;
    });
}

// ---- CADOParameter and CADOCommand ---------------------------------------------------------

CADOParameter::CADOParameter(int type, long size, int direction, const CString& name)
    : m_type(type), m_size(size), m_direction(direction), m_name(name) {}
// Values are stored the same way CADOStatement binds them; ints widen to long long.
void CADOParameter::SetValue(const CString& text) { m_value = text.Str(); }
void CADOParameter::SetValue(int number) { m_value = static_cast<long long>(number); }
void CADOParameter::SetValue(double number) { m_value = number; }
void CADOParameter::SetNull() { m_value = std::monostate(); }

CADOCommand::CADOCommand(CADODatabase* database, const CString& text, int type)
    : m_database(database), m_text(text), m_type(type) {}

// Keeps the pointer. Values are read when the command runs, so later SetValue calls count.
void CADOCommand::AddParameter(CADOParameter* parameter) { m_parameters.push_back(parameter); }

// Binds each parameter's current value in the order the parameters were added.
CADOStatement CADOCommand::Statement() const {
    CADOStatement st(m_text);
    for (CADOParameter* p : m_parameters) BindValue(st, p->GetValue());
    return st;
}

// Plain commands run as a statement and return the changed count. Stored procedures get a copy of
// every parameter, and after the run each non-input parameter takes its returned value. Procedures
// return 0.
long CADOCommand::Execute() {
    return Kit([&]() -> long {
        DbConnection& c = Open(m_database ? m_database->Db() : nullptr);
        if (m_type != adCmdStoredProc) return OnSession(c, [&] { return ExecuteStatement(c, Statement()); });
        std::vector<ProcParameter> params;
        for (CADOParameter* p : m_parameters)
            params.push_back({p->GetName().Str(), p->GetType(), p->GetDirection(), p->GetSize(), p->GetValue()});
        OnSession(c, [&] { RunProcedure(c, m_text.Str(), params); });
        for (size_t i = 0; i < params.size(); ++i) {
            CADOParameter* p = m_parameters[i];
            if (p->GetDirection() == adParamInput) continue;
            const Value& v = params[i].value;
            if (const auto* s = std::get_if<std::wstring>(&v)) p->SetValue(CString(*s));
            else if (const auto* n = std::get_if<long long>(&v)) p->SetValue(static_cast<int>(*n));
            else if (const auto* d = std::get_if<double>(&v)) p->SetValue(*d);
            else p->SetNull();
        }
        return 0;
    });
}
