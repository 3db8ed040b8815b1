/*
 * Builds a fresh shop database for each test and gives tests one interface over it on either
 * backend: PostgreSQL when both server variables are set, else an SQLite file in a temporary
 * folder. On PostgreSQL a template is built once per server and copied into kCatalog for each
 * ShopDb, while on SQLite the schema, optional sample data, procedure and login are created anew.
 * Each method calls OnPostgres again and forwards to the matching adosim helper, and the
 * destructor removes the folder made on both backends.
 */
#include "DbFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ado/adosim.h"

namespace {

// Reads a whole file under the source tree as bytes; a missing file gives an empty string.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(QEV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An empty variable counts as unset.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Reached only where OnPostgres holds, so the variable is set and non-empty.
std::string PgAdmin() { return Env("QEV_TEST_PG_ADMIN"); }

// The shop database once per server, copied for each test.
std::string PgTemplate(bool withSampleData) {
    std::string name = withSampleData ? "qevshop_template" : "qevshop_empty_template";
    // An existing template is reused, so its SQL runs once per server and variant; the two
    // variants have distinct names.
    if (adosim::PgDatabaseExists(PgAdmin(), name)) return name;
    std::string sql = ReadSource("db/postgresql/schema.sql");
    if (withSampleData) sql += "\n" + ReadSource("db/sample-data.sql");
    sql += "\n" + ReadSource("db/postgresql/procedures/SP_UpdatePartLibraryByCad.sql") + "\n" +
           adosim::PinyinInitialsSql();
    adosim::CreatePgDatabase(PgAdmin(), name, sql);
    adosim::AddPgLogin(PgAdmin(), name, L"cad", ShopDb::kPassword);
    return name;
}

}  // namespace

bool ShopDb::OnPostgres() { return Env("QEV_TEST_PG_ADMIN") && Env("QEV_TEST_PG_ADDRESS"); }

// mkdtemp rewrites the six X's in place and needs a writable NUL-terminated buffer; on failure the
// result is empty, which RemoveFolder skips.
std::string MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

void RemoveFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

ShopDb::ShopDb(bool withSampleData) {
    m_folder = MakeTempFolder("qevshop-");
    if (OnPostgres()) {
        m_location = Env("QEV_TEST_PG_ADDRESS");
        adosim::CreatePgDatabase(PgAdmin(), kCatalog, "", PgTemplate(withSampleData));
        adosim::SetServer(kServer, m_location);
        return;
    }
    m_location = m_folder;
    m_path = m_folder + "/" + kCatalog + ".db";
    std::string sql = ReadSource("db/schema.sql");
    if (withSampleData) sql += "\n" + ReadSource("db/sample-data.sql");
    adosim::CreateDatabase(m_path, sql);
    adosim::InstallProcedure(m_path, L"SP_UpdatePartLibraryByCad",
                             ReadSource("db/procedures/SP_UpdatePartLibraryByCad.sql"));
    adosim::AddLogin(m_path, L"cad", kPassword, 1000);  // few iterations keep tests quick
    adosim::SetServer(kServer, m_folder);
}

ShopDb::~ShopDb() { RemoveFolder(m_folder); }

void ShopDb::Sql(const std::string& sql) const {
    if (OnPostgres()) adosim::RunPgScript(PgAdmin(), kCatalog, sql);
    else adosim::RunScript(m_path, sql);
}

std::vector<std::vector<std::string>> ShopDb::Rows(const std::string& sql) const {
    return OnPostgres() ? adosim::PgRows(PgAdmin(), kCatalog, sql) : adosim::Rows(m_path, sql);
}

void ShopDb::FailInsertsFrom(const std::string& table, int n) const {
    if (!OnPostgres()) {
        adosim::FailInsertsFrom(m_path, table, n);
        return;
    }
    // The count lives in a sequence, so that it survives the rolled-back
    // transactions whose inserts it stops.
    std::string t = table, f = "qev_fail_" + table;
    // A fresh sequence's nextval starts at 1, so with n = 3 the first two inserts pass and the
    // third and every later one raise. Dropping first means a second call restarts the count, and
    // the grant lets the cad login advance it.
    Sql("DROP SEQUENCE IF EXISTS " + f + "_count; CREATE SEQUENCE " + f + "_count;"
        "CREATE OR REPLACE FUNCTION " + f + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF nextval('" + f + "_count') >= " + std::to_string(n) + " THEN RAISE EXCEPTION 'injected insert failure'; END IF; "
        "RETURN NEW; END $$;"
        "DROP TRIGGER IF EXISTS " + f + " ON " + t + ";"
        "CREATE TRIGGER " + f + " BEFORE INSERT ON " + t + " FOR EACH ROW EXECUTE FUNCTION " + f + "();"
        "GRANT USAGE, SELECT ON SEQUENCE " + f + "_count TO cad;");
}

void ShopDb::InstallProcedure(const std::wstring& name, const std::string& sqliteBody,
                              const std::string& postgresDefinition) const {
    if (OnPostgres()) Sql(postgresDefinition);
    else adosim::InstallProcedure(m_path, name, sqliteBody);
}

void ShopDb::AddLogin(const std::wstring& user, const std::string& password) const {
    if (OnPostgres()) adosim::AddPgLogin(PgAdmin(), kCatalog, user, password);
    else adosim::AddLogin(m_path, user, password, 1000);
}

std::unique_ptr<adosim::DatabaseHold> ShopDb::Hold() const {
    return OnPostgres() ? adosim::HoldPgDatabase(PgAdmin(), kCatalog) : adosim::HoldSqliteFile(m_path);
}

// On PostgreSQL the open sessions are ended before the server is marked unreachable, which happens
// on both backends.
void ShopDb::StopServer() const {
    if (OnPostgres()) adosim::EndPgSessions(PgAdmin(), kCatalog);
    adosim::SetServerUnreachable(kServer, true);
}

std::string ShopDb::Value(const std::string& sql) const {
    auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

// No rows give an empty value, on which std::stoi throws std::invalid_argument.
int ShopDb::Count(const std::string& sql) const { return std::stoi(Value(sql)); }

std::wstring ShopDb::ConnectionString(const std::wstring& user, const std::wstring& password,
                                      const std::wstring& catalog, const std::wstring& server) {
    return L"Provider=SQLOLEDB.1;Persist Security Info=true;Initial Catalog=" + catalog + L";Data Source=" + server +
           L";User ID=" + user + L";PASSWORD=" + password;
}
