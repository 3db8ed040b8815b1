#include "BlockAttributes.h"

int GetBlockAttributes(AcDbObjectId refId, CMapStringToString& attributes) {
    attributes.RemoveAll();
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return -1;
    AcDbObjectIterator* it = ref->attributeIterator();
    for (; !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        attributes.SetAt(attribute->tag(), attribute->textString());
        attribute->close();
    }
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
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        CString value;
        if (attributes.Lookup(attribute->tag(), value)) attribute->setTextString(value);
        attribute->close();
    }
    delete it;
    ref->close();
    return 0;
}

void InsertBlockWithAttributes(AcDbObjectId* newRefId, const AcGePoint3d& point, AcDbObjectId blockId,
                               const AcGeScale3d& scale, CMapStringToString* attributes, CString layer) {
    if (newRefId) *newRefId = AcDbObjectId::kNull;
    if (blockId.isNull()) return;
    auto* ref = new AcDbBlockReference(point, blockId);

    // A reference that does not reach model space is dropped here, never
    // half made: nothing else may act on it.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
        delete ref;
        return;
    }
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    if (es != Acad::eOk) {
        delete ref;
        return;
    }
    AcDbObjectId refId;
    es = space->appendAcDbEntity(refId, ref);
    space->close();
    if (es != Acad::eOk) {
        delete ref;
        return;
    }

    ref->setLayer(layer);  // an unknown layer leaves the current one
    ref->setScaleFactors(scale);
    AppendAttributesFromDefinition(ref, blockId, attributes);
    ref->close();
    if (newRefId) *newRefId = refId;
}

int AppendAttributesFromDefinition(AcDbBlockReference* ref, AcDbObjectId blockId, CMapStringToString* attributes) {
    if (!ref) return -1;
    AcDbBlockTableRecord* definition = nullptr;
    if (acdbOpenObject(definition, blockId, AcDb::kForRead) != Acad::eOk) return -1;
    AcGeMatrix3d transform = ref->blockTransform();
    AcDbBlockTableRecordIterator* it = nullptr;
    definition->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
        AcDbAttributeDefinition* attdef = AcDbAttributeDefinition::cast(entity);
        if (attdef && !attdef->isConstant()) {
            auto* attribute = new AcDbAttribute();
            attribute->setPropertiesFrom(attdef);
            attribute->setAttributeFromBlock(attdef, transform);
            attribute->setTag(attdef->tag());
            if (ref->appendAttribute(attribute) == Acad::eOk) {
                CString value;
                if (attributes && attributes->Lookup(attdef->tag(), value)) attribute->setTextString(value);
                attribute->close();
            } else {
                delete attribute;
            }
        }
        entity->close();
    }
    delete it;
    definition->close();
    return 0;
}

void EnsureBlockFromDwg(CString path, CString blockName, AcDbObjectId* blockId) {
    AcDbObjectId found;
    if (blockId) *blockId = AcDbObjectId::kNull;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return;
    Acad::ErrorStatus es = table->getAt(blockName, found);
    table->close();
    if (es == Acad::eOk) {
        // A drawing keeps the definition it was drawn with: never replaced.
        if (blockId) *blockId = found;
        return;
    }

    auto* source = new AcDbDatabase(false, true);
    if (source->readDwgFile(path, AcDbDatabase::kForReadAndReadShare) != Acad::eOk) {
        acutPrintf(L"\nThe file %s cannot be opend", (LPCTSTR)path);
        delete source;
        return;
    }
    if (db->insert(found, blockName, source) != Acad::eOk)
        acutPrintf(L"\nDWG文件插入图档生成块失败!\n");
    else if (blockId)
        *blockId = found;
    delete source;
}

void GetBlockScale(AcDbObjectId refId, AcGeScale3d& scale, AcGePoint3d& point) {
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, refId, AcDb::kForRead) != Acad::eOk) return;
    scale = ref->scaleFactors();
    point = ref->position();
    ref->close();
}
