// Connection strings, the server registry, opening a database file with its
// login check, statements and results over SQLite, and the tool functions.
#include <dirent.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <set>

#include "ado/adosim.h"
#include "internal.h"
#include "sim/diag.h"
#include "sim/failures.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace ado {
namespace {

// Tracks the connections that are open right now: OpenConnection inserts each one after it opens
// successfully, and CloseConnection erases it. liveAtDispatch is the count taken as a dispatch
// begins, which the check registered in StartConnect compares against when the dispatch ends.
struct ConnState {
    std::set<DbConnection*> live;
    size_t liveAtDispatch = 0;
};
// A function-local static, so it is built on first use; the start hook in StartConnect replaces it
// with a fresh ConnState at the start of each run.
ConnState& State() {
    static ConnState state;
    return state;
}

// Strips spaces, tabs, CR and LF from both ends, so "  a b \n" becomes "a b"; a string of blanks
// alone comes back empty.
std::wstring Trim(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos) return L"";
    size_t e = s.find_last_not_of(L" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) { return win::AsciiFold(std::move(s)); }

// The server name passes through win::AsciiFold, so spellings it folds alike share one settings
// key and one failure point.
std::string ServerKey(const std::string& name) { return "ado.server." + Lower(name); }
std::string UnreachablePoint(const std::string& name) { return "ado.unreachable." + Lower(name); }

// Tries the aliases in the order given and returns the first one present, so "data source" beats
// "server". When none is present it returns empty, which means an explicit empty value and a
// missing key look the same. Keys must already be folded, as ParseConnectionString leaves them.
std::wstring KeyValue(const std::map<std::wstring, std::wstring>& keys, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names) {
        auto it = keys.find(n);
        if (it != keys.end()) return it->second;
    }
    return L"";
}

// Accepts only a name that can stand as one file directly in the server folder. "sales" passes,
// while "../x", "a/b", "c:x", a blank name or one holding NUL is refused.
bool PlainName(const std::wstring& name) {
    if (Trim(name).empty() || name.find(L"..") != std::wstring::npos) return false;
    return name.find_first_of(L"/\\:") == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

// Only regular files count, so a directory named like a catalog file is not found.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The catalog's file in the server folder; names match without regard to
// case, as the server's names do.
std::string FindCatalogFile(const std::string& folder, const std::wstring& catalog) {
    // The exact spelling is tried first, so the directory scan runs only when that file is
    // missing.
    std::string exact = folder + "/" + win::ToUtf8(catalog) + ".db";
    if (FileExists(exact)) return exact;
    std::wstring want = Fold(catalog + L".db");
    std::string found;
    // If the folder cannot be opened, found stays empty, and the caller reports the database as
    // missing.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir))
            if (Fold(win::FromUtf8(e->d_name)) == want && FileExists(folder + "/" + e->d_name)) {
                found = folder + "/" + e->d_name;
                break;
            }
        ::closedir(dir);
    }
    return found;
}

// A positive timeout from the caller wins. Otherwise the whole trimmed key value must parse as a
// positive decimal: "30" gives 30, while "30s", "0" or "-5" fall back to the run's default.
long TimeoutOf(const std::map<std::wstring, std::wstring>& keys, long timeoutSeconds) {
    if (timeoutSeconds > 0) return timeoutSeconds;
    std::string t = win::ToUtf8(Trim(KeyValue(keys, {L"connect timeout", L"connection timeout", L"timeout"})));
    long n = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size() && n > 0) return n;
    return DefaultTimeoutSeconds();
}

// True while the injected failure point for this server holds non-empty text; SetServerUnreachable
// stores "1" or clears it.
bool ServerUnreachable(const std::string& name) { return !sim::InjectedFailure(UnreachablePoint(name)).empty(); }

}  // namespace

const char* const kDefaultTimeoutKey = "ado.default-timeout";

// atol reads the setting, so a missing, zero, negative or non-numeric value ("abc" parses as 0)
// gives 15 seconds.
long DefaultTimeoutSeconds() {
    auto& values = sim::Settings().values;
    auto it = values.find(kDefaultTimeoutKey);
    long n = it == values.end() ? 0 : std::atol(it->second.c_str());
    return n > 0 ? n : 15;
}

// Throws with the caller's HRESULT and leaves the cause at its default.
void Fail(const std::wstring& text, HRESULT hr) { throw DbError{hr, text}; }

// Causes not listed in the switch keep E_FAIL but still carry their cause, so SqlState can tell
// them apart.
void Fail(Cause cause, const std::wstring& text) {
    HRESULT hr = E_FAIL;
    switch (cause) {
    case Cause::Busy: hr = static_cast<HRESULT>(0x80040E31u); break;          // DB_E_ABORTLIMITREACHED
    case Cause::LoginRefused: hr = static_cast<HRESULT>(0x80040E4Du); break;  // DB_SEC_E_AUTH_FAILED
    case Cause::Constraint: hr = static_cast<HRESULT>(0x80040E2Fu); break;    // DB_E_INTEGRITYVIOLATION
    default: break;
    }
    throw DbError{hr, text, cause};
}

// Maps each cause to a five-character SQLSTATE; Cause::Other and any unlisted cause give HY000.
const wchar_t* SqlState(Cause cause) {
    switch (cause) {
    case Cause::Busy: return L"HYT00";
    case Cause::Unreachable: return L"08001";
    case Cause::NoDatabase: return L"3D000";
    case Cause::LoginRefused: return L"28000";
    case Cause::Constraint: return L"23000";
    case Cause::ServerGone: return L"08S01";
    default: return L"HY000";
    }
}

// Wraps an identifier in double quotes and doubles any quote inside it, so my"t becomes "my""t".
std::string QuoteName(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}


// Splits key=value pairs on ';', trimming each key and folding it with AsciiFold. For example,
// Provider=SQLOLEDB; Data Source = main ;Pwd="a;""b" yields the folded provider key mapped to
// SQLOLEDB, the folded data source key mapped to main, and pwd mapped to a;"b. Each call to bad()
// throws, so no code after it runs.
std::map<std::wstring, std::wstring> ParseConnectionString(const std::wstring& text) {
    std::map<std::wstring, std::wstring> out;
    size_t i = 0, n = text.size();
    auto bad = [] { Fail(L"Format of the initialization string is not valid."); };
    while (i < n) {
        while (i < n && (text[i] == L';' || iswspace(text[i]))) ++i;
        if (i >= n) break;
        size_t eq = text.find(L'=', i);
        size_t semi = text.find(L';', i);
        // A segment with no '=', or with a ';' before its '=' (such as "abc;x=1"), is a format
        // error.
        if (eq == std::wstring::npos || (semi != std::wstring::npos && semi < eq)) bad();
        std::wstring key = Trim(text.substr(i, eq - i));
        // Repeated keys are allowed; the assignment at the end of the loop keeps the last value
        // given.
        if (key.empty()) bad();
        key = win::AsciiFold(key);
        i = eq + 1;
        while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
        std::wstring value;
        if (i < n && (text[i] == L'"' || text[i] == L'\'')) {
            // Quoted: the quote doubled stands for itself.
            wchar_t q = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == q) {
                    if (i + 1 < n && text[i + 1] == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            // An opening quote that never closes makes the whole string invalid.
            if (!closed) bad();
            while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
            // After the closing quote only blanks and then ';' or the end may follow, so "a"b is
            // refused.
            if (i < n && text[i] != L';') bad();
        } else {
            size_t end = text.find(L';', i);
            if (end == std::wstring::npos) end = n;
            // An unquoted value runs to the next ';' and has no escape, so a value holding ';'
            // must be quoted.
            value = Trim(text.substr(i, end - i));
            i = end;
        }
        out[key] = value;
    }
    return out;
}

// Closing here means that dropping the last shared_ptr returns the session exactly as an explicit
// close would.
DbConnection::~DbConnection() { CloseConnection(*this); }

// Can be called again safely: the first call moves the backend out, and every later call then
// returns at the null check.
void CloseConnection(DbConnection& c) {
    if (!c.backend) return;
    c.translations.clear();
    if (c.inTransaction) {
        sim::Advisory("ado", "transaction-rolled-back", "a connection closed inside a transaction: rolled back");
        c.inTransaction = false;
        // Marking the connection failed keeps this rolled-back session out of the idle pool.
        c.failed = true;  // rolled back as the session closes
    }
    // The connection leaves the live set before its backend is handed on, so the checks in
    // StartConnect no longer see it.
    State().live.erase(&c);
    std::unique_ptr<Backend> backend = std::move(c.backend);
    backend->Release();
    // A session is offered for reuse under its session key only when it did not fail and its
    // server still answers; any backend still held after that is closed on the next line.
    if (!c.failed && !ServerUnreachable(c.server)) KeepIdleSession(c.key, std::move(backend));
    if (backend) backend->Close();  // rolls back what is open
}

// Rethrows a failure already recorded under this connection's key; otherwise it throws ServerGone
// once the server has been marked unreachable.
void CheckSession(DbConnection& c) {
    if (const DbError* earlier = RememberedFailure(c.key)) throw *earlier;
    if (ServerUnreachable(c.server))
        Fail(Cause::ServerGone, L"Communication link failure: the server '" + win::FromUtf8(c.server) +
                                    L"' no longer answers.");
}

// Runs its steps in this order: parse the string, check the provider, pick the values, build the
// session key, replay any remembered failure, check the server and the catalog, then take an idle
// session or log in fresh. Every DbError raised from the server check onward is recorded under the
// key before it is rethrown.
std::shared_ptr<DbConnection> OpenConnection(const std::wstring& connectionString, const std::wstring& userArg,
                                             const std::wstring& passwordArg, long timeoutSeconds) {
    std::map<std::wstring, std::wstring> keys = ParseConnectionString(connectionString);
    std::wstring provider = win::AsciiUpper(KeyValue(keys, {L"provider"}));
    // The provider is compared after AsciiUpper, so "sqloledb.1" is accepted; any other provider
    // is refused before any server is looked at.
    if (provider != L"SQLOLEDB" && provider != L"SQLOLEDB.1")
        Fail(L"Provider cannot be found. It may not be properly installed.", (HRESULT)0x800A0E7AL);

    std::wstring server = KeyValue(keys, {L"data source", L"server", L"address", L"addr", L"network address"});
    std::wstring catalog = KeyValue(keys, {L"initial catalog", L"database"});
    // A non-empty argument overrides the connection string, and an empty one falls back to the
    // string's value.
    std::wstring user = userArg.empty() ? KeyValue(keys, {L"user id", L"uid", L"user"}) : userArg;
    std::wstring password = passwordArg.empty() ? KeyValue(keys, {L"password", L"pwd"}) : passwordArg;
    long timeout = TimeoutOf(keys, timeoutSeconds);

    std::string name = win::ToUtf8(server);
    std::string where = adosim::ServerFolder(name);
    auto c = std::make_shared<DbConnection>();
    c->server = name;
    // TakeIdleSession and RememberedFailure both look up by this key, so a pooled session or a
    // remembered failure applies only to the same server, folder, catalog, user and password.
    c->key = SessionKey(server, where, catalog, user, password);
    // Within one action of the user a login that failed fails again at once.
    if (const DbError* earlier = RememberedFailure(c->key)) throw *earlier;
    try {
        std::wstring unknownServer = L"Server '" + server + L"' does not exist or access denied.";
        // For an unknown server, a blank name or an unreachable one, the clock moves on by the
        // full timeout in milliseconds (15 s becomes 15000) before the failure is thrown, as a
        // real connect would wait.
        if (where.empty() || Trim(server).empty() || ServerUnreachable(name)) {
            win::AdvanceClock(static_cast<unsigned long long>(timeout) * 1000);
            Fail(Cause::Unreachable, unknownServer);
        }
        std::wstring cannotOpen = L"Cannot open database '" + catalog + L"' requested by the login.";
        // The catalog name is checked before any file access, so a path-like name never reaches
        // the file system.
        if (!PlainName(catalog)) Fail(Cause::NoDatabase, cannotOpen);

        std::string path;
        // A folder that IsPostgresAddress accepts has no catalog file; the path stays empty, and
        // that selects OpenPostgres below.
        if (!IsPostgresAddress(where)) {
            path = FindCatalogFile(where, catalog);
            if (path.empty()) Fail(Cause::NoDatabase, cannotOpen);
        }
        // A reused session skips the login check; it was found under a key that includes the same
        // user and password.
        c->backend = TakeIdleSession(c->key);
        if (c->backend) {
            // The reused session takes this call's timeout, not the one it was opened with.
            c->backend->SetWaitTimeout(timeout);
        } else {
            LoginChecked();
            c->backend = path.empty() ? OpenPostgres(where, server, catalog, user, password, timeout)
                                      : OpenSqlite(path, user, password, timeout, cannotOpen);
        }
    } catch (const DbError& e) {
        NoteFailure(c->key, e);
        throw;
    }
    // Only connections that opened successfully count as live; on a throw, c is dropped, and its
    // destructor returns at once because no backend was set.
    State().live.insert(c.get());
    return c;
}

// Opens the existing file read-write without creating it, so a missing or unreadable file becomes
// NoDatabase. The SQL functions are registered and the wait timeout is set before the login query,
// so that query already runs under the busy wait.
std::unique_ptr<Backend> OpenSqlite(const std::string& path, const std::wstring& user, const std::wstring& password,
                                    long timeout, const std::wstring& cannotOpen) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // The handle is closed even when the open failed, since sqlite3_open_v2 can hand one back
        // on failure.
        sqlite3_close_v2(db);
        Fail(Cause::NoDatabase, cannotOpen);
    }
    auto backend = std::make_unique<SqliteBackend>(db);
    backend->SetWaitTimeout(timeout);
    RegisterFunctions(db);
    bool known = false;
    try {
        known = CheckLogin(db, user, win::ToUtf8(password));
    } catch (const DbError& e) {
        // A file that is no database answers nothing about logins.
        if (e.cause == Cause::Other) Fail(Cause::NoDatabase, cannotOpen);
        throw;
    }
    // An unknown user and a wrong password give the same message.
    if (!known) Fail(Cause::LoginRefused, L"Login failed for user '" + user + L"'.");
    return backend;
}

// ---- logins ------------------------------------------------------------------------------

std::string HashPassword(const std::string& password, const std::string& salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        Fail(L"password hashing failed");
    return std::string(reinterpret_cast<char*>(out), sizeof out);
}

// Returns true only when the user's row, matched without regard to case, has positive iterations
// and a non-empty salt, and the recomputed hash matches the stored one. A missing logins table
// gives false; other failures throw through FailSqlite.
bool CheckLogin(sqlite3* db, const std::wstring& user, const std::string& password) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT salt, hash, iterations FROM qev_logins WHERE user_name = ?1 COLLATE NOCASE",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        // No logins table: every login is refused. A file that could not be
        // read (locked, damaged) says nothing about the login.
        if (rc == SQLITE_ERROR && std::strstr(sqlite3_errmsg(db), "no such table")) return false;
        FailSqlite(db, rc);
    }
    std::string u = win::ToUtf8(user);
    sqlite3_bind_text(st, 1, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    bool ok = false;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // The column values are copied into strings here because the pointers SQLite returns stop
        // being valid once the statement is finalized.
        std::string salt(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
        std::string hash(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
        int iterations = sqlite3_column_int(st, 2);
        sqlite3_finalize(st);  // the file's read lock goes before the slow hash
        // A row with no salt or non-positive iterations refuses the login without hashing.
        if (iterations > 0 && !salt.empty()) {
            std::string got = HashPassword(password, salt, iterations);
            // The lengths are checked first because CRYPTO_memcmp compares a fixed count;
            // equal-length bytes are compared in constant time.
            ok = got.size() == hash.size() && CRYPTO_memcmp(got.data(), hash.data(), got.size()) == 0;
        }
        return ok;
    }
    sqlite3_finalize(st);
    // SQLITE_DONE means no such user; any other result is thrown.
    if (rc != SQLITE_DONE) FailSqlite(db, rc);
    return false;
}

// ---- statements ---------------------------------------------------------------------------

std::wstring LastError(sqlite3* db) { return win::FromUtf8(sqlite3_errmsg(db)); }

// rc & 0xFF drops the extended-code bits, so, for example, SQLITE_BUSY_SNAPSHOT is handled as
// SQLITE_BUSY. Every branch throws, so the cases without break never fall through.
void FailSqlite(sqlite3* db, int rc) {
    std::wstring text = LastError(db);
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: Fail(Cause::Busy, L"Timeout expired: " + text + L" (another session holds it)");
    case SQLITE_CONSTRAINT:
        // A trigger's own refusal is the database's code speaking, not a rule
        // of the table (as a server's RAISERROR is).
        if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_TRIGGER) Fail(text);
        Fail(Cause::Constraint, text);
    case SQLITE_IOERR:
    // File I/O errors and files that cannot be opened are reported as a lost link to the server.
    case SQLITE_CANTOPEN: Fail(Cause::ServerGone, L"Communication link failure: " + text);
    default: Fail(text);
    }
}

// sqlite3_exec may run several statements; the first error stops it and is thrown.
void Exec(sqlite3* db, const std::string& sql) {
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailSqlite(db, rc);
}

// Prepares a private statement that goes into no connection's cache.
Statement::Statement(sqlite3* db, const std::string& sql) : m_db(db), m_sql(sql) { Prepare(); }

namespace {
// More distinct statements than this on one connection: the idle ones go.
const size_t kPreparedLimit = 128;
}

// The cache is keyed by the exact SQL text. An idle entry is reused; if the entry is busy (the
// same query open twice, as in a nested loop), a private copy is prepared and left uncached;
// otherwise a new entry is added.
Statement::Statement(SqliteBackend& connection, const std::string& sql) : m_db(connection.Db()), m_sql(sql) {
    auto found = connection.prepared.find(sql);
    if (found != connection.prepared.end() && !found->second.inUse) {
        m_stmt = found->second.stmt;
        m_cached = &found->second;
        m_cached->inUse = true;
        return;
    }
    Prepare();
    if (found != connection.prepared.end()) return;  // the kept one is busy: this one is private
    if (connection.prepared.size() >= kPreparedLimit) {
        // At the limit, all idle entries are dropped at once, not one at a time. Entries in use
        // are kept, so the map can stay at or above the limit while many statements are open.
        for (auto it = connection.prepared.begin(); it != connection.prepared.end();) {
            if (it->second.inUse) {
                ++it;
            } else {
                sqlite3_finalize(it->second.stmt);
                it = connection.prepared.erase(it);
            }
        }
    }
    // The entry stays marked in use until this Statement's destructor runs, so the eviction above
    // never erases the entry m_cached points to.
    m_cached = &connection.prepared[sql];
    m_cached->stmt = m_stmt;
    m_cached->inUse = true;
}

void Statement::Prepare() {
    sqlite3* db = m_db;
    const std::string& sql = m_sql;
    if (!db) Fail(L"Operation is not allowed when the object is closed.");
    const char* tail = nullptr;
    // The full length is passed, so text after an embedded NUL is still seen as a tail.
    if (int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, &tail); rc != SQLITE_OK) {
        // Plain SQLITE_ERROR, such as a syntax error, is also reported as an advisory along with
        // the SQL text.
        if ((rc & 0xFF) == SQLITE_ERROR)
            sim::Advisory("ado", "statement-refused", "SQLite refused \"" + sql + "\": " + win::ToUtf8(LastError(db)));
        FailSqlite(db, rc);
    }
    // One statement a call: nothing may follow but blanks and comments.
    sqlite3_stmt* rest = nullptr;
    const char* after = nullptr;
    // A tail made only of blanks or comments prepares to a null statement and passes: "SELECT 1;
    // -- note" is accepted, while "SELECT 1; SELECT 2" is refused.
    if (tail && *tail && sqlite3_prepare_v2(db, tail, -1, &rest, &after) == SQLITE_OK && rest) {
        sqlite3_finalize(rest);
        // Both statements are finalized before the throw, since a constructor that throws runs no
        // destructor.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        sim::Misuse("ado", "several-statements", "a statement text holds more than one statement");
        Fail(L"A statement text holds more than one statement.");
    }
    // An empty or comment-only text prepares successfully but yields no statement.
    if (!m_stmt) Fail(L"The statement text is empty.");
}

// A private statement is finalized. A cached one is reset, its bindings are cleared, and it is
// marked free for the next Statement with the same text.
Statement::~Statement() {
    if (!m_cached) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // Reset at once: a statement left mid-result would hold its read lock.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_cached->inUse = false;
}

namespace {
// Text is converted to UTF-8 and copied by SQLite; long long and double bind as themselves; any
// other alternative, std::monostate included, binds NULL.
void BindAt(sqlite3_stmt* st, int index, const Value& v) {
    if (const auto* s = std::get_if<std::wstring>(&v)) {
        std::string u = win::ToUtf8(*s);
        sqlite3_bind_text(st, index, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    } else if (const auto* i = std::get_if<long long>(&v)) {
        sqlite3_bind_int64(st, index, *i);
    } else if (const auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_double(st, index, *d);
    } else {
        sqlite3_bind_null(st, index);
    }
}
}  // namespace

// Binding is positional: values[0] goes to parameter 1, and the counts must match exactly.
void Statement::Bind(const std::vector<Value>& values) {
    if (static_cast<size_t>(sqlite3_bind_parameter_count(m_stmt)) != values.size())
        Fail(L"The statement's parameters do not match its values.");
    for (size_t i = 0; i < values.size(); ++i) BindAt(m_stmt, static_cast<int>(i + 1), values[i]);
}

// Binding works as in Bind, in order, using only the value half of each pair; the column names
// play no part.
void Statement::BindColumns(const ColumnValues& values) {
    if (static_cast<size_t>(sqlite3_bind_parameter_count(m_stmt)) != values.size())
        Fail(L"The statement's parameters do not match its values.");
    for (size_t i = 0; i < values.size(); ++i) BindAt(m_stmt, static_cast<int>(i + 1), values[i].second);
}

// The name must include its prefix (":id", "@id") as SQLite spells it; a name the statement lacks
// is ignored without error.
void Statement::BindNamed(const std::string& name, const Value& value) {
    int index = sqlite3_bind_parameter_index(m_stmt, name.c_str());
    if (index > 0) BindAt(m_stmt, index, value);
}

// Returns true for a row and false at the end; any error is thrown.
bool Statement::Step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    FailSqlite(m_db, rc);
}

// ---- results ----------------------------------------------------------------------------

Row ReadRow(Statement& stmt, int first) {
    // Reads columns from first onward, so Materialise can skip a leading rowid; when first is at
    // or past the column count, the row is empty.
    sqlite3_stmt* st = stmt.Raw();
    int n = sqlite3_column_count(st);
    Row row;
    row.reserve(static_cast<size_t>(n > first ? n - first : 0));
    for (int i = first; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(st, i))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
        case SQLITE_NULL: row.emplace_back(std::monostate()); break;
        // Text and blob columns alike are read through sqlite3_column_text and taken as UTF-8.
        default:
            row.emplace_back(win::FromUtf8(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                       sqlite3_column_bytes(st, i))));
        }
    }
    return row;
}

// Rebuilds the folded-name index and clears askedFields. When two names fold alike, emplace keeps
// the first, so a lookup by name finds the leftmost column.
void SetFields(ResultSet& rs, std::vector<Field> fields) {
    rs.fields = std::move(fields);
    rs.foldedFields.clear();
    rs.askedFields.clear();
    for (size_t i = 0; i < rs.fields.size(); ++i) rs.foldedFields.emplace(Fold(rs.fields[i].name), i);
}

// Reads every row at once. With withRowId, column 0 is kept in rowIds and left out of fields and
// rows. Declared types are upper-cased; an expression column has none and gets "".
void Materialise(Statement& stmt, ResultSet& rs, bool withRowId) {
    sqlite3_stmt* st = stmt.Raw();
    int n = sqlite3_column_count(st);
    int first = withRowId ? 1 : 0;
    std::vector<Field> fields;
    for (int i = first; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(st, i);
        fields.push_back({win::FromUtf8(sqlite3_column_name(st, i)), win::AsciiUpper(std::string(decl ? decl : ""))});
    }
    SetFields(rs, std::move(fields));
    while (stmt.Step()) {
        if (withRowId) rs.rowIds.push_back(sqlite3_column_int64(st, 0));
        rs.rows.push_back(ReadRow(stmt, first));
    }
}

namespace {

// The scale of a DECIMAL(p,s) or NUMERIC(p,s) column, or -1.
int DecimalScale(const std::string& decl) {
    if (decl.rfind("DECIMAL", 0) != 0 && decl.rfind("NUMERIC", 0) != 0) return -1;
    size_t comma = decl.find(',');
    if (comma == std::string::npos) return -1;
    int s = std::atoi(decl.c_str() + comma + 1);
    return s >= 0 && s < 20 ? s : -1;
}

// With decimals >= 0 the value is printed fixed to that many places, so Fixed(2.5, 2) is "2.50";
// otherwise in the shortest fixed form. If the buffer is too small, the shortest general form is
// used instead. A bare "-0" becomes "0".
std::wstring Fixed(double v, int decimals) {
    char buf[512];
    std::to_chars_result r = decimals >= 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals)
                                           : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s == "-0") s = "0";
    return win::FromUtf8(s);
}

// "2024-03-05", "2024-03-05 09:07", "2024/03/05T09:07:02.5" -> "%Y-%m-%d %H:%M:%S".
std::wstring DateText(const std::wstring& s) {
    int y, mo, d, h = 0, mi = 0, se = 0;
    wchar_t sep1, sep2;
    if (std::swscanf(s.c_str(), L"%4d%lc%2d%lc%2d", &y, &sep1, &mo, &sep2, &d) != 5 || (sep1 != L'-' && sep1 != L'/'))
        return s;
    // The character at index 10 (' ' or 'T') is skipped without being checked.
    // "2024/03/05T09:07:02.5" gives 9, 7 and 2 here, so the result is "2024-03-05 09:07:02"; a
    // date with no time gets 00:00:00.
    if (s.size() > 10) std::swscanf(s.c_str() + 11, L"%2d:%2d:%2d", &h, &mi, &se);
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
    return buf;
}

}  // namespace

// Text in a column whose declared type starts with DATE is normalised by DateText. An integer in a
// DECIMAL(10,2) column is printed as 5.00, and a double uses the column's scale or else its
// shortest form. NULL and any other value give an empty string.
std::wstring FieldText(const Value& value, const std::string& declType) {
    int scale = DecimalScale(declType);
    if (const auto* s = std::get_if<std::wstring>(&value)) {
        if (declType.rfind("DATE", 0) == 0 && !s->empty()) return DateText(*s);
        return *s;
    }
    if (const auto* i = std::get_if<long long>(&value)) {
        if (scale > 0) return Fixed(static_cast<double>(*i), scale);
        return std::to_wstring(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) return Fixed(*d, scale);
    return L"";
}

const char* const kCommitPoint = "ado.commit";

// True while the commit failure point holds non-empty text; FailCommits sets "1" or clears it.
bool CommitsFail() { return !sim::InjectedFailure(kCommitPoint).empty(); }

}  // namespace ado

// ---- the stand-in's API --------------------------------------------------------------------

namespace adosim {

using ado::DbError;

// Records the folder under the folded server key; OpenConnection finds it through ServerFolder,
// where an empty result means the server is unknown.
void AddServer(sim::RunSettings& settings, const std::string& name, const std::string& folder) {
    settings.values[ado::ServerKey(name)] = folder;
}
void SetServer(const std::string& name, const std::string& folder) { AddServer(sim::Settings(), name, folder); }
void SetServerUnreachable(const std::string& name, bool unreachable) {
    sim::InjectFailure(ado::UnreachablePoint(name), unreachable ? "1" : "");
}
// Zero or negative seconds are stored as given, but DefaultTimeoutSeconds then falls back to 15.
void SetDefaultTimeout(long seconds) {
    sim::Settings().values[ado::kDefaultTimeoutKey] = std::to_string(seconds);
}
void FailCommits(bool fail) { sim::InjectFailure(ado::kCommitPoint, fail ? "1" : ""); }
std::string ServerFolder(const std::string& name) {
    auto& values = sim::Settings().values;
    auto it = values.find(ado::ServerKey(name));
    return it == values.end() ? std::string() : it->second;
}

namespace {

// A connection for the tool functions: no login, no creating unless asked.
struct ToolDb {
    sqlite3* db = nullptr;
    // Without create, a missing file fails; either way the open error becomes a ToolError naming
    // the path.
    ToolDb(const std::string& path, bool create) {
        int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            std::string error = db ? sqlite3_errmsg(db) : "cannot open";
            sqlite3_close_v2(db);
            throw ToolError{path + ": " + error};
        }
        ado::RegisterFunctions(db);
    }
    ~ToolDb() { sqlite3_close_v2(db); }
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "error";
            sqlite3_free(message);
            throw ToolError{text};
        }
    }
    // Binds the texts first, then blob1, blob2 and number to the following placeholders; each of
    // the last three is bound only when it is non-empty or non-zero. The statement is stepped
    // once, so any rows past the first go unread.
    void Run(const std::string& sql, const std::vector<std::string>& texts, const std::string& blob1 = {},
             const std::string& blob2 = {}, int number = 0) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw ToolError{sqlite3_errmsg(db)};
        int i = 1;
        for (const std::string& t : texts) sqlite3_bind_text(st, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        if (!blob1.empty()) sqlite3_bind_blob(st, i++, blob1.data(), static_cast<int>(blob1.size()), SQLITE_TRANSIENT);
        if (!blob2.empty()) sqlite3_bind_blob(st, i++, blob2.data(), static_cast<int>(blob2.size()), SQLITE_TRANSIENT);
        if (number) sqlite3_bind_int(st, i++, number);
        int rc = sqlite3_step(st);
        // The message is read before finalize, while it still describes this step.
        std::string error = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw ToolError{error};
    }
};

// Makes an SQL string literal, so O'Brien becomes 'O''Brien'.
std::string QuoteText(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// Refuses a file that already exists. The script runs inside one transaction; the newline before
// ";COMMIT" ends a trailing -- comment, and the ';' ends a last statement that lacks one.
void CreateDatabase(const std::string& path, const std::string& sql) {
    if (ado::FileExists(path)) throw ToolError{path + ": the database exists already"};
    ToolDb db(path, true);
    db.Exec("BEGIN;\n" + sql + "\n;COMMIT;");
}

// Runs the script in one transaction on an existing file only; a missing file throws instead of
// being created.
void RunScript(const std::string& path, const std::string& sql) {
    ToolDb db(path, false);
    db.Exec("BEGIN;\n" + sql + "\n;COMMIT;");
}

// Draws a fresh 16-byte random salt for each call and hashes before the file is opened. The
// table's NOCASE key makes INSERT OR REPLACE replace a login whose name differs only in case.
void AddLogin(const std::string& path, const std::wstring& user, const std::string& password, int iterations) {
    if (user.empty()) throw ToolError{"a login needs a user name"};
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1) throw ToolError{"no random salt"};
    std::string s(reinterpret_cast<char*>(salt), sizeof salt);
    std::string hash;
    try {
        hash = ado::HashPassword(password, s, iterations);
    } catch (const DbError&) {
        throw ToolError{"password hashing failed"};
    }
    ToolDb db(path, false);
    db.Exec("CREATE TABLE IF NOT EXISTS qev_logins (user_name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
            "salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL)");
    db.Run("INSERT OR REPLACE INTO qev_logins (user_name, salt, hash, iterations) VALUES (?, ?, ?, ?)",
           {win::ToUtf8(user)}, s, hash, iterations);
}

// Stores the body under the name, replacing any procedure whose name matches without regard to
// case.
void InstallProcedure(const std::string& path, const std::wstring& name, const std::string& body) {
    ToolDb db(path, false);
    db.Exec("CREATE TABLE IF NOT EXISTS qev_procedures (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, body TEXT NOT NULL)");
    db.Run("INSERT OR REPLACE INTO qev_procedures (name, body) VALUES (?, ?)", {win::ToUtf8(name), body});
}

// Resets the table's counter to 0 and installs a trigger that counts inserts and aborts once the
// count reaches n. ABORT also undoes the counter update, so with n = 3 the first two inserts pass
// and the third and every later one fails; n = 1 fails from the first insert.
void FailInsertsFrom(const std::string& path, const std::string& table, int n) {
    ToolDb db(path, false);
    std::string t = QuoteText(table);
    db.Exec("CREATE TABLE IF NOT EXISTS qev_insert_count (tbl TEXT PRIMARY KEY, n INTEGER NOT NULL);"
            "INSERT OR REPLACE INTO qev_insert_count VALUES (" + t + ", 0);"
            "DROP TRIGGER IF EXISTS " + ado::QuoteName("qev_fail_" + table) + ";"
            "CREATE TRIGGER " + ado::QuoteName("qev_fail_" + table) + " BEFORE INSERT ON " + ado::QuoteName(table) +
            " BEGIN UPDATE qev_insert_count SET n = n + 1 WHERE tbl = " + t + ";"
            " SELECT RAISE(ABORT, 'injected insert failure') WHERE (SELECT n FROM qev_insert_count WHERE tbl = " + t +
            ") >= " + std::to_string(n) + "; END;");
}

// Returns every column as text, with NULL shown as "<null>"; reading stops at the first step that
// yields no row.
std::vector<std::vector<std::string>> Rows(const std::string& path, const std::string& sql) {
    ToolDb db(path, false);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw ToolError{sqlite3_errmsg(db.db)};
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row.push_back(sqlite3_column_type(st, i) == SQLITE_NULL
                              ? std::string("<null>")
                              : std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

namespace {
// BEGIN EXCLUSIVE takes the file's lock for as long as the hold lives, so other connections meet
// SQLITE_BUSY, which FailSqlite reports as Cause::Busy. The destructor rolls back, releasing the
// lock.
class SqliteHold : public DatabaseHold {
public:
    explicit SqliteHold(const std::string& path) : m_db(path, false) { m_db.Exec("BEGIN EXCLUSIVE"); }
    ~SqliteHold() override { sqlite3_exec(m_db.db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    ToolDb m_db;
};
}  // namespace

std::unique_ptr<DatabaseHold> HoldSqliteFile(const std::string& path) { return std::make_unique<SqliteHold>(path); }

// The number of connections opened and not yet closed, taken from the live set.
int LiveConnections() { return static_cast<int>(ado::State().live.size()); }

}  // namespace adosim

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace ado {
// The dispatch check counts live connections before each dispatch and reports misuse if more
// remain after it. The module hooks clear the state at the start of a run and, at its end, report
// each connection still open, naming those inside a transaction.
void StartConnect() {
    // Every operation opens its own connection and closes it: none may
    // outlive the dispatch that opened it.
    sim::RegisterDispatchCheck({[] { State().liveAtDispatch = State().live.size(); },
                                [](const std::string& what) {
                                    // Only growth is reported; a dispatch that closes connections
                                    // opened earlier passes.
                                    if (State().live.size() > State().liveAtDispatch)
                                        sim::Misuse("ado", "connection-alive",
                                                    what + " left a database connection open");
                                }});
    sim::RegisterModuleHooks({"ado",
                              [] { State() = ConnState(); },
                              [] {
                                  for (DbConnection* c : State().live)
                                      sim::Misuse("ado", c->inTransaction ? "transaction-open" : "connection-alive",
                                                  "a database connection is still open at the end of the run" +
                                                      std::string(c->inTransaction ? ", inside a transaction" : ""));
                              }});
}
}  // namespace ado
