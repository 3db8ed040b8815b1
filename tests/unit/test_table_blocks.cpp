// Table row blocks: the definition from a Config.ini section, the refusal of
// inconsistent sections, tables drawn with their wraps, the fitting of wide
// cells, and the drawing as another DXF reader sees it.
#include <algorithm>
#include <map>

#include "ArxUtility.h"
#include "DrawingCheck.h"
#include "Ini.h"
#include "SymbolTables.h"
#include "TableBlocks.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arxinner/symtab.h"

namespace {

struct AttDef {
    std::wstring tag, prompt, text;
    bool invisible;
    AcGePoint3d alignment;
    double height;
    AcDbObjectId style, layer;
};

struct Row {
    AcDbObjectId id;
    AcGePoint3d position;
    std::wstring layer;
    std::map<std::wstring, std::wstring> cells;
    std::map<std::wstring, double> widthFactors;
    std::map<std::wstring, bool> invisible;
};

class TableBlocksTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    void SetIni(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
        CIni(ConfigIniPath()).WriteValue(section, key, value);
    }
    AcDbObjectId BlockId(const wchar_t* name) {
        AcDbObjectId id;
        GetSymbolId(AcDbBlockTableRecord::desc(), name, id);
        return id;
    }
    std::vector<AttDef> AttDefs(AcDbObjectId block) {
        std::vector<AttDef> out;
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(block)))
            if (auto* d = arxsim::Peek<AcDbAttributeDefinition>(id))
                out.push_back({d->tag().GetString(), d->prompt().GetString(), d->textString().GetString(),
                               d->isInvisible(), d->alignmentPoint(), d->height(), d->textStyle(), d->layerId()});
        return out;
    }
    std::vector<AcDbLine*> Lines(AcDbObjectId block) {
        std::vector<AcDbLine*> out;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(block)))
            if (auto* line = arxsim::Peek<AcDbLine>(id)) out.push_back(line);
        return out;
    }
    // The model-space references of a block, in drawing order.
    std::vector<Row> Rows(const wchar_t* block) {
        std::vector<Row> out;
        AcDbObjectId blockId = BlockId(block);
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId()))) {
            auto* ref = arxsim::Peek<AcDbBlockReference>(id);
            if (!ref || ref->isErased() || ref->blockTableRecord() != blockId) continue;
            Row row{id, ref->position(), ref->layer().GetString(), {}, {}, {}};
            for (AcDbObjectId a : arxsim::EntityAccess::AttributeIds(ref)) {
                auto* attribute = arxsim::Peek<AcDbAttribute>(a);
                row.cells[attribute->tag().GetString()] = attribute->textString().GetString();
                row.widthFactors[attribute->tag().GetString()] = attribute->widthFactor();
                row.invisible[attribute->tag().GetString()] = attribute->isInvisible();
            }
            out.push_back(row);
        }
        return out;
    }
    static bool IsHeader(const Row& row, const wchar_t* marker = L"PINCDEX") {
        auto it = row.cells.find(marker);
        return it != row.cells.end() && it->second == L"序号";
    }
    std::wstring LayerName(AcDbObjectId id) {
        CString name;
        GetSymbolName(id, name);
        return name.GetString();
    }
    AcDbDatabase* m_db = nullptr;
};

std::vector<std::wstring> Split(const std::wstring& list) {
    std::vector<std::wstring> out;
    size_t start = 0;
    for (size_t end; (end = list.find(L';', start)) != std::wstring::npos; start = end + 1)
        out.push_back(list.substr(start, end - start));
    out.push_back(list.substr(start));
    return out;
}

// Every shipped table section defines its row block: the section's tags,
// prompts as prompts and defaults, visibility, cells centred in their
// columns, the base corner as origin, the table style, and the layer that
// was current when the block was defined.
TEST_F(TableBlocksTest, EachShippedSectionDefinesItsRowBlock) {
    arxsim::AddLayer(m_db, L"DRAFT", 5);
    for (const TableKind* kind : {&kProcTable, &kProcNoTimeTable, &kDetailTable, &kWeldTable}) {
        SCOPED_TRACE(kind->section);
        CIni ini(ConfigIniPath());
        std::vector<std::wstring> tags = Split(ini.ReadValue(kind->section, L"BlkTag").GetString());
        std::vector<std::wstring> prompts = Split(ini.ReadValue(kind->section, L"BlkPrompt").GetString());
        std::vector<std::wstring> widths = Split(ini.ReadValue(kind->section, L"BlkWidth").GetString());
        std::vector<std::wstring> visible = Split(ini.ReadValue(kind->section, L"BlkVisible").GetString());
        ASSERT_EQ(prompts.size(), tags.size());
        ASSERT_EQ(widths.size(), tags.size());
        ASSERT_EQ(visible.size(), tags.size());
        EXPECT_EQ(tags[0], kind == &kWeldTable ? L"WINDEX" : L"PINCDEX");
        EXPECT_EQ(prompts[0], L"序号");

        {
            CTempSysVar layer(L"CLAYER", CString(L"DRAFT"));
            CDocLock lock;
            AcDbObjectId block;
            TableSettings settings;
            ReadTableSettings(ConfigIniPath(), kind->section, settings);
            ASSERT_TRUE(CreateTableRowBlock(&block, settings, kind->block, kind->corner, kind->failText));
            EXPECT_EQ(block, BlockId(kind->block));
        }
        AcDbObjectId block = BlockId(kind->block);
        std::vector<AttDef> defs = AttDefs(block);
        ASSERT_EQ(defs.size(), tags.size());
        double x = 0;
        for (size_t i = 0; i < tags.size(); ++i) {
            const double width = std::stoi(widths[i]);
            EXPECT_EQ(defs[i].tag, tags[i]);
            EXPECT_EQ(defs[i].prompt, prompts[i]);
            EXPECT_EQ(defs[i].text, prompts[i]);
            EXPECT_EQ(defs[i].invisible, visible[i] != L"1");
            EXPECT_EQ(defs[i].alignment, AcGePoint3d(x + width / 2, 2.5, 0));
            EXPECT_EQ(defs[i].height, 2.0);
            EXPECT_EQ(defs[i].style, GetTextStyleId(L"OSTREL"));
            EXPECT_EQ(LayerName(defs[i].layer), L"DRAFT");
            x += width;
        }
        std::vector<AcDbLine*> lines = Lines(block);
        ASSERT_EQ(lines.size(), tags.size() + 3);
        arxsim::InternalAccess internal;
        for (AcDbLine* line : lines) EXPECT_EQ(LayerName(line->layerId()), L"DRAFT");
        EXPECT_EQ(arxsim::Peek<AcDbBlockTableRecord>(block)->origin(),
                  std::wstring(kind->corner) == L"RB" ? AcGePoint3d(x, 0, 0) : AcGePoint3d::kOrigin);
    }
}

// The grid of a row block of three columns 10, 30, 20: its lines in order,
// the cell centres, and the origin of each base corner code.
TEST_F(TableBlocksTest, GridLinesCentresAndBaseCorners) {
    AcDbIntArray widths, visible;
    CStringArray tags, prompts;
    for (int w : {10, 30, 20}) {
        widths.append(w);
        visible.append(1);
        tags.Add(L"T" + CString(std::to_wstring(w).c_str()));
        prompts.Add(L"P");
    }
    const std::pair<const wchar_t*, AcGePoint3d> corners[] = {
        {L"LB", {0, 0, 0}}, {L"LT", {0, 5, 0}}, {L"RB", {60, 0, 0}}, {L"RT", {60, 5, 0}},
        {L"rb", {0, 0, 0}},  // codes compare exactly: anything else is LB
    };
    CDocLock lock;
    int n = 0;
    for (const auto& [code, origin] : corners) {
        AcDbObjectId block;
        CString name;
        name.Format(L"GRID%d", ++n);
        CreateRowBlockDefinition(name, widths, 5, code, 2.0, AcDbObjectId::kNull, visible, tags, prompts, prompts,
                                 &block);
        ASSERT_FALSE(block.isNull());
        arxsim::InternalAccess internal;
        EXPECT_EQ(arxsim::Peek<AcDbBlockTableRecord>(block)->origin(), origin) << code;
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> got;
        for (AcDbLine* line : Lines(block)) got.push_back({line->startPoint(), line->endPoint()});
        EXPECT_EQ(got, (std::vector<std::pair<AcGePoint3d, AcGePoint3d>>{{{0, 0, 0}, {0, 5, 0}},
                                                                         {{10, 0, 0}, {10, 5, 0}},
                                                                         {{40, 0, 0}, {40, 5, 0}},
                                                                         {{60, 0, 0}, {60, 5, 0}},
                                                                         {{0, 0, 0}, {60, 0, 0}},
                                                                         {{0, 5, 0}, {60, 5, 0}}}));
        std::vector<AttDef> defs = AttDefs(block);
        ASSERT_EQ(defs.size(), 3u);
        EXPECT_EQ(defs[0].alignment, AcGePoint3d(5, 2.5, 0));
        EXPECT_EQ(defs[1].alignment, AcGePoint3d(25, 2.5, 0));
        EXPECT_EQ(defs[2].alignment, AcGePoint3d(50, 2.5, 0));
        EXPECT_EQ(defs[0].style, m_db->textstyle());  // a null style is the current one
    }

    // An existing block is only looked up (any letter case), never redefined.
    AcDbIntArray wider;
    wider.append(99);
    AcDbObjectId again;
    CStringArray one;
    one.Add(L"X");
    CreateRowBlockDefinition(L"grid1", wider, 5, L"LB", 2.0, AcDbObjectId::kNull, visible, one, one, one, &again);
    EXPECT_EQ(again, BlockId(L"GRID1"));
    EXPECT_EQ(AttDefs(again).size(), 3u);
}

// A section whose lists differ in length, or that has no columns, is refused
// with the caller's text before anything is defined or drawn, also when a
// row block of that name already stands in the drawing.
TEST_F(TableBlocksTest, InconsistentSectionsAreRefusedBeforeAnythingIsDrawn) {
    struct Case {
        const TableKind* kind;
        const wchar_t* key;
        const wchar_t* value;
        const char* message;
    };
    const Case cases[] = {
        {&kDetailTable, L"BlkVisible", L"1;1;1;1;1", "\n创建明细栏图块失败!"},
        {&kWeldTable, nullptr, nullptr, "\n创建焊接组件图块失败!"},  // the whole section emptied
        {&kProcNoTimeTable, L"BlkTag", L"PINCDEX;GXMC;BZ;EXTRA", "\n创建工艺流程图块失败!"},
        {&kProcTable, L"BlkWidth", L"", "\n创建工艺流程图块失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->section);
        if (c.key)
            SetIni(c.kind->section, c.key, c.value);
        else
            for (const wchar_t* key : {L"BlkTag", L"BlkPrompt", L"BlkWidth", L"BlkVisible"})
                SetIni(c.kind->section, key, L"");
        size_t before = arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId())).length();
        const size_t printed = CountOf(Transcript(), c.message);
        EXPECT_FALSE(DrawTableAt(*c.kind, NumberedRows(3, 6), AcGePoint3d(100, 100, 0)));
        EXPECT_TRUE(BlockId(c.kind->block).isNull());
        EXPECT_EQ(arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId())).length(), before);
        EXPECT_EQ(CountOf(Transcript(), c.message), printed + 1);
    }

    // A row block drawn earlier stays, but a broken section is still refused.
    SetIni(L"DIADETAILS", L"BlkVisible", L"1;1;1;1;1;1");
    ASSERT_TRUE(DrawTableAt(kDetailTable, NumberedRows(1, 6), AcGePoint3d(0, 0, 0)));
    SetIni(L"DIADETAILS", L"BlkPrompt", L"序号");
    CDocLock lock;
    AcDbObjectId block = m_db->modelSpaceId();
    TableSettings settings;
    ReadTableSettings(ConfigIniPath(), L"DIADETAILS", settings);
    EXPECT_FALSE(CreateTableRowBlock(&block, settings, L"QEV_DETAILS", L"RB", L"失败!"));
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(CountOf(Transcript(), "\n失败!"), 1u);
}

// Rows stack upward from the header, 5 x scale apart; DIAPROC continues to
// the right and DIAWELD to the left after every Rows rows, each further
// column under a header of its own at the table's height; other sections
// stay in one column. The grid's columns fill the tags in order.
TEST_F(TableBlocksTest, TablesWrapIntoFurtherColumnsOnlyWhereTheirSectionSaysSo) {
    struct Case {
        const TableKind* kind;
        const wchar_t* rowsValue;  // null: the key removed
        int rows;
        double scale;
        double width;              // the section's total width
        int direction;             // +1 right, -1 left, 0 one column
        int perColumn;
    };
    const Case cases[] = {
        {&kProcTable, L"7", 25, 1.0, 65, 1, 7},
        {&kProcTable, L"7", 7, 1.0, 65, 1, 7},  // exactly full: no second header
        {&kProcTable, L"7", 0, 1.0, 65, 1, 7},  // only the header
        {&kWeldTable, L"3", 5, 2.0, 64, -1, 3},
        {&kDetailTable, L"3", 5, 1.0, 86, 0, 3},
        {&kProcNoTimeTable, L"2", 5, 1.0, 90, 0, 2},
        {&kWeldTable, nullptr, 9, 1.0, 64, -1, 7},
        {&kWeldTable, L"0", 9, 1.0, 64, -1, 7},
        {&kWeldTable, L"1", 9, 1.0, 64, -1, 7},
        {&kWeldTable, L"many", 9, 1.0, 64, -1, 7},
    };
    const AcGePoint3d p0(1000, 500, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.kind->section) + L" Rows=" + (c.rowsValue ? c.rowsValue : L"(none)") +
                     L" rows=" + std::to_wstring(c.rows));
        if (c.rowsValue)
            SetIni(c.kind->section, L"Rows", c.rowsValue);
        else
            CIni(ConfigIniPath()).RemoveKey(c.kind->section, L"Rows");
        {
            CDocLock lock;
            AcDbObjectId block;
            TableSettings settings;
            ReadTableSettings(ConfigIniPath(), c.kind->section, settings);
            ASSERT_TRUE(CreateTableRowBlock(&block, settings, c.kind->block, c.kind->corner, c.kind->failText));
            int columns = static_cast<int>(Split(CIni(ConfigIniPath()).ReadValue(c.kind->section, L"BlkTag").GetString()).size());
            TestGrid grid(NumberedRows(c.rows, columns));
            AcGePoint3d at = p0;
            AcGeScale3d scale(c.scale);
            InsertTable(block, &at, &scale, settings, grid.Get());

            // The point ends where a next row of the last column would go.
            const int lastColumn = c.direction && c.rows > 0 ? (c.rows - 1) / c.perColumn : 0;
            const int inLast = c.rows - lastColumn * c.perColumn;
            EXPECT_EQ(at, AcGePoint3d(p0.x + c.direction * lastColumn * c.width * c.scale,
                                      p0.y + (inLast + 1) * 5 * c.scale, 0));
        }

        std::vector<Row> drawn = Rows(c.kind->block);
        const wchar_t* marker = c.kind == &kWeldTable ? L"WINDEX" : L"PINCDEX";
        const int columns = c.direction && c.rows > 0 ? (c.rows + c.perColumn - 1) / c.perColumn : 1;
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.rows + columns));
        int row = 0;
        for (const Row& r : drawn) {
            EXPECT_EQ(r.layer, L"MARK");
            if (IsHeader(r, marker)) continue;
            const int column = c.direction ? row / c.perColumn : 0;
            const int inColumn = c.direction ? row % c.perColumn : row;
            EXPECT_EQ(r.position, AcGePoint3d(p0.x + c.direction * column * c.width * c.scale,
                                              p0.y + (inColumn + 1) * 5 * c.scale, 0))
                << "row " << row;
            EXPECT_EQ(r.cells.at(marker), std::to_wstring(row + 1));
            ++row;
        }
        EXPECT_EQ(row, c.rows);
        int headers = 0;
        for (const Row& r : drawn)
            if (IsHeader(r, marker)) {
                EXPECT_EQ(r.position, AcGePoint3d(p0.x + c.direction * headers * c.width * c.scale, p0.y, 0));
                ++headers;
            }
        EXPECT_EQ(headers, columns);

        // Erase the table for the next case.
        CDocLock lock;
        for (const Row& r : drawn) {
            AcDbEntity* e = nullptr;
            ASSERT_EQ(acdbOpenAcDbEntity(e, r.id, AcDb::kForWrite), Acad::eOk);
            e->erase();
            e->close();
        }
    }
}

// The table goes on MARK (made with colour 3, or kept as it is) while
// CLAYER is "0", and CLAYER comes back; a row keeps the block's columns
// whatever the grid holds; an existing row block is used as it stands,
// while the wrap follows the edited widths.
TEST_F(TableBlocksTest, LayersGridColumnsAndAnExistingBlock) {
    arxsim::AddLayer(m_db, L"WORK", 2);
    {
        CTempSysVar layer(L"CLAYER", CString(L"WORK"));
        ASSERT_TRUE(DrawTableAt(kProcNoTimeTable, {{L"1", L"下料"}, {L"2", L"折弯", L"注意", L"extra"}},
                                AcGePoint3d(0, 0, 0)));
        EXPECT_EQ(LayerName(m_db->clayer()), L"WORK");
    }
    AcDbObjectId mark;
    ASSERT_EQ(GetSymbolId(AcDbLayerTableRecord::desc(), L"MARK", mark), Acad::eOk);
    auto markColor = [&] {
        arxsim::InternalAccess internal;
        return arxsim::Peek<AcDbLayerTableRecord>(mark)->color().colorIndex();
    };
    EXPECT_EQ(markColor(), 3);
    std::vector<Row> rows = Rows(L"QEV_PROCNOTIME");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].cells, (std::map<std::wstring, std::wstring>{{L"PINCDEX", L"1"}, {L"GXMC", L"下料"}, {L"BZ", L""}}));
    EXPECT_EQ(rows[2].cells,
              (std::map<std::wstring, std::wstring>{{L"PINCDEX", L"2"}, {L"GXMC", L"折弯"}, {L"BZ", L"注意"}}));
    // The cells stand on the layer current when the block was defined.
    arxsim::InternalAccess internal;
    auto* ref = arxsim::Peek<AcDbBlockReference>(rows[1].id);
    EXPECT_EQ(LayerName(arxsim::Peek<AcDbAttribute>(arxsim::EntityAccess::AttributeIds(ref)[0])->layerId()), L"WORK");

    // An existing MARK keeps its colour; the block keeps its widths while the
    // wrap offset follows the section's.
    CDocLock lock;
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, mark, AcDb::kForWrite), Acad::eOk);
    AcCmColor color;
    color.setColorIndex(6);
    record->setColor(color);
    record->close();
    ASSERT_TRUE(DrawTableAt(kProcTable, NumberedRows(1, 11), AcGePoint3d(0, 100, 0)));
    EXPECT_EQ(markColor(), 6);
    SetIni(L"DIAPROC", L"BlkWidth", L"10;10;10;10;10;10;10;10;10;10;10");
    SetIni(L"DIAPROC", L"Rows", L"2");
    ASSERT_TRUE(DrawTableAt(kProcTable, NumberedRows(3, 11), AcGePoint3d(0, 300, 0)));
    EXPECT_EQ(AttDefs(BlockId(L"QEV_PROC"))[0].alignment, AcGePoint3d(2.5, 2.5, 0));  // the first widths: 5;8;…
    std::vector<AcGePoint3d> headers;
    for (const Row& r : Rows(L"QEV_PROC"))
        if (IsHeader(r) && r.position.y == 300) headers.push_back(r.position);
    EXPECT_EQ(headers, (std::vector<AcGePoint3d>{{0, 300, 0}, {110, 300, 0}}));
}

// Cells wider than their column are narrowed to fill it, header cells too;
// narrower, empty and invisible cells stay; a column of no positive width
// is left alone.
TEST_F(TableBlocksTest, FittingNarrowsOnlyOverWideCells) {
    SetIni(L"DIAPROCNOTIME", L"BlkWidth", L"10;30;12");
    SetIni(L"DIAPROCNOTIME", L"BlkVisible", L"1;1;0");
    // Each wide character is 2.0 wide at height 2; at scale 2 each is 4.0 in
    // a column of 60 (30 x 2) or 24.
    const std::wstring wide30(30, L'宽');  // 120 wide: factor 0.5
    ASSERT_TRUE(DrawTableAt(kProcNoTimeTable,
                            {{L"1", wide30, std::wstring(20, L'隐')},  // the hidden cell is wide but stays
                             {L"2", L"窄", L""},                       // narrower: stays
                             {L"", std::wstring(15, L'宽'), L""}},    // exactly 60: stays
                            AcGePoint3d(0, 0, 0), 2.0));
    std::vector<Row> rows = Rows(L"QEV_PROCNOTIME");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].widthFactors, (std::map<std::wstring, double>{{L"PINCDEX", 1}, {L"GXMC", 1}, {L"BZ", 1}}));
    EXPECT_EQ(rows[1].widthFactors, (std::map<std::wstring, double>{{L"PINCDEX", 1}, {L"GXMC", 0.5}, {L"BZ", 1}}));
    EXPECT_EQ(rows[2].widthFactors, (std::map<std::wstring, double>{{L"PINCDEX", 1}, {L"GXMC", 1}, {L"BZ", 1}}));
    EXPECT_EQ(rows[3].widthFactors, (std::map<std::wstring, double>{{L"PINCDEX", 1}, {L"GXMC", 1}, {L"BZ", 1}}));
    for (const Row& r : rows) EXPECT_TRUE(r.invisible.at(L"BZ"));  // the header's too

    // The narrowed cell fills its column exactly, about its centre.
    AcDbExtents extents;
    {
        arxsim::InternalAccess internal;
        auto* ref = arxsim::Peek<AcDbBlockReference>(rows[1].id);
        auto* attribute = arxsim::Peek<AcDbAttribute>(arxsim::EntityAccess::AttributeIds(ref)[1]);
        ASSERT_EQ(attribute->getGeomExtents(extents), Acad::eOk);
    }
    EXPECT_DOUBLE_EQ(extents.maxPoint().x - extents.minPoint().x, 60.0);
    EXPECT_DOUBLE_EQ((extents.maxPoint().x + extents.minPoint().x) / 2, 50.0);  // 20 + 60 / 2

    // Mismatched or empty arrays fit nothing.
    CStringArray tags;
    tags.Add(L"GXMC");
    AcDbIntArray widths;
    AcGeScale3d scale(1.0);
    CDocLock lock;
    FitAttributeWidths(rows[2].id, &scale, tags, widths);
    widths.append(1);
    widths.append(1);
    FitAttributeWidths(rows[2].id, &scale, tags, widths);
    EXPECT_EQ(Rows(L"QEV_PROCNOTIME")[2].widthFactors.at(L"GXMC"), 1.0);
    // A column of no width leaves even a wide cell as it is.
    widths.setLogicalLength(1);
    widths[0] = 0;
    FitAttributeWidths(rows[1].id, &scale, tags, widths);
    EXPECT_EQ(Rows(L"QEV_PROCNOTIME")[1].widthFactors.at(L"GXMC"), 0.5);
}

TEST_F(TableBlocksTest, TheSampleRowBlocks) {
    CDocLock lock;
    TestRowBlocks();
    EXPECT_NE(Transcript().find("\n命令运行成功!!!\n"), std::string::npos);
    const std::pair<const wchar_t*, AcGePoint3d> blocks[] = {
        {L"AAA", {110, 0, 0}}, {L"BBB", {110, 6, 0}}, {L"CCC", {0, 0, 0}}, {L"DDD", {0, 6, 0}}};
    for (const auto& [name, origin] : blocks) {
        AcDbObjectId block = BlockId(name);
        ASSERT_FALSE(block.isNull()) << name;
        arxsim::InternalAccess internal;
        EXPECT_EQ(arxsim::Peek<AcDbBlockTableRecord>(block)->origin(), origin);
        std::vector<AttDef> defs = AttDefs(block);
        ASSERT_EQ(defs.size(), 4u);
        EXPECT_EQ(defs[2].tag, L"CC");
        EXPECT_EQ(defs[2].prompt, L"CC1");
        EXPECT_EQ(defs[2].text, L"CC2");
        EXPECT_TRUE(defs[2].invisible);
        EXPECT_EQ(defs[2].alignment, AcGePoint3d(30, 3, 0));  // the column of width 0
        EXPECT_EQ(defs[3].height, 2.5);
        EXPECT_EQ(Lines(block).size(), 7u);
    }
}

// All four tables in a frame, saved for the independent reader: the row
// blocks' attribute definitions and every row with its texts.
TEST_F(TableBlocksTest, FourTablesInAFrameForTheOtherReader) {
    AcDbObjectId frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(200, 150, 0), 1.0, {{L"DRAW'NO.", L"QV-100-01"}});
    ASSERT_TRUE(DrawTable(frame, kProcTable, {{L"1", L"下料", L"激光切割", L"激光切割机", L"0.5", L"2", L"1", L"1", L"件", L"", L"XL01"},
                                              {L"2", L"折弯", L"折弯4处", L"折弯机", L"0.5", L"1", L"4", L"1", L"刀", L"注意方向", L"ZW01"}}));
    ASSERT_TRUE(DrawTable(frame, kProcNoTimeTable, {{L"1", L"下料", L"首件检验"}}));
    ASSERT_TRUE(DrawTable(frame, kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"4.2", L"五金"},
                                                {L"B", L"攻丝", L"M5", L"2", L"4.2", L"五金"}}));
    ASSERT_TRUE(DrawTable(frame, kWeldTable, {{L"1", L"QV-100-02", L"支架", L"A0", L"2", L"钣金"}}));
    EXPECT_EQ(Rows(L"QEV_DETAILS").size(), 3u);
    KeepDrawingForCheck(m_db, "four-tables");
}

}  // namespace
