// The T-SQL translator: any statement translates or is refused, and a
// translation keeps every placeholder (a token lost in a rewrite would
// shift the bound values), in SQLite's "?" and in PostgreSQL's "$n".
#include "../../platform/ado/src/internal.h"
#include "FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    std::wstring text = fuzz::Wide(data, size);
    try {
        std::string sql = ado::Translate(text).sql;
        fuzz::Require(ado::CountPlaceholders(win::FromUtf8(sql)) == ado::CountPlaceholders(text));
    } catch (const ado::DbError&) {
    }
    try {
        ado::Translation pg = ado::Translate(text, ado::Dialect::Postgres);
        fuzz::Require(pg.placeholders == ado::CountPlaceholders(text));
        fuzz::Require(pg.sql.find("$" + std::to_string(pg.placeholders + 1)) == std::string::npos ||
                      text.find(L'$') != std::wstring::npos);
    } catch (const ado::DbError&) {
    }
    return 0;
}
