// ADO's own Connection, Command and Parameter objects, and procedures
// stored in the database.
#include <sqlite3.h>

#include "internal.h"
#include "sim/diag.h"
#include "win/unicode.h"

namespace ado {
namespace {

// Strips, in this order: a leading "dbo." (compared after Fold), surrounding brackets, then a
// leading @ or :. "dbo.[GetTotal]" gives "GetTotal", and "@Amount" gives "Amount".
std::wstring Bare(std::wstring name) {
    if (name.size() > 4 && Fold(name.substr(0, 4)) == L"dbo.") name = name.substr(4);
    if (!name.empty() && name.front() == L'[' && name.back() == L']') name = name.substr(1, name.size() - 2);
    if (!name.empty() && (name.front() == L'@' || name.front() == L':')) name = name.substr(1);
    return name;
}

// Like Kit, but DbError becomes _com_error with its HRESULT and text, as the ADO-style objects
// report errors.
template <class F>
auto Com(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const DbError& e) {
        throw _com_error(e.hr, e.text);
    }
}

// Any Value that is not text, integer or real becomes a null variant.
_variant_t ToVariant(const Value& v) {
    if (const auto* s = std::get_if<std::wstring>(&v)) return _variant_t(s->c_str());
    if (const auto* i = std::get_if<long long>(&v)) return _variant_t(*i);
    if (const auto* d = std::get_if<double>(&v)) return _variant_t(*d);
    return _variant_t::Null();
}

bool IsCharType(int type) { return type == adChar || type == adWChar || type == adVarChar || type == adVarWChar || type == adBSTR; }

}  // namespace

std::wstring ProcedureName(const std::wstring& name) { return Bare(name); }

// Before the backend runs, input and in-out character parameters with a positive size are checked.
// Text longer than the size fails with E_INVALIDARG, so output-only parameters and sizes of 0 are
// not checked.
void RunProcedure(DbConnection& c, const std::wstring& name, std::vector<ProcParameter>& parameters) {
    if (!c.IsOpen()) Fail(L"Operation is not allowed when the object is closed.");
    for (ProcParameter& p : parameters)
        if ((p.direction == adParamInput || p.direction == adParamInputOutput) && IsCharType(p.type) && p.size > 0)
            if (const auto* s = std::get_if<std::wstring>(&p.value); s && static_cast<long>(s->size()) > p.size)
                Fail(L"The value of parameter '" + p.name + L"' is longer than its size.", E_INVALIDARG);
    c.backend->RunProcedure(name, parameters);
}

// The body is looked up by bare name, case-insensitively. A missing row and an empty body both
// report that the procedure is not found.
void RunSqliteProcedure(sqlite3* db, const std::wstring& name, std::vector<ProcParameter>& parameters) {
    std::wstring bare = Bare(name);
    std::string body;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT body FROM qev_procedures WHERE name = ?1 COLLATE NOCASE", -1, &st,
                               nullptr) == SQLITE_OK) {
            std::string n = win::ToUtf8(bare);
            sqlite3_bind_text(st, 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) body = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        // Finalizing also runs when prepare failed, since sqlite3_finalize accepts a null
        // statement.
        sqlite3_finalize(st);
        if (body.empty()) Fail(L"Could not find stored procedure '" + name + L"'.");
    }

    // The body runs in one unit: a savepoint works inside or outside a transaction.
    Exec(db, "SAVEPOINT qev_procedure");
    // Holds the columns of the last row produced by any statement. Output parameters are read from
    // it after the body ends.
    std::map<std::wstring, Value> lastRow;  // folded column -> value
    try {
        const char* sql = body.c_str();
        while (sql && *sql) {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            if (int rc = sqlite3_prepare_v2(db, sql, -1, &raw, &tail); rc != SQLITE_OK) FailSqlite(db, rc);
            sql = tail;
            if (!raw) continue;  // blanks or a comment
            // Each named SQL parameter matches a procedure parameter by folded bare name, so
            // ":total" and "@Total" both match "Total". Output-only parameters and null values are
            // left unbound, which SQLite treats as NULL.
            for (int i = 1; i <= sqlite3_bind_parameter_count(raw); ++i) {
                const char* pn = sqlite3_bind_parameter_name(raw, i);
                std::wstring want = Fold(Bare(win::FromUtf8(pn ? pn : "")));
                bool bound = false;
                for (ProcParameter& p : parameters)
                    if (Fold(Bare(p.name)) == want) {
                        const Value& v = p.direction == adParamOutput ? Value() : p.value;
                        if (const auto* s = std::get_if<std::wstring>(&v)) {
                            std::string u = win::ToUtf8(*s);
                            sqlite3_bind_text(raw, i, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
                        } else if (const auto* n = std::get_if<long long>(&v)) {
                            sqlite3_bind_int64(raw, i, *n);
                        } else if (const auto* d = std::get_if<double>(&v)) {
                            sqlite3_bind_double(raw, i, *d);
                        }
                        bound = true;
                    }
                if (!bound) {
                    sqlite3_finalize(raw);
                    // pn + 1 drops the SQL name's prefix character; the message always shows @.
                    Fail(L"Procedure '" + bare + L"' expects parameter '@" + win::FromUtf8(pn ? pn + 1 : "") +
                         L"', which was not supplied.");
                }
            }
            int rc;
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                // Each new row replaces the previous one. A later statement that returns no rows
                // leaves the earlier last row in place.
                lastRow.clear();
                for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                    Value v;
                    switch (sqlite3_column_type(raw, i)) {
                    case SQLITE_INTEGER: v = static_cast<long long>(sqlite3_column_int64(raw, i)); break;
                    case SQLITE_FLOAT: v = sqlite3_column_double(raw, i); break;
                    case SQLITE_NULL: break;
                    default: v = win::FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, i)));
                    }
                    lastRow[Fold(win::FromUtf8(sqlite3_column_name(raw, i)))] = v;
                }
            }
            if (rc != SQLITE_DONE) {
                // The failure's message is read before the statement goes.
                DbError error{};
                try {
                    FailSqlite(db, rc);
                } catch (const DbError& e) {
                    error = e;
                }
                sqlite3_finalize(raw);
                throw error;
            }
            sqlite3_finalize(raw);
        }
        Exec(db, "RELEASE qev_procedure");
    } catch (const DbError&) {
        // Result codes are ignored here, so the original DbError is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO qev_procedure; RELEASE qev_procedure", nullptr, nullptr, nullptr);
        throw;
    }
    // An output parameter with no column of the same folded name in the last row becomes null.
    for (ProcParameter& p : parameters) {
        if (p.direction == adParamInput) continue;
        auto it = lastRow.find(Fold(Bare(p.name)));
        p.value = it == lastRow.end() ? Value() : it->second;
    }
}

}  // namespace ado

using namespace ado;

namespace {
const CLSID kConnection{0x0514}, kCommand{0x0507}, kParameter{0x050B}, kParameters{0x050C}, kRecordset{0x0535};
}

const CLSID& _Connection::ClassId() { return kConnection; }
const CLSID& _Command::ClassId() { return kCommand; }
const CLSID& _Parameter::ClassId() { return kParameter; }
const CLSID& Parameters::ClassId() { return kParameters; }
const CLSID& _Recordset::ClassId() { return kRecordset; }

// ---- Connection ------------------------------------------------------------------

_Connection::_Connection() : ConnectionTimeout(DefaultTimeoutSeconds()) {}

// Closes without the Com wrapper.
_Connection::~_Connection() {
    if (m_db) CloseConnection(*m_db);
}

// Opening an open connection fails. State changes only after OpenConnection succeeds, and the
// trailing options argument is ignored.
HRESULT _Connection::Open(const _bstr_t& connectionString, const _bstr_t& user, const _bstr_t& password, long) {
    return Com([&] {
        if (State == adStateOpen) Fail(L"Operation is not allowed when the object is open.");
        m_db = OpenConnection(connectionString.Str(), user.Str(), password.Str(), ConnectionTimeout);
        State = adStateOpen;
        return S_OK;
    });
}

HRESULT _Connection::Close() {
    return Com([&] {
        if (State != adStateOpen) Fail(L"Operation is not allowed when the object is closed.");
        CloseConnection(*m_db);
        m_db.reset();
        State = adStateClosed;
        return S_OK;
    });
}

// ---- Parameters -------------------------------------------------------------------

HRESULT Parameters::Append(const _ParameterPtr& parameter) {
    // A null parameter raises E_POINTER.
    if (!parameter) _com_issue_error(E_POINTER);
    m_items.push_back(parameter);
    return S_OK;
}

// A BSTR key finds the first parameter whose folded name matches. Any other key converts to long,
// which can throw _com_error, and is then range-checked.
_ParameterPtr Parameters::ItemIndexer::operator[](const _variant_t& key) const {
    const auto& items = m_owner->m_items;
    if (key.vt == VT_BSTR) {
        std::wstring want = Fold(key.bstrVal ? key.bstrVal : L"");
        for (const _ParameterPtr& p : items)
            if (Fold(p->Name.Str()) == want) return p;
        throw _com_error(DISP_E_BADINDEX,
                         L"Item cannot be found in the collection corresponding to the requested name or ordinal.");
    }
    long index = key;
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        throw _com_error(DISP_E_BADINDEX,
                         L"Item cannot be found in the collection corresponding to the requested name or ordinal.");
    return items[index];
}

// ---- Command ------------------------------------------------------------------------

_Command::_Command() : Parameters(new ::Parameters()) {}

_ParameterPtr _Command::CreateParameter(const _bstr_t& name, DataTypeEnum type, ParameterDirectionEnum direction,
                                        long size, const _variant_t& value) {
    _ParameterPtr p(new _Parameter());
    p->Name = name;
    p->Type = type;
    p->Direction = direction;
    p->Size = size;
    // A VT_ERROR variant holding DISP_E_PARAMNOTFOUND marks an omitted argument, so Value is left
    // unset.
    if (!(value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND)) p->Value = value;
    return p;
}

// Needs the connection open both as an object and in its database state. A stored procedure runs
// when either CommandType or options asks for one; otherwise the text runs as a statement with
// parameters bound in order. recordsAffected stays 0 for procedures, and the returned recordset
// pointer is always empty.
_RecordsetPtr _Command::Execute(_variant_t* recordsAffected, _variant_t*, long options) {
    return Com([&] {
        if (!ActiveConnection || ActiveConnection->State != adStateOpen || !ActiveConnection->Db() ||
            !ActiveConnection->Db()->IsOpen())
            Fail(L"Operation is not allowed when the object is closed.");
        DbConnection& c = *ActiveConnection->Db();
        const auto& items = Parameters->Items();
        long changed = 0;
        if (CommandType == adCmdStoredProc || (options & adCmdStoredProc)) {
            std::vector<ProcParameter> params;
            for (const _ParameterPtr& p : items)
                params.push_back({p->Name.Str(), static_cast<int>(p->Type), static_cast<int>(p->Direction), p->Size,
                                  FromVariant(p->Value)});
            OnSession(c, [&] { RunProcedure(c, CommandText.Str(), params); });
            for (size_t i = 0; i < items.size(); ++i) {
                _Parameter& p = *items[i].GetInterfacePtr();
                if (p.Direction == adParamInput) continue;
                _variant_t v = ToVariant(params[i].value);
                // A fixed-length output comes back padded to its size.
                if (p.Type == adChar && v.vt == VT_BSTR) {
                    std::wstring s = v.bstrVal;
                    // With size 5, "ab" comes back as "ab" followed by three spaces.
                    if (static_cast<long>(s.size()) < p.Size) s.append(p.Size - s.size(), L' ');
                    v = _variant_t(s.c_str());
                } else if ((p.Type == adInteger || p.Type == adSmallInt) && v.vt != VT_NULL) {
                    // ChangeType throws _com_error when the value cannot convert; Com lets that
                    // through unchanged.
                    v.ChangeType(p.Type == adInteger ? VT_I4 : VT_I2);
                }
                p.Value = v;
            }
        } else {
            CADOStatement st(CString(CommandText.Str()));
            for (const _ParameterPtr& p : items) BindValue(st, FromVariant(p->Value));
            changed = OnSession(c, [&] { return ExecuteStatement(c, st); });
        }
        if (recordsAffected) *recordsAffected = _variant_t(static_cast<int>(changed));
        return _RecordsetPtr();
    });
}
