// Small geometry helpers of the drawing library and the one selection every
// table and measurement rests on: the entities inside a window, and block
// references ordered by their insertion points. None of these functions
// locks the document or reports anything; callers judge empty results.
#pragma once
#include "StdAfx.h"

// ---- extents ---------------------------------------------------------------------

// The entity's geometric extents. When the platform cannot compute them,
// the empty box (minimum above maximum); when the entity does not open, both
// results keep their values.
void GetEntityExtents(const AcDbObjectId& idEntity, AcGePoint3d& ptMin, AcGePoint3d& ptMax);
// Whether the box between the corners is a window one can show or plot:
// finite corners, the minimum below the maximum in x and y. The empty box
// of an entity without extents is not.
bool ExtentsSpanArea(const AcGePoint3d& ptMin, const AcGePoint3d& ptMax);
// The overall extents of the entities (ids that do not open are skipped).
// False for an empty array, results untouched.
bool GetEntitiesExtents(const AcDbObjectIdArray& ids, AcGePoint3d& ptMin, AcGePoint3d& ptMax);

// ---- points and angles -------------------------------------------------------------

void ToAdsPoint(const AcGePoint3d& pt, ads_point result);
AcGePoint3d To3dPoint(const AcGePoint2d& pt);
AcGePoint2d MidPoint(const AcGePoint2d& a, const AcGePoint2d& b);
AcGePoint3d MidPoint(const AcGePoint3d& a, const AcGePoint3d& b);
// The point at `distance` from `base` in the direction `angle` (radians) in
// the XY plane; z is the base's.
AcGePoint3d PolarPoint(const AcGePoint3d& base, double angle, double distance);
AcGePoint3d OffsetPoint(const AcGePoint3d& pt, double dx, double dy);
double GetPI();
double RadianToDegree(double radians);
double DegreeToRadian(double degrees);
double MinOf(double a, double b);
double MaxOf(double a, double b);

// ---- selection ----------------------------------------------------------------------

// Appends to `ids` the entities that `mode` ("W" or "C") and the filter
// admit in the window of two world corners, in drawing order. The view is
// zoomed to the window, grown by `viewMargin` on every side, for the
// selection (the platform selects only what the screen shows: a crossing
// selection needs the margin to see what sticks out) and restored. A
// cancelled or empty selection appends nothing. The filter stays the
// caller's to release.
void SelectInWindow(const AcGePoint3d& pt1, const AcGePoint3d& pt2, const resbuf* filter, const CString& mode,
                    AcDbObjectIdArray& ids, double viewMargin = 0);

// ---- block references by position ---------------------------------------------------------

// One block reference of SortBlockRefsByPosition.
struct BlockRefPosition {
    AcGePoint3d ptInsert;  // the reference's position
    AcDbObjectId id;
};
// The ordering predicates: exact comparisons, no tolerance (table rows
// stand at exact multiples of their pitch).
bool CompareYAscending(const BlockRefPosition& a, const BlockRefPosition& b);
bool CompareXAscending(const BlockRefPosition& a, const BlockRefPosition& b);
bool CompareYDescending(const BlockRefPosition& a, const BlockRefPosition& b);

// Appends the block references among `ids` to `sorted`, ordered by mode (case
// ignored): "YL" y ascending; "YLL" y ascending, equal y by x ascending;
// "YB" y descending; any other mode keeps the input order. Every sort is
// stable, so ties keep the input order. Ids that do not open as block
// references are left out; without any, `sorted` is left as it was.
void SortBlockRefsByPosition(AcDbObjectIdArray ids, CString mode, AcDbObjectIdArray& sorted);
