// Geometry and selection helpers of the drawing library: the window
// selection with the filters the plug-in uses, the position sorts of block
// references, extents and the small point and angle helpers.
#include <cmath>

#include "ArxUtility.h"
#include "DrawingFixture.h"
#include "GeomSelect.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/session.h"

namespace {

using Ids = std::vector<AcDbObjectId>;

// Copies the ids into a std::vector so that EXPECT_EQ can compare whole sequences, order included,
// and print them when they differ.
Ids ToVector(const AcDbObjectIdArray& ids) {
    Ids out;
    for (int i = 0; i < ids.length(); ++i) out.push_back(ids[i]);
    return out;
}

// Each test starts on a new document with a set view and records how many selection sets already
// live, so ExpectClean can check that the helpers under test leave no state behind.
class GeomSelectTest : public RunTest {
protected:
    void SetUp() override {
        m_doc = arxsim::NewDocument();
        // Read after the document is made, so it is the working database of that new document.
        m_db = acdbHostApplicationServices()->workingDatabase();
        // The view shows only a corner of what the tests draw, so a selection
        // that did not zoom first would miss entities.
        m_view = {AcGePoint2d(-500, -500), 10};
        // Kept in m_view so that ExpectClean can check that a selection that zooms puts the view
        // back exactly.
        arxsim::SetView(m_db, m_view);
        // A baseline rather than zero: sets that lived before the test are not counted as leaks.
        m_sets = arxsim::LiveSelectionSetCount();
    }
    // Without a layer the entity keeps the database default; the filter case "layer 0 or
    // dimensions" expects such entities on layer 0.
    AcDbObjectId Line(double x1, double y1, double x2, double y2, const wchar_t* layer = nullptr) {
        auto* line = new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
        if (layer) line->setLayer(layer);
        return arxsim::AddToModelSpace(m_db, line);
    }
    // Closed polyline with corners counter-clockwise from (x, y); for example, Rectangle(0, 0,
    // 100, 50) gives (0,0), (100,0), (100,50), (0,50).
    AcDbObjectId Rectangle(double x, double y, double w, double h, const wchar_t* layer = nullptr) {
        auto* pline = new AcDbPolyline();
        const double pts[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        for (unsigned i = 0; i < 4; ++i) pline->addVertexAt(i, AcGePoint2d(pts[i][0], pts[i][1]));
        pline->setClosed(true);
        if (layer) pline->setLayer(layer);
        return arxsim::AddToModelSpace(m_db, pline);
    }
    AcDbObjectId Circle(double x, double y, double r) {
        return arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r));
    }
    AcDbObjectId Reference(const wchar_t* name, double x, double y) {
        return BlockReferenceAt(m_db, name, AcGePoint3d(x, y, 0));
    }
    // ASSERT_EQ in a void helper returns from it on failure, so erase and close are skipped for an
    // entity that does not open.
    void Erase(AcDbObjectId id) {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk);
        e->erase();
        e->close();
    }
    // A fresh array each call, so the result holds only what this one window selection appended.
    Ids Window(double x1, double y1, double x2, double y2, const resbuf* filter = nullptr) {
        AcDbObjectIdArray ids;
        SelectInWindow(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0), filter, L"W", ids);
        return ToVector(ids);
    }
    // Nothing left behind: no open object, no selection set, the view as it was.
    void ExpectClean() {
        EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
        EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets);
        arxsim::View v = arxsim::GetView(m_db);
        EXPECT_NEAR(v.center.x, m_view.center.x, 1e-9);
        EXPECT_NEAR(v.center.y, m_view.center.y, 1e-9);
        EXPECT_NEAR(v.height, m_view.height, 1e-9);
    }
    AcApDocument* m_doc = nullptr;
    AcDbDatabase* m_db = nullptr;
    arxsim::View m_view;
    size_t m_sets = 0;
};

TEST_F(GeomSelectTest, WindowSelectsWhatLiesInsideInDrawingOrder) {
    AcDbObjectId late = Line(20, 20, 30, 30);  // made first, found first
    AcDbObjectId onBorder = Rectangle(0, 0, 100, 50);
    AcDbObjectId crossing = Line(90, 10, 110, 10);
    AcDbObjectId inside = Circle(50, 25, 5);
    Line(200, 200, 210, 210);  // far outside

    // The crossing line reaches x = 110, beyond the right border, and the far line lies wholly
    // outside; a window takes only entities wholly inside.
    const Ids expected = {late, onBorder, inside};
    EXPECT_EQ(Window(0, 0, 100, 50), expected);
    // Corners in any order give the same window.
    EXPECT_EQ(Window(100, 50, 0, 0), expected);
    EXPECT_EQ(Window(0, 50, 100, 0), expected);
    EXPECT_EQ(Window(100, 0, 0, 50), expected);
    // A border a hair inside the entity still counts (the closed rectangle
    // with a small tolerance); a visible step inside does not.
    EXPECT_EQ(Window(1e-7, -1e-7, 100, 50 - 1e-7), expected);
    // With the left border at 0.01 the rectangle's left edge at x = 0 falls outside, so the
    // rectangle drops out while the other two stay.
    EXPECT_EQ(Window(0.01, 0, 100, 50), (Ids{late, inside}));
    EXPECT_EQ(std::count(expected.begin(), expected.end(), crossing), 0);
    ExpectClean();
}

TEST_F(GeomSelectTest, WindowAppendsAndLeavesTheArrayAloneWhenNothingIsFound) {
    AcDbObjectId a = Line(0, 0, 10, 0);
    AcDbObjectIdArray ids;
    ids.append(a);
    // The array already holds a, and the selection finds a again: ids are appended without
    // removing duplicates.
    SelectInWindow(AcGePoint3d(-1, -1, 0), AcGePoint3d(11, 1, 0), NULL, L"W", ids);
    EXPECT_EQ(ToVector(ids), (Ids{a, a}));
    // Nothing lies in this window, so the two ids from before stay as they are.
    SelectInWindow(AcGePoint3d(500, 500, 0), AcGePoint3d(600, 600, 0), NULL, L"W", ids);
    EXPECT_EQ(ids.length(), 2);
    ExpectClean();
}

TEST_F(GeomSelectTest, WindowUnderAMovedUcsFindsTheSameEntities) {
    AcDbObjectId a = Line(10, 10, 20, 20), b = Circle(40, 40, 5);
    Line(60, 60, 70, 70);
    Ids world = Window(0, 0, 50, 50);
    EXPECT_EQ(world, (Ids{a, b}));
    // After the UCS origin moves to (-300, 125), the same corners must still find a and b, so the
    // corners are not read as UCS points.
    arxsim::SetUcs(m_db, {AcGePoint3d(-300, 125, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
    EXPECT_EQ(Window(0, 0, 50, 50), world);
    ExpectClean();
}

TEST_F(GeomSelectTest, FiltersOfThePlugInSelectExactlyTheirEntities) {
    arxsim::AddLayer(m_db, L"banhou-dim");
    // Added in lower case while one line below uses "BEND"; the "bend lines" and "lines of a
    // layer" cases expect layer names to match without regard to case.
    arxsim::AddLayer(m_db, L"bend");
    arxsim::AddLayer(m_db, L"MARK");
    AcDbObjectId vovi = Reference(L"VOVI-A4L", 0, 0), xx = Reference(L"xxVovi-A4L", 20, 0),
                 ravo = Reference(L"Ravo-V3", 40, 0), proc = Reference(L"ProcStatistics", 60, 0),
                 row1 = Reference(L"QEV_PROC", 0, 20), row2 = Reference(L"QEV_PROC", 0, 25),
                 a4p = Reference(L"VOVI-A4P-OLD", 80, 0);
    AcDbObjectId line0 = Line(0, 40, 10, 40), bend = Line(0, 45, 10, 45, L"BEND");
    Rectangle(20, 40, 10, 5, L"bend");  // a polyline is no LINE
    Line(40, 40, 50, 40, L"banhou-dim");
    AcDbObjectId circle = Circle(70, 45, 2);
    struct Case {
        const char* what;
        resbuf* filter;
        Ids expected;
    };
    // Name and type patterns match without regard to case and allow wildcards. "*Vovi-A4P" does
    // not take "VOVI-A4P-OLD", "VOVI-*" does not take "xxVovi-A4L", and no dimension is drawn, so
    // both dimension filters find nothing.
    Case cases[] = {
        {"all frames", acutBuildList(RTDXF0, L"INSERT", 2, L"*Ravo-V3,*Vovi-A4P,*Vovi-A4L,ProcStatistics", RTNONE),
         {vovi, xx, ravo, proc}},
        {"row block by name", acutBuildList(RTDXF0, L"INSERT", 2, L"qev_proc", RTNONE), {row1, row2}},
        {"dimensions on their layer", acutBuildList(RTDXF0, L"DIMENSION", 8, L"banhou-dim", RTNONE), {}},
        {"dimensions", acutBuildList(-4, L"<and", RTDXF0, L"DIMENSION", -4, L"and>", RTNONE), {}},
        {"lines of a layer", acutBuildList(RTDXF0, L"LINE", 8, L"bend", RTNONE), {bend}},
        {"circles", acutBuildList(RTDXF0, L"CIRCLE", RTNONE), {circle}},
        {"layer 0 or dimensions", acutBuildList(-4, L"<or", 8, L"0", RTDXF0, L"DIMENSION", -4, L"or>", RTNONE),
         {vovi, xx, ravo, proc, row1, row2, a4p, line0, circle}},
        {"bend lines", acutBuildList(-4, L"<and", RTDXF0, L"LINE", 8, L"BEND", -4, L"and>", RTNONE), {bend}},
        {"weld frames", acutBuildList(-4, L"<AND", RTDXF0, L"INSERT", 2, L"VOVI-*", -4, L"AND>", RTNONE),
         {vovi, a4p}},
    };
    for (Case& c : cases) {
        // The window from (-5,-5) to (100,60) holds every entity drawn here, so only the filter
        // decides the result.
        EXPECT_EQ(Window(-5, -5, 100, 60, c.filter), c.expected) << c.what;
        // Each list comes from acutBuildList and is released once its case is done.
        acutRelRb(c.filter);
    }
    ExpectClean();
}

TEST_F(GeomSelectTest, SortModesOrderByPositionAndKeepTiesInInputOrder) {
    // Positions: a (10,0), b (0,0), c (5,5), d (0,0), e (10,5); b and d share a point, so their
    // order tests stability.
    AcDbObjectId a = Reference(L"ROW", 10, 0), b = Reference(L"ROW", 0, 0), c = Reference(L"ROW", 5, 5),
                 d = Reference(L"ROW", 0, 0), e = Reference(L"ROW", 10, 5);
    AcDbObjectIdArray input;
    for (AcDbObjectId id : {a, b, c, d, e}) input.append(id);
    struct Case {
        const wchar_t* mode;
        Ids expected;
    };
    // Modes are read without regard to case. YL sorts by y upward (a, b, d at y 0, then c, e); YB
    // sorts by y downward; YLL sorts by y, then by x within a row. An empty or unknown mode keeps
    // the input order.
    const Case cases[] = {
        {L"YLL", {b, d, a, c, e}}, {L"yll", {b, d, a, c, e}}, {L"YL", {a, b, d, c, e}}, {L"yL", {a, b, d, c, e}},
        {L"YB", {c, e, a, b, d}},  {L"Yb", {c, e, a, b, d}},  {L"", {a, b, c, d, e}},   {L"XY", {a, b, c, d, e}},
    };
    for (const Case& k : cases) {
        AcDbObjectIdArray sorted;
        SortBlockRefsByPosition(input, k.mode, sorted);
        EXPECT_EQ(ToVector(sorted), k.expected) << win::ToUtf8(k.mode);
    }
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST_F(GeomSelectTest, SortsStayStableOnLongTables) {
    // Two side-by-side columns of equal-height rows, many ties in y and in x:
    // only stable sorts keep the input order within each tie.
    AcDbObjectIdArray input;
    Ids left, right;
    for (int i = 0; i < 40; ++i) {
        // Odd i go to the right column at x = 100; every reference has y = 0, so all of them tie
        // in y.
        AcDbObjectId id = Reference(L"ROW", i % 2 ? 100 : 0, 0);
        input.append(id);
        (i % 2 ? right : left).push_back(id);
    }
    AcDbObjectIdArray yl, yb, yll;
    SortBlockRefsByPosition(input, L"YL", yl);
    SortBlockRefsByPosition(input, L"YB", yb);
    SortBlockRefsByPosition(input, L"YLL", yll);
    EXPECT_EQ(ToVector(yl), ToVector(input));
    EXPECT_EQ(ToVector(yb), ToVector(input));
    Ids leftThenRight = left;
    leftThenRight.insert(leftThenRight.end(), right.begin(), right.end());
    // With every y equal, YLL orders by x alone, which gives the left column and then the right,
    // each kept in input order.
    EXPECT_EQ(ToVector(yll), leftThenRight);
}

TEST_F(GeomSelectTest, SortKeepsOnlyBlockReferencesAndAppends) {
    AcDbObjectId line = Line(0, 0, 1, 0), low = Reference(L"ROW", 0, 0), high = Reference(L"ROW", 0, 5),
                 gone = Reference(L"ROW", 0, -5);
    Erase(gone);
    AcDbObjectIdArray input, sorted;
    // The line is not a block reference and gone is erased, so the sort keeps only high and low,
    // and puts low (y 0) before high (y 5).
    for (AcDbObjectId id : {high, line, gone, low}) input.append(id);
    sorted.append(line);  // kept: the output is only appended to
    SortBlockRefsByPosition(input, L"YL", sorted);
    EXPECT_EQ(ToVector(sorted), (Ids{line, low, high}));

    AcDbObjectIdArray noRefs, untouched;
    noRefs.append(line);
    untouched.append(high);
    // An input without block references appends nothing and leaves the output as it was.
    SortBlockRefsByPosition(noRefs, L"YL", untouched);
    EXPECT_EQ(ToVector(untouched), (Ids{high}));
}

TEST_F(GeomSelectTest, Extents) {
    // The circle at (3,4) with radius 1 spans (2,3) to (4,5); adding the line from (-2,10) to
    // (1,12) widens the box to (-2,3) to (4,12).
    AcDbObjectId circle = Circle(3, 4, 1), line = Line(-2, 10, 1, 12);
    AcGePoint3d lo, hi;
    AcDbObjectIdArray ids;
    ids.append(circle);
    ASSERT_TRUE(GetEntitiesExtents(ids, lo, hi));
    EXPECT_NEAR(lo.x, 2, 1e-9);
    EXPECT_NEAR(lo.y, 3, 1e-9);
    EXPECT_NEAR(hi.x, 4, 1e-9);
    EXPECT_NEAR(hi.y, 5, 1e-9);
    ids.append(line);
    ASSERT_TRUE(GetEntitiesExtents(ids, lo, hi));
    EXPECT_NEAR(lo.x, -2, 1e-9);
    EXPECT_NEAR(lo.y, 3, 1e-9);
    EXPECT_NEAR(hi.x, 4, 1e-9);
    EXPECT_NEAR(hi.y, 12, 1e-9);

    // An empty array: false, results untouched; ids that do not open are skipped.
    AcGePoint3d keepLo(7, 7, 7), keepHi(8, 8, 8);
    EXPECT_FALSE(GetEntitiesExtents(AcDbObjectIdArray(), keepLo, keepHi));
    EXPECT_EQ(keepLo, AcGePoint3d(7, 7, 7));
    Erase(line);
    GetEntityExtents(line, keepLo, keepHi);
    EXPECT_EQ(keepHi, AcGePoint3d(8, 8, 8));
    AcDbObjectIdArray erasedOnly;
    erasedOnly.append(line);
    // Ids that do not open are skipped yet the call still returns true; the box keeps its starting
    // values, with lo above hi.
    ASSERT_TRUE(GetEntitiesExtents(erasedOnly, lo, hi));
    EXPECT_EQ(lo, AcGePoint3d(9999999.0, 9999999.0, 0));
    EXPECT_EQ(hi, AcGePoint3d(-9999999.0, -9999999.0, 0));

    // An entity without extents gives the empty box.
    AcDbObjectId empty = arxsim::AddToModelSpace(m_db, new AcDbText(AcGePoint3d(0, 0, 0), L""));
    GetEntityExtents(empty, lo, hi);
    // lo above hi marks an empty box.
    EXPECT_GT(lo.x, hi.x);
    // Every entity that the extents helpers opened has been closed again.
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
}

TEST(GeomHelpers, PointsAndAngles) {
    EXPECT_DOUBLE_EQ(RadianToDegree(GetPI()), 180);
    EXPECT_DOUBLE_EQ(DegreeToRadian(90), GetPI() / 2);
    // From (1,1,7), a distance of 2 at a quarter turn goes straight up to (1,3), and z is carried
    // over unchanged.
    AcGePoint3d p = PolarPoint(AcGePoint3d(1, 1, 7), GetPI() / 2, 2);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 3, 1e-12);
    EXPECT_EQ(p.z, 7);
    // Adds 10 to x and -20 to y and leaves z alone: (1,2,3) becomes (11,-18,3).
    EXPECT_EQ(OffsetPoint(AcGePoint3d(1, 2, 3), 10, -20), AcGePoint3d(11, -18, 3));
    EXPECT_EQ(MidPoint(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 4, 6)), AcGePoint3d(1, 2, 3));
    AcGePoint2d m = MidPoint(AcGePoint2d(0, 0), AcGePoint2d(2, 4));
    EXPECT_EQ(m.x, 1);
    EXPECT_EQ(m.y, 2);
    EXPECT_EQ(To3dPoint(AcGePoint2d(5, 6)), AcGePoint3d(5, 6, 0));
    ads_point ads;
    ToAdsPoint(AcGePoint3d(1, 2, 3), ads);
    EXPECT_EQ(ads[2], 3);
    EXPECT_EQ(MinOf(1, 2), 1);
    EXPECT_EQ(MaxOf(1, 2), 2);
}

}  // namespace
