// qevdb: creates a shop database from the project's SQL files, as a SQLite
// file or on a PostgreSQL server.
//
//   qevdb create DB.db --sql FILE... [--procedure FILE]... --login USER --password-file FILE
//   qevdb create postgresql://HOST:PORT/CATALOG [--admin CONNINFO] --sql FILE... [--procedure FILE]...
//         --login USER --password-file FILE
//
// The SQL files run in order in one transaction. In a SQLite file each
// procedure file is stored under its file name without ".sql" and the
// login's password is kept only as a salted hash; on PostgreSQL the
// procedure files define their functions, the login is a role of the server
// (its password sent only as a SCRAM verifier), and the administrative
// session is `--admin` (a libpq connection string; by default the server's
// address with libpq's environment for the rest). The password is read from
// the first line of the password file. An existing database is replaced.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ado/adosim.h"
#include "win/unicode.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: qevdb create DB.db --sql FILE... [--procedure FILE]... --login USER --password-file FILE\n"
                 "       qevdb create postgresql://HOST:PORT/CATALOG [--admin CONNINFO] --sql FILE...\n"
                 "             [--procedure FILE]... --login USER --password-file FILE\n");
    return 2;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw adosim::ToolError{"cannot read " + path};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "create") return Usage();
    std::string db = argv[2];
    std::vector<std::string> sqlFiles, procedures;
    std::string user, passwordFile, admin;
    std::vector<std::string>* list = nullptr;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--sql") list = &sqlFiles;
        else if (a == "--procedure") list = &procedures;
        else if (a == "--login" && i + 1 < argc) { user = argv[++i]; list = nullptr; }
        else if (a == "--password-file" && i + 1 < argc) { passwordFile = argv[++i]; list = nullptr; }
        else if (a == "--admin" && i + 1 < argc) { admin = argv[++i]; list = nullptr; }
        else if (list && a.rfind("--", 0) != 0) list->push_back(a);
        else return Usage();
    }
    if (sqlFiles.empty() || user.empty() || passwordFile.empty()) return Usage();
    try {
        std::string password = ReadFile(passwordFile);
        password = password.substr(0, password.find_first_of("\r\n"));
        if (password.empty()) throw adosim::ToolError{"the password file is empty"};
        std::string sql;
        for (const std::string& f : sqlFiles) sql += ReadFile(f) + "\n";
        if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
            size_t slash = db.find('/', db.find("://") + 3);
            if (slash == std::string::npos || slash + 1 >= db.size()) return Usage();
            std::string address = db.substr(0, slash), catalog = db.substr(slash + 1);
            for (const std::string& f : procedures) sql += ReadFile(f) + "\n";
            if (sql.find("qev_pinyin_initials") != std::string::npos) sql += adosim::PinyinInitialsSql();
            if (admin.empty()) admin = address;
            adosim::CreatePgDatabase(admin, catalog, sql);
            adosim::AddPgLogin(admin, catalog, win::FromUtf8(user), password);
            return 0;
        }
        std::remove(db.c_str());
        adosim::CreateDatabase(db, sql);
        for (const std::string& f : procedures) {
            std::string name = f.substr(f.find_last_of('/') + 1);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sql") == 0) name.resize(name.size() - 4);
            adosim::InstallProcedure(db, win::FromUtf8(name), ReadFile(f));
        }
        adosim::AddLogin(db, win::FromUtf8(user), password);
    } catch (const adosim::ToolError& e) {
        std::fprintf(stderr, "qevdb: %s\n", e.message.c_str());
        std::remove(db.c_str());
        return 1;
    }
    return 0;
}
