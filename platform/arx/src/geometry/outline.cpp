/*
 * Measures and merges outlines made of open paths and closed faces, tests distance in plan with z
 * ignored, and bounds boxes. Outline keeps both lists: append concatenates them, transformBy maps
 * every point, distanceTo returns 0 inside any face of at least three points, and extents bounds
 * all of them. CopyGrid bounds a grid of copies of one box and narrows the columns of a row that
 * can meet a region. PlaneAxes gives the in-plane axes for a normal, which ArcPoints uses to lay
 * out an arc as points.
 */
#include "arxinner/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arxsim {
namespace {

// Plan distance to a segment: the projection is clamped to its ends, and a zero-length segment
// measures to a.
double SegmentDistance2d(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd ray cast in plan; j trails i, so the closing edge from last to first point is included.
bool InsidePolygon2d(const AcGePoint3d& p, const std::vector<AcGePoint3d>& poly) {
    bool inside = false;
    size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const AcGePoint3d& a = poly[i];
        const AcGePoint3d& b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace

void Outline::append(const Outline& other) {
    paths.insert(paths.end(), other.paths.begin(), other.paths.end());
    faces.insert(faces.end(), other.faces.begin(), other.faces.end());
}

void Outline::transformBy(const AcGeMatrix3d& m) {
    for (auto& path : paths)
        for (AcGePoint3d& p : path) p = m * p;
    for (auto& face : faces)
        for (AcGePoint3d& p : face) p = m * p;
}

// An empty outline returns infinity. Faces are closed, so their last edge wraps to the first
// point. Paths are open, and a single-point path measures to that point.
double Outline::distanceTo(const AcGePoint3d& p) const {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& face : faces) {
        if (face.size() >= 3 && InsidePolygon2d(p, face)) return 0;
        for (size_t i = 0; i < face.size(); ++i)
            best = std::min(best, SegmentDistance2d(p, face[i], face[(i + 1) % face.size()]));
    }
    for (const auto& path : paths) {
        if (path.size() == 1) best = std::min(best, std::hypot(p.x - path[0].x, p.y - path[0].y));
        for (size_t i = 1; i < path.size(); ++i) best = std::min(best, SegmentDistance2d(p, path[i - 1], path[i]));
    }
    return best;
}

AcDbExtents Outline::extents() const {
    AcDbExtents e;
    for (const auto& path : paths)
        for (const AcGePoint3d& p : path) e.addPoint(p);
    for (const auto& face : faces)
        for (const AcGePoint3d& p : face) e.addPoint(p);
    return e;
}

// Only the copies at the first and last row and column are added; a zero count is treated as one
// row or column. An empty box yields empty extents.
AcDbExtents CopyGrid::spread(const AcDbExtents& one) const {
    AcDbExtents all;
    if (one.isEmpty()) return all;
    const unsigned lastRow = rows ? rows - 1 : 0, lastColumn = columns ? columns - 1 : 0;
    for (unsigned r : {0u, lastRow})
        for (unsigned c : {0u, lastColumn}) {
            AcGeVector3d move = at(r, c);
            all.addExt(AcDbExtents(one.minPoint() + move, one.maxPoint() + move));
        }
    return all;
}

// Overlap of the two boxes in x and y only; touching edges count as meeting.
bool CopyGrid::MeetsInPlan(const AcDbExtents& one, const AcGeVector3d& move, const AcDbExtents& region) {
    const AcGePoint3d &lo = one.minPoint(), &hi = one.maxPoint();
    return lo.x + move.x <= region.maxPoint().x && hi.x + move.x >= region.minPoint().x &&
           lo.y + move.y <= region.maxPoint().y && hi.y + move.y >= region.minPoint().y;
}

// For one axis the copy at column c meets the region when low <= c × step <= high. Each axis
// narrows [from, to], which starts at every column.
bool CopyGrid::columnsMeeting(const AcDbExtents& one, const AcDbExtents& region, unsigned r, unsigned& first,
                              unsigned& last) const {
    if (columns == 0) return false;
    const AcGeVector3d base = rowStep * r;
    // Along each plan axis the copy's box meets the region's for the columns
    // c with low <= c * step <= high.
    double from = 0, to = columns - 1.0;
    const double lows[2] = {region.minPoint().x - one.maxPoint().x - base.x, region.minPoint().y - one.maxPoint().y - base.y};
    const double highs[2] = {region.maxPoint().x - one.minPoint().x - base.x, region.maxPoint().y - one.minPoint().y - base.y};
    const double steps[2] = {columnStep.x, columnStep.y};
    for (int axis = 0; axis < 2; ++axis) {
        double low = lows[axis], high = highs[axis], step = steps[axis];
        if (!(low <= high)) return false;  // NaN too
        // With no step along this axis, every column sits at the same offset, so all of them meet
        // or none does.
        if (step == 0) {
            if (low > 0 || high < 0) return false;
            continue;
        }
        double a = low / step, b = high / step;
        if (step < 0) std::swap(a, b);
        // The range is widened by one column on each side so that rounding drops no meeting
        // column, and it may include a neighbour that does not meet. Step 10 with low 15 and high
        // 32 gives 0 to 5, before the cut to the last column.
        from = std::max(from, std::floor(a) - 1);
        to = std::min(to, std::ceil(b) + 1);
        if (!(from <= to)) return false;
    }
    // Casting is safe only after the range check: from is at least 0 and to at most columns - 1.
    first = static_cast<unsigned>(from);
    last = static_cast<unsigned>(to);
    return true;
}

void PlaneAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis) {
    // The usual normal, exactly +Z, has the world's axes: what the steps
    // below give it, bit for bit (a negative zero takes the steps).
    if (normal.z == 1 && normal.x == 0 && normal.y == 0 && !std::signbit(normal.x) && !std::signbit(normal.y)) {
        xAxis = AcGeVector3d::kXAxis;
        yAxis = AcGeVector3d::kYAxis;
        return;
    }
    // A zero normal is treated as +Z.
    AcGeVector3d n = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
    xAxis = n.perpVector();
    yAxis = n.crossProduct(xAxis).normal();
}

std::vector<AcGePoint3d> ArcPoints(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                                   double startAngle, double endAngle) {
    AcGeVector3d xAxis, yAxis;
    PlaneAxes(normal, xAxis, yAxis);
    double sweep = endAngle - startAngle;
    // One chord per half degree keeps the chord within 4e-5 of the radius.
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (PI / 360))));
    std::vector<AcGePoint3d> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        double a = startAngle + sweep * i / n;
        out.push_back(center + xAxis * (radius * std::cos(a)) + yAxis * (radius * std::sin(a)));
    }
    return out;
}

}  // namespace arxsim
