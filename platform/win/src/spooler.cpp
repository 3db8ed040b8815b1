// The print spooler over the run's printer fixture.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "sim/spooler.h"
#include "win/windows.h"

namespace sim {
// One printer with paper sizes A4 to A0, width then height in millimetres.
std::vector<PrinterFixture> DefaultPrinters() {
    return {{L"PDF Printer",
             {{L"A4", 210, 297}, {L"A3", 297, 420}, {L"A2", 420, 594}, {L"A1", 594, 841}, {L"A0", 841, 1189}},
             0}};
}
}  // namespace sim

namespace win {

// Names match case-folded; the pointer refers into the current settings' printer list.
const sim::PrinterFixture* FindPrinter(const std::wstring& name) {
    for (const sim::PrinterFixture& p : sim::Settings().printers)
        if (FoldCase(p.name) == FoldCase(name)) return &p;
    return nullptr;
}

const sim::PaperFixture* FindPaper(const sim::PrinterFixture& printer, const std::wstring& name) {
    for (const sim::PaperFixture& paper : printer.papers)
        if (FoldCase(paper.name) == FoldCase(name)) return &paper;
    return nullptr;
}

std::string SpoolFolder() {
    std::string folder = sim::Settings().spoolFolder;
    // With no spool folder set, a default Windows path is mapped instead. A failure to create the
    // folder is ignored here.
    if (folder.empty() && !ToLinuxPath(L"C:\\Spool", folder)) return "";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace win

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
    // Only level 2 is served; the flags and name arguments are ignored.
    if (level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const auto& printers = sim::Settings().printers;
    // The records first, then every string they point to; "" is one shared NUL.
    size_t records = printers.size() * sizeof(PRINTER_INFO_2W);
    // Example: two printers named A and BC need two records, plus one wchar_t for the shared empty
    // string, plus 2 and 3 wchar_t for the names.
    size_t bytes = records + sizeof(wchar_t);
    for (const sim::PrinterFixture& p : printers) bytes += (p.name.size() + 1) * sizeof(wchar_t);
    if (needed) *needed = static_cast<DWORD>(bytes);
    if (returned) *returned = 0;
    // The needed size is always reported. On failure, returned stays 0 and nothing is written.
    if (!buffer || size < bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(buffer, 0, bytes);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
    auto* strings = reinterpret_cast<wchar_t*>(buffer + records);
    // The first character after the records, zeroed by memset, is the empty string that every
    // unused field points to.
    wchar_t* empty = strings++;
    for (size_t i = 0; i < printers.size(); ++i) {
        const std::wstring& n = printers[i].name;
        std::copy(n.begin(), n.end(), strings);
        info[i].pPrinterName = strings;
        strings += n.size() + 1;
        for (LPWSTR* field : {&info[i].pServerName, &info[i].pShareName, &info[i].pPortName, &info[i].pDriverName,
                              &info[i].pComment, &info[i].pLocation, &info[i].pSepFile, &info[i].pPrintProcessor,
                              &info[i].pDatatype, &info[i].pParameters})
            *field = empty;
    }
    if (returned) *returned = static_cast<DWORD>(printers.size());
    return TRUE;
}

int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output, const DEVMODEW* devMode) {
    const sim::PrinterFixture* printer = device ? win::FindPrinter(device) : nullptr;
    // An unknown or null device gives -1. A null output gives the paper count for any capability,
    // even one refused below.
    if (!printer) return -1;
    int count = static_cast<int>(printer->papers.size());
    if (!output) return count;
    for (int i = 0; i < count; ++i) {
        const sim::PaperFixture& paper = printer->papers[static_cast<size_t>(i)];
        switch (capability) {
            case DC_PAPERNAMES: {
                // Names go in 64-character slots, and a name of 64 or more characters is cut and
                // left without a terminator.
                wchar_t* slot = output + static_cast<size_t>(i) * 64;
                size_t n = std::min<size_t>(paper.name.size(), 64);
                std::copy_n(paper.name.begin(), n, slot);
                if (n < 64) slot[n] = L'\0';
                break;
            }
            case DC_PAPERS:
                reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(256 + i);  // the driver's own numbers
                break;
            case DC_PAPERSIZE: {
                LONG* size = reinterpret_cast<LONG*>(output) + 2 * i;
                // Sizes are in tenths of a millimetre, rounded, so A4 gives 2100 by 2970.
                size[0] = static_cast<LONG>(paper.widthMm * 10 + 0.5);
                size[1] = static_cast<LONG>(paper.heightMm * 10 + 0.5);
                break;
            }
            default:
                return -1;
        }
    }
    return count;
}
