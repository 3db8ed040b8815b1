// Deep clones of entities within a drawing, with the mapping of originals
// to copies.
#include "arx/dbdim.h"
#include "arx/dbents2.h"
#include "dbimpl.h"
#include "arxinner/entity.h"

using namespace arxsim;

// Keys stay unique: a pair whose key is already stored replaces that entry, otherwise it is
// appended. Lookup is a linear scan.
Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair) {
    for (AcDbIdPair& p : m_pairs)
        if (p.key() == pair.key()) {
            p = pair;
            return Acad::eOk;
        }
    m_pairs.push_back(pair);
    return Acad::eOk;
}

// Fills pair from the stored pair with the same key and returns true; when the key is absent it
// returns false and leaves pair as given.
bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
    for (const AcDbIdPair& p : m_pairs)
        if (p.key() == pair.key()) {
            pair = p;
            return true;
        }
    return false;
}

// db is set even when null, and then eNullObjectPointer is returned.
Acad::ErrorStatus AcDbIdMapping::destDb(AcDbDatabase*& db) const {
    db = m_dest;
    return db ? Acad::eOk : Acad::eNullObjectPointer;
}

Acad::ErrorStatus AcDbIdMapping::origDb(AcDbDatabase*& db) const {
    db = m_orig;
    return db ? Acad::eOk : Acad::eNullObjectPointer;
}

namespace {

// The records an entity refers to, which a clone shares with its original.
std::vector<AcDbObjectId> ReferencedRecords(const AcDbEntity* e) {
    // Layer and linetype come from every entity, plus a block record, text style or dimension
    // style by type; any of them may be null.
    std::vector<AcDbObjectId> out = {e->layerId(), e->linetypeId()};
    if (auto* ref = AcDbBlockReference::cast(e)) out.push_back(ref->blockTableRecord());
    if (auto* text = AcDbText::cast(e)) out.push_back(text->textStyle());
    if (auto* mtext = AcDbMText::cast(e)) out.push_back(mtext->textStyle());
    if (auto* dim = AcDbDimension::cast(e)) out.push_back(dim->dimensionStyle());
    return out;
}

void MapReferences(const AcDbEntity* e, AcDbIdMapping& map) {
    for (AcDbObjectId id : ReferencedRecords(e)) {
        AcDbIdPair known(id, AcDbObjectId::kNull, false);
        // Records not yet mapped are mapped to themselves, so clones keep referring to the same
        // records; null ids and existing entries are left alone.
        if (!id.isNull() && !map.compute(known)) map.assign(AcDbIdPair(id, id, false));
    }
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                 AcDbIdMapping& map, bool) {
    // Every id a live entity of this drawing, all of one owner.
    AcDbObjectId sourceOwner;
    // Validation runs before anything opens for write, so one bad id or a second owner fails the
    // whole call with nothing copied.
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* e = Peek<AcDbEntity>(ids[i]);
        if (!e || e->database() != this || e->isErased()) return Acad::eInvalidOwnerObject;
        if (i == 0) sourceOwner = e->ownerId();
        else if (e->ownerId() != sourceOwner) return Acad::eInvalidOwnerObject;
    }
    AcDbBlockTableRecord* block = nullptr;
    // The destination must open for write as a block table record and belong to this drawing.
    Acad::ErrorStatus es = acdbOpenObject(block, owner, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    if (block->database() != this) {
        block->close();
        return Acad::eWrongDatabase;
    }
    arxsim::EntityAccess::SetDatabases(&map, this, this);
    map.assign(AcDbIdPair(owner, owner, false));
    for (AcDbObjectId id : ids) {
        AcDbEntity* source = nullptr;
        // Entities that fail to open, or whose clone cannot be appended, are skipped, and the call
        // still returns eOk.
        if (acdbOpenAcDbEntity(source, id, AcDb::kForRead) != Acad::eOk) continue;
        auto* copy = AcDbEntity::cast(source->clone());
        AcDbObjectId copyId;
        if (!copy || block->appendAcDbEntity(copyId, copy) != Acad::eOk) {
            delete copy;
            source->close();
            continue;
        }
        map.assign(AcDbIdPair(id, copyId, true, true));
        if (auto* ref = AcDbBlockReference::cast(source)) {
            auto* refCopy = static_cast<AcDbBlockReference*>(copy);
            // A block reference's attributes are cloned onto its copy and mapped; an attribute
            // copy that fails to append is deleted.
            for (AcDbObjectId attributeId : arxsim::EntityAccess::AttributeIds(ref)) {
                AcDbAttribute* attribute = nullptr;
                if (acdbOpenObject(attribute, attributeId, AcDb::kForRead) != Acad::eOk) continue;
                auto* attributeCopy = static_cast<AcDbAttribute*>(attribute->clone());
                AcDbObjectId attributeCopyId;
                if (refCopy->appendAttribute(attributeCopyId, attributeCopy) == Acad::eOk) {
                    map.assign(AcDbIdPair(attributeId, attributeCopyId, true, false));
                    attributeCopy->close();
                } else {
                    delete attributeCopy;
                }
                attribute->close();
            }
        }
        // Referenced records are mapped after the copy is in place, without overriding any
        // existing entry.
        MapReferences(source, map);
        copy->close();
        source->close();
    }
    block->close();
    return Acad::eOk;
}
