// Internals of the drawing database shared by its source files.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "arx/dbdb.h"
#include "arx/drawingsim.h"

class AcApDocument;

struct AcDbDatabase::Impl {
    bool noDocument = false;
    bool built = false;  // has tables (default drawing or read from a file)
    // Serials of the drawing's objects in creation order; the objects, owned,
    // are found through the run's id table.
    std::vector<unsigned long long> order;
    AcDbObjectId blockTable, layerTable, textStyleTable, linetypeTable, dimStyleTable, regAppTable, ucsTable,
        viewTable, viewportTable;
    AcDbObjectId modelSpace, paperSpace, layerZero, ltByLayer, ltByBlock, ltContinuous;
    AcDbObjectId clayer, textstyle, dimstyle;
    double dimscale = 1.0, ltscale = 1.0, celtscale = 1.0;
    bool mirrtext = false;
    std::vector<arxsim::HeaderValue> keptHeader;
    AcGePoint3d insbase;
    unsigned long long handseed = 1;
    std::wstring fileName;
    arxsim::Ucs ucs;
    arxsim::View view;
    std::shared_ptr<void> fileData;
    // Grows with every change of an object of the drawing (a setter, an
    // open for write, an addition), so what is worked out from the objects
    // (selection extents) is known to be current while it stands still.
    unsigned long long generation = 0;
    // The model space's extents, worked out at `extentsGeneration`.
    AcDbExtents extents;
    unsigned long long extentsGeneration = ~0ull;
    // Each block definition's extents in its own coordinates, worked out at
    // `generation` (blockref.cpp); `working` while its entities are measured,
    // so a definition that shows itself adds nothing.
    struct DefinitionExtents {
        unsigned long long generation = ~0ull;
        bool working = false;
        AcDbExtents extents;
    };
    std::map<AcDbObjectId, DefinitionExtents> definitionExtents;
    unsigned long long definitionExtentsWorkedOut = 0;
};

// The check a member that changes an object starts with: the object must be
// open for write; otherwise the member returns why not. Every setter of the
// stand-in's objects uses this one.
#define QEV_CHECK_WRITE() \
    if (Acad::ErrorStatus es_ = assertWriteEnabled(); es_ != Acad::eOk) return es_

namespace arxsim {

struct IdEntry {
    AcDbDatabase* db = nullptr;
    AcDbObject* object = nullptr;  // null once deleted against the rules
};

// Ids by serial. Serials come from the run's counter, which only grows and
// hands out mostly object ids, so a table indexed by serial finds an id
// without hashing. It is cut into pages made when first needed and freed
// with their last id, as other handles take serials too.
class IdTable {
public:
    IdEntry* find(unsigned long long serial) {
        unsigned long long page = serial >> kPageBits;
        if (page >= m_pages.size() || !m_pages[page]) return nullptr;
        IdEntry& e = m_pages[page]->entries[serial & kPageMask];
        return e.db ? &e : nullptr;
    }
    void add(unsigned long long serial, const IdEntry& entry);
    void erase(unsigned long long serial);

private:
    static constexpr unsigned kPageBits = 12;
    static constexpr unsigned long long kPageMask = (1ull << kPageBits) - 1;
    struct Page {
        IdEntry entries[1u << kPageBits];
        unsigned live = 0;
    };
    std::vector<std::unique_ptr<Page>> m_pages;
};

// Objects listed by the slot each keeps (AcDbObject::m_slot), so adding and
// removing one costs no allocation; the order is not kept.
class SlotList {
public:
    void add(AcDbObject* obj);
    void remove(AcDbObject* obj);
    // Forgets every object, leaving each free for another list.
    void clear();
    size_t size() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }
    const std::vector<AcDbObject*>& objects() const { return m_objects; }

private:
    std::vector<AcDbObject*> m_objects;
};

struct DbState {
    IdTable ids;
    // Objects in no drawing, made and not yet added or deleted.
    SlotList nonResident;
    // Open resident objects (their open line kept in the object).
    SlotList open;
    std::unordered_set<AcDbDatabase*> databases;
    long iterators = 0;
    int internalDepth = 0;
    AcDbDatabase* working = nullptr;
    DrawingFileHooks fileHooks;
};
DbState& Db();

const IdEntry* FindId(AcDbObjectId id);

// Private state of objects, for the database's own source files.
struct ObjectAccess {
    static void MakeResident(AcDbObject* obj, AcDbDatabase* db, unsigned long long serial, AcDbObjectId owner,
                             AcDbHandle handle);
    static void SetOwner(AcDbObject* obj, AcDbObjectId owner) { obj->m_owner = owner; }
    static void SetHandle(AcDbObject* obj, AcDbHandle handle) { obj->m_handle = handle; }
    static void MarkDestroying(AcDbObject* obj) { obj->m_dbDestroying = true; }
    static int OpenCount(const AcDbObject* obj) { return obj->m_readers + (obj->m_writer ? 1 : 0); }
    static bool Erased(const AcDbObject* obj) { return obj->m_erased; }
    static void SetErased(AcDbObject* obj, bool erased) { obj->m_erased = erased; }
    static Acad::ErrorStatus Open(AcDbObject* obj, AcDb::OpenMode mode);
    static int& Slot(AcDbObject* obj) { return obj->m_slot; }
    static int OpenLine(const AcDbObject* obj) { return obj->m_openLine; }
    static void SetOpenLine(AcDbObject* obj, int line) { obj->m_openLine = line; }
};

// In application context, writing needs a lock on the object's document:
// false (and a Misuse) when it is missing.
bool WriteAllowed(AcDbDatabase* db, const char* what);
// The same with the text of the report made only when it is reported: opens
// for write are many.
bool WriteAllowed(AcDbDatabase* db, const std::function<std::string()>& what);
// The document a database belongs to, or null, and the drawing of the
// current document (documents.h: the editor answers).
AcApDocument* DocumentOf(const AcDbDatabase* db);
AcDbDatabase* CurrentDrawing();

// A live record of a table by name (case ignored), or null; and a record's
// stored name ("" for none). Neither needs an open.
AcDbObjectId FindRecord(AcDbObjectId tableId, const ACHAR* name);
std::wstring RecordName(AcDbObjectId recordId);

// Whole-name wildcard match against a comma-separated pattern list, case ignored.
bool WildcardMatch(const std::wstring& text, const std::wstring& patterns);

// Entity-kind helpers shared by the sources.
std::string ClassName(const AcRxObject* obj);
std::wstring TypeNameOf(const AcDbEntity* entity);

// The extents of a reference (every copy, its attributes) seen through
// `outer`, measured as closely as its getGeomExtents: a window selection in a
// turned UCS takes an array of any size by them, never by its outline.
AcDbExtents ReferenceExtentsIn(const AcDbBlockReference& ref, const AcGeMatrix3d& outer);

}  // namespace arxsim
