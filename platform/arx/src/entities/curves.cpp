// Curves: lines, circles, arcs and lightweight polylines.
#include <algorithm>
#include <cmath>

#include "arxinner/outline.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Implements the curve queries (parameters, points, distances, closest points, area) together with
// extents, outlines and transforms for lines, circles, arcs and lightweight polylines. AcDbCurve
// supplies defaults that report eNotApplicable or eNotImplementedYet, and getDistAtPoint chains
// the virtual getParamAtPoint and getDistAtParam, so a subclass that overrides both gets it
// without more code. A line's parameter is the distance from its start, while circle and arc
// parameters are angles in radians about the normal, using plane axes from PlaneAxes, so distance
// is parameter times radius. The polyline stores 2D vertices with bulges and widths in a plane set
// by its normal and elevation, and hands most geometric queries to a BulgedCurve built afresh on
// each call. Accessors check read or write access through assertReadEnabled and QEV_CHECK_WRITE
// before touching state.
ACRX_DEFINE_MEMBERS(AcDbCurve, AcDbEntity, L"")
ACRX_DEFINE_MEMBERS(AcDbLine, AcDbCurve, L"LINE")
ACRX_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, L"CIRCLE")
ACRX_DEFINE_MEMBERS(AcDbArc, AcDbCurve, L"ARC")
ACRX_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, L"LWPOLYLINE")


// ---- curve defaults ------------------------------------------------------------------

Acad::ErrorStatus AcDbCurve::getStartParam(double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getEndParam(double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getPointAtParam(double, AcGePoint3d&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d&, double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getDistAtParam(double, double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getParamAtDist(double, double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d&, AcGePoint3d&, bool) const {
    return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbCurve::getArea(double&) const { return Acad::eNotApplicable; }
// Offsetting and splitting report eNotImplementedYet rather than eNotApplicable, and no curve in
// this file overrides them.
Acad::ErrorStatus AcDbCurve::getOffsetCurves(double, AcDbVoidPtrArray&) const { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const {
    return Acad::eNotImplementedYet;
}

// Composes the two virtual queries: a point off the curve, or a class lacking either override,
// returns the first failing status instead of a distance.
Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
    double param = 0;
    Acad::ErrorStatus es = getParamAtPoint(point, param);
    return es == Acad::eOk ? getDistAtParam(param, dist) : es;
}

// ---- line ----------------------------------------------------------------------------------

AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}

AcGePoint3d AcDbLine::startPoint() const {
    assertReadEnabled();
    return m_start;
}
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_start = p;
    return Acad::eOk;
}
AcGePoint3d AcDbLine::endPoint() const {
    assertReadEnabled();
    return m_end;
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_end = p;
    return Acad::eOk;
}
AcGeVector3d AcDbLine::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    // A zero vector has no direction to normalize, so it is refused and the stored normal is kept.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
    assertReadEnabled();
    // The parameter is the distance from the start, so the end parameter equals the length: from
    // (0,0,0) to (3,4,0) it is 5.
    param = m_start.distanceTo(m_end);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = m_start;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = m_end;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    double len = m_start.distanceTo(m_end);
    // Params up to kOnCurve outside [0, length] are accepted; with length 5, param 2.5 gives the
    // midpoint. A zero-length line maps every accepted param to its start, which avoids dividing
    // by zero.
    if (param < -kOnCurve || param > len + kOnCurve) return Acad::eInvalidInput;
    point = len > 0 ? m_start + (m_end - m_start) * (param / len) : m_start;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    AcGePoint3d closest;
    // The projection is clamped to the segment, so a point beyond either end fails the tolerance
    // test below rather than getting a param outside [0, length]. The read check happens inside
    // getClosestPointTo.
    getClosestPointTo(point, closest);
    if (closest.distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    param = m_start.distanceTo(closest);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    // Param and distance are the same on a line, so this only checks the range; getParamAtDist
    // reuses it with the roles swapped.
    if (param < -kOnCurve || param > m_start.distanceTo(m_end) + kOnCurve) return Acad::eInvalidInput;
    dist = param;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getParamAtDist(double dist, double& param) const { return getDistAtParam(dist, param); }
Acad::ErrorStatus AcDbLine::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool extend) const {
    assertReadEnabled();
    AcGeVector3d d = m_end - m_start;
    double l2 = d.lengthSqrd();
    // t is the fraction along start to end: with start at the origin, end (3,4,0) and point
    // (3,0,0), t = 9/25 = 0.36 and the closest point is (1.08,1.44,0). Without extend, t is
    // clamped to [0,1] so the result stays on the segment; a zero-length line yields its start.
    double t = l2 > 0 ? (point - m_start).dotProduct(d) / l2 : 0;
    if (!extend) t = std::clamp(t, 0.0, 1.0);
    closest = m_start + d * t;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getArea(double& area) const {
    assertReadEnabled();
    area = 0;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    m_start = m * m_start;
    m_end = m * m_end;
    // Only the direction of the transformed normal is kept, and a matrix that collapses it to zero
    // leaves the old normal in place.
    AcGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    extents.addPoint(m_start);
    extents.addPoint(m_end);
    return Acad::eOk;
}
void AcDbLine::getOutline(Outline& outline) const {
    assertReadEnabled();
    outline.addPath({m_start, m_end});
}
// Returns a description of why the line is degenerate, or an empty string when its ends differ.
const char* AcDbLine::whyDegenerate() const { return m_start.isEqualTo(m_end) ? "a line of zero length" : ""; }

// ---- circle -------------------------------------------------------------------------------

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : m_center(center), m_normal(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal()), m_radius(radius) {}

AcGePoint3d AcDbCircle::center() const {
    assertReadEnabled();
    return m_center;
}
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) {
    QEV_CHECK_WRITE();
    m_center = c;
    return Acad::eOk;
}
double AcDbCircle::radius() const {
    assertReadEnabled();
    return m_radius;
}
Acad::ErrorStatus AcDbCircle::setRadius(double r) {
    QEV_CHECK_WRITE();
    // The negated comparison refuses zero, negative values and NaN alike.
    if (!(r > 0)) return Acad::eInvalidInput;
    m_radius = r;
    return Acad::eOk;
}
AcGeVector3d AcDbCircle::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}
double AcDbCircle::circumference() const {
    assertReadEnabled();
    return kTwoPi * m_radius;
}

namespace {
// The point at angle `a` of a circle in the plane of axes `x` and `y`.
AcGePoint3d PointOnCircle(const AcGePoint3d& c, const AcGeVector3d& x, const AcGeVector3d& y, double r, double a) {
    return c + x * (r * std::cos(a)) + y * (r * std::sin(a));
}
// Angle 0 lies along the first axis PlaneAxes gives for n, so converting back with AngleOnCircle
// must use the same normal.
AcGePoint3d PointOnCircle(const AcGePoint3d& c, const AcGeVector3d& n, double r, double a) {
    AcGeVector3d x, y;
    PlaneAxes(n, x, y);
    return PointOnCircle(c, x, y, r, a);
}
// Inverse of PointOnCircle: only the in-plane components of p's offset count, so a point above the
// plane gets the angle of its projection.
double AngleOnCircle(const AcGePoint3d& c, const AcGeVector3d& n, const AcGePoint3d& p) {
    AcGeVector3d x, y;
    PlaneAxes(n, x, y);
    AcGeVector3d v = p - c;
    return Norm2Pi(std::atan2(v.dotProduct(y), v.dotProduct(x)));
}
// Exact extents of an arc about a normal +Z, else the tessellated ones.
void ArcExtents(AcDbExtents& ext, const AcGePoint3d& c, const AcGeVector3d& n, double r, double a0, double a1) {
    // The quadrant angles are treated as the box's extremes only for a +Z normal; a tilted or
    // reversed normal falls back to adding every point ArcPoints produces.
    if (!n.isParallelTo(AcGeVector3d::kZAxis) || n.z < 0) {
        for (const AcGePoint3d& p : ArcPoints(c, n, r, a0, a1)) ext.addPoint(p);
        return;
    }
    // The plane's axes worked out once for all the points.
    AcGeVector3d x, y;
    PlaneAxes(n, x, y);
    ext.addPoint(PointOnCircle(c, x, y, r, a0));
    ext.addPoint(PointOnCircle(c, x, y, r, a1));
    // Besides the endpoints, the box takes in each multiple of a quarter turn that lies inside the
    // sweep, that is, whose offset from a0 is less than a1 - a0. For a0 = π/4 and a1 = 3π/4, angle
    // π/2 has offset π/4 < π/2 and is added.
    for (int k = 0; k < 8; ++k) {
        double a = k * PI / 2;
        double rel = Norm2Pi(a - a0);
        if (rel < a1 - a0) ext.addPoint(PointOnCircle(c, x, y, r, a));
    }
}
}  // namespace

Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const {
    assertReadEnabled();
    // Parameters are angles in radians over one full turn from 0 to 2π, so the start and end
    // points coincide at angle 0.
    param = kTwoPi;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = PointOnCircle(m_center, m_normal, m_radius, 0);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const { return getStartPoint(point); }
Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    // No range check here: cos and sin wrap any param onto the circle.
    point = PointOnCircle(m_center, m_normal, m_radius, param);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    AcGePoint3d closest;
    getClosestPointTo(point, closest);
    if (closest.distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    param = AngleOnCircle(m_center, m_normal, closest);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    // Distance is param times radius: param π with radius 2 gives 2π.
    if (param < -kOnCurve || param > kTwoPi + kOnCurve) return Acad::eInvalidInput;
    dist = param * m_radius;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    // A non-positive radius is refused before it is used as a divisor.
    if (m_radius <= 0 || dist < -kOnCurve || dist > kTwoPi * m_radius + kOnCurve) return Acad::eInvalidInput;
    param = dist / m_radius;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool) const {
    assertReadEnabled();
    AcGeVector3d v = point - m_center;
    v = v - m_normal * v.dotProduct(m_normal);  // into the circle's plane
    // A point on the axis is equally far from every point of the circle, so the angle-0 point is
    // returned.
    if (v.isZeroLength()) {
        closest = PointOnCircle(m_center, m_normal, m_radius, 0);
    } else {
        closest = m_center + v.normal() * m_radius;
    }
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getArea(double& area) const {
    assertReadEnabled();
    area = PI * m_radius * m_radius;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // A non-uniform scale would turn the circle into an ellipse, so it is refused before any field
    // changes.
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    m_center = m * m_center;
    m_radius *= m.scale();
    m_normal = (m * m_normal).normal();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    ArcExtents(extents, m_center, m_normal, m_radius, 0, kTwoPi);
    return Acad::eOk;
}
void AcDbCircle::getOutline(Outline& outline) const {
    assertReadEnabled();
    outline.addPath(ArcPoints(m_center, m_normal, m_radius, 0, kTwoPi));
}
const char* AcDbCircle::whyDegenerate() const { return m_radius > 0 ? "" : "a circle without radius"; }

// ---- arc -----------------------------------------------------------------------------------

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : m_center(center), m_radius(radius), m_start(Norm2Pi(startAngle)), m_end(Norm2Pi(endAngle)) {}

// Angles pass through Norm2Pi on the way in, and a zero normal falls back to +Z.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : m_center(center),
      m_normal(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal()),
      m_radius(radius),
      m_start(Norm2Pi(startAngle)),
      m_end(Norm2Pi(endAngle)) {}

AcGePoint3d AcDbArc::center() const {
    assertReadEnabled();
    return m_center;
}
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) {
    QEV_CHECK_WRITE();
    m_center = c;
    return Acad::eOk;
}
double AcDbArc::radius() const {
    assertReadEnabled();
    return m_radius;
}
Acad::ErrorStatus AcDbArc::setRadius(double r) {
    QEV_CHECK_WRITE();
    if (!(r > 0)) return Acad::eInvalidInput;
    m_radius = r;
    return Acad::eOk;
}
AcGeVector3d AcDbArc::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}
double AcDbArc::startAngle() const {
    assertReadEnabled();
    return m_start;
}
Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
    QEV_CHECK_WRITE();
    m_start = Norm2Pi(a);
    return Acad::eOk;
}
double AcDbArc::endAngle() const {
    assertReadEnabled();
    return m_end;
}
Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
    QEV_CHECK_WRITE();
    m_end = Norm2Pi(a);
    return Acad::eOk;
}
double AcDbArc::totalAngle() const {
    assertReadEnabled();
    double t = Norm2Pi(m_end - m_start);
    // The sweep runs counterclockwise about the normal from start to end, and equal angles mean a
    // full turn, not an empty arc. Start 3π/2 and end π/2 give π.
    return t == 0 ? kTwoPi : t;
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
    assertReadEnabled();
    param = m_start;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
    // Params run continuously from m_start to m_start + totalAngle, so the end param can exceed
    // 2π: start 3π/2 with sweep π ends at 5π/2.
    param = m_start + totalAngle();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = PointOnCircle(m_center, m_normal, m_radius, m_start);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = PointOnCircle(m_center, m_normal, m_radius, m_end);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
    double rel = param - m_start;
    // The check is on the offset from m_start, so callers pass params from that continuous range,
    // not the stored end angle.
    if (rel < -kOnCurve || rel > totalAngle() + kOnCurve) return Acad::eInvalidInput;
    point = PointOnCircle(m_center, m_normal, m_radius, param);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    AcGePoint3d closest;
    getClosestPointTo(point, closest);
    if (closest.distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    double rel = Norm2Pi(AngleOnCircle(m_center, m_normal, closest) - m_start);
    // Rounding can put a point at the start just under a full turn from it, or a point at the end
    // slightly past the sweep. Such offsets snap to an end by whether they exceed π: with sweep
    // π/2, an offset of 6.28 becomes 0 (start) and 1.5708001 becomes π/2 (end).
    if (rel > totalAngle() + 1e-12) rel = rel > PI ? 0 : totalAngle();
    param = m_start + rel;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const {
    double rel = param - m_start;
    if (rel < -kOnCurve || rel > totalAngle() + kOnCurve) return Acad::eInvalidInput;
    // Distance is the offset from m_start times the radius.
    dist = rel * m_radius;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getParamAtDist(double dist, double& param) const {
    // Same radius guard as the circle, so the division below never sees zero.
    if (m_radius <= 0 || dist < -kOnCurve || dist > totalAngle() * m_radius + kOnCurve) return Acad::eInvalidInput;
    param = m_start + dist / m_radius;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool extend) const {
    assertReadEnabled();
    AcGeVector3d v = point - m_center;
    v = v - m_normal * v.dotProduct(m_normal);
    // Angle of the point's projection into the plane; a point on the axis takes the start angle.
    double a = v.isZeroLength() ? m_start : AngleOnCircle(m_center, m_normal, m_center + v);
    double rel = Norm2Pi(a - m_start);
    // Outside the sweep and not extending, the result is whichever endpoint is nearer the query
    // point, with ties going to the start.
    if (!extend && rel > totalAngle()) {
        AcGePoint3d s, e;
        getStartPoint(s);
        getEndPoint(e);
        closest = point.distanceTo(s) <= point.distanceTo(e) ? s : e;
        return Acad::eOk;
    }
    closest = PointOnCircle(m_center, m_normal, m_radius, a);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getArea(double& area) const {
    double t = totalAngle();
    // Area between the arc and its chord: r = 1 with sweep π gives 0.5·π = π/2, half a disc, and a
    // full turn gives πr².
    area = 0.5 * m_radius * m_radius * (t - std::sin(t));
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    // The endpoints are carried through the matrix and their angles are measured again about the
    // new center and normal, because the plane axes follow the normal. The center and normal must
    // therefore be updated before the AngleOnCircle calls.
    AcGePoint3d s, e;
    getStartPoint(s);
    getEndPoint(e);
    s = m * s;
    e = m * e;
    m_center = m * m_center;
    m_radius *= m.scale();
    m_normal = (m * m_normal).normal();
    double as = AngleOnCircle(m_center, m_normal, s), ae = AngleOnCircle(m_center, m_normal, e);
    // A mirror turns the arc's direction about its new normal.
    if (m.det() < 0) std::swap(as, ae);
    m_start = as;
    m_end = ae;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbArc::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    // Passing m_start + totalAngle as the end means an arc with equal start and end angles gets
    // full-circle extents.
    ArcExtents(extents, m_center, m_normal, m_radius, m_start, m_start + totalAngle());
    return Acad::eOk;
}
void AcDbArc::getOutline(Outline& outline) const {
    assertReadEnabled();
    outline.addPath(ArcPoints(m_center, m_normal, m_radius, m_start, m_start + totalAngle()));
}
const char* AcDbArc::whyDegenerate() const { return m_radius > 0 ? "" : "an arc without radius"; }

// ---- lightweight polyline --------------------------------------------------------------------


Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth) {
    QEV_CHECK_WRITE();
    // An index equal to the vertex count appends; any larger index is refused.
    if (index > m_vertices.size()) return Acad::eInvalidIndex;
    Vertex v;
    v.point = point;
    v.bulge = bulge;
    // A negative width means the polyline's current constant width is used.
    v.startWidth = startWidth < 0 ? m_constantWidth : startWidth;
    v.endWidth = endWidth < 0 ? m_constantWidth : endWidth;
    m_vertices.insert(m_vertices.begin() + index, v);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    QEV_CHECK_WRITE();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    m_vertices.erase(m_vertices.begin() + index);
    return Acad::eOk;
}
unsigned int AcDbPolyline::numVerts() const {
    assertReadEnabled();
    return static_cast<unsigned int>(m_vertices.size());
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    point = m_vertices[index].point;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    // Vertices are 2D in the polyline's plane, and Plane built from normal and elevation lifts
    // them to world coordinates.
    point = Plane(m_normal, m_elevation).toWorld(m_vertices[index].point);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
    QEV_CHECK_WRITE();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    m_vertices[index].point = point;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    bulge = m_vertices[index].bulge;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
    QEV_CHECK_WRITE();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    m_vertices[index].bulge = bulge;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const {
    assertReadEnabled();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth) {
    QEV_CHECK_WRITE();
    if (index >= m_vertices.size()) return Acad::eInvalidIndex;
    m_vertices[index].startWidth = startWidth;
    m_vertices[index].endWidth = endWidth;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
    assertReadEnabled();
    for (const Vertex& v : m_vertices)
        if (v.startWidth != m_constantWidth || v.endWidth != m_constantWidth) return Acad::eNotApplicable;
    width = m_constantWidth;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
    QEV_CHECK_WRITE();
    if (width < 0) return Acad::eInvalidInput;
    m_constantWidth = width;
    // Every per-vertex width is overwritten, so getConstantWidth succeeds afterwards.
    for (Vertex& v : m_vertices) v.startWidth = v.endWidth = width;
    return Acad::eOk;
}
void AcDbPolyline::setClosed(bool closed) {
    // These void setters have no status to return, so a refused write access silently changes
    // nothing.
    if (assertWriteEnabled() == Acad::eOk) m_closed = closed;
}
bool AcDbPolyline::isClosed() const {
    assertReadEnabled();
    return m_closed;
}
double AcDbPolyline::elevation() const {
    assertReadEnabled();
    return m_elevation;
}
void AcDbPolyline::setElevation(double elevation) {
    if (assertWriteEnabled() == Acad::eOk) m_elevation = elevation;
}
AcGeVector3d AcDbPolyline::normal() const {
    assertReadEnabled();
    return m_normal;
}
void AcDbPolyline::setNormal(const AcGeVector3d& n) {
    // A zero vector is ignored, leaving the current normal.
    if (assertWriteEnabled() == Acad::eOk && !n.isZeroLength()) m_normal = n.normal();
}
double AcDbPolyline::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
Acad::ErrorStatus AcDbPolyline::setThickness(double thickness) {
    QEV_CHECK_WRITE();
    m_thickness = thickness;
    return Acad::eOk;
}
bool AcDbPolyline::hasPlinegen() const {
    assertReadEnabled();
    return m_plinegen;
}
void AcDbPolyline::setPlinegen(bool plinegen) {
    if (assertWriteEnabled() == Acad::eOk) m_plinegen = plinegen;
}
bool AcDbPolyline::isOnlyLines() const {
    assertReadEnabled();
    for (size_t i = 0; i < m_vertices.size(); ++i)
        if (m_vertices[i].bulge != 0 && (m_closed || i + 1 < m_vertices.size())) return false;
    return true;
}

Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0;
    // param is set to 0 even when an empty polyline reports eDegenerateGeometry.
    return m_vertices.empty() ? Acad::eDegenerateGeometry : Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const {
    assertReadEnabled();
    // Each query wraps the current vertices, closed flag and plane in a BulgedCurve and delegates
    // to it; nothing is cached, so edits show in the next call.
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.endParam(param);
}
Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.startPoint(point);
}
Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.endPoint(point);
}
Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.pointAtParam(param, point);
}
Acad::ErrorStatus AcDbPolyline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.paramAtPoint(point, param);
}
Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.distAtParam(param, dist);
}
Acad::ErrorStatus AcDbPolyline::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.paramAtDist(dist, param);
}
Acad::ErrorStatus AcDbPolyline::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.closestPoint(point, closest);
}
Acad::ErrorStatus AcDbPolyline::getArea(double& area) const {
    assertReadEnabled();
    area = BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.area();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // TransformPlanar updates vertices, normal and elevation, and its failing status is returned
    // before widths and thickness are scaled.
    if (Acad::ErrorStatus es = TransformPlanar(m_vertices, m_normal, m_elevation, m); es != Acad::eOk) return es;
    m_constantWidth *= m.scale();
    m_thickness *= m.scale();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbPolyline::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    return BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.extents(extents);
}
void AcDbPolyline::getOutline(Outline& outline) const {
    assertReadEnabled();
    BulgedCurve{m_vertices, m_closed, Plane(m_normal, m_elevation)}.outline(outline);
}
// Returns a description when there are fewer than two vertices, otherwise an empty string.
const char* AcDbPolyline::whyDegenerate() const { return m_vertices.size() >= 2 ? "" : "a polyline of fewer than two vertices"; }
