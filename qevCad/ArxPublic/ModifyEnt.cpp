/*
 * Changes existing entities by object id and makes new ones from them. The simple edits go through
 * ChangeEntity, which opens one entity for write, runs a lambda on it and closes it. Copies use
 * either a deep clone into model space followed by transforms on the cloned entities, or
 * getTransformedCopy on a single entity. Offsets and splits get new curves allocated by the
 * library; the pieces that are kept go to AddToModelSpace, and the others are deleted here.
 */
#include "ModifyEnt.h"

#include <cmath>

#include "ArxUtility.h"
#include "CreateEnt.h"

namespace {

// Opens the entity for write, applies `change` and closes it; the status of the open.
template <class Change>
Acad::ErrorStatus ChangeEntity(AcDbObjectId id, Change change) {
    AcDbEntity* entity = NULL;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    // The lambda returns nothing, so a failing erase or transform still gives eOk; only a failed
    // open reaches the caller.
    change(entity);
    entity->close();
    return Acad::eOk;
}

AcGeMatrix3d PlanarDisplacement(const AcGePoint3d& from, const AcGePoint3d& to) {
    // The z difference is dropped: moving from (0,0,5) to (10,0,0) shifts by (10,0,0).
    return AcGeMatrix3d::translation(AcGeVector3d(to.x - from.x, to.y - from.y, 0));
}

void DeletePieces(AcDbVoidPtrArray& pieces, int from = 0) {
    // Pieces from index `from` onward are freed; earlier ones stay with the caller.
    for (int i = from; i < pieces.length(); ++i) delete static_cast<AcDbObject*>(pieces[i]);
}

// The parameter of the curve's point closest to `p`.
bool ParamNear(const AcDbCurve* curve, const AcGePoint3d& p, double& param) {
    AcGePoint3d closest;
    // Both steps must succeed; a point off the curve is first projected onto it.
    return curve->getClosestPointTo(p, closest) == Acad::eOk && curve->getParamAtPoint(closest, param) == Acad::eOk;
}

// The first curve of the offset by `d`; any further ones are deleted.
AcDbCurve* OffsetOnce(const AcDbCurve* curve, double d) {
    AcDbVoidPtrArray curves;
    // Curves produced by a failed offset are still freed.
    if (curve->getOffsetCurves(d, curves) != Acad::eOk || curves.isEmpty()) {
        DeletePieces(curves);
        return NULL;
    }
    AcDbCurve* first = AcDbCurve::cast(static_cast<AcDbObject*>(curves[0]));
    // When the first result is not a curve it is deleted with the rest and NULL is returned;
    // otherwise it is kept and only the others are freed.
    DeletePieces(curves, first ? 1 : 0);
    return first;
}

}  // namespace

Acad::ErrorStatus EraseEntity(AcDbObjectId id) {
    return ChangeEntity(id, [](AcDbEntity* e) { e->erase(true); });
}

Acad::ErrorStatus EraseEntities(AcDbObjectIdArray ids) {
    Acad::ErrorStatus es = Acad::eOk;
    // es is overwritten on each pass, so an earlier failure is hidden when a later id succeeds.
    for (int i = 0; i < ids.length(); ++i) es = EraseEntity(ids[i]);
    return es;
}

Acad::ErrorStatus SetEntityColor(AcDbObjectId id, Adesk::UInt16 colorIndex) {
    return ChangeEntity(id, [&](AcDbEntity* e) { e->setColorIndex(colorIndex, true); });
}

Acad::ErrorStatus SetEntityLayer(AcDbObjectId id, const CString& layer) {
    return ChangeEntity(id, [&](AcDbEntity* e) { e->setLayer(layer, true, false); });
}

Acad::ErrorStatus SetEntityLinetype(AcDbObjectId id, const CString& linetype) {
    return ChangeEntity(id, [&](AcDbEntity* e) { e->setLinetype(linetype, true); });
}

Acad::ErrorStatus RotateEntity(AcDbObjectId id, const AcGePoint3d& base, double angle) {
    return ChangeEntity(id, [&](AcDbEntity* e) { e->transformBy(AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, base)); });
}

Acad::ErrorStatus MoveEntity(AcDbObjectId id, const AcGePoint3d& from, const AcGePoint3d& to) {
    // This moves by the full 3D difference, unlike the planar move that the copy functions use.
    return ChangeEntity(id, [&](AcDbEntity* e) { e->transformBy(AcGeMatrix3d::translation(to - from)); });
}

Acad::ErrorStatus ScaleEntity(AcDbObjectId id, const AcGePoint3d& base, double factor) {
    return ChangeEntity(id, [&](AcDbEntity* e) { e->transformBy(AcGeMatrix3d::scaling(factor, base)); });
}

Acad::ErrorStatus MirrorEntity(AcDbObjectId id, const AcGePoint3d& p1, const AcGePoint3d& p2) {
    resbuf value;
    value.restype = RTSHORT;
    value.resval.rint = 0;
    // With MIRRTEXT at 0, mirrored text keeps its reading direction.
    acedSetVar(_T("MIRRTEXT"), &value);
    AcDbEntity* entity = NULL;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    AcGeMatrix3d mirror;
    mirror.setToMirroring(AcGeLine3d(p1, p2));
    // Unlike the ChangeEntity callers, this returns the status of the transform.
    es = entity->transformBy(mirror);
    entity->close();
    return es;
}

bool CopyEntities(const AcGePoint3d& from, const AcGePoint3d& to, AcDbObjectIdArray ids, double angle,
                  AcDbObjectIdArray& newIds) {
    // The rotation turns about the destination point, so it is applied after the move: a copy from
    // (0,0) to (10,0) turned by 90 degrees stays around (10,0).
    AcGeMatrix3d rotation = AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, to);
    AcGeMatrix3d displacement = PlanarDisplacement(from, to);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId space;
    AcDbBlockTable* blocks = NULL;
    if (db && db->getBlockTable(blocks, AcDb::kForRead) == Acad::eOk) {
        // If the block table cannot be read, space stays null and is passed to the clone as it is.
        blocks->getAt(ACDB_MODEL_SPACE, space);
        blocks->close();
    }
    AcDbIdMapping mapping;
    // With deferXlation false the id translation finishes in this call, so the mapping is complete
    // when it is iterated.
    if (!db || db->deepCloneObjects(ids, space, mapping, false) != Acad::eOk) {
        AfxMessageBox(_T("复制物体失败!"));
        return false;
    }
    // Every pair's value goes into newIds, cloned or not: the array may hold
    // the owner and the records the copies share with their originals.
    CArxObjectPtr<AcDbEntity> entity;
    AcDbIdMappingIter iter(mapping);
    for (iter.start(); !iter.done(); iter.next()) {
        AcDbIdPair pair;
        iter.getMap(pair);
        AcDbObjectId copy = pair.value();
        newIds.append(copy);
        // Only cloned entries are transformed; an entry that cannot be opened for write is left as
        // it is.
        if (!pair.isCloned() || entity.Open(copy, AcDb::kForWrite) != 0) continue;
        // Attributes follow their reference.
        if (AcDbAttribute::cast(entity.operator->())) continue;
        entity->transformBy(displacement);
        // The move comes first and then the rotation about `to`, which is the point the rotation
        // was built around.
        entity->transformBy(rotation);
    }
    return true;
}

AcDbObjectId CopyEntity(const AcGePoint3d& from, const AcGePoint3d& to, AcDbObjectId id, double scale) {
    AcDbEntity* source = NULL;
    if (acdbOpenAcDbEntity(source, id, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbEntity* copy = NULL;
    // The copy only holds the move; scaling follows, about the moved copy's extents.
    Acad::ErrorStatus es = source->getTransformedCopy(PlanarDisplacement(from, to), copy);
    source->close();
    if (es != Acad::eOk || !copy) return AcDbObjectId::kNull;
    // A scale within 0.01 of 1, such as 0.995 or 1.01, skips scaling.
    if (std::fabs(scale - 1.0) > 0.01) {
        AcDbExtents extents;
        if (copy->getGeomExtents(extents) == Acad::eOk)
            copy->transformBy(AcGeMatrix3d::scaling(scale, extents.minPoint()));
    }
    return AddToModelSpace(copy);
}

AcDbCurve* OffsetClosedCurve(AcDbObjectId id, double distance) {
    AcDbEntity* entity = NULL;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) return NULL;
    // The opened entity is cast in place; a non-curve or an open curve is closed and refused.
    AcDbCurve* curve = AcDbCurve::cast(entity);
    if (!curve || !curve->isClosed()) {
        entity->close();
        return NULL;
    }
    double area = 0;
    // area is compared with the offset's area to tell which way the offset went; a failed getArea
    // leaves it at 0.
    curve->getArea(area);
    AcDbCurve* offset = OffsetOnce(curve, distance);
    if (offset) {
        double newArea = 0;
        offset->getArea(newArea);
        // The offset went the wrong way: once more the other way.
        if ((distance > 0 && newArea < area) || (distance <= 0 && newArea > area)) {
            delete offset;
            // The retry is not checked again, and its result is kept whichever way it went.
            offset = OffsetOnce(curve, -distance);
        }
    }
    // The source is closed only after both offsets, since OffsetOnce reads it.
    entity->close();
    if (!offset) return NULL;
    return AddToModelSpace(offset).isNull() ? NULL : offset;
}

Acad::ErrorStatus BreakCurve(AcDbObjectId id, const AcGePoint3d& p1, const AcGePoint3d& p2) {
    AcDbCurve* curve = NULL;
    Acad::ErrorStatus es = acdbOpenObject(curve, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    double t1 = 0, t2 = 0;
    AcDbVoidPtrArray pieces;
    if (ParamNear(curve, p1, t1) && ParamNear(curve, p2, t2)) {
        AcGeDoubleArray params;
        // The two parameters are passed in ascending order, whichever point came first.
        params.append(t1 < t2 ? t1 : t2);
        params.append(t1 < t2 ? t2 : t1);
        curve->getSplitCurves(params, pieces);
    }
    for (int i = 0; i < pieces.length(); ++i) {
        // With three pieces the first and last are kept and the middle one between the points is
        // dropped; with two only the second is kept; with any other count all are deleted.
        bool keep = (pieces.length() == 2 && i == 1) || (pieces.length() == 3 && i != 1);
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        if (keep) AddToModelSpace(piece);
        else delete piece;
    }
    // The original is erased whenever the split produced pieces, even when none was kept.
    if (!pieces.isEmpty()) curve->erase(true);
    curve->close();
    // This returns eOk even when no split happened.
    return Acad::eOk;
}

Acad::ErrorStatus SplitCurve(AcDbObjectId id, const AcGePoint3d& at) {
    AcDbCurve* curve = NULL;
    Acad::ErrorStatus es = acdbOpenObject(curve, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    double t = 0;
    AcDbVoidPtrArray pieces;
    if (ParamNear(curve, at, t)) {
        AcGeDoubleArray params;
        params.append(t);
        curve->getSplitCurves(params, pieces);
    }
    // Only an exact two-way split replaces the curve; any other result is freed and the curve
    // stays.
    if (pieces.length() == 2) {
        for (int i = 0; i < 2; ++i) AddToModelSpace(static_cast<AcDbEntity*>(pieces[i]));
        curve->erase(true);
    } else {
        DeletePieces(pieces);
    }
    curve->close();
    return Acad::eOk;
}
