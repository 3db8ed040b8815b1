// Texts as plots and pictures show them: capitals as tall as the text,
// aligned and fitted texts between their points, width factors and oblique
// angles, multiline texts with their codes applied and wrapped, long texts
// whole; and dimensions as their drawing shows them: from the block a file
// gives them, otherwise from their style.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "PdfWords.h"
#include "PngImage.h"
#include "TestRun.h"
#include "arx/dbdim.h"
#include "arxinner/dimension.h"
#include "arx/dbents2.h"
#include "arx/dbsymtb.h"
#include "arx/drawingsim.h"
#include "arxinner/mtextformat.h"
#include "dxf/dxf.h"
#include "render/render.h"
#include "arxinner/symtab.h"

namespace {

// Ink of a PNG: the box of its dark pixels (x0, y0 inclusive; x1, y1 exclusive).
struct InkBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};
InkBox InkOf(const PngImage& png, int x0 = 0, int y0 = 0, int x1 = 1 << 30, int y1 = 1 << 30) {
    InkBox box;
    for (int y = std::max(0, y0); y < std::min(png.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(png.width(), x1); ++x)
            if (png.grey(x, y) < 128) {
                box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x + 1);
                box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

class TextPlot : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    void TearDown() override {
        m_sides.clear();
        RunTest::TearDown();
    }
    AcDbObjectId Add(AcDbEntity* e, AcDbDatabase* db = nullptr) {
        return arxsim::AddToModelSpace(db ? db : m_db, e);
    }
    // The window (0,0)-(400,300) on a 1600 x 1200 image: 4 pixels a unit,
    // the point (x, y) at pixel (4x, 1200 - 4y).
    std::string Png(const render::Look& look = {}, AcDbDatabase* db = nullptr, AcGePoint3d lo = {0, 0, 0},
                    AcGePoint3d hi = {400, 300, 0}) {
        render::Sheet sheet{false, 1600, 1200};
        render::Placement at;
        at.windowMin = lo;
        at.windowMax = hi;
        at.scale = std::min(1600 / (hi.x - lo.x), 1200 / (hi.y - lo.y));
        at.offsetX = (1600 - (hi.x - lo.x) * at.scale) / 2;
        at.offsetY = (1200 - (hi.y - lo.y) * at.scale) / 2;
        std::string path = m_folder.Linux() + "/plot" + std::to_string(++m_count) + ".png";
        std::string error;
        EXPECT_TRUE(render::RenderDrawing(db ? db : m_db, sheet, at, look, path, error)) << error;
        return path;
    }
    // An A3 PDF page of the window (0,0)-(420,297) at 1 mm a unit; its path.
    std::string Pdf(AcDbDatabase* db = nullptr) {
        render::Sheet sheet{true, 420, 297};
        render::Placement at;
        at.windowMin = AcGePoint3d(0, 0, 0);
        at.windowMax = AcGePoint3d(420, 297, 0);
        std::string path = m_folder.Linux() + "/page" + std::to_string(++m_count) + ".pdf";
        std::string error;
        EXPECT_TRUE(render::RenderDrawing(db ? db : m_db, sheet, at, render::Look{}, path, error)) << error;
        return path;
    }
    // The texts of that page, as pdftotext reads them.
    std::string PdfText(AcDbDatabase* db = nullptr) { return Output("pdftotext -layout '" + Pdf(db) + "' -"); }
    AcDbDatabase* Read(const std::string& dxf) {
        m_folder.WriteBytes("in.dxf", dxf);
        auto* db = new AcDbDatabase(false, true);
        EXPECT_EQ(db->readDwgFile(m_folder.Path(L"in.dxf").c_str()), Acad::eOk) << dxf::LastReadError();
        return db;
    }
    // Another drawing, with the default tables, alive until the test ends.
    AcDbDatabase* Side() {
        m_sides.emplace_back(new AcDbDatabase(true, true));
        return m_sides.back().get();
    }
    AcDbDatabase* m_db = nullptr;
    std::vector<std::unique_ptr<AcDbDatabase>> m_sides;
    TempFolder m_folder{L'F'};
    int m_count = 0;
};

AcDbText* Text(const AcGePoint3d& at, const wchar_t* s, double height) {
    return new AcDbText(at, s, AcDbObjectId::kNull, height, 0);
}

AcDbMText* MText(const AcGePoint3d& at, const wchar_t* contents, double height, double width = 0) {
    auto* m = new AcDbMText();
    m->setLocation(at);
    m->setContents(contents);
    m->setTextHeight(height);
    m->setWidth(width);
    return m;
}

// The lines of a text, blank ones and surrounding spaces left out.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t a = line.find_first_not_of(" \f\t"), b = line.find_last_not_of(" \f\t");
        if (a != std::string::npos) lines.push_back(line.substr(a, b - a + 1));
    }
    return lines;
}

TEST_F(TextPlot, CapitalsStandAtTheTextHeightAndGlyphsFillTheMetricModelsWidth) {
    // "H" 50 tall: 200 pixels of ink, standing on its baseline.
    Add(Text(AcGePoint3d(50, 100, 0), L"H", 50));
    PngImage png(Png());
    InkBox h = InkOf(png, 0, 0, 800);
    EXPECT_NEAR(h.height(), 200, 6);
    EXPECT_NEAR(h.y1, 1200 - 400, 3);
    {
        // An "H" 3 tall: 12 pixels, standing on its baseline all the same.
        AcDbDatabase* db = Side();
        Add(Text(AcGePoint3d(50, 100, 0), L"H", 3), db);
        InkBox small = InkOf(PngImage(Png({}, db)));
        EXPECT_NEAR(small.height(), 12, 1.5);
        EXPECT_NEAR(small.y1, 1200 - 400, 1.5);
    }
    // Each text takes the width the text metric model gives it, which the
    // extents and the plug-in's fitting to a column count on: whatever the
    // font's own advances, its ink spans the box and never passes its ends
    // ("584" as a process table's quantity, 4.62 wide in a cell of 4 before).
    struct Case {
        const wchar_t* text;
        double height;
    } cases[] = {{L"584", 10}, {L"WWWW", 10}, {L"iiii", 10}, {L"数量1", 10}, {L"%%C20", 10}, {L"M 12", 5},
                 // Small ones, whose glyphs an image lays from masks made once.
                 {L"584", 3}, {L"WWWW", 2}, {L"数量1", 3}, {L"M 12", 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(win::ToUtf8(c.text));
        AcDbDatabase* db = Side();
        Add(Text(AcGePoint3d(100, 100, 0), c.text, c.height), db);
        double model = acdbTextWidth(c.text, c.height, 1.0);
        InkBox ink = InkOf(PngImage(Png({}, db)));
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x0, 4 * 100 - 1);
        EXPECT_LE(ink.x1, 4 * (100 + model) + 1);
        // Side bearings keep the ink a little inside the box's ends.
        EXPECT_GT(ink.width(), 4 * model * 0.75);
    }
}

// A page keeps its texts as text, each as wide as the text metric model
// makes it, whatever the font's own advances: the width each word takes on
// the page, as pdftotext reads it, is the model's (at 1 mm a unit).
TEST_F(TextPlot, APagesTextsTakeTheMetricModelsWidth) {
    struct Case {
        const wchar_t* text;
        double height;
    } cases[] = {{L"QEV-2001", 5}, {L"料厚", 3.5}, {L"WWWW", 10}, {L"iiii", 10}, {L"%%C20", 5}, {L"584", 2.5}};
    double y = 280;
    for (const Case& c : cases) {
        Add(Text(AcGePoint3d(20, y, 0), c.text, c.height));
        y -= 30;
    }
    const std::vector<PdfWord> words = PdfWords(Pdf());
    for (const Case& c : cases) {
        std::string shown = win::ToUtf8(c.text);
        if (shown == "%%C20") shown = "\u2300" "20";  // the diameter sign as the page shows it
        SCOPED_TRACE(shown);
        auto word = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text.find(shown) == 0; });
        ASSERT_NE(word, words.end());
        double model = acdbTextWidth(c.text, c.height, 1.0) * 72 / 25.4;
        EXPECT_NEAR(word->width(), model, std::max(0.3, model * 0.01));
    }
}

TEST_F(TextPlot, AlignedAndFittedTextsRunBetweenTheirPointsAndWidthFactorAndObliqueApply) {
    // Aligned: "ABC" from x 50 to 350 (pixels 200 to 1400), its height
    // following; fitted: the same span at its own height of 10.
    for (AcDb::TextHorzMode mode : {AcDb::kTextAlign, AcDb::kTextFit}) {
        SCOPED_TRACE(mode == AcDb::kTextAlign ? "aligned" : "fitted");
        AcDbDatabase* db = Side();
        auto* t = Text(AcGePoint3d(50, 100, 0), L"ABC", 10);
        t->setHorizontalMode(mode);
        t->setPosition(AcGePoint3d(50, 100, 0));
        t->setAlignmentPoint(AcGePoint3d(350, 100, 0));
        Add(t, db);
        PngImage png(Png({}, db));
        InkBox ink = InkOf(png);
        ASSERT_FALSE(ink.empty());
        // Glyphs' side bearings keep the ink a little inside the points.
        EXPECT_NEAR(ink.x0, 200, 30);
        EXPECT_NEAR(ink.x1, 1400, 30);
        if (mode == AcDb::kTextFit) EXPECT_NEAR(ink.height(), 40, 3);
        else EXPECT_GT(ink.height(), 150);
    }
    // A width factor of 2 doubles the ink's length; 30 degrees of oblique
    // lean an "I" 200 pixels tall by about 115 pixels.
    auto* narrow = Text(AcGePoint3d(10, 250, 0), L"HHHH", 10);
    auto* wide = Text(AcGePoint3d(10, 200, 0), L"HHHH", 10);
    wide->setWidthFactor(2);
    auto* leaning = Text(AcGePoint3d(200, 50, 0), L"I", 50);
    leaning->setOblique(30 * PI / 180);
    Add(narrow), Add(wide), Add(leaning);
    PngImage png(Png());
    InkBox n = InkOf(png, 0, 0, 1600, 1200 - 4 * 230), w = InkOf(png, 0, 1200 - 4 * 230, 1600, 1200 - 4 * 150);
    EXPECT_NEAR(static_cast<double>(w.width()) / n.width(), 2.0, 0.1);
    InkBox top = InkOf(png, 700, 1200 - 4 * 100, 1600, 1200 - 4 * 100 + 20);
    InkBox bottom = InkOf(png, 700, 1200 - 4 * 50 - 20, 1600, 1200 - 4 * 50);
    EXPECT_NEAR((top.x0 + top.x1) / 2.0 - (bottom.x0 + bottom.x1) / 2.0, 200 * std::tan(30 * PI / 180) * 0.9, 15);
}

TEST(MTextCodes, NoCodesSyntaxIsLeftInTheText) {
    struct Case {
        const wchar_t* contents;
        const wchar_t* plain;
    } cases[] = {
        {L"{\\fSimSun|b0|i0|c134|p2;技术要求:\\P1.未注圆角R2;\\P2.去毛刺}", L"技术要求:\n1.未注圆角R2;\n2.去毛刺"},
        {L"\\Fsimplex.shx,gbcbig.shx;\\W1.0000000000;\\H2.5;ABC", L"ABC"},
        {L"{\\C3;\\A1;板厚2}\\pxqc;居中", L"板厚2居中"},
        {L"%%c20 %%d %%p0.1 %%% %%065", L"\u230020 \u00B0 \u00B10.1 % A"},
        {L"\\U+4E2D\\~A\\M+5B0A1", L"中\u00A0A\u554A"},
        {L"1\\S1/2;\" \\S+0.1^-0.2;", L"11/2\" +0.1/-0.2"},
        {L"a\\\\b\\{c\\}", L"a\\b{c}"},
        {L"\\H2x;\\Q15;\\T1.1;\\Lunder\\l \\Oover\\o \\Kout\\k", L"under over out"},
        {L"col 1\\Ncol 2", L"col 1\ncol 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(arxsim::MTextPlainText(c.contents), c.plain) << win::ToUtf8(c.contents);
    // Heights, factors and colours as the codes leave them, groups restoring them.
    auto paragraphs = arxsim::ParseMText(L"a{\\H2x;\\W0.5;\\C1;\\Q10;b}c\\H3;d", 2.5);
    ASSERT_EQ(paragraphs.size(), 1u);
    const auto& runs = paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, L"b");
    EXPECT_DOUBLE_EQ(runs[1].style.height, 5);
    EXPECT_DOUBLE_EQ(runs[1].style.widthFactor, 0.5);
    EXPECT_EQ(runs[1].style.color, 1);
    EXPECT_NEAR(runs[1].style.oblique, 10 * PI / 180, 1e-12);
    EXPECT_EQ(runs[0].style.color, -1);
    EXPECT_EQ(runs[2].text, L"c");
    EXPECT_DOUBLE_EQ(runs[2].style.height, 2.5);
    EXPECT_EQ(runs[3].text, L"d");
    EXPECT_DOUBLE_EQ(runs[3].style.height, 3);
}

TEST_F(TextPlot, MultilineTextsShowTheirCodesAppliedAndWrapAtTheirWidth) {
    // The note as Chinese drawings write it: three lines of text, no code.
    Add(MText(AcGePoint3d(20, 280, 0), L"{\\fSimSun|b0|i0|c134|p2;技术要求:\\P1.未注圆角R2;\\P2.去毛刺}", 5));
    // Six words that need three lines of 60 units.
    Add(MText(AcGePoint3d(200, 280, 0), L"\\Fsimplex.shx,gbcbig.shx;\\W1.0;alpha beta gamma delta epsilon zeta", 8, 60));
    std::vector<std::string> lines = LinesOf(PdfText());
    std::string all;
    for (const auto& l : lines) all += l + "|";
    EXPECT_NE(all.find("技术要求:"), std::string::npos) << all;
    EXPECT_NE(all.find("1.未注圆角R2;"), std::string::npos) << all;
    EXPECT_NE(all.find("2.去毛刺"), std::string::npos) << all;
    EXPECT_EQ(all.find_first_of("\\{}"), std::string::npos) << all;
    EXPECT_EQ(all.find("simplex"), std::string::npos) << all;
    EXPECT_EQ(all.find("alpha beta gamma delta"), std::string::npos) << "not wrapped: " << all;

    // The wrapped text keeps inside its width: ink from x 200 to 260 (pixels 800 to 1040) only.
    AcDbDatabase* db = Side();
    Add(MText(AcGePoint3d(200, 280, 0), L"alpha beta gamma delta epsilon zeta", 8, 60), db);
    // A centred paragraph in a box 100 wide, and a red word.
    Add(MText(AcGePoint3d(20, 100, 0), L"\\pxqc;mid", 8, 100), db);
    Add(MText(AcGePoint3d(20, 40, 0), L"{\\C1;red}", 8), db);
    render::Look colour;
    colour.monochrome = false;
    PngImage png(Png(colour, db));
    InkBox wrapped = InkOf(png, 700, 0, 1600, 1200 - 4 * 150);
    EXPECT_GE(wrapped.x0, 800 - 2);
    EXPECT_LE(wrapped.x1, 1040 + 2);
    EXPECT_GT(wrapped.height(), 4 * 8 * 3);  // three lines at least
    InkBox centred = InkOf(png, 0, 1200 - 4 * 100 - 4, 1600, 1200 - 4 * 100 + 40);
    EXPECT_NEAR((centred.x0 + centred.x1) / 2.0, 4 * 70, 8);
    int red = 0;
    for (int y = 1200 - 4 * 45; y < 1200 - 4 * 25; ++y)
        for (int x = 60; x < 300; ++x) {
            uint32_t p = png.rgb(x, y);
            red += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
        }
    EXPECT_GT(red, 100);
    // Two columns of 60 side by side, the second a gutter of 5/3 of the height
    // past the first (from x 93.3): ink on the first line of both, none below.
    AcDbDatabase* twoColumns = Side();
    Add(MText(AcGePoint3d(20, 200, 0), L"AAA\\NBBB", 8, 60), twoColumns);
    PngImage columns(Png({}, twoColumns));
    EXPECT_FALSE(InkOf(columns, 80, 400, 320, 440).empty());
    EXPECT_FALSE(InkOf(columns, 4 * 93, 400, 4 * 93 + 120, 440).empty());
    EXPECT_GE(InkOf(columns, 320, 400, 1600, 440).x0, 4 * 93 - 1);
    EXPECT_TRUE(InkOf(columns, 0, 440, 1600, 600).empty());
}

// A note's extents are the box its print shows: columns side by side, its
// lines wrapped and spaced, by its attachment. Its ink spans the box from
// top to bottom and stays inside it across.
TEST_F(TextPlot, ANotesExtentsHoldWhatItsPrintShows) {
    struct Case {
        const char* what;
        const wchar_t* contents;
        double width, spacing;
        AcDbMText::AttachmentPoint attachment;
        double x0, y0, x1, y1;  // the extents, from the location (100, 200)
    };
    const double gutter = 8 * 5.0 / 3;
    const Case cases[] = {
        {"two columns", L"AAA\\NBBB", 60, 1, AcDbMText::kTopLeft, 0, -8, 120 + gutter, 0},
        {"three columns, bottom right", L"AAA\\NBBB\\PCCC\\NDDD", 30, 1, AcDbMText::kBottomRight,
         -(90 + 2 * gutter), 0, 0, 8 + 8 * 5.0 / 3},
        {"lines twice apart", L"AAA\\PBBB\\PCCC", 0, 2, AcDbMText::kTopLeft, 0, -(8 + 2 * 2 * 8 * 5.0 / 3), -1, 0},
        {"wrapped, middle centre", L"AAA BBB CCC", 30, 1, AcDbMText::kMiddleCenter, -15, -(8 + 2 * 8 * 5.0 / 3) / 2,
         15, (8 + 2 * 8 * 5.0 / 3) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcDbDatabase* db = Side();
        AcDbMText* note = MText(AcGePoint3d(100, 200, 0), c.contents, 8, c.width);
        note->setLineSpacingFactor(c.spacing);
        note->setAttachment(c.attachment);
        AcDbObjectId id = Add(note, db);
        AcDbExtents box;
        {
            arxsim::InternalAccess internal;
            ASSERT_EQ(arxsim::Peek<AcDbEntity>(id)->getGeomExtents(box), Acad::eOk);
        }
        EXPECT_NEAR(box.minPoint().x, 100 + c.x0, 1e-6);
        EXPECT_NEAR(box.minPoint().y, 200 + c.y0, 1e-6);
        if (c.x1 >= 0) {
            EXPECT_NEAR(box.maxPoint().x, 100 + c.x1, 1e-6);
        }
        EXPECT_NEAR(box.maxPoint().y, 200 + c.y1, 1e-6);
        PngImage png(Png({}, db));
        InkBox ink = InkOf(png);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x0, 4 * box.minPoint().x - 2);
        if (c.width > 0) {
            EXPECT_LE(ink.x1, 4 * box.maxPoint().x + 2);
            // Each column stands in its own place, a gutter past the one before.
            double step = c.width + gutter;
            int columns = static_cast<int>(std::lround((box.maxPoint().x - box.minPoint().x + gutter) / step));
            for (int k = 0; k < columns; ++k) {
                double x = box.minPoint().x + k * step;
                EXPECT_FALSE(InkOf(png, static_cast<int>(4 * x) - 1, 0, static_cast<int>(4 * (x + c.width)) + 1).empty())
                    << "column " << k + 1;
            }
        }
        EXPECT_NEAR(ink.y0, 1200 - 4 * box.maxPoint().y, 3);
        EXPECT_NEAR(ink.y1, 1200 - 4 * box.minPoint().y, 3);
    }
}

TEST_F(TextPlot, ANoteWithoutADirectionRunsAlongTheWorldsXWhateverItsSide) {
    // As a file writes notes mirrored to -Z: the direction only where it is
    // not the world's X turned by group 50.
    struct Case {
        const char* groups;
        AcGeVector3d direction;
    } cases[] = {
        {"210\n0\n220\n0\n230\n-1\n", AcGeVector3d(1, 0, 0)},
        {"210\n0\n220\n0\n230\n-1\n11\n-1\n21\n0\n31\n0\n", AcGeVector3d(-1, 0, 0)},
        {"210\n0\n220\n0\n230\n-1\n50\n90\n", AcGeVector3d(0, 1, 0)},
        {"50\n90\n", AcGeVector3d(0, 1, 0)},
        {"", AcGeVector3d(1, 0, 0)},
    };
    for (const Case& c : cases) {
        AcDbDatabase* db = Read(std::string("0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n100\n20\n100\n30\n0\n40\n5\n1\nNOTE\n") +
                                c.groups + "0\nENDSEC\n0\nEOF\n");
        arxsim::InternalAccess internal;
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        auto* mtext = arxsim::Peek<AcDbMText>(arxsim::SymbolTableAccess::EntityIds(space).at(0));
        ASSERT_NE(mtext, nullptr) << c.groups;
        EXPECT_TRUE(mtext->direction().isEqualTo(c.direction)) << c.groups;
        delete db;
    }
    // A direction is written back as read: the cosine and sine of its angle
    // need not give it back, and each save would move it a little.
    AcDbDatabase* db = Read(
        "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n100\n20\n100\n30\n0\n40\n5\n1\nNOTE\n"
        "11\n-0.7071067811865476\n21\n-0.7071067811865476\n31\n0\n0\nENDSEC\n0\nEOF\n");
    EXPECT_EQ(CountOf(dxf::WriteDrawing(db), "\n-0.7071067811865476\n"), 2u);
    delete db;
}

TEST_F(TextPlot, ALongTextIsDrawnWholeOnAnImageWhereverTheWindowLies) {
    // A window of 400 x 100 fills the image's width and the middle third of
    // its height; the text runs nearly across it.
    Add(Text(AcGePoint3d(10, 40, 0), L"A LONG NOTE THAT RUNS ACROSS THE WINDOW TO ITS RIGHT END", 10));
    PngImage png(Png({}, nullptr, AcGePoint3d(0, 0, 0), AcGePoint3d(400, 100, 0)));
    InkBox ink = InkOf(png);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.x0, 40, 10);
    EXPECT_GT(ink.x1, 1200);
    // On an image a quarter as wide, where its glyphs at their own size run
    // far past the image's edge: still whole.
    render::Sheet small{false, 400, 100};
    render::Placement at;
    at.windowMax = AcGePoint3d(400, 100, 0);
    std::string path = m_folder.Linux() + "/small.png", error;
    ASSERT_TRUE(render::RenderDrawing(m_db, small, at, render::Look{}, path, error)) << error;
    InkBox smallInk = InkOf(PngImage(path));
    EXPECT_NEAR(smallInk.x0, 10, 3);
    EXPECT_GT(smallInk.x1, 300);
}

TEST_F(TextPlot, AnImageThatComesOutBlankWhileTheWindowHoldsEntitiesFails) {
    Add(Text(AcGePoint3d(10, 40, 0), L"    ", 10));
    render::Sheet sheet{false, 400, 300};
    render::Placement at;
    at.windowMax = AcGePoint3d(400, 300, 0);
    std::string error;
    EXPECT_FALSE(render::RenderDrawing(m_db, sheet, at, render::Look{}, m_folder.Linux() + "/blank.png", error));
    EXPECT_NE(error.find("nothing came out"), std::string::npos) << error;
    // An empty window is a blank image, rightly, and so is one that a line
    // passes by, however its box covers the window.
    AcDbDatabase* passing = Side();
    Add(new AcDbLine(AcGePoint3d(0, 1000, 0), AcGePoint3d(1000, 0, 0)), passing);
    for (AcDbDatabase* db : {Side(), passing})
        EXPECT_TRUE(render::RenderDrawing(db, sheet, at, render::Look{}, m_folder.Linux() + "/empty.png", error))
            << error;
}

// ---- dimensions --------------------------------------------------------------------------------

// A drawing file of an old program: a rotated dimension from (50,100) to
// (70.1234,100) whose block shows "20" (its program's style gives no
// decimals), and the header's dimension variables and no DIMSTYLE table.
std::string OldDimensionFile(bool withBlock) {
    std::string header =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$DIMTXT\n40\n7.0\n9\n$DIMASZ\n40\n4.0\n9\n$DIMDEC\n70\n1\n"
        "0\nENDSEC\n";
    std::string blocks =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n30\n0\n3\n*D1\n"
        "0\nLINE\n8\n0\n62\n0\n10\n50\n20\n90\n30\n0\n11\n70.1234\n21\n90\n31\n0\n"
        "0\nMTEXT\n8\n0\n62\n0\n10\n60.06\n20\n95\n30\n0\n40\n7\n71\n5\n1\n\\A1;20\n"
        "0\nPOINT\n8\nDEFPOINTS\n10\n50\n20\n100\n30\n0\n"
        "0\nENDBLK\n8\n0\n0\nENDSEC\n";
    std::string dimension = std::string("0\nSECTION\n2\nENTITIES\n0\nDIMENSION\n8\n0\n") + (withBlock ? "2\n*D1\n" : "") +
                            "10\n70.1234\n20\n90\n30\n0\n11\n60.06\n21\n95\n31\n0\n70\n0\n"
                            "13\n50\n23\n100\n33\n0\n14\n70.1234\n24\n100\n34\n0\n0\nENDSEC\n0\nEOF\n";
    return header + (withBlock ? blocks : "") + dimension;
}

TEST_F(TextPlot, ADimensionFromAFileShowsItsBlockUntilChanged) {
    AcDbDatabase* db = Read(OldDimensionFile(true));
    std::string page = PdfText(db);
    EXPECT_NE(page.find("20"), std::string::npos) << page;
    EXPECT_EQ(page.find("20.1"), std::string::npos) << page;
    // Saved, the block is written as the file gave it; read and saved again,
    // the file is the same.
    ASSERT_EQ(db->saveAs(m_folder.Path(L"out.dxf").c_str()), Acad::eOk);
    std::string saved = m_folder.ReadBytes("out.dxf");
    EXPECT_EQ(CountOf(saved, "\n*D1\r\n") + CountOf(saved, "\n*D1\n"), 4u)
        << "the block record, the block's name twice, the dimension";
    EXPECT_NE(saved.find("\\A1;20"), std::string::npos);
    {
        AcDbDatabase* again = Read(saved);
        EXPECT_TRUE(dxf::WriteDrawing(again) == saved);
        delete again;
    }
    AcDbDimension* dim = nullptr;
    {
        arxsim::InternalAccess internal;
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        dim = arxsim::Peek<AcDbDimension>(arxsim::SymbolTableAccess::EntityIds(space)[0]);
        ASSERT_NE(dim, nullptr);
        ASSERT_FALSE(arxsim::DimensionAccess::FileBlock(dim).isNull());
        // Erased, its block goes with it; brought back, so does the block.
        ASSERT_EQ(dim->erase(), Acad::eOk);
        EXPECT_EQ(dxf::WriteDrawing(db).find("*D1"), std::string::npos);
        ASSERT_EQ(dim->erase(false), Acad::eOk);
        EXPECT_TRUE(dxf::WriteDrawing(db) == saved);
        // Changed, it shows and saves its own block from its points and style.
        dim->setDimensionText(L"<> mm");
        EXPECT_TRUE(arxsim::DimensionAccess::FileBlock(dim).isNull());
    }
    page = PdfText(db);
    EXPECT_NE(page.find("20.1 mm"), std::string::npos) << page;  // the header's DIMDEC 1
    ASSERT_EQ(db->saveAs(m_folder.Path(L"changed.dxf").c_str()), Acad::eOk);
    saved = m_folder.ReadBytes("changed.dxf");
    EXPECT_NE(saved.find("20.1 mm"), std::string::npos);
    delete db;
}

TEST_F(TextPlot, ADimensionWithoutABlockShowsWhatItsStyleGives) {
    // An old file without a DIMSTYLE table: the header's text height, arrow size and decimals.
    {
        AcDbDatabase* db = Read(OldDimensionFile(false));
        arxsim::InternalAccess internal;
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        auto* dim = arxsim::Peek<AcDbDimension>(arxsim::SymbolTableAccess::EntityIds(space)[0]);
        ASSERT_NE(dim, nullptr);
        arxsim::DimensionPicture pic = arxsim::DimensionAccess::Picture(dim);
        EXPECT_EQ(pic.text, L"20.1");
        EXPECT_DOUBLE_EQ(pic.textHeight, 7);
        ASSERT_FALSE(pic.arrows.empty());
        EXPECT_DOUBLE_EQ(pic.arrows[0].size, 4);
        delete db;
    }
    struct Case {
        double length;
        int decimals, zeros;
        double factor;
        const wchar_t* post;
        const wchar_t* text;  // the dimension's own text
        const wchar_t* shown;
    } cases[] = {
        {20.1234, 0, 8, 1, L"", L"", L"20"},
        {20, 2, 8, 2, L"", L"", L"40"},
        {20, 2, 0, 1, L"", L"", L"20.00"},
        {0.5, 2, 12, 1, L"", L"", L".5"},
        {12.345, 1, 8, 1, L"<> mm", L"", L"12.3 mm"},
        {12.345, 1, 8, 1, L"mm", L"%%c<>", L"\u230012.3mm"},
        {12, 1, 8, 1, L"", L" ", L""},
        {12, 1, 8, 1, L"", L"{\\H2x;<>}", L"12"},
    };
    AcDbObjectId styleId;
    {
        auto* style = new AcDbDimStyleTableRecord();
        style->setName(L"Shop");
        arxsim::InternalAccess internal;
        auto* table = arxsim::Peek<AcDbDimStyleTable>(m_db->dimStyleTableId());
        ASSERT_EQ(table->add(styleId, style), Acad::eOk);
        style->close();
    }
    for (const Case& c : cases) {
        {
            AcDbDimStyleTableRecord* style = nullptr;
            ASSERT_EQ(acdbOpenObject(style, styleId, AcDb::kForWrite), Acad::eOk);
            style->setDimdec(c.decimals);
            style->setDimzin(c.zeros);
            style->setDimlfac(c.factor);
            style->setDimpost(c.post);
            style->close();
        }
        auto* dim = new AcDbRotatedDimension(0, AcGePoint3d(0, 0, 0), AcGePoint3d(c.length, 0, 0),
                                             AcGePoint3d(0, -10, 0), c.text, styleId);
        Add(dim);
        EXPECT_EQ(arxsim::DimensionAccess::Picture(dim).text, c.shown) << win::ToUtf8(c.shown);
    }
    // What the plot prints: a line 20.1234 long in a style without decimals prints "20".
    AcDbDatabase* db = Side();
    {
        AcDbDimStyleTableRecord* style = nullptr;
        ASSERT_EQ(acdbOpenObject(style, db->dimstyle(), AcDb::kForWrite), Acad::eOk);
        style->setDimdec(0);
        style->setDimtxt(10);
        style->close();
    }
    Add(new AcDbRotatedDimension(0, AcGePoint3d(100, 100, 0), AcGePoint3d(120.1234, 100, 0), AcGePoint3d(100, 80, 0)), db);
    std::string page = PdfText(db);
    EXPECT_NE(page.find("20"), std::string::npos) << page;
    EXPECT_EQ(page.find("20.1"), std::string::npos) << page;
}

}  // namespace
