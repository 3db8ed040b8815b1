// The DXF reader on any bytes: it reads or refuses, never crashes or hangs.
#include "FuzzRun.h"
#include "arx/arx.h"
#include "dxf/dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    auto* db = new AcDbDatabase(false, true);
    dxf::ReadDrawing(db, fuzz::Bytes(data, size));
    delete db;
    return 0;
}
