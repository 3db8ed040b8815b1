// A shop database of its own for one test: the project's schema, procedures
// and sample data in a fresh folder, registered in the run as the server
// "ShopServer" with the login "cad" / "qev-shop-2024".
#pragma once
#include <string>
#include <vector>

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

    const std::string& Folder() const { return m_folder; }
    const std::string& Path() const { return m_path; }
    // Runs SQLite statements on the file (fixtures' own rows, test procedures).
    void Sql(const std::string& sql) const;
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
};

// A fresh empty folder under the system's temporary folder.
std::string MakeTempFolder(const std::string& prefix);
void RemoveFolder(const std::string& folder);
