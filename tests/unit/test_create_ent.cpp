// The drawing library's entity creators: each entity in model space with its
// geometry and the drawing's current properties; degenerate input adds nothing.
#include <cmath>
#include <functional>

#include "CreateEnt.h"
#include "SymbolTables.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "arxinner/symtab.h"

namespace {

// Tolerance for coordinates, radii, angles and bulges computed by the creators.
constexpr double kTol = 1e-9;

class CreateTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    // The live model-space entities.
    int ModelCount() {
        // Erased ids are skipped so that an entity a creator appended and then erased does not
        // count as added.
        int n = 0;
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId());
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(space))
            if (!id.isErased()) ++n;
        return n;
    }
    // z defaults to 0 for the many cases built from 2D points.
    static void ExpectPoint(const AcGePoint3d& p, double x, double y, double z = 0) {
        EXPECT_NEAR(p.x, x, kTol);
        EXPECT_NEAR(p.y, y, kTol);
        EXPECT_NEAR(p.z, z, kTol);
    }
    static void ExpectVertices(const AcDbPolyline* pline, std::vector<std::array<double, 3>> expected) {
        // Each expected triple is x, y and bulge. The size check stops the loop from reading
        // vertices the polyline does not have.
        ASSERT_EQ(pline->numVerts(), expected.size());
        for (unsigned i = 0; i < expected.size(); ++i) {
            AcGePoint2d p;
            double bulge = 0;
            pline->getPointAt(i, p);
            pline->getBulgeAt(i, bulge);
            EXPECT_NEAR(p.x, expected[i][0], kTol) << i;
            EXPECT_NEAR(p.y, expected[i][1], kTol) << i;
            EXPECT_NEAR(bulge, expected[i][2], kTol) << i;
        }
    }
    AcDbDatabase* m_db = nullptr;
};

// Builds the point arrays the polyline and spline creators take from brace lists.
AcGePoint2dArray Points2d(std::initializer_list<AcGePoint2d> pts) {
    AcGePoint2dArray out;
    for (const AcGePoint2d& p : pts) out.append(p);
    return out;
}
AcGePoint3dArray Points3d(std::initializer_list<AcGePoint3d> pts) {
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : pts) out.append(p);
    return out;
}

TEST_F(CreateTest, EachCreatorAddsItsEntityWithTheCurrentProperties) {
    // Makes MARK the current layer before any creator runs. The loop then expects every entity on
    // MARK with ByLayer colour and linetype, which are the current properties.
    AcDbObjectId mark = GetOrCreateLayer(L"MARK", 3);
    ASSERT_EQ(m_db->setClayer(mark), Acad::eOk);
    // The text style passed explicitly; text and multiline text made with it must carry it.
    AcDbObjectId ostrel = GetTableTextStyle();
    // The current text style, which the forms given AcDbObjectId::kNull must fall back to.
    AcDbObjectId standard = m_db->textstyle();

    struct Case {
        const char* what;
        std::function<AcDbObjectId()> create;
        std::function<void(AcDbEntity*)> check;
    };
    const double pi = PI;
    const Case cases[] = {
        {"line", [] { return CreateLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)); },
         [](AcDbEntity* e) {
             auto* line = AcDbLine::cast(e);
             ASSERT_TRUE(line);
             ExpectPoint(line->startPoint(), 1, 2, 3);
             ExpectPoint(line->endPoint(), 4, 5, 6);
         }},
        {"text", [&] { return CreateText(AcGePoint3d(1, 1, 0), L"孔A", ostrel, 3.5, pi / 2); },
         [&](AcDbEntity* e) {
             auto* text = AcDbText::cast(e);
             ASSERT_TRUE(text);
             EXPECT_EQ(text->textString(), L"孔A");
             EXPECT_EQ(text->textStyle(), ostrel);
             EXPECT_EQ(text->height(), 3.5);
             EXPECT_NEAR(text->rotation(), pi / 2, kTol);
             ExpectPoint(text->position(), 1, 1);
             // In this form the alignment point is the insertion point itself, (1,1).
             ExpectPoint(text->alignmentPoint(), 1, 1);
         }},
        {"text without a style takes the current one",
         [] { return CreateText(AcGePoint3d(0, 0, 0), L"A", 2.0, 0.8, L"BL", AcDbObjectId::kNull); },
         [&](AcDbEntity* e) {
             auto* text = AcDbText::cast(e);
             ASSERT_TRUE(text);
             // A null style id falls back to the current style. Width factor and height are kept
             // as given, and rotation defaults to 0.
             EXPECT_EQ(text->textStyle(), standard);
             EXPECT_EQ(text->widthFactor(), 0.8);
             EXPECT_EQ(text->height(), 2.0);
             EXPECT_EQ(text->rotation(), 0.0);
         }},
        {"multiline text", [&] { return CreateMText(AcGePoint3d(5, 5, 0), L"第一行\\P2", ostrel, 2.5, 40); },
         [&](AcDbEntity* e) {
             auto* mtext = AcDbMText::cast(e);
             ASSERT_TRUE(mtext);
             EXPECT_EQ(mtext->contents(), L"第一行\\P2");
             EXPECT_EQ(mtext->textStyle(), ostrel);
             EXPECT_EQ(mtext->textHeight(), 2.5);
             EXPECT_EQ(mtext->width(), 40);
             EXPECT_EQ(mtext->attachment(), AcDbMText::kBottomLeft);
             // kBottomLeft is attachment value 7. This is checked as a number too, so the enum and
             // the stored code must agree.
             EXPECT_EQ(static_cast<int>(mtext->attachment()), 7);
             ExpectPoint(mtext->location(), 5, 5);
         }},
        {"multiline text without a style",
         [] { return CreateMText(AcGePoint3d(0, 0, 0), L"x", AcDbObjectId::kNull, 2.5, 0); },
         [&](AcDbEntity* e) { EXPECT_EQ(AcDbMText::cast(e)->textStyle(), standard); }},
        {"circle with a normal", [] { return CreateCircle(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 0, -2), 3); },
         [](AcDbEntity* e) {
             auto* circle = AcDbCircle::cast(e);
             ASSERT_TRUE(circle);
             ExpectPoint(circle->center(), 1, 1, 1);
             // The normal (0,0,-2) is stored normalised to (0,0,-1); the radius stays 3.
             EXPECT_TRUE(circle->normal().isEqualTo(AcGeVector3d(0, 0, -1)));
             EXPECT_EQ(circle->radius(), 3);
         }},
        {"circle about a centre", [] { return CreateCircle(AcGePoint3d(1, 2, 0), 3); },
         [](AcDbEntity* e) {
             auto* circle = AcDbCircle::cast(e);
             ASSERT_TRUE(circle);
             // Without a normal, the circle lies in the XY plane.
             EXPECT_TRUE(circle->normal().isEqualTo(AcGeVector3d::kZAxis));
             EXPECT_EQ(circle->radius(), 3);
         }},
        {"circle on a diameter", [] { return CreateCircle(AcGePoint2d(0, 0), AcGePoint2d(4, 0)); },
         [](AcDbEntity* e) {
             auto* circle = AcDbCircle::cast(e);
             ASSERT_TRUE(circle);
             // Ends of a diameter (0,0) and (4,0) give the midpoint (2,0) as centre and half their
             // distance, 2, as radius.
             ExpectPoint(circle->center(), 2, 0);
             EXPECT_NEAR(circle->radius(), 2, kTol);
         }},
        {"circle through three points",
         [] { return CreateCircle(AcGePoint2d(0, 0), AcGePoint2d(2, 2), AcGePoint2d(4, 0)); },
         [](AcDbEntity* e) {
             auto* circle = AcDbCircle::cast(e);
             ASSERT_TRUE(circle);
             // (0,0), (2,2) and (4,0) are each 2 away from (2,0), so that is the circle.
             ExpectPoint(circle->center(), 2, 0);
             EXPECT_NEAR(circle->radius(), 2, kTol);
         }},
        {"arc", [] { return CreateArc(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2, 0.5, 1.5); },
         [](AcDbEntity* e) {
             auto* arc = AcDbArc::cast(e);
             ASSERT_TRUE(arc);
             EXPECT_EQ(arc->radius(), 2);
             EXPECT_NEAR(arc->startAngle(), 0.5, kTol);
             EXPECT_NEAR(arc->endAngle(), 1.5, kTol);
         }},
        {"arc about a 2D centre", [&] { return CreateArc(AcGePoint2d(1, 1), 2, 0, pi); },
         [](AcDbEntity* e) {
             auto* arc = AcDbArc::cast(e);
             ASSERT_TRUE(arc);
             ExpectPoint(arc->center(), 1, 1);
             EXPECT_TRUE(arc->normal().isEqualTo(AcGeVector3d::kZAxis));
         }},
        {"arc through three points counter-clockwise",
         [] { return CreateArc(AcGePoint2d(2, 0), AcGePoint2d(0, 2), AcGePoint2d(-2, 0)); },
         [&](AcDbEntity* e) {
             auto* arc = AcDbArc::cast(e);
             ASSERT_TRUE(arc);
             // Counter-clockwise through (2,0), (0,2) and (-2,0): centre at the origin, radius 2,
             // running from angle 0 to π.
             ExpectPoint(arc->center(), 0, 0);
             EXPECT_NEAR(arc->radius(), 2, kTol);
             EXPECT_NEAR(arc->startAngle(), 0, kTol);
             EXPECT_NEAR(arc->endAngle(), pi, kTol);
         }},
        {"arc through three points clockwise still passes the second",
         [] { return CreateArc(AcGePoint2d(-2, 0), AcGePoint2d(0, -2), AcGePoint2d(2, 0)); },
         [&](AcDbEntity* e) {
             auto* arc = AcDbArc::cast(e);
             ASSERT_TRUE(arc);
             double param = 0;
             // The points (-2,0), (0,-2), (2,0) are taken clockwise. The arc is stored
             // counter-clockwise from π round to 0, through 3π/2, so (0,-2) lies on it, and
             // finding a parameter there proves it.
             EXPECT_EQ(arc->getParamAtPoint(AcGePoint3d(0, -2, 0), param), Acad::eOk);
             EXPECT_NEAR(arc->startAngle(), pi, kTol);
             EXPECT_NEAR(arc->endAngle(), 0, kTol);
         }},
        {"arc from a start about a centre by an angle",
         [&] { return CreateArc(AcGePoint2d(3, 1), AcGePoint2d(1, 1), pi / 2); },
         [&](AcDbEntity* e) {
             auto* arc = AcDbArc::cast(e);
             ASSERT_TRUE(arc);
             // Start (3,1) about centre (1,1) gives radius 2 and start angle 0. The sweep of π/2
             // ends the arc at π/2.
             EXPECT_NEAR(arc->radius(), 2, kTol);
             EXPECT_NEAR(arc->startAngle(), 0, kTol);
             EXPECT_NEAR(arc->endAngle(), pi / 2, kTol);
         }},
        {"arc from a start about a centre to an end",
         [] { return CreateArc(AcGePoint2d(0, 2), AcGePoint2d(0, 0), AcGePoint2d(-5, 0), kArcAboutCentre); },
         [&](AcDbEntity* e) {
             auto* arc = AcDbArc::cast(e);
             ASSERT_TRUE(arc);
             // Start (0,2) about the origin fixes radius 2 and start angle π/2. The end point
             // (-5,0) only sets the end direction, π, not the radius.
             EXPECT_NEAR(arc->radius(), 2, kTol);
             EXPECT_NEAR(arc->startAngle(), pi / 2, kTol);
             EXPECT_NEAR(arc->endAngle(), pi, kTol);
         }},
        {"polyline", [] { return CreatePolyline(Points2d({{0, 0}, {1, 0}, {1, 1}}), 0.5); },
         [&](AcDbEntity* e) {
             auto* pline = AcDbPolyline::cast(e);
             ASSERT_TRUE(pline);
             ExpectVertices(pline, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
             EXPECT_FALSE(pline->isClosed());
             double s = 0, w = 0;
             // Width 0.5 at the last vertex shows the one width was applied along the whole
             // polyline. The polyline stays open.
             pline->getWidthsAt(2, s, w);
             EXPECT_EQ(s, 0.5);
             EXPECT_EQ(w, 0.5);
         }},
        {"polyline of two points", [] { return CreatePolyline(AcGePoint2d(0, 0), AcGePoint2d(3, 4), 0); },
         [&](AcDbEntity* e) { ExpectVertices(AcDbPolyline::cast(e), {{0, 0, 0}, {3, 4, 0}}); }},
        {"3D polyline", [] { return Create3dPolyline(Points3d({{0, 0, 0}, {1, 0, 1}, {1, 1, 2}})); },
         [](AcDbEntity* e) {
             auto* pline = AcDb3dPolyline::cast(e);
             ASSERT_TRUE(pline);
             // A 3D polyline of three plain vertices, not closed.
             EXPECT_EQ(pline->polyType(), AcDb::k3dSimplePoly);
             EXPECT_FALSE(pline->isClosed());
             ASSERT_EQ(pline->numVerts(), 3);
             AcGePoint3d p;
             pline->getVertexAt(2, p);
             ExpectPoint(p, 1, 1, 2);
         }},
        {"square polygon", [] { return CreatePolygon(AcGePoint2d(0, 0), 4, 1, 0); },
         [&](AcDbEntity* e) {
             auto* pline = AcDbPolyline::cast(e);
             ASSERT_TRUE(pline);
             // Four sides on radius 1 at rotation 0 put the vertices at 0, π/2, π and 3π/2 on the
             // unit circle, starting at (1,0). The figure is closed.
             ExpectVertices(pline, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
             EXPECT_TRUE(pline->isClosed());
         }},
        {"rectangle from corners in any order", [] { return CreateRectangle(AcGePoint2d(10, 0), AcGePoint2d(0, 5)); },
         [&](AcDbEntity* e) {
             auto* pline = AcDbPolyline::cast(e);
             ASSERT_TRUE(pline);
             // Corners given as (10,0) and (0,5) are ordered from the minimum corner, (0,0), then
             // counter-clockwise.
             ExpectVertices(pline, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}});
             EXPECT_TRUE(pline->isClosed());
         }},
        {"polyline circle", [] { return CreatePolyCircle(AcGePoint2d(1, 1), 2, 0.1); },
         [&](AcDbEntity* e) {
             auto* pline = AcDbPolyline::cast(e);
             ASSERT_TRUE(pline);
             // Centre (1,1) radius 2: two bulge-1 half circles from (3,1) to (-1,1) and back, with
             // the start repeated. The area checks it is a whole circle: π·2² = 4π.
             ExpectVertices(pline, {{3, 1, 1}, {-1, 1, 1}, {3, 1, 1}});
             EXPECT_TRUE(pline->isClosed());
             double area = 0;
             pline->getArea(area);
             EXPECT_NEAR(area, 4 * pi, 1e-9);
         }},
        {"polyline arc", [&] { return CreatePolyArc(AcGePoint2d(0, 0), 1, 0, pi / 2); },
         [&](AcDbEntity* e) {
             auto* pline = AcDbPolyline::cast(e);
             ASSERT_TRUE(pline);
             // A quarter arc of radius 1 from 0 to π/2 has bulge tan(sweep / 4) = tan(π/8). The
             // walked length is π/2.
             ExpectVertices(pline, {{1, 0, std::tan(pi / 8)}, {0, 1, 0}});
             EXPECT_FALSE(pline->isClosed());
             double end = 0, length = 0;
             pline->getEndParam(end);
             pline->getDistAtParam(end, length);
             EXPECT_NEAR(length, pi / 2, 1e-9);
         }},
        {"ellipse", [] { return CreateEllipse(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, 3, 0), 0.5); },
         [&](AcDbEntity* e) {
             auto* ellipse = AcDbEllipse::cast(e);
             ASSERT_TRUE(ellipse);
             // A full ellipse from 0 to 2π counts as closed. The major axis and ratio are kept as
             // given.
             EXPECT_TRUE(ellipse->majorAxis().isEqualTo(AcGeVector3d(0, 3, 0)));
             EXPECT_EQ(ellipse->radiusRatio(), 0.5);
             EXPECT_EQ(ellipse->startAngle(), 0.0);
             EXPECT_EQ(ellipse->endAngle(), 6.283185307179586);
             EXPECT_TRUE(ellipse->isClosed());
         }},
        {"ellipse in a box", [] { return CreateEllipse(AcGePoint2d(0, 0), AcGePoint2d(4, 2)); },
         [](AcDbEntity* e) {
             auto* ellipse = AcDbEllipse::cast(e);
             ASSERT_TRUE(ellipse);
             // Box (0,0)-(4,2): centre (2,1). It is wider than tall, so the major axis is along x
             // with half-width 2, and the ratio is 1 / 2 = 0.5.
             ExpectPoint(ellipse->center(), 2, 1);
             EXPECT_TRUE(ellipse->majorAxis().isEqualTo(AcGeVector3d(2, 0, 0)));
             EXPECT_EQ(ellipse->radiusRatio(), 0.5);
         }},
        {"ellipse in a box taller than wide", [] { return CreateEllipse(AcGePoint2d(4, 6), AcGePoint2d(2, 0)); },
         [](AcDbEntity* e) {
             auto* ellipse = AcDbEllipse::cast(e);
             ASSERT_TRUE(ellipse);
             // Box (4,6)-(2,0) is 2 wide and 6 tall. The major axis goes along y with half-height
             // 3, the ratio is 1/3, and the extents match the box whichever order the corners come
             // in.
             ExpectPoint(ellipse->center(), 3, 3);
             EXPECT_TRUE(ellipse->majorAxis().isEqualTo(AcGeVector3d(0, 3, 0)));
             EXPECT_NEAR(ellipse->radiusRatio(), 1.0 / 3, kTol);
             AcDbExtents ext;
             ellipse->getGeomExtents(ext);
             ExpectPoint(ext.minPoint(), 2, 0);
             ExpectPoint(ext.maxPoint(), 4, 6);
         }},
        {"spline", [] { return CreateSpline(Points3d({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), 4, 0.0); },
         [](AcDbEntity* e) {
             auto* spline = AcDbSpline::cast(e);
             ASSERT_TRUE(spline);
             EXPECT_EQ(spline->numFitPoints(), 4);
             // Order 4 gives degree 3; all four fit points are kept in order.
             EXPECT_EQ(spline->degree(), 3);
             AcGePoint3d p;
             spline->getFitPointAt(3, p);
             ExpectPoint(p, 3, 1);
         }},
        {"spline with tangents",
         [] {
             return CreateSpline(Points3d({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}), AcGeVector3d(0, 1, 0),
                                 AcGeVector3d(0, -1, 0), 3, 0.1);
         },
         [](AcDbEntity* e) {
             auto* spline = AcDbSpline::cast(e);
             ASSERT_TRUE(spline);
             AcGePoint3dArray fit;
             int degree = 0;
             double tol = 0;
             bool tangents = false;
             AcGeVector3d st, et;
             EXPECT_EQ(spline->getFitData(fit, degree, tol, tangents, st, et), Acad::eOk);
             // Order 3 gives degree 2. The fit tolerance 0.1 and both end tangents are stored with
             // the fit data.
             EXPECT_EQ(degree, 2);
             EXPECT_EQ(tol, 0.1);
             EXPECT_TRUE(tangents);
             EXPECT_TRUE(st.isEqualTo(AcGeVector3d(0, 1, 0)));
             EXPECT_TRUE(et.isEqualTo(AcGeVector3d(0, -1, 0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each creator must return a real id and add exactly one model-space entity.
        int before = ModelCount();
        AcDbObjectId id = c.create();
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(ModelCount(), before + 1);
        AcDbEntity* entity = nullptr;
        // Opened for read and closed after the check, so that OpenObjectCount is 0 once all cases
        // have run.
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(entity->ownerId(), m_db->modelSpaceId());
        EXPECT_EQ(entity->layerId(), mark);
        EXPECT_EQ(entity->layer(), L"MARK");
        EXPECT_TRUE(entity->color().isByLayer());
        EXPECT_EQ(entity->linetypeId(), m_db->byLayerLinetype());
        AcDbExtents ext;
        // Extents must be computable for every kind created.
        EXPECT_EQ(entity->getGeomExtents(ext), Acad::eOk);
        c.check(entity);
        entity->close();
    }
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
    // None of the creators prints anything on success.
    EXPECT_EQ(Transcript(), "");
}

// Codes are case-insensitive ("mc" equals "MC"). Unrecognised ones ("TR") and the empty code fall
// back to left/base.
TEST_F(CreateTest, TextAlignmentCodes) {
    struct Case {
        const wchar_t* code;
        AcDb::TextHorzMode h;
        AcDb::TextVertMode v;
    };
    const Case cases[] = {
        {L"MC", AcDb::kTextCenter, AcDb::kTextVertMid}, {L"mc", AcDb::kTextCenter, AcDb::kTextVertMid},
        {L"Ml", AcDb::kTextLeft, AcDb::kTextVertMid},   {L"BL", AcDb::kTextLeft, AcDb::kTextBottom},
        {L"TR", AcDb::kTextLeft, AcDb::kTextBase},      {L"", AcDb::kTextLeft, AcDb::kTextBase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::ToUtf8(c.code));
        // Every code keeps the given point (10,20) as the alignment point.
        AcDbObjectId id = CreateText(AcGePoint3d(10, 20, 0), L"AB", 2.0, 0.8, c.code, AcDbObjectId::kNull);
        AcDbText* text = nullptr;
        ASSERT_EQ(acdbOpenObject(text, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(text->horizontalMode(), c.h);
        EXPECT_EQ(text->verticalMode(), c.v);
        ExpectPoint(text->alignmentPoint(), 10, 20);
        // The box sits on the point as the mode says: "AB" is 2 * 0.6 * 2.0 * 0.8 wide.
        AcDbExtents ext;
        text->getGeomExtents(ext);
        // 2 characters × 0.6 × height 2.0 × width factor 0.8 = 1.92. Centred text therefore starts
        // at x 10 - 0.96 = 9.04. Middle modes put the box bottom one half-height below 20, at 19.
        // Left/base starts the box at the point itself, and the position equals it.
        double width = 1.92;
        if (c.h == AcDb::kTextCenter) {
            ExpectPoint(ext.minPoint(), 10 - width / 2, 19);
        } else if (c.v == AcDb::kTextVertMid) {
            ExpectPoint(ext.minPoint(), 10, 19);
        } else {
            ExpectPoint(ext.minPoint(), 10, 20);
            ExpectPoint(text->position(), 10, 20);
        }
        text->close();
    }
}

TEST_F(CreateTest, DegenerateInputAddsNothing) {
    struct Case {
        const char* what;
        std::function<AcDbObjectId()> create;
    };
    // Polygons with fewer than three sides, boxes with zero width or height, and collinear or
    // coincident points that define no circle are all refused.
    const Case cases[] = {
        {"polygon of no sides", [] { return CreatePolygon(AcGePoint2d(0, 0), 0, 1); }},
        {"polygon of two sides", [] { return CreatePolygon(AcGePoint2d(0, 0), 2, 1); }},
        {"polygon of negative sides", [] { return CreatePolygon(AcGePoint2d(0, 0), -3, 1); }},
        {"ellipse in a box without width", [] { return CreateEllipse(AcGePoint2d(1, 0), AcGePoint2d(1, 5)); }},
        {"ellipse in a box without height", [] { return CreateEllipse(AcGePoint2d(0, 2), AcGePoint2d(5, 2)); }},
        {"ellipse in a box of one point", [] { return CreateEllipse(AcGePoint2d(3, 3), AcGePoint2d(3, 3)); }},
        {"circle through collinear points",
         [] { return CreateCircle(AcGePoint2d(0, 0), AcGePoint2d(1, 1), AcGePoint2d(2, 2)); }},
        {"circle through coincident points",
         [] { return CreateCircle(AcGePoint2d(1, 1), AcGePoint2d(1, 1), AcGePoint2d(4, 0)); }},
        {"arc through collinear points",
         [] { return CreateArc(AcGePoint2d(0, 0), AcGePoint2d(1, 0), AcGePoint2d(2, 0)); }},
        {"arc through coincident points",
         [] { return CreateArc(AcGePoint2d(0, 0), AcGePoint2d(0, 0), AcGePoint2d(0, 0)); }},
    };
    for (const Case& c : cases) {
        int before = ModelCount();
        EXPECT_TRUE(c.create().isNull()) << c.what;
        EXPECT_EQ(ModelCount(), before) << c.what;
    }
    // Nothing built for a refused shape is left unowned, and no diagnostics are raised.
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
    EXPECT_TRUE(sim::Diagnostics().empty());
}

// The spline order must lie in 2..26. In release builds both overloads return null for 1 and 27
// and add nothing. Debug builds abort on the assertion text, and the bounds 2 and 26 themselves
// are accepted.
TEST_F(CreateTest, SplineOrderOutsideItsRange) {
    AcGePoint3dArray fit = Points3d({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
#ifdef NDEBUG
    for (int order : {1, 27}) {
        EXPECT_TRUE(CreateSpline(fit, order, 0.0).isNull()) << order;
        EXPECT_TRUE(CreateSpline(fit, AcGeVector3d::kXAxis, AcGeVector3d::kXAxis, order, 0.0).isNull()) << order;
    }
    EXPECT_EQ(ModelCount(), 0);
#else
    EXPECT_DEATH(CreateSpline(fit, 27, 0.0), "order >= 2 && order <= 26");
#endif
    for (int order : {2, 26}) EXPECT_FALSE(CreateSpline(fit, order, 0.0).isNull()) << order;
}

TEST_F(CreateTest, RegionsFromCurvesTakePartOnlyWhenTheyAreCurves) {
    AcDbObjectId circle = CreateCircle(AcGePoint3d(0, 0, 0), 1);
    AcDbObjectId text = CreateText(AcGePoint3d(0, 0, 0), L"T", AcDbObjectId::kNull, 1, 0);
    // Text is not a curve and the bad serial cannot be opened, so only the circle, the rectangle
    // and the line-plus-arc chain may become regions.
    AcDbObjectId rect = CreateRectangle(AcGePoint2d(10, 0), AcGePoint2d(14, 3));
    // A closing chain: two lines and an arc.
    AcDbObjectId l1 = CreateLine(AcGePoint3d(20, 0, 0), AcGePoint3d(24, 0, 0));
    // Radius 2 about (22,0) from 0 to π joins (24,0) back to (20,0), closing the line into a half
    // disc.
    AcDbObjectId arc = CreateArc(AcGePoint2d(22, 0), 2, 0, PI);
    AcDbObjectIdArray ids;
    for (AcDbObjectId id : {circle, text, rect, l1, arc}) ids.append(id);
    ids.append(AcDbObjectId::fromSerial(999999999));  // cannot be opened
    AcDbObjectId mark = GetOrCreateLayer(L"MARK", 3);
    // The layer is set after the curves exist, so the regions must take the current layer at
    // creation time.
    m_db->setClayer(mark);

    AcDbObjectIdArray regions = CreateRegions(ids);
    ASSERT_EQ(regions.length(), 3);
    // Areas in input order: the unit circle gives π, the 4 × 3 rectangle gives 12, and the half
    // disc of radius 2 gives π·4/2 = 2π.
    const double areas[] = {PI, 12, 2 * PI};
    for (int i = 0; i < regions.length(); ++i) {
        AcDbRegion* region = nullptr;
        ASSERT_EQ(acdbOpenObject(region, regions[i], AcDb::kForRead), Acad::eOk);
        double area = 0;
        region->getArea(area);
        EXPECT_NEAR(area, areas[i], 1e-9) << i;
        EXPECT_EQ(region->layerId(), mark);
        region->close();
    }
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);

    // A chain that does not close makes nothing, and leaves nothing behind.
    AcDbObjectIdArray open;
    open.append(CreateLine(AcGePoint3d(0, 10, 0), AcGePoint3d(5, 10, 0)));
    open.append(circle);
    int before = ModelCount();
    // The circle here would close by itself. The empty result shows that one open curve makes the
    // whole call return no regions and add no entities.
    EXPECT_EQ(CreateRegions(open).length(), 0);
    EXPECT_EQ(ModelCount(), before);
    // Empty input gives an empty array.
    EXPECT_EQ(CreateRegions(AcDbObjectIdArray()).length(), 0);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
}

TEST_F(CreateTest, AssociativeHatchBecomesAReactorOfItsBoundaries) {
    AcDbObjectIdArray boundaries;
    // Outer radius 5 and inner radius 2 give a ring of area 25π - 4π = 21π. The first loop is
    // external and the extents reach (5,5).
    boundaries.append(CreateCircle(AcGePoint3d(0, 0, 0), 5));
    boundaries.append(CreateCircle(AcGePoint3d(0, 0, 0), 2));
    // Both hatches reuse the same boundaries. contains checks only this pass's hatch id, so the
    // non-associative hatch must not register itself even after the associative one has.
    for (bool associative : {true, false}) {
        AcDbObjectId hatchId = CreateHatch(boundaries, L"ANSI31", associative);
        ASSERT_FALSE(hatchId.isNull());
        AcDbHatch* hatch = nullptr;
        ASSERT_EQ(acdbOpenObject(hatch, hatchId, AcDb::kForRead), Acad::eOk);
        EXPECT_STREQ(hatch->patternName(), L"ANSI31");
        EXPECT_EQ(hatch->patternType(), AcDbHatch::kPreDefined);
        EXPECT_EQ(hatch->associative(), associative);
        EXPECT_TRUE(hatch->normal().isEqualTo(AcGeVector3d::kZAxis));
        EXPECT_EQ(hatch->numLoops(), 2);
        EXPECT_EQ(hatch->loopTypeAt(0), AcDbHatch::kExternal);
        double area = 0;
        hatch->getArea(area);
        EXPECT_NEAR(area, 21 * PI, 1e-9);
        AcDbExtents ext;
        hatch->getGeomExtents(ext);
        ExpectPoint(ext.maxPoint(), 5, 5);
        hatch->close();
        for (int i = 0; i < boundaries.length(); ++i) {
            AcDbObject* boundary = nullptr;
            ASSERT_EQ(acdbOpenAcDbObject(boundary, boundaries[i], AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(boundary->getPersistentReactors().contains(hatchId), associative);
            boundary->close();
        }
    }
}

TEST_F(CreateTest, AddToModelSpaceDeletesWhatItCannotAppend) {
    // No drawing at all: the entity is deleted and nothing is printed.
    AcApDocument* doc = acDocManager->curDocument();
    // With no working database, CreateLine must delete the line it built, leaving no non-resident
    // object, and print nothing.
    arxsim::CloseDocument(doc);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
    EXPECT_TRUE(CreateLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)).isNull());
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
    EXPECT_EQ(Transcript(), "");
}

TEST_F(CreateTest, InsertBlockFromDwg) {
    TempFolder folder;
    {
        // The part drawing: a circle and an ellipse about its base point.
        auto* part = new AcDbDatabase(true, true);
        // The base point (5,5) is the centre of both entities and must become the block's origin.
        part->setInsbase(AcGePoint3d(5, 5, 0));
        arxsim::AddToModelSpace(part, new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2));
        arxsim::AddToModelSpace(
            part, new AcDbEllipse(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5));
        ASSERT_EQ(part->saveAs(folder.Path(L"part.dwg").c_str()), Acad::eOk);
        delete part;
    }
    sim::Transcript::Get().Clear();
    AcDbObjectId block = InsertBlockFromDwg(folder.Path(L"part.dwg").c_str(), L"PART");
    ASSERT_FALSE(block.isNull());
    // A successful insert prints exactly this line once.
    EXPECT_EQ(Transcript(), "\ninsert ok\n");
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, block, AcDb::kForRead), Acad::eOk);
    std::vector<std::string> kinds;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) kinds.push_back(win::ToUtf8(id.objectClass()->name()));
    ExpectPoint(record->origin(), 5, 5);
    record->close();
    EXPECT_EQ(kinds, (std::vector<std::string>{"AcDbCircle", "AcDbEllipse"}));
    // The drawing becomes a block definition only; no reference is added to model space.
    EXPECT_EQ(ModelCount(), 0);

    // A name in use: the box, no change.
    sim::Transcript::Get().Clear();
    // Scripts the reply to the message box the refused insert raises.
    Script(L"msgbox ok");
    // "part" clashes with the existing "PART", so names compare without case. The insert fails and
    // the existing record is left under the same id.
    EXPECT_TRUE(InsertBlockFromDwg(folder.Path(L"part.dwg").c_str(), L"part").isNull());
    ASSERT_FALSE(win::MessageBoxes().empty());
    EXPECT_EQ(win::MessageBoxes().back().text, L"\nInsert failed");
    AcDbObjectId again;
    EXPECT_EQ(GetSymbolId(AcDbBlockTableRecord::desc(), L"PART", again), Acad::eOk);
    EXPECT_EQ(again, block);

    // A missing file.
    sim::Transcript::Get().Clear();
    EXPECT_TRUE(InsertBlockFromDwg(L"F:\\none\\missing.dwg", L"OTHER").isNull());
    // A missing file returns null with this message. The side database is freed, and nothing stays
    // open.
    EXPECT_EQ(Transcript(), "\nThe file F:\\none\\missing.dwg cannot be opend");
    EXPECT_EQ(arxsim::FreeDatabaseCount(), 0u);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

}  // namespace
