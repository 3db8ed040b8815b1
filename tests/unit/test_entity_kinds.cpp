// The drawing database's further entity kinds: ellipses, splines, 2D and 3D
// polylines, rays and construction lines, multiline texts, regions and
// hatches, with their curve queries, extents and transforms.
#include <cmath>
#include <memory>

#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"

namespace {

// Default tolerance for coordinates, lengths and areas that come from closed forms.
constexpr double kTol = 1e-9;

// Compares all three coordinates; z defaults to 0 for the many planar checks.
void ExpectPoint(const AcGePoint3d& p, double x, double y, double z = 0, double tol = kTol) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// Compares only x and y of the extents; z is never checked. The ASSERT returns from this helper
// only, and the calling test goes on.
void ExpectBox(const AcDbEntity& e, double x0, double y0, double x1, double y1, double tol = kTol) {
    AcDbExtents ext;
    ASSERT_EQ(e.getGeomExtents(ext), Acad::eOk);
    EXPECT_NEAR(ext.minPoint().x, x0, tol);
    EXPECT_NEAR(ext.minPoint().y, y0, tol);
    EXPECT_NEAR(ext.maxPoint().x, x1, tol);
    EXPECT_NEAR(ext.maxPoint().y, y1, tol);
}

// Appends the braced points in the order given.
AcGePoint3dArray Points(std::initializer_list<AcGePoint3d> pts) {
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : pts) out.append(p);
    return out;
}

class KindsTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    AcDbDatabase* m_db = nullptr;
};

TEST_F(KindsTest, EllipseCurveQueries) {
    // Centre (1,1), major half axis 2 along x, and ratio 0.5, so the minor half axis is 1.
    // Parameter PI/2 lands at the centre plus the minor axis, (1,2).
    AcDbEllipse full(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
    double start = -1, end = -1;
    full.getStartParam(start);
    full.getEndParam(end);
    EXPECT_EQ(start, 0);
    EXPECT_NEAR(end, 2 * PI, kTol);
    EXPECT_TRUE(full.isClosed());
    AcGePoint3d p;
    full.getPointAtParam(PI / 2, p);
    ExpectPoint(p, 1, 2);
    double length = 0;
    full.getDistAtParam(end, length);
    EXPECT_NEAR(length, 9.688448220547675, 1e-9);  // perimeter of the 2 x 1 ellipse
    double param = 0;
    // By symmetry a quarter of the perimeter ends at parameter PI/2.
    full.getParamAtDist(length / 4, param);
    EXPECT_NEAR(param, PI / 2, 1e-9);
    EXPECT_EQ(full.getParamAtPoint(AcGePoint3d(1, 2, 0), param), Acad::eOk);
    EXPECT_NEAR(param, PI / 2, 1e-9);
    // A point 0.1 off the curve is refused rather than projected onto it.
    EXPECT_EQ(full.getParamAtPoint(AcGePoint3d(1, 2.1, 0), param), Acad::eInvalidInput);
    AcGePoint3d closest;
    full.getClosestPointTo(AcGePoint3d(10, 1, 0), closest);
    // Seen from (10,1) on the major axis, the nearest point is the major axis end (3,1).
    ExpectPoint(closest, 3, 1);
    double area = 0;
    full.getArea(area);
    // The area is PI * 2 * 1, and the extents are the centre plus or minus 2 in x and plus or
    // minus 1 in y.
    EXPECT_NEAR(area, 2 * PI, kTol);
    ExpectBox(full, -1, 0, 3, 2);

    // The upper half: area between arc and chord, extents of the half.
    AcDbEllipse half(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5, 0, PI);
    EXPECT_FALSE(half.isClosed());
    half.getArea(area);
    // From 0 to PI the closed shape is the upper half of a 2 by 1 ellipse, with area PI / 2 * 2 *
    // 1 = PI.
    EXPECT_NEAR(area, PI, kTol);
    ExpectBox(half, -2, 0, 2, 1);
    half.getClosestPointTo(AcGePoint3d(0, -5, 0), closest);
    // On the upper half, the squared distance to (0,-5) is 29 + 10 sin t - 3 sin² t, which is
    // smallest at sin t = 0. Both ends are sqrt(29) away, so either may be returned.
    EXPECT_TRUE(closest.isEqualTo(AcGePoint3d(2, 0, 0)) || closest.isEqualTo(AcGePoint3d(-2, 0, 0)));
    // Parameter 4 lies outside the range 0 to PI.
    EXPECT_EQ(half.getPointAtParam(4, p), Acad::eInvalidInput);

    // A ratio above 1 or of 0 is refused and leaves 0.5 in place. A major axis along the normal is
    // refused as well.
    EXPECT_EQ(full.setRadiusRatio(1.5), Acad::eInvalidInput);
    EXPECT_EQ(full.setRadiusRatio(0), Acad::eInvalidInput);
    EXPECT_EQ(full.radiusRatio(), 0.5);
    EXPECT_EQ(full.set(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, 0, 1), 0.5), Acad::eInvalidInput);
}

TEST_F(KindsTest, EllipseTransforms) {
    struct Case {
        const char* what;
        AcGeMatrix3d m;
        AcGeVector3d major;
        double ratio;
        // Extents of the full ellipse after the matrix, not of the quarter arc.
        double x0, y0, x1, y1;  // extents after
    };
    const Case cases[] = {
        {"move", AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)), {2, 0, 0}, 0.5, 3, -1, 7, 1},
        {"turn", AcGeMatrix3d::rotation(PI / 2, AcGeVector3d::kZAxis), {0, 2, 0}, 0.5, -1, -2, 1, 2},
        {"scale", AcGeMatrix3d::scaling(2), {4, 0, 0}, 0.5, -4, -2, 4, 2},
        {"stretch along the major axis", AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1)), {4, 0, 0}, 0.25, -4, -1, 4, 1},
        {"stretch past the major axis", AcGeMatrix3d::scaling(AcGeScale3d(1, 3, 1)), {0, 3, 0}, 2.0 / 3, -2, -3, 2, 3},
        {"mirror", AcGeMatrix3d::mirroring(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0))), {-2, 0, 0}, 0.5,
         -2, -1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A quarter arc from (2,0) to (0,1), so that moving its ends can be checked.
        AcDbEllipse e(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5, 0, PI / 2);
        AcGePoint3d before;
        e.getStartPoint(before);
        ASSERT_EQ(e.transformBy(c.m), Acad::eOk);
        EXPECT_TRUE(e.majorAxis().isEqualTo(c.major));
        EXPECT_NEAR(e.radiusRatio(), c.ratio, kTol);
        // The arc's ends move with the matrix.
        AcGePoint3d after;
        e.getStartPoint(after);
        AcGePoint3d endAfter;
        e.getEndPoint(endAfter);
        AcGePoint3d moved = c.m * before;
        // A mirror reverses the direction of travel, so the moved start may become either end.
        EXPECT_TRUE(after.isEqualTo(moved) || endAfter.isEqualTo(moved));
        AcDbEllipse fullCopy(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
        fullCopy.transformBy(c.m);
        ExpectBox(fullCopy, c.x0, c.y0, c.x1, c.y1);
    }
    AcGeMatrix3d shear;
    // The identity with x' = x + y is a shear. An ellipse cannot stay an ellipse of this form
    // under it, so the transform is refused.
    shear.entry[0][1] = 1;
    AcDbEllipse e(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
    EXPECT_EQ(e.transformBy(shear), Acad::eCannotScaleNonUniformly);
}

TEST_F(KindsTest, SplinePassesItsFitPoints) {
    // Four fit points with 4 in the order position, which gives degree 3 (order 26 gives degree 25
    // below). Each fit point sits at an integer parameter, so three spans end at 3.
    AcDbSpline spline(Points({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {6, 2, 0}}), 4, 0);
    double end = 0;
    spline.getEndParam(end);
    EXPECT_EQ(end, 3);
    for (int i = 0; i < 4; ++i) {
        AcGePoint3d fit, at;
        spline.getFitPointAt(i, fit);
        spline.getPointAtParam(i, at);
        EXPECT_TRUE(at.isEqualTo(fit)) << i;
        double param = -1;
        EXPECT_EQ(spline.getParamAtPoint(fit, param), Acad::eOk);
        EXPECT_NEAR(param, i, 1e-12);
    }
    EXPECT_FALSE(spline.isClosed());
    double length = 0;
    spline.getDistAtParam(end, length);
    // Each of the three chords between fit points has length sqrt(8), and the curve must be longer
    // than their sum but within 20 per cent of it.
    EXPECT_GT(length, 3 * std::sqrt(8.0));  // longer than the chords
    EXPECT_LT(length, 3 * std::sqrt(8.0) * 1.2);
    // A curve rising through a fit point swings past it.
    AcDbSpline swing(Points({{0, 0, 0}, {2, 2, 0}, {4, 1, 0}, {6, 1, 0}}), 4, 0);
    AcDbExtents ext;
    swing.getGeomExtents(ext);
    EXPECT_GT(ext.maxPoint().y, 2.0);

    // Drawing files carry the same curve as Bezier spans.
    std::vector<AcGePoint3d> bezier = arxsim::EntityAccess::BezierPoints(&spline);
    // Three cubic spans share their end points, giving 3 * 3 + 1 = 10 points; the second span
    // starts at index 3.
    ASSERT_EQ(bezier.size(), 10u);
    for (double t : {0.25, 0.5, 0.75}) {
        const AcGePoint3d* b = &bezier[3];  // the second span
        double u = 1 - t;
        AcGeVector3d v = b[0].asVector() * (u * u * u) + b[1].asVector() * (3 * u * u * t) +
                         b[2].asVector() * (3 * u * t * t) + b[3].asVector() * (t * t * t);
        AcGePoint3d on;
        spline.getPointAtParam(1 + t, on);
        ExpectPoint(on, v.x, v.y, v.z, 1e-12);
    }

    // Two fit points: a straight span of exact length.
    AcDbSpline straight(Points({{0, 0, 0}, {3, 4, 0}}), 2, 0);
    straight.getEndParam(end);
    straight.getDistAtParam(end, length);
    // Two fit points of order 2 give a straight span from (0,0) to (3,4), whose length is 5.
    EXPECT_NEAR(length, 5, 1e-12);

    // A tangent bends the start.
    AcDbSpline bent(Points({{0, 0, 0}, {3, 4, 0}}), AcGeVector3d(0, 1, 0), AcGeVector3d(), 4, 0);
    AcGePoint3d early;
    bent.getPointAtParam(1.0 / 16, early);
    EXPECT_LT(early.x, early.y);

    // Last fit point on the first: closed and smooth.
    AcDbSpline closed(Points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}), 4, 0);
    EXPECT_TRUE(closed.isClosed());
    AcGePoint3d s, e;
    closed.getStartPoint(s);
    closed.getEndPoint(e);
    EXPECT_TRUE(s.isEqualTo(e));
    double area = 0;
    closed.getArea(area);
    EXPECT_GT(area, 16);

    // Transform: the fit data follow exactly.
    spline.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1)));
    AcGePoint3d fit;
    spline.getFitPointAt(3, fit);
    ExpectPoint(fit, 7, 3, 1);
}

TEST_F(KindsTest, SplineOrderIsChecked) {
    AcGePoint3dArray fit = Points({{0, 0, 0}, {1, 1, 0}});
    // Orders 1 and 27 lie outside the accepted range: no fit data are kept, and setting degree 0
    // or 26 is refused.
    for (int order : {1, 27}) {
        AcDbSpline bad(fit, order, 0);
        EXPECT_FALSE(bad.hasFitData()) << order;
        EXPECT_EQ(bad.setFitData(fit, order - 1, 0, AcGeVector3d(), AcGeVector3d()), Acad::eInvalidInput);
    }
    AcDbSpline ok(fit, 26, 0);
    EXPECT_EQ(ok.degree(), 25);
    // The same bad order still reaches model space, and it is reported by a single
    // degenerate-entity advisory.
    arxsim::AddToModelSpace(m_db, new AcDbSpline(fit, 1, 0));
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "degenerate-entity"), 1u);
}

// A spline a drawing file gives by control points, knots and weights is the
// NURBS curve they make: a rational quadratic quarter of the unit circle.
TEST_F(KindsTest, SplineOfControlPointsIsItsNurbsCurve) {
    arxsim::SplineFileForm quarter;
    quarter.degree = 2;
    quarter.flags = 4 | 8;
    // Control points (1,0), (1,1) and (0,1) with the middle weight sqrt(0.5) = cos(PI/4) give an
    // exact quarter of the unit circle.
    quarter.control = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // A clamped knot vector of 3 + 2 + 1 = 6 values over a single span from 0 to 1.
    quarter.knots = {0, 0, 0, 1, 1, 1};
    quarter.weights = {1, std::sqrt(0.5), 1};
    AcDbSpline spline;
    ASSERT_EQ(arxsim::EntityAccess::SetFileForm(&spline, quarter), Acad::eOk);
    EXPECT_EQ(spline.degree(), 2);
    EXPECT_FALSE(spline.hasFitData());
    double end = 0;
    spline.getEndParam(end);
    // Seventeen evenly spaced parameters from start to end, each expected at distance 1 from the
    // origin.
    for (int k = 0; k <= 16; ++k) {
        AcGePoint3d p;
        spline.getPointAtParam(end * k / 16, p);
        EXPECT_NEAR(p.asVector().length(), 1.0, 1e-12) << k;
    }
    AcGePoint3d s, e;
    spline.getStartPoint(s);
    spline.getEndPoint(e);
    ExpectPoint(s, 1, 0, 0);
    ExpectPoint(e, 0, 1, 0);
    spline.transformBy(AcGeMatrix3d::translation(AcGeVector3d(2, 0, 0)));
    spline.getStartPoint(s);
    ExpectPoint(s, 3, 0, 0);
    // A translation moves only the control points; the weights stay as given.
    EXPECT_EQ(arxsim::EntityAccess::FileForm(&spline)->weights, quarter.weights);

    // Forms that make no curve are refused and change nothing.
    auto bad = [&](auto change) {
        arxsim::SplineFileForm f = quarter;
        change(f);
        return f;
    };
    const arxsim::SplineFileForm refused[] = {
        bad([](auto& f) { f.knots.pop_back(); }),
        bad([](auto& f) { f.knots = {0, 0, 1, 0.5, 1, 1}; }),
        bad([](auto& f) { f.knots = {1, 1, 1, 1, 1, 1}; }),
        bad([](auto& f) { f.weights = {1, 0, 1}; }),
        bad([](auto& f) { f.weights = {1, 1}; }),
        bad([](auto& f) { f.control.clear(); }),  // and no fit data either
    };
    for (const arxsim::SplineFileForm& f : refused) {
        AcDbSpline other;
        EXPECT_EQ(arxsim::EntityAccess::SetFileForm(&other, f), Acad::eInvalidInput);
        EXPECT_EQ(arxsim::EntityAccess::FileForm(&other), nullptr);
    }
    // New fit data make a spline of the stand-in's own again.
    EXPECT_EQ(spline.setFitData(Points({{0, 0, 0}, {1, 1, 0}}), 3, 0, AcGeVector3d(), AcGeVector3d()), Acad::eOk);
    EXPECT_EQ(arxsim::EntityAccess::FileForm(&spline), nullptr);
}

TEST_F(KindsTest, PolylinesOfStraightSegments) {
    // Four vertices, closed, so there are four edges. The sloped edges measure sqrt(8) and the
    // flat ones 2, giving a length of 4 + 2 * sqrt(8) and an area of 2 * sqrt(8).
    AcDb3dPolyline square(AcDb::k3dSimplePoly, Points({{0, 0, 0}, {2, 0, 2}, {2, 2, 2}, {0, 2, 0}}), true);
    double end = 0, length = 0, area = 0;
    square.getEndParam(end);
    EXPECT_EQ(end, 4);
    square.getDistAtParam(end, length);
    EXPECT_NEAR(length, 4 + 2 * std::sqrt(8.0), kTol);
    square.getArea(area);
    EXPECT_NEAR(area, 2 * std::sqrt(8.0), kTol);  // a tilted 2 x sqrt(8) rectangle
    AcGePoint3d p;
    square.getPointAtParam(0.5, p);
    ExpectPoint(p, 1, 0, 1);
    // On a closed polyline the end point is the first vertex again.
    square.getEndPoint(p);
    ExpectPoint(p, 0, 0, 0);
    double param = 0;
    // (0,1,0) is halfway along the closing edge from vertex 3 back to vertex 0, so its parameter
    // is 3.5.
    EXPECT_EQ(square.getParamAtPoint(AcGePoint3d(0, 1, 0), param), Acad::eOk);
    EXPECT_NEAR(param, 3.5, kTol);
    square.transformBy(AcGeMatrix3d::rotation(PI / 2, AcGeVector3d::kZAxis));
    // The quarter turn about z takes vertex 1 at (2,0,2) to (0,2,2).
    square.getPointAtParam(1, p);
    ExpectPoint(p, 0, 2, 2);

    // The elevation 5 is the z of every vertex, so the end point and the top of the extents carry
    // z = 5.
    AcDb2dPolyline flat(AcDb::k2dSimplePoly, Points({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}), 5.0, false);
    flat.getEndPoint(p);
    ExpectPoint(p, 3, 4, 5);
    AcDbExtents ext;
    flat.getGeomExtents(ext);
    ExpectPoint(ext.maxPoint(), 3, 4, 5);
    flat.transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 1)));
    EXPECT_EQ(flat.elevation(), 6);
    // Parameter 2 is at the end of both edges, 3 + 4 = 7 along the polyline.
    EXPECT_EQ(flat.getDistAtParam(2, length), Acad::eOk);
    EXPECT_NEAR(length, 7, kTol);
}

TEST_F(KindsTest, RaysAndConstructionLinesAreUnbounded) {
    AcDbRay ray;
    ray.setBasePoint(AcGePoint3d(1, 1, 0));
    // The direction is stored normalised, (0,2,0) becoming (0,1,0). As a result, distance equals
    // parameter: 3 at parameter 3.
    ray.setUnitDir(AcGeVector3d(0, 2, 0));
    EXPECT_TRUE(ray.unitDir().isEqualTo(AcGeVector3d(0, 1, 0)));
    double param = -1, dist = 0;
    EXPECT_EQ(ray.getStartParam(param), Acad::eOk);
    EXPECT_EQ(param, 0);
    EXPECT_EQ(ray.getEndParam(param), Acad::eNotApplicable);
    EXPECT_EQ(ray.getDistAtParam(3, dist), Acad::eOk);
    EXPECT_EQ(dist, 3);
    AcGePoint3d p;
    // (5,-4) lies behind the base point along (0,1), with projection -5, so the closest point
    // clamps to the base (1,1).
    ray.getClosestPointTo(AcGePoint3d(5, -4, 0), p);
    ExpectPoint(p, 1, 1);
    AcDbExtents ext;
    // An unbounded curve has no extents, and a zero direction is refused.
    EXPECT_EQ(ray.getGeomExtents(ext), Acad::eInvalidExtents);
    EXPECT_EQ(ray.setUnitDir(AcGeVector3d()), Acad::eInvalidInput);
    ray.transformBy(AcGeMatrix3d::rotation(PI / 2, AcGeVector3d::kZAxis));
    // A quarter turn takes (0,1,0) to (-1,0,0).
    EXPECT_TRUE(ray.unitDir().isEqualTo(AcGeVector3d(-1, 0, 0)));

    AcDbXline xline;
    xline.setBasePoint(AcGePoint3d(0, 0, 0));
    xline.setUnitDir(AcGeVector3d(1, 0, 0));
    EXPECT_EQ(xline.getStartParam(param), Acad::eNotApplicable);
    EXPECT_EQ(xline.getEndParam(param), Acad::eNotApplicable);
    // Unbounded both ways, so (-5,3) projects straight onto (-5,0) with no clamping.
    xline.getClosestPointTo(AcGePoint3d(-5, 3, 0), p);
    ExpectPoint(p, -5, 0);
    EXPECT_FALSE(xline.isKindOf(AcDbRay::desc()));
    EXPECT_TRUE(xline.isKindOf(AcDbCurve::desc()));
    // Window selections never hold them; extents of the drawing skip them.
    auto* appended = new AcDbXline();
    appended->setUnitDir(AcGeVector3d(1, 1, 0));
    arxsim::AddToModelSpace(m_db, appended);
    // The database extents stay inverted, minimum above maximum, because the construction line
    // adds nothing to them.
    EXPECT_GT(m_db->extmin().x, m_db->extmax().x);
}

TEST_F(KindsTest, MultilineTextBoxFollowsItsAttachment) {
    struct Case {
        AcDbMText::AttachmentPoint attachment;
        double width, rotation;
        double x0, y0, x1, y1;
    };
    // A text height of 1 plus 5/3 for the line step gives two lines. The longest line, ABCD,
    // measures 4 * 0.6 = 2.4.
    const double h = 1 + 5.0 / 3;  // two lines of height 1
    const Case cases[] = {
        {AcDbMText::kTopLeft, 0, 0, 0, -h, 2.4, 0},
        {AcDbMText::kMiddleCenter, 0, 0, -1.2, -h / 2, 1.2, h / 2},
        {AcDbMText::kBottomRight, 0, 0, -2.4, 0, 0, h},
        {AcDbMText::kBottomLeft, 10, 0, 0, 0, 10, h},
        {AcDbMText::kTopLeft, 0, PI / 2, 0, 0, h, 2.4},
    };
    for (const Case& c : cases) {
        AcDbMText mtext;
        mtext.setContents(L"AB\\PABCD");
        mtext.setTextHeight(1);
        mtext.setAttachment(c.attachment);
        mtext.setWidth(c.width);
        mtext.setRotation(c.rotation);
        ExpectBox(mtext, c.x0, c.y0, c.x1, c.y1);
    }
    AcDbMText mtext;
    mtext.setContents(L"孔");
    mtext.setTextHeight(2);
    // Mirrored across x = 5, the location (0,0) goes to (10,0), while the rotation stays 0.
    mtext.transformBy(AcGeMatrix3d::mirroring(AcGeLine3d(AcGePoint3d(5, 0, 0), AcGePoint3d(5, 1, 0))));
    EXPECT_EQ(mtext.rotation(), 0);  // stays readable
    ExpectPoint(mtext.location(), 10, 0);
    // A height of 0 is refused, and an empty text has no extents.
    EXPECT_EQ(mtext.setTextHeight(0), Acad::eInvalidInput);
    AcDbExtents ext;
    AcDbMText empty;
    EXPECT_EQ(empty.getGeomExtents(ext), Acad::eInvalidExtents);

    // Appended without a style: the current text style.
    auto* appended = new AcDbMText();
    appended->setContents(L"x");
    AcDbObjectId id = arxsim::AddToModelSpace(m_db, appended);
    AcDbMText* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(open->textStyle(), m_db->textstyle());
    open->close();
}

TEST_F(KindsTest, RegionsFromClosedCurvesAndChains) {
    // Each call allocates a new line; the loop deletes every case's curves after the case runs.
    auto line = [](double x0, double y0, double x1, double y1) {
        return new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
    };
    struct Case {
        const char* what;
        std::vector<AcDbCurve*> curves;
        Acad::ErrorStatus status;
        std::vector<double> areas;
    };
    auto* bulged = new AcDbPolyline();
    bulged->addVertexAt(0, AcGePoint2d(0, 0), 0);
    // The bulge of 1 on the edge from (2,0) to (2,2) is a half circle of radius 1, adding PI/2 to
    // the square's area of 4.
    bulged->addVertexAt(1, AcGePoint2d(2, 0), 1);  // a half circle bulging out of the square
    bulged->addVertexAt(2, AcGePoint2d(2, 2), 0);
    bulged->addVertexAt(3, AcGePoint2d(0, 2), 0);
    bulged->setClosed(true);
    Case cases[] = {
        {"square of lines in any order and direction",
         {line(0, 0, 2, 0), line(0, 2, 2, 2), line(2, 2, 2, 0), line(0, 0, 0, 2)},
         Acad::eOk,
         {4}},
        {"circle and ellipse",
         {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1),
          new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5)},
         Acad::eOk,
         {PI, 2 * PI}},
        {"bulged polyline", {bulged}, Acad::eOk, {4 + PI / 2}},
        {"chain that does not close", {line(0, 0, 2, 0), line(2, 0, 2, 2)}, Acad::eInvalidInput, {}},
        {"nothing", {}, Acad::eInvalidInput, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcDbVoidPtrArray curves, regions;
        for (AcDbCurve* curve : c.curves) curves.append(curve);
        EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), c.status);
        // Asserted so that a count mismatch stops before the areas are indexed. A failing case
        // must return no regions.
        ASSERT_EQ(regions.length(), static_cast<int>(c.areas.size()));
        for (int i = 0; i < regions.length(); ++i) {
            // The regions come back as raw pointers owned by the caller and are deleted here.
            std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[i]));
            double area = 0;
            region->getArea(area);
            EXPECT_NEAR(area, c.areas[static_cast<size_t>(i)], 1e-9);
        }
        for (AcDbCurve* curve : c.curves) delete curve;
    }
    // A text among the curves: no region at all.
    AcDbText text(AcGePoint3d(0, 0, 0), L"T");
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1);
    AcDbVoidPtrArray mixed, regions;
    mixed.append(&circle);
    mixed.append(&text);
    // One curve that is not a curve fails the whole call, so even the circle gives no region.
    EXPECT_EQ(AcDbRegion::createFromCurves(mixed, regions), Acad::eInvalidInput);
    EXPECT_EQ(regions.length(), 0);

    // Transforms scale the area; a stretch is refused.
    AcDbVoidPtrArray one;
    one.append(&circle);
    // The array is reused; the failed call above left it empty, so the new region sits at index 0.
    ASSERT_EQ(AcDbRegion::createFromCurves(one, regions), Acad::eOk);
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[0]));
    // Scaling by 2 about (1,0,0) moves the centre (0,0) to (-1,0) and makes the radius 2. The area
    // and perimeter are then both 4 * PI, and the box runs from (-3,-2) to (1,2).
    EXPECT_EQ(region->transformBy(AcGeMatrix3d::scaling(2, AcGePoint3d(1, 0, 0))), Acad::eOk);
    double area = 0, perimeter = 0;
    region->getArea(area);
    region->getPerimeter(perimeter);
    EXPECT_NEAR(area, 4 * PI, 1e-9);
    EXPECT_NEAR(perimeter, 4 * PI, 1e-9);
    ExpectBox(*region, -3, -2, 1, 2);
    EXPECT_EQ(region->transformBy(AcGeMatrix3d::scaling(AcGeScale3d(2, 1, 1))), Acad::eCannotScaleNonUniformly);
}

TEST_F(KindsTest, HatchLoopsComeFromClosedBoundaries) {
    AcDbObjectId big = arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 4));
    AcDbObjectId open = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbObjectId text = arxsim::AddToModelSpace(m_db, new AcDbText(AcGePoint3d(0, 0, 0), L"T"));
    AcDbHatch hatch;
    hatch.setPattern(AcDbHatch::kPreDefined, L"SOLID");
    EXPECT_TRUE(hatch.isSolidFill());
    EXPECT_EQ(hatch.setPattern(AcDbHatch::kPreDefined, L""), Acad::eInvalidInput);
    // An open line, a text and a null id each fail the whole loop together with the circle,
    // leaving no loop added.
    for (AcDbObjectId bad : {open, text, AcDbObjectId::kNull}) {
        AcDbObjectIdArray ids;
        ids.append(big);
        ids.append(bad);
        EXPECT_EQ(hatch.appendLoop(AcDbHatch::kExternal, ids), Acad::eInvalidInput);
        EXPECT_EQ(hatch.numLoops(), 0);
    }
    AcDbObjectIdArray ids;
    ids.append(big);
    ASSERT_EQ(hatch.appendLoop(AcDbHatch::kExternal, ids), Acad::eOk);
    AcDbObjectIdArray assoc;
    // The loop keeps the circle as its single associated boundary.
    hatch.getAssocObjIdsAt(0, assoc);
    EXPECT_EQ(assoc.length(), 1);
    EXPECT_EQ(assoc[0], big);
    ExpectBox(hatch, -4, -4, 4, 4);
    // Moving by (10,0,3) shifts the box 10 in x, and the z of 3 becomes the elevation.
    hatch.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 3)));
    ExpectBox(hatch, 6, -4, 14, 4);
    EXPECT_EQ(hatch.elevation(), 3);
    double area = 0;
    hatch.getArea(area);
    // The area comes from the radius-4 circle, PI * 4 * 4.
    EXPECT_NEAR(area, 16 * PI, 1e-9);

    // Appended without loops: reported as degenerate.
    auto* empty = new AcDbHatch();
    arxsim::AddToModelSpace(m_db, empty);
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "degenerate-entity"), 1u);
}

}  // namespace
