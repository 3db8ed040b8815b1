// Ellipses and elliptical arcs.
#include <limits>

#include "arx/dbcurves2.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Models an ellipse or elliptical arc by its center, unit normal, major-axis vector, radius ratio
// and a parameter range. Points are c + major cos t + minor sin t, where minor is the normal
// crossed with the major axis, scaled by the ratio. Each setter that changes the range runs
// NormalizeRange, which keeps the start in [0, 2pi) and the end after it by at most a full turn,
// so the stored end may exceed 2pi. Queries build an EllipseGeom on the fly through QEV_GEOM.
// Lengths use Gauss-Legendre integration, point-to-parameter uses a scan plus Newton's method, and
// distance-to-parameter uses bisection over the length.
ACRX_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, L"ELLIPSE")

namespace {

// Start in [0, 2pi), end after it by at most a full turn. A span within
// rounding of a full turn is one: files write 2pi to 14 or fewer digits,
// a hair above or below it, and mean the whole ellipse.
void NormalizeRange(double& start, double& end) {
    double sweep = end - start;
    start = Norm2Pi(start);
    if (std::fabs(sweep - kTwoPi) <= kFullTurnRounding) sweep = kTwoPi;
    // Any other sweep outside (0, 2pi] is wrapped, and one that wraps to exactly zero, as with
    // equal angles, means a full ellipse. Example: start 0 and end -pi/2 give sweep 3pi/2.
    if (!(sweep > 0 && sweep <= kTwoPi)) {
        sweep = Norm2Pi(sweep);
        if (sweep == 0) sweep = kTwoPi;
    }
    // The end may exceed 2pi: start -pi/2 and end pi/2 become 3pi/2 and 5pi/2.
    end = start + sweep;
}

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                              0.9061798459386640};
// Five points integrate polynomials up to degree nine exactly.
constexpr double kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                                0.2369268850561891};

}  // namespace

// The status of set is dropped, so invalid input leaves the members as they were initialized.
AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle) {
    set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle) {
    QEV_CHECK_WRITE();
    // A ratio outside (0, 1] (NaN included), zero axes or non-finite angles are refused before
    // anything is written, so a failed call changes nothing.
    if (!(radiusRatio > 0 && radiusRatio <= 1) || majorAxis.isZeroLength() || unitNormal.isZeroLength() ||
        !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return Acad::eInvalidInput;
    AcGeVector3d n = unitNormal.normal();
    // The major axis must be perpendicular to the normal, within 1e-9 of its length. It is stored
    // as given, its length being the major radius, while the normal is stored at unit length.
    if (std::fabs(n.dotProduct(majorAxis)) > 1e-9 * majorAxis.length()) return Acad::eInvalidInput;
    m_center = center;
    m_normal = n;
    m_major = majorAxis;
    m_ratio = radiusRatio;
    m_start = startAngle;
    m_end = endAngle;
    NormalizeRange(m_start, m_end);
    return Acad::eOk;
}

AcGePoint3d AcDbEllipse::center() const {
    assertReadEnabled();
    return m_center;
}
Acad::ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& c) {
    QEV_CHECK_WRITE();
    m_center = c;
    return Acad::eOk;
}
AcGeVector3d AcDbEllipse::normal() const {
    assertReadEnabled();
    return m_normal;
}
AcGeVector3d AcDbEllipse::majorAxis() const {
    assertReadEnabled();
    return m_major;
}
AcGeVector3d AcDbEllipse::minorAxis() const {
    assertReadEnabled();
    // Normal and major axis are perpendicular and the normal has unit length, so the cross product
    // has the major's length, turned a quarter in the plane; the ratio then shrinks it.
    return m_normal.crossProduct(m_major) * m_ratio;
}
double AcDbEllipse::radiusRatio() const {
    assertReadEnabled();
    return m_ratio;
}
Acad::ErrorStatus AcDbEllipse::setRadiusRatio(double ratio) {
    QEV_CHECK_WRITE();
    if (!(ratio > 0 && ratio <= 1)) return Acad::eInvalidInput;
    m_ratio = ratio;
    return Acad::eOk;
}
double AcDbEllipse::startAngle() const {
    assertReadEnabled();
    return m_start;
}
Acad::ErrorStatus AcDbEllipse::setStartAngle(double a) {
    QEV_CHECK_WRITE();
    // The end is kept and the sweep is recomputed from it. Example: start 0 and end pi with a new
    // start of pi/2 give sweep pi/2 and end pi.
    double end = m_end;
    m_start = a;
    m_end = end;
    NormalizeRange(m_start, m_end);
    return Acad::eOk;
}
double AcDbEllipse::endAngle() const {
    assertReadEnabled();
    return m_end;
}
Acad::ErrorStatus AcDbEllipse::setEndAngle(double a) {
    QEV_CHECK_WRITE();
    m_end = a;
    // The start stays and the new end is wrapped after it. Example: start 3pi/2 with a new end of
    // pi/2 gives sweep -pi, which wraps to pi, so the end is 5pi/2.
    NormalizeRange(m_start, m_end);
    return Acad::eOk;
}
bool AcDbEllipse::isNull() const {
    assertReadEnabled();
    return m_major.isZeroLength();
}

bool AcDbEllipse::isClosed() const {
    assertReadEnabled();
    // NormalizeRange snaps near-full sweeps to exactly 2pi, which is why this small tolerance is
    // enough.
    return m_end - m_start >= kTwoPi - 1e-12;
}

namespace {
struct EllipseGeom {
    AcGePoint3d c;
    AcGeVector3d major, minor;
    AcGePoint3d at(double t) const { return c + major * std::cos(t) + minor * std::sin(t); }
    double speed(double t) const { return (minor * std::cos(t) - major * std::sin(t)).length(); }
    // Arc length from t0 to t1 (t0 <= t1).
    double length(double t0, double t1) const {
        // Subintervals are no wider than pi/32 and there are at least 16; a full ellipse uses 64,
        // each integrated with the five-point rule at half-width h/2.
        int n = std::max(16, static_cast<int>(std::ceil((t1 - t0) / (PI / 32))));
        double h = (t1 - t0) / n, sum = 0;
        for (int i = 0; i < n; ++i) {
            double mid = t0 + h * (i + 0.5);
            for (int k = 0; k < 5; ++k) sum += kWeights[k] * speed(mid + kNodes[k] * h / 2);
        }
        return sum * h / 2;
    }
    // The parameter in [0, 2pi) of the point nearest to p.
    double nearest(const AcGePoint3d& p) const {
        double best = 0, bestDist = std::numeric_limits<double>::infinity();
        // A scan in 1-degree steps picks Newton's starting point, so the search settles on the
        // overall nearest point rather than a nearby local one.
        for (int i = 0; i < 360; ++i) {
            double t = i * PI / 180;
            double d = at(t).distanceTo(p);
            if (d < bestDist) {
                bestDist = d;
                best = t;
            }
        }
        // Newton on (P(t) - p) . P'(t) = 0.
        for (int it = 0; it < 30; ++it) {
            AcGeVector3d d1 = minor * std::cos(best) - major * std::sin(best);
            AcGeVector3d d2 = -(major * std::cos(best)) - minor * std::sin(best);
            AcGeVector3d r = at(best) - p;
            // f is the derivative of half the squared distance, and df is its derivative, using
            // P'' = -major cos t - minor sin t. The loop stops on a flat derivative, a tiny step
            // or after 30 iterations.
            double f = r.dotProduct(d1), df = d1.dotProduct(d1) + r.dotProduct(d2);
            if (df == 0) break;
            double step = f / df;
            best -= step;
            if (std::fabs(step) < 1e-15) break;
        }
        return Norm2Pi(best);
    }
};
}  // namespace

#define QEV_GEOM() EllipseGeom g{m_center, m_major, m_normal.crossProduct(m_major) * m_ratio}

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const {
    assertReadEnabled();
    param = m_start;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const {
    assertReadEnabled();
    param = m_end;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    QEV_GEOM();
    point = g.at(m_start);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    QEV_GEOM();
    point = g.at(m_end);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    // Parameters are compared with the stored range, which may lie above 2pi. With start 3pi/2 and
    // end 5pi/2, 0.1 is refused while 2pi + 0.1 is accepted.
    if (param < m_start - kOnCurve || param > m_end + kOnCurve) return Acad::eInvalidInput;
    QEV_GEOM();
    point = g.at(param);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    QEV_GEOM();
    // The nearest parameter is taken as an offset from the start in [0, 2pi) so it can be compared
    // with the sweep.
    double rel = Norm2Pi(g.nearest(point) - m_start);
    double sweep = m_end - m_start;
    if (rel > sweep && kTwoPi - rel < 1e-9) rel = 0;  // just below a full turn is the start again
    // Refused when the offset is past the end or the point lies farther than kOnCurve from the
    // ellipse; otherwise the result lies in [start, end].
    if (rel > sweep + 1e-9 || g.at(m_start + rel).distanceTo(point) > kOnCurve) return Acad::eInvalidInput;
    param = m_start + std::min(rel, sweep);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    if (param < m_start - kOnCurve || param > m_end + kOnCurve) return Acad::eInvalidInput;
    QEV_GEOM();
    // Parameters within tolerance outside the range are clamped, giving 0 before the start and the
    // full length past the end.
    dist = param <= m_start ? 0 : g.length(m_start, std::min(param, m_end));
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    QEV_GEOM();
    double total = g.length(m_start, m_end);
    // The total costs one full integration, and each bisection step below integrates again from
    // the start.
    if (dist < -kOnCurve || dist > total + kOnCurve) return Acad::eInvalidInput;
    double lo = m_start, hi = m_end;
    // Length grows with the parameter, so bisection closes on the point whose length from the
    // start equals dist. It stops after 100 halvings or at a 1e-15 interval, and a dist of 0 ends
    // at the start.
    for (int i = 0; i < 100 && hi - lo > 1e-15; ++i) {
        double mid = 0.5 * (lo + hi);
        (g.length(m_start, mid) < dist ? lo : hi) = mid;
    }
    param = 0.5 * (lo + hi);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool extend) const {
    assertReadEnabled();
    QEV_GEOM();
    double t = g.nearest(point);
    double rel = Norm2Pi(t - m_start);
    // When the nearest point is off the arc and extend is false, the nearer endpoint is returned
    // (the start on a tie).
    if (!extend && rel > m_end - m_start) {
        AcGePoint3d s = g.at(m_start), e = g.at(m_end);
        closest = point.distanceTo(s) <= point.distanceTo(e) ? s : e;
        return Acad::eOk;
    }
    closest = g.at(t);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbEllipse::getArea(double& area) const {
    assertReadEnabled();
    // a and b are the semi-axes, and sweep is measured in the parameter. Example: a 2, b 1 and a
    // half turn give 0.5·2·1·pi = pi, half of the full ellipse's 2pi.
    double a = m_major.length(), b = a * m_ratio, sweep = m_end - m_start;
    // The segment between the arc and its chord, an affine image of a circle's.
    area = 0.5 * a * b * (sweep - std::sin(sweep));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    AcGeVector3d major = m * m_major;
    AcGeVector3d minor = m * (m_normal.crossProduct(m_major) * m_ratio);
    double lmaj = major.length(), lmin = minor.length();
    // A matrix that flattens either axis, or maps them to non-perpendicular images, is refused
    // with its own status. Both checks return before any member changes.
    if (lmaj == 0 || lmin == 0) return Acad::eInvalidInput;
    if (std::fabs(major.dotProduct(minor)) > 1e-9 * lmaj * lmin) return Acad::eCannotScaleNonUniformly;
    m_center = m * m_center;
    // The normal comes from the mapped axes, so a mirror flips it and the parameter still runs
    // counter-clockwise about it.
    m_normal = major.crossProduct(minor).normal();
    if (lmin > lmaj) {
        // The old minor axis is the longer one now: point(t) stays put with
        // major' = minor and the parameters a quarter turn back.
        m_major = minor;
        m_ratio = lmaj / lmin;
        // Check: the new minor axis is minus the old major, so with s = t - pi/2, major' cos s +
        // minor' sin s equals old minor sin t + old major cos t.
        m_start -= PI / 2;
        m_end -= PI / 2;
        NormalizeRange(m_start, m_end);
    } else {
        m_major = major;
        m_ratio = lmin / lmaj;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    QEV_GEOM();
    extents.addPoint(g.at(m_start));
    extents.addPoint(g.at(m_end));
    for (int i = 0; i < 3; ++i) {
        // Coordinate i of at(t) is extreme where -major[i] sin t + minor[i] cos t is zero, at t0
        // and t0 + pi. Each is kept only if it falls on the arc. An axis both vectors lack gives
        // t0 = 0, which only adds points on the arc.
        double t0 = std::atan2(g.minor[i], g.major[i]);
        for (double t : {t0, t0 + PI}) {
            double rel = Norm2Pi(t - m_start);
            if (rel <= m_end - m_start) extents.addPoint(g.at(m_start + rel));
        }
    }
    return Acad::eOk;
}

void AcDbEllipse::getOutline(Outline& outline) const {
    assertReadEnabled();
    QEV_GEOM();
    double sweep = m_end - m_start;
    // Steps are no wider than pi/360 in parameter; a full ellipse gives 720 segments and 721
    // points, the last repeating the first.
    int n = std::max(1, static_cast<int>(std::ceil(sweep / (PI / 360))));
    std::vector<AcGePoint3d> path;
    for (int i = 0; i <= n; ++i) path.push_back(g.at(m_start + sweep * i / n));
    outline.addPath(std::move(path));
}

const char* AcDbEllipse::whyDegenerate() const {
    // An empty message means the ellipse is not degenerate.
    return m_major.isZeroLength() ? "an ellipse without axes (a radius ratio outside (0, 1] or no major axis)" : "";
}
