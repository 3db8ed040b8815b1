// Plane geometry shared by the curve kinds, regions and hatches: bulged
// segments, entity planes, straight paths through points and closed loops
// taken from boundary curves.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "arx/dbents.h"
#include "arxinner/outline.h"

namespace arxsim {

constexpr double kTwoPi = 2 * PI;
// How far from a full turn an angular span written to a file's digits still is one.
constexpr double kFullTurnRounding = 1e-9;
constexpr double kOnCurve = 1e-6;

// An angle in [0, 2pi): a hair below 0 turns to 0, not to a full turn, so
// an angle normalised once stays as it is when normalised again.
inline double Norm2Pi(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a < kTwoPi ? a : 0.0;
}

// A segment in a plane: straight, or an arc given by its included angle
// (positive counter-clockwise).
struct Segment {
    AcGePoint2d p0, p1;
    double sweep = 0;  // 0: straight
    AcGePoint2d center;
    double radius = 0, a0 = 0;

    static Segment Make(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
        Segment s;
        s.p0 = a;
        s.p1 = b;
        double chord = a.distanceTo(b);
        if (bulge == 0 || chord == 0) return s;
        s.sweep = 4 * std::atan(bulge);
        s.radius = chord / (2 * std::fabs(std::sin(s.sweep / 2)));
        // The centre lies left of the chord for a counter-clockwise arc.
        AcGeVector2d d = (b - a) / chord;
        AcGeVector2d left(-d.y, d.x);
        double h = s.radius * std::cos(s.sweep / 2);  // signed: negative beyond a half circle
        AcGePoint2d mid(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
        s.center = mid + left * (s.sweep > 0 ? h : -h);
        s.a0 = std::atan2(a.y - s.center.y, a.x - s.center.x);
        return s;
    }
    bool isArc() const { return sweep != 0; }
    double length() const { return isArc() ? std::fabs(sweep) * radius : p0.distanceTo(p1); }
    AcGePoint2d at(double f) const {
        if (!isArc()) return {p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f};
        if (f <= 0) return p0;
        if (f >= 1) return p1;
        double a = a0 + sweep * f;
        return {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    }
    // Fraction of the closest point (clamped to the segment).
    double closest(const AcGePoint2d& p) const {
        if (!isArc()) {
            AcGeVector2d d = p1 - p0;
            double l2 = d.dotProduct(d);
            return l2 > 0 ? std::clamp((p - p0).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
        }
        double a = std::atan2(p.y - center.y, p.x - center.x);
        double rel = sweep > 0 ? Norm2Pi(a - a0) : Norm2Pi(a0 - a);
        double f = rel / std::fabs(sweep);
        if (f <= 1) return f;
        // Outside the arc: the nearer end.
        return p.distanceTo(p0) <= p.distanceTo(p1) ? 0.0 : 1.0;
    }
    // Signed area between the arc and its chord (0 for a straight segment).
    double bulgeArea() const {
        if (!isArc()) return 0;
        double t = std::fabs(sweep);
        return (sweep > 0 ? 1 : -1) * 0.5 * radius * radius * (t - std::sin(t));
    }
    void addExtents(std::vector<AcGePoint2d>& pts) const {
        pts.push_back(p0);
        pts.push_back(p1);
        if (!isArc()) return;
        for (int k = -8; k <= 8; ++k) {
            double a = k * PI / 2;
            double rel = sweep > 0 ? a - a0 : a0 - a;
            if (rel > 0 && rel < std::fabs(sweep)) pts.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
        }
    }
};

// The plane of a planar entity: from its 2D coordinates to the world.
struct Plane {
    AcGeVector3d x, y, n;
    double elevation = 0;
    explicit Plane(const AcGeVector3d& normal, double elev = 0) : elevation(elev) {
        n = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
        PlaneAxes(n, x, y);
    }
    AcGePoint3d toWorld(const AcGePoint2d& p) const {
        return AcGePoint3d::kOrigin + x * p.x + y * p.y + n * elevation;
    }
    AcGePoint2d toPlane(const AcGePoint3d& p) const {
        AcGeVector3d v = p.asVector();
        return {v.dotProduct(x), v.dotProduct(y)};
    }
    double heightOf(const AcGePoint3d& p) const { return p.asVector().dotProduct(n); }
};

inline void AddPoints(AcDbExtents& ext, const Plane& plane, const std::vector<AcGePoint2d>& pts) {
    for (const AcGePoint2d& p : pts) ext.addPoint(plane.toWorld(p));
}


// The segments of a bulged vertex list (lightweight polylines, loops).
inline std::vector<Segment> Segments(const std::vector<AcDbPolyline::Vertex>& v, bool closed) {
    std::vector<Segment> out;
    size_t n = v.size();
    if (n < 2) return out;
    size_t count = closed ? n : n - 1;
    for (size_t i = 0; i < count; ++i) out.push_back(Segment::Make(v[i].point, v[(i + 1) % n].point, v[i].bulge));
    return out;
}

// Signed area of a bulged vertex list closed by its chord (positive counter-clockwise).
double SignedLoopArea(const std::vector<AcDbPolyline::Vertex>& v, bool closed = true);
// The world points of a bulged vertex list, arcs in half-degree chords.
std::vector<AcGePoint3d> LoopPoints(const std::vector<AcDbPolyline::Vertex>& v, bool closed, const Plane& plane);

// A bulged vertex list in a plane as a curve (the lightweight and the 2D
// polyline): the parameter is vertex index + fraction; a closed one runs
// on from its last vertex to its first.
struct BulgedCurve {
    const std::vector<AcDbPolyline::Vertex>& v;
    bool closed;
    Plane plane;
    Acad::ErrorStatus endParam(double& param) const;
    Acad::ErrorStatus startPoint(AcGePoint3d& point) const;
    Acad::ErrorStatus endPoint(AcGePoint3d& point) const;
    Acad::ErrorStatus pointAtParam(double param, AcGePoint3d& point) const;
    Acad::ErrorStatus paramAtPoint(const AcGePoint3d& point, double& param) const;
    Acad::ErrorStatus distAtParam(double param, double& dist) const;
    Acad::ErrorStatus paramAtDist(double dist, double& param) const;
    Acad::ErrorStatus closestPoint(const AcGePoint3d& point, AcGePoint3d& closest) const;
    // Closed by its chord when open.
    double area() const { return std::fabs(SignedLoopArea(v, closed)); }
    Acad::ErrorStatus extents(AcDbExtents& extents) const;
    // Arcs in half-degree chords.
    void outline(Outline& outline) const;
};

// Moves bulged vertices of the plane (normal, elevation) through a matrix
// into the plane of the transformed normal: bulges turn on a mirror, widths
// scale. Non-uniform scales are refused unless every segment is straight.
Acad::ErrorStatus TransformPlanar(std::vector<AcDbPolyline::Vertex>& v, AcGeVector3d& normal, double& elevation,
                                  const AcGeMatrix3d& m);

// Extents and outline of an entity shown as a box (single-line and multiline
// texts): `hasBox` tells whether `box` (four corners) holds one.
inline Acad::ErrorStatus BoxExtents(bool hasBox, const AcGePoint3d box[4], AcDbExtents& extents) {
    extents = AcDbExtents();
    if (!hasBox) return Acad::eInvalidExtents;
    for (int i = 0; i < 4; ++i) extents.addPoint(box[i]);
    return Acad::eOk;
}
inline void BoxOutline(bool hasBox, const AcGePoint3d box[4], Outline& outline) {
    if (hasBox) outline.addFace({box[0], box[1], box[2], box[3]});
}

// A chain of straight segments in space; parameter = vertex index + fraction.
struct Path3d {
    std::vector<AcGePoint3d> pts;
    bool closed = false;
    size_t segmentCount() const { return pts.size() < 2 ? 0 : closed ? pts.size() : pts.size() - 1; }
    AcGePoint3d at(double param) const;
    double distAt(double param) const;
    bool paramAtDist(double dist, double& param) const;
    double closestParam(const AcGePoint3d& p) const;
    double length() const { return distAt(static_cast<double>(segmentCount())); }
    // Newell's area of the chain closed by its chord: exact for planar paths.
    double area() const;
    void addExtents(AcDbExtents& ext) const;
    // The points with the first repeated at the end when closed.
    std::vector<AcGePoint3d> outlinePoints() const;
};

// The planar loops a set of boundary curves makes in a plane: each closed
// curve on its own and open curves chained end to end (either direction).
// False when a curve is not a curve, is degenerate, or an open chain does
// not close. `sources` gives, for each loop, the indices of its curves.
bool LoopsFromCurves(const std::vector<const AcDbCurve*>& curves, const Plane& plane,
                     std::vector<std::vector<AcDbPolyline::Vertex>>& loops, std::vector<std::vector<int>>* sources);
// The plane of the first planar curve (its normal and elevation), else the XY plane.
Plane PlaneOfCurves(const std::vector<const AcDbCurve*>& curves);

}  // namespace arxsim
