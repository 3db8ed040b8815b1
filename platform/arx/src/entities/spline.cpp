// Splines through fit points, shaped as Catmull-Rom curves, and splines as
// drawing files give them: NURBS curves of control points, knots and weights.
#include <algorithm>

#include "arx/dbcurves2.h"
#include "arxinner/entity.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Splines hold either fit data (fit points, order, tolerance and optional end tangents) or a file
// form of control points, knots and optional weights, kept as a shared immutable SplineFileForm.
// setFitData clears the form, and setFileForm validates and installs one. Whenever the form has
// control points, degree() and pathPoints() use it through nurbsPoint; otherwise spanPoints pads
// the fit points with one extra point at each end, and pathPoints samples those as Catmull-Rom
// spans while bezierPoints turns the same spans into cubic Bézier control points. transformBy
// copies a shared form before moving it.
ACRX_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, L"SPLINE")

namespace {

// These bounds are orders, i.e. degree plus one, so degrees 1 to 25 are accepted.
constexpr int kMinOrder = 2, kMaxOrder = 26;

// Uniform Catmull-Rom: t runs from p1 at 0 to p2 at 1; at t=0 the formula reduces to b*2*0.5 = p1.
AcGePoint3d CatmullRom(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                       double t) {
    double t2 = t * t, t3 = t2 * t;
    AcGeVector3d a = p0.asVector(), b = p1.asVector(), c = p2.asVector(), d = p3.asVector();
    AcGeVector3d v = (b * 2 + (c - a) * t + (a * 2 - b * 5 + c * 4 - d) * t2 + (b * 3 - a - c * 3 + d) * t3) * 0.5;
    return {v.x, v.y, v.z};
}

// Whether the fit points make a closed spline: the last repeats the first
// and at least three points differ.
bool ClosedFit(const std::vector<AcGePoint3d>& fit) {
    // Only the count and the endpoints are checked, e.g. A,B,C,A is closed but A,B,A is not.
    return fit.size() >= 4 && fit.front().isEqualTo(fit.back());
}

}  // namespace

// Zero tangent vectors mean no tangent; getFitData reports tangentsExist from whether either one
// is nonzero.
AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, int order, double fitTolerance)
    : AcDbSpline(fitPoints, AcGeVector3d(), AcGeVector3d(), order, fitTolerance) {}

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, int order, double fitTolerance) {
    // The order is passed as a degree because setFitData adds one back.
    setFitData(fitPoints, order - 1, fitTolerance, startTangent, endTangent);
}

Acad::ErrorStatus AcDbSpline::setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                         const AcGeVector3d& startTangent, const AcGeVector3d& endTangent) {
    QEV_CHECK_WRITE();
    int order = degree + 1;
    // All checks come before any member changes, so rejected input leaves the previous data in
    // place.
    if (order < kMinOrder || order > kMaxOrder || fitPoints.length() < 2 || fitTolerance < 0)
        return Acad::eInvalidInput;
    m_fit.clear();
    for (int i = 0; i < fitPoints.length(); ++i) m_fit.push_back(fitPoints[i]);
    m_order = order;
    m_tolerance = fitTolerance;
    m_startTangent = startTangent;
    m_endTangent = endTangent;
    // Dropping the form makes degree() and pathPoints() use the new fit points.
    m_form.reset();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFileForm(SplineFileForm form) {
    QEV_CHECK_WRITE();
    // A form without control points is accepted only when fit points exist, and is stored as
    // given.
    if (form.control.empty()) {
        if (m_fit.size() < 2) return Acad::eInvalidInput;
    } else {
        size_t n = form.control.size();
        // The knot count must be control count plus degree plus one, e.g. 4 control points at
        // degree 3 need 8 knots.
        if (form.degree < 1 || form.degree + 1 > kMaxOrder || n < static_cast<size_t>(form.degree) + 1 ||
            form.knots.size() != n + static_cast<size_t>(form.degree) + 1)
            return Acad::eInvalidInput;
        // The negated comparisons also reject NaN knots and weights.
        for (size_t i = 1; i < form.knots.size(); ++i)
            if (!(form.knots[i] >= form.knots[i - 1])) return Acad::eInvalidInput;
        // At least one knot span must have nonzero length, otherwise the domain is empty.
        if (!(form.knots.back() > form.knots.front())) return Acad::eInvalidInput;
        // Empty weights mean every weight is 1, as nurbsPoint assumes.
        if (!form.weights.empty() && form.weights.size() != n) return Acad::eInvalidInput;
        for (double w : form.weights)
            if (!(w > 0)) return Acad::eInvalidInput;
    }
    // Storing a pointer to const lets copies share the form; transformBy copies it before editing.
    m_form = std::make_shared<const SplineFileForm>(std::move(form));
    return Acad::eOk;
}

// De Boor's algorithm in homogeneous coordinates.
AcGePoint3d AcDbSpline::nurbsPoint(double t) const {
    // Requires a form with control points that passed setFileForm's checks.
    const SplineFileForm& f = *m_form;
    int p = f.degree;
    size_t n = f.control.size();
    // The valid domain is knots[p] to knots[n], e.g. degree 3, 4 control points, knots
    // 0,0,0,0,1,1,1,1 give lo = knots[3] = 0 and hi = knots[4] = 1.
    double lo = f.knots[static_cast<size_t>(p)], hi = f.knots[n];
    t = std::clamp(t, lo, hi);
    // The search finds the span with knots[k] <= t < knots[k+1], capped at n-1 so t = hi uses the
    // last span.
    size_t k = static_cast<size_t>(p);
    while (k + 1 < n && f.knots[k + 1] <= t) ++k;
    struct H {
        double x, y, z, w;
    };
    std::vector<H> d(static_cast<size_t>(p) + 1);
    for (int j = 0; j <= p; ++j) {
        size_t i = k - static_cast<size_t>(p) + static_cast<size_t>(j);
        double w = f.weights.empty() ? 1.0 : f.weights[i];
        const AcGePoint3d& c = f.control[i];
        // Each control point is multiplied by its weight so that the final division by w yields
        // the rational curve point.
        d[static_cast<size_t>(j)] = {c.x * w, c.y * w, c.z * w, w};
    }
    // j runs downwards so d[j-1] still holds the previous level's value when d[j] is updated.
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            size_t i = k - static_cast<size_t>(p) + static_cast<size_t>(j);
            double span = f.knots[i + static_cast<size_t>(p - r) + 1] - f.knots[i];
            // A zero-length span uses a = 0 rather than dividing by zero.
            double a = span > 0 ? (t - f.knots[i]) / span : 0;
            H& cur = d[static_cast<size_t>(j)];
            const H& prev = d[static_cast<size_t>(j - 1)];
            cur = {prev.x + a * (cur.x - prev.x), prev.y + a * (cur.y - prev.y), prev.z + a * (cur.z - prev.z),
                   prev.w + a * (cur.w - prev.w)};
        }
    const H& h = d[static_cast<size_t>(p)];
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

Acad::ErrorStatus AcDbSpline::getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                         bool& tangentsExist, AcGeVector3d& startTangent,
                                         AcGeVector3d& endTangent) const {
    assertReadEnabled();
    // Without fit points the outputs are left untouched.
    if (m_fit.empty()) return Acad::eNotApplicable;
    fitPoints.setLogicalLength(0);
    for (const AcGePoint3d& p : m_fit) fitPoints.append(p);
    degree = m_order - 1;
    fitTolerance = m_tolerance;
    tangentsExist = !m_startTangent.isZeroLength() || !m_endTangent.isZeroLength();
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    return Acad::eOk;
}

int AcDbSpline::numFitPoints() const {
    assertReadEnabled();
    return static_cast<int>(m_fit.size());
}
Acad::ErrorStatus AcDbSpline::getFitPointAt(int index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index < 0 || index >= numFitPoints()) return Acad::eInvalidIndex;
    point = m_fit[static_cast<size_t>(index)];
    return Acad::eOk;
}
int AcDbSpline::degree() const {
    assertReadEnabled();
    // A file form with control points decides the degree; otherwise it is the stored order minus
    // one.
    return m_form && !m_form->control.empty() ? m_form->degree : m_order - 1;
}
double AcDbSpline::fitTolerance() const {
    assertReadEnabled();
    return m_tolerance;
}
bool AcDbSpline::hasFitData() const {
    assertReadEnabled();
    return !m_fit.empty();
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    for (AcGePoint3d& p : m_fit) p = m * p;
    m_startTangent = m * m_startTangent;
    m_endTangent = m * m_endTangent;
    if (m_form) {
        // Control points move with the curve; weights and knots stay.
        auto form = std::make_shared<SplineFileForm>(*m_form);
        for (AcGePoint3d& p : form->control) p = m * p;
        // The normal is renormalised after the transform; a zero normal stays zero.
        if (!form->normal.isZeroLength()) form->normal = (m * form->normal).normal();
        m_form = std::move(form);
    }
    return Acad::eOk;
}

std::vector<AcGePoint3d> AcDbSpline::spanPoints() const {
    std::vector<AcGePoint3d> p;
    if (m_fit.size() < 2) return p;
    // A closed fit wraps neighbours around, e.g. A,B,C,A becomes C,A,B,C,A,B, giving 3 spans.
    if (ClosedFit(m_fit)) {
        size_t n = m_fit.size() - 1;  // distinct points
        p.push_back(m_fit[n - 1]);
        p.insert(p.end(), m_fit.begin(), m_fit.end());
        p.push_back(m_fit[1]);
        return p;
    }
    // With a start tangent T the extra point is b - T*2|ab|, e.g. a=(0,0), b=(1,0), T=(0,1) gives
    // (1,-2), so the Catmull-Rom tangent at a is (b - extra)/2 = (0,1), which has length |ab|.
    const AcGePoint3d& a = m_fit[0];
    const AcGePoint3d& b = m_fit[1];
    // A tangent fixes the end's direction; the outer point keeps the span's pace.
    p.push_back(m_startTangent.isZeroLength() ? a + (a - b) : b - m_startTangent.normal() * (2 * a.distanceTo(b)));
    p.insert(p.end(), m_fit.begin(), m_fit.end());
    const AcGePoint3d& y = m_fit[m_fit.size() - 2];
    const AcGePoint3d& z = m_fit.back();
    // The end point is built the same way, mirrored from the last two fit points.
    p.push_back(m_endTangent.isZeroLength() ? z + (z - y) : y + m_endTangent.normal() * (2 * y.distanceTo(z)));
    return p;
}

bool AcDbSpline::pathPoints(std::vector<AcGePoint3d>& points, bool& closed) const {
    points.clear();
    if (m_form && !m_form->control.empty()) {
        // Samples on every knot span of the curve's domain.
        const SplineFileForm& f = *m_form;
        size_t p = static_cast<size_t>(f.degree), n = f.control.size();
        // Each nonzero knot span in the domain gets kSamplesPerSpan samples starting at its lower
        // knot; zero-length spans are skipped.
        for (size_t k = p; k < n; ++k) {
            double a = f.knots[k], b = f.knots[k + 1];
            if (!(b > a)) continue;
            for (int s = 0; s < kSamplesPerSpan; ++s) points.push_back(nurbsPoint(a + (b - a) * s / kSamplesPerSpan));
        }
        // Samples stop short of each span's end, so the domain's final point is added separately.
        points.push_back(nurbsPoint(f.knots[n]));
        // Bit 1 of the flags or coincident ends marks the curve closed, and the repeated end point
        // is dropped.
        closed = (f.flags & 1) != 0 || points.front().isEqualTo(points.back());
        if (closed && points.size() > 1) points.pop_back();
        return true;
    }
    closed = ClosedFit(m_fit);
    std::vector<AcGePoint3d> p = spanPoints();
    // spanPoints is empty only with fewer than two fit points, which are returned unchanged.
    if (p.empty()) {
        points = m_fit;
        return true;
    }
    // Every four padded points make one span, e.g. 3 open fit points pad to 5 points and give 2
    // spans.
    size_t spans = p.size() - 3;
    for (size_t i = 0; i < spans; ++i)
        for (int k = 0; k < kSamplesPerSpan; ++k)
            points.push_back(CatmullRom(p[i], p[i + 1], p[i + 2], p[i + 3], static_cast<double>(k) / kSamplesPerSpan));
    // Samples stop before t = 1, so an open path adds the last fit point; a closed path ends where
    // it started.
    if (!closed) points.push_back(m_fit.back());
    return true;
}

std::vector<AcGePoint3d> AcDbSpline::bezierPoints() const {
    std::vector<AcGePoint3d> out;
    std::vector<AcGePoint3d> p = spanPoints();
    if (p.empty()) return out;
    for (size_t i = 0; i + 3 < p.size(); ++i) {
        // Each span becomes a cubic Bézier with inner control points p1 + (p2-p0)/6 and p2 -
        // (p3-p1)/6, so the output has three points per span plus the final endpoint.
        out.push_back(p[i + 1]);
        out.push_back(p[i + 1] + (p[i + 2] - p[i]) / 6);
        out.push_back(p[i + 2] - (p[i + 3] - p[i + 1]) / 6);
    }
    out.push_back(p[p.size() - 2]);
    return out;
}

const char* AcDbSpline::whyDegenerate() const {
    // A spline counts as degenerate only when it has neither two fit points nor any control
    // points.
    return m_fit.size() >= 2 || (m_form && !m_form->control.empty()) ? "" : "a spline without fit points";
}
