// Reading a table back from the drawing: the rows of each table kind as
// drawn, headers never read as rows (erased, out of the window, without a
// marker column), wrapped tables in their order, tables of other frames,
// older row blocks, and a drawing saved and opened again.
#include "ArxUtility.h"
#include "Ini.h"
#include "ModifyEnt.h"
#include "PlugInFiles.h"
#include "TableFixture.h"
#include "TableRead.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "arxinner/symtab.h"

namespace {

struct ReadResult {
    bool ok = false;
    std::vector<AcDbObjectId> ids;
    TableRows rows;
    int columns = -1;
};

class TableReadTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(200, 150, 0), 1.0, {{L"DRAW'NO.", L"QV-100-01"}});
    }
    void SetIni(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
        CIni(ConfigIniPath()).WriteValue(section, key, value);
    }
    ReadResult Read(const TableKind& kind, const wchar_t* mode = L"YL", AcDbObjectId frame = AcDbObjectId::kNull) {
        ReadResult r;
        AcDbObjectIdArray ids;
        CStringArray values;
        r.ok = ReadTableRows(Placed(frame.isNull() ? m_frame : frame), kind.section, kind.block, mode, ids, values,
                             r.columns);
        for (int i = 0; i < ids.length(); ++i) r.ids.push_back(ids[i]);
        for (INT_PTR i = 0; r.columns > 0 && i < values.GetSize(); i += r.columns) {
            std::vector<std::wstring> row;
            for (int c = 0; c < r.columns && i + c < values.GetSize(); ++c) row.push_back(values[i + c].GetString());
            r.rows.push_back(row);
        }
        return r;
    }
    AcDbObjectId m_frame;
};

// Each table kind reads back the rows it was drawn with, bottom up, with
// the ids of all its references (the header's among them).
TEST_F(TableReadTest, EachTableKindReadsBackAsDrawn) {
    const std::pair<const TableKind*, TableRows> tables[] = {
        {&kProcTable, {{L"1", L"下料", L"激光切割", L"激光切割机", L"0.5", L"2", L"", L"1", L"件", L"", L"XL01"},
                       {L"2", L"折弯", L"折弯4处", L"折弯机", L"0.5", L"1", L"4", L"1", L"刀", L"注意", L"ZW01"}}},
        {&kProcNoTimeTable, {{L"1", L"下料", L"首件检验"}, {L"2", L"折弯", L""}, {L"3", L"喷粉", L""}}},
        {&kDetailTable, {{L"A", L"压铆", L"M4", L"4", L"", L"五金"}, {L"B", L"攻丝", L"M5", L"2", L"4.2", L"五金"}}},
        {&kWeldTable, {{L"1", L"QV-100-02", L"支架", L"A0", L"2", L"钣金"}}},
    };
    for (const auto& [kind, rows] : tables) {
        SCOPED_TRACE(kind->section);
        ASSERT_TRUE(DrawTable(m_frame, *kind, rows));
        ReadResult r = Read(*kind, kind == &kProcTable ? L"YLL" : L"YL");
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.columns, static_cast<int>(rows[0].size()));
        EXPECT_EQ(r.rows, rows);
        EXPECT_EQ(r.ids, TableRefs(kind->block));
        EXPECT_EQ(r.ids.size(), rows.size() + 1);
    }
}

// A header erased, or standing out of the window because its prompt is
// wider than its column, costs no data row; a header without a marker
// column is known by its default texts, in every column of a wrapped table.
TEST_F(TableReadTest, HeadersAreNeverReadAsRows) {
    const TableRows rows = {{L"A", L"压铆", L"M4", L"4", L"", L"五金"},
                            {L"B", L"攻丝", L"M5", L"2", L"4.2", L"五金"},
                            {L"D", L"沉孔", L"M3", L"6", L"", L"五金"}};
    ASSERT_TRUE(DrawTable(m_frame, kDetailTable, rows));
    EXPECT_EQ(Read(kDetailTable).rows, rows);
    std::vector<AcDbObjectId> refs = TableRefs(L"QEV_DETAILS");
    {
        CDocLock lock;
        EraseEntity(refs[0]);  // the header
    }
    ReadResult r = Read(kDetailTable);
    EXPECT_EQ(r.rows, rows);
    EXPECT_EQ(r.ids.size(), 3u);

    // A prompt wider than the frame's margin is narrowed into its column:
    // the header stays inside the frame, found and left out as a header.
    SetIni(L"DIAWELD", L"BlkPrompt", L"序号;图号;名称;版次;数量;类别类别类别类别类别类别类别类别类别类别类别类别类别类别类别");
    ASSERT_TRUE(DrawTable(m_frame, kWeldTable, NumberedRows(3, 6)));
    r = Read(kWeldTable);
    EXPECT_EQ(r.rows, NumberedRows(3, 6));
    EXPECT_EQ(r.ids.size(), 4u);
    EXPECT_EQ(TableRefs(L"QEV_WELD").size(), 4u);

    // No marker column: a weld table of 5 rows, 3 a column, has two headers.
    AcDbObjectId other = InsertFrame(L"VOVI-A4L", AcGePoint3d(600, 150, 0), 1.0);
    SetIni(L"DIAWELD", L"BlkTag", L"TH;MC;BC;SL;LB");
    SetIni(L"DIAWELD", L"BlkPrompt", L"图号;名称;版次;数量;类别");
    SetIni(L"DIAWELD", L"BlkWidth", L"20;20;12;10;16");
    SetIni(L"DIAWELD", L"BlkVisible", L"1;1;1;1;1");
    SetIni(L"DIAWELD", L"Rows", L"3");
    const TableKind noMarker{L"DIAWELD", L"QEV_WELD5", L"RB", L"失败", kWeldTable.point};
    TableRows five = NumberedRows(5, 5);
    ASSERT_TRUE(DrawTable(other, noMarker, five));
    r = Read(noMarker, L"YL", other);
    EXPECT_EQ(r.ids.size(), 7u);
    ASSERT_EQ(r.rows.size(), 5u);
    std::sort(r.rows.begin(), r.rows.end());
    EXPECT_EQ(r.rows, five);
}

// A process table of 10 rows, 7 a column, read with "YLL": the second
// header is skipped, the rows come by height and then left to right.
TEST_F(TableReadTest, AWrappedTableReadsByHeightThenLeftToRight) {
    SetIni(L"DIAPROC", L"BlkWidth", L"4;8;10;8;6;6;5;5;4;10;6");  // two columns fit the frame
    SetIni(L"DIAPROC", L"Rows", L"7");
    ASSERT_TRUE(DrawTable(m_frame, kProcTable, NumberedRows(10, 11)));
    ReadResult r = Read(kProcTable, L"YLL");
    EXPECT_EQ(r.ids.size(), 12u);
    std::vector<std::wstring> order;
    for (const auto& row : r.rows) order.push_back(row[0]);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"1", L"8", L"2", L"9", L"3", L"10", L"4", L"5", L"6", L"7"}));
}

// Only references entirely inside the frame's window count: a table in the
// neighbouring frame and a row across the border are neither read nor
// returned. Ids the caller held stay first and are not read.
TEST_F(TableReadTest, OnlyTheFramesOwnTableIsRead) {
    AcDbObjectId neighbour = InsertFrame(L"VOVI-A4L", AcGePoint3d(497, 150, 0), 1.0);  // sharing a border
    ASSERT_TRUE(DrawTable(neighbour, kDetailTable, NumberedRows(2, 6)));
    ReadResult r = Read(kDetailTable);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.ids.empty());
    EXPECT_TRUE(r.rows.empty());

    ASSERT_TRUE(DrawTableAt(kDetailTable, NumberedRows(1, 6), AcGePoint3d(360, 100, 0)));  // across the border
    ASSERT_TRUE(DrawTable(m_frame, kDetailTable, NumberedRows(2, 6)));
    AcDbObjectIdArray ids;
    ids.append(neighbour);
    CStringArray values;
    int columns = 0;
    ASSERT_TRUE(ReadTableRows(Placed(m_frame), L"DIADETAILS", L"QEV_DETAILS", L"YL", ids, values, columns));
    EXPECT_EQ(ids.length(), 4);
    EXPECT_EQ(ids[0], neighbour);
    EXPECT_EQ(values.GetSize(), 12);
}

// The ways to read nothing: no table, no tags, no frame points, a frame
// window too small; and a row block older than its section's tags.
TEST_F(TableReadTest, NothingToReadAndOlderRowBlocks) {
    ReadResult r = Read(kWeldTable);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.columns, 6);
    EXPECT_TRUE(r.ids.empty());

    SetIni(L"DIAWELD", L"BlkTag", L"");
    r = Read(kWeldTable);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.columns, 0);

    ASSERT_TRUE(DrawTable(m_frame, kProcNoTimeTable, {{L"1", L"下料", L"首件检验"}}));
    AcDbObjectId line = arxsim::AddToModelSpace(acdbHostApplicationServices()->workingDatabase(),
                                                new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    EXPECT_FALSE(Read(kProcNoTimeTable, L"YL", line).ok);
    // A window 6.5 by 7 across.
    CIni location(GetModuleDir() + L"BlockLocation.ini");
    location.WriteValue(L"VOVI-A4L", L"RIGHT", L"-142");
    location.WriteValue(L"VOVI-A4L", L"TOP", L"-98");
    EXPECT_FALSE(Read(kProcNoTimeTable).ok);
    location.WriteValue(L"VOVI-A4L", L"RIGHT", L"148.5");
    location.WriteValue(L"VOVI-A4L", L"TOP", L"105");
    EXPECT_TRUE(Read(kProcNoTimeTable).ok);

    // A row block defined before the section gained a tag: its rows read ""
    // in that column and keep their other cells.
    SetIni(L"DIAPROCNOTIME", L"BlkTag", L"PINCDEX;GXMC;NEW;BZ");
    r = Read(kProcNoTimeTable);
    EXPECT_EQ(r.rows, (TableRows{{L"1", L"下料", L"", L"首件检验"}}));
}

// A drawing saved and opened again reads the same.
TEST_F(TableReadTest, ASavedDrawingReadsTheSame) {
    const TableRows rows = {{L"1", L"下料", L"首件检验"}, {L"2", L"折弯", L""}};
    ASSERT_TRUE(DrawTable(m_frame, kProcNoTimeTable, rows));
    ASSERT_TRUE(DrawTable(m_frame, kWeldTable, NumberedRows(2, 6)));
    const std::wstring path = PluginFolder().Path(L"tables.dxf");
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->saveAs(path.c_str()), Acad::eOk);
    ASSERT_NE(arxsim::OpenDocument(path), nullptr);

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId frame;
    {
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()))) {
            auto* ref = arxsim::Peek<AcDbBlockReference>(id);
            auto* block = ref ? arxsim::Peek<AcDbBlockTableRecord>(ref->blockTableRecord()) : nullptr;
            if (block && arxsim::SymbolTableAccess::Name(block) == L"VOVI-A4L") frame = id;
        }
    }
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(Read(kProcNoTimeTable, L"YL", frame).rows, rows);
    ReadResult weld = Read(kWeldTable, L"YL", frame);
    EXPECT_EQ(weld.rows, NumberedRows(2, 6));
    EXPECT_EQ(weld.ids, TableRefs(L"QEV_WELD"));
}

}  // namespace
