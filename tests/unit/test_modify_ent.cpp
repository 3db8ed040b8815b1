// Entity modification: the stand-in's offsets, splits and clones, and the
// drawing library's modifiers on a small drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "DrawingCheck.h"
#include "CreateEnt.h"
#include "ModifyEnt.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Tolerance for most EXPECT_NEAR checks of radii, angles and coordinates; area and length sums
// spell out their own bound.
constexpr double kTol = 1e-9;

// Gives the test ownership of every curve a getOffsetCurves or getSplitCurves call put in the
// array, so each piece is deleted when the returned vector goes. The pointers are cast through
// AcDbObject because the array holds them as void*.
std::vector<std::unique_ptr<AcDbCurve>> Take(AcDbVoidPtrArray& curves) {
    std::vector<std::unique_ptr<AcDbCurve>> out;
    for (void* p : curves) out.emplace_back(AcDbCurve::cast(static_cast<AcDbObject*>(p)));
    return out;
}

double Area(const AcDbCurve& c) {
    double a = 0;
    // The returned status is not checked, so a curve that reports no area yields 0.
    c.getArea(a);
    return a;
}

// Builds a closed square from (0,0) to (size,size) whose vertices run counter-clockwise unless
// reversed. The direction decides which way a positive offset goes: for size 10 and distance 1,
// the counter-clockwise square grows to side 12 (area 144), while the clockwise one shrinks to
// side 8 (area 64), as the offset cases check.
AcDbPolyline* Square(double size, bool counterClockwise) {
    auto* p = new AcDbPolyline();
    std::vector<AcGePoint2d> pts = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    if (!counterClockwise) std::reverse(pts.begin(), pts.end());
    // Appending at numVerts() keeps the points in list order.
    for (const AcGePoint2d& q : pts) p->addVertexAt(p->numVerts(), q);
    p->setClosed(true);
    return p;
}

// Each case makes a fresh curve, offsets it once and expects exactly one result of the same class
// that keeps the source's colour; the case's own check then looks at the geometry. The circle
// facing -Z shows that the sign works on the radius whatever the normal: -2 takes 10 to 8.
TEST(CurveOffsets, EachKindOnBothSides) {
    struct Case {
        const char* name;
        std::function<AcDbCurve*()> make;
        double distance;
        std::function<void(const AcDbCurve&)> check;
    } cases[] = {
        {"line, right", [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)); }, 2,
         [](const AcDbCurve& c) {
             // A positive distance offsets a line to the right of its direction: from (0,0)
             // towards (10,0) that is y = -2, and -2 gives y = 2.
             auto& l = static_cast<const AcDbLine&>(c);
             EXPECT_TRUE(l.startPoint().isEqualTo(AcGePoint3d(0, -2, 0)));
             EXPECT_TRUE(l.endPoint().isEqualTo(AcGePoint3d(10, -2, 0)));
         }},
        {"line, left", [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)); }, -2,
         [](const AcDbCurve& c) { EXPECT_TRUE(static_cast<const AcDbLine&>(c).startPoint().isEqualTo(AcGePoint3d(0, 2, 0))); }},
        {"circle, out", [] { return new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 10); }, 2,
         [](const AcDbCurve& c) { EXPECT_NEAR(static_cast<const AcDbCircle&>(c).radius(), 12, kTol); }},
        {"circle, in, facing down", [] { return new AcDbCircle(AcGePoint3d(1, 1, 0), -AcGeVector3d::kZAxis, 10); }, -2,
         [](const AcDbCurve& c) { EXPECT_NEAR(static_cast<const AcDbCircle&>(c).radius(), 8, kTol); }},
        {"arc", [] { return new AcDbArc(AcGePoint3d(0, 0, 0), 5, 0, kPi / 2); }, 1,
         [](const AcDbCurve& c) {
             auto& a = static_cast<const AcDbArc&>(c);
             // The radius grows from 5 to 6 while the angles stay, so the end is still at pi/2.
             EXPECT_NEAR(a.radius(), 6, kTol);
             EXPECT_NEAR(a.endAngle(), kPi / 2, kTol);
         }},
        {"square, counter-clockwise, grows", [] { return Square(10, true); }, 1,
         [](const AcDbCurve& c) { EXPECT_NEAR(std::fabs(Area(c)), 144, kTol); }},
        {"square, clockwise, shrinks", [] { return Square(10, false); }, 1,
         [](const AcDbCurve& c) { EXPECT_NEAR(std::fabs(Area(c)), 64, kTol); }},
        {"circle of two bulges", [] {
             auto* p = new AcDbPolyline();
             // Two vertices with bulge 1 each make two half circles of radius 5 about the origin,
             // so an offset of 1 gives a circle of radius 6 and area 36 pi.
             p->addVertexAt(0, AcGePoint2d(-5, 0), 1);
             p->addVertexAt(1, AcGePoint2d(5, 0), 1);
             p->setClosed(true);
             return p;
         }, 1, [](const AcDbCurve& c) { EXPECT_NEAR(std::fabs(Area(c)), kPi * 36, 1e-9); }},
        {"slot: lines and half circles", [] {
             // A slot: straight edges at y 0 and y 4 joined by half circles of radius 2 (bulge 1).
             // An offset of 1 moves the edges to y -1 and y 5 and the ends to radius 3, so the
             // area is a 10 x 6 rectangle plus a circle of radius 3: 60 + 9 pi.
             auto* p = new AcDbPolyline();
             p->addVertexAt(0, AcGePoint2d(0, 0));
             p->addVertexAt(1, AcGePoint2d(10, 0), 1);
             p->addVertexAt(2, AcGePoint2d(10, 4));
             p->addVertexAt(3, AcGePoint2d(0, 4), 1);
             p->setClosed(true);
             return p;
         }, 1, [](const AcDbCurve& c) { EXPECT_NEAR(std::fabs(Area(c)), 10 * 6 + kPi * 9, 1e-9); }},
        {"circular ellipse",
         [] { return new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 1.0); }, 1,
         [](const AcDbCurve& c) { EXPECT_NEAR(static_cast<const AcDbEllipse&>(c).majorAxis().length(), 5, kTol); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The source curve is deleted at the end of each case.
        std::unique_ptr<AcDbCurve> curve(k.make());
        // Colour 3 is set so that the result's colorIndex shows the offset carrying the source's
        // properties over.
        curve->setColorIndex(3);
        AcDbVoidPtrArray out;
        ASSERT_EQ(curve->getOffsetCurves(k.distance, out), Acad::eOk);
        auto curves = Take(out);
        // ASSERT rather than EXPECT, because curves[0] is read below.
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0]->isA(), curve->isA());
        EXPECT_EQ(curves[0]->colorIndex(), 3);
        k.check(*curves[0]);
    }
}

// Ellipses that are not circles (ratio 0.5) and splines (here through (0,0), (5,5) and (10,0)) are
// refused with a non-eOk status and an empty output array. A circle of radius 3 offset inwards by
// 3 would have radius 0, which is refused as eInvalidInput.
TEST(CurveOffsets, WhatHasNoExactOffsetIsRefused) {
    AcDbEllipse ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5);
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 3);
    AcGePoint3dArray fit;
    for (double x : {0.0, 5.0, 10.0}) fit.append(AcGePoint3d(x, x == 5 ? 5 : 0, 0));
    AcDbSpline spline(fit);
    for (const AcDbCurve* c : std::initializer_list<const AcDbCurve*>{&ellipse, &spline}) {
        AcDbVoidPtrArray out;
        EXPECT_NE(c->getOffsetCurves(1, out), Acad::eOk);
        EXPECT_TRUE(out.isEmpty());
    }
    AcDbVoidPtrArray out;
    EXPECT_EQ(circle.getOffsetCurves(-3, out), Acad::eInvalidInput);  // nothing left inside
    EXPECT_TRUE(out.isEmpty());
}

TEST(CurveSplits, PiecesInParameterOrder) {
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // Builds the parameter array from the list, expects eOk and takes ownership of the pieces.
    auto split = [](const AcDbCurve& c, std::initializer_list<double> at) {
        AcGeDoubleArray params;
        for (double p : at) params.append(p);
        AcDbVoidPtrArray out;
        EXPECT_EQ(c.getSplitCurves(params, out), Acad::eOk);
        return Take(out);
    };
    // Parameters may come unordered: {6, 3} is sorted into cuts at 3 and 6, giving [0,3], [3,6]
    // and [6,10]. For this line the parameter is the distance from the start, so parameter 3 is
    // the point (3,0,0).
    auto pieces = split(line, {6, 3});
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(static_cast<AcDbLine&>(*pieces[1]).startPoint().isEqualTo(AcGePoint3d(3, 0, 0)));
    EXPECT_TRUE(static_cast<AcDbLine&>(*pieces[2]).endPoint().isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_EQ(split(line, {10}).size(), 1u);  // at the end: no zero-length piece
    // Cuts at both ends leave only the whole line as one piece.
    EXPECT_EQ(split(line, {0, 10}).size(), 1u);

    // A closed curve: [t1, t2] first, then round to t1.
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5);
    // Sorted to pi/2 and pi: the first arc covers [pi/2, pi], and the second starts at pi and runs
    // 1.5 pi round through 0 back to pi/2.
    pieces = split(circle, {kPi, kPi / 2});
    ASSERT_EQ(pieces.size(), 2u);
    auto& first = static_cast<AcDbArc&>(*pieces[0]);
    auto& second = static_cast<AcDbArc&>(*pieces[1]);
    EXPECT_NEAR(first.startAngle(), kPi / 2, kTol);
    EXPECT_NEAR(first.endAngle(), kPi, kTol);
    EXPECT_NEAR(second.startAngle(), kPi, kTol);
    EXPECT_NEAR(second.totalAngle(), 1.5 * kPi, kTol);

    // A bulged polyline keeps its arcs in the pieces.
    AcDbPolyline pline;
    pline.addVertexAt(0, AcGePoint2d(0, 0), 1);  // half circle to (10, 0), below the chord
    pline.addVertexAt(1, AcGePoint2d(10, 0));
    pline.addVertexAt(2, AcGePoint2d(10, 10));
    // Parameter 0.5 is the middle of the half circle, (5,-5), and 1.5 is the middle of the
    // straight segment, (10,5). The first piece is a quarter circle, whose bulge is the tangent of
    // a quarter of its pi/2 sweep: tan(pi/8).
    pieces = split(pline, {0.5, 1.5});
    ASSERT_EQ(pieces.size(), 3u);
    auto& arcPiece = static_cast<AcDbPolyline&>(*pieces[0]);
    ASSERT_EQ(arcPiece.numVerts(), 2u);
    AcGePoint2d end;
    double bulge = 0;
    arcPiece.getPointAt(1, end);
    arcPiece.getBulgeAt(0, bulge);
    EXPECT_NEAR(end.x, 5, kTol);
    EXPECT_NEAR(end.y, -5, kTol);
    EXPECT_NEAR(bulge, std::tan(kPi / 8), kTol);
    // Sums each piece's length from its start to its end parameter: the half circle of radius 5
    // gives 5 pi and the segment from (10,0) to (10,10) gives 10, so the split neither loses nor
    // adds length.
    double length = 0, total = 0;
    for (auto& p : pieces) {
        double e = 0;
        p->getEndParam(e);
        p->getDistAtParam(e, length);
        total += length;
    }
    EXPECT_NEAR(total, 5 * kPi + 10, 1e-9);

    AcDbEllipse arcOfEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0, kPi);
    // An elliptical arc from 0 to pi split at pi/2 gives two elliptical arcs, the second starting
    // at the cut.
    pieces = split(arcOfEllipse, {kPi / 2});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(static_cast<AcDbEllipse&>(*pieces[1]).startAngle(), kPi / 2, kTol);
}

// Each test opens a new document and works in the model space of its working database.
class ModifyTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    // Model-space entities that are not erased, in the order the block record lists them;
    // BreakAndSplit picks pieces by their index in this order.
    std::vector<AcDbObjectId> Live() {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId())))
            if (!id.isErased()) out.push_back(id);
        return out;
    }
    // Reads an object through arxsim::Peek; callers test the result for null to tell whether the
    // id holds that class.
    template <class T>
    T* Get(AcDbObjectId id) {
        return arxsim::Peek<T>(id);
    }
    AcDbDatabase* m_db = nullptr;
};

TEST_F(ModifyTest, EraseAndSimpleChanges) {
    AcDbObjectId a = CreateLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbObjectId b = CreateLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
    // An empty array is no error and erases nothing.
    EXPECT_EQ(EraseEntities(AcDbObjectIdArray()), Acad::eOk);
    EXPECT_EQ(Live().size(), 2u);
    EXPECT_EQ(EraseEntity(a), Acad::eOk);
    AcDbObjectIdArray ids;
    ids.append(a);  // stale now
    ids.append(b);
    // The stale id does not stop b from being erased, and the call reports eOk: the status
    // returned is the last id's, here b's. Reversed, the last id is the erased a, hence the
    // failure below.
    EXPECT_EQ(EraseEntities(ids), Acad::eOk);
    EXPECT_TRUE(Live().empty());
    ids.reverse();
    EXPECT_NE(EraseEntities(ids), Acad::eOk);  // the last one's status

    AcDbObjectId c = CreateCircle(AcGePoint3d(0, 0, 0), 2);
    EXPECT_EQ(SetEntityColor(c, 1), Acad::eOk);
    EXPECT_EQ(SetEntityLayer(c, L"NoSuchLayer"), Acad::eOk);  // the layer stays
    EXPECT_EQ(SetEntityLinetype(c, L"Continuous"), Acad::eOk);
    // A change to an erased entity reports eWasErased.
    EXPECT_EQ(SetEntityColor(a, 2), Acad::eWasErased);
    // Tracing the centre: moved by (10,5,2) to (10,5,2), turned pi/2 about the origin to
    // (-5,10,2), then scaled by 2 about the origin to (-10,20,4). The radius doubles from 2 to 4.
    EXPECT_EQ(MoveEntity(c, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 2)), Acad::eOk);
    EXPECT_EQ(RotateEntity(c, AcGePoint3d(0, 0, 0), kPi / 2), Acad::eOk);
    EXPECT_EQ(ScaleEntity(c, AcGePoint3d(0, 0, 0), 2), Acad::eOk);
    arxsim::InternalAccess internal;
    auto* circle = Get<AcDbCircle>(c);
    EXPECT_EQ(circle->colorIndex(), 1);
    EXPECT_EQ(circle->layer(), L"0");
    EXPECT_TRUE(circle->center().isEqualTo(AcGePoint3d(-10, 20, 4)));
    EXPECT_NEAR(circle->radius(), 4, kTol);
}

TEST_F(ModifyTest, MirrorTurnsTextsAndLeavesMirrtextAtZero) {
    // MIRRTEXT is set so that the test can see MirrorEntity leave it cleared.
    m_db->setMirrtext(true);
    AcDbObjectId text = CreateText(AcGePoint3d(1, 1, 0), L"板厚", AcDbObjectId::kNull, 2.5, 0);
    // Mirroring across the y axis takes the insertion point (1,1) to (-1,1) and marks the text as
    // mirrored in X.
    EXPECT_EQ(MirrorEntity(text, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 10, 0)), Acad::eOk);
    EXPECT_FALSE(m_db->mirrtext());
    arxsim::InternalAccess internal;
    EXPECT_TRUE(Get<AcDbText>(text)->isMirroredInX());
    EXPECT_TRUE(Get<AcDbText>(text)->position().isEqualTo(AcGePoint3d(-1, 1, 0)));
    // A null id is refused.
    EXPECT_NE(MirrorEntity(AcDbObjectId::kNull, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)), Acad::eOk);
}

TEST_F(ModifyTest, CopiesMoveInThePlaneAndTurnAboutTheTarget) {
    AcDbObjectId block = arxsim::AddBlock(m_db, L"ROW");
    arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    auto* def = new AcDbAttributeDefinition(AcGePoint3d(1, 1, 0), L"甲", L"NAME", L"名称");
    def->setHeight(2);
    arxsim::AddToBlock(block, def);
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(0, 0, 0));
    AcDbObjectId line = CreateLine(AcGePoint3d(0, 0, 5), AcGePoint3d(1, 0, 5));
    AcDbObjectIdArray ids, newIds;
    ids.append(ref);
    ids.append(line);
    // The sources are a block reference at the origin, whose block holds a line and an attribute
    // definition at (1,1), and a line at z 5. They are moved by (10,5,2) and turned pi/2 about the
    // target point.
    ASSERT_TRUE(CopyEntities(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 2), ids, kPi / 2, newIds));
    // Owner, reference, its attribute, its records, the line: values of every pair.
    ASSERT_GE(newIds.length(), 5);
    EXPECT_EQ(newIds[0], m_db->modelSpaceId());
    arxsim::InternalAccess internal;
    auto* copy = Get<AcDbBlockReference>(newIds[1]);
    ASSERT_NE(copy, nullptr);
    // The reference lands at (10,5,0): only the x and y of the displacement are applied, and each
    // copy keeps its own z.
    EXPECT_TRUE(copy->position().isEqualTo(AcGePoint3d(10, 5, 0)));
    EXPECT_NEAR(copy->rotation(), kPi / 2, kTol);
    ASSERT_EQ(arxsim::EntityAccess::AttributeIds(copy).length(), 1);
    AcDbObjectId attribute = arxsim::EntityAccess::AttributeIds(copy)[0];
    // The attribute's id follows its reference's id in newIds.
    EXPECT_EQ(newIds[2], attribute);
    // The attribute moved once, with its reference: (1, 1) turned about (10, 5).
    EXPECT_TRUE(Get<AcDbAttribute>(attribute)->position().isEqualTo(AcGePoint3d(9, 6, 0)));
    AcDbObjectId lineCopy;
    for (AcDbObjectId id : newIds)
        if (auto* l = Get<AcDbLine>(id); l && id != line) lineCopy = id;
    ASSERT_FALSE(lineCopy.isNull());
    // The line's start (0,0,5) moves to (10,5,5), which lies on the turn's centre, so the turn
    // leaves it there.
    EXPECT_TRUE(Get<AcDbLine>(lineCopy)->startPoint().isEqualTo(AcGePoint3d(10, 5, 5)));
    EXPECT_TRUE(Get<AcDbLine>(line)->startPoint().isEqualTo(AcGePoint3d(0, 0, 5)));  // the original stays

    // Ids of two owners cannot be cloned together: the box, and newIds untouched.
    AcDbObjectIdArray mixed, untouched;
    mixed.append(line);
    mixed.append(attribute);
    // Queues the answer to the message box that the failed copy shows.
    Script(L"msgbox ok");
    EXPECT_FALSE(CopyEntities(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), mixed, 0, untouched));
    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_NE(Transcript().find("复制物体失败!"), std::string::npos);
}

// A circle of radius 5 at the origin is copied by (10,5,2). With scale 1.005 the copy keeps radius
// 5 at (10,5,0). With scale 2 it is scaled about the lower left of its extents, (5,0), so the
// centre (10,5) goes to (5 + 2*5, 0 + 2*5) = (15,10) and the radius to 10.
TEST_F(ModifyTest, CopyEntityScalesAboutItsLowerLeftBeyondOnePercent) {
    AcDbObjectId c = CreateCircle(AcGePoint3d(0, 0, 0), 5);
    arxsim::InternalAccess internal;
    struct Case {
        double scale, radius;
        AcGePoint3d center;
    } cases[] = {{1.005, 5, AcGePoint3d(10, 5, 0)}, {2.0, 10, AcGePoint3d(15, 10, 0)}};
    for (const Case& k : cases) {
        AcDbObjectId copy = CopyEntity(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 2), c, k.scale);
        ASSERT_FALSE(copy.isNull());
        EXPECT_NEAR(Get<AcDbCircle>(copy)->radius(), k.radius, kTol);
        EXPECT_TRUE(Get<AcDbCircle>(copy)->center().isEqualTo(k.center)) << k.scale;
    }
    // A null source gives a null id.
    EXPECT_TRUE(CopyEntity(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcDbObjectId::kNull, 1).isNull());
}

// Each case offsets one model-space entity; an area of 0 means that no curve may be made, as for
// the open line and the ellipse with no exact offset. The radius-10 circle offset by 2 and by -2
// gives areas 144 pi and 64 pi.
TEST_F(ModifyTest, OffsetClosedCurves) {
    AcDbObjectId circle = CreateCircle(AcGePoint3d(0, 0, 0), 10);
    AcDbObjectId clockwise = AddToModelSpace(Square(10, false));
    AcDbObjectId line = CreateLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcDbObjectId ellipse =
        AddToModelSpace(new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5));
    size_t before = Live().size();
    struct Case {
        AcDbObjectId id;
        double distance, area;  // 0: no offset
    } cases[] = {
        {circle, 2, kPi * 144}, {circle, -2, kPi * 64},
        {clockwise, 1, 144},  // the first try shrinks it: the wrong way, so once more the other way
        {clockwise, -1, 64},  {line, 2, 0}, {ellipse, 1, 0},
    };
    size_t added = 0;
    for (const Case& k : cases) {
        AcDbCurve* made = OffsetClosedCurve(k.id, k.distance);
        // The result is only tested against null here; the curve stays in model space, as the Live
        // count below shows.
        EXPECT_EQ(made != NULL, k.area != 0);
        if (!made) continue;
        ++added;
        arxsim::InternalAccess internal;
        EXPECT_NEAR(std::fabs(Area(*made)), k.area, 1e-9);
    }
    // Each curve made is one more live entity, and every object opened along the way has been
    // closed again.
    EXPECT_EQ(Live().size(), before + added);
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(ModifyTest, BreakAndSplit) {
    // The x ends of every live line, sorted so that the order of entities in model space does not
    // matter.
    auto lines = [&] {
        std::vector<std::pair<double, double>> out;
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : Live())
            if (auto* l = Get<AcDbLine>(id)) out.push_back({l->startPoint().x, l->endPoint().x});
        std::sort(out.begin(), out.end());
        return out;
    };
    using Spans = std::vector<std::pair<double, double>>;
    AcDbObjectId line = CreateLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // The two points lie off the line and in reverse order. They are taken at x 6 and x 3, and the
    // part between them is cut out, which leaves [0,3] and [6,10] as new lines while the source is
    // erased.
    EXPECT_EQ(BreakCurve(line, AcGePoint3d(6, 1, 0), AcGePoint3d(3, -1, 0)), Acad::eOk);
    EXPECT_EQ(lines(), (Spans{{0, 3}, {6, 10}}));
    EXPECT_TRUE(line.isErased());

    // Here Live()[1] is the [6,10] piece; the point at x 8 splits it into [6,8] and [8,10].
    EXPECT_EQ(SplitCurve(Live()[1], AcGePoint3d(8, 0, 0)), Acad::eOk);
    EXPECT_EQ(lines(), (Spans{{0, 3}, {6, 8}, {8, 10}}));
    EXPECT_EQ(SplitCurve(Live()[0], AcGePoint3d(3, 0, 0)), Acad::eOk);  // at its end: it stays
    EXPECT_EQ(lines().size(), 3u);
    // From its start to its end: one piece, which is dropped with the source.
    AcDbObjectId whole = Live()[0];
    EXPECT_EQ(BreakCurve(whole, AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0)), Acad::eOk);
    EXPECT_EQ(lines().size(), 2u);

    // A closed circle keeps the part outside the two points.
    AcDbObjectId circle = CreateCircle(AcGePoint3d(50, 0, 0), 5);
    // The break runs from angle 0 at (55,0) to angle pi/2 at (50,5), so the arc that is kept
    // starts at pi/2 and runs 1.5 pi round to 0.
    EXPECT_EQ(BreakCurve(circle, AcGePoint3d(55, 0, 0), AcGePoint3d(50, 5, 0)), Acad::eOk);
    arxsim::InternalAccess internal;
    auto* arc = Get<AcDbArc>(Live().back());
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->startAngle(), kPi / 2, kTol);
    EXPECT_NEAR(arc->totalAngle(), 1.5 * kPi, kTol);
    // A null id reports eNullObjectId.
    EXPECT_EQ(BreakCurve(AcDbObjectId::kNull, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), Acad::eNullObjectId);
}

// What the modifiers made is what a save keeps: read back, the broken
// line's pieces, the offset circle and the mirrored text. The drawing is
// kept for the independent reader's check too (tests/dxf/check_drawing_library.py).
TEST_F(ModifyTest, ChangesReadBackAfterASave) {
    AcDbObjectId line = CreateLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    ASSERT_EQ(BreakCurve(line, AcGePoint3d(3, 0, 0), AcGePoint3d(6, 0, 0)), Acad::eOk);  // lines 0-3 and 6-10
    ASSERT_NE(OffsetClosedCurve(CreateCircle(AcGePoint3d(20, 0, 0), 10), 2), nullptr);  // circles of 10 and 12
    AcDbObjectId text = CreateText(AcGePoint3d(1, 1, 0), L"镜像", AcDbObjectId::kNull, 2.5, 0);
    ASSERT_EQ(MirrorEntity(text, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 10, 0)), Acad::eOk);
    KeepDrawingForCheck(m_db, "modified");

    // An empty database not bound to a document, filled only by reading the DXF text written from
    // m_db.
    auto* copy = new AcDbDatabase(false, true);
    ASSERT_EQ(dxf::ReadDrawing(copy, dxf::WriteDrawing(m_db)), Acad::eOk) << dxf::LastReadError();
    std::vector<std::string> seen;
    arxsim::InternalAccess internal;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(copy->modelSpaceId()))) {
        char buf[96];
        // Each entity is described as one string. %g prints 10 as "10" and -1 as "-1", which
        // matches the expected list, and any other kind shows as "?" and breaks the comparison.
        if (auto* l = arxsim::Peek<AcDbLine>(id))
            std::snprintf(buf, sizeof buf, "line %g-%g", l->startPoint().x, l->endPoint().x);
        else if (auto* c = arxsim::Peek<AcDbCircle>(id))
            std::snprintf(buf, sizeof buf, "circle %g", c->radius());
        else if (auto* t = arxsim::Peek<AcDbText>(id))
            std::snprintf(buf, sizeof buf, "text at %g%s", t->position().x, t->isMirroredInX() ? ", mirrored" : "");
        else
            std::snprintf(buf, sizeof buf, "?");
        seen.push_back(buf);
    }
    // Sorting removes any dependence on the order in which entities come back.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"circle 10", "circle 12", "line 0-3", "line 6-10", "text at -1, mirrored"}));
    delete copy;
}

}  // namespace
