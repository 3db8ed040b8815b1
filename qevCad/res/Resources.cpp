#include "res/Resources.h"

const afx::ResourceTable& PlugInResources() {
    static const afx::ResourceTable table = {
        {
            DiaCustIniTemplate(),
            DiaDatasourceTemplate(),
            DiaQueryInfoTemplate(),
            DiaQueryProcInfoTemplate(),
        },
        {},
        {},
    };
    return table;
}

void RegisterPlugInResources(HINSTANCE module) { afx::RegisterResources(module, &PlugInResources()); }

void UnregisterPlugInResources(HINSTANCE module) { afx::UnregisterResources(module); }
