// The stand-in's side of the database: which folder each server's
// databases live in, the tool functions that create a database with its
// logins and procedures, and the switches tests use to make things fail
// (armed through sim/failures.h, the one failure switch).
#pragma once
#include <string>
#include <vector>
#include "sim/run.h"

namespace adosim {

// Server registry, kept in the run's settings (names without regard to case).
void AddServer(sim::RunSettings& settings, const std::string& name, const std::string& folder);
void SetServer(const std::string& name, const std::string& folder);  // the current run
void SetServerUnreachable(const std::string& name, bool unreachable);
// "" when the name is not registered.
std::string ServerFolder(const std::string& name);

// Creating databases (the tool and test fixtures). The file must not exist.
// `sql` is run as it stands (SQLite's dialect: the database's own code).
void CreateDatabase(const std::string& path, const std::string& sql);
void RunScript(const std::string& path, const std::string& sql);
// Adds (or replaces) a login: the password is kept only as a salted
// PBKDF2-SHA256 hash. Fixtures may pass fewer iterations to stay quick.
constexpr int kDefaultHashIterations = 120000;
void AddLogin(const std::string& path, const std::wstring& user, const std::string& password,
              int iterations = kDefaultHashIterations);
// Stores a procedure's body (SQLite statements; input parameters as
// :Name; the columns of the last result row give the output parameters).
void InstallProcedure(const std::string& path, const std::wstring& name, const std::string& body);
// From the n-th insert into `table` on (counted in the file), every insert
// fails with "injected insert failure".
void FailInsertsFrom(const std::string& path, const std::string& table, int n);

// Reads rows as texts (NULL as "<null>"), for tests and the tool.
std::vector<std::vector<std::string>> Rows(const std::string& path, const std::string& sql);

// Failure switches of the run.
void FailOleInit(bool fail);
void FailCreateInstance(bool fail);
// Every commit fails with "injected commit failure"; the transaction stays
// open, as a database that another user keeps busy leaves it.
void FailCommits(bool fail);

// What is alive now, for tests.
int LiveConnections();
int LiveComObjects();
int LiveBstrs();
int ComInitCount();  // this thread's CoInitialize balance

// Thrown by the tool functions above.
struct ToolError {
    std::string message;
};

}  // namespace adosim
