// What the stand-in's modules ask of entities beyond the API: their geometry
// as picks, selections and plots see it, the checks and defaults of an
// append, and what drawing files and plots read without an open.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arx/dbcurves2.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arxinner/outline.h"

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

// A 2D or 3D polyline's vertices as a drawing file gave them, where they
// are more than the path it is drawn along: a spline-fit one's control frame
// (vertex flag 16) beside the vertices fitting made (8), a curve-fit one's
// added vertices (1) and tangents (2), other applications' extended data of
// vertices. The polyline is written back from it; its path is the vertices
// without flag 16. A 2D polyline's points and tangents are in its plane
// (z 0), a 3D one's points in the world.
struct PolylineFileForm {
    int flags = 0;         // the POLYLINE's group 70 but for its closed bit
    int smoothType = 0;    // group 75: 5 quadratic, 6 cubic, 8 Bezier (0: none)
    double thickness = 0;  // group 39 of a 2D one
    struct Vertex {
        AcGePoint3d point;
        double bulge = 0, startWidth = 0, endWidth = 0;  // 2D; widths as they apply
        double tangent = 0;                              // radians, with flag 2
        int flags = 0;                                   // group 70
        std::vector<std::pair<int, std::wstring>> extended;  // as read, 1001 groups included
    };
    std::vector<Vertex> vertices;
};

// One edge of a hatch's boundary as drawing files give it, in the hatch's
// plane. Angles are in degrees as files hold them: a clockwise arc's are
// measured clockwise (negated); an elliptic arc's are its parameters.
struct HatchEdge {
    enum Type { kLine = 1, kCircularArc = 2, kEllipticArc = 3, kSpline = 4 };
    Type type = kLine;
    AcGePoint2d start, end;  // a line
    AcGePoint2d center;      // arcs
    double radius = 0;       // a circular arc
    AcGeVector2d majorAxis;  // an elliptic arc: the major axis's end from the centre
    double ratio = 1;        // the minor axis to the major one
    double startAngle = 0, endAngle = 0;
    bool ccw = true;
    // A spline: NURBS data, fit points and their end tangents.
    int degree = 3;
    bool rational = false, periodic = false;
    std::vector<double> knots;
    std::vector<AcGePoint2d> controlPoints;
    std::vector<double> weights;  // one per control point when rational
    std::vector<AcGePoint2d> fitPoints;
    bool fitCounted = false;  // the file gave the fit points' count, 0 included
    bool hasStartTangent = false, hasEndTangent = false;
    AcGeVector2d startTangent, endTangent;
};

// One loop of a hatch as kept (drawing files read and write these).
struct HatchLoop {
    Adesk::Int32 type = AcDbHatch::kDefault;
    // Closed, in the hatch's plane: the boundary itself, or for a loop of
    // edges their outline (arcs bulged, ellipses and splines in chords),
    // which extents, areas, picks and plots use.
    std::vector<AcDbPolyline::Vertex> vertices;
    // The boundary's edges as a file gave them (empty: the vertices are the
    // boundary); they follow the hatch through moves, turns, uniform scales
    // and mirrors, and are let go for the outline under any other transform.
    std::vector<HatchEdge> edges;
    AcDbObjectIdArray sources;
};

// One family of a hatch pattern's lines in the hatch's plane: lines through
// `base` at `angle` (radians), the next one `offset` on, each with the dash
// pattern `dashes` (dash > 0, gap < 0, dot 0; empty: solid).
struct HatchPatternLine {
    double angle = 0;
    AcGePoint2d base;
    AcGeVector2d offset;
    std::vector<double> dashes;
};

// A hatch's gradient as drawing files give it (groups 450 to 470): files
// write these groups for plain hatches too (`on` false), and they come back
// as read.
struct HatchGradient {
    bool on = false;                // 450: filled with the gradient
    long long reserved = 0;         // 451
    double angle = 0;               // 460, radians
    double shift = 0;               // 461
    bool oneColor = false;          // 452
    double tint = 0;                // 462
    struct Color {
        AcCmColor color;
        double value = 0;           // 463
        bool indexGiven = false;    // the file gave its index (63) beside its true colour (421)
    };
    std::vector<Color> colors;      // 453 of them
    std::wstring name;              // 470; empty when the file gave none
    bool named = false;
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
    // The vertices drawn, in the plane's coordinates.
    static const std::vector<AcDbPolyline::Vertex>& Vertices(const AcDb2dPolyline* polyline) {
        return polyline->m_vertices;
    }
    // The vertices as a file gave them (null: the vertices drawn are all,
    // written as plain vertices).
    static const PolylineFileForm* FileForm(const AcDb2dPolyline* polyline) { return polyline->m_form.get(); }
    static const PolylineFileForm* FileForm(const AcDb3dPolyline* polyline) { return polyline->m_form.get(); }
    // Sets the vertices drawn (those without flag 16), the type and the
    // closed flag from the form as well.
    static void SetFileForm(AcDb2dPolyline* polyline, PolylineFileForm form, bool closed) {
        polyline->setFileForm(std::move(form), closed);
    }
    static void SetFileForm(AcDb3dPolyline* polyline, PolylineFileForm form, bool closed) {
        polyline->setFileForm(std::move(form), closed);
    }
    // The points of a curve of straight segments (splines sampled, 3D
    // polylines, leaders) in world coordinates, no open check, and whether it
    // closes; false for the other kinds of curve.
    static bool PathPoints(const AcDbCurve* curve, std::vector<AcGePoint3d>& points, bool& closed) {
        return curve->pathPoints(points, closed);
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

    // The box corners in world coordinates (lower left, lower right, upper
    // right, upper left); false for an empty text.
    static bool Box(const AcDbText* text, AcGePoint3d corners[4]) { return text->boxCorners(corners); }
    static bool Box(const AcDbMText* text, AcGePoint3d corners[4]) { return text->boxCorners(corners); }
    // The x axis as a drawing file gave it (written back as read until the
    // text turns or leaves its plane); zero when there is none.
    static AcGeVector3d FileDirection(const AcDbMText* text) { return text->m_fileDirection; }
    // The contents with their codes, without the copy contents() makes.
    static const std::wstring& Contents(const AcDbMText* text) { return text->m_contents; }
    // The lines of an attribute or attribute definition of several lines,
    // without the copy getMTextAttribute makes: a multiline text in world
    // coordinates that has followed the attribute's moves, turns and scales
    // (location, height, width, attachment, direction, style and contents
    // with their "\P" breaks), to be drawn in place of the single-line text;
    // null for a single-line one and for other texts.
    static const AcDbMText* MTextOf(const AcDbText* text) { return text->m_mtext.get(); }
    static void SetFileDirection(AcDbMText* text, const AcGeVector3d& direction) {
        text->setFileDirection(direction);
    }

    // The outline of the parts whose boxes come within `region` in the plan;
    // nested references that stay clear of it are not walked.
    static void OutlineNear(const AcDbBlockReference* ref, Outline& outline, const AcDbExtents& region) {
        ref->outlineNear(outline, region);
    }
    // Erased ones included.
    static const AcDbObjectIdArray& AttributeIds(const AcDbBlockReference* ref) { return ref->m_attributes; }
    // Where the reference's copies stand, as moves of the first.
    static CopyGrid Copies(const AcDbBlockReference* ref) { return ref->copyGrid(); }

    // The region's loop in the plane of its normal at its elevation.
    static const std::vector<AcDbPolyline::Vertex>& Loop(const AcDbRegion* region) { return region->m_loop; }
    static AcGeVector3d Normal(const AcDbRegion* region) { return region->m_normal; }
    static double Elevation(const AcDbRegion* region) { return region->m_elevation; }
    static void SetLoop(AcDbRegion* region, const std::vector<AcDbPolyline::Vertex>& loop, const AcGeVector3d& normal,
                        double elevation, double area) {
        region->setLoop(loop, normal, elevation, area);
    }

    // The solid flag as a file gives it (a solid fill whatever the pattern's
    // name); setPattern sets it by the name.
    static void SetSolidFill(AcDbHatch* hatch, bool solid) { hatch->m_solid = solid; }
    static const std::vector<HatchLoop>& Loops(const AcDbHatch* hatch) { return hatch->m_loops; }
    static void AddLoop(AcDbHatch* hatch, const HatchLoop& loop) { hatch->m_loops.push_back(loop); }
    // The boundary ids of a loop (drawing files name them by handle).
    static void SetLoopSources(AcDbHatch* hatch, int index, const AcDbObjectIdArray& ids) {
        if (index >= 0 && index < static_cast<int>(hatch->m_loops.size()))
            hatch->m_loops[static_cast<size_t>(index)].sources = ids;
    }
    // The pattern's lines as drawn: a file's, else the definition by name
    // under the pattern's scale and angle; none for a solid fill or an
    // unknown name.
    static std::vector<HatchPatternLine> PatternLines(const AcDbHatch* hatch) { return hatch->patternLines(); }
    // The lines a drawing file gave; a later change of pattern, scale or
    // angle goes back to the definition by name.
    static void SetPatternLines(AcDbHatch* hatch, std::vector<HatchPatternLine> lines) {
        hatch->m_patternLines = std::move(lines);
    }

    // Null when the hatch has no gradient groups.
    static const HatchGradient* Gradient(const AcDbHatch* hatch) { return hatch->m_gradient.get(); }
    static void SetGradient(AcDbHatch* hatch, const HatchGradient& gradient) {
        hatch->m_gradient = std::make_shared<const HatchGradient>(gradient);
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
