// Connection strings: any text parses or is refused with the kit's
// exception; nothing else escapes.
#include "FuzzRun.h"
#include "ado/ADOKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    CADODatabase db;
    try {
        db.Connect(CString(fuzz::Wide(data, size)));
    } catch (const CADOException&) {
    }
    return 0;
}
