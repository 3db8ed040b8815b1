// Entity modification: operations on existing entities of the working
// database by object id. Each opens the entity for the operation alone and
// closes it before returning; new entities (copies, offsets, pieces) go to
// model space through AddToModelSpace. The caller holds the document lock
// where one is needed. Failures show only in the results.
#pragma once
#include "StdAfx.h"

Acad::ErrorStatus EraseEntity(AcDbObjectId id);
// Every id in order, going on after a failure; the status of the last one
// (eOk for an empty array).
Acad::ErrorStatus EraseEntities(AcDbObjectIdArray ids);
// Sub-entities included. An entity that cannot be opened gives the status of the open.
Acad::ErrorStatus SetEntityColor(AcDbObjectId id, Adesk::UInt16 colorIndex);
Acad::ErrorStatus SetEntityLayer(AcDbObjectId id, const CString& layer);
Acad::ErrorStatus SetEntityLinetype(AcDbObjectId id, const CString& linetype);

// About the axis (0, 0, 1) through the base point.
Acad::ErrorStatus RotateEntity(AcDbObjectId id, const AcGePoint3d& base, double angle);
Acad::ErrorStatus MoveEntity(AcDbObjectId id, const AcGePoint3d& from, const AcGePoint3d& to);
Acad::ErrorStatus ScaleEntity(AcDbObjectId id, const AcGePoint3d& base, double factor);
// Sets MIRRTEXT to 0 first (and leaves it so).
Acad::ErrorStatus MirrorEntity(AcDbObjectId id, const AcGePoint3d& p1, const AcGePoint3d& p2);

// Copies the entities into model space, moved by (to - from) in the plane
// and turned by `angle` about `to`. `newIds` gets every value of the clone's
// mapping in its order, so it may also hold ids of originals (the owner and
// the records the copies refer to). False, with the box "复制物体失败!", when
// the copy failed.
bool CopyEntities(const AcGePoint3d& from, const AcGePoint3d& to, AcDbObjectIdArray ids, double angle,
                  AcDbObjectIdArray& newIds);
// A copy moved by (to - from) in the plane and, for a scale more than 0.01
// from 1, scaled about the lower left of its extents; null when none was made.
AcDbObjectId CopyEntity(const AcGePoint3d& from, const AcGePoint3d& to, AcDbObjectId id, double scale);

// The closed curve offset outwards (d > 0) or inwards (d < 0), appended to
// model space; null when no offset could be made. The curve returned is
// already closed: test it against null, use it for nothing else.
AcDbCurve* OffsetClosedCurve(AcDbObjectId id, double distance);

// Removes the part of the curve between the points (closest points on it).
Acad::ErrorStatus BreakCurve(AcDbObjectId id, const AcGePoint3d& p1, const AcGePoint3d& p2);
// Splits the curve in two at the point closest to `at`.
Acad::ErrorStatus SplitCurve(AcDbObjectId id, const AcGePoint3d& at);
