// The resource registry: templates, menus and strings by module.
#include "afx/resources.h"

#include "afx/windowsim.h"

#include <map>

#include "sim/diag.h"
#include "sim/run.h"

namespace afx {
namespace {

// The host's table is held apart, under a null module. Every other module's table is listed under
// its module.
struct Registry {
    const ResourceTable* host = nullptr;
    std::vector<std::pair<HINSTANCE, const ResourceTable*>> modules;  // registration order
};

Registry& ResourceTables() {
    static Registry registry;
    return registry;
}

// A null module gives the host's table; otherwise the first entry for that module, or null when
// the module is not registered.
const ResourceTable* TableOf(HINSTANCE module) {
    if (!module) return ResourceTables().host;
    for (auto& [m, t] : ResourceTables().modules)
        if (m == module) return t;
    return nullptr;
}

// The current module first, then the host, then every module in
// registration order; a find by the fall-back is reported.
template <typename T, typename Get>
const T* Lookup(HINSTANCE preferred, const char* what, UINT id, Get get) {
    // When the preferred module has no table, the search goes straight to the fall-back. The host
    // joins the fall-back only for a non-null preferred module, since a null one has already
    // searched the host. The advisory names the kind and id, for example "menu 128".
    if (const ResourceTable* t = TableOf(preferred))
        if (const T* found = get(*t)) return found;
    std::vector<const ResourceTable*> rest;
    if (ResourceTables().host && preferred) rest.push_back(ResourceTables().host);
    for (auto& [m, t] : ResourceTables().modules)
        if (m != preferred) rest.push_back(t);
    for (const ResourceTable* t : rest)
        if (const T* found = get(*t)) {
            sim::Advisory("afx", "resource-fallback",
                          std::string(what) + " " + std::to_string(id) +
                              " found only outside the current resource module (missing resource override?)");
            return found;
        }
    return nullptr;
}

}  // namespace

// Registering a module again replaces its table in place, keeping its place in the fall-back
// order. Only the pointer is stored, so the table must outlive its registration.
void RegisterResources(HINSTANCE module, const ResourceTable* table) {
    if (!module) {
        ResourceTables().host = table;
        return;
    }
    for (auto& entry : ResourceTables().modules)
        if (entry.first == module) {
            entry.second = table;
            return;
        }
    ResourceTables().modules.push_back({module, table});
}

void UnregisterResources(HINSTANCE module) {
    if (!module) {
        ResourceTables().host = nullptr;
        return;
    }
    // A module that was never registered is ignored.
    std::erase_if(ResourceTables().modules, [module](auto& e) { return e.first == module; });
}

// Unlike TableOf, a null module gives null here, not the host's table.
const ResourceTable* RegisteredResources(HINSTANCE module) { return module ? TableOf(module) : nullptr; }

const DialogTemplate* FindDialogTemplate(UINT id, HINSTANCE preferred) {
    return Lookup<DialogTemplate>(preferred, "dialog template", id, [id](const ResourceTable& t) -> const DialogTemplate* {
        for (const DialogTemplate& d : t.dialogs)
            if (d.id == id) return &d;
        return nullptr;
    });
}

const MenuTemplate* FindMenuTemplate(UINT id, HINSTANCE preferred) {
    return Lookup<MenuTemplate>(preferred, "menu", id, [id](const ResourceTable& t) -> const MenuTemplate* {
        for (const MenuTemplate& m : t.menus)
            if (m.id == id) return &m;
        return nullptr;
    });
}

const wchar_t* FindString(UINT id, HINSTANCE preferred) {
    const StringEntry* e = Lookup<StringEntry>(preferred, "string", id, [id](const ResourceTable& t) -> const StringEntry* {
        for (const StringEntry& s : t.strings)
            if (s.id == id) return &s;
        return nullptr;
    });
    return e ? e->text : nullptr;
}

// Horizontal dialog units times 6/4: 100 units give 150 pixels.
int DialogUnitsToPixelsX(int dlu) { return MulDiv(dlu, 6, 4); }
// Vertical dialog units times 13/8: 80 units give 130 pixels.
int DialogUnitsToPixelsY(int dlu) { return MulDiv(dlu, 13, 8); }

}  // namespace afx

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace afx {
void StartResources() {
    // Empties the registry each run, so tables registered in one run are not seen in the next.
    sim::RegisterModuleHooks({"afx-resources", [] { ResourceTables() = Registry(); }, nullptr});
}
}  // namespace afx
