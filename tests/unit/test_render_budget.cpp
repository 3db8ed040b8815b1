// What no drawing can do to a print: arrays of arrays, references doubling
// forty deep, circles and texts far larger than the window, patterns and
// dashes too fine or too far out, stacks nested thousands deep and numbers
// that are not numbers. Each print finishes (a watchdog ends the test if it
// does not), whole or failed with its reason, never part of a page told as
// printed, and what is drawn lands where it belongs.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "DrawingFixture.h"
#include "PngImage.h"
#include "SampleDrawing.h"
#include "TestRun.h"
#include "arx/dbents2.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"
#include "render/render.h"

namespace {

// Ends the process if a print has not finished in two minutes: a print that
// hangs fails its test instead of the whole run's time.
class Watchdog {
public:
    Watchdog() { alarm(120); }
    ~Watchdog() { alarm(0); }
};

class RenderBudget : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    AcDbObjectId Add(AcDbEntity* e) { return arxsim::AddToModelSpace(m_db, e); }
    // Draws the window onto an A3 page or a 1600 x 1200 image, fitted.
    bool Print(const std::string& name, bool pdf, AcGePoint3d lo, AcGePoint3d hi, std::string& error) {
        render::Sheet sheet{pdf, pdf ? 420.0 : 1600.0, pdf ? 297.0 : 1200.0};
        render::Placement at;
        at.windowMin = lo;
        at.windowMax = hi;
        at.scale = std::min(sheet.width / (hi.x - lo.x), sheet.height / (hi.y - lo.y));
        Watchdog watchdog;
        return render::RenderDrawing(m_db, sheet, at, render::Look{}, m_folder.Linux() + "/" + name, error);
    }
    AcDbDatabase* m_db = nullptr;
    TempFolder m_folder{L'F'};
};

// Each drawing made to break a print prints whole on a page and an image,
// or, where its references expand past the budget, fails both with that
// reason and leaves no file.
TEST_F(RenderBudget, DrawingsMadeToBreakAPrintPrintWholeOrFail) {
    struct Case {
        const char* name;
        std::function<void(AcDbDatabase*)> make;
        AcGePoint3d hi;  // the window from the origin
        bool fails;      // whether its references expand past the budget
    };
    auto frameAndCircle = [](double radius) {
        return [radius](AcDbDatabase* db) {
            Square(db, 0, 0, 290);
            arxsim::AddToModelSpace(db, new AcDbCircle(AcGePoint3d(145, 145, 0), AcGeVector3d::kZAxis, radius));
        };
    };
    const Case cases[] = {
        {"arrays of arrays of arrays: ten billion circles",
         [](AcDbDatabase* db) {
             AcDbObjectId cell = arxsim::AddBlock(db, L"CELL");
             arxsim::AddToBlock(cell, new AcDbCircle(AcGePoint3d(0.5, 0.5, 0), AcGeVector3d::kZAxis, 0.4));
             AcDbObjectId row = arxsim::AddBlock(db, L"ROW");
             arxsim::AddToBlock(row, new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), cell, 100, 100, 1, 1));
             AcDbObjectId sheet = arxsim::AddBlock(db, L"SHEET");
             arxsim::AddToBlock(sheet, new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), row, 100, 100, 100, 100));
             arxsim::AddToModelSpace(db, new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), sheet, 10, 10, 10000, 10000));
         },
         {100000, 100000, 0}, true},
        {"forty blocks, each inserting the one before twice",
         [](AcDbDatabase* db) {
             arxsim::AddToModelSpace(db, new AcDbBlockReference(AcGePoint3d(0, 0, 0), DoublingBlocks(db, 40)));
         },
         {30, 30, 0}, true},
        {"a circle of radius 1e18 round a frame", frameAndCircle(1e18), {290, 290, 0}, false},
        {"a circle of radius 1e30", frameAndCircle(1e30), {290, 290, 0}, false},
        {"a circle of radius 1e308", frameAndCircle(1e308), {290, 290, 0}, false},
        {"a pattern of lines 1e308 apart, and of dashes of 1e-300",
         [](AcDbDatabase* db) {
             auto* hatch = new AcDbHatch();
             hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
             hatch->appendLoop(AcDbHatch::kExternal, Square(db, 10, 10, 270));
             arxsim::EntityAccess::SetPatternLines(hatch, {{0, AcGePoint2d(0, 0), AcGeVector2d(1e308, 1), {2, -1}},
                                        {PI / 4, AcGePoint2d(0, 0), AcGeVector2d(1, 1e308), {2, -1}},
                                        {PI / 2, AcGePoint2d(0, 0), AcGeVector2d(1e308, 2), {1e-300, -1e-300}}});
             arxsim::AddToModelSpace(db, hatch);
         },
         {290, 290, 0}, false},
        {"texts 5,000 and 50,000 high and one of a block scaled (3256, -1843), across the window",
         [](AcDbDatabase* db) {
             arxsim::AddToModelSpace(db, new AcDbText(AcGePoint3d(-2000, -1000, 0), L"HUGE 5000", AcDbObjectId::kNull, 5000));
             arxsim::AddToModelSpace(db, new AcDbText(AcGePoint3d(-20000, -10000, 0), L"HUGE 50000", AcDbObjectId::kNull, 50000));
             AcDbObjectId block = arxsim::AddBlock(db, L"LABEL");
             arxsim::AddToBlock(block, new AcDbText(AcGePoint3d(0, 0, 0), L"LABEL", AcDbObjectId::kNull, 0.2));
             auto* ref = new AcDbBlockReference(AcGePoint3d(100, 200, 0), block);
             ref->setScaleFactors(AcGeScale3d(3256, -1843, 1));
             arxsim::AddToModelSpace(db, ref);
         },
         {290, 290, 0}, false},
        {"a note of 22,000 stacks each within the one before",
         [](AcDbDatabase* db) {
             std::wstring contents;
             for (int i = 0; i < 22000; ++i) contents += L"{\\S";
             contents += std::wstring(22000, L'}');
             auto* note = new AcDbMText();
             note->setLocation(AcGePoint3d(10, 280, 0));
             note->setTextHeight(5);
             note->setContents(contents.c_str());
             arxsim::AddToModelSpace(db, note);
         },
         {290, 290, 0}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        c.make(m_db);
        ++n;
        for (bool pdf : {true, false}) {
            std::string error, name = "print" + std::to_string(n) + (pdf ? ".pdf" : ".png");
            EXPECT_EQ(Print(name, pdf, {0, 0, 0}, c.hi, error), !c.fails) << error;
            EXPECT_EQ(std::filesystem::exists(m_folder.Linux() + "/" + name), !c.fails);
            EXPECT_FALSE(std::filesystem::exists(m_folder.Linux() + "/" + name + ".part"));
            if (c.fails) {
                EXPECT_NE(error.find("cannot draw " + m_folder.Linux() + "/" + name +
                                     " whole: its block references and arrays expand to more than"),
                          std::string::npos)
                    << error;
            } else if (!pdf) {
                PngImage png(m_folder.Linux() + "/" + name);
                ASSERT_TRUE(png.ok());
                EXPECT_GT(png.dark(0, 0, png.width(), png.height()), 0);
            }
        }
    }
}

// A page dense with the drawing's own entities is drawn whole, however
// much it holds: 1,500 dashed lines of some 360 dashes each, then a text,
// which the page shows.
TEST_F(RenderBudget, EveryEntityOfADensePageIsDrawn) {
    AcDbObjectId dashed = AddLinetype(m_db, L"FINE", {0.4, -0.4});
    for (int i = 0; i < 1500; ++i) {
        auto* line = new AcDbLine(AcGePoint3d(0, 10 + i * 0.16, 0), AcGePoint3d(290, 10 + i * 0.16, 0));
        line->setLinetype(dashed);
        Add(line);
    }
    Add(new AcDbText(AcGePoint3d(20, 270, 0), L"LAST", AcDbObjectId::kNull, 10));
    std::string error;
    ASSERT_TRUE(Print("dense.pdf", true, {0, 0, 0}, {290, 290, 0}, error)) << error;
    EXPECT_NE(Output("pdftotext '" + m_folder.Linux() + "/dense.pdf' -").find("LAST"), std::string::npos);
}

// A circle far larger than the window is drawn where it crosses it: one of
// radius 1e9 through (100, 50), nearly level there (4 pixels a unit), and a
// dashed arc keeps the dashes its length from its start gives.
TEST_F(RenderBudget, ArcsFarLargerThanTheWindowAreDrawnWhereTheyCrossIt) {
    // Crossing at an angle a little past the top, rising 7.67e-4 a unit to the right.
    double a = PI / 2 + PI / 4096;
    Add(new AcDbCircle(AcGePoint3d(100 - 1e9 * std::cos(a), 50 - 1e9 * std::sin(a), 0), AcGeVector3d::kZAxis, 1e9));
    AcDbObjectId dashed = AddLinetype(m_db, L"DASHED", {10, -10});
    // Starting at the top, along which the arc runs right to left.
    auto* arc = new AcDbArc(AcGePoint3d(200, 20 - 1e7, 0), 1e7, PI / 2, PI / 2 + 0.5);
    arc->setLinetype(dashed);
    Add(arc);
    std::string error;
    ASSERT_TRUE(Print("arcs.png", false, {0, 0, 0}, {400, 300, 0}, error)) << error;
    PngImage png(m_folder.Linux() + "/arcs.png");
    auto ink = [&](double x, double y) {
        int px = static_cast<int>(std::lround(x * 4)), py = static_cast<int>(std::lround(1200 - y * 4));
        return png.inked(px - 1, py - 1, px + 2, py + 2, 200);
    };
    for (double x : {10.0, 100.0, 300.0}) {
        double y = 50 + (x - 100) * 7.67e-4;
        EXPECT_GT(ink(x, y), 0) << "the circle at x " << x;
        EXPECT_EQ(ink(x, y + 3), 0) << "above it at x " << x;
        EXPECT_EQ(ink(x, y - 3), 0) << "below it at x " << x;
    }
    // Dashes from x 200 leftwards: dash 200-190, gap 190-180, dash 180-170 ...
    EXPECT_GT(ink(195, 20), 0);
    EXPECT_EQ(ink(185, 20), 0);
    EXPECT_GT(ink(95, 20), 0);
    EXPECT_EQ(ink(105, 20), 0);
}

// A dashed line reaching far outside the window keeps its dashes' places
// inside it: those its length from its start gives, not a solid line.
TEST_F(RenderBudget, DashesOfALineFarLongerThanTheWindowKeepTheirPlaces) {
    AcDbObjectId dashed = AddLinetype(m_db, L"DASHED", {12, -8});
    auto* line = new AcDbLine(AcGePoint3d(-1e7, 20, 0), AcGePoint3d(400, 20, 0));
    line->setLinetype(dashed);
    Add(line);
    std::string error;
    ASSERT_TRUE(Print("line.png", false, {0, 0, 0}, {400, 300, 0}, error)) << error;
    PngImage png(m_folder.Linux() + "/line.png");
    // 1e7 is 500,000 repeats of 20: a repeat starts at x 0, 20, 40 ...
    for (double x : {6.0, 106.0, 306.0}) {
        int px = static_cast<int>(x * 4), py = 1200 - 80;
        EXPECT_GT(png.inked(px - 1, py - 1, px + 2, py + 2, 200), 0) << "a dash at x " << x;
        EXPECT_EQ(png.inked(px + 39, py - 1, px + 42, py + 2, 200), 0) << "a gap at x " << x + 10;
    }
}

// A pattern's dashes repeating within a pixel draw its lines solid, black
// where the line runs through the pixels' middles (dashes of 0.2 pixel each
// came out grey).
TEST_F(RenderBudget, PatternDashesFinerThanAPixelDrawSolidLines) {
    auto* hatch = new AcDbHatch();
    hatch->setPattern(AcDbHatch::kUserDefined, L"_USER");
    hatch->appendLoop(AcDbHatch::kExternal, Square(m_db, 10, 10, 100));
    // Lines at y 0.125 + 5k: through the middles of the pixel rows.
    arxsim::EntityAccess::SetPatternLines(hatch, {{0, AcGePoint2d(0, 0.125), AcGeVector2d(0, 5), {0.05, -0.05}}});
    Add(hatch);
    std::string error;
    ASSERT_TRUE(Print("hatch.png", false, {0, 0, 0}, {400, 300, 0}, error)) << error;
    PngImage png(m_folder.Linux() + "/hatch.png");
    for (double y : {20.125, 50.125, 105.125}) {
        int row = static_cast<int>(std::floor(1200 - y * 4));
        int darkest = 255;
        for (int x = 60; x < 420; ++x) darkest = std::min(darkest, png.grey(x, row));
        int lightest = 0;
        for (int x = 60; x < 420; ++x) lightest = std::max(lightest, png.grey(x, row));
        EXPECT_LT(lightest, 60) << "the line at y " << y << " is solid (darkest " << darkest << ")";
    }
}

// A window or scale that is not a finite number draws nothing and says so.
TEST_F(RenderBudget, AWindowOrScaleThatIsNotANumberIsRefused) {
    Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0)));
    struct Case {
        const char* what;
        double x1, scale;
    } cases[] = {{"NaN corner", NAN, 1}, {"infinite corner", HUGE_VAL, 1}, {"scale 0", 100, 0}, {"NaN scale", 100, NAN},
                 {"a window beyond any scale", 1e308, 1e10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::Sheet sheet{false, 400, 300};
        render::Placement at;
        at.windowMax = AcGePoint3d(c.x1, 100, 0);
        at.scale = c.scale;
        std::string error, path = m_folder.Linux() + "/bad.png";
        EXPECT_FALSE(render::RenderDrawing(m_db, sheet, at, render::Look{}, path, error));
        EXPECT_NE(error.find("not a finite number"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
