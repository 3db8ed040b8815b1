// The drawing database: ids, the open/close protocol and its checks, symbol
// tables, entity properties, extents and transforms.
#include <cmath>

#include "DrawingFixture.h"
#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "win/unicode.h"

namespace {

// Each test gets a new document from SetUp and works in that document's working database; the
// fatal check on a null database ends the test before its body runs.
class DbTest : public RunTest {
protected:
    void SetUp() override {
        m_doc = arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    // Appends a line in the z = 0 plane to model space and returns its id; the new entity is
    // passed to AddToModelSpace, so tests never close or delete it themselves.
    AcDbObjectId Line(double x1, double y1, double x2, double y2) {
        return arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
    }
    // Compares only x and y, each within tol, so z is never checked; the default of 1e-9 absorbs
    // rounding from trigonometry and transforms.
    static void ExpectPoint(const AcGePoint3d& p, double x, double y, double tol = 1e-9) {
        EXPECT_NEAR(p.x, x, tol);
        EXPECT_NEAR(p.y, y, tol);
    }
    AcApDocument* m_doc = nullptr;
    AcDbDatabase* m_db = nullptr;
};

// Lookups below use names in a letter case other than the stored one, such as "byblock" and
// "*paper_space", so passing shows that has() ignores case.
TEST_F(DbTest, DefaultDrawingHasItsRecordsAndNamesIgnoreCase) {
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(m_db->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableRecord* zero = nullptr;
    ASSERT_EQ(layers->getAt(L"0", zero, AcDb::kForRead), Acad::eOk);
    // Layer 0 of a new drawing carries colour index 7.
    EXPECT_EQ(zero->color().colorIndex(), 7);
    zero->close();
    layers->close();

    struct Case {
        AcDbObjectId table;
        const wchar_t* name;
    };
    // Each table is opened below through the common AcDbSymbolTable type, so one loop covers the
    // linetype, text style, dimension style and block tables.
    const Case cases[] = {{m_db->linetypeTableId(), L"BYLAYER"},   {m_db->linetypeTableId(), L"byblock"},
                          {m_db->linetypeTableId(), L"continuous"}, {m_db->textStyleTableId(), L"STANDARD"},
                          {m_db->dimStyleTableId(), L"standard"},   {m_db->blockTableId(), L"*MODEL_SPACE"},
                          {m_db->blockTableId(), L"*paper_space"}};
    for (const Case& c : cases) {
        AcDbSymbolTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, c.table, AcDb::kForRead), Acad::eOk);
        // The name goes into the failure message converted to UTF-8.
        EXPECT_TRUE(table->has(c.name)) << win::ToUtf8(c.name);
        table->close();
    }
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(m_db->getBlockTable(blocks), Acad::eOk);
    AcDbObjectId ms;
    // The model space found by the ACDB_MODEL_SPACE name must be the very id that modelSpaceId()
    // gives.
    EXPECT_EQ(blocks->getAt(ACDB_MODEL_SPACE, ms), Acad::eOk);
    EXPECT_EQ(ms, m_db->modelSpaceId());
    blocks->close();
    // Header defaults of a new drawing: the current layer is layer 0, DIMSCALE is 1 and MIRRTEXT
    // is off.
    EXPECT_EQ(m_db->clayer(), m_db->layerZero());
    EXPECT_EQ(m_db->dimscale(), 1.0);
    EXPECT_FALSE(m_db->mirrtext());
}

// Each broken open rule yields its own status, and opens that fail leave nothing counted as open.
TEST_F(DbTest, OpenRulesGiveTheirStatus) {
    AcDbObjectId line = Line(0, 0, 10, 0);
    AcDbObject* obj = nullptr;
    // A null id is caught before any lookup.
    EXPECT_EQ(acdbOpenAcDbObject(obj, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);

    AcDbCircle* circle = nullptr;
    // Asking for the wrong class fails and leaves the out pointer null, while asking for a base
    // class of the object's real class succeeds.
    EXPECT_EQ(acdbOpenObject(circle, line, AcDb::kForRead), Acad::eNotThatKindOfClass);
    EXPECT_EQ(circle, nullptr);
    AcDbCurve* curve = nullptr;
    ASSERT_EQ(acdbOpenObject(curve, line, AcDb::kForRead), Acad::eOk);  // a line is a curve
    AcDbLine* again = nullptr;
    ASSERT_EQ(acdbOpenObject(again, line, AcDb::kForRead), Acad::eOk);  // many readers
    AcDbLine* writer = nullptr;
    // A write open is refused while any reader holds the object; it succeeds only once both
    // readers, curve and again, have closed.
    EXPECT_EQ(acdbOpenObject(writer, line, AcDb::kForWrite), Acad::eWasOpenForRead);
    curve->close();
    again->close();
    ASSERT_EQ(acdbOpenObject(writer, line, AcDb::kForWrite), Acad::eOk);
    // While the object is open for write, even a read open is refused.
    EXPECT_EQ(acdbOpenObject(again, line, AcDb::kForRead), Acad::eWasOpenForWrite);
    EXPECT_EQ(writer->erase(), Acad::eOk);
    writer->close();
    // Once erased, a plain read fails; the fourth argument set to true opens erased objects, which
    // then report isErased().
    EXPECT_EQ(acdbOpenObject(again, line, AcDb::kForRead), Acad::eWasErased);
    ASSERT_EQ(acdbOpenObject(again, line, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(again->isErased());
    again->close();

    // A symbol-table record is no entity, and an entity no record.
    AcDbEntity* entity = nullptr;
    // The check runs both ways: a layer record is not an entity, and a line is not a symbol-table
    // record.
    EXPECT_EQ(acdbOpenAcDbEntity(entity, m_db->layerZero(), AcDb::kForRead), Acad::eNotThatKindOfClass);
    AcDbSymbolTableRecord* record = nullptr;
    AcDbObjectId other = Line(0, 0, 1, 1);
    EXPECT_EQ(acdbOpenObject(record, other, AcDb::kForRead), Acad::eNotThatKindOfClass);
    // Every successful open above has been closed, so nothing remains on the open list.
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

// An object takes at most 256 readers at once: all 256 opens succeed and the 257th gets
// eAtMaxReaders.
TEST_F(DbTest, ReadersAreLimited) {
    AcDbObjectId line = Line(0, 0, 10, 0);
    std::vector<AcDbLine*> opens(256);
    for (auto& p : opens) ASSERT_EQ(acdbOpenObject(p, line, AcDb::kForRead), Acad::eOk);
    AcDbLine* one = nullptr;
    EXPECT_EQ(acdbOpenObject(one, line, AcDb::kForRead), Acad::eAtMaxReaders);
    // Each of the 256 readers is closed so the test ends with nothing open.
    for (auto* p : opens) p->close();
}

// After its document closes, an id stops working in every form, and its serial is not given to a
// later object.
TEST_F(DbTest, IdsOfAClosedDrawingFailCleanlyAndAreNeverReused) {
    AcDbObjectId line = Line(0, 0, 10, 0);
    ads_name name;
    // An ads_name and an id convert into each other: back must equal the id the name was made
    // from.
    ASSERT_EQ(acdbGetAdsName(name, line), Acad::eOk);
    AcDbObjectId back;
    ASSERT_EQ(acdbGetObjectId(back, name), Acad::eOk);
    EXPECT_EQ(back, line);
    EXPECT_EQ(line.database(), m_db);

    // Closing the document ends its database; the id held from before now fails to open, reports
    // no database, is invalid, and its ads_name no longer maps to an id.
    arxsim::CloseDocument(m_doc);
    AcDbLine* p = nullptr;
    EXPECT_EQ(acdbOpenObject(p, line, AcDb::kForRead), Acad::eInvalidObjectId);
    EXPECT_EQ(line.database(), nullptr);
    EXPECT_FALSE(line.isValid());
    EXPECT_NE(acdbGetObjectId(back, name), Acad::eOk);

    // The new document's first object gets a larger serial than the one from the closed document,
    // and the old id still does not open once a new database exists.
    arxsim::NewDocument();
    AcDbObjectId fresh = arxsim::AddToModelSpace(acdbHostApplicationServices()->workingDatabase(),
                                                 new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_GT(fresh.serial(), line.serial());
    EXPECT_EQ(acdbOpenObject(p, line, AcDb::kForRead), Acad::eInvalidObjectId);

    // Serials no object ever had, far past any handed out, fail the same way.
    for (unsigned long long serial : {fresh.serial() + 1, fresh.serial() + 100000, 1ull << 40, ~0ull >> 1}) {
        // Candidates are one past the newest serial, 100000 past it, 2^40 and the largest value
        // with the top bit clear; each makes an invalid id that does not open.
        AcDbObjectId made = AcDbObjectId::fromSerial(serial);
        EXPECT_FALSE(made.isValid()) << serial;
        EXPECT_EQ(acdbOpenObject(p, made, AcDb::kForRead), Acad::eInvalidObjectId) << serial;
        // A name built from the serial and the real name's second slot is refused as an ads_name
        // rather than mapped to some object.
        ads_name forged = {static_cast<Adesk::IntPtr>(serial), name[1]};
        EXPECT_EQ(acdbGetObjectId(back, forged), Acad::eInvalidAdsName) << serial;
    }
}

// The open list holds objects, not opens, and entries leave in any order; the non-resident count
// tracks objects made with new and not yet in a database.
TEST_F(DbTest, OpenAndLooseObjectsAreCountedInWhateverOrderTheyEnd) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(Line(0, 0, i + 1, 0));
    std::vector<AcDbLine*> lines(4);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(acdbOpenObject(lines[i], ids[i], AcDb::kForRead), Acad::eOk);
    // Opening ids[3] a second time adds no entry, so four objects give a count of 4, but ids[3]
    // now needs two closes.
    ASSERT_EQ(acdbOpenObject(lines[3], ids[3], AcDb::kForRead), Acad::eOk);  // twice: one entry
    EXPECT_EQ(arxsim::OpenObjectCount(), 4u);
    // Closing 1, 3 and 0 leaves ids[3] with its second reader plus ids[2]: count 2; the next close
    // of ids[3] leaves only ids[2].
    for (int i : {1, 3, 0}) lines[i]->close();
    EXPECT_EQ(arxsim::OpenObjectCount(), 2u);
    lines[3]->close();
    EXPECT_EQ(arxsim::OpenObjectCount(), 1u);
    ASSERT_EQ(arxsim::OpenObjectDescriptions().size(), 1u);
    // A description is the class name, a space and the handle text of the object still open.
    EXPECT_EQ(arxsim::OpenObjectDescriptions()[0], "AcDbLine " + win::ToUtf8(ids[2].handle().text().GetString()));
    lines[2]->close();
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);

    // The count is taken as a baseline: three loose lines add 3, and deleting one leaves it at
    // before + 2.
    size_t before = arxsim::NonResidentObjectCount();
    std::vector<AcDbLine*> loose;
    for (int i = 0; i < 3; ++i) loose.push_back(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(i + 1, 0, 0)));
    delete loose[0];
    EXPECT_EQ(arxsim::NonResidentObjectCount(), before + 2);
    // Appending loose[2] makes it resident, which takes it out of the count; with loose[1] deleted
    // too, the count is back at the baseline.
    EXPECT_FALSE(arxsim::AddToModelSpace(m_db, loose[2]).isNull());
    delete loose[1];
    EXPECT_EQ(arxsim::NonResidentObjectCount(), before);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

// A handle finds its object, a handle set by hand is kept, and new handles continue after it.
TEST_F(DbTest, HandlesFindTheirObjectsAndKeepTheirFileValue) {
    AcDbObjectId a = Line(0, 0, 1, 0);
    AcDbObjectId found;
    // The false argument asks only for a lookup; the handle of the line just added finds the same
    // id.
    ASSERT_EQ(m_db->getAcDbObjectId(found, false, a.handle()), Acad::eOk);
    EXPECT_EQ(found, a);
    // Setting a handle of 0x2A0 makes the next object 0x2A1, so new handles are given above the
    // largest one set.
    arxsim::SetObjectHandle(arxsim::PeekObject(a), AcDbHandle(L"2A0"));
    EXPECT_EQ(a.handle().text(), L"2A0");
    AcDbObjectId b = Line(0, 0, 2, 0);
    EXPECT_EQ(b.handle().value(), 0x2A1u);  // later objects come after it
    // 0xFFFFF was never given out here, so the lookup reports eUnknownHandle.
    EXPECT_EQ(m_db->getAcDbObjectId(found, false, AcDbHandle(0xFFFFFu)), Acad::eUnknownHandle);
}

// Each ExpectMisuse names the diagnostic the following call must record, so it is always called
// before the misuse it announces.
TEST_F(DbTest, MisuseOfOpenObjectsIsRecorded) {
    AcDbObjectId id = Line(0, 0, 10, 0);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    sim::ExpectMisuse("not-open-for-write");
    // A setter on a read-open object returns eNotOpenForWrite and leaves the start point at (0, 0,
    // 0).
    EXPECT_EQ(line->setStartPoint(AcGePoint3d(5, 5, 0)), Acad::eNotOpenForWrite);
    EXPECT_TRUE(line->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    line->close();
    sim::ExpectMisuse("use-after-close");
    // Reading through the pointer after close is recorded, and so is a second close.
    line->startPoint();
    sim::ExpectMisuse("double-close");
    line->close();

    // delete of a resident object: recorded, and the id reads as erased.
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
    // Deleting an object that belongs to the database is recorded; afterwards its id reads as
    // erased and the open list is empty.
    sim::ExpectMisuse("delete-resident");
    delete line;
    EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eWasErased);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

// EndDispatch reports what was opened during the dispatch and is still open: here an open line and
// an iterator that was never deleted.
TEST_F(DbTest, DispatchEndReportsObjectsAndIteratorsLeftOpen) {
    AcDbObjectId id = Line(0, 0, 10, 0);
    arxsim::BeginDispatch();
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, m_db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(ms->newIterator(it), Acad::eOk);
    // The block record is closed, but the iterator made from it is not deleted, which is what
    // "iterator-left" reports.
    ms->close();
    sim::ExpectMisuse("object-left-open");
    sim::ExpectMisuse("iterator-left");
    arxsim::EndDispatch("test dispatch");
    // The line left open is reported exactly once.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "object-left-open"), 1u);
    // Reported once: the next dispatch starts from here.
    arxsim::BeginDispatch();
    // A second dispatch while the line is still open adds no report, as the count stays 1; the
    // line and iterator are cleaned up only afterwards.
    arxsim::EndDispatch("next");
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "object-left-open"), 1u);
    line->close();
    delete it;
}

// In the application context a write open needs the document locked; a read does not.
TEST_F(DbTest, WriteFromApplicationContextNeedsALock) {
    AcDbObjectId id = Line(0, 0, 10, 0);
    // Every open below runs while app is in scope.
    arxsim::ContextScope app(arxsim::Context::Application);
    AcDbLine* line = nullptr;
    sim::ExpectMisuse("lock-violation");
    // Without the lock the write open fails with eLockViolation and is recorded as misuse.
    EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eLockViolation);
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);  // reading needs no lock
    line->close();
    // With the document locked the write open succeeds; the lock is released at the end.
    acDocManager->lockDocument(m_doc);
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
    line->close();
    acDocManager->unlockDocument(m_doc);
}

// An entity appended without a layer, colour or linetype takes the database defaults, while
// whatever was set before appending is kept.
TEST_F(DbTest, AppendTakesTheDatabaseDefaultsForWhatWasNotSet) {
    // The third argument is the layer's colour index: MARK gets 1, bend gets 2.
    AcDbObjectId mark = arxsim::AddLayer(m_db, L"MARK", 1);
    AcDbObjectId bend = arxsim::AddLayer(m_db, L"bend", 2);
    // With MARK current, the line appended next without a layer lands on MARK.
    ASSERT_EQ(m_db->setClayer(mark), Acad::eOk);
    AcDbObjectId plain = Line(0, 0, 1, 0);
    auto* preset = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    // Setting a layer by name works before the entity is appended; an unknown name returns
    // eKeyNotFound and leaves the earlier layer in place.
    EXPECT_EQ(preset->setLayer(L"BEND"), Acad::eOk);  // names ignore case
    EXPECT_EQ(preset->setColorIndex(3), Acad::eOk);
    EXPECT_EQ(preset->setLayer(L"NoSuchLayer"), Acad::eKeyNotFound);
    AcDbObjectId kept = arxsim::AddToModelSpace(m_db, preset);
    // A text made with a null style id takes the database's current text style on appending.
    AcDbObjectId text = arxsim::AddToModelSpace(m_db, new AcDbText(AcGePoint3d(0, 0, 0), L"A", AcDbObjectId::kNull, 2.5));

    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, plain, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(e->layerId(), mark);
    EXPECT_EQ(e->layer(), L"MARK");
    // Colour index 256 means ByLayer; together with the ByLayer linetype these are the defaults
    // filled in.
    EXPECT_EQ(e->colorIndex(), 256);
    EXPECT_EQ(e->linetypeId(), m_db->byLayerLinetype());
    e->close();
    ASSERT_EQ(acdbOpenAcDbEntity(e, kept, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(e->layerId(), bend);
    // The layer name reads back as stored, "bend", not as it was written to setLayer.
    EXPECT_EQ(e->layer(), L"bend");
    EXPECT_EQ(e->colorIndex(), 3);
    e->close();
    AcDbText* t = nullptr;
    ASSERT_EQ(acdbOpenObject(t, text, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(t->textStyle(), m_db->textstyle());
    t->close();
}

// Layer and block records share the name rule except for a leading asterisk, which only a block
// record accepts.
TEST_F(DbTest, SymbolNamesFollowTheNameRule) {
    struct Case {
        const wchar_t* name;
        Acad::ErrorStatus layer;
        Acad::ErrorStatus block;
    };
    // Refused for both: empty, a leading or trailing space, and names holding <, a comma, a
    // backquote or an inner *; "*U12" passes for blocks only.
    const Case cases[] = {
        {L"MARK", Acad::eOk, Acad::eOk},
        {L"宋体 层", Acad::eOk, Acad::eOk},
        {L"", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
        {L" lead", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
        {L"trail ", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
        {L"a<b", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
        {L"a,b", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
        {L"a`b", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
        {L"*U12", Acad::eInvalidSymbolTableName, Acad::eOk},
        {L"a*b", Acad::eInvalidSymbolTableName, Acad::eInvalidSymbolTableName},
    };
    for (const Case& c : cases) {
        // Both records are new each round; the layer is first named "keep" so a refused name can
        // be seen to leave the old one.
        AcDbLayerTableRecord layer;
        AcDbBlockTableRecord block;
        EXPECT_EQ(layer.setName(L"keep"), Acad::eOk);
        EXPECT_EQ(layer.setName(c.name), c.layer) << win::ToUtf8(c.name);
        EXPECT_EQ(block.setName(c.name), c.block) << win::ToUtf8(c.name);
        AcString name;
        layer.getName(name);
        // An accepted name replaces "keep"; a refused one leaves it.
        EXPECT_EQ(name, c.layer == Acad::eOk ? c.name : L"keep");
    }
    // Length limit: 255 characters pass, 256 are refused.
    EXPECT_EQ(AcDbLayerTableRecord().setName(std::wstring(256, L'x').c_str()), Acad::eInvalidSymbolTableName);
    EXPECT_EQ(AcDbLayerTableRecord().setName(std::wstring(255, L'x').c_str()), Acad::eOk);
}

// Names are unique regardless of case, erased records are hidden from lookups unless asked for,
// and adding needs write access.
TEST_F(DbTest, TablesRefuseDuplicatesAndHideErasedRecords) {
    AcDbObjectId mark = arxsim::AddLayer(m_db, L"Mark");
    // AddLayer returns a null id for a name that differs from an existing one only in case.
    EXPECT_TRUE(arxsim::AddLayer(m_db, L"MARK").isNull());  // duplicate, case ignored

    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, mark, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(rec->erase(), Acad::eOk);
    rec->close();
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(m_db->getLayerTable(layers), Acad::eOk);
    AcDbObjectId id;
    // Without the third argument the erased record is not found; with true it is, and it is the
    // one erased. has() passes over it too.
    EXPECT_EQ(layers->getAt(L"mark", id), Acad::eKeyNotFound);
    EXPECT_EQ(layers->getAt(L"mark", id, true), Acad::eOk);
    EXPECT_EQ(id, mark);
    EXPECT_FALSE(layers->has(L"MARK"));
    layers->close();
    // Once the old record is erased, the same name can be added again.
    EXPECT_FALSE(arxsim::AddLayer(m_db, L"MARK").isNull());  // the name is free again

    // Adding needs the table open for write.
    ASSERT_EQ(m_db->getLayerTable(layers), Acad::eOk);
    // The table is open in getLayerTable's default mode, which add refuses; the record, never
    // taken by the table, is deleted by the test.
    auto* late = new AcDbLayerTableRecord();
    late->setName(L"late");
    sim::ExpectMisuse("not-open-for-write");
    EXPECT_EQ(layers->add(late), Acad::eNotOpenForWrite);
    layers->close();
    delete late;
}

// Block records iterate in creation order, skipping erased entities unless asked not to.
TEST_F(DbTest, IteratorsWalkInCreationOrder) {
    AcDbObjectId a = Line(0, 0, 1, 0), b = Line(0, 0, 2, 0), c = Line(0, 0, 3, 0);
    AcDbLine* lb = nullptr;
    ASSERT_EQ(acdbOpenObject(lb, b, AcDb::kForWrite), Acad::eOk);
    lb->erase();
    lb->close();
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, m_db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    ASSERT_EQ(ms->newIterator(it), Acad::eOk);
    std::vector<AcDbObjectId> seen;
    // b was erased above, so the default walk gives a and c.
    for (; !it->done(); it->step()) seen.push_back(it->entityId());
    EXPECT_EQ(seen, (std::vector<AcDbObjectId>{a, c}));
    delete it;
    // newIterator's third argument and step's second, set to false, keep erased entities, so b
    // appears between a and c.
    ASSERT_EQ(ms->newIterator(it, true, false), Acad::eOk);
    seen.clear();
    for (; !it->done(); it->step(true, false)) seen.push_back(it->entityId());
    EXPECT_EQ(seen, (std::vector<AcDbObjectId>{a, b, c}));
    delete it;
    ms->close();

    // Hidden layers are skipped unless asked for.
    AcDbObjectId hidden = arxsim::AddLayer(m_db, L"hidden");
    // The new layer is made hidden, so the default layer walk counts only layer 0.
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, hidden, AcDb::kForWrite), Acad::eOk);
    rec->setIsHidden(true);
    rec->close();
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(m_db->getLayerTable(layers), Acad::eOk);
    AcDbLayerTableIterator* li = nullptr;
    ASSERT_EQ(layers->newIterator(li), Acad::eOk);
    int count = 0;
    for (; !li->done(); li->step()) ++count;
    EXPECT_EQ(count, 1);
    // With hidden layers no longer skipped, the count is 2: layer 0 and hidden.
    li->setSkipHidden(false);
    count = 0;
    for (; !li->done(); li->step()) ++count;
    EXPECT_EQ(count, 2);
    delete li;
    layers->close();
}

// Each case lists the expected extents (x0, y0)-(x1, y1); arcs reach past their end points
// wherever they cross an axis direction.
TEST_F(DbTest, ExtentsOfCurves) {
    struct Case {
        const char* what;
        AcDbEntity* entity;
        double x0, y0, x1, y1;
    };
    auto* poly = new AcDbPolyline();
    // A bulge of 1 makes a half circle of radius 5 from (0, 0) to (10, 0) that sags below, so y
    // runs from -5 to 0.
    poly->addVertexAt(0, AcGePoint2d(0, 0), 1.0);  // a half circle to the right of travel, down
    poly->addVertexAt(1, AcGePoint2d(10, 0));
    // Circle: centre (1, 2) ± 3 gives (-2, -1)-(4, 5). Arc 45° to 135°: ends at x = ±7.07, y =
    // 7.07, and 90° lies between, so y reaches 10. Arc -90° to 90°: ends at (0, ∓10), and 0° lies
    // between, so x reaches 10.
    const Case cases[] = {
        {"line", new AcDbLine(AcGePoint3d(5, 1, 0), AcGePoint3d(-2, 4, 0)), -2, 1, 5, 4},
        {"circle", new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, 3), -2, -1, 4, 5},
        {"arc over the top", new AcDbArc(AcGePoint3d(0, 0, 0), 10, PI / 4, 3 * PI / 4), -7.0710678118654755,
         7.0710678118654755, 7.0710678118654755, 10},
        {"arc across zero", new AcDbArc(AcGePoint3d(0, 0, 0), 10, -PI / 2, PI / 2), 0, -10, 10, 10},
        {"bulged polyline", poly, 0, -5, 10, 0},
    };
    for (const Case& c : cases) {
        // ExtentsOf takes the id of the entity just appended; each case's entity pointer is handed
        // to AddToModelSpace.
        AcDbExtents e = ExtentsOf(arxsim::AddToModelSpace(m_db, c.entity));
        ExpectPoint(e.minPoint(), c.x0, c.y0, 1e-9);
        ExpectPoint(e.maxPoint(), c.x1, c.y1, 1e-9);
        SCOPED_TRACE(c.what);
    }
    // Database extents are the union of all five: x min -7.07 from the first arc, y min -10 from
    // the second, and 10 for both maxima.
    ExpectPoint(m_db->extmin(), -7.0710678118654755, -10);
    ExpectPoint(m_db->extmax(), 10, 10);
}

// A drawing with nothing in it has its minimum above its maximum, 1e20 against -1e20, so the first
// point added replaces both.
TEST_F(DbTest, EmptyDrawingHasInvertedExtents) {
    EXPECT_EQ(m_db->extmin().x, 1e20);
    EXPECT_EQ(m_db->extmax().y, -1e20);
}

TEST_F(DbTest, TextMetricModelPlacesTheBox) {
    // The expected widths fit 0.6 × height × width factor per Latin letter: "AB" at height 2 gives
    // 2 × 0.6 × 2 = 2.4.
    EXPECT_DOUBLE_EQ(acdbTextWidth(L"AB", 2, 1), 2.4);
    // "A B" at height 1: the two letters give 1.2 and the space adds 0.5.
    EXPECT_DOUBLE_EQ(acdbTextWidth(L"A B", 1, 1), 1.7);
    // The two CJK characters fit a full 1.0 each: 2 × 1.0 × 3 × 0.8 = 4.8.
    EXPECT_DOUBLE_EQ(acdbTextWidth(L"工艺", 3, 0.8), 4.8);
    // %%C counts as one character, so three characters give 3 × 0.6 = 1.8.
    EXPECT_DOUBLE_EQ(acdbTextWidth(L"%%C10", 1, 1), 1.8);
    // In "5%%%" the %%% counts as one character, so 2 × 0.6 = 1.2.
    EXPECT_DOUBLE_EQ(acdbTextWidth(L"5%%%", 1, 1), 1.2);

    // Center puts half the width, 2.4, on each side of x = 10 (7.6 to 12.4) and Right ends the box
    // at 10; Base starts it at y = 10, Top ends it there, and VertMid or Mid centre the height 2
    // on y = 10, from 9 to 11.
    struct Case {
        AcDb::TextHorzMode h;
        AcDb::TextVertMode v;
        double x0, y0, x1, y1;
    };
    // "ABCD" at height 2: width 4.8, alignment point (10, 10).
    const Case cases[] = {
        {AcDb::kTextCenter, AcDb::kTextBase, 7.6, 10, 12.4, 12},
        {AcDb::kTextRight, AcDb::kTextTop, 5.2, 8, 10, 10},
        {AcDb::kTextCenter, AcDb::kTextVertMid, 7.6, 9, 12.4, 11},
        {AcDb::kTextMid, AcDb::kTextBase, 7.6, 9, 12.4, 11},
    };
    for (const Case& c : cases) {
        auto* t = new AcDbText(AcGePoint3d(0, 0, 0), L"ABCD", AcDbObjectId::kNull, 2);
        t->setHorizontalMode(c.h);
        t->setVerticalMode(c.v);
        t->setAlignmentPoint(AcGePoint3d(10, 10, 0));
        AcDbExtents e = ExtentsOf(arxsim::AddToModelSpace(m_db, t));
        ExpectPoint(e.minPoint(), c.x0, c.y0);
        ExpectPoint(e.maxPoint(), c.x1, c.y1);
    }

    // A middle-centre cell stays about its alignment point when it narrows.
    AcDbText cell(AcGePoint3d(0, 0, 0), L"ABCD", AcDbObjectId::kNull, 2);
    // Width factor 0.5 halves the width to 2.4, so the left edge sits at 10 - 1.2 = 8.8 and the
    // bottom at 10 - 1 = 9.
    cell.setHorizontalMode(AcDb::kTextCenter);
    cell.setVerticalMode(AcDb::kTextVertMid);
    cell.setAlignmentPoint(AcGePoint3d(10, 10, 0));
    cell.setWidthFactor(0.5);
    ExpectPoint(cell.position(), 8.8, 9);

    AcDbText empty(AcGePoint3d(0, 0, 0), L"", AcDbObjectId::kNull, 2);
    AcDbExtents e;
    // A text with an empty string has no box and reports eInvalidExtents.
    EXPECT_EQ(empty.getGeomExtents(e), Acad::eInvalidExtents);
}

// BlockTest adds Frame, which builds the block definition the reference tests insert.
class BlockTest : public DbTest {
protected:
    // A 10 x 5 rectangle with its base at (1, 1), and an attribute definition.
    AcDbObjectId Frame(const wchar_t* name) {
        // The block's base point (1, 1) is the rectangle's lower-left corner, so that corner maps
        // onto the insertion point.
        AcDbObjectId block = arxsim::AddBlock(m_db, name, AcGePoint3d(1, 1, 0));
        auto* rect = new AcDbPolyline();
        const double pts[4][2] = {{1, 1}, {11, 1}, {11, 6}, {1, 6}};
        for (unsigned i = 0; i < 4; ++i) rect->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        rect->setClosed(true);
        arxsim::AddToBlock(block, rect);
        // After the position come the default value "X", the tag and the prompt; the height is set
        // to 1 so a reference's scale shows in its attribute's height.
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(2, 2, 0), L"X", L"DRAW'NO.", L"图号");
        def->setHeight(1);
        arxsim::AddToBlock(block, def);
        return block;
    }
};

// Insertion at (100, 50) with scale 2 and no rotation: a point p maps to (100, 50) + 2 × (p - (1,
// 1)).
TEST_F(BlockTest, ReferenceTransformsItsDefinitionAndCarriesItsAttributes) {
    AcDbObjectId block = Frame(L"VOVI-A4P");
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(100, 50, 0), 2.0, 0);
    AcDbBlockReference* br = nullptr;
    ASSERT_EQ(acdbOpenObject(br, ref, AcDb::kForRead), Acad::eOk);
    // The base point lands on the insertion point.
    ExpectPoint(AcGePoint3d(1, 1, 0).transformBy(br->blockTransform()), 100, 50);
    // The far corner (11, 6) goes to (100 + 20, 50 + 10).
    ExpectPoint(AcGePoint3d(11, 6, 0).transformBy(br->blockTransform()), 120, 60);
    AcDbObjectIterator* it = br->attributeIterator();
    ASSERT_FALSE(it->done());
    AcDbAttribute* att = nullptr;
    // The single attribute comes from the definition, its position (2, 2) mapped to (102, 52) and
    // its height 1 scaled to 2.
    ASSERT_EQ(acdbOpenObject(att, it->objectId(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(att->tag(), L"DRAW'NO.");
    EXPECT_EQ(att->textString(), L"X");
    EXPECT_DOUBLE_EQ(att->height(), 2.0);
    ExpectPoint(att->position(), 102, 52);
    AcDbObjectId attId = att->objectId();
    att->close();
    it->step();
    EXPECT_TRUE(it->done());
    delete it;
    br->close();

    AcDbExtents e = ExtentsOf(ref);
    ExpectPoint(e.minPoint(), 100, 50);
    ExpectPoint(e.maxPoint(), 120, 60);

    // Rotating the reference by 90 degrees about its insertion point moves the attribute along.
    ASSERT_EQ(acdbOpenObject(br, ref, AcDb::kForWrite), Acad::eOk);
    // The turn is about the reference's own insertion point, so the position stays, the rotation
    // becomes π/2 and the scale 2 is kept.
    ASSERT_EQ(br->transformBy(AcGeMatrix3d::rotation(PI / 2, AcGeVector3d::kZAxis, AcGePoint3d(100, 50, 0))),
              Acad::eOk);
    EXPECT_NEAR(br->rotation(), PI / 2, 1e-12);
    EXPECT_NEAR(br->scaleFactors().sx, 2, 1e-12);
    br->close();
    ASSERT_EQ(acdbOpenObject(att, attId, AcDb::kForRead), Acad::eOk);
    // The attribute moves with it: its offset (2, 2) from the pivot becomes (-2, 2), giving (98,
    // 52).
    ExpectPoint(att->position(), 98, 52);
    EXPECT_NEAR(att->rotation(), PI / 2, 1e-12);
    att->close();
    e = ExtentsOf(ref);
    // The 20 × 10 box at offsets x 0..20, y 0..10 turns to x -10..0, y 0..20, so (90, 50)-(100,
    // 70).
    ExpectPoint(e.minPoint(), 90, 50);
    ExpectPoint(e.maxPoint(), 100, 70);

    // Erasing the reference erases its attributes.
    ASSERT_EQ(acdbOpenObject(br, ref, AcDb::kForWrite), Acad::eOk);
    br->erase();
    br->close();
    // The attribute was never erased on its own; it reports erased only because its reference was.
    EXPECT_TRUE(attId.isErased());
}

// A reference that is not in a database refuses attributes, and any zero scale factor is invalid
// input.
TEST_F(BlockTest, AttributesNeedAResidentReferenceOpenForWrite) {
    AcDbObjectId block = Frame(L"F");
    AcDbBlockReference loose(AcGePoint3d(0, 0, 0), block);
    AcDbAttribute* att = new AcDbAttribute();
    EXPECT_EQ(loose.appendAttribute(att), Acad::eNotInDatabase);
    EXPECT_EQ(loose.setScaleFactors(AcGeScale3d(0, 1, 1)), Acad::eInvalidInput);
    // att was never taken by the reference, so the test deletes it.
    delete att;
}

// Arcs measure distance from their start angle, and polylines count one parameter per segment.
TEST_F(DbTest, CurveParametersAndAreas) {
    AcDbArc arc(AcGePoint3d(0, 0, 0), 2, PI / 2, PI);
    double d = 0, p = 0;
    EXPECT_EQ(arc.getDistAtParam(PI, d), Acad::eOk);
    // Radius 2 from π/2 to π: 2 × (π - π/2) = π.
    EXPECT_NEAR(d, PI, 1e-12);  // from the start angle, not from zero
    EXPECT_EQ(arc.getParamAtPoint(AcGePoint3d(-2, 0, 0), p), Acad::eOk);
    EXPECT_NEAR(p, PI, 1e-12);
    // (-2, 0.01) lies off the arc, so no parameter is found.
    EXPECT_EQ(arc.getParamAtPoint(AcGePoint3d(-2, 0.01, 0), p), Acad::eInvalidInput);

    AcDbPolyline poly;
    poly.addVertexAt(0, AcGePoint2d(0, 0));
    // Bulge 1 on vertex 1 makes the segment from (10, 0) to (10, 10) a half circle about (10, 5).
    poly.addVertexAt(1, AcGePoint2d(10, 0), 1.0);  // half circle of radius 5
    poly.addVertexAt(2, AcGePoint2d(10, 10));
    double end = 0;
    poly.getEndParam(end);
    // Three vertices of an open polyline give two segments, so parameters run from 0 to 2.
    EXPECT_EQ(end, 2);
    EXPECT_EQ(poly.getDistAtParam(2, d), Acad::eOk);
    // The straight 10 plus half of 2π × 5.
    EXPECT_NEAR(d, 10 + 5 * PI, 1e-9);
    AcGePoint3d mid;
    poly.getPointAtParam(1.5, mid);
    // Parameter 1.5 is halfway along the arc, its point farthest right: (10 + 5, 5).
    ExpectPoint(mid, 15, 5);
    double area = 0;
    poly.getArea(area);  // triangle closed by the chord plus the half disc
    // The triangle (0, 0), (10, 0), (10, 10) has area 50, and the half disc has π × 25 / 2 =
    // 12.5π.
    EXPECT_NEAR(area, 50 + 12.5 * PI, 1e-9);
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1);
    circle.getDistAtParam(2 * PI, d);
    EXPECT_NEAR(d, 2 * PI, 1e-12);
    // A zero radius is refused.
    EXPECT_EQ(circle.setRadius(0), Acad::eInvalidInput);
}

// Reading or writing past an array's length is recorded as misuse and does not grow the array: the
// read yields a null id and the write is dropped.
TEST_F(DbTest, ArrayIndexOutOfRangeIsMisuseWithADefault) {
    // Length 0 with growth 8; append returns the new element's index, 0.
    AcDbObjectIdArray ids(0, 8);
    EXPECT_EQ(ids.append(AcDbObjectId::kNull), 0);
    sim::ExpectMisuse("array-index");
    EXPECT_TRUE(ids[5].isNull());
    sim::ExpectMisuse("array-index");
    ids.setAt(3, AcDbObjectId::fromSerial(9));
    // The out-of-range setAt left the length at 1.
    EXPECT_EQ(ids.length(), 1);
}

// A loose object neither added nor deleted is counted, and the leak is announced as expected
// misuse.
TEST_F(DbTest, LooseObjectsMustBeAddedOrDeleted) {
    new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The count starts at zero for the test, so the one line gives 1.
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 1u);
    sim::ExpectMisuse("object-leak");  // the run's end reports it and frees it
}

}  // namespace
