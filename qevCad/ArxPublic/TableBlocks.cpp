#include "TableBlocks.h"

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "Ini.h"
#include "SymbolTables.h"
#include "TextUtils.h"

namespace {

const ACHAR* const kListDelimiter = L";";
const ACHAR* const kTableLayer = L"MARK";
const Adesk::UInt16 kTableLayerColor = 3;
const int kDefaultRowsPerColumn = 7;

// Appends a new line to the record and closes it.
void AddLine(AcDbBlockTableRecord* record, const AcGePoint3d& start, const AcGePoint3d& end) {
    auto* line = new AcDbLine(start, end);
    if (record->appendAcDbEntity(line) == Acad::eOk)
        line->close();
    else
        delete line;
}

}  // namespace

void ToWholeNumbers(const CStringArray& items, AcDbIntArray& numbers) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) numbers.append(_wtoi(items[i]));
}

bool CreateTableRowBlock(AcDbObjectId* pBlockId, CString iniPath, CString section, CString blockName,
                         CString baseCorner, CString failText) {
    if (pBlockId) *pBlockId = AcDbObjectId::kNull;
    CIni ini(iniPath);
    CStringArray tags, prompts, widthTexts, visibleTexts;
    ini.ReadList(section, L"BlkTag", &tags, kListDelimiter);
    ini.ReadList(section, L"BlkPrompt", &prompts, kListDelimiter);
    ini.ReadList(section, L"BlkWidth", &widthTexts, kListDelimiter);
    ini.ReadList(section, L"BlkVisible", &visibleTexts, kListDelimiter);

    // The four lists describe the columns side by side: lists of different
    // lengths would be read past their end, and a block without columns
    // would stay in the drawing for good, since row blocks are never
    // redefined. Such a section is refused before anything is defined.
    const INT_PTR columns = tags.GetSize();
    const bool consistent = columns > 0 && prompts.GetSize() == columns && widthTexts.GetSize() == columns &&
                            visibleTexts.GetSize() == columns;

    AcDbObjectId blockId;
    if (consistent) {
        AcDbIntArray widths, visible;
        ToWholeNumbers(widthTexts, widths);
        ToWholeNumbers(visibleTexts, visible);
        CreateRowBlockDefinition(blockName, widths, kTableRowHeight, baseCorner, kTableTextHeight,
                                 GetTableTextStyle(), visible, tags, prompts, prompts, &blockId);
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

void InsertTable(AcDbObjectId blockId, AcGePoint3d* pPoint, AcGeScale3d* pScale, CString iniPath, CString section,
                 CListCtrl* pGrid) {
    if (blockId.isNull() || !pPoint || !pScale) return;
    const AcGePoint3d start = *pPoint;
    const double scale = pScale->sx;
    const double pitch = kTableRowHeight * scale;

    CIni ini(iniPath);
    CStringArray tags, widthTexts;
    ini.ReadList(section, L"BlkTag", &tags, kListDelimiter);
    ini.ReadList(section, L"BlkWidth", &widthTexts, kListDelimiter);
    int rowsPerColumn = _wtoi(ini.ReadValue(section, L"Rows", L"7"));
    if (rowsPerColumn < 2) rowsPerColumn = kDefaultRowsPerColumn;
    AcDbIntArray widths;
    ToWholeNumbers(widthTexts, widths);
    int totalWidth = 0;
    for (int i = 0; i < widths.length(); ++i) totalWidth += widths[i];

    // Only the process table runs on to the right and the weld table to the
    // left; the other tables stay in one column, whatever their Rows.
    double wrapDirection = 0;
    if (section == L"DIAPROC")
        wrapDirection = 1;
    else if (section == L"DIAWELD")
        wrapDirection = -1;

    CTempSysVar layer(L"CLAYER", CString(L"0"));
    GetOrCreateLayer(kTableLayer, kTableLayerColor);

    AcDbObjectId refId;
    CMapStringToString header;
    InsertBlockWithAttributes(&refId, *pPoint, blockId, *pScale, &header, kTableLayer);
    pPoint->y += pitch;

    const int rowCount = pGrid ? pGrid->GetItemCount() : 0;
    for (int row = 0; row < rowCount; ++row) {
        CMapStringToString cells;
        for (INT_PTR column = 0; column < tags.GetSize(); ++column)
            cells.SetAt(tags[column], pGrid->GetItemText(row, static_cast<int>(column)));
        InsertBlockWithAttributes(&refId, *pPoint, blockId, *pScale, &cells, kTableLayer);
        FitAttributeWidths(refId, pScale, tags, widths);

        if ((row + 1) % rowsPerColumn == 0 && wrapDirection != 0 && row + 1 < rowCount) {
            const int column = (row + 1) / rowsPerColumn;
            *pPoint = AcGePoint3d(start.x + wrapDirection * column * totalWidth * scale, start.y, start.z);
            CMapStringToString nextHeader;
            InsertBlockWithAttributes(&refId, *pPoint, blockId, *pScale, &nextHeader, kTableLayer);
        }
        pPoint->y += pitch;
    }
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
        const int column = attribute->isInvisible() || attribute->textString().isEmpty()
                               ? -1
                               : IndexOfString(tags, attribute->tag());
        // A column of no positive width would give a degenerate or mirrored
        // text: such a cell stays as inserted.
        const double columnWidth = column >= 0 ? widths[column] * pScale->sx : 0;
        AcDbExtents extents;
        if (columnWidth > 0 && attribute->getGeomExtents(extents) == Acad::eOk) {
            const double textWidth = extents.maxPoint().x - extents.minPoint().x;
            if (textWidth > columnWidth)
                attribute->setWidthFactor(attribute->widthFactor() * columnWidth / textWidth);
        }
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
