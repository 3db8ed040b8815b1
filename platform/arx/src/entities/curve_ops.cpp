// Offsets and splits of the curve kinds that have exact ones: lines, arcs,
// circles, lightweight polylines with bulges, and ellipses (offsets only of
// circular ones; any other ellipse's offset is no ellipse and is refused).
//
// Offsets: a positive distance moves a line or a polyline to the right of
// its direction (seen from its normal) and makes circles, arcs and
// ellipses larger. Splits: pieces in parameter order; parameters at an open
// curve's ends make no zero-length piece; a closed curve split at t1 < t2
// gives [t1, t2] first and [t2, t1 + period] second. Pieces and offsets
// carry the source's layer, colour and other properties.
#include <algorithm>
#include <cmath>

#include "arx/dbcurves2.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

namespace {

constexpr double kParamTol = 1e-9;

// The parameter ranges of the pieces a split at `params` makes.
std::vector<std::pair<double, double>> SplitRanges(double start, double end, bool closed,
                                                   const AcGeDoubleArray& params) {
    std::vector<double> at;
    double period = end - start;
    for (double p : params) {
        if (!std::isfinite(p)) continue;
        if (closed) {
            p = start + std::fmod(p - start, period);
            if (p < start) p += period;
            if (p >= end - kParamTol) p = start;
        } else if (p <= start + kParamTol || p >= end - kParamTol) {
            continue;
        }
        at.push_back(p);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end(), [](double a, double b) { return b - a <= kParamTol; }), at.end());
    std::vector<std::pair<double, double>> ranges;
    if (closed) {
        for (size_t i = 0; i < at.size(); ++i)
            ranges.push_back({at[i], i + 1 < at.size() ? at[i + 1] : at[0] + period});
        return ranges;
    }
    double from = start;
    for (double p : at) {
        ranges.push_back({from, p});
        from = p;
    }
    ranges.push_back({from, end});
    return ranges;
}

template <class Curve>
Acad::ErrorStatus Deliver(const AcDbEntity* source, Curve* piece, AcDbVoidPtrArray& curves) {
    piece->setPropertiesFrom(source);
    curves.append(piece);
    return Acad::eOk;
}

}  // namespace

// ---- lines ---------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbLine::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    AcGeVector3d dir = m_end - m_start;
    if (dir.isZeroLength() || !std::isfinite(d)) return Acad::eDegenerateGeometry;
    AcGeVector3d right = dir.normal().crossProduct(m_normal);
    if (right.isZeroLength()) return Acad::eDegenerateGeometry;
    right = right.normal() * d;
    auto* line = new AcDbLine(m_start + right, m_end + right);
    line->setNormal(m_normal);
    return Deliver(this, line, curves);
}

Acad::ErrorStatus AcDbLine::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    double length = m_start.distanceTo(m_end);
    if (length == 0) return Acad::eDegenerateGeometry;
    AcGeVector3d unit = (m_end - m_start) / length;
    for (auto [a, b] : SplitRanges(0, length, false, params)) {
        auto* piece = new AcDbLine(m_start + unit * a, b >= length ? m_end : m_start + unit * b);
        piece->setNormal(m_normal);
        Deliver(this, piece, curves);
    }
    return Acad::eOk;
}

// ---- circles and arcs ----------------------------------------------------------------------------

Acad::ErrorStatus AcDbCircle::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    if (!(m_radius + d > 0)) return Acad::eInvalidInput;  // nothing left inside
    return Deliver(this, new AcDbCircle(m_center, m_normal, m_radius + d), curves);
}

Acad::ErrorStatus AcDbCircle::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    if (!(m_radius > 0)) return Acad::eDegenerateGeometry;
    for (auto [a, b] : SplitRanges(0, kTwoPi, true, params))
        Deliver(this, new AcDbArc(m_center, m_normal, m_radius, a, b), curves);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    if (!(m_radius + d > 0)) return Acad::eInvalidInput;
    return Deliver(this, new AcDbArc(m_center, m_normal, m_radius + d, m_start, m_end), curves);
}

Acad::ErrorStatus AcDbArc::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    if (!(m_radius > 0)) return Acad::eDegenerateGeometry;
    double total = totalAngle();
    // Angles given in any turn count from the start angle.
    AcGeDoubleArray within;
    for (double p : params) within.append(std::isfinite(p) ? m_start + Norm2Pi(p - m_start) : p);
    for (auto [a, b] : SplitRanges(m_start, m_start + total, false, within))
        Deliver(this, new AcDbArc(m_center, m_normal, m_radius, a, b), curves);
    return Acad::eOk;
}

// ---- ellipses ------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbEllipse::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    double major = m_major.length();
    if (major == 0) return Acad::eDegenerateGeometry;
    // Only a circular one has an ellipse as its offset.
    if (std::fabs(m_ratio - 1) > 1e-12) return Acad::eNotApplicable;
    if (!(major + d > 0)) return Acad::eInvalidInput;
    return Deliver(this, new AcDbEllipse(m_center, m_normal, m_major * ((major + d) / major), 1.0, m_start, m_end),
                   curves);
}

Acad::ErrorStatus AcDbEllipse::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    if (isNull()) return Acad::eDegenerateGeometry;
    bool closed = isClosed();
    AcGeDoubleArray within;
    for (double p : params) within.append(closed || !std::isfinite(p) ? p : m_start + Norm2Pi(p - m_start));
    for (auto [a, b] : SplitRanges(m_start, m_end, closed, within))
        Deliver(this, new AcDbEllipse(m_center, m_normal, m_major, m_ratio, a, b), curves);
    return Acad::eOk;
}

// ---- lightweight polylines -----------------------------------------------------------------------

namespace {

AcGeVector2d RightOf(const AcGeVector2d& v) {
    double l = v.length();
    return l > 0 ? AcGeVector2d(v.y / l, -v.x / l) : AcGeVector2d(0, 0);
}

// The direction of a segment at its start (f = 0) or end (f = 1).
AcGeVector2d TangentAt(const Segment& s, double f) {
    if (!s.isArc()) return s.p1 - s.p0;
    AcGePoint2d p = s.at(f);
    AcGeVector2d radial = p - s.center;
    return s.sweep > 0 ? AcGeVector2d(-radial.y, radial.x) : AcGeVector2d(radial.y, -radial.x);
}

// Where the lines through a and b along da and db cross; false when parallel.
bool Cross(const AcGePoint2d& a, const AcGeVector2d& da, const AcGePoint2d& b, const AcGeVector2d& db,
           AcGePoint2d& at) {
    double den = da.x * db.y - da.y * db.x;
    if (std::fabs(den) <= 1e-12 * da.length() * db.length()) return false;
    AcGeVector2d w = b - a;
    double t = (w.x * db.y - w.y * db.x) / den;
    at = a + da * t;
    return true;
}

}  // namespace

Acad::ErrorStatus AcDbPolyline::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    std::vector<Segment> segs = Segments(m_vertices, m_closed);
    if (segs.empty() || !std::isfinite(d)) return Acad::eDegenerateGeometry;
    // Each segment moved on its own: straight ones sideways, arcs by radius.
    struct Moved {
        AcGePoint2d p0, p1;
        bool arc = false;
        AcGePoint2d center;
        double sweep = 0;
    };
    std::vector<Moved> moved;
    for (const Segment& s : segs) {
        if (s.p0.distanceTo(s.p1) == 0) continue;  // a repeated vertex adds nothing
        Moved m;
        if (!s.isArc()) {
            AcGeVector2d r = RightOf(s.p1 - s.p0) * d;
            m.p0 = s.p0 + r;
            m.p1 = s.p1 + r;
        } else {
            // Right of a counter-clockwise arc is outside it.
            double radius = s.radius + (s.sweep > 0 ? d : -d);
            if (!(radius > 0)) return Acad::eInvalidInput;
            auto out = [&](const AcGePoint2d& p) { return s.center + (p - s.center) * (radius / s.radius); };
            m.p0 = out(s.p0);
            m.p1 = out(s.p1);
            m.arc = true;
            m.center = s.center;
            m.sweep = s.sweep;
        }
        moved.push_back(m);
    }
    if (moved.empty()) return Acad::eDegenerateGeometry;
    // Neighbours meet where their moved geometry meets; a joint that is not
    // smooth takes the crossing of the tangents there.
    size_t n = moved.size();
    size_t joints = m_closed ? n : n - 1;
    std::vector<Segment> movedSegs;
    for (size_t i = 0; i < n; ++i) {
        const Moved& m = moved[i];
        Segment s = Segment::Make(m.p0, m.p1, m.arc ? std::tan(m.sweep / 4) : 0);
        movedSegs.push_back(s);
    }
    for (size_t j = 0; j < joints; ++j) {
        Moved& a = moved[j];
        Moved& b = moved[(j + 1) % n];
        if (a.p1.distanceTo(b.p0) <= 1e-9 * (1 + std::fabs(d))) {
            b.p0 = a.p1;
            continue;
        }
        AcGePoint2d at;
        if (Cross(a.p1, TangentAt(movedSegs[j], 1), b.p0, TangentAt(movedSegs[(j + 1) % n], 0), at)) {
            a.p1 = at;
            b.p0 = at;
        } else {
            b.p0 = a.p1;
        }
    }
    auto* pline = new AcDbPolyline();
    pline->m_closed = m_closed;
    pline->m_elevation = m_elevation;
    pline->m_normal = m_normal;
    pline->m_constantWidth = m_constantWidth;
    pline->m_thickness = m_thickness;
    pline->m_plinegen = m_plinegen;
    for (size_t i = 0; i < n; ++i) {
        const Moved& m = moved[i];
        double bulge = 0;
        if (m.arc) {
            // The arc about its own centre between the joints, turning its own way.
            double a0 = std::atan2(m.p0.y - m.center.y, m.p0.x - m.center.x);
            double a1 = std::atan2(m.p1.y - m.center.y, m.p1.x - m.center.x);
            double sweep = m.sweep > 0 ? Norm2Pi(a1 - a0) : -Norm2Pi(a0 - a1);
            if (sweep == 0) sweep = m.sweep;
            bulge = std::tan(sweep / 4);
        }
        pline->m_vertices.push_back({m.p0, bulge, 0, 0});
    }
    if (!m_closed) pline->m_vertices.push_back({moved.back().p1, 0, 0, 0});
    return Deliver(this, pline, curves);
}

Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    assertReadEnabled();
    std::vector<Segment> segs = Segments(m_vertices, m_closed);
    if (segs.empty()) return Acad::eDegenerateGeometry;
    double count = static_cast<double>(segs.size());
    for (auto [a, b] : SplitRanges(0, count, m_closed, params)) {
        auto* piece = new AcDbPolyline();
        piece->m_elevation = m_elevation;
        piece->m_normal = m_normal;
        piece->m_constantWidth = m_constantWidth;
        piece->m_thickness = m_thickness;
        piece->m_plinegen = m_plinegen;
        // Walk the segments from a to b (past the end of a closed one, round again).
        double p = a;
        while (p < b - kParamTol) {
            double whole = std::floor(p + kParamTol);
            const Segment& s = segs[static_cast<size_t>(whole) % segs.size()];
            double f0 = std::max(0.0, p - whole), f1 = std::min(1.0, b - whole);
            double bulge = s.isArc() ? std::tan(s.sweep * (f1 - f0) / 4) : 0;
            piece->m_vertices.push_back({s.at(f0), bulge, 0, 0});
            p = whole + f1;
        }
        double whole = std::floor(b - kParamTol);
        const Segment& last = segs[static_cast<size_t>(whole) % segs.size()];
        piece->m_vertices.push_back({last.at(b - whole), 0, 0, 0});
        Deliver(this, piece, curves);
    }
    return Acad::eOk;
}
