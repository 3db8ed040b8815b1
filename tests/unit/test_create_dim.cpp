// The drawing library's dimension creators: each dimension in model space
// with its measurement, text and style; a refused append gives the null id.
#include <cmath>

#include "CreateDim.h"
#include "SymbolTables.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/session.h"

namespace {

// Tolerance-free π for the angular cases: two dimension lines along the x and y axes measure kPi /
// 2, and a vertex at the origin with arms to (10,0) and (10,10) measures kPi / 4.
constexpr double kPi = 3.14159265358979323846;

// Each test gets a fresh simulated document, so the dimension creators always find a working
// database and its model space.
class CreateDimTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    AcDbDimension* Peek(AcDbObjectId id) { return arxsim::Peek<AcDbDimension>(id); }
    // Gives -1 when the id peeks to no dimension, so a missing entity fails the EXPECT_NEAR check
    // instead of being dereferenced.
    double Measure(AcDbObjectId id) {
        arxsim::InternalAccess internal;
        double m = -1;
        if (AcDbDimension* d = Peek(id)) d->measurement(m);
        return m;
    }
    AcDbDatabase* m_db = nullptr;
};

TEST_F(CreateDimTest, EachCreatorMakesItsKindWithItsMeasurement) {
    using P = AcGePoint3d;
    // The drawing's current dimension style. The two "by angle" forms below pass no style, yet the
    // loop still expects this one, so those forms fall back to the current style.
    AcDbObjectId style = m_db->dimstyle();
    struct Case {
        const char* name;
        AcDbObjectId id;
        const AcRxClass* cls;
        double measurement;
    } cases[] = {
        {"aligned", CreateAlignedDim(P(0, 0, 0), P(30, 40, 0), P(0, 10, 0), L"<> mm", style),
         AcDbAlignedDimension::desc(), 50},
        {"rotated", CreateRotatedDim(P(0, 0, 0), P(30, 40, 0), P(0, 50, 0), 0, NULL, style),
         AcDbRotatedDimension::desc(), 30},
        {"radial", CreateRadialDim(P(0, 0, 0), P(0, 7, 0), 2, NULL, style), AcDbRadialDimension::desc(), 7},
        {"radial by angle", CreateRadialDim(P(0, 0, 0), 5, 0, 2), AcDbRadialDimension::desc(), 5},
        {"diametric", CreateDiametricDim(P(0, 4, 0), P(0, -4, 0), 2, NULL, style), AcDbDiametricDimension::desc(), 8},
        {"diametric by angle", CreateDiametricDim(P(0, 0, 0), 5, kPi / 2, 2), AcDbDiametricDimension::desc(), 10},
        {"two lines", Create2LineAngularDim(P(0, 0, 0), P(10, 0, 0), P(0, 0, 0), P(0, 10, 0), P(3, 3, 0), NULL, style),
         AcDb2LineAngularDimension::desc(), kPi / 2},
        {"three points", Create3PointAngularDim(P(0, 0, 0), P(10, 0, 0), P(10, 10, 0), P(9, 2, 0), NULL, style),
         AcDb3PointAngularDimension::desc(), kPi / 4},
        {"ordinate", CreateOrdinateDim(false, P(10, 20, 0), P(30, 20, 0), NULL, style),
         AcDbOrdinateDimension::desc(), 20},
    };
    arxsim::InternalAccess internal;
    // Worked measurements: aligned from (0,0) to (30,40) is the 3-4-5 hypotenuse, 50. Rotated at
    // angle 0 takes only the x span, 30. The radial dimension from the centre to (0,7) is 7. The
    // diametric dimension from (0,4) to (0,-4) is 8, and by angle with radius 5 it is 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops this case on a null id before Peek and the checks below read the entity.
        ASSERT_FALSE(c.id.isNull());
        AcDbDimension* d = Peek(c.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->isA(), c.cls);
        EXPECT_NEAR(Measure(c.id), c.measurement, 1e-9);
        EXPECT_EQ(d->dimensionStyle(), style);
        EXPECT_EQ(d->ownerId(), m_db->modelSpaceId());
    }
    // The "<>" placeholder is stored as given, together with its suffix.
    EXPECT_EQ(Peek(cases[0].id)->dimensionText(), L"<> mm");
    // The forms by angle put their chord points on the circle.
    auto* radial = AcDbRadialDimension::cast(Peek(cases[3].id));
    // Chord point at angle 0 on radius 5 is (5,0,0). At kPi / 2 the diametric chord is (0,5,0),
    // and its far chord is the opposite point, (0,-5,0).
    EXPECT_TRUE(radial->chordPoint().isEqualTo(P(5, 0, 0)));
    auto* diametric = AcDbDiametricDimension::cast(Peek(cases[5].id));
    EXPECT_TRUE(diametric->chordPoint().isEqualTo(P(0, 5, 0)));
    EXPECT_TRUE(diametric->farChordPoint().isEqualTo(P(0, -5, 0)));
    // Every creator closes what it opened, so no object is left open after all nine cases.
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(CreateDimTest, OrdinatePairIsXThenY) {
    AcGePoint3d p(10, 20, 0);
    // Two forms of the pair, both meant to end up the same. The vector form adds (0,15) and (15,0)
    // to p, giving (10,35) and (25,20), the same leader ends the point form passes directly.
    for (AcDbObjectIdArray ids : {CreateOrdinateDims(p, AcGeVector3d(0, 15, 0), AcGeVector3d(15, 0, 0)),
                                  CreateOrdinateDims(p, AcGePoint3d(10, 35, 0), AcGePoint3d(25, 20, 0))}) {
        ASSERT_EQ(ids.length(), 2);
        arxsim::InternalAccess internal;
        // The first id in the returned pair is the X-axis ordinate and the second is the Y-axis
        // one.
        auto* x = AcDbOrdinateDimension::cast(Peek(ids[0]));
        auto* y = AcDbOrdinateDimension::cast(Peek(ids[1]));
        ASSERT_TRUE(x && y);
        EXPECT_TRUE(x->isUsingXAxis());
        EXPECT_TRUE(y->isUsingYAxis());
        EXPECT_TRUE(x->leaderEndPoint().isEqualTo(AcGePoint3d(10, 35, 0)));
        EXPECT_TRUE(y->leaderEndPoint().isEqualTo(AcGePoint3d(25, 20, 0)));
        EXPECT_TRUE(x->definingPoint().isEqualTo(p));
    }
}

TEST_F(CreateDimTest, AlignedWithATextOffsetMovesItsText) {
    using P = AcGePoint3d;
    // A zero offset leaves the text at its default spot, the midpoint of the dimension line
    // through (0,10), which is (50,10).
    AcDbObjectId still = CreateAlignedDim(P(0, 0, 0), P(100, 0, 0), P(0, 10, 0), AcGeVector3d(0, 0, 0), NULL);
    AcDbObjectId moved = CreateAlignedDim(P(0, 0, 0), P(100, 0, 0), P(0, 10, 0), AcGeVector3d(5, 8, 0), L"长");
    arxsim::InternalAccess internal;
    EXPECT_TRUE(Peek(still)->textPosition().isEqualTo(P(50, 10, 0)));
    // The offset (5,8) moves the text from (50,10) to (55,18). That moved position is recorded as
    // dimtmove 1 and as a non-default text position.
    EXPECT_TRUE(Peek(moved)->textPosition().isEqualTo(P(55, 18, 0)));
    EXPECT_EQ(Peek(moved)->dimtmove(), 1);
    EXPECT_FALSE(Peek(moved)->isUsingDefaultTextPosition());
    EXPECT_EQ(Peek(moved)->dimensionText(), L"长");
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(CreateDimTest, ARefusedDimensionGivesTheNullId) {
    // With the document closed there is no working database, so the creators cannot append. They
    // must return the null id, and NonResidentObjectCount 0 shows the entity they built was
    // deleted rather than left behind.
    arxsim::CloseDocument(acDocManager->curDocument());
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
    EXPECT_TRUE(CreateRadialDim(AcGePoint3d(0, 0, 0), 5, 0, 2).isNull());
    EXPECT_TRUE(CreateAlignedDim(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0),
                                 AcGeVector3d(1, 1, 0), NULL)
                    .isNull());
    EXPECT_EQ(arxsim::NonResidentObjectCount(), 0u);
}

}  // namespace
