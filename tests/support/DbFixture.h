// A shop database of its own for one test: the project's schema, procedures
// and sample data in a fresh folder, registered in the run as the server
// "ShopServer" with the login "cad" / "qev-shop-2024".
//
// With QEV_TEST_PG_ADMIN (a libpq connection string of an administrative
// role) and QEV_TEST_PG_ADDRESS ("postgresql://127.0.0.1:PORT") set, the
// database is made afresh on that PostgreSQL server instead, from the
// PostgreSQL schema and the same sample data (tests/db/pg_cluster.py starts
// such a server).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ado/adosim.h"

class ShopDb {
public:
    static constexpr const char* kServer = "ShopServer";
    static constexpr const char* kCatalog = "QevShop";
    static constexpr const char* kUser = "cad";
    static constexpr const char* kPassword = "qev-shop-2024";

    // `withSampleData` false gives the empty schema.
    explicit ShopDb(bool withSampleData = true);
    ~ShopDb();
    ShopDb(const ShopDb&) = delete;
    ShopDb& operator=(const ShopDb&) = delete;

    static bool OnPostgres();
    // Where the server's databases live: the folder, or the PostgreSQL address.
    const std::string& Location() const { return m_location; }
    const std::string& Folder() const { return m_folder; }
    const std::string& Path() const { return m_path; }  // the SQLite file
    // Runs statements on the database (fixtures' own rows, test procedures),
    // in its engine's dialect.
    void Sql(const std::string& sql) const;
    // Runs the statement for the engine the database is on.
    void Sql(const std::string& sqlite, const std::string& postgres) const { Sql(OnPostgres() ? postgres : sqlite); }
    // From the n-th insert into `table` on, every insert fails with
    // "injected insert failure".
    void FailInsertsFrom(const std::string& table, int n) const;
    // Stores a procedure: its SQLite body, or its PostgreSQL definition.
    void InstallProcedure(const std::wstring& name, const std::string& sqliteBody,
                          const std::string& postgresDefinition) const;
    // Adds a login (a role of the server on PostgreSQL).
    void AddLogin(const std::wstring& user, const std::string& password) const;
    // Another program holding the whole database locked until the result goes.
    std::unique_ptr<adosim::DatabaseHold> Hold() const;
    // The server stops: its open sessions end and it answers no new one
    // (until SetServerUnreachable(kServer, false)).
    void StopServer() const;
    // Rows as texts, NULL as "<null>".
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
    std::string Value(const std::string& sql) const;  // first column of the first row, "" when none
    int Count(const std::string& sql) const;
    // The provider's connection string for the given login.
    static std::wstring ConnectionString(const std::wstring& user = L"cad", const std::wstring& password = L"qev-shop-2024",
                                         const std::wstring& catalog = L"QevShop",
                                         const std::wstring& server = L"ShopServer");

private:
    std::string m_folder;
    std::string m_path;
    std::string m_location;
};

// A fresh empty folder under the system's temporary folder.
std::string MakeTempFolder(const std::string& prefix);
void RemoveFolder(const std::string& folder);
