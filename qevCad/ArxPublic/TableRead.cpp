#include "TableRead.h"

#include <algorithm>
#include <map>
#include <memory>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameGeometry.h"
#include "GeomSelect.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "SymbolTables.h"

namespace {

const ACHAR* const kHeaderText = L"序号";
const ACHAR* const kHeaderTags[] = {L"PINCDEX", L"WINDEX"};
const double kSmallestWindow = 10.0;
// How far a row's extents may pass the window and still stand inside it: the
// rounding of lines drawn on the border.
const double kOnBorder = 1e-6;

// The tables a frame holds, by row block.
struct TableName {
    LPCTSTR blockName;
    LPCTSTR name;
};
const TableName kTables[] = {{g_szBlkProc, L"工艺流程表"},
                             {g_szBlkProcNoTime, L"无工时工艺流程表"},
                             {g_szBlkDetails, L"明细栏"},
                             {g_szBlkWeld, L"焊接明细表"},
                             {g_szBlkHole, L"孔径表"}};

// The table of that row block (names compared without regard to case), or
// null.
const TableName* TableOf(const CString& blockName) {
    for (const TableName& table : kTables)
        if (blockName.CompareNoCase(table.blockName) == 0) return &table;
    return nullptr;
}

// Tag -> default text of the attribute definitions of a row block.
bool ReadDefinitionDefaults(AcDbObjectId blockId, CMapStringToString& defaults) {
    std::vector<AcDbAttributeDefinition*> definitions;
    if (!OpenAttributeDefinitions(blockId, definitions)) return false;
    for (AcDbAttributeDefinition* definition : definitions) {
        defaults.SetAt(definition->tag(), definition->textString());
        definition->close();
    }
    return true;
}

// The row blocks' defaults, each read once however many rows use it.
class DefaultsByBlock {
public:
    const CMapStringToString* Of(AcDbObjectId refId) {
        AcDbBlockReference* ref = nullptr;
        if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return nullptr;
        const AcDbObjectId blockId = ref->blockTableRecord();
        ref->close();
        auto found = m_defaults.find(blockId);
        if (found == m_defaults.end()) {
            found = m_defaults.emplace(blockId, std::make_unique<CMapStringToString>()).first;
            if (!ReadDefinitionDefaults(blockId, *found->second)) found->second.reset();
        }
        return found->second.get();
    }

private:
    std::map<AcDbObjectId, std::unique_ptr<CMapStringToString>> m_defaults;
};

// IsTableHeaderRow with the defaults read through `cache`.
bool IsHeaderRow(AcDbObjectId refId, const CMapStringToString& attributes, DefaultsByBlock& cache) {
    CString value;
    for (const ACHAR* tag : kHeaderTags)
        if (attributes.Lookup(tag, value) && value == kHeaderText) return true;

    // Without a marker column a header is known by its cells showing the
    // definitions' defaults, which is all an empty map inserts.
    if (attributes.IsEmpty()) return false;
    const CMapStringToString* defaults = cache.Of(refId);
    if (!defaults) return false;
    for (POSITION pos = attributes.GetStartPosition(); pos;) {
        CString tag, defaultText;
        attributes.GetNextAssoc(pos, tag, value);
        if (!defaults->Lookup(tag, defaultText) || defaultText != value) return false;
    }
    return true;
}

}  // namespace

bool IsTableHeaderRow(AcDbObjectId refId, const CMapStringToString& attributes) {
    DefaultsByBlock cache;
    return IsHeaderRow(refId, attributes, cache);
}

FrameWindowRows SelectFrameWindowRows(const PlacedFrame& frame) {
    FrameWindowRows window;
    if (!frame.HasPoints()) return window;
    CDocLock lock;
    const AcGePoint3d leftBottom = frame.points[kFrameLB], rightTop = frame.points[kFrameRT];
    // A window cut short by a bad border setting would give part of the
    // table, which a saver would store as the whole.
    window.readable = frame.problem.IsEmpty() && leftBottom.distanceTo(rightTop) >= kSmallestWindow;
    // A row across the border sticks out by less than a frame's size: the
    // view shows that much around the frame.
    AcDbObjectIdArray found;
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", RTNONE);
    SelectInWindow(leftBottom, rightTop, filter, L"C", found, leftBottom.distanceTo(rightTop));
    acutRelRb(filter);
    const double x0 = std::min(leftBottom.x, rightTop.x), x1 = std::max(leftBottom.x, rightTop.x);
    const double y0 = std::min(leftBottom.y, rightTop.y), y1 = std::max(leftBottom.y, rightTop.y);
    for (int i = 0; i < found.length(); ++i) {
        FrameWindowRow row;
        row.id = found[i];
        AcDbBlockReference* ref = nullptr;
        if (acdbOpenObject(ref, row.id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents extents;
        const bool measured = ref->getGeomExtents(extents) == Acad::eOk;
        AcDbObjectId blockId = ref->blockTableRecord();
        ref->close();
        GetSymbolName(blockId, row.blockName);
        // Wholly inside as a window selection has it: lines on the border
        // count as inside.
        const AcGePoint3d &lo = extents.minPoint(), &hi = extents.maxPoint();
        row.inside = measured && lo.x >= x0 - kOnBorder && lo.y >= y0 - kOnBorder && hi.x <= x1 + kOnBorder &&
                     hi.y <= y1 + kOnBorder;
        window.rows.push_back(row);
    }
    return window;
}

bool ReadTableRows(const FrameWindowRows& window, const CStringArray& tags, CString blockName, CString sortMode,
                   AcDbObjectIdArray& ids, CStringArray& values, int& columns) {
    columns = static_cast<int>(tags.GetSize());
    if (columns < 1 || !window.readable) return false;
    CDocLock lock;
    // Found and sorted apart from the caller's array, so that ids the caller
    // already holds are never read as rows; every found id is handed back.
    AcDbObjectIdArray found;
    for (const FrameWindowRow& row : window.rows)
        if (row.inside && blockName.CompareNoCase(row.blockName) == 0) found.append(row.id);
    for (int i = 0; i < found.length(); ++i) ids.append(found[i]);
    if (found.isEmpty()) return false;

    AcDbObjectIdArray sorted;
    SortBlockRefsByPosition(found, sortMode, sorted);
    if (sorted.isEmpty()) return false;

    // Every header is left out, the first one and those of further columns
    // alike; a data row is never taken for the header.
    DefaultsByBlock defaults;
    for (int i = 0; i < sorted.length(); ++i) {
        CMapStringToString attributes;
        const bool readable = GetBlockAttributes(sorted[i], attributes) == 0;
        if (readable && IsHeaderRow(sorted[i], attributes, defaults)) continue;
        for (INT_PTR t = 0; t < tags.GetSize(); ++t) {
            CString value;
            attributes.Lookup(tags[t], value);  // a tag the row lacks gives ""
            values.Add(value);
        }
    }
    return true;
}

bool ReadTableRows(const PlacedFrame& frame, CString section, CString blockName, CString sortMode,
                   AcDbObjectIdArray& ids, CStringArray& values, int& columns) {
    CStringArray tags;
    ReadConfigList(section, L"BlkTag", tags);
    columns = static_cast<int>(tags.GetSize());
    if (columns < 1) return false;
    return ReadTableRows(SelectFrameWindowRows(frame), tags, blockName, sortMode, ids, values, columns);
}

int CountRowsAcrossBorder(const FrameWindowRows& window, CString blockName) {
    int across = 0;
    for (const FrameWindowRow& row : window.rows)
        if (!row.inside && blockName.CompareNoCase(row.blockName) == 0) ++across;
    return across;
}

CString TableUnderRows(const FrameWindowRows& window, CString ownBlock, AcDbObjectId blockId,
                       const std::vector<TableRowPlace>& places, double scale) {
    AcDbObjectIdArray others;
    for (const FrameWindowRow& row : window.rows)
        if (ownBlock.CompareNoCase(row.blockName) != 0 && TableOf(row.blockName)) others.append(row.id);
    const AcDbObjectId under = FindRowUnderTable(blockId, places, scale, others);
    if (under.isNull()) return CString();
    const CString blockName = GetBlockName(under);
    const TableName* table = TableOf(blockName);
    if (!table) return blockName;
    CString text;
    text.Format(L"%s(%s)", table->name, table->blockName);
    return text;
}
