#include "TableBlocks.h"

#include <algorithm>
#include <cmath>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "Ini.h"
#include "SharedTexts.h"
#include "SymbolTables.h"
#include "TextUtils.h"

namespace {

const ACHAR* const kListDelimiter = L";";
const ACHAR* const kTableLayer = L"MARK";
const Adesk::UInt16 kTableLayerColor = 3;
const int kDefaultRowsPerColumn = 7;
// Wider than any sheet a frame is drawn for, at scale 1.
const long long kLargestTableWidth = 100000;
// Row lines on the frame's border count as inside, as for a window selection.
const double kFitTolerance = 1e-6;

// Appends a new line to the record and closes it.
void AddLine(AcDbBlockTableRecord* record, const AcGePoint3d& start, const AcGePoint3d& end) {
    auto* line = new AcDbLine(start, end);
    if (record->appendAcDbEntity(line) == Acad::eOk)
        line->close();
    else
        delete line;
}

// Narrows one cell (open for write) to its column, widths[i] x `scale` for
// the column of its tag, when it is visible, not empty and wider.
void FitAttributeWidth(AcDbAttribute* attribute, const CStringArray& tags, const AcDbIntArray& widths, double scale) {
    if (tags.GetSize() != widths.length()) return;
    const int column = attribute->isInvisible() || attribute->textString().isEmpty()
                           ? -1
                           : IndexOfString(tags, attribute->tag());
    // A column of no positive width would give a degenerate or mirrored
    // text: such a cell stays as inserted.
    const double columnWidth = column >= 0 ? widths[column] * scale : 0;
    AcDbExtents extents;
    if (columnWidth > 0 && attribute->getGeomExtents(extents) == Acad::eOk) {
        const double textWidth = extents.maxPoint().x - extents.minPoint().x;
        if (textWidth > columnWidth) attribute->setWidthFactor(attribute->widthFactor() * columnWidth / textWidth);
    }
}

}  // namespace

void ToWholeNumbers(const CStringArray& items, AcDbIntArray& numbers) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) numbers.append(_wtoi(items[i]));
}

bool CreateTableRowBlock(AcDbObjectId* pBlockId, const TableSettings& settings, CString blockName,
                         CString baseCorner, CString failText) {
    if (pBlockId) *pBlockId = AcDbObjectId::kNull;
    // The four lists describe the columns side by side: lists of different
    // lengths would be read past their end, and a block without columns
    // would stay in the drawing for good, since row blocks are never
    // redefined. Such a section is refused before anything is defined, and
    // so are widths that are no positive size.
    const INT_PTR columns = settings.tags.GetSize();
    bool consistent = columns > 0 && settings.prompts.GetSize() == columns && settings.widths.length() == columns &&
                      settings.visible.length() == columns;
    for (int i = 0; i < settings.widths.length(); ++i)
        if (settings.widths[i] <= 0 || settings.widths[i] > kLargestTableWidth) consistent = false;

    AcDbObjectId blockId;
    if (consistent) {
        CreateRowBlockDefinition(blockName, settings.widths, kTableRowHeight, baseCorner, kTableTextHeight,
                                 GetTableTextStyle(), settings.visible, settings.tags, settings.prompts,
                                 settings.prompts, &blockId);
    }
    if (blockId.isNull()) {
        acutPrintf(L"\n%s", failText.GetString());
        return false;
    }
    if (pBlockId) *pBlockId = blockId;
    return true;
}

void CreateRowBlockDefinition(CString blockName, const AcDbIntArray& widths, int rowHeight, CString baseCorner,
                              double textHeight, AcDbObjectId textStyle, const AcDbIntArray& visible,
                              const CStringArray& tags, const CStringArray& prompts, const CStringArray& defaults,
                              AcDbObjectId* pBlockId) {
    if (pBlockId) *pBlockId = AcDbObjectId::kNull;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return;
    AcDbObjectId existing;
    if (table->getAt(blockName, existing) == Acad::eOk) {
        // A drawing keeps the row block it was drawn with.
        table->close();
        if (pBlockId) *pBlockId = existing;
        return;
    }

    auto* record = new AcDbBlockTableRecord();
    AcDbObjectId blockId;
    if (record->setName(blockName) != Acad::eOk || table->add(blockId, record) != Acad::eOk) {
        delete record;
        table->close();
        return;
    }

    AcGePoint3dArray centres, corners;
    DrawRowGrid(widths, rowHeight, record, centres, corners);
    // Corners come as LB, LT, RB, RT.
    AcGePoint3d origin = corners[0];
    if (baseCorner == L"LT")
        origin = corners[1];
    else if (baseCorner == L"RB")
        origin = corners[2];
    else if (baseCorner == L"RT")
        origin = corners[3];
    record->setOrigin(origin);
    AddRowAttributeDefinitions(record, centres, textHeight, textStyle, visible, tags, prompts, defaults);
    record->close();
    table->close();
    if (pBlockId) *pBlockId = blockId;
}

void DrawRowGrid(const AcDbIntArray& widths, int rowHeight, AcDbBlockTableRecord* record,
                 AcGePoint3dArray& centres, AcGePoint3dArray& corners) {
    const AcGePoint3d leftBottom(0, 0, 0), leftTop(0, rowHeight, 0);
    corners.append(leftBottom);
    corners.append(leftTop);
    AddLine(record, leftBottom, leftTop);
    AcGePoint3d bottom = leftBottom, top = leftTop;
    for (int i = 0; i < widths.length(); ++i) {
        centres.append(AcGePoint3d(bottom.x + widths[i] / 2.0, bottom.y + rowHeight / 2.0, 0));
        bottom.x += widths[i];
        top.x += widths[i];
        AddLine(record, bottom, top);
    }
    corners.append(bottom);
    corners.append(top);
    AddLine(record, leftBottom, bottom);
    AddLine(record, leftTop, top);
}

void AddRowAttributeDefinitions(AcDbBlockTableRecord* record, const AcGePoint3dArray& centres, double textHeight,
                                AcDbObjectId textStyle, const AcDbIntArray& visible, const CStringArray& tags,
                                const CStringArray& prompts, const CStringArray& defaults) {
    const INT_PTR count = tags.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        if (i >= centres.length() || i >= prompts.GetSize() || i >= defaults.GetSize() || i >= visible.length())
            break;
        const int column = static_cast<int>(i);
        auto* definition = new AcDbAttributeDefinition();
        definition->setHeight(textHeight);
        definition->setHorizontalMode(AcDb::kTextCenter);
        definition->setVerticalMode(AcDb::kTextVertMid);
        definition->setAlignmentPoint(centres[column]);
        definition->setTag(tags[i]);
        definition->setPrompt(prompts[i]);
        definition->setTextString(defaults[i]);
        if (!textStyle.isNull()) definition->setTextStyle(textStyle);  // null: the current style
        definition->setInvisible(visible[column] != 1);
        if (record->appendAcDbEntity(definition) == Acad::eOk)
            definition->close();
        else
            delete definition;
    }
}

bool ReadTableSettings(CString iniPath, CString section, TableSettings& settings) {
    settings = TableSettings();
    CIni ini(iniPath);
    CStringArray widthTexts, visibleTexts;
    ini.ReadList(section, L"BlkTag", &settings.tags, kListDelimiter);
    ini.ReadList(section, L"BlkPrompt", &settings.prompts, kListDelimiter);
    ini.ReadList(section, L"BlkWidth", &widthTexts, kListDelimiter);
    ini.ReadList(section, L"BlkVisible", &visibleTexts, kListDelimiter);
    ToWholeNumbers(widthTexts, settings.widths);
    ToWholeNumbers(visibleTexts, settings.visible);
    settings.rowsPerColumn = _wtoi(ini.ReadValue(section, L"Rows", L"7"));
    if (settings.rowsPerColumn < 2) settings.rowsPerColumn = kDefaultRowsPerColumn;
    // Only the process table runs on to the right and the weld table to the
    // left; the other tables stay in one column, whatever their Rows.
    if (section == g_szSecProc)
        settings.wrapDirection = 1;
    else if (section == g_szSecWeld)
        settings.wrapDirection = -1;

    // A width of no size, a negative one or one past any sheet gives rows
    // that cover the frame or fold onto themselves: the table would be
    // drawn where no reading finds it again.
    long long total = 0;
    bool widthsSound = settings.widths.length() > 0;
    for (int i = 0; i < settings.widths.length(); ++i) {
        if (settings.widths[i] <= 0) widthsSound = false;
        total += settings.widths[i];
    }
    if (!widthsSound || total > kLargestTableWidth) {
        settings.problem.Format(L"Config.ini [%s] 的 BlkWidth 设置无效(每列宽度须为正整数)!", section.GetString());
        return false;
    }
    if (settings.tags.IsEmpty()) {
        settings.problem.Format(L"Config.ini [%s] 的 BlkTag 设置无效(没有列)!", section.GetString());
        return false;
    }
    settings.totalWidth = static_cast<int>(total);
    return true;
}

std::vector<TableRowPlace> PlaceTableRows(const TableSettings& settings, const AcGePoint3d& start, double scale,
                                          int rowCount) {
    std::vector<TableRowPlace> places;
    places.reserve(static_cast<size_t>(std::max(rowCount, 0)) + 1);
    const double pitch = kTableRowHeight * scale;
    AcGePoint3d point = start;
    places.push_back({point, -1});
    point.y += pitch;
    for (int row = 0; row < rowCount; ++row) {
        places.push_back({point, row});
        if ((row + 1) % settings.rowsPerColumn == 0 && settings.wrapDirection != 0 && row + 1 < rowCount) {
            const int column = (row + 1) / settings.rowsPerColumn;
            point = AcGePoint3d(start.x + settings.wrapDirection * column * settings.totalWidth * scale, start.y,
                                start.z);
            places.push_back({point, -1});
        }
        point.y += pitch;
    }
    return places;
}

namespace {

// A row's box from the lines of its block's definition, in the block's own
// coordinates: an older definition in the drawing may differ from today's
// widths. False for a block that does not open or has no lines.
bool RowLines(AcDbObjectId blockId, AcDbExtents& box, AcGePoint3d& origin) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return false;
    origin = block->origin();
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents extents;
        if (!AcDbAttributeDefinition::cast(entity) && entity->getGeomExtents(extents) == Acad::eOk)
            box.addExt(extents);
        entity->close();
    }
    delete it;
    block->close();
    return !box.isEmpty();
}

// The lines' box of a placed row reference in world coordinates, however it
// stands; false when it does not open or its block has no lines.
bool PlacedRowLines(AcDbObjectId refId, AcDbExtents& placed) {
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return false;
    const AcDbObjectId blockId = ref->blockTableRecord();
    const AcGeMatrix3d transform = ref->blockTransform();
    ref->close();
    AcDbExtents box;
    AcGePoint3d origin;
    if (!RowLines(blockId, box, origin)) return false;
    const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    for (const AcGePoint3d& corner : {lo, AcGePoint3d(hi.x, lo.y, lo.z), hi, AcGePoint3d(lo.x, hi.y, lo.z)})
        placed.addPoint(AcGePoint3d(corner).transformBy(transform));
    return true;
}

}  // namespace

TableRowsFit FitTableRows(AcDbObjectId blockId, const std::vector<TableRowPlace>& places, double scale,
                          const AcGePoint3d& leftBottom, const AcGePoint3d& rightTop) {
    AcDbExtents box;
    AcGePoint3d origin;
    if (!RowLines(blockId, box, origin)) return TableRowsFit::kOutside;
    const double left = (box.minPoint().x - origin.x) * scale, right = (box.maxPoint().x - origin.x) * scale;
    const double bottom = (box.minPoint().y - origin.y) * scale, top = (box.maxPoint().y - origin.y) * scale;
    // Written so that a NaN anywhere counts as outside.
    for (const TableRowPlace& place : places) {
        const AcGePoint3d& p = place.point;
        if (!(p.x + left >= leftBottom.x - kFitTolerance && p.x + right <= rightTop.x + kFitTolerance &&
              p.y + bottom >= leftBottom.y - kFitTolerance && p.y + top <= rightTop.y + kFitTolerance))
            return TableRowsFit::kOutside;
    }
    // Rows of one column touch; rows of two columns must not cross. Columns
    // start at their headers, so comparing the headers' places suffices.
    const double width = right - left;
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size(); ++j)
            if (places[i].row < 0 && places[j].row < 0 &&
                std::abs(places[i].point.x - places[j].point.x) < width - kFitTolerance)
                return TableRowsFit::kOverlapping;
    return TableRowsFit::kInside;
}

AcDbObjectId FindRowUnderTable(AcDbObjectId blockId, const std::vector<TableRowPlace>& places, double scale,
                               const AcDbObjectIdArray& rows) {
    AcDbExtents box;
    AcGePoint3d origin;
    if (!RowLines(blockId, box, origin)) return AcDbObjectId::kNull;
    const double left = (box.minPoint().x - origin.x) * scale, right = (box.maxPoint().x - origin.x) * scale;
    const double bottom = (box.minPoint().y - origin.y) * scale, top = (box.maxPoint().y - origin.y) * scale;
    for (int i = 0; i < rows.length(); ++i) {
        AcDbExtents other;
        if (!PlacedRowLines(rows[i], other)) continue;
        const AcGePoint3d lo = other.minPoint(), hi = other.maxPoint();
        // Rows that only touch lie beside each other, as a table's own rows do.
        for (const TableRowPlace& place : places) {
            const AcGePoint3d& p = place.point;
            if (p.x + left < hi.x - kFitTolerance && lo.x < p.x + right - kFitTolerance &&
                p.y + bottom < hi.y - kFitTolerance && lo.y < p.y + top - kFitTolerance)
                return rows[i];
        }
    }
    return AcDbObjectId::kNull;
}

void InsertTable(AcDbObjectId blockId, AcGePoint3d* pPoint, AcGeScale3d* pScale, const TableSettings& settings,
                 CListCtrl* pGrid) {
    if (blockId.isNull() || !pPoint || !pScale || settings.totalWidth <= 0) return;
    const int rowCount = pGrid ? pGrid->GetItemCount() : 0;
    const std::vector<TableRowPlace> places = PlaceTableRows(settings, *pPoint, pScale->sx, rowCount);

    CTempSysVar layer(L"CLAYER", CString(L"0"));
    GetOrCreateLayer(kTableLayer, kTableLayerColor);

    // Every cell is fitted while it is made, headers too: a prompt wider
    // than its column would run into the next one's.
    const AcGeScale3d scale = *pScale;
    const auto fit = [&](AcDbAttribute* attribute) {
        FitAttributeWidth(attribute, settings.tags, settings.widths, scale.sx);
    };
    CBlockInserter inserter(blockId, kTableLayer);
    for (const TableRowPlace& place : places) {
        CMapStringToString cells;
        if (place.row >= 0)
            for (INT_PTR column = 0; column < settings.tags.GetSize(); ++column)
                cells.SetAt(settings.tags[column], pGrid->GetItemText(place.row, static_cast<int>(column)));
        inserter.Insert(place.point, scale, &cells, fit);
    }
    *pPoint = places.back().point;
    pPoint->y += kTableRowHeight * pScale->sx;
}

void FitAttributeWidths(AcDbObjectId refId, AcGeScale3d* pScale, const CStringArray& tags,
                        const AcDbIntArray& widths) {
    if (!pScale || tags.IsEmpty() || widths.isEmpty() || tags.GetSize() != widths.length()) return;
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForWrite) != Acad::eOk) return;
    AcDbObjectIterator* it = ref->attributeIterator();
    for (; !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        FitAttributeWidth(attribute, tags, widths, pScale->sx);
        attribute->close();
    }
    delete it;
    ref->close();
}

void TestRowBlocks() {
    const int widthValues[] = {10, 20, 0, 80};
    const int visibleValues[] = {1, 1, 0, 1};
    const wchar_t* const names[] = {L"AAA", L"BBB", L"CCC", L"DDD"};
    const wchar_t* const corners[] = {L"RB", L"RT", L"LB", L"LT"};
    AcDbIntArray widths, visible;
    CStringArray tags, prompts, defaults;
    const wchar_t* const letters[] = {L"AA", L"BB", L"CC", L"DD"};
    for (int i = 0; i < 4; ++i) {
        widths.append(widthValues[i]);
        visible.append(visibleValues[i]);
        tags.Add(letters[i]);
        prompts.Add(CString(letters[i]) + L"1");
        defaults.Add(CString(letters[i]) + L"2");
    }
    for (int i = 0; i < 4; ++i) {
        AcDbObjectId blockId;
        CreateRowBlockDefinition(names[i], widths, 6, corners[i], 2.5, AcDbObjectId::kNull, visible, tags, prompts,
                                 defaults, &blockId);
    }
    acutPrintf(L"\n命令运行成功!!!\n");
}
