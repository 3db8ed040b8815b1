// Entity creation: each creator makes one entity from plain geometry,
// appends it to the model space of the working database and returns its id,
// or the null id when nothing was added. Planar entities from 2D input lie
// in the XY plane (normal +Z). The caller holds the document lock where one
// is needed; only InsertBlockFromDwg takes its own.
#pragma once
#include "StdAfx.h"

// Appends the entity to the working database's model space and closes it;
// an entity that cannot be appended is deleted (null id).
AcDbObjectId AddToModelSpace(AcDbEntity* entity);

AcDbObjectId CreateText(const AcGePoint3d& position, const CString& text, AcDbObjectId style, double height,
                        double rotation);
// Alignment codes (case ignored): "MC" middle centre, "ML" middle left, "BL"
// bottom left; any other keeps left and base line. A null style is the
// drawing's current text style.
AcDbObjectId CreateText(const AcGePoint3d& position, const CString& text, double height, double widthFactor,
                        const CString& alignment, AcDbObjectId style);
AcDbObjectId CreateLine(const AcGePoint3d& start, const AcGePoint3d& end);
// Attached at its bottom left.
AcDbObjectId CreateMText(const AcGePoint3d& location, const CString& contents, AcDbObjectId style, double height,
                         double width);

AcDbObjectId CreateCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
AcDbObjectId CreateCircle(const AcGePoint3d& center, double radius);
// The circle on the two points as a diameter.
AcDbObjectId CreateCircle(const AcGePoint2d& p1, const AcGePoint2d& p2);
// The circle through three points; null for collinear or coincident points.
AcDbObjectId CreateCircle(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3);

AcDbObjectId CreateArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                       double endAngle);
AcDbObjectId CreateArc(const AcGePoint2d& center, double radius, double startAngle, double endAngle);
// The two forms of three 2D points share their argument types; the last
// argument tells them apart.
enum ArcThreePoints {
    kArcThroughSecond,  // start, a point on the arc, end: from the start through the second point
    kArcAboutCentre,    // start, centre, end: counter-clockwise from the start's direction to the end's
};
// Through three points: null for collinear or coincident points.
AcDbObjectId CreateArc(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3,
                       ArcThreePoints form = kArcThroughSecond);
// From the start point about the centre by the included angle.
AcDbObjectId CreateArc(const AcGePoint2d& start, const AcGePoint2d& center, double includedAngle);

// Open lightweight polylines of straight segments, the width at both ends of every vertex.
AcDbObjectId CreatePolyline(const AcGePoint2dArray& points, double width = 0.0);
AcDbObjectId CreatePolyline(const AcGePoint2d& p1, const AcGePoint2d& p2, double width = 0.0);
AcDbObjectId Create3dPolyline(const AcGePoint3dArray& points);
// A closed regular polygon, first vertex at angle 0, counter-clockwise; null
// for fewer than 3 sides.
AcDbObjectId CreatePolygon(const AcGePoint2d& center, int sides, double radius, double width = 0.0);
// A closed rectangle from the left-bottom corner counter-clockwise; the
// corners may come in any order.
AcDbObjectId CreateRectangle(const AcGePoint2d& p1, const AcGePoint2d& p2, double width = 0.0);
AcDbObjectId CreatePolyCircle(const AcGePoint2d& center, double radius, double width = 0.0);
AcDbObjectId CreatePolyArc(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                           double width = 0.0);

// A full ellipse.
AcDbObjectId CreateEllipse(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                           double radiusRatio);
// The full ellipse in the box of two opposite corners, its major axis along
// the longer side; null for a box without width or height.
AcDbObjectId CreateEllipse(const AcGePoint2d& p1, const AcGePoint2d& p2);

// A spline through the fit points; the order must lie in 2..26.
AcDbObjectId CreateSpline(const AcGePoint3dArray& fitPoints, int order = 4, double fitTolerance = 0.0);
AcDbObjectId CreateSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                          const AcGeVector3d& endTangent, int order = 4, double fitTolerance = 0.0);

// Regions from the curves among the ids (closed ones, and open ones that
// chain into closed loops); empty when the curves make no region.
AcDbObjectIdArray CreateRegions(const AcDbObjectIdArray& curveIds);
// A hatch of a predefined pattern over one external loop of the boundary
// curves; an associative hatch becomes a persistent reactor of each boundary.
AcDbObjectId CreateHatch(const AcDbObjectIdArray& boundaryIds, const CString& patternName, bool associative);

// Reads a drawing file into a new block definition of the given name, under
// its own document lock: "\nThe file %s cannot be opend" when the file
// cannot be read, the box "\nInsert failed" when the block cannot be made
// (a block of that name exists), "\ninsert ok\n" on success. The id of the
// block definition, or null.
AcDbObjectId InsertBlockFromDwg(const CString& path, const CString& blockName);
