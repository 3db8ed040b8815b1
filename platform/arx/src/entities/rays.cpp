// Rays and construction lines: unbounded, so they have no end parameter and
// no finite extents.
#include "arx/dbcurves2.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Ray entities are a base point plus a unit direction, so a curve parameter equals the distance
// from the base point, and most queries project onto or step along that direction. When bothWays()
// is true, negative parameters and points behind the base are accepted; otherwise they are
// rejected or clamped. Xline's own start-point and distance queries report eNotApplicable instead
// of answering.
ACRX_DEFINE_MEMBERS(AcDbRay, AcDbCurve, L"RAY")
ACRX_DEFINE_MEMBERS(AcDbXline, AcDbCurve, L"XLINE")

namespace {
// How far the outline reaches for picks and plots.
constexpr double kReach = 1e7;
}  // namespace

AcGePoint3d AcDbRay::basePoint() const {
    assertReadEnabled();
    return m_base;
}
Acad::ErrorStatus AcDbRay::setBasePoint(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_base = p;
    return Acad::eOk;
}
AcGeVector3d AcDbRay::unitDir() const {
    assertReadEnabled();
    return m_dir;
}
// A zero vector has no direction and is rejected; any other input is normalised, e.g. (3,4,0) is
// stored as (0.6,0.8,0), so parameters stay equal to distances.
Acad::ErrorStatus AcDbRay::setUnitDir(const AcGeVector3d& v) {
    QEV_CHECK_WRITE();
    if (v.isZeroLength()) return Acad::eInvalidInput;
    m_dir = v.normal();
    return Acad::eOk;
}
AcGePoint3d AcDbRay::secondPoint() const {
    assertReadEnabled();
    // Because m_dir is unit length, the second point is always exactly one unit from the base.
    return m_base + m_dir;
}
// The direction is taken from the current base, so set the base point first; a point equal to the
// base yields a zero vector and eInvalidInput.
Acad::ErrorStatus AcDbRay::setSecondPoint(const AcGePoint3d& p) { return setUnitDir(p - m_base); }

Acad::ErrorStatus AcDbRay::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = m_base;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    // The kOnCurve tolerance lets a parameter slightly below zero through, giving a point just
    // behind the base.
    if (!bothWays() && param < -kOnCurve) return Acad::eInvalidInput;
    point = m_base + m_dir * param;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    // Projecting onto the unit direction gives the parameter; the next check rejects points off
    // the line, e.g. base at origin, direction X, point (5,0.001,0) gives t=5 and is accepted only
    // if 0.001 is within kOnCurve.
    double t = (point - m_base).dotProduct(m_dir);
    if (!bothWays() && t < -kOnCurve) return Acad::eInvalidInput;
    if ((m_base + m_dir * t).distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    param = t;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    // Distance equals parameter on a unit direction; a slightly negative parameter within
    // tolerance is clamped to zero.
    if (param < -kOnCurve) return Acad::eInvalidInput;
    dist = std::max(0.0, param);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    if (dist < -kOnCurve) return Acad::eInvalidInput;
    param = std::max(0.0, dist);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool extend) const {
    assertReadEnabled();
    double t = (point - m_base).dotProduct(m_dir);
    // Without extend a one-way ray clamps to its base, e.g. point (-3,2,0) with base at origin and
    // direction X gives closest = origin.
    if (!bothWays() && !extend) t = std::max(0.0, t);
    closest = m_base + m_dir * t;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbRay::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // The direction is transformed first, so a matrix that collapses it fails before the base is
    // moved; the result is renormalised so scaling keeps parameters as distances.
    AcGeVector3d d = m * m_dir;
    if (d.isZeroLength()) return Acad::eInvalidInput;
    m_base = m * m_base;
    m_dir = d.normal();
    return Acad::eOk;
}
void AcDbRay::getOutline(Outline& outline) const {
    assertReadEnabled();
    // The outline runs kReach units out along the direction, and the same distance backwards only
    // when bothWays() is true.
    outline.addPath({bothWays() ? m_base - m_dir * kReach : m_base, m_base + m_dir * kReach});
}

Acad::ErrorStatus AcDbXline::getStartParam(double&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbXline::getStartPoint(AcGePoint3d&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbXline::getDistAtParam(double, double&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbXline::getParamAtDist(double, double&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}
