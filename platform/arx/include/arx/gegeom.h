// Geometry value types of the host's API: points, vectors, matrices, scales,
// lines and arcs, and the ads point helpers.
#pragma once
#include <cmath>
#include "arx/acarray.h"
#include "arx/resbuf.h"

// Declared ahead because the point and vector classes below take matrices and planes by reference
// before those classes are defined.
class AcGeMatrix3d;
class AcGeVector3d;
class AcGeLine3d;
class AcGePlane;

// Two separate tolerances: equalPoint bounds the distance at which two points count as equal, and
// equalVector bounds the length at which a vector counts as zero. Both default to 1e-10 in model
// units.
struct AcGeTol {
    double equalPoint() const { return m_point; }
    double equalVector() const { return m_vector; }
    void setEqualPoint(double v) { m_point = v; }
    void setEqualVector(double v) { m_vector = v; }
    double m_point = 1e-10;
    double m_vector = 1e-10;
};

// gTol is the default tolerance of every isEqualTo and isZeroLength below. Changing it through
// setEqualPoint or setEqualVector changes every comparison made without an explicit tolerance.
struct AcGeContext {
    static AcGeTol gTol;
};

class AcGeVector2d {
public:
    AcGeVector2d() = default;
    AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}
    static const AcGeVector2d kIdentity, kXAxis, kYAxis;
    // std::hypot sums the squares without overflow or underflow, so very large or very small
    // components still give a finite, nonzero length.
    double length() const { return std::hypot(x, y); }
    // Angle from the x axis, in [0, 2pi).
    double angle() const;
    double angleTo(const AcGeVector2d& v) const;
    double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
    AcGeVector2d normal() const;
    AcGeVector2d& normalize();
    // The test is <=, so a vector whose length equals the tolerance exactly counts as zero. A
    // default-constructed vector is always zero length.
    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
    AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-() const { return {-x, -y}; }
    AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
    AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
    // Equality here is within tolerance, not exact, so it is not transitive: a can equal b and b
    // equal c while a and c differ by more than the tolerance.
    bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
    bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    double x = 0, y = 0;
};

class AcGePoint2d {
public:
    AcGePoint2d() = default;
    AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}
    static const AcGePoint2d kOrigin;
    // Measured with std::hypot, as in the vector's length, so the distance between far-apart
    // points does not overflow.
    double distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
    AcGeVector2d asVector() const { return {x, y}; }
    // Returns *this so that set can be chained with other calls on the same point.
    AcGePoint2d& set(double xx, double yy) {
        x = xx;
        y = yy;
        return *this;
    }
    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    // A point minus a point gives a vector, and a point plus or minus a vector gives a point;
    // points themselves are never added together.
    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    AcGePoint2d& operator+=(const AcGeVector2d& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }
    // Uses the Euclidean distance against equalPoint. Example: (0,0) and (6e-11, 8e-11) lie 1e-10
    // apart, which is <= 1e-10, so they are equal under the default tolerance.
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    // Index 0 gives x; every other index gives y.
    double operator[](int i) const { return i == 0 ? x : y; }
    double& operator[](int i) { return i == 0 ? x : y; }
    double x = 0, y = 0;
};

class AcGeVector3d {
public:
    AcGeVector3d() = default;
    AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    static const AcGeVector3d kIdentity, kXAxis, kYAxis, kZAxis;
    // The squares of components past 1e154 overflow: such a vector is
    // measured again without them, so a finite one never has no length.
    double length() const {
        // The plain sum of squares is tried first, for example (3,4,0) gives 5. std::hypot is used
        // only when that sum overflows to infinity.
        double l = std::sqrt(x * x + y * y + z * z);
        return std::isinf(l) ? std::hypot(x, y, z) : l;
    }
    // Unlike length, this has no fallback, so components beyond about 1e154 give infinity. It
    // avoids the square root, which makes it cheaper when only comparing lengths.
    double lengthSqrd() const { return x * x + y * y + z * z; }
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: (1,0,0) crossed with (0,1,0) gives (0*0-0*1, 0*0-1*0, 1*1-0*0) = (0,0,1).
    // Swapping the operands negates the result.
    AcGeVector3d crossProduct(const AcGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // Angle to v in [0, pi].
    double angleTo(const AcGeVector3d& v) const;
    // Angle to v measured counter-clockwise about the reference vector, in [0, 2pi).
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
    AcGeVector3d normal() const;
    AcGeVector3d& normalize();
    AcGeVector3d perpVector() const;
    // Goes through length, so a vector with huge components is measured through its fallback and
    // never counts as zero.
    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d& transformBy(const AcGeMatrix3d& m);
    // Drops z. This is a projection onto the XY plane, not a rotation into it.
    AcGeVector2d convert2d() const { return {x, y}; }
    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d& operator+=(const AcGeVector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    AcGeVector3d& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }
    // Index 0 gives x, 1 gives y, and every other index gives z.
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    double x = 0, y = 0, z = 0;
};
// The scalar-first forms forward to the member operators, so 2 * v and v * 2 give the same result.
inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }
inline AcGeVector2d operator*(double s, const AcGeVector2d& v) { return v * s; }

class AcGePoint3d {
public:
    AcGePoint3d() = default;
    AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    // A 2D point placed in a plane given by origin and axes.
    AcGePoint3d(const AcGePlane& plane, const AcGePoint2d& p);
    static const AcGePoint3d kOrigin;
    // Built on the vector's length, so the distance keeps that method's overflow fallback.
    double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
    AcGeVector3d asVector() const { return {x, y, z}; }
    // Drops z, like the vector's convert2d.
    AcGePoint2d convert2d() const { return {x, y}; }
    AcGePoint3d& set(double xx, double yy, double zz) {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }
    AcGePoint3d& transformBy(const AcGeMatrix3d& m);
    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    AcGePoint3d& operator+=(const AcGeVector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    AcGePoint3d& operator-=(const AcGeVector3d& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
    // Example: (0,0,0) and (0,0,2e-10) are 2e-10 apart, which is more than the default 1e-10, so
    // they are not equal.
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    double x = 0, y = 0, z = 0;
};
// Free functions so that the matrix stands on the left, matching the column convention of
// AcGeMatrix3d.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v);

class AcGeScale3d {
public:
    AcGeScale3d() = default;
    // Explicit, so that a plain double is never silently turned into a uniform scale;
    // AcGeScale3d(2) scales all three axes by 2.
    explicit AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
    AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
    static const AcGeScale3d kIdentity;
    double operator[](int i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
    double& operator[](int i) { return i == 0 ? sx : i == 1 ? sy : sz; }
    bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
    bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
    // Defaults to 1 on every axis, the identity scale, unlike points and vectors, which default to
    // 0.
    double sx = 1, sy = 1, sz = 1;
};

// A linear entity: point and direction (an infinite line through two points).
class AcGeLine3d {
public:
    AcGeLine3d() = default;
    // Stores p2 - p1 as given, without normalizing it. Identical points give a zero direction.
    AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : m_point(p1), m_dir(p2 - p1) {}
    AcGeLine3d(const AcGePoint3d& p, const AcGeVector3d& dir) : m_point(p), m_dir(dir) {}
    AcGePoint3d pointOnLine() const { return m_point; }
    // Normalizes a copy on each call; m_dir itself keeps the length it was given.
    AcGeVector3d direction() const { return m_dir.normal(); }
    AcGePoint3d closestPointTo(const AcGePoint3d& p) const;

private:
    AcGePoint3d m_point;
    // A default line runs along the x axis through the origin.
    AcGeVector3d m_dir{1, 0, 0};
};

// A plane through a point with a normal.
class AcGePlane {
public:
    AcGePlane() = default;
    // The normal is normalized once, at construction, so normal() returns it without further work.
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) : m_origin(origin), m_normal(normal.normal()) {}
    AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v);
    static const AcGePlane kXYPlane;
    AcGePoint3d pointOnPlane() const { return m_origin; }
    AcGeVector3d normal() const { return m_normal; }
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const;

private:
    AcGePoint3d m_origin;
    // A default plane is the XY plane: origin at the origin, normal along +z.
    AcGeVector3d m_normal{0, 0, 1};
};

// 4x4 homogeneous transform; entry[row][col], points are columns.
class AcGeMatrix3d {
public:
    AcGeMatrix3d();
    static const AcGeMatrix3d kIdentity;
    static AcGeMatrix3d translation(const AcGeVector3d& v);
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(const AcGeScale3d& factors, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d mirroring(const AcGeLine3d& line);
    static AcGeMatrix3d mirroring(const AcGePlane& plane);
    static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX,
                                      const AcGeVector3d& fromY, const AcGeVector3d& fromZ,
                                      const AcGePoint3d& toOrigin, const AcGeVector3d& toX,
                                      const AcGeVector3d& toY, const AcGeVector3d& toZ);
    AcGeMatrix3d& setToIdentity();
    // Each setTo method assigns the result of the matching static factory and returns *this, so
    // calls can be chained.
    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v) { return *this = translation(v); }
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& c = AcGePoint3d::kOrigin) {
        return *this = rotation(angle, axis, c);
    }
    AcGeMatrix3d& setToScaling(double f, const AcGePoint3d& c = AcGePoint3d::kOrigin) { return *this = scaling(f, c); }
    AcGeMatrix3d& setToMirroring(const AcGeLine3d& line) { return *this = mirroring(line); }
    AcGeMatrix3d& setToMirroring(const AcGePlane& plane) { return *this = mirroring(plane); }
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                                 const AcGeVector3d& z);
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z) const;
    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    // With points as columns, (m * this) * p equals m * (this * p), so this transform is applied
    // first and m after it.
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& m) { return *this = m * *this; }
    // Here m is applied to a point first and this transform after it.
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& m) { return *this = *this * m; }
    AcGeMatrix3d inverse() const;
    // Replaces this matrix with its inverse, where inverse() leaves it unchanged.
    AcGeMatrix3d& invert() { return *this = inverse(); }
    double det() const;
    // The largest scale the matrix applies to a unit vector of an axis.
    double scale() const;
    bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
    bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
    // The translation sits in column 3, rows 0 to 2, because points are columns.
    AcGeVector3d translationPart() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
    // Arguments are row, then column, the same order as entry.
    double operator()(int r, int c) const { return entry[r][c]; }
    double& operator()(int r, int c) { return entry[r][c]; }
    // Row-major: entry[r][c] is row r, column c.
    double entry[4][4];
};

// A circular arc in the plane through three points. Collinear or coincident
// points give a degenerate arc of radius 0.
class AcGeCircArc2d {
public:
    AcGeCircArc2d() = default;
    AcGeCircArc2d(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3);
    // Sets the center and radius directly; m_degenerate keeps its false default whatever the
    // radius.
    AcGeCircArc2d(const AcGePoint2d& center, double radius) : m_center(center), m_radius(radius) {}
    AcGePoint2d center() const { return m_center; }
    double radius() const { return m_radius; }
    bool isDegenerate() const { return m_degenerate; }

private:
    AcGePoint2d m_center;
    double m_radius = 0;
    // Only the three-point constructor's handling of collinear or coincident points sets this
    // flag; the other constructors leave it false.
    bool m_degenerate = false;
};

// ---- ads points ------------------------------------------------------------
inline AcGePoint3d asPnt3d(const double* p) { return {p[0], p[1], p[2]}; }
// Reads the first two doubles of the array; any third value is ignored.
inline AcGePoint2d asPnt2d(const double* p) { return {p[0], p[1]}; }
// Hands out the address of x, treating x, y and z as three consecutive doubles so the point can be
// passed where an ads_point is expected.
inline const double* asDblArray(const AcGePoint3d& p) { return &p.x; }
inline double* asDblArray(AcGePoint3d& p) { return &p.x; }
inline const double* asDblArray(const AcGePoint2d& p) { return &p.x; }
// Copies the three components one by one, so from and to may be the same array.
inline void acdbPointSet(const ads_point from, ads_point to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}
// Source comes first and destination second, the reverse of memcpy's order.
#define ads_point_set(from, to) acdbPointSet((from), (to))
// The point at `distance` from `base` in direction `angle` (radians); z kept.
void acutPolar(const ads_point base, ads_real angle, ads_real distance, ads_point result);
ads_real acutDistance(const ads_point p1, const ads_point p2);
// Angle in the XY plane from p1 to p2, in [0, 2pi).
ads_real acutAngle(const ads_point p1, const ads_point p2);

#ifndef PI
// Defined only when PI is not already defined, so an earlier definition takes precedence.
#define PI 3.14159265358979323846
#endif
