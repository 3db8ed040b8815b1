// qevdb: creates a shop database from the project's SQL files, as a SQLite
// file or on a PostgreSQL server.
//
//   qevdb create DB.db --sql FILE... [--procedure FILE...]... --login USER --password-file FILE [--replace]
//   qevdb create postgresql://HOST:PORT/CATALOG [--admin CONNINFO] --sql FILE... [--procedure FILE...]...
//         --login USER --password-file FILE [--replace]
//
// The SQL files run in order in one transaction. In a SQLite file each
// procedure file is stored under its file name without ".sql" and the
// login's password is kept only as a salted hash; on PostgreSQL the
// procedure files define their functions, the login is a role of the server
// (its password sent only as a SCRAM verifier), and the administrative
// session is `--admin` (a libpq connection string; by default the server's
// address with libpq's environment for the rest). The password is read from
// the first line of the password file.
//
// A target that exists (a database or any other file, a catalog of the
// server) is refused unless --replace is given, and stays as it was. A
// SQLite file is made under a temporary name beside the target and renamed
// to it only when whole, so a failure leaves the earlier file intact.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ado/adosim.h"
#include "sim/commandline.h"
#include "win/unicode.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw adosim::ToolError{"cannot read " + path};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A target that exists and was not to be replaced.
struct Refusal {
    std::string target;
};

}  // namespace

int main(int argc, char** argv) {
    std::string command, db;
    std::vector<std::string> sqlFiles, procedures;
    std::string user, passwordFile, admin;
    bool replace = false;
    auto onto = [](std::vector<std::string>& list) {
        return [&list](const std::string& v) {
            list.push_back(v);
            return true;
        };
    };
    using Line = sim::CommandLine;
    Line line("qevdb", "Creates a shop database from SQL files: the SQLite file DB.db, or the catalog of a PostgreSQL\n"
                       "server named as postgresql://HOST:PORT/CATALOG. A database that exists is refused unless\n"
                       "--replace is given.");
    line.Operand("create", "the one command", [](const std::string& v) { return v == "create"; }, true)
        .Operand("TARGET", "DB.db or postgresql://HOST:PORT/CATALOG", Line::Into(db), true)
        .Option("--sql", "FILE", "SQL files run in order in one transaction", onto(sqlFiles),
                Line::kRequired | Line::kList)
        .Option("--procedure", "FILE", "procedure files (in SQLite stored under the file's name)", onto(procedures),
                Line::kList | Line::kRepeated)
        .Option("--login", "USER", "the login made for the database", Line::Into(user), Line::kRequired)
        .Option("--password-file", "FILE", "the login's password: the file's first line", Line::Into(passwordFile),
                Line::kRequired)
        .Option("--admin", "CONNINFO", "PostgreSQL: the administrative session (default the server's address)",
                Line::Into(admin))
        .Flag("--replace", "replaces a database or file that exists", [&replace] { replace = true; });
    if (int status = line.Parse(argc, argv); status >= 0) return status;
    bool postgres = db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
    std::string address, catalog;
    if (postgres) {
        size_t slash = db.find('/', db.find("://") + 3);
        if (slash == std::string::npos || slash + 1 >= db.size())
            return line.Refuse("TARGET " + db + " names no catalog (postgresql://HOST:PORT/CATALOG)");
        address = db.substr(0, slash);
        catalog = db.substr(slash + 1);
        if (admin.empty()) admin = address;
    }
    std::string made;  // what this run made and must take away again on failure
    try {
        std::string password = ReadFile(passwordFile);
        password = password.substr(0, password.find_first_of("\r\n"));
        if (password.empty()) throw adosim::ToolError{"the password file is empty"};
        std::string sql;
        for (const std::string& f : sqlFiles) sql += ReadFile(f) + "\n";
        if (postgres) {
            if (!replace && adosim::PgDatabaseExists(admin, catalog)) throw Refusal{db};
            for (const std::string& f : procedures) sql += ReadFile(f) + "\n";
            if (sql.find("qev_pinyin_initials") != std::string::npos) sql += adosim::PinyinInitialsSql();
            adosim::CreatePgDatabase(admin, catalog, sql, "", replace);
            made = catalog;
            adosim::AddPgLogin(admin, catalog, win::FromUtf8(user), password);
            return 0;
        }
        std::error_code error;
        if (!replace && std::filesystem::exists(std::filesystem::symlink_status(db, error))) throw Refusal{db};
        made = db + ".qevdb-" + std::to_string(getpid());
        std::remove(made.c_str());
        adosim::CreateDatabase(made, sql);
        for (const std::string& f : procedures) {
            std::string name = f.substr(f.find_last_of('/') + 1);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sql") == 0) name.resize(name.size() - 4);
            adosim::InstallProcedure(made, win::FromUtf8(name), ReadFile(f));
        }
        adosim::AddLogin(made, win::FromUtf8(user), password);
        if (replace) {
            // A journal left by the replaced database would be rolled back into the new one.
            std::remove((db + "-journal").c_str());
            std::remove((db + "-wal").c_str());
            if (std::rename(made.c_str(), db.c_str()) != 0)
                throw adosim::ToolError{"cannot replace " + db + ": " + std::strerror(errno)};
        } else {
            // A link fails where a name has come meanwhile: nothing is replaced unasked.
            if (link(made.c_str(), db.c_str()) != 0) {
                if (errno == EEXIST) throw Refusal{db};
                throw adosim::ToolError{"cannot write " + db + ": " + std::strerror(errno)};
            }
            std::remove(made.c_str());
        }
    } catch (const Refusal& r) {
        std::fprintf(stderr, "qevdb: %s exists already; --replace replaces it\n", r.target.c_str());
        if (!made.empty() && !postgres) std::remove(made.c_str());
        return 1;
    } catch (const adosim::ToolError& e) {
        std::fprintf(stderr, "qevdb: %s\n", e.message.c_str());
        if (postgres && !made.empty()) {
            try {
                adosim::DropPgDatabase(admin, made);
            } catch (const adosim::ToolError&) {
            }
        } else if (!made.empty()) {
            std::remove(made.c_str());
        }
        return 1;
    }
    return 0;
}
