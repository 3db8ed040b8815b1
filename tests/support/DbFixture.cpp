#include "DbFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ado/adosim.h"

namespace {

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(QEV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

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

void ShopDb::Sql(const std::string& sql) const { adosim::RunScript(m_path, sql); }

std::vector<std::vector<std::string>> ShopDb::Rows(const std::string& sql) const { return adosim::Rows(m_path, sql); }

std::string ShopDb::Value(const std::string& sql) const {
    auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

int ShopDb::Count(const std::string& sql) const { return std::stoi(Value(sql)); }

std::wstring ShopDb::ConnectionString(const std::wstring& user, const std::wstring& password,
                                      const std::wstring& catalog, const std::wstring& server) {
    return L"Provider=SQLOLEDB.1;Persist Security Info=true;Initial Catalog=" + catalog + L";Data Source=" + server +
           L";User ID=" + user + L";PASSWORD=" + password;
}
