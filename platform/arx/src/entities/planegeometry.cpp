// Plane geometry shared by the curve kinds, regions and hatches.
#include "planegeometry.h"

#include <limits>

#include "arx/dbcurves2.h"
#include "arxinner/entity.h"
#include "dbimpl.h"

namespace arxsim {

// A shoelace sum over the vertices as if joined by chords, plus each arc segment's bulge area; the
// closing chord is always in the sum, even when closed is false. The unit square
// (0,0),(1,0),(1,1),(0,1) gives 2 * 0.5 = 1.
double SignedLoopArea(const std::vector<AcDbPolyline::Vertex>& v, bool closed) {
    double sum = 0;
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const AcGePoint2d& a = v[i].point;
        const AcGePoint2d& b = v[(i + 1) % n].point;
        sum += a.x * b.y - b.x * a.y;
    }
    sum *= 0.5;
    for (const Segment& s : Segments(v, closed)) sum += s.bulgeArea();
    return sum;
}

// Starts at the first vertex and appends each segment's end point.
std::vector<AcGePoint3d> LoopPoints(const std::vector<AcDbPolyline::Vertex>& v, bool closed, const Plane& plane) {
    std::vector<AcGePoint3d> path;
    if (v.empty()) return path;
    path.push_back(plane.toWorld(v[0].point));
    for (const Segment& s : Segments(v, closed)) {
        if (!s.isArc()) {
            path.push_back(plane.toWorld(s.p1));
            continue;
        }
        // Arcs are split into chords of at most half a degree of sweep, at least one; a half
        // circle of sweep pi gives 360 points.
        int n = std::max(1, static_cast<int>(std::ceil(std::fabs(s.sweep) / (PI / 360))));
        for (int i = 1; i <= n; ++i) path.push_back(plane.toWorld(s.at(static_cast<double>(i) / n)));
    }
    return path;
}

Acad::ErrorStatus TransformPlanar(std::vector<AcDbPolyline::Vertex>& v, AcGeVector3d& normal, double& elevation,
                                  const AcGeMatrix3d& m) {
    // Arcs need a uniformly scaled orthogonal matrix because a bulge can only describe a circular
    // arc; paths made only of straight segments accept any matrix.
    bool straight = std::all_of(v.begin(), v.end(), [](const AcDbPolyline::Vertex& x) { return x.bulge == 0; });
    if (!m.isUniScaledOrtho() && !straight) return Acad::eCannotScaleNonUniformly;
    Plane from(normal, elevation);
    AcGeVector3d n = m * normal;
    // A matrix that collapses the normal returns before any vertex is changed.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    n = n.normal();
    std::vector<AcGePoint3d> world;
    for (const AcDbPolyline::Vertex& x : v) world.push_back(m * from.toWorld(x.point));
    Plane to(n);
    // The new elevation is the height of the first transformed vertex; an empty path keeps the old
    // elevation.
    double newElevation = world.empty() ? elevation : to.heightOf(world[0]);
    double scale = m.scale();
    bool mirrored = m.det() < 0;
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].point = to.toPlane(world[i]);
        // A mirror reverses the turning sense seen from the new normal, so every bulge changes
        // sign.
        if (mirrored) v[i].bulge = -v[i].bulge;
        // Widths are scaled by m.scale().
        v[i].startWidth *= scale;
        v[i].endWidth *= scale;
    }
    normal = n;
    elevation = newElevation;
    return Acad::eOk;
}

// ---- bulged paths -----------------------------------------------------------------

Acad::ErrorStatus BulgedCurve::endParam(double& param) const {
    if (v.empty()) return Acad::eDegenerateGeometry;
    // The parameter runs from 0 to the number of segments, one unit per segment.
    param = static_cast<double>(Segments(v, closed).size());
    return Acad::eOk;
}
Acad::ErrorStatus BulgedCurve::startPoint(AcGePoint3d& point) const {
    if (v.empty()) return Acad::eDegenerateGeometry;
    point = plane.toWorld(v.front().point);
    return Acad::eOk;
}
Acad::ErrorStatus BulgedCurve::endPoint(AcGePoint3d& point) const {
    if (v.empty()) return Acad::eDegenerateGeometry;
    // A closed path ends where it starts.
    point = plane.toWorld(closed ? v.front().point : v.back().point);
    return Acad::eOk;
}
Acad::ErrorStatus BulgedCurve::pointAtParam(double param, AcGePoint3d& point) const {
    std::vector<Segment> segs = Segments(v, closed);
    double end = static_cast<double>(segs.size());
    // Parameters up to kOnCurve outside [0, end] are accepted and then clamped.
    if (v.empty() || param < -kOnCurve || param > end + kOnCurve) return Acad::eInvalidInput;
    if (segs.empty()) return startPoint(point);
    // The segment index is floor(param) kept within range, so param == end lands at fraction 1 of
    // the last segment; 1.25 is a quarter along segment 1.
    size_t i = std::min(static_cast<size_t>(std::max(0.0, std::floor(param))), segs.size() - 1);
    point = plane.toWorld(segs[i].at(std::clamp(param - static_cast<double>(i), 0.0, 1.0)));
    return Acad::eOk;
}
Acad::ErrorStatus BulgedCurve::paramAtPoint(const AcGePoint3d& point, double& param) const {
    std::vector<Segment> segs = Segments(v, closed);
    if (segs.empty()) return Acad::eInvalidInput;
    AcGePoint2d p = plane.toPlane(point);
    // The point must lie in the plane within kOnCurve. The first segment that passes within
    // kOnCurve wins, so at a shared vertex the earlier segment's fraction 1 is returned.
    if (std::fabs(plane.heightOf(point) - plane.elevation) > kOnCurve) return Acad::eInvalidInput;
    for (size_t i = 0; i < segs.size(); ++i) {
        double f = segs[i].closest(p);
        if (segs[i].at(f).distanceTo(p) <= kOnCurve) {
            param = static_cast<double>(i) + f;
            return Acad::eOk;
        }
    }
    return Acad::eInvalidInput;
}
Acad::ErrorStatus BulgedCurve::distAtParam(double param, double& dist) const {
    std::vector<Segment> segs = Segments(v, closed);
    if (param < -kOnCurve || param > static_cast<double>(segs.size()) + kOnCurve) return Acad::eInvalidInput;
    dist = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
        // Adds the whole length of each earlier segment and a fraction of the one holding param;
        // param 1.5 over lengths 2 and 4 gives 2 + 2 = 4.
        double f = std::clamp(param - static_cast<double>(i), 0.0, 1.0);
        dist += segs[i].length() * f;
        if (param < static_cast<double>(i + 1)) break;
    }
    return Acad::eOk;
}
Acad::ErrorStatus BulgedCurve::paramAtDist(double dist, double& param) const {
    std::vector<Segment> segs = Segments(v, closed);
    if (dist < -kOnCurve) return Acad::eInvalidInput;
    double left = std::max(0.0, dist);
    for (size_t i = 0; i < segs.size(); ++i) {
        double l = segs[i].length();
        if (left <= l) {
            // dist 4 over lengths 2 and 4 gives 1.5; a zero-length segment gives its start
            // parameter.
            param = static_cast<double>(i) + (l > 0 ? left / l : 0);
            return Acad::eOk;
        }
        left -= l;
    }
    // An overshoot past the total length of at most kOnCurve still gives the end parameter.
    if (left <= kOnCurve) {
        param = static_cast<double>(segs.size());
        return Acad::eOk;
    }
    return Acad::eInvalidInput;
}
Acad::ErrorStatus BulgedCurve::closestPoint(const AcGePoint3d& point, AcGePoint3d& closest) const {
    if (v.empty()) return Acad::eDegenerateGeometry;
    AcGePoint2d p = plane.toPlane(point);
    // Starting from the first vertex means a path with no segments returns that vertex; ties keep
    // the earlier candidate.
    AcGePoint2d best = v[0].point;
    for (const Segment& s : Segments(v, closed)) {
        AcGePoint2d c = s.at(s.closest(p));
        if (c.distanceTo(p) < best.distanceTo(p)) best = c;
    }
    // The result lies in the plane even when the point given does not.
    closest = plane.toWorld(best);
    return Acad::eOk;
}
Acad::ErrorStatus BulgedCurve::extents(AcDbExtents& extents) const {
    extents = AcDbExtents();
    if (v.empty()) return Acad::eInvalidExtents;
    std::vector<AcGePoint2d> pts;
    for (const AcDbPolyline::Vertex& x : v) pts.push_back(x.point);
    for (const Segment& s : Segments(v, closed)) s.addExtents(pts);
    AddPoints(extents, plane, pts);
    return Acad::eOk;
}
void BulgedCurve::outline(Outline& outline) const {
    std::vector<AcGePoint3d> path = LoopPoints(v, closed, plane);
    if (!path.empty()) outline.addPath(std::move(path));
}

// ---- straight paths ---------------------------------------------------------------

AcGePoint3d Path3d::at(double param) const {
    // An empty path gives the origin and a single point gives that point.
    if (pts.empty()) return AcGePoint3d::kOrigin;
    size_t count = segmentCount();
    if (count == 0) return pts[0];
    double clamped = std::clamp(param, 0.0, static_cast<double>(count));
    // The index is capped at count-1, so the end parameter lands at fraction 1 of the last
    // segment; the modulo joins the last point back to the first for a closing segment.
    size_t i = std::min(static_cast<size_t>(clamped), count - 1);
    double f = clamped - static_cast<double>(i);
    const AcGePoint3d& a = pts[i];
    const AcGePoint3d& b = pts[(i + 1) % pts.size()];
    return a + (b - a) * f;
}

double Path3d::distAt(double param) const {
    size_t count = segmentCount();
    double dist = 0;
    for (size_t i = 0; i < count; ++i) {
        double f = std::clamp(param - static_cast<double>(i), 0.0, 1.0);
        // A parameter at or below 0 gives 0, and one past the end gives the full length.
        if (f <= 0) break;
        dist += pts[i].distanceTo(pts[(i + 1) % pts.size()]) * f;
    }
    return dist;
}

bool Path3d::paramAtDist(double dist, double& param) const {
    if (dist < -kOnCurve) return false;
    double left = std::max(0.0, dist);
    size_t count = segmentCount();
    for (size_t i = 0; i < count; ++i) {
        double l = pts[i].distanceTo(pts[(i + 1) % pts.size()]);
        // Inverse of distAt: over lengths 2 and 4, dist 4 gives 1.5; an overshoot of at most
        // kOnCurve gives the end parameter.
        if (left <= l) {
            param = static_cast<double>(i) + (l > 0 ? left / l : 0);
            return true;
        }
        left -= l;
    }
    if (left > kOnCurve) return false;
    param = static_cast<double>(count);
    return true;
}

double Path3d::closestParam(const AcGePoint3d& p) const {
    size_t count = segmentCount();
    double best = 0, bestDist = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i) {
        const AcGePoint3d& a = pts[i];
        AcGeVector3d d = pts[(i + 1) % pts.size()] - a;
        double l2 = d.lengthSqrd();
        // p is projected onto each segment and clamped to its ends; a zero-length segment uses its
        // start. An empty path returns 0.
        double f = l2 > 0 ? std::clamp((p - a).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
        double dist = (a + d * f).distanceTo(p);
        // The strict comparison keeps the earlier segment on ties.
        if (dist < bestDist) {
            bestDist = dist;
            best = static_cast<double>(i) + f;
        }
    }
    return best;
}

double Path3d::area() const {
    AcGeVector3d sum;
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        AcGeVector3d a = pts[i].asVector(), b = pts[(i + 1) % n].asVector();
        // The length of the summed cross products of consecutive position vectors is twice the
        // unsigned area of a planar polygon in any orientation. The unit square in XY sums to
        // (0,0,2), giving area 1; the closing edge is always included.
        sum += a.crossProduct(b);
    }
    return 0.5 * sum.length();
}

void Path3d::addExtents(AcDbExtents& ext) const {
    for (const AcGePoint3d& p : pts) ext.addPoint(p);
}

std::vector<AcGePoint3d> Path3d::outlinePoints() const {
    std::vector<AcGePoint3d> out(pts);
    // A closed path repeats its first point so that the drawn outline closes.
    if (closed && pts.size() > 1) out.push_back(pts[0]);
    return out;
}

// ---- loops from boundary curves --------------------------------------------------------

namespace {

using Vertices = std::vector<AcDbPolyline::Vertex>;

AcDbPolyline::Vertex At(const AcGePoint2d& p, double bulge = 0) {
    AcDbPolyline::Vertex v;
    v.point = p;
    v.bulge = bulge;
    return v;
}

// Whether a curve's plane normal runs against the target plane's normal
// (its bulges then turn when seen in the target plane).
bool Against(const AcGeVector3d& curveNormal, const Plane& plane) { return curveNormal.dotProduct(plane.n) < 0; }

// A curve as a bulged path in the plane: closed when the curve is.
bool PathOf(const AcDbCurve* curve, const Plane& plane, Vertices& out, bool& closed) {
    out.clear();
    closed = curve->isClosed();
    if (auto* line = AcDbLine::cast(curve)) {
        // A zero-length line has no direction and is refused.
        if (line->startPoint().isEqualTo(line->endPoint())) return false;
        out = {At(plane.toPlane(line->startPoint())), At(plane.toPlane(line->endPoint()))};
        return true;
    }
    if (auto* circle = AcDbCircle::cast(curve)) {
        if (!(circle->radius() > 0)) return false;
        AcGePoint3d a, b;
        // A circle becomes two half-circle arcs of bulge 1 between its points at parameters 0 and
        // pi.
        circle->getPointAtParam(0, a);
        circle->getPointAtParam(PI, b);
        // The sign flips when the circle's normal faces away from the target plane.
        double bulge = Against(circle->normal(), plane) ? -1.0 : 1.0;
        out = {At(plane.toPlane(a), bulge), At(plane.toPlane(b), bulge)};
        return true;
    }
    if (auto* arc = AcDbArc::cast(curve)) {
        if (!(arc->radius() > 0)) return false;
        AcGePoint3d a, b;
        arc->getStartPoint(a);
        arc->getEndPoint(b);
        // The bulge is the tangent of a quarter of the swept angle: a quarter arc of pi/2 gives
        // tan(pi/8), about 0.414. The end vertex has bulge 0.
        double bulge = std::tan(arc->totalAngle() / 4);
        if (Against(arc->normal(), plane)) bulge = -bulge;
        out = {At(plane.toPlane(a), bulge), At(plane.toPlane(b))};
        return true;
    }
    if (auto* pline = AcDbPolyline::cast(curve)) {
        unsigned n = pline->numVerts();
        if (n < 2) return false;
        bool flip = Against(pline->normal(), plane);
        for (unsigned i = 0; i < n; ++i) {
            AcGePoint3d p;
            double bulge = 0;
            pline->getPointAt(i, p);
            pline->getBulgeAt(i, bulge);
            out.push_back(At(plane.toPlane(p), flip ? -bulge : bulge));
        }
        // On an open path the last bulge would describe a segment back to the start, so it is
        // cleared.
        if (!closed) out.back().bulge = 0;
        return true;
    }
    if (auto* p2 = AcDb2dPolyline::cast(curve)) {
        const Vertices& drawn = EntityAccess::Vertices(p2);
        if (drawn.size() < 2) return false;
        Plane own(p2->normal(), p2->elevation());
        bool flip = Against(p2->normal(), plane);
        // The vertices are in the 2D polyline's own plane, so they pass through world space into
        // the target plane.
        for (const AcDbPolyline::Vertex& v : drawn) out.push_back(At(plane.toPlane(own.toWorld(v.point)), flip ? -v.bulge : v.bulge));
        if (!closed) out.back().bulge = 0;
        return true;
    }
    // closed is passed to PathPoints by reference along with the point list.
    if (std::vector<AcGePoint3d> pts; EntityAccess::PathPoints(curve, pts, closed)) {
        if (pts.size() < 2) return false;
        for (const AcGePoint3d& p : pts) out.push_back(At(plane.toPlane(p)));
        return true;
    }
    // Any other curve (ellipses): chords of at most a degree.
    double t0 = 0, t1 = 0;
    if (curve->getStartParam(t0) != Acad::eOk || curve->getEndParam(t1) != Acad::eOk || !(t1 > t0)) return false;
    // At least 8 chords, otherwise one per degree of parameter span; a closed curve skips the last
    // sample because it repeats the first.
    int n = std::max(8, static_cast<int>(std::ceil((t1 - t0) / (PI / 180))));
    for (int i = 0; i < (closed ? n : n + 1); ++i) {
        AcGePoint3d p;
        if (curve->getPointAtParam(t0 + (t1 - t0) * i / n, p) != Acad::eOk) return false;
        out.push_back(At(plane.toPlane(p)));
    }
    return true;
}

// The same path walked the other way.
Vertices Reversed(const Vertices& v) {
    Vertices out(v.rbegin(), v.rend());
    // A bulge belongs to the segment that starts at its vertex, so after reversal each vertex
    // takes the negated bulge of the segment that used to end there: bulges {b0, b1, 0} become
    // {-b1, -b0, 0}.
    for (size_t i = 0; i + 1 < out.size(); ++i) out[i].bulge = -v[v.size() - 2 - i].bulge;
    if (!out.empty()) out.back().bulge = 0;
    return out;
}

// The distance within which end points count as the same point when closing and chaining paths.
constexpr double kJoin = 1e-6;

}  // namespace

// Each closed curve becomes a loop of its own; open curves are chained end to end into loops. The
// call fails on a null or unusable curve or on a chain that cannot close, and an empty list also
// gives false. sources, when given, lists for each loop the curve indices in the order they were
// joined.
bool LoopsFromCurves(const std::vector<const AcDbCurve*>& curves, const Plane& plane, std::vector<Vertices>& loops,
                     std::vector<std::vector<int>>* sources) {
    InternalAccess internal;  // boundaries are read whether they are open or not
    loops.clear();
    if (sources) sources->clear();
    struct Open {
        Vertices path;
        int index;
    };
    std::vector<Open> open;
    for (size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i]) return false;
        Vertices path;
        bool closed = false;
        if (!PathOf(curves[i], plane, path, closed)) return false;
        // A closed polyline whose last vertex repeats the first closes all the same.
        if (!closed && path.size() > 2 && path.front().point.distanceTo(path.back().point) <= kJoin) {
            path.pop_back();
            closed = true;
        }
        if (closed) {
            loops.push_back(std::move(path));
            if (sources) sources->push_back({static_cast<int>(i)});
        } else {
            open.push_back({std::move(path), static_cast<int>(i)});
        }
    }
    // Chains: start with the first open path, add paths that touch its end.
    while (!open.empty()) {
        Vertices chain = open.front().path;
        std::vector<int> used{open.front().index};
        open.erase(open.begin());
        for (;;) {
            AcGePoint2d end = chain.back().point;
            // A chain closes once its end comes back to its start with more than two vertices.
            if (chain.size() > 2 && end.distanceTo(chain.front().point) <= kJoin) break;
            auto next = std::find_if(open.begin(), open.end(), [&](const Open& o) {
                return o.path.front().point.distanceTo(end) <= kJoin || o.path.back().point.distanceTo(end) <= kJoin;
            });
            if (next == open.end()) return false;
            // A touching path is used as it is when its start meets the chain's end, and reversed
            // otherwise so that it does.
            Vertices piece = next->path.front().point.distanceTo(end) <= kJoin ? next->path : Reversed(next->path);
            // The joint vertex is skipped from the piece, so the chain's last vertex takes the
            // piece's first bulge for the segment that follows.
            chain.back().bulge = piece.front().bulge;
            chain.insert(chain.end(), piece.begin() + 1, piece.end());
            used.push_back(next->index);
            open.erase(next);
        }
        chain.pop_back();  // the end repeats the start
        loops.push_back(std::move(chain));
        if (sources) sources->push_back(used);
    }
    return !loops.empty();
}

// The first circle, arc, polyline, ellipse or 2D polyline sets the plane, using the centre's
// height along the normal or the polyline's elevation. Failing that, the plane parallel to XY
// through the first start point that can be read is used; failing that, a plane normal to the Z
// axis.
Plane PlaneOfCurves(const std::vector<const AcDbCurve*>& curves) {
    InternalAccess internal;
    for (const AcDbCurve* c : curves) {
        if (auto* circle = AcDbCircle::cast(c)) return Plane(circle->normal(), Plane(circle->normal()).heightOf(circle->center()));
        if (auto* arc = AcDbArc::cast(c)) return Plane(arc->normal(), Plane(arc->normal()).heightOf(arc->center()));
        if (auto* pline = AcDbPolyline::cast(c)) return Plane(pline->normal(), pline->elevation());
        if (auto* ellipse = AcDbEllipse::cast(c))
            return Plane(ellipse->normal(), Plane(ellipse->normal()).heightOf(ellipse->center()));
        if (auto* p2 = AcDb2dPolyline::cast(c)) return Plane(p2->normal(), p2->elevation());
    }
    for (const AcDbCurve* c : curves) {
        AcGePoint3d p;
        if (c && c->getStartPoint(p) == Acad::eOk) return Plane(AcGeVector3d::kZAxis, p.z);
    }
    return Plane(AcGeVector3d::kZAxis);
}

}  // namespace arxsim
