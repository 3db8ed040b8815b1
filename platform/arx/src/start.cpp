// The module's start-up: what each of its files adds to the stand-in, in
// the order of the file names.
#include "dbimpl.h"

void StartFilenav();
void StartResbuf();
void StartSysvars();
namespace arxsim {
void StartBuiltin();
void StartDbobject();
void StartEditor();
void StartHeap();
void StartMainWindow();
void StartPlot();
void StartSession();
bool PlotRendererInstalled();
}  // namespace arxsim

namespace arxsim {

void StartModule() {
    StartBuiltin();
    StartDbobject();
    StartEditor();
    StartFilenav();
    StartHeap();
    StartMainWindow();
    StartPlot();
    StartResbuf();
    StartSession();
    StartSysvars();
}

std::string MissingModules() {
    if (!Db().fileHooks.read || !Db().fileHooks.write || !Db().fileHooks.insert)
        return "no module reads and writes drawing files (dxf): opening, saving and inserting drawings would fail";
    if (!PlotRendererInstalled()) return "no module draws plots (render): PLOT would write nothing";
    return "";
}

}  // namespace arxsim
