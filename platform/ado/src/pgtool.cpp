// The tool functions for databases on a PostgreSQL server: creating a shop
// database with its login, running scripts and reading rows (the qevdb tool
// and test fixtures).
#include <libpq-fe.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ado/adosim.h"
#include "internal.h"
#include "win/unicode.h"

namespace adosim {
namespace {

// An administrative session; libpq's environment fills what `admin` leaves out.
struct AdminDb {
    PGconn* conn = nullptr;
    // With a non-empty admin string, libpq expands the first dbname as a connection string, and
    // the second dbname then replaces its database with catalog. This keeps the admin's host and
    // login while choosing the database.
    AdminDb(const std::string& admin, const std::string& catalog) {
        std::vector<const char*> keys, values;
        if (!admin.empty()) {
            keys.push_back("dbname");
            values.push_back(admin.c_str());
        }
        keys.push_back("dbname");
        values.push_back(catalog.c_str());
        keys.push_back("client_encoding");
        values.push_back("UTF8");
        keys.push_back(nullptr);
        values.push_back(nullptr);
        // Any failure to connect is thrown as a ToolError after freeing the handle, so an AdminDb
        // that exists always holds an open session.
        conn = PQconnectdbParams(keys.data(), values.data(), 1);
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string error = PQerrorMessage(conn);
            PQfinish(conn);
            throw ToolError{"PostgreSQL: " + error};
        }
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    }
    ~AdminDb() { PQfinish(conn); }
    AdminDb(const AdminDb&) = delete;
    AdminDb& operator=(const AdminDb&) = delete;

    // Statements without values (several may follow one another).
    void Exec(const std::string& sql) { Check(PQexec(conn, sql.c_str())); }
    // The caller owns the returned result and must PQclear it; errors have already been cleared
    // and thrown by Check.
    PGresult* Run(const std::string& sql, const std::vector<std::string>& values) {
        std::vector<const char*> p;
        for (const std::string& v : values) p.push_back(v.c_str());
        PGresult* res = PQexecParams(conn, sql.c_str(), static_cast<int>(p.size()), nullptr, p.data(), nullptr,
                                     nullptr, 0);
        return Check(res, true);
    }
    // Errors are cleared and thrown. Successes are cleared and return nullptr unless keep is set,
    // in which case ownership passes to the caller.
    PGresult* Check(PGresult* res, bool keep = false) {
        ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string error = PQresultErrorMessage(res);
            PQclear(res);
            throw ToolError{"PostgreSQL: " + error};
        }
        if (!keep) {
            PQclear(res);
            return nullptr;
        }
        return res;
    }
    // Yields an empty string if libpq cannot escape the name, so the statement built from it fails
    // on the server.
    std::string Identifier(const std::string& name) {
        char* quoted = PQescapeIdentifier(conn, name.c_str(), name.size());
        std::string out = quoted ? quoted : "";
        PQfreemem(quoted);
        return out;
    }
    std::string Literal(const std::string& text) {
        char* quoted = PQescapeLiteral(conn, text.c_str(), text.size());
        std::string out = quoted ? quoted : "";
        PQfreemem(quoted);
        return out;
    }
};

// Role and database changes of parallel sessions may clash; they are retried.
template <class F>
void Retrying(F&& f) {
    // Attempts 0 to 20 give 21 tries, sleeping 50 ms, 75 ms, and so on up to 525 ms in between
    // (about 5.75 s in all). The last ToolError is rethrown.
    for (int attempt = 0;; ++attempt) {
        try {
            f();
            return;
        } catch (const ToolError&) {
            if (attempt == 20) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50 + 25 * attempt));
        }
    }
}

}  // namespace

// The server session is scoped so it is closed before the script opens its own session on the new
// database.
void CreatePgDatabase(const std::string& admin, const std::string& catalog, const std::string& sql,
                      const std::string& templateName, bool replace) {
    {
        AdminDb db(admin, "postgres");
        if (replace) {
            // FORCE ends other sessions on the old database, which would otherwise block the drop.
            db.Exec("DROP DATABASE IF EXISTS " + db.Identifier(catalog) + " WITH (FORCE)");
        } else if (PgDatabaseExists(admin, catalog)) {
            throw ToolError{catalog + ": the database exists already"};
        }
        // Without a named template, template0 is copied, giving an empty database with the
        // requested UTF8 encoding.
        std::string from = templateName.empty() ? "template0" : templateName;
        Retrying([&] {
            db.Exec("CREATE DATABASE " + db.Identifier(catalog) + " TEMPLATE " + db.Identifier(from) +
                    " ENCODING 'UTF8'");
        });
    }
    // An empty script leaves the new database as the template made it.
    if (sql.empty()) return;
    try {
        RunPgScript(admin, catalog, sql);
    } catch (const ToolError&) {
        // Half a database is none: what failed to fill it is taken away.
        DropPgDatabase(admin, catalog);
        throw;
    }
}

void RunPgScript(const std::string& admin, const std::string& catalog, const std::string& sql) {
    AdminDb db(admin, catalog);
    // One transaction makes a failing script leave nothing behind. The newline before ";COMMIT;"
    // keeps a trailing line comment or a missing final semicolon from swallowing the commit.
    db.Exec("BEGIN;\n" + sql + "\n;COMMIT;");
}

void DropPgDatabase(const std::string& admin, const std::string& catalog) {
    AdminDb db(admin, "postgres");
    db.Exec("DROP DATABASE IF EXISTS " + db.Identifier(catalog) + " WITH (FORCE)");
}

bool PgDatabaseExists(const std::string& admin, const std::string& catalog) {
    AdminDb db(admin, "postgres");
    PGresult* res = db.Run("SELECT 1 FROM pg_database WHERE datname = $1", {catalog});
    // Zero rows means no database of that exact name exists.
    bool found = PQntuples(res) > 0;
    PQclear(res);
    return found;
}

void AddPgLogin(const std::string& admin, const std::string& catalog, const std::wstring& user,
                const std::string& password) {
    if (user.empty()) throw ToolError{"a login needs a user name"};
    std::string role = win::ToUtf8(user);
    {
        AdminDb db(admin, "postgres");
        // Only the SCRAM verifier computed by libpq is put into the statement, so the plain
        // password never appears in the SQL text.
        char* verifier = PQencryptPasswordConn(db.conn, password.c_str(), role.c_str(), "scram-sha-256");
        if (!verifier) throw ToolError{"PostgreSQL: the password cannot be encrypted"};
        std::string secret = db.Literal(verifier);
        PQfreemem(verifier);
        // The existence check and CREATE or ALTER are retried together, so a role another session
        // creates in between is altered on the next try.
        Retrying([&] {
            PGresult* res = db.Run("SELECT 1 FROM pg_roles WHERE rolname = $1", {role});
            bool exists = PQntuples(res) > 0;
            PQclear(res);
            db.Exec(std::string(exists ? "ALTER" : "CREATE") + " ROLE " + db.Identifier(role) +
                    " LOGIN PASSWORD " + secret);
        });
    }
    // The grants need a session on the catalog itself, since schema public and its default
    // privileges belong to each database.
    AdminDb db(admin, catalog);
    std::string r = db.Identifier(role);
    db.Exec("GRANT CONNECT, TEMPORARY ON DATABASE " + db.Identifier(catalog) + " TO " + r + ";" +
            "GRANT USAGE ON SCHEMA public TO " + r + ";" +
            "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + r + ";" +
            "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO " + r + ";" +
            "GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO " + r + ";" +
            // and on what the administrator adds later
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + r + ";" +
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT ON SEQUENCES TO " + r);
}

namespace {
// A number as SQLite's reader gives it: a double with at least one decimal
// ("300.0"), a decimal without trailing zeros ("1.5", "2").
std::string SqliteNumberText(Oid type, std::string text) {
    // Float values without a point, exponent, NaN or Infinity get ".0": "300" becomes "300.0",
    // while "1e+20" is left alone.
    if ((type == 700 || type == 701) && text.find_first_of(".eEnN") == std::string::npos) return text + ".0";
    // Only numeric values with a point are trimmed: "1.500" becomes "1.5" and "2.00" becomes "2".
    // "100" has no point and keeps its zeros.
    if (type == 1700 && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}
}  // namespace

std::vector<std::vector<std::string>> PgRows(const std::string& admin, const std::string& catalog,
                                             const std::string& sql) {
    AdminDb db(admin, catalog);
    PGresult* res = db.Run(sql, {});
    std::vector<std::vector<std::string>> rows;
    // Every cell becomes text: NULL becomes "<null>", and numbers are rewritten to match the
    // SQLite reader's spelling.
    for (int r = 0; r < PQntuples(res); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < PQnfields(res); ++c)
            row.push_back(PQgetisnull(res, r, c) ? std::string("<null>")
                                                 : SqliteNumberText(PQftype(res, c), PQgetvalue(res, r, c)));
        rows.push_back(row);
    }
    PQclear(res);
    return rows;
}

namespace {
// A session of its own holding every table of the catalog under the lock
// that stops readers and writers alike, inside a transaction left open.
class PgHold : public DatabaseHold {
public:
    PgHold(const std::string& admin, const std::string& catalog) : m_db(admin, catalog) {
        // Builds a comma-separated list of every quoted table name in schema public, so one LOCK
        // statement takes them all.
        PGresult* res = m_db.Run("SELECT string_agg(quote_ident(tablename), ', ') FROM pg_tables "
                                 "WHERE schemaname = 'public'",
                                 {});
        std::string tables = PQgetvalue(res, 0, 0);
        PQclear(res);
        // Without a COMMIT the locks stay until the destructor's ROLLBACK.
        m_db.Exec("BEGIN; LOCK TABLE " + tables + " IN ACCESS EXCLUSIVE MODE");
    }
    // The rollback frees the locks before m_db's destructor closes the session.
    ~PgHold() override { PQclear(PQexec(m_db.conn, "ROLLBACK")); }

private:
    AdminDb m_db;
};
}  // namespace

std::unique_ptr<DatabaseHold> HoldPgDatabase(const std::string& admin, const std::string& catalog) {
    return std::make_unique<PgHold>(admin, catalog);
}

void EndPgSessions(const std::string& admin, const std::string& catalog) {
    AdminDb db(admin, "postgres");
    // Every other session on the catalog is terminated, but never this admin session itself.
    PQclear(db.Run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 "
                   "AND pid <> pg_backend_pid()",
                   {catalog}));
    // Ended once the server no longer lists them.
    for (int wait = 0; wait < 200; ++wait) {
        PGresult* res = db.Run("SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()",
                               {catalog});
        bool gone = std::string(PQgetvalue(res, 0, 0)) == "0";
        PQclear(res);
        if (gone) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string PinyinInitialsSql() {
    const auto& starts = ado::PinyinInitialStarts();
    std::string sql = "INSERT INTO qev_pinyin_initials (first_code, last_code, initial) VALUES\n";
    for (size_t i = 0; i < starts.size(); ++i) {
        // Each range runs from its start to one below the next start. With starts 100 and 150, the
        // first row is (100, 149). The last start ends at PinyinLevel1End().
        unsigned last = i + 1 < starts.size() ? starts[i + 1].code - 1 : ado::PinyinLevel1End();
        // Rows are separated by ",\n", and no separator goes before the first row.
        sql += (i ? ",\n" : "") + std::string("    (") + std::to_string(starts[i].code) + ", " + std::to_string(last) +
               ", '" + starts[i].initial + "')";
    }
    return sql + ";\n";
}

}  // namespace adosim
