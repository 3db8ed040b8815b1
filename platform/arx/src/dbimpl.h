// Internals of the drawing database shared by its source files.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "arx/acdocman.h"
#include "arx/drawingsim.h"

struct AcDbDatabase::Impl {
    bool noDocument = false;
    bool built = false;  // has tables (default drawing or read from a file)
    std::unordered_map<unsigned long long, AcDbObject*> objects;  // resident objects, owned
    std::vector<unsigned long long> order;                        // creation order
    AcDbObjectId blockTable, layerTable, textStyleTable, linetypeTable, dimStyleTable, regAppTable, ucsTable,
        viewTable, viewportTable;
    AcDbObjectId modelSpace, paperSpace, layerZero, ltByLayer, ltByBlock, ltContinuous;
    AcDbObjectId clayer, textstyle, dimstyle;
    double dimscale = 1.0;
    bool mirrtext = false;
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

struct DbState {
    std::unordered_map<unsigned long long, IdEntry> ids;
    std::unordered_set<AcDbObject*> nonResident;
    // Open resident objects with their open count and who opened them.
    // (the script line they were opened at, described when reported).
    std::map<AcDbObject*, int> openedBy;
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
};

// In application context, writing needs a lock on the object's document:
// false (and a Misuse) when it is missing.
bool WriteAllowed(AcDbDatabase* db, const char* what);
// The document a database belongs to, or null.
AcApDocument* DocumentOf(const AcDbDatabase* db);

// A live record of a table by name (case ignored), or null; and a record's
// stored name ("" for none). Neither needs an open.
AcDbObjectId FindRecord(AcDbObjectId tableId, const ACHAR* name);
std::wstring RecordName(AcDbObjectId recordId);

// Whole-name wildcard match against a comma-separated pattern list, case ignored.
bool WildcardMatch(const std::wstring& text, const std::wstring& patterns);

// Entity-kind helpers shared by the sources.
std::string ClassName(const AcRxObject* obj);
std::wstring TypeNameOf(const AcDbEntity* entity);

}  // namespace arxsim
