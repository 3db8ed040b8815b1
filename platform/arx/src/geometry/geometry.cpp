// Geometry value types and the ads point helpers.
#include <cmath>
#include <limits>
#include <string>

#include "arx/gegeom.h"
#include "sim/diag.h"

namespace arxsim {
// Reports a misuse under "arx"/"array-index" with a message such as "what: index 5 outside an
// array of 3".
void ReportArrayIndex(const char* what, int index, int length) {
    sim::Misuse("arx", "array-index",
                std::string(what) + ": index " + std::to_string(index) + " outside an array of " + std::to_string(length));
}
}  // namespace arxsim

namespace {
constexpr double kTwoPi = 2.0 * PI;
// fmod keeps the sign of a, so negatives are shifted up by 2π. The last test catches a tiny
// negative whose sum rounds to exactly 2π: -1e-20 becomes 0, and -π/2 becomes 3π/2.
double NormalizeAngle(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a = 0;
    return a;
}
}  // namespace

AcGeTol AcGeContext::gTol;

// For vectors, kIdentity is the zero vector.
const AcGeVector2d AcGeVector2d::kIdentity(0, 0);
const AcGeVector2d AcGeVector2d::kXAxis(1, 0);
const AcGeVector2d AcGeVector2d::kYAxis(0, 1);
const AcGePoint2d AcGePoint2d::kOrigin(0, 0);
const AcGeVector3d AcGeVector3d::kIdentity(0, 0, 0);
const AcGeVector3d AcGeVector3d::kXAxis(1, 0, 0);
const AcGeVector3d AcGeVector3d::kYAxis(0, 1, 0);
const AcGeVector3d AcGeVector3d::kZAxis(0, 0, 1);
const AcGePoint3d AcGePoint3d::kOrigin(0, 0, 0);
const AcGeScale3d AcGeScale3d::kIdentity(1, 1, 1);
const AcGePlane AcGePlane::kXYPlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

// ---- 2D ----------------------------------------------------------------------

double AcGeVector2d::angle() const { return NormalizeAngle(std::atan2(y, x)); }

// Unsigned angle in [0, π]. A zero vector on either side gives 0, and the clamp keeps rounding
// from pushing the cosine past ±1 into acos.
double AcGeVector2d::angleTo(const AcGeVector2d& v) const {
    double l = length() * v.length();
    if (l <= 0) return 0;
    double c = std::clamp(dotProduct(v) / l, -1.0, 1.0);
    return std::acos(c);
}

// A zero vector comes back unchanged rather than divided by zero.
AcGeVector2d AcGeVector2d::normal() const {
    double l = length();
    return l > 0 ? AcGeVector2d(x / l, y / l) : *this;
}

AcGeVector2d& AcGeVector2d::normalize() { return *this = normal(); }

// Equality is the distance between the vectors measured against the tolerance's vector setting.
bool AcGeVector2d::isEqualTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

// ---- 3D ----------------------------------------------------------------------

double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
    double l = length() * v.length();
    if (l <= 0) return 0;
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

// When the cross product points against the reference, the angle is taken the other way round. X
// to Y with reference -Z gives 3π/2.
double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
    double a = angleTo(v);
    if (crossProduct(v).dotProduct(reference) < 0) a = kTwoPi - a;
    return NormalizeAngle(a);
}

AcGeVector3d AcGeVector3d::normal() const {
    double l = length();
    // A vector already of unit length, as far as its length can be worked
    // out, stays as it is: normalising again would move its last bits, and
    // a drawing read and written again would not keep its normals.
    if (std::fabs(l - 1) <= 4 * std::numeric_limits<double>::epsilon()) return *this;
    // A zero vector comes back unchanged.
    return l > 0 ? *this / l : *this;
}

AcGeVector3d& AcGeVector3d::normalize() { return *this = normal(); }

// Normals whose x and y are both under 1/64 use Y crossed with the normal; others use Z. For +Z
// this gives Y × Z = X.
AcGeVector3d AcGeVector3d::perpVector() const {
    // The arbitrary-axis choice of the drawing format.
    AcGeVector3d n = normal();
    if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) return kYAxis.crossProduct(n).normal();
    return kZAxis.crossProduct(n).normal();
}

// Both vectors are brought to unit length first, so opposite directions count as parallel, and a
// zero vector is parallel to everything.
bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return normal().crossProduct(v.normal()).length() <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

// The 2D coordinates are taken along the u and v axes that getCoordSystem derives from the plane's
// normal.
AcGePoint3d::AcGePoint3d(const AcGePlane& plane, const AcGePoint2d& p) {
    AcGePoint3d o;
    AcGeVector3d u, v;
    plane.getCoordSystem(o, u, v);
    *this = o + u * p.x + v * p.y;
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

// Points take the translation column; the bottom row is ignored, so only affine matrices are
// applied correctly.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m.entry[i][0] * p.x + m.entry[i][1] * p.y + m.entry[i][2] * p.z + m.entry[i][3];
    return {r[0], r[1], r[2]};
}

// Vectors skip the translation column, so moving a drawing leaves directions unchanged.
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m.entry[i][0] * v.x + m.entry[i][1] * v.y + m.entry[i][2] * v.z;
    return {r[0], r[1], r[2]};
}

bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
}

// Projects onto the infinite line, not a segment; a zero direction returns the line's point.
AcGePoint3d AcGeLine3d::closestPointTo(const AcGePoint3d& p) const {
    double l2 = m_dir.lengthSqrd();
    if (l2 <= 0) return m_point;
    return m_point + m_dir * ((p - m_point).dotProduct(m_dir) / l2);
}

// The normal is u × v at unit length, so swapping u and v reverses it.
AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v)
    : m_origin(origin), m_normal(u.crossProduct(v).normal()) {}

// u comes from perpVector and v = n × u, giving a right-handed frame with the normal.
void AcGePlane::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const {
    origin = m_origin;
    u = m_normal.perpVector();
    v = m_normal.crossProduct(u).normal();
}

// ---- matrix --------------------------------------------------------------------

AcGeMatrix3d::AcGeMatrix3d() { setToIdentity(); }

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) {
    AcGeMatrix3d m;
    m.entry[0][3] = v.x;
    m.entry[1][3] = v.y;
    m.entry[2][3] = v.z;
    return m;
}

// Rotation about an axis through center, right-handed about the unit axis: a quarter turn about +Z
// takes (1, 0, 0) to (0, 1, 0). The translations move center to the origin, rotate, then move it
// back.
AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
    AcGeVector3d a = axis.normal();
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    AcGeMatrix3d r;
    r.entry[0][0] = t * a.x * a.x + c;
    r.entry[0][1] = t * a.x * a.y - s * a.z;
    r.entry[0][2] = t * a.x * a.z + s * a.y;
    r.entry[1][0] = t * a.x * a.y + s * a.z;
    r.entry[1][1] = t * a.y * a.y + c;
    r.entry[1][2] = t * a.y * a.z - s * a.x;
    r.entry[2][0] = t * a.x * a.z - s * a.y;
    r.entry[2][1] = t * a.y * a.z + s * a.x;
    r.entry[2][2] = t * a.z * a.z + c;
    return translation(center.asVector()) * r * translation(-center.asVector());
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center) {
    return scaling(AcGeScale3d(factor), center);
}

// Scaling about center: the point center stays fixed, and the translations are composed the same
// way as for rotation.
AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& f, const AcGePoint3d& center) {
    AcGeMatrix3d s;
    s.entry[0][0] = f.sx;
    s.entry[1][1] = f.sy;
    s.entry[2][2] = f.sz;
    return translation(center.asVector()) * s * translation(-center.asVector());
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGeLine3d& line) {
    // Reflection about the line within every plane that contains it: the
    // point's component across the line is reversed.
    AcGeVector3d d = line.direction();
    AcGePoint3d p = line.pointOnLine();
    AcGeMatrix3d m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.entry[r][c] = 2 * d[r] * d[c] - (r == c ? 1.0 : 0.0);
    return translation(p.asVector()) * m * translation(-p.asVector());
}

// Reflection in the plane, I - 2nnᵀ about a point on it: the normal component of each point is
// reversed.
AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane) {
    AcGeVector3d n = plane.normal();
    AcGePoint3d p = plane.pointOnPlane();
    AcGeMatrix3d m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.entry[r][c] = (r == c ? 1.0 : 0.0) - 2 * n[r] * n[c];
    return translation(p.asVector()) * m * translation(-p.asVector());
}

// x, y, z and origin become the first four columns; the bottom row keeps the identity's 0 0 0 1.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                                           const AcGeVector3d& z) {
    setToIdentity();
    for (int r = 0; r < 3; ++r) {
        entry[r][0] = x[r];
        entry[r][1] = y[r];
        entry[r][2] = z[r];
        entry[r][3] = origin[r];
    }
    return *this;
}

// Reads back the columns that setCoordSystem writes.
void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z) const {
    for (int r = 0; r < 3; ++r) {
        x[r] = entry[r][0];
        y[r] = entry[r][1];
        z[r] = entry[r][2];
        origin[r] = entry[r][3];
    }
}

// from.inverse() takes world points into the source frame's coordinates, and to places those
// coordinates in the target frame.
AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX,
                                         const AcGeVector3d& fromY, const AcGeVector3d& fromZ,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                         const AcGeVector3d& toY, const AcGeVector3d& toZ) {
    AcGeMatrix3d from, to;
    from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
    to.setCoordSystem(toOrigin, toX, toY, toZ);
    return to * from.inverse();
}

// Column-vector convention: in (this * m) applied to a point, m acts first, so translation(c) * r
// * translation(-c) moves before it rotates.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += entry[r][k] * m.entry[k][c];
            out.entry[r][c] = s;
        }
    return out;
}

// Only the upper-left 3x3 enters. Its sign tells whether the matrix reverses handedness, as
// transformText reads it.
double AcGeMatrix3d::det() const {
    const double (*a)[4] = entry;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

AcGeMatrix3d AcGeMatrix3d::inverse() const {
    // Gauss-Jordan on the full 4x4 matrix.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? entry[r][c] : (c - 4 == r ? 1.0 : 0.0);
    // Partial pivoting: each column takes the row with the largest remaining magnitude as pivot
    // before elimination.
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-300) return AcGeMatrix3d();  // singular: identity, as a safe value
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        double d = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != col) {
                double f = a[r][col];
                for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
            }
    }
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.entry[r][c] = a[r][c + 4];
    return out;
}

// The largest length among the three axis columns, so a matrix scaling X by 2 and Y by 3 reports
// 3.
double AcGeMatrix3d::scale() const {
    double s = 0;
    for (int c = 0; c < 3; ++c) s = std::max(s, std::sqrt(entry[0][c] * entry[0][c] + entry[1][c] * entry[1][c] +
                                                          entry[2][c] * entry[2][c]));
    return s;
}

// True when the three columns have equal length and are mutually at right angles, each within a
// relative 1e-9.
bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
    AcGeVector3d cols[3];
    for (int c = 0; c < 3; ++c) cols[c] = {entry[0][c], entry[1][c], entry[2][c]};
    double l = cols[0].length();
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(cols[c].length() - l) > 1e-9 * std::max(1.0, l)) return false;
        for (int d = c + 1; d < 3; ++d)
            if (std::fabs(cols[c].dotProduct(cols[d])) > 1e-9 * std::max(1.0, l * l)) return false;
    }
    return true;
}

// Entry by entry, including translation and bottom row, against the vector tolerance.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector()) return false;
    return true;
}

// ---- arcs ------------------------------------------------------------------------

AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3) {
    double ax = p1.x, ay = p1.y, bx = p2.x, by = p2.y, cx = p3.x, cy = p3.y;
    // d is four times the triangle's signed area. Compared against the squared spread of the
    // points, it flags collinear or coincident points, which get center p1 and radius 0.
    double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    double scale = std::max({std::fabs(bx - ax), std::fabs(by - ay), std::fabs(cx - ax), std::fabs(cy - ay), 1e-300});
    if (std::fabs(d) <= 1e-12 * scale * scale) {
        m_degenerate = true;
        m_center = p1;
        m_radius = 0;
        return;
    }
    double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // Example: (0, 0), (2, 0), (0, 2) give d = 8 and center (1, 1), so the radius is √2.
    m_center.x = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    m_center.y = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    m_radius = m_center.distanceTo(p1);
}

// ---- ads helpers --------------------------------------------------------------------

void acutPolar(const ads_point base, ads_real angle, ads_real distance, ads_point result) {
    // z is read before any write, so result may be the same array as base. The angle is measured
    // in the XY plane from +X.
    double z = base[2];
    result[0] = base[0] + distance * std::cos(angle);
    result[1] = base[1] + distance * std::sin(angle);
    result[2] = z;
}

// Full 3D distance, z included.
ads_real acutDistance(const ads_point p1, const ads_point p2) {
    return std::sqrt((p2[0] - p1[0]) * (p2[0] - p1[0]) + (p2[1] - p1[1]) * (p2[1] - p1[1]) +
                     (p2[2] - p1[2]) * (p2[2] - p1[2]));
}

// Plan angle in [0, 2π), z ignored; equal points give atan2(0, 0) = 0.
ads_real acutAngle(const ads_point p1, const ads_point p2) {
    return NormalizeAngle(std::atan2(p2[1] - p1[1], p2[0] - p1[0]));
}
