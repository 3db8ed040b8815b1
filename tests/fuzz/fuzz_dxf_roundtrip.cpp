// Read, write, read: whatever the reader accepts, the writer writes as a
// drawing the reader accepts again, and writing that gives the same groups
// with the same values; only handles may be numbered anew.
#include <cstdlib>
#include <vector>

#include "FuzzRun.h"
#include "arx/arx.h"
#include "dxf/dxf.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Group codes whose values are handles or references to handles.
bool IsHandleCode(int code) {
    return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
           code == 480 || code == 481 || code == 1005;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Run run;
    auto* first = new AcDbDatabase(false, true);
    if (dxf::ReadDrawing(first, fuzz::Bytes(data, size)) == Acad::eOk) {
        std::string written = dxf::WriteDrawing(first);
        auto* second = new AcDbDatabase(false, true);
        fuzz::Require(dxf::ReadDrawing(second, written) == Acad::eOk);
        std::vector<std::string> a = Lines(written), b = Lines(dxf::WriteDrawing(second));
        fuzz::Require(a.size() == b.size());
        for (size_t i = 0; i + 1 < a.size(); i += 2) {
            fuzz::Require(a[i] == b[i]);
            if (a[i + 1] != b[i + 1]) fuzz::Require(IsHandleCode(std::atoi(a[i].c_str())));
        }
        delete second;
    }
    delete first;
    return 0;
}
