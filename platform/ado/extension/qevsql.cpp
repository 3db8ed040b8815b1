// qevsql: the kit's collation and functions as a SQLite loadable extension,
// so the sqlite3 shell and other tools read the shop database's key columns
// and views as the kit does:  sqlite3 QevShop.db -cmd '.load build/lib/qevsql'
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace ado {
int RegisterFunctions(sqlite3* db);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_qevsql_init(sqlite3* db, char** error,
                                                                          const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    int rc = ado::RegisterFunctions(db);
    if (rc != SQLITE_OK && error) *error = sqlite3_mprintf("qevsql: cannot register the kit's functions");
    return rc;
}
