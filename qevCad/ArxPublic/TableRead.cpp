#include "TableRead.h"

#include <map>
#include <memory>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "FrameGeometry.h"
#include "GeomSelect.h"
#include "Ini.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"

namespace {

const ACHAR* const kHeaderText = L"序号";
const ACHAR* const kHeaderTags[] = {L"PINCDEX", L"WINDEX"};
const double kSmallestWindow = 10.0;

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

bool ReadTableRows(const PlacedFrame& frame, CString section, CString blockName, CString sortMode,
                   AcDbObjectIdArray& ids, CStringArray& values, int& columns) {
    CDocLock lock;
    CStringArray tags;
    CIni(PlugInFilePath(g_szConfigIni)).ReadList(section, L"BlkTag", &tags, L";");
    columns = static_cast<int>(tags.GetSize());
    if (columns < 1) return false;

    // A window cut short by a bad border setting would give part of the
    // table, which a saver would store as the whole.
    if (!frame.HasPoints() || !frame.problem.IsEmpty()) return false;
    const AcGePoint3d leftBottom = frame.points[kFrameLB], rightTop = frame.points[kFrameRT];
    if (leftBottom.distanceTo(rightTop) < kSmallestWindow) return false;
    CTempZoom zoom(leftBottom, rightTop);

    // Found and sorted apart from the caller's array, so that ids the caller
    // already holds are never read as rows; every found id is handed back.
    AcDbObjectIdArray found;
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 2, blockName.GetString(), RTNONE);
    SelectInWindow(leftBottom, rightTop, filter, L"W", found);
    acutRelRb(filter);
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

int CountRowsAcrossBorder(const PlacedFrame& frame, CString blockName) {
    if (!frame.HasPoints()) return 0;
    const AcGePoint3d leftBottom = frame.points[kFrameLB], rightTop = frame.points[kFrameRT];
    // A row across the border sticks out by less than a frame's size: the
    // view shows that much around the frame, both selections alike.
    const double margin = leftBottom.distanceTo(rightTop);
    AcDbObjectIdArray crossing, inside;
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 2, blockName.GetString(), RTNONE);
    SelectInWindow(leftBottom, rightTop, filter, L"C", crossing, margin);
    SelectInWindow(leftBottom, rightTop, filter, L"W", inside, margin);
    acutRelRb(filter);
    return crossing.length() - inside.length();
}

CString TableUnderRows(const PlacedFrame& frame, CString ownBlock, AcDbObjectId blockId,
                       const std::vector<TableRowPlace>& places) {
    if (!frame.HasPoints()) return CString();
    const struct {
        LPCTSTR blockName;
        LPCTSTR name;
    } tables[] = {{g_szBlkProc, L"工艺流程表"},
                  {g_szBlkProcNoTime, L"无工时工艺流程表"},
                  {g_szBlkDetails, L"明细栏"},
                  {g_szBlkWeld, L"焊接明细表"},
                  {g_szBlkHole, L"孔径表"}};
    CString others;
    for (const auto& table : tables)
        if (ownBlock.CompareNoCase(table.blockName) != 0) others += (others.IsEmpty() ? L"" : L",") + CString(table.blockName);
    const AcGePoint3d leftBottom = frame.points[kFrameLB], rightTop = frame.points[kFrameRT];
    // A row partly in the frame sticks out by less than a frame's size: the
    // view shows that much around the frame (CountRowsAcrossBorder).
    AcDbObjectIdArray rows;
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", 2, others.GetString(), RTNONE);
    SelectInWindow(leftBottom, rightTop, filter, L"C", rows, leftBottom.distanceTo(rightTop));
    acutRelRb(filter);
    const AcDbObjectId under = FindRowUnderTable(blockId, places, frame.scale.sx, rows);
    if (under.isNull()) return CString();
    const CString blockName = GetBlockName(under);
    for (const auto& table : tables)
        if (blockName.CompareNoCase(table.blockName) == 0) {
            CString text;
            text.Format(L"%s(%s)", table.name, table.blockName);
            return text;
        }
    return blockName;
}
