// The spooler's printers as the run's fixture sets them, for the stand-in's
// own plotting.
#pragma once
#include <string>
#include "sim/run.h"

namespace win {
// The fixture's printer of that name (case ignored), or null.
const sim::PrinterFixture* FindPrinter(const std::wstring& name);
// The printer's paper of that name (case ignored), or null.
const sim::PaperFixture* FindPaper(const sim::PrinterFixture& printer, const std::wstring& name);
// The Linux folder printer jobs are written to (made when missing).
std::string SpoolFolder();
}  // namespace win
