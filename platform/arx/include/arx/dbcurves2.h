// More curve kinds: ellipses, splines, 2D and 3D polylines, rays, construction
// lines and leaders.
#pragma once
#include <memory>
#include <optional>

#include "arx/dbents.h"

namespace AcDb {
enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
}  // namespace AcDb

namespace arxsim {
struct SplineFileForm;
struct PolylineFileForm;
}  // namespace arxsim

// The curve members of the kinds whose geometry is a chain of straight
// segments through points (3D polylines, leaders, the sampled spline), and
// of the 2D polyline (bulged segments). The parameter runs from 0 to the
// number of segments divided by the kind's samples per parameter (1, a
// spline's kSamplesPerSpan).
#define QEV_PATH_CURVE_MEMBERS                                                                 \
    bool isClosed() const override;                                                            \
    Acad::ErrorStatus getStartParam(double& param) const override;                             \
    Acad::ErrorStatus getEndParam(double& param) const override;                               \
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;                        \
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;                          \
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;        \
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override; \
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;               \
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;               \
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,        \
                                        bool extend = false) const override;                   \
    Acad::ErrorStatus getArea(double& area) const override;                                    \
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

// A full or partial ellipse: centre, the major axis as a vector from the
// centre, the ratio of minor to major radius in (0, 1], and the parameters
// (eccentric angles, as drawing files keep them) where it starts and ends:
// point(t) = centre + major cos t + minor sin t, minor = ratio (normal x major).
class AcDbEllipse : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbEllipse);

public:
    AcDbEllipse() = default;
    // A ratio outside (0, 1] or a zero major axis leaves the ellipse empty
    // (appending it is reported as degenerate); set() tells the status.
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                double radiusRatio, double startAngle = 0.0, double endAngle = 2 * PI);
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                          double radiusRatio, double startAngle = 0.0, double endAngle = 2 * PI);
    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    AcGeVector3d normal() const;
    AcGeVector3d majorAxis() const;
    AcGeVector3d minorAxis() const;
    double radiusRatio() const;
    // eInvalidInput outside (0, 1].
    Acad::ErrorStatus setRadiusRatio(double ratio);
    double startAngle() const;
    Acad::ErrorStatus setStartAngle(double a);
    double endAngle() const;
    Acad::ErrorStatus setEndAngle(double a);
    bool isNull() const;

    bool isClosed() const override;
    bool isPeriodic() const override { return isClosed(); }
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus getOffsetCurves(double distance, AcDbVoidPtrArray& curves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const override;

    // Axes that stay perpendicular (moves, turns, uniform scales, mirrors);
    // a shear gives eCannotScaleNonUniformly.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    AcDbObject* clone() const override { return new AcDbEllipse(*this); }

protected:
    AcDbEllipse(const AcDbEllipse&) = default;

private:
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    AcGePoint3d m_center;
    AcGeVector3d m_normal{0, 0, 1}, m_major;
    double m_ratio = 1, m_start = 0, m_end = 2 * PI;
};

// A curve through fit points. Its geometry is the Catmull-Rom curve through
// them, 16 straight segments per span; the ends follow the given tangents
// (else the neighbouring span), and a spline whose first and last fit points
// coincide closes smoothly. The fit data are kept exactly as given. The
// parameter is span index + fraction.
class AcDbSpline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbSpline);

public:
    QEV_PATH_CURVE_MEMBERS
    AcDbSpline() = default;
    // An order outside 2..26 or fewer than two fit points leaves the spline
    // empty (appending it is reported as degenerate); setFitData tells the status.
    AcDbSpline(const AcGePoint3dArray& fitPoints, int order = 4, double fitTolerance = 0.0);
    AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent, const AcGeVector3d& endTangent,
               int order = 4, double fitTolerance = 0.0);
    Acad::ErrorStatus setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                 const AcGeVector3d& startTangent, const AcGeVector3d& endTangent);
    Acad::ErrorStatus getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                 bool& tangentsExist, AcGeVector3d& startTangent, AcGeVector3d& endTangent) const;
    int numFitPoints() const;
    Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& point) const;
    int degree() const;
    double fitTolerance() const;
    bool hasFitData() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    AcDbObject* clone() const override { return new AcDbSpline(*this); }

    static constexpr int kSamplesPerSpan = 16;

protected:
    AcDbSpline(const AcDbSpline&) = default;

private:
    friend struct arxsim::EntityAccess;
    bool pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const override;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    // The same curve as a cubic of Bezier spans (the control points of a
    // clamped cubic B-spline whose inner knots are triple): the first fit
    // point, then two inner points and the next fit point per span.
    std::vector<AcGePoint3d> bezierPoints() const;
    // After setFitData when the file gives fit data. Control points need
    // knots that fit them (control points + degree + 1 of them, none falling,
    // not all equal) and positive weights, one per control point or none;
    // without control points the fit data must be there. eInvalidInput
    // otherwise, the spline unchanged. setFitData drops the form.
    Acad::ErrorStatus setFileForm(arxsim::SplineFileForm form);
    // The fit points with the outer neighbours of the end spans.
    std::vector<AcGePoint3d> spanPoints() const;
    // The NURBS curve of the file form at `t`.
    AcGePoint3d nurbsPoint(double t) const;
    std::vector<AcGePoint3d> m_fit;
    int m_order = 4;
    double m_tolerance = 0;
    AcGeVector3d m_startTangent, m_endTangent;
    // The spline as a drawing file gave it; never changed in place, so a
    // copy may share it.
    std::shared_ptr<const arxsim::SplineFileForm> m_form;
};

// A polyline in the plane of its normal at its elevation (the heavy 2D
// polyline; vertices are kept with it): straight segments and arcs by the
// vertices' bulges, as a lightweight polyline. One a drawing file gave with
// a spline's control frame or curve fitting keeps its vertices as given
// beside the ones it is drawn through; the parameter is drawn vertex index
// + fraction.
class AcDb2dPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDb2dPolyline);

public:
    QEV_PATH_CURVE_MEMBERS
    AcDb2dPolyline() = default;
    // The vertices' x and y; z is the elevation. Each vertex takes the default widths.
    AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation = 0,
                   bool closed = false, double defaultStartWidth = 0, double defaultEndWidth = 0);
    AcDb::Poly2dType polyType() const;
    Acad::ErrorStatus setPolyType(AcDb::Poly2dType type);
    Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
    int numVerts() const;
    // The vertex in world coordinates.
    Acad::ErrorStatus getVertexAt(int index, AcGePoint3d& point) const;
    double elevation() const;
    Acad::ErrorStatus setElevation(double elevation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double defaultStartWidth() const;
    double defaultEndWidth() const;
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    AcDbObject* clone() const override { return new AcDb2dPolyline(*this); }

protected:
    AcDb2dPolyline(const AcDb2dPolyline&) = default;

private:
    friend struct arxsim::EntityAccess;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    // The vertices' form as a file gave it; the vertices drawn, closed flag
    // and type follow from it.
    void setFileForm(arxsim::PolylineFileForm form, bool closed);
    // What a change of the vertices leaves of the form: nothing.
    void dropFileForm();
    // The vertices drawn: plane coordinates, bulges and widths.
    std::vector<AcDbPolyline::Vertex> m_vertices;
    AcDb::Poly2dType m_type = AcDb::k2dSimplePoly;
    double m_elevation = 0, m_startWidth = 0, m_endWidth = 0;
    AcGeVector3d m_normal{0, 0, 1};
    bool m_closed = false;
    // Never changed in place, so a copy may share it.
    std::shared_ptr<const arxsim::PolylineFileForm> m_form;
};

// A polyline of straight segments through points in space. One a drawing
// file gave with a spline's control frame keeps its vertices as given
// beside the ones it is drawn through.
class AcDb3dPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDb3dPolyline);

public:
    QEV_PATH_CURVE_MEMBERS
    AcDb3dPolyline() = default;
    AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed = false);
    AcDb::Poly3dType polyType() const;
    Acad::ErrorStatus setPolyType(AcDb::Poly3dType type);
    Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
    int numVerts() const;
    Acad::ErrorStatus getVertexAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setVertexAt(int index, const AcGePoint3d& point);
    Acad::ErrorStatus makeClosed();
    Acad::ErrorStatus makeOpen();

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    AcDbObject* clone() const override { return new AcDb3dPolyline(*this); }

protected:
    AcDb3dPolyline(const AcDb3dPolyline&) = default;

private:
    friend struct arxsim::EntityAccess;
    bool pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const override;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    void setFileForm(arxsim::PolylineFileForm form, bool closed);
    void dropFileForm();
    std::vector<AcGePoint3d> m_vertices;
    AcDb::Poly3dType m_type = AcDb::k3dSimplePoly;
    bool m_closed = false;
    std::shared_ptr<const arxsim::PolylineFileForm> m_form;
};

// A leader: a path of vertices, the first one carrying the arrow head, drawn
// in its dimension style (the current one when appended without).
class AcDbLeader : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbLeader);

public:
    QEV_PATH_CURVE_MEMBERS
    AcDbLeader() = default;
    bool appendVertex(const AcGePoint3d& point);
    void removeLastVertex();
    int numVertices() const;
    AcGePoint3d vertexAt(int index) const;
    bool setVertexAt(int index, const AcGePoint3d& point);
    bool hasArrowHead() const;
    void enableArrowHead();
    void disableArrowHead();
    AcDbObjectId dimensionStyle() const;
    void setDimensionStyle(AcDbObjectId style);
    // Dimension-style variables as the leader draws with them: its own
    // value where it has one (a file's DSTYLE data), else its style's.
    double dimasz() const;
    Acad::ErrorStatus setDimasz(double v);
    double dimscale() const;
    Acad::ErrorStatus setDimscale(double v);
    AcCmColor dimclrd() const;
    Acad::ErrorStatus setDimclrd(const AcCmColor& v);
    AcDbObjectId dimldrblk() const;
    Acad::ErrorStatus setDimldrblk(AcDbObjectId v);
    AcGeVector3d normal() const;
    // The text (an MTEXT) or other object the leader points out; null when none.
    AcDbObjectId annotationObjId() const;
    // A null id gives eInvalidInput.
    Acad::ErrorStatus attachAnnotation(AcDbObjectId annotation);
    Acad::ErrorStatus detachAnnotation();

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    AcDbObject* clone() const override { return new AcDbLeader(*this); }

protected:
    AcDbLeader(const AcDbLeader&) = default;

private:
    bool pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const override;
    void getOutline(arxsim::Outline& outline) const override;
    const char* whyDegenerate() const override;
    // A leader without a dimension style takes the drawing's current one.
    void kindDefaults(AcDbDatabase* db, bool onlyUnset) override;
    std::vector<AcGePoint3d> m_vertices;
    bool m_arrow = true;
    AcDbObjectId m_dimStyle;
    std::optional<double> m_dimasz, m_dimscale;
    std::optional<AcCmColor> m_dimclrd;
    std::optional<AcDbObjectId> m_dimldrblk;
    AcGeVector3d m_normal{0, 0, 1};
    AcDbObjectId m_annotation;
};

// A half-infinite line from its base point along its unit direction
// (parameter = distance from the base point). It has no end parameter
// (eNotApplicable) and no finite extents.
class AcDbRay : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbRay);

public:
    AcDbRay() = default;
    AcGePoint3d basePoint() const;
    Acad::ErrorStatus setBasePoint(const AcGePoint3d& p);
    AcGeVector3d unitDir() const;
    // A zero vector gives eInvalidInput.
    Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
    AcGePoint3d secondPoint() const;
    Acad::ErrorStatus setSecondPoint(const AcGePoint3d& p);

    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    AcDbObject* clone() const override { return new AcDbRay(*this); }

protected:
    AcDbRay(const AcDbRay&) = default;

    AcGePoint3d m_base;
    AcGeVector3d m_dir{1, 0, 0};

private:
    // Whether the line runs both ways (construction lines).
    virtual bool bothWays() const { return false; }
    void getOutline(arxsim::Outline& outline) const override;
};

// An infinite construction line through its base point; it has neither a
// start nor an end parameter (eNotApplicable).
class AcDbXline : public AcDbRay {
    ACRX_DECLARE_MEMBERS(AcDbXline);

public:
    AcDbXline() = default;
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    AcDbObject* clone() const override { return new AcDbXline(*this); }

protected:
    AcDbXline(const AcDbXline&) = default;

private:
    bool bothWays() const override { return true; }
};
#undef QEV_PATH_CURVE_MEMBERS
