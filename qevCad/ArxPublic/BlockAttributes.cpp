/*
 * Reads and writes the attribute values of block references by tag, and builds new references
 * whose attributes come from the block's non-constant attribute definitions.
 * OpenAttributeDefinitions opens those definitions for read and hands them to its caller to close.
 * CBlockInserter keeps them, together with model space open for write, across many Insert calls,
 * while AppendAttributesFromDefinition opens and closes them for a single reference. Both paths go
 * through AppendAttribute, which turns one definition into an attribute, places it with the
 * reference's transform, appends it and sets its value from the map. Every object opened here is
 * closed, and every iterator deleted, before its function or inserter ends.
 */
#include "BlockAttributes.h"

int GetBlockAttributes(AcDbObjectId refId, CMapStringToString& attributes) {
    // The map is emptied before the open, so a failed open also leaves it empty.
    attributes.RemoveAll();
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return -1;
    AcDbObjectIterator* it = ref->attributeIterator();
    for (; !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        // An attribute that will not open is skipped; the others are still read and the result
        // stays 0.
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        // SetAt overwrites an existing key, so when two attributes share a tag the later one's
        // text is kept.
        attributes.SetAt(attribute->tag(), attribute->textString());
        attribute->close();
    }
    // The caller of attributeIterator owns the iterator, so it is deleted here before the
    // reference is closed.
    delete it;
    ref->close();
    return 0;
}

int SetBlockAttributes(AcDbObjectId refId, CMapStringToString& attributes) {
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForWrite) != Acad::eOk) return -1;
    AcDbObjectIterator* it = ref->attributeIterator();
    for (; !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        // An attribute that will not open for write is skipped and keeps its text; the result
        // stays 0.
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        CString value;
        // When Lookup fails the attribute's text is left unchanged.
        if (attributes.Lookup(attribute->tag(), value)) attribute->setTextString(value);
        attribute->close();
    }
    delete it;
    ref->close();
    return 0;
}

namespace {

// One attribute of the reference from its definition, placed by the
// reference's transform, with the map's value for its tag. Null when the
// reference refuses it.
AcDbAttribute* AppendAttribute(AcDbBlockReference* ref, const AcDbAttributeDefinition* attdef,
                               const AcGeMatrix3d& transform, const CMapStringToString* attributes) {
    // Layer and other properties come from the definition, and setAttributeFromBlock places the
    // attribute with the transform and gives it the definition's default text.
    auto* attribute = new AcDbAttribute();
    attribute->setPropertiesFrom(attdef);
    attribute->setAttributeFromBlock(attdef, transform);
    attribute->setTag(attdef->tag());
    // Until the append succeeds this function owns the attribute, so a refusal deletes it. After
    // success the reference owns it, and the caller receives it open and must close it.
    if (ref->appendAttribute(attribute) != Acad::eOk) {
        delete attribute;
        return nullptr;
    }
    CString value;
    // When there is no map, or no key for this tag, the default text set by setAttributeFromBlock
    // stays.
    if (attributes && attributes->Lookup(attdef->tag(), value)) attribute->setTextString(value);
    return attribute;
}

}  // namespace

bool OpenAttributeDefinitions(AcDbObjectId blockId, std::vector<AcDbAttributeDefinition*>& definitions) {
    AcDbBlockTableRecord* definition = nullptr;
    // When the open fails, false is returned and the vector is left as it was.
    if (acdbOpenObject(definition, blockId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbBlockTableRecordIterator* it = nullptr;
    definition->newIterator(it);
    // The loop tests the iterator itself, so a null iterator yields no definitions.
    for (; it && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        AcDbAttributeDefinition* attdef = AcDbAttributeDefinition::cast(entity);
        // Kept definitions stay open for read and become the caller's to close. Constant
        // definitions and every other entity are closed at once, since a reference gets no
        // attribute for them.
        if (attdef && !attdef->isConstant())
            definitions.push_back(attdef);
        else
            entity->close();
    }
    delete it;
    // The block record is closed here, but the definitions pushed above stay open.
    definition->close();
    return true;
}

// A null block id returns early with m_space null, so every Insert then returns the null id.
CBlockInserter::CBlockInserter(AcDbObjectId blockId, const CString& layer) : m_blockId(blockId) {
    if (blockId.isNull()) return;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return;
    // m_space is reset so that both Insert and the destructor see a failed open as null.
    if (table->getAt(ACDB_MODEL_SPACE, m_space, AcDb::kForWrite) != Acad::eOk) m_space = nullptr;
    table->close();
    AcDbLayerTable* layers = nullptr;
    if (db->getLayerTable(layers, AcDb::kForRead) == Acad::eOk) {
        // An unknown layer gives a null id, and Insert then leaves each reference on the current
        // layer.
        if (layers->getAt(layer, m_layerId) != Acad::eOk) m_layerId = AcDbObjectId::kNull;
        layers->close();
    }
    // The result is ignored: a block that will not open leaves m_definitions empty.
    OpenAttributeDefinitions(blockId, m_definitions);  // none: references without attributes
}

CBlockInserter::~CBlockInserter() {
    // These are the definitions the constructor left open; model space is closed after them.
    for (AcDbAttributeDefinition* attdef : m_definitions) attdef->close();
    if (m_space) m_space->close();
}

AcDbObjectId CBlockInserter::Insert(const AcGePoint3d& point, const AcGeScale3d& scale,
                                    const CMapStringToString* attributes,
                                    const std::function<void(AcDbAttribute*)>& each) {
    // A reference that does not reach model space is dropped here, never
    // half made: nothing else may act on it.
    if (!m_space) return AcDbObjectId::kNull;
    auto* ref = new AcDbBlockReference(point, m_blockId);
    AcDbObjectId refId;
    // A refused reference never reached the database, so it is deleted here.
    if (m_space->appendAcDbEntity(refId, ref) != Acad::eOk) {
        delete ref;
        return AcDbObjectId::kNull;
    }
    if (!m_layerId.isNull()) ref->setLayer(m_layerId);  // an unknown layer leaves the current one
    ref->setScaleFactors(scale);
    // The transform is read after the scale is set, so the attributes follow both the point and
    // the scale.
    const AcGeMatrix3d transform = ref->blockTransform();
    for (const AcDbAttributeDefinition* attdef : m_definitions) {
        if (AcDbAttribute* attribute = AppendAttribute(ref, attdef, transform, attributes)) {
            // The callback runs before close, while the attribute is still open for write.
            if (each) each(attribute);
            attribute->close();
        }
    }
    // The reference is closed only after all of its attributes.
    ref->close();
    return refId;
}

void InsertBlockWithAttributes(AcDbObjectId* newRefId, const AcGePoint3d& point, AcDbObjectId blockId,
                               const AcGeScale3d& scale, CMapStringToString* attributes, CString layer) {
    // The out id is cleared first, so each early return leaves it null.
    if (newRefId) *newRefId = AcDbObjectId::kNull;
    if (blockId.isNull()) return;
    // The temporary inserter is destroyed at the end of this statement, which closes model space
    // and the definitions after one insert.
    const AcDbObjectId refId = CBlockInserter(blockId, layer).Insert(point, scale, attributes);
    if (newRefId) *newRefId = refId;
}

int AppendAttributesFromDefinition(AcDbBlockReference* ref, AcDbObjectId blockId, CMapStringToString* attributes) {
    // A null reference returns -1 before any definition is opened.
    if (!ref) return -1;
    std::vector<AcDbAttributeDefinition*> definitions;
    if (!OpenAttributeDefinitions(blockId, definitions)) return -1;
    const AcGeMatrix3d transform = ref->blockTransform();
    for (AcDbAttributeDefinition* attdef : definitions) {
        // Each attribute is closed straight away, because nothing else acts on it.
        if (AcDbAttribute* attribute = AppendAttribute(ref, attdef, transform, attributes)) attribute->close();
        // Each definition is closed after use, because this function owns the ones
        // OpenAttributeDefinitions opened.
        attdef->close();
    }
    return 0;
}

void EnsureBlockFromDwg(CString path, CString blockName, AcDbObjectId* blockId) {
    AcDbObjectId found;
    if (blockId) *blockId = AcDbObjectId::kNull;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return;
    // The table is closed before the status is tested, so both branches find it closed.
    Acad::ErrorStatus es = table->getAt(blockName, found);
    table->close();
    if (es == Acad::eOk) {
        // A drawing keeps the definition it was drawn with: never replaced.
        if (blockId) *blockId = found;
        return;
    }

    // An empty database without default objects and not tied to a document, used only as the
    // source to copy from.
    auto* source = new AcDbDatabase(false, true);
    // When the read fails the id stays null and the source is deleted.
    if (source->readDwgFile(path, AcDbDatabase::kForReadAndReadShare) != Acad::eOk) {
        acutPrintf(L"\nThe file %s cannot be opend", (LPCTSTR)path);
        delete source;
        return;
    }
    // Copies the source drawing's model space into a new block named blockName, and found receives
    // its id.
    if (db->insert(found, blockName, source) != Acad::eOk)
        acutPrintf(L"\nDWG文件插入图档生成块失败!\n");
    else if (blockId)
        *blockId = found;
    // The source is deleted whether or not the insert succeeded.
    delete source;
}

void GetBlockScale(AcDbObjectId refId, AcGeScale3d& scale, AcGePoint3d& point) {
    AcDbBlockReference* ref = nullptr;
    // When the open fails, scale and point keep the caller's values.
    if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return;
    scale = ref->scaleFactors();
    point = ref->position();
    ref->close();
}
