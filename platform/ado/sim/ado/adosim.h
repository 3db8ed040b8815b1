// The stand-in's side of the database: which folder each server's
// databases live in, the tool functions that create a database with its
// logins and procedures, and the switches tests use to make things fail
// (armed through sim/failures.h, the one failure switch).
#pragma once
#include <memory>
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

// The same for a database on a PostgreSQL server. `admin` is a libpq
// connection string of a role that may create databases and roles (what it
// leaves out, libpq's environment gives); `catalog` is the database.
// CreatePgDatabase makes the database from `templateName` when given (else
// empty), then runs `sql` in one transaction (a failure drops it again). An
// existing database of that name is replaced, or with `replace` false refused.
void CreatePgDatabase(const std::string& admin, const std::string& catalog, const std::string& sql,
                      const std::string& templateName = "", bool replace = true);
void RunPgScript(const std::string& admin, const std::string& catalog, const std::string& sql);
void DropPgDatabase(const std::string& admin, const std::string& catalog);
bool PgDatabaseExists(const std::string& admin, const std::string& catalog);
// Creates the role (or sets its password) and lets it read and write the
// catalog's tables. Only the password's SCRAM verifier reaches the server.
void AddPgLogin(const std::string& admin, const std::string& catalog, const std::wstring& user,
                const std::string& password);
// Numbers read as Rows gives them from a SQLite file ("300.0", "1.5").
std::vector<std::vector<std::string>> PgRows(const std::string& admin, const std::string& catalog,
                                             const std::string& sql);
// Another program's hold on a whole database, until destroyed: a SQLite
// file under BEGIN EXCLUSIVE, or every table of a PostgreSQL catalog under
// an ACCESS EXCLUSIVE lock in a transaction of its own session.
class DatabaseHold {
public:
    virtual ~DatabaseHold() = default;
};
std::unique_ptr<DatabaseHold> HoldSqliteFile(const std::string& path);
std::unique_ptr<DatabaseHold> HoldPgDatabase(const std::string& admin, const std::string& catalog);
// Ends every other session of the catalog, as a server that stops ends them,
// and returns once the server lists none.
void EndPgSessions(const std::string& admin, const std::string& catalog);
// The rows of the table qev_pinyin_initials that the PostgreSQL schema's
// f_VTH_GetPy reads, as INSERT statements: the kit's own data.
std::string PinyinInitialsSql();

// The provider's connection time-out for this run, in seconds (15 when not
// set): how long an unreachable server is waited for and how long a lock
// another session holds is waited out before the database counts as busy.
void SetDefaultTimeout(long seconds);

// Failure switches of the run.
void FailOleInit(bool fail);
void FailCreateInstance(bool fail);
// Every commit fails with "injected commit failure"; the transaction stays
// open, as a database that another user keeps busy leaves it.
void FailCommits(bool fail);

// What is alive now, for tests.
int LiveConnections();
// Sessions kept idle for reuse, and how many times in this run a database
// was asked to check a login (a session taken from the pool is not checked
// again).
int IdleSessions();
unsigned long long LoginChecks();
int LiveComObjects();
int LiveBstrs();
int ComInitCount();  // this thread's CoInitialize balance

// Thrown by the tool functions above.
struct ToolError {
    std::string message;
};

}  // namespace adosim
