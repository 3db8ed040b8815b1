/*
 * Draws tables into frames the way the table dialogs do. DrawTable takes the frame's table insert
 * points, and DrawTableAt reads the kind's Config.ini section, defines the row block and inserts
 * the table from a TestGrid filled with the rows, all under a document lock. InsertFrame and
 * SetStance place and reposition frames, while TableRefs and NumberedRows find the drawn rows and
 * make test data.
 */
#include "TableFixture.h"

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameGeometry.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TableBlocks.h"
#include "arx/drawingsim.h"
#include "arxinner/symtab.h"

// The two process-flow kinds share the corner, failure text and insert point, and differ only in
// section and block name.
const TableKind kProcTable{L"DIAPROC", L"QEV_PROC", L"LB", L"创建工艺流程图块失败!", kTableProc};
const TableKind kProcNoTimeTable{L"DIAPROCNOTIME", L"QEV_PROCNOTIME", L"LB", L"创建工艺流程图块失败!", kTableProc};
const TableKind kDetailTable{L"DIADETAILS", L"QEV_DETAILS", L"RB", L"创建明细栏图块失败!", kTableDetail};
const TableKind kWeldTable{L"DIAWELD", L"QEV_WELD", L"RB", L"创建焊接组件图块失败!", kTableWeld};

TestGrid::TestGrid(const TableRows& rows, int columns) {
    m_list.Create(LVS_REPORT, CRect(0, 0, 400, 200), nullptr, 108);  // a window of its own
    // A negative count means as many columns as the widest row, e.g. rows of 2 and 4 cells give 4.
    if (columns < 0) {
        columns = 0;
        for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    }
    for (int c = 0; c < columns; ++c) m_list.InsertColumn(c, L"", LVCFMT_LEFT, 50);
    for (size_t r = 0; r < rows.size(); ++r) {
        // The first cell becomes the item text and the other cells become subitems; an empty row
        // still makes an item with empty text.
        int item = m_list.InsertItem(static_cast<int>(r), rows[r].empty() ? L"" : rows[r][0].c_str());
        for (size_t c = 1; c < rows[r].size(); ++c) m_list.SetItemText(item, static_cast<int>(c), rows[r][c].c_str());
    }
}

// The list's window is destroyed with the grid, so the pointer that Get returns must not outlive
// it.
TestGrid::~TestGrid() { m_list.DestroyWindow(); }

CString ConfigIniPath() { return PlugInFilePath(g_szConfigIni); }

PlacedFrame Placed(AcDbObjectId frame) {
    PlacedFrame placed;
    ReadPlacedFrame(frame, placed);
    return placed;
}

// The block is taken from BLOCKNAME.dwg in the module folder. Tags map to values, and a tag given
// twice keeps its last value because SetAt replaces.
AcDbObjectId InsertFrame(const wchar_t* blockName, const AcGePoint3d& at, double scale,
                         const std::vector<std::pair<std::wstring, std::wstring>>& values) {
    CDocLock lock;
    AcDbObjectId block;
    EnsureBlockFromDwg(GetModuleDir() + blockName + L".dwg", blockName, &block);
    CMapStringToString map;
    for (const auto& [tag, value] : values) map.SetAt(tag.c_str(), value.c_str());
    AcDbObjectId frame;
    InsertBlockWithAttributes(&frame, at, block, AcGeScale3d(scale), &map, L"0");
    return frame;
}

void SetStance(AcDbObjectId reference, double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal) {
    CDocLock lock;
    AcDbBlockReference* ref = nullptr;
    // A reference that cannot be opened for write is left unchanged, and nothing is reported.
    if (acdbOpenObject(ref, reference, AcDb::kForWrite) != Acad::eOk) return;
    ref->setRotation(rotation);
    ref->setScaleFactors(scale);
    ref->setNormal(normal);
    ref->close();
}

bool DrawTableAt(const TableKind& kind, const TableRows& rows, AcGePoint3d at, double scale) {
    CDocLock lock;
    AcDbObjectId block;
    TableSettings settings;
    ReadTableSettings(ConfigIniPath(), kind.section, settings);
    // A refused row block returns false before any grid is built.
    if (!CreateTableRowBlock(&block, settings, kind.block, kind.corner, kind.failText)) return false;
    TestGrid grid(rows);
    AcGeScale3d s(scale);
    // The grid lives until this function returns, after InsertTable has read it.
    InsertTable(block, &at, &s, settings, grid.Get());
    return true;
}

// kind.point selects one of the frame's table insert points. With too few points, e.g. index 2 of
// two, nothing is drawn and the result is false. Only the x scale factor of the frame is passed
// on.
bool DrawTable(AcDbObjectId frame, const TableKind& kind, const TableRows& rows) {
    AcGeScale3d scale;
    AcGePoint3dArray points;
    GetTableInsertPoints(frame, &scale, points);
    if (points.length() <= kind.point) return false;
    return DrawTableAt(kind, rows, points[kind.point], scale.sx);
}

// The list is empty when the working database's block table cannot be read or has no block with
// that name. Otherwise it holds every live model-space reference to the block, in entity order.
std::vector<AcDbObjectId> TableRefs(const wchar_t* blockName) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    std::vector<AcDbObjectId> out;
    AcDbObjectId block;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return out;
    bool found = table->getAt(blockName, block) == Acad::eOk;
    table->close();
    if (!found) return out;
    arxsim::InternalAccess internal;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()))) {
        auto* ref = arxsim::Peek<AcDbBlockReference>(id);
        if (ref && !ref->isErased() && ref->blockTableRecord() == block) out.push_back(id);
    }
    return out;
}

// NumberedRows(2, 3) gives {"1","r1c1","r1c2"} and {"2","r2c1","r2c2"}; a column count below 2
// still gives one-cell rows, and a count of 0 gives no rows.
TableRows NumberedRows(int count, int columns) {
    TableRows rows;
    for (int r = 0; r < count; ++r) {
        std::vector<std::wstring> row{std::to_wstring(r + 1)};
        for (int c = 1; c < columns; ++c) row.push_back(L"r" + std::to_wstring(r + 1) + L"c" + std::to_wstring(c));
        rows.push_back(row);
    }
    return rows;
}
