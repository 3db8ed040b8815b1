// The database of a drawing: its tables, header variables and objects, one
// per document, and the helpers that build drawings for tests.
#include <algorithm>
#include <cmath>

#include "dbimpl.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "arxinner/symtab.h"

using namespace arxsim;

namespace {

// Every document gets a default drawing.

template <class Record>
AcDbObjectId AddRecord(AcDbObjectId tableId, Record* record, const wchar_t* name) {
    // The table is looked up without an open, so it must already be open; in BuildDefaultDrawing
    // the tables stay open until the loop at its end closes them. If the table is missing or add
    // fails, the record is deleted here and kNull is returned, so the caller gives up the record
    // either way.
    AcDbSymbolTable* table = Peek<AcDbSymbolTable>(tableId);
    record->setName(name);
    AcDbObjectId id;
    if (!table || table->add(id, record) != Acad::eOk) {
        delete record;
        return AcDbObjectId::kNull;
    }
    record->close();
    return id;
}

// The table is added with no owner. addAcDbObject clears `id` first, so a failed add gives kNull.
// The table is left open here and is closed only after its records are added.
template <class Table>
AcDbObjectId AddTable(AcDbDatabase* db) {
    Table* table = new Table();
    AcDbObjectId id;
    db->addAcDbObject(id, table, AcDbObjectId::kNull);
    return id;
}

// Whether any object added to the database is still there.
bool HoldsObjects(const AcDbDatabase* db) {
    // Walks the drawing's serials in creation order. A serial whose entry has lost its object does
    // not count, so only objects still present make a database unfit for readDwgFile.
    return std::any_of(db->impl()->order.begin(), db->impl()->order.end(), [](unsigned long long serial) {
        const IdEntry* e = Db().ids.find(serial);
        return e && e->object;
    });
}

// `built` is set by BuildDefaultDrawing or by reading a file. A database made without a default
// drawing, and not read into yet, fails here and reports a Misuse.
bool Usable(const AcDbDatabase* db) {
    if (db->impl()->built) return true;
    sim::Misuse("arx", "empty-database", "a side database used before a drawing was read into it");
    return false;
}

template <class Table>
Acad::ErrorStatus OpenTable(const AcDbDatabase* db, AcDbObjectId id, Table*& table, AcDb::OpenMode mode) {
    // Cleared first, so a caller that gets eNoDatabase sees a null table and never a stale
    // pointer.
    table = nullptr;
    if (!Usable(db)) return Acad::eNoDatabase;
    return acdbOpenObject(table, id, mode);
}

}  // namespace

namespace arxsim {

// Null-safe, unlike most helpers here, which dereference `db` directly.
bool HasDrawing(const AcDbDatabase* db) { return db && db->impl()->built; }

void BuildDefaultDrawing(AcDbDatabase* db) {
    AcDbDatabase::Impl& d = *db->impl();
    // Runs once per database; a second call, or a call after a file was read, leaves the drawing
    // as it is.
    if (d.built) return;
    d.built = true;
    d.blockTable = AddTable<AcDbBlockTable>(db);
    d.layerTable = AddTable<AcDbLayerTable>(db);
    d.textStyleTable = AddTable<AcDbTextStyleTable>(db);
    d.linetypeTable = AddTable<AcDbLinetypeTable>(db);
    d.dimStyleTable = AddTable<AcDbDimStyleTable>(db);
    d.regAppTable = AddTable<AcDbRegAppTable>(db);
    d.ucsTable = AddTable<AcDbUCSTable>(db);
    d.viewTable = AddTable<AcDbViewTable>(db);
    d.viewportTable = AddTable<AcDbViewportTable>(db);

    d.ltByBlock = AddRecord(d.linetypeTable, new AcDbLinetypeTableRecord(), L"ByBlock");
    d.ltByLayer = AddRecord(d.linetypeTable, new AcDbLinetypeTableRecord(), L"ByLayer");
    auto* continuous = new AcDbLinetypeTableRecord();
    continuous->setComments(L"Solid line");
    d.ltContinuous = AddRecord(d.linetypeTable, continuous, L"Continuous");

    auto* zero = new AcDbLayerTableRecord();
    AcCmColor white;
    // Layer 0 gets color index 7.
    white.setColorIndex(7);
    zero->setColor(white);
    zero->setLinetypeObjectId(d.ltContinuous);
    d.layerZero = AddRecord(d.layerTable, zero, L"0");

    auto* standard = new AcDbTextStyleTableRecord();
    standard->setFileName(L"txt");
    d.textstyle = AddRecord(d.textStyleTable, standard, L"Standard");
    d.dimstyle = AddRecord(d.dimStyleTable, new AcDbDimStyleTableRecord(), L"Standard");
    AddRecord(d.regAppTable, new AcDbRegAppTableRecord(), L"ACAD");
    d.modelSpace = AddRecord(d.blockTable, new AcDbBlockTableRecord(), ACDB_MODEL_SPACE);
    d.paperSpace = AddRecord(d.blockTable, new AcDbBlockTableRecord(), ACDB_PAPER_SPACE);
    // The current layer starts as layer 0; setClayer later accepts only live layer records of this
    // database.
    d.clayer = d.layerZero;

    // Closes each table that AddTable left open. This happens only now, because AddRecord adds to
    // the tables without opening them.
    for (AcDbObjectId t : {d.blockTable, d.layerTable, d.textStyleTable, d.linetypeTable, d.dimStyleTable,
                           d.regAppTable, d.ucsTable, d.viewTable, d.viewportTable})
        PeekObject(t)->close();
}

void SetObjectHandle(AcDbObject* object, AcDbHandle handle) {
    // Null handles and objects in no database are ignored.
    if (!object || !object->database() || handle.isNull()) return;
    ObjectAccess::SetHandle(object, handle);
    AcDbDatabase::Impl& d = *object->database()->impl();
    // Moves the seed past the handle so that addAcDbObject never hands it out again. With handle
    // 0x20 and seed 5 the seed becomes 0x21; with handle 3 and seed 10 it stays at 10.
    if (handle.value() >= d.handseed) d.handseed = handle.value() + 1;
}

// With a null database both getters return a default-built value instead of failing.
Ucs GetUcs(const AcDbDatabase* db) { return db ? db->impl()->ucs : Ucs(); }
void SetUcs(AcDbDatabase* db, const Ucs& ucs) {
    if (db) db->impl()->ucs = ucs;
}
View GetView(const AcDbDatabase* db) { return db ? db->impl()->view : View(); }

std::optional<ViewWindow> WindowOfView(const View& view) {
    // The width follows the screen's aspect ratio. A view of height 10 at (0,0) gives halfHeight
    // 5, halfWidth 5·kScreenWidth/kScreenHeight, a window from (−halfWidth,−5) to (halfWidth,5)
    // and a scale of kScreenHeight/10 screen units per drawing unit.
    const double halfHeight = view.height / 2, halfWidth = halfHeight * kScreenWidth / kScreenHeight;
    ViewWindow window;
    window.min = AcGePoint3d(view.center.x - halfWidth, view.center.y - halfHeight, 0);
    window.max = AcGePoint3d(view.center.x + halfWidth, view.center.y + halfHeight, 0);
    window.scale = kScreenHeight / view.height;
    // A height too small for its scale is as undrawable as one past the
    // largest number: both leave a window or scale that is no number.
    const double numbers[] = {window.min.x, window.min.y, window.max.x, window.max.y, window.scale,
                              (window.max.x - window.min.x) * window.scale,
                              (window.max.y - window.min.y) * window.scale};
    // Written as `!(height > 0)`, the test turns away zero, negative and NaN heights. Height 0
    // would otherwise make the scale infinite.
    if (!(view.height > 0) || !std::all_of(std::begin(numbers), std::end(numbers), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    // Far out, a small view's corners round into each other: no window.
    if (!(window.max.x > window.min.x) || !(window.max.y > window.min.y)) return std::nullopt;
    return window;
}

bool SetView(AcDbDatabase* db, const View& view) {
    // A view WindowOfView refuses is not stored, and the old view stays.
    if (!db || !WindowOfView(view)) return false;
    db->impl()->view = view;
    return true;
}

// The entity belongs to this function from the start. It is deleted if the block cannot be opened
// for write or the append fails. Only on success is it closed, still in the block, and its id
// returned.
AcDbObjectId AddToBlock(AcDbObjectId block, AcDbEntity* entity) {
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, block, AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = record->appendAcDbEntity(id, entity);
    // The block is closed before the status is checked, so it is never left open on failure.
    record->close();
    if (es != Acad::eOk) {
        delete entity;
        return AcDbObjectId::kNull;
    }
    entity->close();
    return id;
}

// `db` must not be null; its model space id is kNull before a drawing is built, and the open then
// fails.
AcDbObjectId AddToModelSpace(AcDbDatabase* db, AcDbEntity* entity) { return AddToBlock(db->modelSpaceId(), entity); }

namespace {
// Adds a named record to the database's table of its kind; closed afterwards.
template <class Table, class Record>
AcDbObjectId AddNamed(AcDbDatabase* db, Record* record) {
    // The ownership rules are those of AddToBlock: the record is deleted on any failure, closed
    // and kept on success, and the table is closed before the status is checked.
    Table* table = nullptr;
    if (db->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) {
        delete record;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = table->add(id, record);
    table->close();
    if (es != Acad::eOk) {
        delete record;
        return AcDbObjectId::kNull;
    }
    record->close();
    return id;
}
}  // namespace

// Only name and origin are set; the record is added empty, and entities go in later through
// AddToBlock.
AcDbObjectId AddBlock(AcDbDatabase* db, const std::wstring& name, const AcGePoint3d& origin) {
    auto* record = new AcDbBlockTableRecord();
    record->setName(name.c_str());
    record->setOrigin(origin);
    return AddNamed<AcDbBlockTable>(db, record);
}

// Only name and color are set on the layer. Its linetype is whatever a new layer record starts
// with, and is not Continuous as layer 0's is.
AcDbObjectId AddLayer(AcDbDatabase* db, const std::wstring& name, int colorIndex) {
    auto* record = new AcDbLayerTableRecord();
    record->setName(name.c_str());
    AcCmColor color;
    color.setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
    record->setColor(color);
    return AddNamed<AcDbLayerTable>(db, record);
}

AcDbObjectId InsertBlock(AcDbDatabase* db, AcDbObjectId block, const AcGePoint3d& position, double scale,
                         double rotation) {
    // AcGeScale3d(scale) gives the same factor on all three axes. The rotation is in radians about
    // the reference's normal.
    auto* ref = new AcDbBlockReference(position, block);
    ref->setScaleFactors(AcGeScale3d(scale));
    ref->setRotation(rotation);
    AcDbBlockTableRecord* space = nullptr;
    // The reference goes into model space before its attributes are made. On failure it is deleted
    // and no attributes exist.
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete ref;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = space->appendAcDbEntity(id, ref);
    space->close();
    if (es != Acad::eOk) {
        delete ref;
        return AcDbObjectId::kNull;
    }
    // The definition is read without an open. A missing definition leaves the reference without
    // attributes but still returns its id.
    if (auto* definition = Peek<AcDbBlockTableRecord>(block)) {
        InternalAccess internal;
        for (AcDbObjectId entityId : arxsim::SymbolTableAccess::EntityIds(definition)) {
            auto* attdef = Peek<AcDbAttributeDefinition>(entityId);
            // Constant attribute definitions get no attribute on the reference, and neither do
            // erased ones.
            if (!attdef || attdef->isErased() || attdef->isConstant()) continue;
            auto* attribute = new AcDbAttribute();
            attribute->setPropertiesFrom(ref);
            // Each attribute takes the reference's properties, then its definition's values placed
            // by the reference's block transform.
            attribute->setAttributeFromBlock(attdef, ref->blockTransform());
            AcDbObjectId attributeId;
            // A failed append deletes that attribute and goes on with the next definition, so the
            // reference may end up with fewer attributes than the block defines.
            if (ref->appendAttribute(attributeId, attribute) == Acad::eOk)
                attribute->close();
            else
                delete attribute;
        }
    }
    // The reference stays open for write while its attributes are appended, and is closed only
    // here.
    ref->close();
    return id;
}

}  // namespace arxsim

// ---- the database ------------------------------------------------------------------------------

ACRX_DEFINE_MEMBERS(AcDbDatabase, AcRxObject, L"")

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool noDocument) : m_impl(std::make_unique<Impl>()) {
    m_impl->noDocument = noDocument;
    // Joining the run's set of databases lets workingDatabase tell a live pointer from one whose
    // database is gone.
    Db().databases.insert(this);
    if (buildDefaultDrawing) BuildDefaultDrawing(this);
}

// Two passes are made. First every object is marked as destroying before any is deleted. Then they
// are deleted in reverse creation order, so records go before the tables created ahead of them.
AcDbDatabase::~AcDbDatabase() {
    DbState& s = Db();
    for (unsigned long long serial : m_impl->order)
        if (IdEntry* e = s.ids.find(serial); e && e->object) ObjectAccess::MarkDestroying(e->object);
    for (auto it = m_impl->order.rbegin(); it != m_impl->order.rend(); ++it) {
        if (IdEntry* e = s.ids.find(*it)) delete e->object;
        // Erasing each serial makes every id of this drawing find nothing afterwards.
        s.ids.erase(*it);  // ids of this drawing are stale from now on
    }
    m_impl->order.clear();
    s.databases.erase(this);
    // If this was the working database, the working database falls back to the current drawing.
    if (s.working == this) s.working = nullptr;
}

// `id` is cleared first, so every failure leaves kNull. An object already in any database is
// refused.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object, AcDbObjectId owner) {
    id = AcDbObjectId::kNull;
    if (!object) return Acad::eNullObjectPointer;
    if (object->database()) return Acad::eAlreadyInDb;
    // Two numbers are taken: the serial comes from the run-wide counter and keys the id table,
    // while the handle comes from this drawing's seed. With seed 5 the object gets handle 5 and
    // the seed becomes 6.
    unsigned long long serial = sim::NewHandleValue();
    AcDbHandle handle(m_impl->handseed++);
    m_impl->order.push_back(serial);
    Db().ids.add(serial, IdEntry{this, object});
    ObjectAccess::MakeResident(object, this, serial, owner, handle);
    id = AcDbObjectId::fromSerial(serial);
    return Acad::eOk;
}

AcDbHandle AcDbDatabase::handseed() const { return AcDbHandle(m_impl->handseed); }
void AcDbDatabase::setHandseed(AcDbHandle next) {
    // A zero seed is ignored and the old seed kept.
    if (next.value() > 0) m_impl->handseed = next.value();
}
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool, const AcDbHandle& handle) const {
    id = AcDbObjectId::kNull;
    // Searches linearly in creation order and returns the first live object whose handle matches.
    // Deleted objects are skipped.
    for (unsigned long long serial : m_impl->order) {
        const IdEntry* e = Db().ids.find(serial);
        if (e && e->object && e->object->handle() == handle) {
            id = AcDbObjectId::fromSerial(serial);
            return Acad::eOk;
        }
    }
    return Acad::eUnknownHandle;
}

// A database that no document claims is a side database; this includes every database built
// directly by a caller.
bool AcDbDatabase::isSideDatabase() const { return !DocumentOf(this); }

// Every table getter goes through OpenTable, so a database without a drawing reports the Misuse
// and eNoDatabase instead of opening a null id.
Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->blockTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->layerTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->textStyleTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->linetypeTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getDimStyleTable(AcDbDimStyleTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->dimStyleTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->regAppTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getUCSTable(AcDbUCSTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->ucsTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getViewTable(AcDbViewTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->viewTable, t, m);
}
Acad::ErrorStatus AcDbDatabase::getViewportTable(AcDbViewportTable*& t, AcDb::OpenMode m) {
    return OpenTable(this, m_impl->viewportTable, t, m);
}

// Plain reads of stored ids, with no open; all are kNull until a drawing is built.
AcDbObjectId AcDbDatabase::blockTableId() const { return m_impl->blockTable; }
AcDbObjectId AcDbDatabase::layerTableId() const { return m_impl->layerTable; }
AcDbObjectId AcDbDatabase::textStyleTableId() const { return m_impl->textStyleTable; }
AcDbObjectId AcDbDatabase::linetypeTableId() const { return m_impl->linetypeTable; }
AcDbObjectId AcDbDatabase::dimStyleTableId() const { return m_impl->dimStyleTable; }
AcDbObjectId AcDbDatabase::regAppTableId() const { return m_impl->regAppTable; }
AcDbObjectId AcDbDatabase::UCSTableId() const { return m_impl->ucsTable; }
AcDbObjectId AcDbDatabase::viewTableId() const { return m_impl->viewTable; }
AcDbObjectId AcDbDatabase::viewportTableId() const { return m_impl->viewportTable; }
AcDbObjectId AcDbDatabase::modelSpaceId() const { return m_impl->modelSpace; }
AcDbObjectId AcDbDatabase::paperSpaceId() const { return m_impl->paperSpace; }
AcDbObjectId AcDbDatabase::layerZero() const { return m_impl->layerZero; }
AcDbObjectId AcDbDatabase::byLayerLinetype() const { return m_impl->ltByLayer; }
AcDbObjectId AcDbDatabase::byBlockLinetype() const { return m_impl->ltByBlock; }
AcDbObjectId AcDbDatabase::continuousLinetype() const { return m_impl->ltContinuous; }

namespace {
// A header variable naming a record must name a live record of its table.
bool RecordOf(AcDbObjectId id, const AcDbDatabase* db, AcRxClass* cls) {
    // The object is read without an open. It must belong to this very database, be of the record's
    // class (or derived from it), and not be erased.
    AcDbObject* obj = PeekObject(id);
    return obj && obj->database() == db && obj->isKindOf(cls) && !obj->isErased();
}
}  // namespace

AcDbObjectId AcDbDatabase::clayer() const { return m_impl->clayer; }
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
    // A record of another database, of the wrong table or erased is refused, and the old current
    // layer stays.
    if (!RecordOf(id, this, AcDbLayerTableRecord::desc())) return Acad::eInvalidInput;
    m_impl->clayer = id;
    return Acad::eOk;
}
AcDbObjectId AcDbDatabase::textstyle() const { return m_impl->textstyle; }
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
    if (!RecordOf(id, this, AcDbTextStyleTableRecord::desc())) return Acad::eInvalidInput;
    m_impl->textstyle = id;
    return Acad::eOk;
}
AcDbObjectId AcDbDatabase::dimstyle() const { return m_impl->dimstyle; }
Acad::ErrorStatus AcDbDatabase::setDimstyle(AcDbObjectId id) {
    if (!RecordOf(id, this, AcDbDimStyleTableRecord::desc())) return Acad::eInvalidInput;
    m_impl->dimstyle = id;
    return Acad::eOk;
}
double AcDbDatabase::dimscale() const { return m_impl->dimscale; }
Acad::ErrorStatus AcDbDatabase::setDimscale(double scale) {
    // Zero is allowed for dimscale. Negative values and NaN fail the negated test.
    if (!(scale >= 0)) return Acad::eInvalidInput;
    m_impl->dimscale = scale;
    return Acad::eOk;
}
double AcDbDatabase::ltscale() const { return m_impl->ltscale; }
Acad::ErrorStatus AcDbDatabase::setLtscale(double scale) {
    // Unlike dimscale, ltscale must be strictly positive, so zero is refused; NaN is refused as
    // well.
    if (!(scale > 0)) return Acad::eInvalidInput;
    m_impl->ltscale = scale;
    return Acad::eOk;
}
double AcDbDatabase::celtscale() const { return m_impl->celtscale; }
Acad::ErrorStatus AcDbDatabase::setCeltscale(double scale) {
    // The same strictly positive rule applies as for ltscale.
    if (!(scale > 0)) return Acad::eInvalidInput;
    m_impl->celtscale = scale;
    return Acad::eOk;
}
bool AcDbDatabase::mirrtext() const { return m_impl->mirrtext; }
Acad::ErrorStatus AcDbDatabase::setMirrtext(bool mirror) {
    m_impl->mirrtext = mirror;
    return Acad::eOk;
}
AcGePoint3d AcDbDatabase::insbase() const { return m_impl->insbase; }
Acad::ErrorStatus AcDbDatabase::setInsbase(const AcGePoint3d& base) {
    m_impl->insbase = base;
    return Acad::eOk;
}

namespace {
// Kept until the drawing changes: a save asks for both corners.
AcDbExtents ModelExtents(const AcDbDatabase* db) {
    auto* impl = db->impl();
    // `extentsGeneration` starts at ~0 while `generation` starts at 0, so the first call always
    // measures. Later calls reuse the result until some change raises the generation.
    if (impl->extentsGeneration == impl->generation) return impl->extents;
    AcDbExtents ext;
    InternalAccess internal;
    auto* space = Peek<AcDbBlockTableRecord>(db->modelSpaceId());
    // Without a model space the empty extents are returned and not cached.
    if (!space) return ext;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(space)) {
        auto* entity = Peek<AcDbEntity>(id);
        if (!entity || entity->isErased()) continue;
        AcDbExtents e;
        // An entity whose extents cannot be worked out adds nothing. With no measurable entities
        // the extents stay as default-built.
        if (entity->getGeomExtents(e) == Acad::eOk) ext.addExt(e);
    }
    impl->extents = ext;
    impl->extentsGeneration = impl->generation;
    return ext;
}
}  // namespace

// extmin and extmax share one measurement through the cache, so asking for both corners walks
// model space once.
AcGePoint3d AcDbDatabase::extmin() const { return ModelExtents(this).minPoint(); }
AcGePoint3d AcDbDatabase::extmax() const { return ModelExtents(this).maxPoint(); }

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const ACHAR*) {
    if (!fileName) return Acad::eInvalidInput;
    if (!Db().fileHooks.read) return Acad::eNotImplementedYet;
    // A database that is not built but already holds added objects is refused too. Only one made
    // with no default drawing and left empty can be read into.
    if (m_impl->built || HoldsObjects(this)) {
        sim::Misuse("arx", "read-into-drawing",
                    "readDwgFile into a database that already holds a drawing (make it with buildDefaultDrawing false)");
        return Acad::eInvalidInput;
    }
    Acad::ErrorStatus es = Db().fileHooks.read(this, fileName);
    // The file name is kept only after a successful read, so a failed read leaves originalFileName
    // as it was.
    if (es == Acad::eOk) m_impl->fileName = fileName;
    return es;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName) {
    if (!fileName) return Acad::eInvalidInput;
    if (!Db().fileHooks.write) return Acad::eNotImplementedYet;
    // Saving needs a drawing, so an unbuilt database reports the Misuse and eNoDatabase even
    // though a write hook is set.
    if (!Usable(this)) return Acad::eNoDatabase;
    Acad::ErrorStatus es = Db().fileHooks.write(this, fileName);
    if (es == Acad::eOk) m_impl->fileName = fileName;
    return es;
}

unsigned long long arxsim::DrawingGeneration(const AcDbDatabase* db) { return db->impl()->generation; }

std::shared_ptr<void>& arxsim::DrawingFileData(AcDbDatabase* db) { return db->impl()->fileData; }

std::vector<arxsim::HeaderValue>& arxsim::KeptHeader(AcDbDatabase* db) { return db->impl()->keptHeader; }

const arxsim::HeaderValue* arxsim::FindHeaderValue(const AcDbDatabase* db, const std::wstring& name) {
    // The first kept value whose name matches wins; null when none does.
    for (const HeaderValue& v : db->impl()->keptHeader)
        if (NamesEqual(v.name, name)) return &v;
    return nullptr;
}

// The pointer is the member string's buffer. A later successful readDwgFile or saveAs replaces the
// string and the pointer goes stale.
const ACHAR* AcDbDatabase::originalFileName() const { return m_impl->fileName.c_str(); }

// The checks run in a fixed order: null source, then bad name or self-insert, then unbuilt
// databases, then no hook, then a duplicate block name, and last the document lock. `blockId`
// stays kNull on each of these returns.
Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* source, bool) {
    blockId = AcDbObjectId::kNull;
    if (!source) return Acad::eNullObjectPointer;
    if (!name || !*name || source == this) return Acad::eInvalidInput;
    if (!Usable(this) || !Usable(source)) return Acad::eNoDatabase;
    if (!Db().fileHooks.insert) return Acad::eNotImplementedYet;
    if (auto* blocks = Peek<AcDbBlockTable>(m_impl->blockTable)) {
        InternalAccess internal;
        // The duplicate name is found by reading the block table without an open, before any lock
        // is asked for.
        if (blocks->has(name)) return Acad::eDuplicateRecordName;
    }
    if (!WriteAllowed(this, "inserting a drawing as a block")) return Acad::eLockViolation;
    return Db().fileHooks.insert(this, blockId, name, source);
}

// ---- working database ------------------------------------------------------------------------

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const {
    DbState& s = Db();
    // A pointer to a destroyed database is no longer in the set, so it is never returned. The
    // fallback is the current document's drawing.
    if (s.working && s.databases.count(s.working)) return s.working;
    return CurrentDrawing();
}

void AcDbHostApplicationServices::setWorkingDatabase(AcDbDatabase* db) { Db().working = db; }

AcDbHostApplicationServices* acdbHostApplicationServices() {
    // A function-local static, so every caller gets the same one instance, made on first use.
    static AcDbHostApplicationServices services;
    return &services;
}

