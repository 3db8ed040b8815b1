// The kinds of entities, table records and header variables the files know.
#include <algorithm>

#include "dxfimpl.h"
#include "sim/diag.h"
#include "win/unicode.h"

namespace dxf {

namespace {
// Holds four lists that registration fills and lookups read. Entity kinds are keyed by DXF name
// and class together, table kinds by name, and header variables by name. Record data is appended
// without any key.
struct Registry {
    std::vector<EntityKind> entities;
    std::vector<TableKind> tables;
    std::vector<RecordData> recordData;
    std::vector<HeaderVariable> header;
};
Registry& Registered() {
    // Allocated once and never deleted, so references handed out by the lookups below stay valid
    // for the life of the program.
    static Registry* registry = new Registry();  // filled by the module's start-up (start.cpp)
    return *registry;
}
}  // namespace

void RegisterEntityKind(const EntityKind& kind) {
    auto& list = Registered().entities;
    // Two kinds with the same DXF name but different classes both stay. Registering the same pair
    // again removes the earlier entry, and the new one goes to the end of the list.
    auto same = [&](const EntityKind& k) { return k.dxfName == kind.dxfName && k.cls == kind.cls; };
    list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
    list.push_back(kind);
}

void RegisterTableKind(const TableKind& kind) {
    auto& list = Registered().tables;
    // Table kinds are unique by DXF name alone. A repeat replaces the old entry and moves it to
    // the end, so the list order says nothing; TableKinds sorts by `order` instead.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const TableKind& k) { return k.dxfName == kind.dxfName; }),
               list.end());
    list.push_back(kind);
}

void RegisterRecordData(const std::wstring& table,
                        std::function<void(AcDbSymbolTableRecord*, const Record&, ReadContext&)> read,
                        std::function<void(const AcDbSymbolTableRecord&, Writer&)> write) {
    // Not checked for repeats: registering the same table twice leaves two entries in what
    // RecordDataOf returns.
    Registered().recordData.push_back({table, std::move(read), std::move(write)});
}

void RegisterHeaderVariable(const HeaderVariable& variable) {
    auto& list = Registered().header;
    // Replaced in place, unlike entity and table kinds, so a re-registered header variable keeps
    // its first position in the list.
    for (HeaderVariable& v : list)
        if (v.name == variable.name) {
            v = variable;
            return;
        }
    list.push_back(variable);
}

const std::vector<EntityKind>& EntityKinds() { return Registered().entities; }

const EntityKind* EntityKindOf(const std::wstring& dxfName) {
    // Returns the first kind with this name that has a reader; kinds without one are passed over.
    // Reading and writing may therefore pick different entries for one name.
    for (const EntityKind& k : Registered().entities)
        if (k.dxfName == dxfName && k.read) return &k;
    return nullptr;
}

const EntityKind* EntityKindFor(const AcRxClass* cls) {
    // The writing counterpart of EntityKindOf: the first kind for this class that has a writer.
    for (const EntityKind& k : Registered().entities)
        if (k.cls == cls && k.write) return &k;
    return nullptr;
}

std::vector<const TableKind*> TableKinds() {
    std::vector<const TableKind*> out;
    for (const TableKind& k : Registered().tables) out.push_back(&k);
    // Ascending `order`. With the kinds registered in this module that is VPORT 10, LTYPE 20,
    // LAYER 30, STYLE 40, VIEW 50, UCS 60, APPID 70, DIMSTYLE 80, BLOCK_RECORD 90. The sort is
    // stable, so equal orders keep list order. The pointers point into the registry's vector, so a
    // later registration can invalidate them.
    std::stable_sort(out.begin(), out.end(), [](const TableKind* a, const TableKind* b) { return a->order < b->order; });
    return out;
}

const TableKind* TableKindOf(const std::wstring& dxfName) {
    for (const TableKind& k : Registered().tables)
        if (k.dxfName == dxfName) return &k;
    return nullptr;
}

const std::vector<RecordData>& RecordDataOf() { return Registered().recordData; }
const std::vector<HeaderVariable>& HeaderVariables() { return Registered().header; }

}  // namespace dxf
