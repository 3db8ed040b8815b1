// Read, write, read: whatever the reader accepts, the writer writes as a
// drawing the reader accepts again, and writing that gives the same text.
#include "FuzzRun.h"
#include "arx/arx.h"
#include "dxf/dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    auto* first = new AcDbDatabase(false, true);
    if (dxf::ReadDrawing(first, fuzz::Bytes(data, size)) == Acad::eOk) {
        std::string written = dxf::WriteDrawing(first);
        auto* second = new AcDbDatabase(false, true);
        fuzz::Require(dxf::ReadDrawing(second, written) == Acad::eOk);
        fuzz::Require(dxf::WriteDrawing(second) == written);
        delete second;
    }
    delete first;
    return 0;
}
