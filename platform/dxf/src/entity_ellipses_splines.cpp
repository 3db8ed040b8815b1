// Ellipses and splines.
#include <algorithm>
#include <cmath>

#include "arx/dbents2.h"
#include "arxinner/entity.h"
#include "dxfimpl.h"

namespace dxf {

namespace {

// ---- ellipse ---------------------------------------------------------------------------

void WriteEllipse(const AcDbEntity& e, Writer& w) {
    auto& ellipse = static_cast<const AcDbEllipse&>(e);
    w.subclass("AcDbEllipse");
    w.point(10, ellipse.center());
    w.vector(11, ellipse.majorAxis());
    w.normal(ellipse.normal());
    w.real(40, ellipse.radiusRatio());
    w.real(41, ellipse.startAngle());
    w.real(42, ellipse.endAngle());
}

// A ratio above 1 gives the minor axis in group 11: the same curve has the
// longer side as its major axis, the ratio inverted and the parameters a
// quarter turn back (c + M cos t + m sin t = c + m cos(t - 90°) - M sin(t - 90°)).
AcDbEntity* ReadEllipse(const Record& r, const std::vector<Record>&, ReadContext& c) {
    auto* ellipse = new AcDbEllipse();
    AcGeVector3d n = r.normal(), axis = r.point(11).asVector();
    double ratio = r.real(40, 1), start = r.real(41), end = r.real(42, 2 * PI);
    bool turned = ratio > 1 && std::isfinite(ratio) && !n.isZeroLength();
    if (turned) {
        axis = n.normal().crossProduct(axis) * ratio;
        ratio = 1 / ratio;
    }
    Acad::ErrorStatus status = ellipse->set(r.point(10), n, axis, ratio, start, end);
    // A whole one keeps its range (the ellipse knows a whole span written to rounding).
    if (status == Acad::eOk && turned && !ellipse->isClosed())
        status = ellipse->set(r.point(10), n, axis, ratio, start - PI / 2, end - PI / 2);
    if (status != Acad::eOk) {
        delete ellipse;
        c.advisory(r, "an ellipse without valid axes is passed over");
        return nullptr;
    }
    return ellipse;
}

// The longer side ReadEllipse makes the major axis must be a number to be
// written again: a damaged file otherwise.
void CheckEllipseAxes(const Record& r) {
    const Group* ratio = r.find(40);
    AcGeVector3d n = r.normal();
    if (!ratio || !(ratio->real > 1) || n.isZeroLength()) return;
    AcGeVector3d longer = n.normal().crossProduct(r.point(11).asVector()) * ratio->real;
    if (!std::isfinite(longer.x) || !std::isfinite(longer.y) || !std::isfinite(longer.z))
        throw FileError(ratio->line, "the ELLIPSE of line " + std::to_string(r.line()) +
                                         " has an axis (group 11 times the ratio, group 40) beyond the range of numbers");
}

// ---- spline ------------------------------------------------------------------------------------

// A spline's fit data, as getFitData gives them (none: no points).
struct FitData {
    AcGePoint3dArray points;
    int degree = 0;
    double tolerance = 0;
    AcGeVector3d start, end;
};

FitData FitDataOf(const AcDbSpline& spline) {
    FitData f;
    bool tangents = false;
    spline.getFitData(f.points, f.degree, f.tolerance, tangents, f.start, f.end);
    return f;
}

void WriteTangents(const FitData& fit, Writer& w) {
    if (!fit.start.isZeroLength()) w.vector(12, fit.start);
    if (!fit.end.isZeroLength()) w.vector(13, fit.end);
}

// A spline a file gave is written in the form it was given.
void WriteFileSpline(const arxsim::SplineFileForm& form, const FitData& fit, Writer& w) {
    w.subclass("AcDbSpline");
    if (!form.normal.isZeroLength()) w.vector(210, form.normal);
    w.integer(70, form.flags);
    w.integer(71, form.control.empty() ? fit.degree : form.degree);
    w.integer(72, static_cast<long long>(form.knots.size()));
    w.integer(73, static_cast<long long>(form.control.size()));
    w.integer(74, fit.points.length());
    w.real(42, form.knotTolerance);
    w.real(43, form.controlTolerance);
    if (fit.points.length() > 0) w.real(44, fit.tolerance);
    WriteTangents(fit, w);
    for (double k : form.knots) w.real(40, k);
    for (double weight : form.weights) w.real(41, weight);
    for (const AcGePoint3d& p : form.control) w.point(10, p);
    for (int i = 0; i < fit.points.length(); ++i) w.point(11, fit.points[i]);
}

// The stand-in's own splines are written as the cubic of Bezier spans that
// is their curve, with the fit data as given; the order the spline was made
// with goes to the stand-in's data.
void WriteSpline(const AcDbEntity& e, Writer& w) {
    auto& spline = static_cast<const AcDbSpline&>(e);
    FitData fit = FitDataOf(spline);
    if (const arxsim::SplineFileForm* form = arxsim::EntityAccess::FileForm(&spline))
        return WriteFileSpline(*form, fit, w);
    std::vector<AcGePoint3d> control = arxsim::EntityAccess::BezierPoints(&spline);
    size_t spans = control.empty() ? 0 : (control.size() - 1) / 3;
    w.subclass("AcDbSpline");
    w.integer(70, spline.isClosed() ? 1 : 0);
    w.integer(71, 3);
    w.integer(72, static_cast<long long>(control.empty() ? 0 : control.size() + 4));
    w.integer(73, static_cast<long long>(control.size()));
    w.integer(74, fit.points.length());
    w.real(42, 1e-10);
    w.real(43, 1e-10);
    w.real(44, fit.tolerance);
    WriteTangents(fit, w);
    if (!control.empty()) {
        // Clamped ends, every inner knot three times: one Bezier span per unit.
        for (int k = 0; k < 4; ++k) w.real(40, 0);
        for (size_t s = 1; s < spans; ++s)
            for (int k = 0; k < 3; ++k) w.real(40, static_cast<double>(s));
        for (int k = 0; k < 4; ++k) w.real(40, static_cast<double>(spans));
    }
    for (const AcGePoint3d& p : control) w.point(10, p);
    for (int i = 0; i < fit.points.length(); ++i) w.point(11, fit.points[i]);
    w.standin(L"ORDER", [&](Writer& x) { x.integer(1070, arxsim::EntityAccess::Order(&spline)); });
}

// Our own files carry the order in the stand-in's data and control points
// made from the fit points: the spline is its fit data. Any other file's
// spline keeps its form: control points, knots, weights and fit data as
// given; one whose knots do not fit its control points is kept as read.
AcDbEntity* ReadSpline(const Record& r, const std::vector<Record>& followers, ReadContext& c) {
    Record d = r.subclass(L"AcDbSpline");
    if (!d.size()) d = r.withoutExtendedData();
    AcGePoint3dArray fit, control;
    std::vector<double> knots, weights;
    for (size_t i = 0; i < d.size(); ++i) {
        const Group& g = d[i];
        if (g.code == 40) knots.push_back(g.real);
        if (g.code == 41) weights.push_back(g.real);
        if (g.code != 10 && g.code != 11) continue;
        AcGePoint3d p(g.real, 0, 0);
        for (size_t j = i + 1; j < d.size() && j <= i + 2; ++j) {
            if (d[j].code == g.code + 10) p.y = d[j].real;
            if (d[j].code == g.code + 20) p.z = d[j].real;
        }
        (g.code == 11 ? fit : control).append(p);
    }
    std::vector<Group> stored = r.standin(L"ORDER");
    bool ours = !stored.empty() && stored[0].code == 1070;
    int order = static_cast<int>(ours ? stored[0].integer : d.integer(71, 3) + 1);
    AcGeVector3d start = d.has(12) ? d.point(12).asVector() : AcGeVector3d();
    AcGeVector3d end = d.has(13) ? d.point(13).asVector() : AcGeVector3d();
    arxsim::SplineFileForm form;
    form.flags = static_cast<int>(d.integer(70));
    form.degree = order - 1;
    form.knotTolerance = d.real(42);
    form.controlTolerance = d.real(43);
    if (d.has(210)) form.normal = d.point(210).asVector();
    auto* spline = new AcDbSpline();
    if (!ours && control.length() >= 2) {
        if (fit.length() >= 2) spline->setFitData(fit, order - 1, std::max(0.0, d.real(44)), start, end);
        form.control.assign(control.begin(), control.end());
        form.knots = std::move(knots);
        form.weights = std::move(weights);
        if (arxsim::EntityAccess::SetFileForm(spline, std::move(form)) == Acad::eOk) return spline;
        delete spline;
        return KeepEntity(r, followers, "SPLINE entities whose knots do not fit their control points");
    }
    if (order < 2 || order > 26) {
        c.advisory(r, "a spline of order " + std::to_string(order) + " is read as a cubic");
        order = 4;
    }
    if (fit.length() < 2) {
        delete spline;
        c.advisory(r, "a spline without points is passed over");
        return nullptr;
    }
    spline->setFitData(fit, order - 1, std::max(0.0, d.real(44)), start, end);
    if (!ours) arxsim::EntityAccess::SetFileForm(spline, std::move(form));
    return spline;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityEllipsesSplines() {
    RegisterEntityKind({.dxfName = L"ELLIPSE",
                        .cls = AcDbEllipse::desc(),
                        .read = ReadEllipse,
                        .write = WriteEllipse,
                        .check = CheckEllipseAxes});
    RegisterEntityKind({.dxfName = L"SPLINE",
                        .cls = AcDbSpline::desc(),
                        .read = ReadSpline,
                        .write = WriteSpline,
                        .check = [](const Record& r) {
                            CheckCount(r, 72, 40, "knots");
                            CheckCount(r, 73, 10, "control points");
                            CheckCount(r, 74, 11, "fit points");
                        }});
    // Both polylines share the file's type; the reader tells them apart.
}
}  // namespace dxf
