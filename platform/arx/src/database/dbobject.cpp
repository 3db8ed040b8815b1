// Object ids, the open/close protocol, entity names and the checks of the
// drawing database.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <wctype.h>

#include "dbimpl.h"
#include "documents.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"

namespace arxsim {

// The state is allocated once and never deleted, so code that runs late at exit can still reach
// it.
DbState& Db() {
    static DbState* state = new DbState();  // outlives the modules' static objects
    return *state;
}

// The id is split into a page (serial >> kPageBits) and an entry within it (serial & kPageMask),
// and a page is allocated only when the first serial in it arrives. The live count rises only when
// the entry had no database, so adding the same serial twice overwrites the entry without counting
// it twice.
void IdTable::add(unsigned long long serial, const IdEntry& entry) {
    unsigned long long page = serial >> kPageBits;
    if (page >= m_pages.size()) m_pages.resize(page + 1);
    if (!m_pages[page]) m_pages[page] = std::make_unique<Page>();
    IdEntry& e = m_pages[page]->entries[serial & kPageMask];
    if (!e.db) ++m_pages[page]->live;
    e = entry;
}

// Nothing changes when find yields no entry. A page is freed as soon as its live count reaches
// zero, so a sparse range of serials keeps only its occupied pages.
void IdTable::erase(unsigned long long serial) {
    IdEntry* e = find(serial);
    if (!e) return;
    *e = IdEntry();
    unsigned long long page = serial >> kPageBits;
    if (--m_pages[page]->live == 0) m_pages[page].reset();
}

// Each object keeps its own index in the list through ObjectAccess::Slot, so checking and removing
// it take constant time. The one slot serves both the non-resident list and the open list:
// MakeResident takes an object out of the first before NoteOpen can put it in the second.
void SlotList::add(AcDbObject* obj) {
    ObjectAccess::Slot(obj) = static_cast<int>(m_objects.size());
    m_objects.push_back(obj);
}

void SlotList::remove(AcDbObject* obj) {
    int& slot = ObjectAccess::Slot(obj);
    // An object whose slot does not point back at itself is not in this list, so removing it does
    // nothing.
    if (slot < 0 || static_cast<size_t>(slot) >= m_objects.size() || m_objects[slot] != obj) return;
    // The last object takes the freed place.
    AcDbObject* last = m_objects.back();
    m_objects[slot] = last;
    ObjectAccess::Slot(last) = slot;
    m_objects.pop_back();
    // This must come last: when obj was itself the last entry, the lines above wrote its own slot,
    // and only this line marks it as out of the list.
    slot = -1;
}

void SlotList::clear() {
    // Each object is marked as out of the list before the vector is emptied, so a later remove or
    // NoteOpen treats it as new.
    for (AcDbObject* obj : m_objects) ObjectAccess::Slot(obj) = -1;
    m_objects.clear();
}

// A null id never reaches the table.
const IdEntry* FindId(AcDbObjectId id) { return id.isNull() ? nullptr : Db().ids.find(id.serial()); }

AcDbObject* PeekObject(AcDbObjectId id) {
    const IdEntry* e = FindId(id);
    return e ? e->object : nullptr;
}

// This is a depth count rather than a flag, so nested scopes work. While any scope is alive,
// assertReadEnabled and assertWriteEnabled accept objects that are not open.
InternalAccess::InternalAccess() { ++Db().internalDepth; }
InternalAccess::~InternalAccess() { --Db().internalDepth; }
bool InInternalAccess() { return Db().internalDepth > 0; }

std::string ClassName(const AcRxObject* obj) { return obj ? win::ToUtf8(obj->isA()->name()) : "(null)"; }

namespace {
DocumentQueries& Documents() {
    static DocumentQueries queries;
    return queries;
}
}  // namespace

void SetDocumentQueries(const DocumentQueries& queries) { Documents() = queries; }

AcDbDatabase* CurrentDrawing() { return Documents().currentDrawing ? Documents().currentDrawing() : nullptr; }

AcApDocument* DocumentOf(const AcDbDatabase* db) {
    return db && Documents().documentOf ? Documents().documentOf(db) : nullptr;
}

// A write is refused only when the database belongs to a document and the installed query says the
// write lacks the lock. Side databases and runs with no queries installed always pass. The message
// is built only on refusal, which is why it is passed as a function.
bool WriteAllowed(AcDbDatabase* db, const std::function<std::string()>& what) {
    AcApDocument* doc = DocumentOf(db);
    if (!doc || !Documents().writeLacksLock || !Documents().writeLacksLock(doc)) return true;
    sim::Misuse("arx", "lock-violation", what() + " in a drawing that is not locked, from application context");
    return false;
}

bool WriteAllowed(AcDbDatabase* db, const char* what) {
    return WriteAllowed(db, [what] { return std::string(what); });
}

// Names of different lengths are unequal even if folding would match them; otherwise both are
// compared after FoldCase.
bool NamesEqual(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

namespace {
std::string Describe(const AcDbObject* obj) {
    // A line of 0 or less means no script line was recorded, so none is shown.
    int line = ObjectAccess::OpenLine(obj);
    std::string s = ClassName(obj) + " " + win::ToUtf8(obj->handle().text().GetString());
    if (line > 0) s += " (opened at script line " + std::to_string(line) + ")";
    return s;
}

// The open objects in the order they are reported: by address.
std::vector<AcDbObject*> OpenObjects() {
    // The slot list reorders itself on removal, so sorting by address gives a stable order for the
    // reports.
    std::vector<AcDbObject*> out = Db().open.objects();
    std::sort(out.begin(), out.end(), std::less<AcDbObject*>());
    return out;
}
}  // namespace

size_t OpenObjectCount() { return Db().open.size(); }

std::vector<std::string> OpenObjectDescriptions() {
    std::vector<std::string> out;
    for (AcDbObject* obj : OpenObjects()) out.push_back(Describe(obj));
    return out;
}

size_t LiveIteratorCount() { return static_cast<size_t>(Db().iterators); }
size_t NonResidentObjectCount() { return Db().nonResident.size(); }

// Any database without a document counts, so with no document queries installed every database
// counts as a side database.
size_t FreeDatabaseCount() {
    size_t n = 0;
    for (AcDbDatabase* db : Db().databases)
        if (!DocumentOf(db)) ++n;
    return n;
}

void SetDrawingFileHooks(const DrawingFileHooks& hooks) { Db().fileHooks = hooks; }

namespace {


void NoteOpen(AcDbObject* obj) {
    // Only the line is taken here: opens are many, reports few.
    if (ObjectAccess::Slot(obj) >= 0) return;
    Db().open.add(obj);
    ObjectAccess::SetOpenLine(obj, sim::Script::Get().CurrentLine());
}

void NoteClose(AcDbObject* obj) {
    // The object stays listed while any read or write open remains.
    if (ObjectAccess::OpenCount(obj) == 0) Db().open.remove(obj);
}

// Open counts at the start of the current dispatch.
std::map<AcDbObject*, int> g_openAtStart;
long g_iteratorsAtStart = 0;
size_t g_freeDbsAtStart = 0;

void BeginChecks() {
    g_openAtStart.clear();
    for (AcDbObject* obj : Db().open.objects()) g_openAtStart[obj] = ObjectAccess::OpenCount(obj);
    g_iteratorsAtStart = Db().iterators;
    g_freeDbsAtStart = FreeDatabaseCount();
}

// Objects absent from the snapshot count as 0 before. Iterators and side databases are compared as
// totals, so a dispatch that deletes one old iterator and leaves one new one shows no increase.
void EndChecks(const std::string& what) {
    for (AcDbObject* obj : OpenObjects()) {
        auto it = g_openAtStart.find(obj);
        int before = it == g_openAtStart.end() ? 0 : it->second;
        if (ObjectAccess::OpenCount(obj) > before)
            sim::Misuse("arx", "object-left-open", what + " left " + Describe(obj) + " open");
    }
    if (Db().iterators > g_iteratorsAtStart)
        sim::Misuse("arx", "iterator-left",
                    what + " left " + std::to_string(Db().iterators - g_iteratorsAtStart) + " iterator(s) undeleted");
    if (FreeDatabaseCount() > g_freeDbsAtStart)
        sim::Misuse("arx", "database-left", what + " left a side database undeleted");
    // What was reported is the new baseline, so it is reported once.
    BeginChecks();
}

// Unlike EndChecks, this reports everything still outstanding, with no baseline.
void FinishChecks() {
    for (AcDbObject* obj : OpenObjects())
        sim::Misuse("arx", "object-left-open", Describe(obj) + " still open at the end");
    if (!Db().nonResident.empty()) {
        std::string names;
        for (AcDbObject* obj : Db().nonResident.objects()) names += (names.empty() ? "" : ", ") + ClassName(obj);
        sim::Misuse("arx", "object-leak",
                    std::to_string(Db().nonResident.size()) + " object(s) neither added to a drawing nor deleted: " +
                        names);
    }
    if (Db().iterators > 0)
        sim::Misuse("arx", "iterator-left", std::to_string(Db().iterators) + " iterator(s) never deleted");
    if (FreeDatabaseCount() > 0) sim::Misuse("arx", "database-left", "a side database was never deleted");
}

void ResetState() {
    DbState& s = Db();
    // Documents are gone by now; what is left was leaked by a test.
    std::vector<AcDbDatabase*> dbs(s.databases.begin(), s.databases.end());
    for (AcDbDatabase* db : dbs)
        if (!DocumentOf(db)) delete db;
    std::vector<AcDbObject*> loose = s.nonResident.objects();
    for (AcDbObject* obj : loose) delete obj;
    s.nonResident.clear();
    s.open.clear();
    s.iterators = 0;
    s.internalDepth = 0;
    s.working = nullptr;
    g_openAtStart.clear();
    g_iteratorsAtStart = 0;
    g_freeDbsAtStart = 0;
}

}  // namespace

// The object leaves the non-resident list and enters the drawing already open for write, with no
// readers. NoteOpen lists it, so the code that added it must close it, or EndChecks reports it as
// left open. Raising the generation marks data derived from the drawing as stale.
void ObjectAccess::MakeResident(AcDbObject* obj, AcDbDatabase* db, unsigned long long serial, AcDbObjectId owner,
                                AcDbHandle handle) {
    Db().nonResident.remove(obj);
    obj->m_db = db;
    obj->m_serial = serial;
    obj->m_owner = owner;
    obj->m_handle = handle;
    obj->m_readers = 0;
    obj->m_writer = true;  // open for write by whoever added it
    ++db->impl()->generation;
    obj->m_new = true;
    NoteOpen(obj);
}

// A write open needs no writer and no readers. For example, two read opens followed by a write
// open gives eWasOpenForRead. A read open is refused while a writer holds the object, and readers
// stop at 256. Only write opens check the document lock and raise the drawing's generation.
Acad::ErrorStatus ObjectAccess::Open(AcDbObject* obj, AcDb::OpenMode mode) {
    if (mode == AcDb::kForWrite) {
        if (obj->m_writer) return Acad::eWasOpenForWrite;
        if (obj->m_readers > 0) return Acad::eWasOpenForRead;
        if (!WriteAllowed(obj->m_db, [obj] { return "opening " + ClassName(obj) + " for write"; }))
            return Acad::eLockViolation;
        obj->m_writer = true;
        ++obj->m_db->impl()->generation;
    } else {
        if (obj->m_writer) return Acad::eWasOpenForWrite;
        if (obj->m_readers >= 256) return Acad::eAtMaxReaders;
        ++obj->m_readers;
    }
    NoteOpen(obj);
    return Acad::eOk;
}

}  // namespace arxsim

using namespace arxsim;

// ---- handles and ids ---------------------------------------------------------------

AcDbHandle::AcDbHandle(const ACHAR* hex) {
    // The handle is parsed as hex digits, case insensitive. For example, "1f" gives 31. Any other
    // character turns the whole handle into 0, as a null or empty string does.
    m_value = 0;
    for (const ACHAR* p = hex; p && *p; ++p) {
        int d = (*p >= L'0' && *p <= L'9')   ? *p - L'0'
                : (*p >= L'a' && *p <= L'f') ? *p - L'a' + 10
                : (*p >= L'A' && *p <= L'F') ? *p - L'A' + 10
                                             : -1;
        if (d < 0) {
            m_value = 0;
            return;
        }
        m_value = m_value * 16 + static_cast<unsigned>(d);
    }
}

AcString AcDbHandle::text() const {
    wchar_t buf[24];
    // The result is uppercase hex without leading zeros; for example, 31 becomes "1F".
    std::swprintf(buf, 24, L"%llX", m_value);
    return AcString(buf);
}

void AcDbHandle::getIntoAsciiBuffer(ACHAR* buffer, size_t size) const {
    // A null buffer or a size of 0 is left untouched. Otherwise the text is cut to size - 1
    // characters, and the terminator always fits.
    if (!buffer || size == 0) return;
    std::wstring t = text().Str();
    size_t n = std::min(t.size(), size - 1);
    std::wmemcpy(buffer, t.c_str(), n);
    buffer[n] = 0;
}

const AcDbObjectId AcDbObjectId::kNull;

bool AcDbObjectId::isValid() const {
    const IdEntry* e = FindId(*this);
    // After a resident object is deleted, its entry stays in the table with a null object. That id
    // is then not valid, but it reads as erased, as an unknown id does.
    return e && e->db && e->object;
}

bool AcDbObjectId::isErased() const {
    const IdEntry* e = FindId(*this);
    return !e || !e->object || ObjectAccess::Erased(e->object);
}

AcDbDatabase* AcDbObjectId::database() const {
    const IdEntry* e = FindId(*this);
    return e ? e->db : nullptr;
}

AcDbHandle AcDbObjectId::handle() const {
    const IdEntry* e = FindId(*this);
    return e && e->object ? e->object->handle() : AcDbHandle();
}

AcRxClass* AcDbObjectId::objectClass() const {
    const IdEntry* e = FindId(*this);
    return e && e->object ? e->object->isA() : nullptr;
}

// ---- colours and extents --------------------------------------------------------------

Acad::ErrorStatus AcCmColor::setColorIndex(Adesk::UInt16 index) {
    // Indices above 257 are rejected. Setting an index clears any RGB value to -1.
    if (index > 257) return Acad::eInvalidInput;
    m_index = index;
    m_rgb = -1;
    return Acad::eOk;
}

Acad::ErrorStatus AcCmColor::setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue) {
    // An index outside 1..255 is replaced by 7, and the colour is packed with red in the high
    // byte. For example, (255, 128, 0) gives 0xFF8000.
    if (m_index < 1 || m_index > 255) m_index = 7;
    m_rgb = red << 16 | green << 8 | blue;
    return Acad::eOk;
}

// The corners start inverted, so the first point added with coordinates inside ±1e20 becomes both
// corners.
AcDbExtents::AcDbExtents() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint) {
    // Inverted corners are refused on every axis.
    if (minPoint.x > maxPoint.x || minPoint.y > maxPoint.y || minPoint.z > maxPoint.z) return Acad::eInvalidExtents;
    m_min = minPoint;
    m_max = maxPoint;
    return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& p) {
    // Geometry reaching past the range of numbers (an arc of radius 1e308
    // about 1e308) is measured to its end, the largest number, so extents
    // are always numbers a drawing file can hold; a NaN adds nothing.
    constexpr double kMost = std::numeric_limits<double>::max();
    const double x = std::clamp(p.x, -kMost, kMost), y = std::clamp(p.y, -kMost, kMost), z = std::clamp(p.z, -kMost, kMost);
    m_min.set(std::min(m_min.x, x), std::min(m_min.y, y), std::min(m_min.z, z));
    m_max.set(std::max(m_max.x, x), std::max(m_max.y, y), std::max(m_max.z, z));
}

void AcDbExtents::addExt(const AcDbExtents& e) {
    // Without this skip, adding an empty box would pull the corners out to its ±1e20 sentinels.
    if (e.isEmpty()) return;
    addPoint(e.m_min);
    addPoint(e.m_max);
}

// Both corners are moved by v and added, so the box grows to cover its shifted copy. For example,
// x in [0,1] with v.x = 2 becomes [0,3]; the box grows in one direction only.
void AcDbExtents::expandBy(const AcGeVector3d& v) {
    addPoint(m_min + v);
    addPoint(m_max + v);
}

void AcDbExtents::transformBy(const AcGeMatrix3d& m) {
    if (isEmpty()) return;
    AcDbExtents out;
    // Bits 0, 1 and 2 of i choose max or min for x, y and z, giving all eight corners. The result
    // is the axis-aligned box of the transformed corners, which can be larger than the tight box.
    // An empty box stays empty.
    for (int i = 0; i < 8; ++i)
        out.addPoint(m * AcGePoint3d(i & 1 ? m_max.x : m_min.x, i & 2 ? m_max.y : m_min.y, i & 4 ? m_max.z : m_min.z));
    *this = out;
}

// ---- objects ------------------------------------------------------------------------------

ACRX_DEFINE_MEMBERS(AcDbObject, AcRxObject, L"")

AcDbObject::AcDbObject() { Db().nonResident.add(this); }

// Every constructed object, copies included, starts on the non-resident list. FinishChecks reports
// it unless it is added to a drawing or deleted.
AcDbObject::AcDbObject(const AcDbObject& other) : AcRxObject(other) { Db().nonResident.add(this); }

AcDbObject::~AcDbObject() {
    DbState& s = Db();
    if (!m_db) {
        s.nonResident.remove(this);
        return;
    }
    s.open.remove(this);
    // During the database's own teardown, deleting resident objects is expected and is not
    // reported.
    if (m_dbDestroying) return;
    // Deleting a resident object: the drawing forgets it, its id reads as erased,
    // and what was worked out from the drawing (selection, extents) is stale.
    sim::Misuse("arx", "delete-resident", "delete of " + ClassName(this) + ", which belongs to a drawing");
    // The entry is kept with a null object rather than removed, so the id reads as erased instead
    // of as unknown.
    if (IdEntry* e = s.ids.find(m_serial)) e->object = nullptr;
    ++m_db->impl()->generation;
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId::fromSerial(m_serial); }
AcDbObjectId AcDbObject::ownerId() const { return m_owner; }
AcDbDatabase* AcDbObject::database() const { return m_db; }
AcDbHandle AcDbObject::handle() const { return m_handle; }

bool AcDbObject::assertReadEnabled() const {
    // Reads are allowed without an open for objects outside a drawing, during database teardown,
    // and under InternalAccess.
    if (!m_db || m_readers > 0 || m_writer || m_dbDestroying || InInternalAccess()) return true;
    sim::Misuse("arx", "use-after-close", "a member of " + ClassName(this) + " used while it is not open");
    return false;
}

Acad::ErrorStatus AcDbObject::assertWriteEnabled() const {
    if (!m_db || m_dbDestroying) return Acad::eOk;
    // Each permitted setter call on a resident object raises the drawing's generation, so data
    // worked out from the drawing is seen as stale.
    if (m_writer || InInternalAccess()) {
        ++m_db->impl()->generation;
        return Acad::eOk;
    }
    if (m_readers > 0)
        sim::Misuse("arx", "not-open-for-write", "a setter of " + ClassName(this) + " called on a read open");
    else
        sim::Misuse("arx", "use-after-close", "a setter of " + ClassName(this) + " used while it is not open");
    return Acad::eNotOpenForWrite;
}

// A write open closes at once and clears m_new, so isNewObject is true only until the first close
// after MakeResident. Read opens close one at a time. The object leaves the open list only when
// nothing remains open.
Acad::ErrorStatus AcDbObject::close() {
    if (!m_db) return Acad::eNotInDatabase;
    if (m_writer) {
        m_writer = false;
        m_new = false;
    } else if (m_readers > 0) {
        --m_readers;
    } else {
        sim::Misuse("arx", "double-close", "close of " + ClassName(this) + ", which is not open");
        return Acad::eInvalidOpenState;
    }
    NoteClose(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (!m_db) return Acad::eOk;
    if (m_writer) return Acad::eWasOpenForWrite;
    if (m_readers == 0) {
        sim::Misuse("arx", "use-after-close", "upgradeOpen of " + ClassName(this) + ", which is not open");
        return Acad::eInvalidOpenState;
    }
    // Only a sole reader can upgrade. The object stays in the open list because its open never
    // drops to zero.
    if (m_readers > 1) return Acad::eWasOpenForRead;
    if (!WriteAllowed(m_db, [this] { return "upgrading " + ClassName(this) + " to write"; }))
        return Acad::eLockViolation;
    m_readers = 0;
    m_writer = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (!m_db) return Acad::eOk;
    // If not open for write, the result is eWasOpenForRead when read opens exist and
    // eInvalidOpenState otherwise. A writer becomes exactly one reader.
    if (!m_writer) return m_readers > 0 ? Acad::eWasOpenForRead : Acad::eInvalidOpenState;
    m_writer = false;
    m_readers = 1;
    return Acad::eOk;
}

// The checks run in this order: write enablement, then the lock for resident objects, then a
// repeated erase. An unerase of an object that is not erased succeeds. subErase runs under
// InternalAccess, after m_erased is set, so its work needs no open.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    QEV_CHECK_WRITE();
    if (m_db && !WriteAllowed(m_db, [this] { return "erasing " + ClassName(this); })) return Acad::eLockViolation;
    if (erasing && m_erased) return Acad::eWasErased;
    if (!m_db) return erasing ? Acad::eNotInDatabase : Acad::eOk;
    m_erased = erasing;
    InternalAccess internal;
    subErase(erasing);
    return Acad::eOk;
}

bool AcDbObject::isErased() const { return m_erased; }
bool AcDbObject::isReadEnabled() const { return !m_db || m_readers > 0 || m_writer; }
bool AcDbObject::isWriteEnabled() const { return !m_db || m_writer; }
bool AcDbObject::isNewObject() const { return !m_db || m_new; }

Acad::ErrorStatus AcDbObject::addPersistentReactor(AcDbObjectId reactor) {
    QEV_CHECK_WRITE();
    // The reactor list is created only on first use, and a repeated id is ignored.
    if (!m_reactors) m_reactors = std::make_unique<AcDbObjectIdArray>();
    if (!m_reactors->contains(reactor)) m_reactors->append(reactor);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId reactor) {
    QEV_CHECK_WRITE();
    return m_reactors && m_reactors->remove(reactor) ? Acad::eOk : Acad::eKeyNotFound;
}

const AcDbObjectIdArray& AcDbObject::getPersistentReactors() const {
    assertReadEnabled();
    // Objects without reactors return a shared empty array instead of allocating one.
    static const AcDbObjectIdArray kNone;
    return m_reactors ? *m_reactors : kNone;
}

AcDbObject* AcDbObject::clone() const { return nullptr; }

// ---- owned-object iterator --------------------------------------------------------------

AcDbObjectIterator::AcDbObjectIterator(AcDbObjectIdArray ids) : m_ids(std::move(ids)) {
    // The live iterator count feeds the dispatch and end-of-run checks. Construction places the
    // iterator on the first id that is not erased.
    ++Db().iterators;
    skipErased();
}

AcDbObjectIterator::~AcDbObjectIterator() { --Db().iterators; }

void AcDbObjectIterator::skipErased() {
    while (m_pos < m_ids.length() && m_ids[m_pos].isErased()) ++m_pos;
}

bool AcDbObjectIterator::done() const { return m_pos >= m_ids.length(); }

// Going backwards past the first id sets m_pos to the length, so done() becomes true. For example,
// with 3 ids at position 0, one step back gives -1 and then 3.
void AcDbObjectIterator::step(bool backwards, bool skipDeleted) {
    if (backwards) {
        --m_pos;
        while (m_pos >= 0 && skipDeleted && m_ids[m_pos].isErased()) --m_pos;
        if (m_pos < 0) m_pos = m_ids.length();
        return;
    }
    ++m_pos;
    if (skipDeleted) skipErased();
}

void AcDbObjectIterator::start(bool atEnd) {
    // Starting at the end skips no erased ids. With no ids the position is -1, and objectId gives
    // a null id for it.
    m_pos = atEnd ? m_ids.length() - 1 : 0;
    if (!atEnd) skipErased();
}

AcDbObjectId AcDbObjectIterator::objectId() const { return done() || m_pos < 0 ? AcDbObjectId() : m_ids[m_pos]; }

AcDbEntity* AcDbObjectIterator::entity() const { return AcDbEntity::cast(PeekObject(objectId())); }

bool AcDbObjectIterator::seek(AcDbObjectId id) {
    // The first matching position is taken even if its id is erased.
    int i = m_ids.find(id);
    if (i < 0) return false;
    m_pos = i;
    return true;
}

// ---- opening objects and entity names ------------------------------------------------------

Acad::ErrorStatus AcDbObject::openOfClass(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                           const AcRxClass* cls) {
    // The checks run in order: null id, unknown id or no database, deleted object, erased object
    // (unless openErased is set), then wrong class. An open in a document that is not current is
    // only an advisory and still goes ahead. object stays null unless the result is eOk.
    object = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    const IdEntry* e = FindId(id);
    if (!e || !e->db) return Acad::eInvalidObjectId;
    AcDbObject* obj = e->object;
    if (!obj) return Acad::eWasErased;
    if (ObjectAccess::Erased(obj) && !openErased) return Acad::eWasErased;
    if (cls && !obj->isKindOf(cls)) return Acad::eNotThatKindOfClass;
    AcApDocument* doc = DocumentOf(e->db);
    if (doc && Documents().current && doc != Documents().current())
        sim::Advisory("arx", "other-document", "opening " + ClassName(obj) + " of a drawing that is not current");
    Acad::ErrorStatus es = ObjectAccess::Open(obj, mode);
    if (es == Acad::eOk) object = obj;
    return es;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    return acdbOpenObject(object, id, mode, openErased);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    return acdbOpenObject(entity, id, mode, openErased);
}

namespace {
// acdbGetObjectId accepts a name only when its second word equals this value.
constexpr Adesk::IntPtr kEntityNameTag = 0x454E54;  // tells entity names from selection-set names
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
    if (!name) return Acad::eInvalidInput;
    // Both words are zeroed first, so a failed call leaves a zero name.
    name[0] = name[1] = 0;
    if (id.isNull()) return Acad::eNullObjectId;
    const IdEntry* e = FindId(id);
    if (!e || !e->db) return Acad::eInvalidObjectId;
    // The first word carries the id's serial; acdbGetObjectId reverses this.
    name[0] = static_cast<Adesk::IntPtr>(id.serial());
    name[1] = kEntityNameTag;
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
    id = AcDbObjectId::kNull;
    // A serial of zero or less, or a second word other than the tag, is rejected before any table
    // lookup. The serial must still name an entry that has a database.
    if (!name || name[1] != kEntityNameTag || name[0] <= 0) return Acad::eInvalidAdsName;
    AcDbObjectId candidate = AcDbObjectId::fromSerial(static_cast<unsigned long long>(name[0]));
    const IdEntry* e = FindId(candidate);
    if (!e || !e->db) return Acad::eInvalidAdsName;
    id = candidate;
    return Acad::eOk;
}

// Both words must match, and a null name on either side gives 0.
int acdbNameEqual(const ads_name a, const ads_name b) { return a && b && a[0] == b[0] && a[1] == b[1] ? 1 : 0; }

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace arxsim {
void StartDbobject() {
    // ResetState and FinishChecks are this module's hooks, and BeginChecks and EndChecks are the
    // pair registered around each dispatch.
    sim::RegisterModuleHooks({"arx-db", ResetState, FinishChecks});
    sim::RegisterDispatchCheck({BeginChecks, EndChecks});
}
}  // namespace arxsim
