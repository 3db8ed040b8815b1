// Entity creation.
#include "CreateEnt.h"

#include "ArxUtility.h"
#include "GeomSelect.h"

#include <cassert>
#include <cmath>

namespace {

// The direction in radians, counter-clockwise from +X: from (0,0) to (0,1) gives pi/2.
double DirectionAngle(const AcGePoint2d& from, const AcGePoint2d& to) { return (to - from).angle(); }

// A lightweight polyline through the points with the width at both ends of
// every vertex, not yet appended.
AcDbPolyline* NewPolyline(const AcGePoint2dArray& points, double width) {
    auto* pline = new AcDbPolyline();
    // A bulge of 0 makes each segment straight, and index i appends each vertex after the previous
    // ones.
    for (int i = 0; i < points.length(); ++i)
        pline->addVertexAt(static_cast<unsigned>(i), points[i], 0, width, width);
    return pline;
}

}  // namespace

AcDbObjectId AddToModelSpace(AcDbEntity* entity) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* blocks = nullptr;
    // The caller handed over the entity, so each failure path deletes it because it never reached
    // the database.
    if (!db || db->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk) {
        delete entity;
        return AcDbObjectId::kNull;
    }
    AcDbBlockTableRecord* space = nullptr;
    if (blocks->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite) != Acad::eOk) {
        blocks->close();
        delete entity;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = space->appendAcDbEntity(id, entity);
    // Model space is closed before the status is tested, so both outcomes leave it closed.
    space->close();
    blocks->close();
    if (es != Acad::eOk) {
        delete entity;
        return AcDbObjectId::kNull;
    }
    // Once appended the database owns the entity, so it is closed, not deleted.
    entity->close();
    return id;
}

AcDbObjectId CreateText(const AcGePoint3d& position, const CString& text, AcDbObjectId style, double height,
                        double rotation) {
    auto* t = new AcDbText(position, text, style, height, rotation);
    t->setAlignmentPoint(position);
    return AddToModelSpace(t);
}

AcDbObjectId CreateText(const AcGePoint3d& position, const CString& text, double height, double widthFactor,
                        const CString& alignment, AcDbObjectId style) {
    auto* t = new AcDbText();
    t->setTextString(text);
    t->setRotation(0.0);
    t->setHeight(height);
    t->setWidthFactor(widthFactor);
    t->setTextStyle(style);
    t->setPosition(position);
    CString code = alignment;
    // Case is ignored, and any other code keeps the default left and base-line modes.
    code.MakeUpper();
    if (code.CompareNoCase(L"MC") == 0) {
        t->setHorizontalMode(AcDb::kTextCenter);
        t->setVerticalMode(AcDb::kTextVertMid);
    } else if (code.CompareNoCase(L"ML") == 0) {
        t->setHorizontalMode(AcDb::kTextLeft);
        t->setVerticalMode(AcDb::kTextVertMid);
    } else if (code.CompareNoCase(L"BL") == 0) {
        t->setHorizontalMode(AcDb::kTextLeft);
        t->setVerticalMode(AcDb::kTextBottom);
    }
    // Position and alignment point are the same point, so the text anchors there whichever of the
    // two the chosen mode uses.
    t->setAlignmentPoint(position);
    return AddToModelSpace(t);
}

AcDbObjectId CreateLine(const AcGePoint3d& start, const AcGePoint3d& end) {
    return AddToModelSpace(new AcDbLine(start, end));
}

AcDbObjectId CreateMText(const AcGePoint3d& location, const CString& contents, AcDbObjectId style, double height,
                         double width) {
    auto* mtext = new AcDbMText();
    mtext->setTextStyle(style);
    mtext->setContents(contents);
    mtext->setLocation(location);
    mtext->setTextHeight(height);
    mtext->setWidth(width);
    mtext->setAttachment(AcDbMText::kBottomLeft);
    return AddToModelSpace(mtext);
}

AcDbObjectId CreateCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius) {
    return AddToModelSpace(new AcDbCircle(center, normal, radius));
}

AcDbObjectId CreateCircle(const AcGePoint3d& center, double radius) {
    return CreateCircle(center, AcGeVector3d::kZAxis, radius);
}

AcDbObjectId CreateCircle(const AcGePoint2d& p1, const AcGePoint2d& p2) {
    // The centre is the midpoint and the radius half the distance: (0,0) and (4,0) give centre
    // (2,0), radius 2.
    return CreateCircle(To3dPoint(MidPoint(p1, p2)), p1.distanceTo(p2) / 2);
}

AcDbObjectId CreateCircle(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3) {
    AcGeCircArc2d arc(p1, p2, p3);
    // Collinear or coincident points describe no circle.
    if (arc.isDegenerate()) return AcDbObjectId::kNull;
    return CreateCircle(To3dPoint(arc.center()), arc.radius());
}

AcDbObjectId CreateArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                       double endAngle) {
    return AddToModelSpace(new AcDbArc(center, normal, radius, startAngle, endAngle));
}

AcDbObjectId CreateArc(const AcGePoint2d& center, double radius, double startAngle, double endAngle) {
    return CreateArc(To3dPoint(center), AcGeVector3d::kZAxis, radius, startAngle, endAngle);
}

AcDbObjectId CreateArc(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3, ArcThreePoints form) {
    if (form == kArcAboutCentre) {
        const AcGePoint2d& center = p2;
        // The radius comes from the first point; the third gives only the end direction, and its
        // distance is ignored. With centre (0,0), p1 (2,0) and p3 (0,5) the result is radius 2
        // from angle 0 to pi/2.
        return CreateArc(center, p1.distanceTo(center), DirectionAngle(center, p1), DirectionAngle(center, p3));
    }
    AcGeCircArc2d arc(p1, p2, p3);
    // Collinear or coincident points describe no arc.
    if (arc.isDegenerate()) return AcDbObjectId::kNull;
    double start = DirectionAngle(arc.center(), p1), end = DirectionAngle(arc.center(), p3);
    // Points given clockwise: the counter-clockwise arc from the third to
    // the first still passes through the second.
    AcGeVector2d a = p2 - p1, b = p3 - p2;
    // The sign of the cross product gives the turn from p1 through p2 to p3. For (1,0), (0,1),
    // (-1,0) it is (-1)(-1) - (1)(-1) = 2, counter-clockwise, so no swap.
    if (a.x * b.y - a.y * b.x < 0) std::swap(start, end);
    return CreateArc(arc.center(), arc.radius(), start, end);
}

AcDbObjectId CreateArc(const AcGePoint2d& start, const AcGePoint2d& center, double includedAngle) {
    double startAngle = DirectionAngle(center, start);
    // The end angle is the start angle plus the included angle, and the radius is the start
    // point's distance from the centre.
    return CreateArc(center, start.distanceTo(center), startAngle, startAngle + includedAngle);
}

AcDbObjectId CreatePolyline(const AcGePoint2dArray& points, double width) {
    return AddToModelSpace(NewPolyline(points, width));
}

AcDbObjectId CreatePolyline(const AcGePoint2d& p1, const AcGePoint2d& p2, double width) {
    AcGePoint2dArray points;
    points.append(p1);
    points.append(p2);
    return CreatePolyline(points, width);
}

AcDbObjectId Create3dPolyline(const AcGePoint3dArray& points) {
    return AddToModelSpace(new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false));
}

AcDbObjectId CreatePolygon(const AcGePoint2d& center, int sides, double radius, double width) {
    // Fewer than three sides make no polygon (and no sides would divide by zero).
    if (sides < 3) return AcDbObjectId::kNull;
    // With 4 sides, radius 1 and centre (0,0) the vertices are (1,0), (0,1), (-1,0) and (0,-1).
    double step = 2 * GetPI() / sides;
    AcGePoint2dArray points;
    for (int i = 0; i < sides; ++i)
        points.append(AcGePoint2d(center.x + radius * std::cos(i * step), center.y + radius * std::sin(i * step)));
    AcDbObjectId id = CreatePolyline(points, width);
    AcDbEntity* entity = nullptr;
    // The polygon is closed by reopening it after the append. A refused append gives a null id,
    // the open fails, and nothing more is done.
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) == Acad::eOk) {
        if (auto* pline = AcDbPolyline::cast(entity)) pline->setClosed(true);
        entity->close();
    }
    return id;
}

AcDbObjectId CreateRectangle(const AcGePoint2d& p1, const AcGePoint2d& p2, double width) {
    // The corners are normalised, so any two opposite corners give the same rectangle.
    double x0 = MinOf(p1.x, p2.x), x1 = MaxOf(p1.x, p2.x);
    double y0 = MinOf(p1.y, p2.y), y1 = MaxOf(p1.y, p2.y);
    AcGePoint2dArray points;
    points.append(AcGePoint2d(x0, y0));
    points.append(AcGePoint2d(x1, y0));
    points.append(AcGePoint2d(x1, y1));
    points.append(AcGePoint2d(x0, y1));
    AcDbPolyline* pline = NewPolyline(points, width);
    pline->setClosed(true);
    return AddToModelSpace(pline);
}

AcDbObjectId CreatePolyCircle(const AcGePoint2d& center, double radius, double width) {
    auto* pline = new AcDbPolyline();
    // A bulge of 1 makes each segment a half circle, counter-clockwise: from the right point over
    // the top to the left point, then back underneath.
    pline->addVertexAt(0, AcGePoint2d(center.x + radius, center.y), 1.0, width, width);
    pline->addVertexAt(1, AcGePoint2d(center.x - radius, center.y), 1.0, width, width);
    pline->addVertexAt(2, AcGePoint2d(center.x + radius, center.y), 1.0, width, width);
    pline->setClosed(true);
    return AddToModelSpace(pline);
}

AcDbObjectId CreatePolyArc(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                           double width) {
    auto* pline = new AcDbPolyline();
    AcGePoint2d start(center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle));
    AcGePoint2d end(center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle));
    // The bulge is the tangent of a quarter of the included angle: from 0 to pi/2 it is tan(pi/8),
    // about 0.414, a counter-clockwise quarter arc. The last vertex gets 0 because it starts no
    // segment.
    pline->addVertexAt(0, start, std::tan((endAngle - startAngle) / 4), width, width);
    pline->addVertexAt(1, end, 0, width, width);
    return AddToModelSpace(pline);
}

AcDbObjectId CreateEllipse(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                           double radiusRatio) {
    // The parameters run from 0 to a full turn, so the ellipse is closed.
    return AddToModelSpace(new AcDbEllipse(center, normal, majorAxis, radiusRatio, 0.0, 6.283185307179586));
}

AcDbObjectId CreateEllipse(const AcGePoint2d& p1, const AcGePoint2d& p2) {
    double width = std::fabs(p1.x - p2.x), height = std::fabs(p1.y - p2.y);
    // A flat box has no ellipse: its ratio would be zero or infinite.
    if (width == 0 || height == 0) return AcDbObjectId::kNull;
    AcGePoint3d center = To3dPoint(MidPoint(p1, p2));
    // The ratio is the shorter side over the longer one: a box 8 wide and 4 high gives a major
    // axis of (4,0,0) and a ratio of 0.5.
    if (width >= height)
        return CreateEllipse(center, AcGeVector3d::kZAxis, AcGeVector3d(width / 2, 0, 0), height / width);
    return CreateEllipse(center, AcGeVector3d::kZAxis, AcGeVector3d(0, height / 2, 0), width / height);
}

AcDbObjectId CreateSpline(const AcGePoint3dArray& fitPoints, int order, double fitTolerance) {
    // The assert stops debug builds, and the check below returns null in release builds.
    assert(order >= 2 && order <= 26);
    if (!(order >= 2 && order <= 26)) return AcDbObjectId::kNull;
    return AddToModelSpace(new AcDbSpline(fitPoints, order, fitTolerance));
}

AcDbObjectId CreateSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                          const AcGeVector3d& endTangent, int order, double fitTolerance) {
    assert(order >= 2 && order <= 26);
    if (!(order >= 2 && order <= 26)) return AcDbObjectId::kNull;
    return AddToModelSpace(new AcDbSpline(fitPoints, startTangent, endTangent, order, fitTolerance));
}

AcDbObjectIdArray CreateRegions(const AcDbObjectIdArray& curveIds) {
    AcDbObjectIdArray ids;
    AcDbVoidPtrArray curves;
    for (int i = 0; i < curveIds.length(); ++i) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, curveIds[i], AcDb::kForRead) != Acad::eOk) continue;
        // Entities that are not curves are closed at once; curves stay open for read until the
        // regions are made.
        if (AcDbCurve::cast(entity))
            curves.append(entity);
        else
            entity->close();
    }
    AcDbVoidPtrArray regions;
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk) {
        // When creation fails, any regions already returned are deleted, and the result stays
        // empty.
        for (int i = 0; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
    } else {
        for (int i = 0; i < regions.length(); ++i) {
            auto* region = static_cast<AcDbRegion*>(regions[i]);
            // The new regions are not yet in a database, so they take the working database's
            // defaults before the append. A refused one adds the null id to the result.
            region->setDatabaseDefaults();
            ids.append(AddToModelSpace(region));
        }
    }
    // The source curves are closed only after the regions have been built from them.
    for (int i = 0; i < curves.length(); ++i) static_cast<AcDbCurve*>(curves[i])->close();
    return ids;
}

AcDbObjectId CreateHatch(const AcDbObjectIdArray& boundaryIds, const CString& patternName, bool associative) {
    auto* hatch = new AcDbHatch();
    hatch->setNormal(AcGeVector3d::kZAxis);
    hatch->setElevation(0.0);
    hatch->setAssociative(associative);
    hatch->setPattern(AcDbHatch::kPreDefined, patternName);
    hatch->appendLoop(AcDbHatch::kExternal, boundaryIds);
    // The hatch is evaluated from its loop before the append.
    hatch->evaluateHatch();
    AcDbObjectId id = AddToModelSpace(hatch);
    // Each boundary is reopened for write after the append, because the reactor needs the hatch's
    // id; a boundary that will not open is skipped.
    if (associative) {
        for (int i = 0; i < boundaryIds.length(); ++i) {
            AcDbObject* boundary = nullptr;
            if (acdbOpenAcDbObject(boundary, boundaryIds[i], AcDb::kForWrite) != Acad::eOk) continue;
            boundary->addPersistentReactor(id);
            boundary->close();
        }
    }
    return id;
}

AcDbObjectId InsertBlockFromDwg(const CString& path, const CString& blockName) {
    // The lock lives until return, so it covers both the read and the insert.
    CDocLock lock;
    auto* source = new AcDbDatabase(false, true);
    if (source->readDwgFile(path, AcDbDatabase::kForReadAndAllShare, false, nullptr) != Acad::eOk) {
        acutPrintf(L"\nThe file %s cannot be opend", path.GetString());
        delete source;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    // The last argument keeps the source database intact, so it can still be deleted below.
    if (acdbHostApplicationServices()->workingDatabase()->insert(id, blockName, source, true) != Acad::eOk) {
        AfxMessageBox(L"\nInsert failed");
        id = AcDbObjectId::kNull;
    } else {
        acutPrintf(L"\ninsert ok\n");
    }
    // The source is deleted on this path whether or not the insert succeeded.
    delete source;
    return id;
}
