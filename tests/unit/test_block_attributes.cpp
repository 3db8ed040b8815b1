// Attribute maps of block references: reading, writing, inserting with
// attributes, and block definitions imported from drawing files.
#include <cmath>
#include <filesystem>
#include <map>

#include "BlockAttributes.h"
#include "DrawingCheck.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arxinner/symtab.h"

namespace {

// One attribute definition for MakeBlock: its tag, its default value, and whether it is constant.
struct Def {
    const wchar_t* tag;
    const wchar_t* value;
    bool constant = false;
};

// The fixture uses the plugin's working database. Its helpers build blocks and read a reference's
// attributes straight from the simulator without opening them.
class BlockAttributesTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    // A block with a line and one attribute definition per entry, 2.5 high,
    // one above the other.
    AcDbObjectId MakeBlock(const std::wstring& name, const std::vector<Def>& defs,
                           const AcGePoint3d& origin = AcGePoint3d::kOrigin) {
        AcDbObjectId block = arxsim::AddBlock(m_db, name, origin);
        arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        // Since y is increased before use, the definitions stand at y = 5, 10, 15, and so on,
        // above the block's line.
        double y = 0;
        for (const Def& d : defs) {
            auto* def = new AcDbAttributeDefinition(AcGePoint3d(1, y += 5, 0), d.value, d.tag, L"prompt");
            def->setHeight(2.5);
            def->setConstant(d.constant);
            arxsim::AddToBlock(block, def);
        }
        return block;
    }
    // The reference's attributes as (tag, value, height) in their order.
    struct Attr {
        std::wstring tag, value;
        double height;
        AcGePoint3d position;
    };
    // Reads the attribute entities through internal access, in the order the reference holds them,
    // so tests can check order as well as values.
    std::vector<Attr> Attributes(AcDbObjectId refId) {
        std::vector<Attr> out;
        auto* ref = arxsim::Peek<AcDbBlockReference>(refId);
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::EntityAccess::AttributeIds(ref)) {
            auto* a = arxsim::Peek<AcDbAttribute>(id);
            out.push_back({a->tag().GetString(), a->textString().GetString(), a->height(), a->position()});
        }
        return out;
    }
    // Counts model space entities, so a test can show that a failed insert added nothing.
    size_t ModelSpaceCount() {
        return arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId())).length();
    }
    AcDbDatabase* m_db = nullptr;
};

// The tags A, B, A, a give a map of A=3, B=2 and a=4: the later A overwrites the earlier one, and
// keys differ by letter case. The OLD entry put in beforehand is gone, so the map is emptied
// before it is filled.
TEST_F(BlockAttributesTest, ReadingGivesEveryTagTheLaterDuplicateWinsAndFailuresLeaveTheMapEmpty) {
    AcDbObjectId block = MakeBlock(L"ROW", {{L"A", L"1"}, {L"B", L"2"}, {L"A", L"3"}, {L"a", L"4"}});
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(0, 0, 0));
    CMapStringToString map;
    map.SetAt(L"OLD", L"x");
    EXPECT_EQ(GetBlockAttributes(ref, map), 0);
    EXPECT_EQ(MapContents(map), (std::map<std::wstring, std::wstring>{{L"A", L"3"}, {L"B", L"2"}, {L"a", L"4"}}));

    AcDbObjectId bare = arxsim::InsertBlock(m_db, MakeBlock(L"BARE", {}), AcGePoint3d(0, 0, 0));
    map.SetAt(L"OLD", L"x");
    EXPECT_EQ(GetBlockAttributes(bare, map), 0);
    EXPECT_TRUE(map.IsEmpty());

    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, ref, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    AcDbObjectId line = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    // An erased reference, a line and a null id each return -1. The map, seeded with OLD each
    // time, ends up empty.
    for (AcDbObjectId id : {ref, line, AcDbObjectId::kNull}) {
        map.SetAt(L"OLD", L"x");
        EXPECT_EQ(GetBlockAttributes(id, map), -1);
        EXPECT_TRUE(map.IsEmpty());
    }
}

// Only the QTY attribute changes. MatKind does not match the tag MATKIND, and UNIT has no
// attribute. An empty map returns 0 and changes nothing.
TEST_F(BlockAttributesTest, WritingTouchesOnlyTagsThatMatchExactly) {
    AcDbObjectId block = MakeBlock(L"TB", {{L"MATKIND", L"钣金"}, {L"QTY", L"1"}, {L"NOTE", L""}});
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(0, 0, 0));
    CMapStringToString empty;
    EXPECT_EQ(SetBlockAttributes(ref, empty), 0);
    EXPECT_EQ(Attributes(ref)[0].value, L"钣金");

    CMapStringToString map;
    map.SetAt(L"MatKind", L"机加");  // another letter case: not this attribute's tag
    map.SetAt(L"QTY", L"12");
    map.SetAt(L"UNIT", L"PCS");  // the frame lacks it: ignored
    EXPECT_EQ(SetBlockAttributes(ref, map), 0);
    std::vector<Attr> attrs = Attributes(ref);
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs[0].value, L"钣金");
    EXPECT_EQ(attrs[1].value, L"12");
    EXPECT_EQ(attrs[2].value, L"");

    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, ref, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    // Writing to an erased reference fails with -1.
    EXPECT_EQ(SetBlockAttributes(ref, map), -1);
    KeepDrawingForCheck(m_db, "block-attributes-write");
}

// The block's origin is (1,0), and it is inserted at (100,50) at scale 2. QTY's definition at
// (1,15) lands at x = 100 + (1 - 1) * 2 = 100 and y = 50 + 2 * 15 = 80, with height 2.5 * 2 = 5.
TEST_F(BlockAttributesTest, InsertingFillsFromTheMapKeepsDefaultsAndSkipsConstants) {
    AcDbObjectId block = MakeBlock(L"CELL", {{L"NAME", L"default name"}, {L"FIXED", L"const", true}, {L"QTY", L"1"}},
                                   AcGePoint3d(1, 0, 0));
    arxsim::AddLayer(m_db, L"TABLE", 3);
    CMapStringToString map;
    map.SetAt(L"QTY", L"7");
    map.SetAt(L"FIXED", L"ignored");

    struct Case {
        CMapStringToString* map;
        const wchar_t* layer;
        std::wstring wantLayer, wantQty;
    };
    // In the second case there is no map, so QTY keeps its default "1", and the unknown layer name
    // leaves the reference on layer "0".
    const Case cases[] = {{&map, L"TABLE", L"TABLE", L"7"}, {nullptr, L"NO SUCH LAYER", L"0", L"1"}};
    for (const Case& c : cases) {
        AcDbObjectId ref;
        InsertBlockWithAttributes(&ref, AcGePoint3d(100, 50, 0), block, AcGeScale3d(2.0), c.map, c.layer);
        ASSERT_FALSE(ref.isNull());
        std::vector<Attr> attrs = Attributes(ref);
        // The constant FIXED definition yields no attribute, even though the map has a FIXED
        // value.
        ASSERT_EQ(attrs.size(), 2u);  // no attribute for the constant definition
        EXPECT_EQ(attrs[0].tag, L"NAME");
        EXPECT_EQ(attrs[0].value, L"default name");
        EXPECT_EQ(attrs[1].value, c.wantQty);
        // Placed by the reference's transform: height scaled, origin (1, 0) on the point.
        EXPECT_DOUBLE_EQ(attrs[1].height, 5.0);
        EXPECT_DOUBLE_EQ(attrs[1].position.x, 100.0);
        EXPECT_DOUBLE_EQ(attrs[1].position.y, 50.0 + 2 * 15.0);
        auto* r = arxsim::Peek<AcDbBlockReference>(ref);
        arxsim::InternalAccess internal;
        EXPECT_EQ(std::wstring(r->layer().GetString()), c.wantLayer);
        EXPECT_DOUBLE_EQ(r->scaleFactors().sx, 2.0);
        CMapStringToString read;
        EXPECT_EQ(GetBlockAttributes(ref, read), 0);
        EXPECT_EQ(read.GetCount(), 2);
    }
    KeepDrawingForCheck(m_db, "block-attributes-insert");
}

// A reference that cannot reach model space is dropped: no reference, no
// attributes, nothing left over (a leaked reference fails the run).
TEST_F(BlockAttributesTest, InsertingWithANullOrErasedDefinitionAddsNothing) {
    AcDbObjectId erased = MakeBlock(L"GONE", {{L"A", L"1"}});
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, erased, AcDb::kForWrite), Acad::eOk);
    record->erase();
    record->close();
    for (AcDbObjectId block : {AcDbObjectId::kNull, erased}) {
        size_t before = ModelSpaceCount();
        AcDbObjectId ref = m_db->modelSpaceId();  // anything but null
        CMapStringToString map;
        InsertBlockWithAttributes(&ref, AcGePoint3d(0, 0, 0), block, AcGeScale3d(1.0), &map, L"0");
        EXPECT_TRUE(ref.isNull());
        EXPECT_EQ(ModelSpaceCount(), before);
    }
    // No reference is left outside a database after either failed insert.
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
}

// A null reference or a null definition returns -1. A null map still appends the definition's
// attribute with its default value, and returns 0.
TEST_F(BlockAttributesTest, AppendingNeedsAReferenceAndADefinition) {
    CMapStringToString map;
    EXPECT_EQ(AppendAttributesFromDefinition(nullptr, MakeBlock(L"X", {{L"A", L"1"}}), &map), -1);
    AcDbObjectId ref = arxsim::InsertBlock(m_db, MakeBlock(L"Y", {}), AcGePoint3d(0, 0, 0));
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(AppendAttributesFromDefinition(r, AcDbObjectId::kNull, &map), -1);
    EXPECT_EQ(AppendAttributesFromDefinition(r, MakeBlock(L"Z", {{L"A", L"1"}}), nullptr), 0);
    r->close();
    EXPECT_EQ(Attributes(ref).size(), 1u);

    AcGeScale3d scale;
    AcGePoint3d point(9, 9, 9);
    // For a null id, GetBlockScale leaves the point unchanged. For the reference inserted at the
    // origin, it sets the point to the origin.
    GetBlockScale(AcDbObjectId::kNull, scale, point);
    EXPECT_EQ(point, AcGePoint3d(9, 9, 9));
    GetBlockScale(ref, scale, point);
    EXPECT_EQ(point, AcGePoint3d::kOrigin);
}

// A frame drawing written in another folder and read as a block.
class EnsureBlockTest : public BlockAttributesTest {
protected:
    // Saves a side drawing with a diagonal line, one attribute definition with the given tag, and
    // an insertion base of (5,5). The database is deleted once saved.
    std::wstring WriteDrawing(const std::string& file, const std::wstring& tag) {
        auto* db = new AcDbDatabase(true, true);
        arxsim::AddToModelSpace(db, new AcDbLine(AcGePoint3d(-10, -10, 0), AcGePoint3d(10, 10, 0)));
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag.c_str(), L"图号");
        def->setHeight(2.5);
        arxsim::AddToModelSpace(db, def);
        db->setInsbase(AcGePoint3d(5, 5, 0));
        std::wstring path = m_files.Path(win::FromUtf8(file));
        EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
        delete db;
        return path;
    }
    std::vector<std::wstring> BlockTags(AcDbObjectId block) {
        std::vector<std::wstring> out;
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(block)))
            if (auto* d = arxsim::Peek<AcDbAttributeDefinition>(id)) out.push_back(d->tag().GetString());
        return out;
    }
    TempFolder m_files{L'G'};
};

TEST_F(EnsureBlockTest, ImportsOnceAndThenKeepsTheDefinitionWhateverTheFileSays) {
    std::wstring path = WriteDrawing("frame.dwg", L"DRAW'NO.");
    AcDbObjectId first;
    EnsureBlockFromDwg(path.c_str(), L"RAVO-V3", &first);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(BlockTags(first), std::vector<std::wstring>{L"DRAW'NO."});
    {
        arxsim::InternalAccess internal;
        // The imported definition takes its origin from the file's insertion base, (5,5).
        EXPECT_EQ(arxsim::Peek<AcDbBlockTableRecord>(first)->origin(), AcGePoint3d(5, 5, 0));
    }

    // The file changes, then goes: the drawing keeps the definition it has,
    // under any letter case of its name.
    WriteDrawing("frame.dwg", L"OTHER");
    // After the file is rewritten with tag OTHER, the same definition is returned under each
    // letter case of the name, and its tag stays DRAW'NO.
    for (const wchar_t* name : {L"RAVO-V3", L"Ravo-V3", L"ravo-v3"}) {
        AcDbObjectId again;
        EnsureBlockFromDwg(path.c_str(), name, &again);
        EXPECT_EQ(again, first);
    }
    std::filesystem::remove(m_files.Linux() + "/frame.dwg");
    AcDbObjectId again;
    EnsureBlockFromDwg(path.c_str(), L"RAVO-V3", &again);
    EXPECT_EQ(again, first);
    EXPECT_EQ(BlockTags(first), std::vector<std::wstring>{L"DRAW'NO."});
    // Once the definition exists the file is not opened again, so the open-failure message never
    // appears, even after the file is removed.
    EXPECT_EQ(CountOf(Transcript(), "cannot be opend"), 0u);
}

// A definition named Ravo-V3 already exists, so asking for RAVO-V3 returns it. The missing file is
// never tried, and no failure message is printed.
TEST_F(EnsureBlockTest, AnExistingDefinitionInAnotherCaseIsUsedAndTheFileNotRead) {
    AcDbObjectId existing = MakeBlock(L"Ravo-V3", {{L"OLD", L""}});
    AcDbObjectId id;
    EnsureBlockFromDwg(L"G:\\missing.dwg", L"RAVO-V3", &id);
    EXPECT_EQ(id, existing);
    EXPECT_EQ(CountOf(Transcript(), "cannot be opend"), 0u);
}

// A missing file and a file whose group value is not a number both print the open-failure message.
// Each gives a null id, though the id started non-null, and adds no block.
TEST_F(EnsureBlockTest, AMissingOrDamagedFileIsReportedAndGivesNoBlock) {
    m_files.WriteBytes("bad.dwg", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n");
    for (const std::wstring& path : {std::wstring(L"G:\\missing.dwg"), m_files.Path(L"bad.dwg")}) {
        AcDbObjectId id = m_db->modelSpaceId();
        EnsureBlockFromDwg(path.c_str(), L"VOVI-A4L", &id);
        EXPECT_TRUE(id.isNull());
        EXPECT_NE(Transcript().find("\nThe file " + win::ToUtf8(path) + " cannot be opend"), std::string::npos);
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(m_db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        EXPECT_FALSE(table->has(L"VOVI-A4L"));
        table->close();
    }
    // Every side database opened to read the files has been freed.
    EXPECT_EQ(arxsim::FreeDatabaseCount(), 0u);
}

}  // namespace
