// What a file holds that the drawing database does not model, kept as read
// and written back in place: entities of unmodelled kinds (in any space or
// block) and the objects and classes of the OBJECTS and CLASSES sections
// they refer to (image definitions, multileader and table styles...).
// Handles stay as the file gave them unless another object took them first.
#include <map>
#include <set>

#include "arxinner/kept.h"
#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

arxsim::KeptEntity::Group Kept(const Group& g) {
    ValueType type = TypeOfCode(g.code);
    return {g.code, type == ValueType::Text || type == ValueType::Handle ? g.text : win::FromUtf8(std::string(g.raw))};
}

namespace {

KeptGroups GroupsOf(const Record& r, bool withType) {
    KeptGroups out;
    out.reserve(r.size());
    for (size_t i = withType ? 0 : 1; i < r.size(); ++i) out.push_back(Kept(r[i]));
    return out;
}

// The owner of a record: its first 330 outside a 102 group, before its first subclass.
const std::wstring* OwnerOf(const KeptGroups& groups) {
    bool inGroup = false;
    for (const auto& [code, value] : groups) {
        if (code == 100) return nullptr;
        if (code == 102) inGroup = value.size() > 0 && value[0] == L'{';
        else if (code == 330 && !inGroup) return &value;
    }
    return nullptr;
}

unsigned long long HandleValue(const std::wstring& hex) { return AcDbHandle(hex.c_str()).value(); }

// Writes groups after their 0 group, with `handle` for group 5 and `owner`
// for the owner group (both put in place when the file had none).
void WriteGroups(Writer& w, const KeptGroups& groups, AcDbHandle handle, const AcDbHandle* owner) {
    bool handleDone = false, ownerDone = owner == nullptr, inGroup = false;
    const std::wstring* fileOwner = owner ? OwnerOf(groups) : nullptr;
    for (const auto& [code, value] : groups) {
        // Only a record's first group may be its handle: later 5 groups are
        // data (the sort handles of a sort table).
        if (code == 5 && !handleDone) {
            w.handle(5, handle);
            handleDone = true;
            continue;
        }
        if (!handleDone) {
            w.handle(5, handle);
            handleDone = true;
        }
        if (code == 102) inGroup = !value.empty() && value[0] == L'{';
        if (!ownerDone && code == 330 && !inGroup && &value == fileOwner) {
            w.handle(330, *owner);
            ownerDone = true;
            continue;
        }
        if (!ownerDone && code != 102 && !inGroup) {
            w.handle(330, *owner);
            ownerDone = true;
        }
        w.verbatim(code, value);
    }
    if (!handleDone) w.handle(5, handle);
    if (!ownerDone) w.handle(330, *owner);
}

}  // namespace

// ---- entities --------------------------------------------------------------------------------

AcDbEntity* KeepEntity(const Record& r, const std::vector<Record>& followers, const std::string& what) {
    Note("kept-entity", 0, (what.empty() ? win::ToUtf8(r.type()) + " entities" : what) + " are not modelled and are kept as read");
    std::vector<KeptGroups> kept;
    for (const Record& f : followers) kept.push_back(GroupsOf(f, true));
    return new arxsim::KeptEntity(r.type(), GroupsOf(r, false), std::move(kept));
}

void WriteKeptEntity(const arxsim::KeptEntity& e, Writer& w) {
    w.text(0, e.typeName());
    AcDbHandle owner = arxsim::PeekObject(e.ownerId()) ? arxsim::PeekObject(e.ownerId())->handle() : AcDbHandle();
    WriteGroups(w, e.groups(), e.handle(), &owner);
    // The reader takes an entity it does not know, flagged by 66, as owning
    // what follows up to SEQEND: that end is written even when nothing came
    // before it, or the file would not read again.
    bool flagged = false;
    for (const auto& [code, value] : e.groups()) {
        if (code == 1001) break;  // extended data is not the entity's own
        if (code != 66) continue;
        long long n = 0;
        flagged = ParseInteger(win::ToUtf8(value), n) && n == 1;
        break;
    }
    if (e.followers().empty() && !flagged) return;
    // Followers take new handles: a copy of the entity must not repeat them.
    AcDbHandle self = e.handle();
    for (const KeptGroups& f : e.followers()) {
        if (f.empty()) continue;
        w.text(0, f[0].second);
        WriteGroups(w, KeptGroups(f.begin() + 1, f.end()), w.newHandle(), &self);
    }
    w.endSequence(e);
}

// ---- objects and classes -----------------------------------------------------------------------

namespace {

struct KeptObject {
    KeptGroups groups;  // after the 0 group
    std::wstring type;
    unsigned long long fileHandle = 0;
    AcDbHandle handle;  // as written
    AcDbObjectId layoutBlock;  // a layout's block, whose handle it names as written
    AcDbHandle owner;          // for one whose groups name no owner: the dictionary that holds it
};

struct KeptFileData {
    KeptReadData read;
    std::vector<KeptGroups> classes;  // with their 0 group
    std::vector<KeptObject> objects;
    KeptDictionary root;    // the file's root dictionary, its handle when free
    KeptDictionary groups;  // its group dictionary when empty (written anew as the drawing's)
    std::vector<std::pair<std::wstring, AcDbHandle>> rootEntries;  // entries naming kept objects
    // The file's layouts, kept with their dictionary when each has its block:
    // each block's layout as written.
    bool keepsLayouts = false;
    std::map<AcDbObjectId, AcDbHandle> layoutOfBlock;
};

KeptFileData* DataOf(AcDbDatabase* db) {
    return static_cast<KeptFileData*>(arxsim::DrawingFileData(db).get());
}

}  // namespace

KeptGroups ExtendedDataOf(const Record& r, const wchar_t* ownApp) {
    // Extended data closes a record: found from its end, every record of a
    // large drawing costs one look.
    size_t begin = r.size();
    while (begin > 0 && r[begin - 1].code >= 1000) --begin;
    KeptGroups out;
    bool keep = false;
    for (size_t i = begin; i < r.size(); ++i) {
        const Group& g = r[i];
        if (g.code == 1001) keep = g.text != kStandinApp && !(ownApp && g.text == ownApp);
        if (keep) out.push_back(Kept(g));
    }
    return out;
}

const std::map<AcDbObjectId, KeptGroups>* KeptExtendedData(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data && !data->read.extended.empty() ? &data->read.extended : nullptr;
}

const KeptGroups* KeptExtendedDataBeside(AcDbDatabase* db, WrittenAnew record, AcDbObjectId of) {
    KeptFileData* data = DataOf(db);
    if (!data) return nullptr;
    const std::map<AcDbObjectId, KeptGroups>& kept = record == WrittenAnew::BlockBegin ? data->read.blockBegin
                                                     : record == WrittenAnew::BlockEnd ? data->read.blockEnd
                                                                                       : data->read.sequenceEnd;
    auto it = kept.find(of);
    return it == kept.end() ? nullptr : &it->second;
}

const std::map<OcsKey, AcGePoint3d>* KeptOcsPoints(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data && !data->read.ocs.empty() ? &data->read.ocs : nullptr;
}

const std::map<AcDbObjectId, KeptGroups>* KeptOwnGroups(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data && !data->read.own.empty() ? &data->read.own : nullptr;
}

void KeepFileObjects(AcDbDatabase* db, const std::vector<Record>& classes, const std::vector<Record>& objects,
                     KeptReadData read, const std::map<unsigned long long, AcDbObjectId>& layoutBlocks,
                     UsedHandles& usedHandles, ReadContext& context) {
    auto data = std::make_shared<KeptFileData>();
    data->read = std::move(read);
    for (const Record& c : classes) data->classes.push_back(GroupsOf(c, true));

    // The layouts are kept as read, with their plot settings, when each has
    // its block and model space and paper space are among them. Otherwise
    // (a damaged file) the layout dictionary and the layouts are written anew
    // from the drawing, and what the layouts own goes with them. The root
    // dictionary is written anew; what it owns stays under it, and it takes
    // the old one's handle.
    bool model = false, paper = false, allPlaced = true;
    for (const Record& o : objects) {
        if (o.type() != L"LAYOUT") continue;
        auto block = layoutBlocks.find(HandleValue(o.text(5)));
        if (block == layoutBlocks.end()) {
            allPlaced = false;
            continue;
        }
        model = model || block->second == db->modelSpaceId();
        paper = paper || block->second == db->paperSpaceId();
    }
    data->keepsLayouts = allPlaced && model && paper;
    std::set<unsigned long long> dropped;
    const Record* root = nullptr;
    for (const Record& o : objects)
        if (o.type() == L"DICTIONARY") {
            root = &o;
            break;
        }
    std::vector<std::pair<std::wstring, unsigned long long>> entries;
    const Record* emptyGroups = nullptr;
    unsigned long long rootHandle = root ? HandleValue(root->text(5)) : 0;
    std::map<unsigned long long, const Record*> byHandle;
    for (const Record& o : objects) {
        unsigned long long h = HandleValue(o.text(5));
        if (h) byHandle.emplace(h, &o);
        if (o.type() == L"LAYOUT" && h && !data->keepsLayouts) dropped.insert(h);
    }
    // An empty group dictionary is written anew like the root (the drawing
    // has one whether the file had it or not).
    auto emptyDictionary = [&](unsigned long long h) {
        auto it = byHandle.find(h);
        return it != byHandle.end() && it->second->type() == L"DICTIONARY" &&
               !it->second->has(350) && !it->second->has(360);
    };
    if (root) {
        std::wstring name;
        for (const Group& g : *root) {
            if (g.code == 3) name = g.text;
            else if ((g.code == 350 || g.code == 360) && !name.empty()) {
                unsigned long long h = HandleValue(g.text);
                bool groups = name == L"ACAD_GROUP" && emptyDictionary(h);
                if (groups) emptyGroups = byHandle.at(h);
                if ((name == L"ACAD_LAYOUT" && !data->keepsLayouts) || groups) dropped.insert(h);
                else entries.emplace_back(name, h);
                name.clear();
            }
        }
    }
    // An object goes with its owner: follow each owner chain once.
    std::map<unsigned long long, bool> goes;
    auto isDropped = [&](unsigned long long start) {
        std::vector<unsigned long long> chain;
        bool result = false;
        std::set<unsigned long long> seen;
        for (unsigned long long h = start; h && seen.insert(h).second;) {
            if (dropped.count(h)) {
                result = true;
                break;
            }
            if (auto it = goes.find(h); it != goes.end()) {
                result = it->second;
                break;
            }
            chain.push_back(h);
            auto o = byHandle.find(h);
            if (o == byHandle.end()) break;
            KeptGroups g = GroupsOf(*o->second, false);
            const std::wstring* owner = OwnerOf(g);
            h = owner ? HandleValue(*owner) : 0;
        }
        for (unsigned long long h : chain) goes[h] = result;
        return result;
    };

    std::map<unsigned long long, AcDbHandle> written;
    std::vector<KeptObject*> needHandle;
    for (const Record& o : objects) {
        unsigned long long h = HandleValue(o.text(5));
        bool layout = o.type() == L"LAYOUT";
        if (&o == root || (layout && !data->keepsLayouts) || dropped.count(h)) continue;
        KeptGroups g = GroupsOf(o, false);
        const std::wstring* owner = OwnerOf(g);
        if (owner && isDropped(HandleValue(*owner))) continue;
        data->objects.push_back({std::move(g), o.type(), h, AcDbHandle(), layout ? layoutBlocks.at(h) : AcDbObjectId(), AcDbHandle()});
    }
    for (KeptObject& o : data->objects) {
        if (o.fileHandle && usedHandles.insert(o.fileHandle)) {
            o.handle = AcDbHandle(o.fileHandle);
            written.emplace(o.fileHandle, o.handle);
        } else {
            needHandle.push_back(&o);
        }
    }
    if (rootHandle && usedHandles.insert(rootHandle)) data->root.handle = AcDbHandle(rootHandle);
    if (root) data->root.extended = ExtendedDataOf(*root, nullptr);

    for (KeptObject* o : needHandle) {
        unsigned long long fresh = usedHandles.next();
        usedHandles.insert(fresh);
        o->handle = AcDbHandle(fresh);
        if (o->fileHandle) written.emplace(o->fileHandle, o->handle);
        context.advisory(Record(), "a " + win::ToUtf8(o->type) + " object takes a new handle (" +
                                       win::ToUtf8(o->handle.text().GetString()) + "): its own was in use");
    }
    if (emptyGroups) {
        // A save gives a group dictionary of its own the last handle, anew
        // each time: one above every handle the read took comes back as it
        // was without being taken (taking it would move what the next save
        // gives out anew).
        unsigned long long h = HandleValue(emptyGroups->text(5));
        if (h && h < usedHandles.next() && usedHandles.insert(h)) data->groups.handle = AcDbHandle(h);
        data->groups.extended = ExtendedDataOf(*emptyGroups, nullptr);
    }
    for (auto& [name, h] : entries)
        if (auto it = written.find(h); it != written.end()) data->rootEntries.emplace_back(name, it->second);
    // Some writers leave out the owners of objects (dxflib): a dictionary's
    // entries are owned by it, the root's by the root.
    std::map<unsigned long long, AcDbHandle> holder;
    for (const KeptObject& o : data->objects)
        if (o.type == L"DICTIONARY" || o.type == L"ACDBDICTIONARYWDFLT")
            for (const auto& [code, value] : o.groups)
                if (code == 350 || code == 360) holder.emplace(HandleValue(value), o.handle);
    for (auto& [name, h] : entries) holder[h] = data->root.handle;
    for (KeptObject& o : data->objects)
        if (!OwnerOf(o.groups))
            if (auto it = holder.find(o.fileHandle); it != holder.end() && o.handle != it->second) o.owner = it->second;
    for (const KeptObject& o : data->objects)
        if (!o.layoutBlock.isNull()) data->layoutOfBlock.emplace(o.layoutBlock, o.handle);
    if (!data->objects.empty() || !data->classes.empty() || !data->read.extended.empty() || !data->read.ocs.empty() ||
        !data->read.own.empty() || !data->read.blockBegin.empty() || !data->read.blockEnd.empty() ||
        !data->read.sequenceEnd.empty() || !data->root.handle.isNull() || !data->groups.handle.isNull())
        arxsim::DrawingFileData(db) = data;
}

bool KeepsLayouts(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data && data->keepsLayouts;
}

AcDbHandle KeptLayoutOf(AcDbDatabase* db, AcDbObjectId block) {
    KeptFileData* data = DataOf(db);
    if (!data) return AcDbHandle();
    auto it = data->layoutOfBlock.find(block);
    return it == data->layoutOfBlock.end() ? AcDbHandle() : it->second;
}

KeptDictionary KeptRoot(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data ? data->root : KeptDictionary();
}

KeptDictionary KeptGroupDictionary(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data ? data->groups : KeptDictionary();
}

std::vector<std::pair<std::wstring, AcDbHandle>> KeptRootEntries(AcDbDatabase* db) {
    KeptFileData* data = DataOf(db);
    return data ? data->rootEntries : std::vector<std::pair<std::wstring, AcDbHandle>>{};
}

std::vector<const KeptGroups*> KeptObjectsOfType(AcDbDatabase* db, const std::wstring& type) {
    std::vector<const KeptGroups*> out;
    if (KeptFileData* data = DataOf(db))
        for (const KeptObject& o : data->objects)
            if (o.type == type) out.push_back(&o.groups);
    return out;
}

const KeptGroups* KeptOwnGroupsOf(AcDbDatabase* db, AcDbObjectId id) {
    const std::map<AcDbObjectId, KeptGroups>* own = KeptOwnGroups(db);
    if (!own) return nullptr;
    auto it = own->find(id);
    return it == own->end() ? nullptr : &it->second;
}

void WriteKeptClasses(Writer& w, const std::set<std::wstring>& written) {
    KeptFileData* data = DataOf(w.database());
    if (!data) return;
    for (const KeptGroups& c : data->classes) {
        std::wstring name;
        for (const auto& [code, value] : c)
            if (code == 1) name = value;
        if (written.count(name)) continue;
        for (const auto& [code, value] : c) w.verbatim(code, value);
    }
}

void WriteKeptObjects(Writer& w, AcDbHandle only, AcDbHandle except) {
    KeptFileData* data = DataOf(w.database());
    if (!data) return;
    for (const KeptObject& o : data->objects) {
        if ((!only.isNull() && o.handle != only) || (!except.isNull() && o.handle == except)) continue;
        w.text(0, o.type);
        const AcDbHandle* owner = o.owner.isNull() ? nullptr : &o.owner;
        if (o.layoutBlock.isNull()) {
            WriteGroups(w, o.groups, o.handle, owner);
            continue;
        }
        // A layout names its block by the handle the block has now.
        KeptGroups groups = o.groups;
        bool inLayout = false;
        for (auto& [code, value] : groups) {
            if (code == 100) inLayout = value == L"AcDbLayout";
            else if (inLayout && code == 330) {
                AcDbObject* block = arxsim::PeekObject(o.layoutBlock);
                value = block ? win::FromUtf8(HandleText(block->handle())) : L"0";
                break;
            }
        }
        WriteGroups(w, groups, o.handle, owner);
    }
}

}  // namespace dxf
