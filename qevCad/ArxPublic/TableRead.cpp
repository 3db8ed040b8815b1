#include "TableRead.h"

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

// Tag -> default text of the attribute definitions of the reference's block.
bool ReadDefinitionDefaults(AcDbObjectId refId, CMapStringToString& defaults) {
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId blockId = ref->blockTableRecord();
    ref->close();
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        if (auto* definition = AcDbAttributeDefinition::cast(entity))
            defaults.SetAt(definition->tag(), definition->textString());
        entity->close();
    }
    delete it;
    block->close();
    return true;
}

}  // namespace

bool IsTableHeaderRow(AcDbObjectId refId, const CMapStringToString& attributes) {
    CString value;
    for (const ACHAR* tag : kHeaderTags)
        if (attributes.Lookup(tag, value) && value == kHeaderText) return true;

    // Without a marker column a header is known by its cells showing the
    // definitions' defaults, which is all an empty map inserts.
    if (attributes.IsEmpty()) return false;
    CMapStringToString defaults;
    if (!ReadDefinitionDefaults(refId, defaults)) return false;
    for (POSITION pos = attributes.GetStartPosition(); pos;) {
        CString tag, defaultText;
        attributes.GetNextAssoc(pos, tag, value);
        if (!defaults.Lookup(tag, defaultText) || defaultText != value) return false;
    }
    return true;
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
    for (int i = 0; i < sorted.length(); ++i) {
        CMapStringToString attributes;
        const bool readable = GetBlockAttributes(sorted[i], attributes) == 0;
        if (readable && IsTableHeaderRow(sorted[i], attributes)) continue;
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
