// The OBJECTS section other programs expect of a file at this level: the
// root dictionary, the group dictionary and the layouts of model space and
// paper space. The drawing database keeps none of them; reading passes
// over them.
#include "dxfimpl.h"

namespace dxf {

LayoutHandles PlanObjects(Writer& w) {
    LayoutHandles h;
    // Objects kept from the file name the root dictionary they had as their owner.
    AcDbDatabase* db = w.database();
    // Handles for what a file read back keeps come first, before those of
    // what every save writes anew (block ends, vertices), so the next save
    // gives out the same ones anew. The empty group dictionary is written
    // anew each time and takes its handle last.
    h.root = KeptRoot(db).handle;
    if (h.root.isNull()) h.root = w.newHandle();
    if (KeepsLayouts(db)) {
        // The file's layouts, written among the objects kept from it.
        h.model = KeptLayoutOf(db, db->modelSpaceId());
        h.paper = KeptLayoutOf(db, db->paperSpaceId());
        return h;
    }
    h.layoutDictionary = w.newHandle();
    h.model = w.newHandle();
    h.paper = w.newHandle();
    return h;
}

namespace {

void Dictionary(Writer& w, AcDbHandle self, AcDbHandle owner,
                const std::vector<std::pair<std::wstring, AcDbHandle>>& entries, const KeptGroups& extended = {}) {
    w.text(0, "DICTIONARY");
    w.handle(5, self);
    w.handle(330, owner);
    w.subclass("AcDbDictionary");
    w.integer(281, 1);
    for (auto& [name, handle] : entries) {
        w.text(3, name);
        w.handle(350, handle);
    }
    for (const auto& [code, value] : extended) w.verbatim(code, value);
}

void Layout(Writer& w, AcDbHandle self, AcDbHandle owner, const char* name, int order, AcDbObjectId block) {
    w.text(0, "LAYOUT");
    w.handle(5, self);
    w.handle(330, owner);
    w.subclass("AcDbPlotSettings");
    w.text(1, "");
    w.text(2, "");
    w.text(4, "");
    w.text(6, "");
    for (int code : {40, 41, 42, 43}) w.real(code, 0.0);
    w.real(44, 420.0);
    w.real(45, 297.0);
    for (int code : {46, 47, 48, 49, 140, 141}) w.real(code, 0.0);
    w.real(142, 1.0);
    w.real(143, 1.0);
    w.integer(70, 688);
    w.integer(72, 1);
    w.integer(73, 0);
    w.integer(74, 5);
    w.text(7, "");
    w.integer(75, 16);
    w.integer(76, 0);
    w.integer(77, 2);
    w.integer(78, 300);
    w.real(147, 1.0);
    w.real(148, 0.0);
    w.real(149, 0.0);
    w.subclass("AcDbLayout");
    w.text(1, name);
    w.integer(70, 1);
    w.integer(71, order);
    w.point2d(10, AcGePoint2d(0, 0));
    w.point2d(11, AcGePoint2d(420, 297));
    w.point(12, AcGePoint3d::kOrigin);
    w.point(14, AcGePoint3d(1e20, 1e20, 1e20));
    w.point(15, AcGePoint3d(-1e20, -1e20, -1e20));
    w.real(146, 0.0);
    w.point(13, AcGePoint3d::kOrigin);
    w.point(16, AcGePoint3d(1, 0, 0));
    w.point(17, AcGePoint3d(0, 1, 0));
    w.integer(76, 1);
    w.handle(330, block);
}

}  // namespace

void WriteObjects(Writer& w, const LayoutHandles& h) {
    AcDbDatabase* db = w.database();
    // The root's entries: the file's that name objects kept from it, then the drawing's own.
    std::vector<std::pair<std::wstring, AcDbHandle>> entries = KeptRootEntries(db);
    AcDbHandle groups;
    for (auto& [name, handle] : entries)
        if (name == L"ACAD_GROUP") groups = handle;
    bool ownGroups = groups.isNull();
    KeptDictionary fileGroups = KeptGroupDictionary(db);
    if (ownGroups) {
        groups = fileGroups.handle.isNull() ? w.newHandle() : fileGroups.handle;
        entries.insert(entries.begin(), {L"ACAD_GROUP", groups});
    }
    bool ownLayouts = !KeepsLayouts(db);
    if (ownLayouts) entries.push_back({L"ACAD_LAYOUT", h.layoutDictionary});
    Dictionary(w, h.root, AcDbHandle(), entries, KeptRoot(db).extended);
    // The group dictionary stands after the root whether it is the drawing's
    // own or kept from the file, so a file read and written again keeps its order.
    if (ownGroups) Dictionary(w, groups, h.root, {}, fileGroups.extended);
    else WriteKeptObjects(w, groups);
    if (ownLayouts) {
        Dictionary(w, h.layoutDictionary, h.root, {{L"Layout1", h.paper}, {L"Model", h.model}});
        Layout(w, h.model, h.layoutDictionary, "Model", 0, db->modelSpaceId());
        Layout(w, h.paper, h.layoutDictionary, "Layout1", 1, db->paperSpaceId());
    }
    WriteKeptObjects(w, AcDbHandle(), ownGroups ? AcDbHandle() : groups);
}

}  // namespace dxf
