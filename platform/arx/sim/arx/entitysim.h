// What the stand-in's modules ask of entities beyond the API: their geometry
// as picks, selections and plots see it, the checks and defaults of an
// append, and what drawing files and plots read without an open.
#pragma once
#include <vector>

#include "arx/dbcurves2.h"
#include "arx/dbfaces.h"
#include "arx/outline.h"

namespace arxsim {

// A spline as a drawing file gives it, kept in that form so it is written
// back as it was. With control points the curve is the NURBS curve they make
// (the fit data, if any, kept beside as given); without, it is the curve
// through the fit points.
struct SplineFileForm {
    int flags = 0;  // the file's bits: closed 1, periodic 2, rational 4, planar 8, linear 16
    int degree = 3;
    std::vector<AcGePoint3d> control;
    std::vector<double> knots;
    std::vector<double> weights;  // none: every weight 1
    double knotTolerance = 0, controlTolerance = 0;
    AcGeVector3d normal;  // zero when the file gave none
};

struct EntityAccess {
    // The entity's geometry in world coordinates (the extents box unless its
    // kind draws more).
    static void GetOutline(const AcDbEntity* entity, arxsim::Outline& outline) { entity->getOutline(outline); }
    // Why appending the entity deserves an Advisory ("" when fine).
    static const char* WhyDegenerate(const AcDbEntity* entity) { return entity->whyDegenerate(); }
    // Whether the entity may be appended to the block `owner` of `db`.
    static Acad::ErrorStatus CheckAppend(const AcDbEntity* entity, AcDbDatabase* db, AcDbObjectId owner) {
        return entity->checkAppend(db, owner);
    }
    // The kind's own defaults (a text's style); only those not set when `onlyUnset`.
    static void KindDefaults(AcDbEntity* entity, AcDbDatabase* db, bool onlyUnset) { entity->kindDefaults(db, onlyUnset); }

    static const std::vector<AcDbPolyline::Vertex>& Vertices(const AcDbPolyline* polyline) { return polyline->m_vertices; }
    // In the plane's coordinates.
    static const std::vector<AcGePoint2d>& Vertices(const AcDb2dPolyline* polyline) { return polyline->m_vertices; }
    // The points of the path in world coordinates (no open check) and whether it closes.
    static void PathPoints(const PathCurve* curve, std::vector<AcGePoint3d>& points, bool& closed) {
        curve->pathPoints(points, closed);
    }
    // The order as given (degree + 1).
    static int Order(const AcDbSpline* spline) { return spline->m_order; }
    // The spline as cubic Bezier spans: the first fit point, then two inner
    // points and the next fit point per span.
    static std::vector<AcGePoint3d> BezierPoints(const AcDbSpline* spline) { return spline->bezierPoints(); }
    // Null for a spline made by setFitData.
    static const SplineFileForm* FileForm(const AcDbSpline* spline) { return spline->m_form.get(); }
    // Checks the form (eInvalidInput leaves the spline unchanged); call after
    // setFitData when the file gives fit data.
    static Acad::ErrorStatus SetFileForm(AcDbSpline* spline, SplineFileForm form) {
        return spline->setFileForm(std::move(form));
    }

    // Corner `index` (0..3) in the plane's coordinates, as a drawing file holds it.
    template <class Quadrilateral>
    static AcGePoint3d& PlanePoint(Quadrilateral* face, int index) { return face->m_points[index & 3]; }
    template <class Quadrilateral>
    static const AcGePoint3d& PlanePoint(const Quadrilateral* face, int index) { return face->m_points[index & 3]; }

    // A deep clone's pairs in the order it made them, and its drawings.
    static const std::vector<AcDbIdPair>& Pairs(const AcDbIdMapping* map) { return map->m_pairs; }
    static void SetDatabases(AcDbIdMapping* map, AcDbDatabase* orig, AcDbDatabase* dest) {
        map->m_orig = orig;
        map->m_dest = dest;
    }
};

}  // namespace arxsim
