// The editor: scripted picks, points and selections, selection sets and
// filters, wildcards, system variables, the view and the UCS.
#include <random>

#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arxinner/outline.h"
#include "arx/session.h"
#include "arxinner/entity.h"

namespace {

// Tests the simulated editor API on a fresh document whose view is centred at (50,50) with height
// 200. The fixture adds lines and block references to model space. Its Select helper wraps
// acedSSGet: it checks the return code, collects the ids in set order, and frees the set only when
// the call succeeds. Each prompting call is preceded by a Script line that supplies its input; a
// prompt with no script is reported as misuse and returns RTCAN. Other checks use
// sim::ExpectMisuse and sim::CountDiag, with BeginDispatch/EndDispatch bracketing code whose
// leftover sets, strings, resbufs or changed variables are reported when the dispatch ends.
class EditorTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        // The width follows the 1600x900 screen shape checked in SystemVariables: 200 * 1600 / 900
        // ≈ 355.6, half of which is about 177.8 on each side of x=50.
        arxsim::SetView(m_db, {AcGePoint2d(50, 50), 200});  // shows x -127.8..227.8, y -50..150
    }
    // Adds a line at z=0 to model space and returns its id; with a null layer the line keeps
    // whatever layer the new entity defaults to.
    AcDbObjectId Line(double x1, double y1, double x2, double y2, const wchar_t* layer = nullptr) {
        auto* line = new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
        if (layer) line->setLayer(layer);
        return arxsim::AddToModelSpace(m_db, line);
    }
    // Reuses or defines the named block, then inserts it at (x,y). The contents run
    // (0,0)-(10,0)-(10,10), so a reference at (50,50) draws (50,50)-(60,50)-(60,60).
    AcDbObjectId Frame(const wchar_t* blockName, double x, double y) {
        AcDbObjectId block = Block(blockName);
        return arxsim::InsertBlock(m_db, block, AcGePoint3d(x, y, 0));
    }
    // Looks the name up first and closes the table before either returning or adding, so repeated
    // Frame calls with one name share a single definition.
    AcDbObjectId Block(const wchar_t* blockName) {
        AcDbBlockTable* table = nullptr;
        m_db->getBlockTable(table);
        AcDbObjectId block;
        bool has = table->getAt(blockName, block) == Acad::eOk;
        table->close();
        if (has) return block;
        block = arxsim::AddBlock(m_db, blockName);
        arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0)));
        return block;
    }
    // The status of acdbGetObjectId is not checked.
    static AcDbObjectId IdOf(const ads_name name) {
        AcDbObjectId id;
        acdbGetObjectId(id, name);
        return id;
    }
    // Points are passed to acedSSGet as double arrays, or null when absent. The expected code
    // defaults to RTNORM so that failure cases must state their code.
    std::vector<AcDbObjectId> Select(const ACHAR* mode, const AcGePoint3d* a, const AcGePoint3d* b, resbuf* filter,
                                     int expected = RTNORM) {
        // Zeroed so that the failure branch can check that acedSSGet left the name unwritten.
        ads_name ss = {0, 0};
        int r = acedSSGet(mode, a ? asDblArray(*a) : nullptr, b ? asDblArray(*b) : nullptr, filter, ss);
        EXPECT_EQ(r, expected);
        std::vector<AcDbObjectId> ids;
        // Only a successful call produces a set that must be freed. Freeing here keeps
        // LiveSelectionSetCount unaffected by tests that use Select.
        if (r == RTNORM) {
            ids = arxsim::SelectionSetIds(ss);
            acedSSFree(ss);
        } else {
            EXPECT_EQ(ss[0], 0);  // untouched
        }
        return ids;
    }
    AcDbDatabase* m_db = nullptr;
};

TEST_F(EditorTest, EntSelHitsTheNearestEntityAndReportsMissesAndEscape) {
    AcDbObjectId line = Line(0, 0, 100, 0);
    AcDbObjectId frame = Frame(L"VOVI-A4P", 50, 50);  // contents: (50,50)-(60,50)-(60,60)
    ads_name ent;
    ads_point pt;
    // The pick lies 0.5 off the line, close enough to hit it.
    Script(L"pick 40,0.5");
    EXPECT_EQ(acedEntSel(L"\n选择工程图框: ", ent, pt), RTNORM);
    EXPECT_EQ(IdOf(ent), line);
    // The reported point is the scripted pick itself, not a point snapped onto the line.
    EXPECT_EQ(pt[0], 40);
    Script(L"pick 60,55");  // on the reference's contents
    EXPECT_EQ(acedEntSel(L"\nPick: ", ent, pt), RTNORM);
    EXPECT_EQ(IdOf(ent), frame);
    Script(L"pick 55,55");  // inside the frame, away from its lines
    // A pick in the empty middle of the frame hits nothing, because only the outline counts. A
    // miss is RTERROR, while a cancel is RTCAN.
    EXPECT_EQ(acedEntSel(L"\nPick: ", ent, pt), RTERROR);
    Script(L"cancel");
    EXPECT_EQ(acedEntSel(L"\nPick: ", ent, pt), RTCAN);
    // The prompt text, including its leading newline, is echoed to the transcript.
    EXPECT_NE(Transcript().find("\n选择工程图框: "), std::string::npos);

    // No script is left, so this prompt is a misuse and answers as a cancel.
    sim::ExpectMisuse("unscripted-prompt");
    EXPECT_EQ(acedEntSel(L"\nPick: ", ent, pt), RTCAN);
}

TEST_F(EditorTest, APickAmongManyChoosesAsMeasuringEveryOutlineWould) {
    // Circles, arcs and lines packed closer than the aperture, and a frame
    // among them: the nearest outline wins, the later of two as near, as
    // when every one is measured.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 20), radius(0.05, 1.5);
    for (int i = 0; i < 300; ++i) {
        AcGePoint3d c(at(random), at(random), 0);
        switch (i % 3) {
        case 0: arxsim::AddToModelSpace(m_db, new AcDbCircle(c, AcGeVector3d::kZAxis, radius(random))); break;
        // Start and end angles are drawn from 0..20 and used as radians, so arcs of any sweep
        // occur.
        case 1: arxsim::AddToModelSpace(m_db, new AcDbArc(c, radius(random), at(random), at(random))); break;
        default: Line(c.x, c.y, c.x + radius(random), c.y - radius(random)); break;
        }
    }
    Line(5, 5, 6, 6);
    Line(5, 5, 6, 6);  // the same line again: the later one wins
    Frame(L"F", 8, 8);
    // (5.5,5.5) lies on both duplicate lines. (18,13) lies on the frame's vertical segment
    // (18,8)-(18,18). (45,45) is more than 20 away from every entity, so the expected id stays
    // null.
    std::vector<AcGePoint3d> picks = {{5.5, 5.5, 0}, {18, 13, 0}, {45, 45, 0}};
    for (int i = 0; i < 200; ++i) picks.emplace_back(at(random), at(random), 0);
    for (const AcGePoint3d& p : picks) {
        // The search starts at the aperture, so anything farther away is never a candidate.
        double best = arxsim::PickAperture();
        AcDbObjectId want;
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, m_db->modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbEntity* e = nullptr;
            it->getEntity(e, AcDb::kForRead);
            arxsim::Outline o;
            arxsim::EntityAccess::GetOutline(e, o);
            // Using <= while iterating model space in insertion order lets the later of two
            // equally near entities win, which is what EntityAt must reproduce.
            if (double d = o.distanceTo(p); d <= best) {
                best = d;
                want = e->objectId();
            }
            e->close();
        }
        delete it;
        space->close();
        EXPECT_EQ(arxsim::EntityAt(p), want) << p.x << "," << p.y;
    }
}

TEST_F(EditorTest, PointsArriveInTheCurrentUcs) {
    // The UCS is the world frame shifted to (100,50), so UCS = world - (100,50).
    arxsim::SetUcs(m_db, {AcGePoint3d(100, 50, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
    ads_point pt;
    Script(L"point 110,60");
    EXPECT_EQ(acedGetPoint(nullptr, L"\n第一角点:", pt), RTNORM);
    // World (110,60) becomes UCS (10,10).
    EXPECT_EQ(pt[0], 10);
    EXPECT_EQ(pt[1], 10);
    Script(L"point 90,40,5");
    // The base and the result share one array. World (90,40,5) becomes UCS (-10,-10,5).
    EXPECT_EQ(acedGetCorner(pt, L"\n第二角点:", pt), RTNORM);
    EXPECT_EQ(pt[0], -10);
    EXPECT_EQ(pt[2], 5);
    Script(L"enter");
    // Enter alone gives RTNONE rather than a point.
    EXPECT_EQ(acedGetPoint(nullptr, L"\n?", pt), RTNONE);
    Script(L"cancel");
    EXPECT_EQ(acedGetCorner(pt, L"\n?", pt), RTCAN);
    ads_point w, u = {0, 0, 0};
    // With the displacement flag 0 the input is a point: the UCS origin maps to world (100,50).
    acdbUcs2Wcs(u, w, 0);
    EXPECT_EQ(w[0], 100);
    acdbUcs2Wcs(u, w, 1);  // a vector does not move
    EXPECT_EQ(w[0], 0);
}

TEST_F(EditorTest, SelectionSetsCountAndFailCleanly) {
    // Counting from a baseline keeps the checks independent of sets that other code left alive.
    size_t start = arxsim::LiveSelectionSetCount();
    AcDbObjectId a = Line(0, 0, 1, 0), b = Line(0, 0, 2, 0);
    ads_name ss, ea, eb;
    acdbGetAdsName(ea, a);
    acdbGetAdsName(eb, b);
    // Null entity and null set create a new, empty set.
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);
    Adesk::Int32 n = -1;
    EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(acedSSAdd(ea, ss, ss), RTNORM);
    EXPECT_EQ(acedSSAdd(eb, ss, ss), RTNORM);
    EXPECT_EQ(acedSSAdd(ea, ss, ss), RTNORM);  // duplicates ignored
    acedSSLength(ss, &n);
    EXPECT_EQ(n, 2);
    ads_name e;
    // Index 1 is b: members keep their order of addition, and the duplicate add of a did not
    // reorder them.
    EXPECT_EQ(acedSSName(ss, 1, e), RTNORM);
    EXPECT_EQ(IdOf(e), b);
    EXPECT_EQ(acedSSName(ss, 2, e), RTERROR);
    EXPECT_EQ(acedSSDel(ea, ss), RTNORM);
    acedSSLength(ss, &n);
    EXPECT_EQ(n, 1);
    // Only the set created here has been added since the baseline.
    EXPECT_EQ(arxsim::LiveSelectionSetCount(), start + 1);
    EXPECT_EQ(acedSSFree(ss), RTNORM);
    // After freeing, the name no longer refers to a set.
    EXPECT_EQ(acedSSLength(ss, &n), RTERROR);
    sim::ExpectMisuse("selection-set-double-free");
    EXPECT_EQ(acedSSFree(ss), RTERROR);
    EXPECT_EQ(arxsim::LiveSelectionSetCount(), start);

    std::vector<std::array<Adesk::IntPtr, 2>> sets(128);
    // Up to 128 sets can be live here; the next request is refused.
    for (auto& s : sets) ASSERT_EQ(acedSSAdd(nullptr, nullptr, s.data()), RTNORM);
    sim::ExpectMisuse("selection-set-limit");
    EXPECT_EQ(acedSSAdd(nullptr, nullptr, ss), RTERROR);
    for (auto& s : sets) acedSSFree(s.data());

    arxsim::BeginDispatch();
    acedSSAdd(nullptr, nullptr, ss);
    // The set was created inside the dispatch and is still alive when it ends.
    sim::ExpectMisuse("selection-set-left");
    arxsim::EndDispatch("test");
    // Freed after the dispatch, so it does not leak into later tests.
    acedSSFree(ss);
}

TEST_F(EditorTest, FiltersOfThePlugIn) {
    arxsim::AddLayer(m_db, L"banhou-dim");
    arxsim::AddLayer(m_db, L"bend");
    AcDbObjectId vovi = Frame(L"VOVI-A4L", 0, 0), xx = Frame(L"xxVovi-A4L", 20, 0), ravo = Frame(L"RAVO-V3", 40, 0),
                 proc = Frame(L"ProcStatistics", 60, 0), other = Frame(L"OTHER", 80, 0);
    // The layer was added as "bend" but is set here as "BEND", and the filters below find the line
    // either way.
    AcDbObjectId line0 = Line(0, 30, 10, 30), bend = Line(0, 40, 10, 40, L"BEND");
    AcDbObjectId circle =
        arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(5, 60, 0), AcGeVector3d::kZAxis, 2));
    using Ids = std::vector<AcDbObjectId>;
    struct Case {
        const char* what;
        resbuf* filter;
        Ids expected;
    };
    // "*Vovi-A4L" matches both VOVI-A4L and xxVovi-A4L, and "*Ravo-V3" matches RAVO-V3, so only
    // OTHER is left out. "VOVI-*" does not match xxVovi-A4L. The NOT case yields only line0
    // because block contents live in their definitions, not in model space.
    Case cases[] = {
        {"frame filter",
         acutBuildList(RTDXF0, L"INSERT", 2, L"*Ravo-V3,*Vovi-A4P,*Vovi-A4L,ProcStatistics", RTNONE),
         {vovi, xx, ravo, proc}},
        {"one block name", acutBuildList(RTDXF0, L"INSERT", 2, L"other", RTNONE), {other}},
        {"and", acutBuildList(-4, L"<AND", RTDXF0, L"INSERT", 2, L"VOVI-*", -4, L"AND>", RTNONE), {vovi}},
        {"line on a layer", acutBuildList(RTDXF0, L"LINE", 8, L"bend", RTNONE), {bend}},
        {"circles", acutBuildList(RTDXF0, L"CIRCLE", RTNONE), {circle}},
        {"or", acutBuildList(-4, L"<or", 8, L"BEND", RTDXF0, L"CIRCLE", -4, L"or>", RTNONE), {bend, circle}},
        {"not", acutBuildList(RTDXF0, L"LINE", -4, L"<NOT", 8, L"bend", -4, L"NOT>", RTNONE), {line0}},
        {"dimension on a layer", acutBuildList(RTDXF0, L"DIMENSION", 8, L"banhou-dim", RTNONE), {}},
    };
    for (Case& c : cases) {
        // An empty result is a failure (RTERROR), not an empty set.
        Ids got = Select(L"X", nullptr, nullptr, c.filter, c.expected.empty() ? RTERROR : RTNORM);
        EXPECT_EQ(got, c.expected) << c.what;
        acutRelRb(c.filter);
    }
}

TEST_F(EditorTest, MalformedFiltersAreRefused) {
    Line(0, 0, 1, 0);
    struct Case {
        resbuf* filter;
        const char* code;
    };
    // The cases are an opener without a closer, a closer without an opener, an unknown operator,
    // and a group-40 real test. Each is refused as "bad-filter".
    Case cases[] = {
        {acutBuildList(-4, L"<AND", RTDXF0, L"LINE", RTNONE), "bad-filter"},
        {acutBuildList(RTDXF0, L"LINE", -4, L"OR>", RTNONE), "bad-filter"},
        {acutBuildList(-4, L"<NAND", RTDXF0, L"LINE", -4, L"NAND>", RTNONE), "bad-filter"},
        {acutBuildList(40, 1.0, RTNONE), "bad-filter"},
    };
    for (Case& c : cases) {
        // The expected misuse must be registered before the call that raises it.
        sim::ExpectMisuse(c.code);
        Select(L"X", nullptr, nullptr, c.filter, RTERROR);
        acutRelRb(c.filter);
    }
}

TEST_F(EditorTest, WindowSelectionsContainInUcsAndInTheView) {
    AcDbObjectId inside = Line(10, 10, 20, 20), border = Line(0, 0, 30, 0), across = Line(25, 25, 40, 25);
    AcDbObjectId beyondView = Line(300, 0, 310, 0);
    AcGePoint3d lo(0, 0, 0), hi(30, 30, 0), nearlyLo(1e-7, -1e-7, 0);
    using Ids = std::vector<AcDbObjectId>;
    // W keeps only entities lying wholly inside the window. The border line on y=0 counts as
    // inside, while the line reaching x=40 does not.
    EXPECT_EQ(Select(L"W", &lo, &hi, nullptr), (Ids{inside, border}));
    EXPECT_EQ(Select(L"W", &hi, &lo, nullptr), (Ids{inside, border}));       // either order
    EXPECT_EQ(Select(L"W", &nearlyLo, &hi, nullptr), (Ids{inside, border})); // border tolerance
    // C also takes the line that crosses the window edge.
    EXPECT_EQ(Select(L"C", &lo, &hi, nullptr), (Ids{inside, border, across}));

    // The window is in the UCS.
    arxsim::SetUcs(m_db, {AcGePoint3d(10, 10, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
    // In world terms this window runs from (9,9) to (21,21). It holds the line (10,10)-(20,20) but
    // not the one on y=0.
    AcGePoint3d ulo(-1, -1, 0), uhi(11, 11, 0);
    EXPECT_EQ(Select(L"W", &ulo, &uhi, nullptr), (Ids{inside}));
    // Reset so that the later windows are in world coordinates.
    arxsim::SetUcs(m_db, {});

    // What the view does not show is not found, unless the rule is off.
    AcGePoint3d far(400, 30, 0);
    // The line at x=300 lies beyond the view's right edge at about 227.8, so it is left out even
    // though the window covers it.
    EXPECT_EQ(Select(L"W", &lo, &far, nullptr), (Ids{inside, border, across}));
    EXPECT_GE(sim::CountDiag(sim::Severity::Advisory, "window-beyond-view"), 1u);
    arxsim::SetWindowViewRule(false);
    EXPECT_EQ(Select(L"W", &lo, &far, nullptr), (Ids{inside, border, across, beyondView}));
    AcGePoint3d empty(1000, 1000, 0), empty2(1001, 1001, 0);
    // A window with nothing in it fails.
    Select(L"W", &empty, &empty2, nullptr, RTERROR);
}

TEST_F(EditorTest, InteractiveSelectionFollowsTheScript) {
    AcDbObjectId a = Line(0, 0, 10, 0), b = Line(0, 5, 10, 5), c = Line(0, 10, 10, 10);
    AcDbObjectId frame = Frame(L"VOVI-A4P", 50, 50);
    using Ids = std::vector<AcDbObjectId>;
    // Pairs are x,y: (5,10) hits c and (5,0) hits a. The repeated pick of c adds nothing, and
    // (70,70) is past the frame's far corner (60,60), so it misses and is ignored.
    Script(L"select-picks 5,10,5,0,5,10,70,70");  // c, a, c again, a miss
    EXPECT_EQ(Select(nullptr, nullptr, nullptr, nullptr), (Ids{c, a}));
    // Corners may come in either order. The window spans y -1..6, so c at y=10 is outside.
    Script(L"select-window 11,6,-1,-1");
    EXPECT_EQ(Select(nullptr, nullptr, nullptr, nullptr), (Ids{a, b}));
    resbuf* inserts = acutBuildList(RTDXF0, L"INSERT", RTNONE);
    Script(L"select-all");
    EXPECT_EQ(Select(nullptr, nullptr, nullptr, inserts), (Ids{frame}));
    Script(L"select-picks 5,0");
    // Something was picked but the filter removed it, so the result is empty and fails.
    Select(nullptr, nullptr, nullptr, inserts, RTERROR);  // nothing passes the filter
    acutRelRb(inserts);
    Script(L"select-empty");
    Select(nullptr, nullptr, nullptr, nullptr, RTERROR);
    Script(L"cancel");
    Select(nullptr, nullptr, nullptr, nullptr, RTCAN);
    // The selection prompt goes to the host log, not to the transcript.
    EXPECT_EQ(arxsim::HostLog().back(), L"Select objects:");
    EXPECT_EQ(Transcript().find("Select objects"), std::string::npos);
}

TEST_F(EditorTest, Wildcards) {
    struct Case {
        const wchar_t* text;
        const wchar_t* pattern;
        bool match;
    };
    // Matching ignores case. @ is one letter and # one digit. . matches one non-alphanumeric
    // character. [~...] negates a class. A backquote makes the comma literal. Commas separate
    // alternatives, and a ~ alternative matches anything else, so "x" matches "a,b,~c" while "c"
    // fails "~c".
    const Case cases[] = {
        {L"VOVI-A4L", L"*Vovi-A4L", true},    {L"xxVovi-A4L", L"*Vovi-A4L", true},
        {L"RAVO-V3", L"VOVI-*", false},       {L"bend", L"BEND", true},
        {L"A1", L"@#", true},                 {L"AA", L"@#", false},
        {L"a-b", L"a.b", true},               {L"axb", L"a.b", false},
        {L"B", L"[A-C]", true},               {L"D", L"[~A-C]", true},
        {L"a,b", L"a`,b", true},              {L"x", L"a,b,~c", true},
        {L"c", L"~c", false},                 {L"ProcStatistics", L"*Ravo-V3,ProcStatistics", true},
        {L"工艺卡", L"工艺*", true},          {L"abc", L"a?c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acutWcMatch(c.text, c.pattern) == RTNORM, c.match)
            << win::ToUtf8(c.text) << " ~ " << win::ToUtf8(c.pattern);
}

TEST_F(EditorTest, SystemVariables) {
    resbuf rb;
    EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &rb), RTERROR);
    // CMDECHO starts at 1 as a short, and names are looked up without regard to case.
    ASSERT_EQ(acedGetVar(L"cmdecho", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSHORT);
    EXPECT_EQ(rb.resval.rint, 1);
    resbuf zero;
    zero.restype = RTLONG;
    zero.resval.rlong = 0;
    // A long value is accepted for a short variable.
    EXPECT_EQ(acedSetVar(L"CMDECHO", &zero), RTNORM);
    acedGetVar(L"CMDECHO", &rb);
    EXPECT_EQ(rb.resval.rint, 0);

    resbuf text;
    text.restype = RTSTR;
    text.resval.rstring = const_cast<ACHAR*>(L"MARK");
    // CLAYER only accepts an existing layer, and the refusal counts one advisory.
    EXPECT_EQ(acedSetVar(L"CLAYER", &text), RTERROR);  // no such layer
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "setvar-failed"), 1u);
    arxsim::AddLayer(m_db, L"Mark");
    EXPECT_EQ(acedSetVar(L"CLAYER", &text), RTNORM);
    ASSERT_EQ(acedGetVar(L"CLAYER", &rb), RTNORM);
    // The lookup ignores case, but the value read back is the layer's own spelling. The string is
    // owned by the caller and freed with acutDelString.
    EXPECT_STREQ(rb.resval.rstring, L"Mark");
    acutDelString(rb.resval.rstring);

    resbuf real;
    real.restype = RTREAL;
    real.resval.rreal = 5;
    EXPECT_EQ(acedSetVar(L"VIEWSIZE", &real), RTERROR);  // read-only
    EXPECT_EQ(acedSetVar(L"CMDECHO", &real), RTERROR);   // wrong type
    EXPECT_EQ(acedSetVar(L"DIMSCALE", &real), RTNORM);
    // DIMSCALE writes through to the database.
    EXPECT_EQ(m_db->dimscale(), 5);

    acedGetVar(L"SCREENSIZE", &rb);
    EXPECT_EQ(rb.restype, RTPOINT);
    EXPECT_EQ(rb.resval.rpoint[0], 1600);
    EXPECT_EQ(rb.resval.rpoint[1], 900);
    acedGetVar(L"VIEWSIZE", &rb);
    EXPECT_EQ(rb.resval.rreal, 200);
    arxsim::SetUcs(m_db, {AcGePoint3d(100, 50, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
    acedGetVar(L"VIEWCTR", &rb);  // in the UCS
    EXPECT_EQ(rb.restype, RT3DPOINT);
    // The view centre (50,50) in world coordinates, read in a UCS whose origin is (100,50), gives
    // (-50,0).
    EXPECT_EQ(rb.resval.rpoint[0], -50);
    EXPECT_EQ(rb.resval.rpoint[1], 0);
    acedGetVar(L"DWGNAME", &rb);
    EXPECT_STREQ(rb.resval.rstring, L"Drawing1.dwg");
    acutDelString(rb.resval.rstring);
}

TEST_F(EditorTest, SetCurrentViewShowsTheWholeWindow) {
    AcDbViewTableRecord view;
    view.setCenterPoint(AcGePoint2d(10, 20));
    view.setHeight(10);
    // The window 100 wide on a 1600x900 screen needs a height of 100 * 900 / 1600 = 56.25, which
    // is more than 10, so that height is used.
    view.setWidth(100);  // wider than the screen's shape: the height grows
    EXPECT_EQ(acedSetCurrentView(&view), Acad::eOk);
    EXPECT_EQ(arxsim::GetView(m_db).height, 100 * 900.0 / 1600);
    EXPECT_EQ(arxsim::GetView(m_db).center, AcGePoint2d(10, 20));
    view.setHeight(-1);
    // A negative height is refused, and the earlier view stays.
    EXPECT_EQ(acedSetCurrentView(&view), Acad::eInvalidInput);
    EXPECT_EQ(arxsim::GetView(m_db).center, AcGePoint2d(10, 20));
}

TEST_F(EditorTest, DispatchReportsVariablesItChanged) {
    resbuf zero;
    zero.restype = RTSHORT;
    zero.resval.rint = 0;
    arxsim::BeginDispatch();
    // CMDECHO is left at 0 when the dispatch ends, so one change is reported.
    acedSetVar(L"CMDECHO", &zero);
    arxsim::EndDispatch("test");
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "variable-changed"), 1u);
}

TEST_F(EditorTest, BuildListCopiesTextsAndLeaksAreCaught) {
    // Group 62 takes an int and 40 a double, giving four linked groups in order.
    resbuf* list = acutBuildList(RTDXF0, L"INSERT", 2, L"A", 62, 3, 40, 2.5, RTNONE);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->restype, RTDXF0);
    EXPECT_STREQ(list->resval.rstring, L"INSERT");
    EXPECT_EQ(list->rbnext->rbnext->resval.rint, 3);
    EXPECT_EQ(list->rbnext->rbnext->rbnext->resval.rreal, 2.5);
    EXPECT_EQ(list->rbnext->rbnext->rbnext->rbnext, nullptr);
    arxsim::BeginDispatch();
    ACHAR* copy = nullptr;
    acutNewString(L"x", copy);
    // Both misuses are expected before EndDispatch: the string made inside the dispatch and the
    // list rebuilt inside it are still alive when it ends. The original list does not count,
    // because it is released inside.
    sim::ExpectMisuse("string-leak");
    sim::ExpectMisuse("resbuf-leak");
    acutRelRb(list);
    list = acutBuildList(RTSTR, L"y", RTNONE);
    arxsim::EndDispatch("test");
    // Released after the dispatch, so the objects reported as leaks are still freed.
    acutRelRb(list);
    acutDelString(copy);
}

}  // namespace
