// What the renderer inks: colours of the index table, linetypes' dashes and
// gaps, pattern hatches' lines, polyline widths and block references nested
// under unequal scales and turns. Each drawing is plotted to a PNG whose
// pixels are probed where a drawing point lands.
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "DrawingFixture.h"
#include "PngImage.h"
#include "TestRun.h"
#include "arx/dbcurves2.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arx/drawingsim.h"
#include "arxinner/entity.h"
#include "arx/session.h"
#include "arxinner/symtab.h"
#include "render/render.h"
#include "win/unicode.h"

namespace {

// Plots model space over (0,0)-(w,h) at `k` pixels a unit; thin lines. A
// path ending ".pdf" plots a PDF page of `k` millimetres a unit and gives
// the page read back as a PNG image of a pixel a millimetre.
std::string Plot(AcDbDatabase* db, const std::string& path, double w, double h, double k, bool colour = false) {
    const bool pdf = path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0;
    render::Sheet sheet{pdf, w * k, h * k};
    render::Placement at;
    at.windowMin = AcGePoint3d(0, 0, 0);
    at.windowMax = AcGePoint3d(w, h, 0);
    at.scale = k;
    render::Look look;
    look.monochrome = !colour;
    look.lineweights = false;
    std::string error;
    EXPECT_TRUE(render::RenderDrawing(db, sheet, at, look, path, error)) << error;
    if (!pdf) return path;
    const std::string stem = path.substr(0, path.size() - 4);
    Output("pdftoppm -r 25.4 -png -singlefile '" + path + "' '" + stem + "'");
    return stem + ".png";
}

// Ink, or none, in a 3 x 3 pixel box at a drawing point of a plot over
// (0,0)-(w,h) at `k` pixels a unit.
struct InkProbe {
    const char* what;
    double x, y;
    bool ink;
};
template <size_t N>
void ExpectInk(const PngImage& png, const InkProbe (&probes)[N], double h, double k) {
    for (const InkProbe& p : probes) {
        int px = static_cast<int>(std::lround(p.x * k)), py = static_cast<int>(std::lround((h - p.y) * k));
        int ink = png.inked(px - 1, py - 1, px + 2, py + 2, 200);
        if (p.ink) EXPECT_GT(ink, 0) << p.what;
        else EXPECT_EQ(ink, 0) << p.what;
    }
}

class RenderInk : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    AcDbObjectId Add(AcDbEntity* e) { return arxsim::AddToModelSpace(m_db, e); }
    // A drawing read from the groups of a file, alive until the test ends.
    AcDbDatabase* Read(const std::string& dxf) {
        m_folder.WriteBytes("in.dxf", dxf);
        m_read.emplace_back(new AcDbDatabase(false, true));
        EXPECT_EQ(m_read.back()->readDwgFile(m_folder.Path(L"in.dxf").c_str()), Acad::eOk);
        return m_read.back().get();
    }
    // A drawing ezdxf makes: `script` adds to `doc` and `msp` of a new R2010 drawing.
    AcDbDatabase* ReadEzdxf(const std::string& script) {
        m_folder.WriteBytes("make.py", "import ezdxf\ndoc = ezdxf.new('R2010', setup=True)\nmsp = doc.modelspace()\n" +
                                           script + "\ndoc.saveas('" + File("made.dxf") + "')\n");
        Output("/usr/bin/python3 " + File("make.py"));
        m_read.emplace_back(new AcDbDatabase(false, true));
        EXPECT_EQ(m_read.back()->readDwgFile(m_folder.Path(L"made.dxf").c_str()), Acad::eOk);
        return m_read.back().get();
    }
    void TearDown() override {
        m_read.clear();
        RunTest::TearDown();
    }
    std::string File(const std::string& name) const { return m_folder.Linux() + "/" + name; }
    AcDbDatabase* m_db = nullptr;
    TempFolder m_folder{L'F'};
    std::vector<std::unique_ptr<AcDbDatabase>> m_read;
};

// Every index of the table plots in the reference table's colour (ezdxf's
// ACI table), 7 in black on the white sheet: a 16 x 16 grid of solids.
TEST_F(RenderInk, ColourIndexesPlotInTheStandardTablesColours) {
    for (int i = 1; i <= 255; ++i) {
        double x = (i % 16) * 10, y = (i / 16) * 10;
        auto* solid = new AcDbSolid(AcGePoint3d(x + 1, y + 1, 0), AcGePoint3d(x + 9, y + 1, 0), AcGePoint3d(x + 1, y + 9, 0),
                                    AcGePoint3d(x + 9, y + 9, 0));
        solid->setColorIndex(static_cast<Adesk::UInt16>(i));
        Add(solid);
    }
    PngImage png(Plot(m_db, File("colours.png"), 160, 160, 4, true));
    ASSERT_TRUE(png.ok());
    std::istringstream table(Output(
        "/usr/bin/python3 -c \"import ezdxf.colors as c; print(' '.join('%d %d %d' % c.aci2rgb(i) for i in range(1, 256)))\""));
    for (int i = 1; i <= 255; ++i) {
        int r = 0, g = 0, b = 0;
        ASSERT_TRUE(table >> r >> g >> b) << "the reference table ends before index " << i;
        uint32_t expected = i == 7 ? 0 : static_cast<uint32_t>(r << 16 | g << 8 | b);
        int px = (i % 16) * 40 + 20, py = 640 - ((i / 16) * 40 + 20);
        EXPECT_EQ(png.rgb(px, py), expected) << "colour " << i << std::hex << ": 0x" << png.rgb(px, py) << " for 0x" << expected;
    }
}

// Dashes, dots and gaps where the linetype's pattern, its scale and the
// resolution of ByLayer and ByBlock put them. Each row is a line along y from
// x 0 to 200 (4 pixels a unit); each probe is a 3 x 3 pixel box on the line.
TEST_F(RenderInk, LinetypesDrawTheirDashesDotsAndGaps) {
    AcDbObjectId dashed = AddLinetype(m_db, L"DASHED", {12.7, -6.35});
    AcDbObjectId dots = AddLinetype(m_db, L"DOTS", {0, -5});
    AcDbObjectId centre = AddLinetype(m_db, L"CENTER2", {31.75, -6.35, 6.35, -6.35});
    AcDbObjectId layer = arxsim::AddLayer(m_db, L"HIDDEN");
    {
        AcDbLayerTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, layer, AcDb::kForWrite), Acad::eOk);
        record->setLinetypeObjectId(dashed);
        record->close();
    }
    auto line = [&](double y, AcDbObjectId linetype, double scale = 1) {
        auto* l = new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(200, y, 0));
        if (!linetype.isNull()) l->setLinetype(linetype);
        l->setLinetypeScale(scale);
        return l;
    };
    Add(line(140, dashed));
    Add(line(120, dashed, 2));
    AcDbLine* byLayer = line(100, AcDbObjectId());
    byLayer->setLayer(layer);
    Add(byLayer);
    Add(line(80, dots));
    Add(line(60, centre));
    AcDbObjectId block = arxsim::AddBlock(m_db, L"BYBLOCK_LINE");
    arxsim::AddToBlock(block, line(0, m_db->byBlockLinetype()));
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(0, 40, 0));
    {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, ref, AcDb::kForWrite), Acad::eOk);
        e->setLinetype(dashed);
        e->close();
    }
    Add(line(20, AcDbObjectId()));  // continuous, the layer's
    // A dashed circle: the first dash runs 12.7 round from angle 0.
    auto* circle = new AcDbCircle(AcGePoint3d(250, 75, 0), AcGeVector3d::kZAxis, 40);
    circle->setLinetype(dashed);
    Add(circle);

    PngImage png(Plot(m_db, File("linetypes.png"), 300, 150, 4));
    ASSERT_TRUE(png.ok());
    const InkProbe probes[] = {
        {"DASHED: its first dash", 6, 140, true},         {"DASHED: its first gap", 15.9, 140, false},
        {"DASHED: the third dash", 44, 140, true},        {"DASHED: the third gap", 53.9, 140, false},
        {"scale 2: a dash where 1 has a gap", 15.9, 120, true}, {"scale 2: its gap", 31.8, 120, false},
        {"ByLayer: a dash", 6, 100, true},                {"ByLayer: a gap", 15.9, 100, false},
        {"dots: a dot", 10, 80, true},                    {"dots: between dots", 12.5, 80, false},
        {"centre: the long dash", 20, 60, true},          {"centre: the gap after it", 35, 60, false},
        {"centre: the short dash", 41.3, 60, true},       {"centre: the gap before the next", 47.6, 60, false},
        {"ByBlock: the reference's dashes", 6, 40, true}, {"ByBlock: its gap", 15.9, 40, false},
        {"continuous", 15.9, 20, true},
        {"circle: its first dash", 250 + 40 * std::cos(0.16), 75 + 40 * std::sin(0.16), true},
        {"circle: its first gap", 250 + 40 * std::cos(0.40), 75 + 40 * std::sin(0.40), false},
    };
    ExpectInk(png, probes, 150, 4);
}

// The drawing's $LTSCALE multiplies every entity's own scale: at 2, a dash
// stands where scale 1 has its gap, and at 2 with the entity's 2 where both
// at 2 alone have theirs.
TEST_F(RenderInk, TheDrawingsLinetypeScaleStretchesEveryPattern) {
    AcDbObjectId dashed = AddLinetype(m_db, L"DASHED", {12.7, -6.35});
    ASSERT_EQ(m_db->setLtscale(2), Acad::eOk);
    auto* one = new AcDbLine(AcGePoint3d(0, 40, 0), AcGePoint3d(200, 40, 0));
    one->setLinetype(dashed);
    Add(one);
    auto* two = new AcDbLine(AcGePoint3d(0, 20, 0), AcGePoint3d(200, 20, 0));
    two->setLinetype(dashed);
    two->setLinetypeScale(2);
    Add(two);
    PngImage png(Plot(m_db, File("ltscale.png"), 200, 60, 4));
    ASSERT_TRUE(png.ok());
    const InkProbe probes[] = {
        {"LTSCALE 2: a dash where 1 has a gap", 15.9, 40, true}, {"LTSCALE 2: its gap", 31.8, 40, false},
        {"LTSCALE 2, own 2: a dash", 31.8, 20, true},              {"LTSCALE 2, own 2: its gap", 63.5, 20, false},
    };
    ExpectInk(png, probes, 60, 4);
}

// A pattern hatch draws its lines inside its loop and none in its hole: a
// predefined pattern by name (ANSI31 at scale 4: lines at 45 degrees 12.7
// apart, through the origin) on a square with a square hole.
TEST_F(RenderInk, APatternHatchDrawsItsLinesInsideItsLoops) {
    auto square = [&](double x0, double y0, double x1, double y1) {
        auto* pl = new AcDbPolyline();
        const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
        pl->setClosed(true);
        AcDbObjectIdArray ids;
        ids.append(Add(pl));
        return ids;
    };
    auto* hatch = new AcDbHatch();
    hatch->setPatternScale(4);
    hatch->setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, square(10, 10, 110, 110)), Acad::eOk);
    ASSERT_EQ(hatch->appendLoop(AcDbHatch::kDefault, square(40, 40, 80, 80)), Acad::eOk);
    ASSERT_EQ(arxsim::EntityAccess::PatternLines(hatch).size(), 1u);
    Add(hatch);
    PngImage png(Plot(m_db, File("hatch.png"), 120, 120, 4));
    ASSERT_TRUE(png.ok());
    // Lines x - y = 12.7 sqrt(2) k; halfway between two of them nothing.
    const double step = 12.7 * std::sqrt(2.0);
    auto at = [](double x, double y, int r) {
        int px = static_cast<int>(std::lround(x * 4)), py = static_cast<int>(std::lround(480 - y * 4));
        return std::array<int, 4>{px - r, py - r, px + r + 1, py + r + 1};
    };
    int lines = 0, between = 0;
    for (double y : {20.0, 30.0, 95.0, 100.0}) {
        for (int k = -5; k <= 5; ++k) {
            double x = y + step * k, mid = x + step / 2;
            if (x > 12 && x < 108) {
                auto b = at(x, y, 1);
                lines += png.inked(b[0], b[1], b[2], b[3], 200) > 0;
                EXPECT_GT(png.inked(b[0], b[1], b[2], b[3], 200), 0) << "a line at (" << x << ", " << y << ")";
            }
            if (mid > 12 && mid < 108) {
                auto b = at(mid, y, 3);
                ++between;
                EXPECT_EQ(png.inked(b[0], b[1], b[2], b[3], 250), 0) << "between lines at (" << mid << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(lines, 20);
    EXPECT_GT(between, 20);
    // The hole, well inside its edges, and the world outside the loop.
    EXPECT_EQ(png.inked(4 * 42, 480 - 4 * 78, 4 * 78, 480 - 4 * 42, 250), 0) << "the hole";
    EXPECT_EQ(png.inked(0, 0, 4 * 8, 480, 250), 0) << "left of the loop";
}

// Widths fill their band: constant, tapering per vertex, of a 2D polyline,
// and a closed one's corners. Counted across the band in one column.
TEST_F(RenderInk, PolylineWidthsAreFilled) {
    auto lw = [&](std::vector<std::array<double, 4>> vertices, bool closed = false) {
        auto* pl = new AcDbPolyline();
        for (unsigned i = 0; i < vertices.size(); ++i)
            pl->addVertexAt(i, AcGePoint2d(vertices[i][0], vertices[i][1]), 0, vertices[i][2], vertices[i][3]);
        pl->setClosed(closed);
        Add(pl);
        return pl;
    };
    lw({{{10, 130, 6, 6}, {190, 130, 6, 6}}});                       // 6 wide
    lw({{{10, 100, 0, 12}, {190, 100, 0, 0}}});                      // 0 to 12 wide
    AcGePoint3dArray points;
    points.append(AcGePoint3d(10, 70, 0));
    points.append(AcGePoint3d(190, 70, 0));
    Add(new AcDb2dPolyline(AcDb::k2dSimplePoly, points, 0, false, 4, 4));  // 4 wide
    lw({{{20, 10, 5, 5}, {180, 10, 5, 5}, {180, 40, 5, 5}, {20, 40, 5, 5}}}, true);
    // An arc segment: a half circle of radius 20 clockwise over the top, 3 wide.
    auto* arc = new AcDbPolyline();
    arc->addVertexAt(0, AcGePoint2d(210, 100), -1.0, 3, 3);
    arc->addVertexAt(1, AcGePoint2d(250, 100), 0, 3, 3);
    Add(arc);

    PngImage png(Plot(m_db, File("widths.png"), 300, 150, 4));
    ASSERT_TRUE(png.ok());
    auto across = [&](double x, double y0, double y1) {
        int px = static_cast<int>(std::lround(x * 4));
        return png.dark(px, static_cast<int>(600 - y1 * 4), px + 1, static_cast<int>(600 - y0 * 4));
    };
    struct Case {
        const char* what;
        double x, y0, y1, width;
    };
    const Case cases[] = {
        {"constant 6", 100, 115, 145, 6},
        {"tapering, three quarters along", 145, 85, 115, 9},
        {"2D polyline 4", 100, 55, 85, 4},
        {"closed, its bottom edge", 100, 0, 25, 5},
        {"closed, its top edge", 100, 25, 55, 5},
        {"arc segment, at its top", 230, 110, 130, 3},
    };
    for (const Case& c : cases) EXPECT_NEAR(across(c.x, c.y0, c.y1), c.width * 4, 2.0) << c.what;
    // The closed one's corner is filled out to its outer corner.
    EXPECT_GT(png.dark(4 * 180 + 2, 600 - 4 * 42 + 2, 4 * 182 - 1, 600 - 4 * 40 - 1), 3) << "the mitred corner";
}

// Block references inside block references, each with unequal X and Y
// scales and a turn, and one mirrored: a line's middle and a text's middle
// land where the composed placements put them (worked out here by hand).
TEST_F(RenderInk, NestedReferencesComposeTheirScalesAndTurns) {
    AcDbObjectId inner = arxsim::AddBlock(m_db, L"INNER", AcGePoint3d(5, 5, 0));
    arxsim::AddToBlock(inner, new AcDbLine(AcGePoint3d(5, 5, 0), AcGePoint3d(45, 5, 0)));
    auto* text = new AcDbText(AcGePoint3d(5, 10, 0), L"MMMMMM", AcDbObjectId::kNull, 4, 0);
    arxsim::AddToBlock(inner, text);
    AcDbObjectId outer = arxsim::AddBlock(m_db, L"OUTER");
    auto place = [](AcDbObjectId id, double x, double y, double sx, double sy, double degrees) {
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
        ref->setPosition(AcGePoint3d(x, y, 0));
        ref->setScaleFactors(AcGeScale3d(sx, sy, 1));
        ref->setRotation(degrees * PI / 180);
        ref->close();
    };
    auto* nested = new AcDbBlockReference(AcGePoint3d(10, 0, 0), inner);
    AcDbObjectId nestedId = arxsim::AddToBlock(outer, nested);
    place(nestedId, 10, 0, 1.5, 0.5, 30);
    AcDbObjectId a = arxsim::InsertBlock(m_db, outer, AcGePoint3d(0, 0, 0));
    place(a, 20, 15, 1, 2, 20);
    AcDbObjectId b = arxsim::InsertBlock(m_db, outer, AcGePoint3d(0, 0, 0));
    place(b, 120, 120, -1, 1.5, 160);

    // A placement by hand: p -> position + R(angle) * (sx px, sy py).
    struct Place {
        double x, y, sx, sy, degrees;
        void apply(double& px, double& py) const {
            double a = degrees * PI / 180, u = sx * px, v = sy * py;
            px = x + std::cos(a) * u - std::sin(a) * v;
            py = y + std::sin(a) * u + std::cos(a) * v;
        }
    };
    const Place innerPlace{10, 0, 1.5, 0.5, 30};
    const Place outerPlaces[2] = {{20, 15, 1, 2, 20}, {120, 120, -1, 1.5, 160}};
    PngImage png(Plot(m_db, File("nested.png"), 200, 150, 4));
    ASSERT_TRUE(png.ok());
    for (const Place& o : outerPlaces) {
        // Points of the line (x 5..45 at y 5, from the base point (5, 5)).
        for (double s : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            double x = 40 * s, y = 0;
            innerPlace.apply(x, y);
            o.apply(x, y);
            int px = static_cast<int>(std::lround(x * 4)), py = static_cast<int>(std::lround(600 - y * 4));
            EXPECT_GT(png.inked(px - 2, py - 2, px + 3, py + 3, 200), 0) << "the line at " << s << " of it, (" << x << ", " << y << ")";
        }
        // The text's middle: a glyph stroke lies within a pixel or two of it.
        double x = acdbTextWidth(L"MMMMMM", 4, 1.0) / 2, y = 5 + 2;
        innerPlace.apply(x, y);
        o.apply(x, y);
        int px = static_cast<int>(std::lround(x * 4)), py = static_cast<int>(std::lround(600 - y * 4));
        EXPECT_GT(png.inked(px - 12, py - 12, px + 13, py + 13, 200), 60) << "the text's middle (" << x << ", " << y << ")";
    }
}

// An ellipse whose parameters span a full turn to a file's rounding (2pi
// written to 14 or 10 digits, a hair above or below) is whole: ink at its
// four vertices and extents of the whole ellipse (60 by 30 about (100, 75)).
TEST_F(RenderInk, AnEllipseWrittenAsAFullTurnToRoundingIsWhole) {
    const struct {
        const char* start;
        const char* end;
    } spans[] = {{"0", "6.28318530717959"}, {"0", "6.283185307"}, {"0", "6.2831853071795"},
                 {"1.5", "7.78318530717959"}};
    for (const auto& span : spans) {
        SCOPED_TRACE(std::string(span.start) + " to " + span.end);
        AcDbDatabase* db = Read(std::string("0\nSECTION\n2\nENTITIES\n0\nELLIPSE\n8\n0\n10\n100\n20\n75\n30\n0\n"
                                            "11\n60\n21\n0\n31\n0\n40\n0.5\n41\n") +
                                span.start + "\n42\n" + span.end + "\n0\nENDSEC\n0\nEOF\n");
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        ASSERT_TRUE(space && arxsim::SymbolTableAccess::EntityIds(space).length() == 1);
        AcDbExtents box;
        {
            arxsim::InternalAccess internal;
            ASSERT_EQ(arxsim::Peek<AcDbEntity>(arxsim::SymbolTableAccess::EntityIds(space)[0])->getGeomExtents(box), Acad::eOk);
        }
        EXPECT_NEAR(box.minPoint().x, 40, 1e-6);
        EXPECT_NEAR(box.maxPoint().x, 160, 1e-6);
        EXPECT_NEAR(box.minPoint().y, 45, 1e-6);
        EXPECT_NEAR(box.maxPoint().y, 105, 1e-6);
        PngImage png(Plot(db, File("ellipse.png"), 200, 150, 4));
        ASSERT_TRUE(png.ok());
        const InkProbe probes[] = {
            {"right", 160, 75, true}, {"top", 100, 105, true}, {"left", 40, 75, true}, {"bottom", 100, 45, true}};
        ExpectInk(png, probes, 150, 4);
    }
}

// Texts and attributes inside a reference scaled unequally stretch with it:
// a reference at (2, 1) inks its text twice as wide as one at (1, 1), as
// tall; so does an attribute of a reference nested in one.
TEST_F(RenderInk, TextsAndAttributesStretchWithTheirReferences) {
    AcDbObjectId texts = arxsim::AddBlock(m_db, L"TEXTS");
    arxsim::AddToBlock(texts, new AcDbText(AcGePoint3d(0, 0, 0), L"MMMMM", AcDbObjectId::kNull, 10, 0));
    AcDbObjectId tagged = arxsim::AddBlock(m_db, L"TAGGED");
    arxsim::AddToBlock(tagged, new AcDbPoint(AcGePoint3d(0, 0, 0)));
    AcDbObjectId holder = arxsim::AddBlock(m_db, L"HOLDER");
    auto* inner = new AcDbBlockReference(AcGePoint3d(0, 0, 0), tagged);
    arxsim::AddToBlock(holder, inner);
    {
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, inner->objectId(), AcDb::kForWrite), Acad::eOk);
        auto* attribute = new AcDbAttribute();
        attribute->setPosition(AcGePoint3d(0, 0, 0));
        attribute->setHeight(10);
        attribute->setTextString(L"MMMMM");
        attribute->setTag(L"TAG");
        ASSERT_EQ(ref->appendAttribute(attribute), Acad::eOk);
        attribute->close();
        ref->close();
    }
    // Each reference on a band of its own, at scales (1, 1) and (2, 1).
    struct Case {
        const char* what;
        AcDbObjectId block;
        double y;
    };
    const Case cases[] = {{"a text", texts, 110}, {"an attribute of a nested reference", holder, 30}};
    for (const Case& c : cases)
        for (double sx : {1.0, 2.0}) {
            AcDbObjectId ref = arxsim::InsertBlock(m_db, c.block, AcGePoint3d(10, c.y + (sx - 1) * 40, 0));
            AcDbBlockReference* r = nullptr;
            ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForWrite), Acad::eOk);
            r->setScaleFactors(AcGeScale3d(sx, 1, 1));
            r->close();
        }
    PngImage png(Plot(m_db, File("stretched.png"), 300, 200, 4));
    ASSERT_TRUE(png.ok());
    // The ink's width and height in the band of rows from y to y + 20 (pixels).
    auto ink = [&](double y) {
        int top = static_cast<int>(800 - (y + 20) * 4), bottom = static_cast<int>(800 - y * 4);
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
        for (int py = top; py < bottom; ++py)
            for (int px = 0; px < png.width(); ++px)
                if (png.grey(px, py) < 128) x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        return std::array<int, 2>{x1 - x0 + 1, y1 - y0 + 1};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto one = ink(c.y - 5), two = ink(c.y + 35);
        ASSERT_GT(one[0], 100);
        EXPECT_NEAR(two[0], 2.0 * one[0], 6);
        EXPECT_NEAR(two[1], one[1], 2);
    }
}

// ByLayer entities on layer 0 inside a block take the layer of the
// reference that shows them (through nested references on layer 0 too);
// those on a layer of their own keep it. Each a solid probed in its middle.
TEST_F(RenderInk, LayerZeroInsideABlockTakesTheReferencesLayer) {
    AcDbObjectId red = arxsim::AddLayer(m_db, L"RED", 1), green = arxsim::AddLayer(m_db, L"GREEN", 3);
    AcDbObjectId blue = arxsim::AddLayer(m_db, L"BLUE", 5);
    auto square = [](double x) {
        return new AcDbSolid(AcGePoint3d(x, 0, 0), AcGePoint3d(x + 20, 0, 0), AcGePoint3d(x, 20, 0),
                             AcGePoint3d(x + 20, 20, 0));
    };
    AcDbObjectId inner = arxsim::AddBlock(m_db, L"INNER");
    arxsim::AddToBlock(inner, square(0));  // layer 0, ByLayer
    AcDbSolid* own = square(30);
    own->setLayer(blue);
    arxsim::AddToBlock(inner, own);
    AcDbObjectId outer = arxsim::AddBlock(m_db, L"OUTER");
    arxsim::AddToBlock(outer, new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner));  // on layer 0
    auto on = [&](AcDbObjectId ref, AcDbObjectId layer) {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, ref, AcDb::kForWrite), Acad::eOk);
        e->setLayer(layer);
        e->close();
    };
    on(arxsim::InsertBlock(m_db, inner, AcGePoint3d(10, 100, 0)), red);
    on(arxsim::InsertBlock(m_db, outer, AcGePoint3d(10, 60, 0)), green);
    arxsim::InsertBlock(m_db, inner, AcGePoint3d(10, 20, 0));  // on layer 0: its own colour, 7
    PngImage png(Plot(m_db, File("layer0.png"), 100, 150, 4, true));
    ASSERT_TRUE(png.ok());
    struct Probe {
        const char* what;
        double x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {"layer 0 in a reference on RED", 20, 110, 0xFF0000},     {"BLUE in it", 50, 110, 0x0000FF},
        {"layer 0 nested, outer on GREEN", 20, 70, 0x00FF00},     {"BLUE nested", 50, 70, 0x0000FF},
        {"layer 0 in a reference on layer 0", 20, 30, 0x000000},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(png.rgb(static_cast<int>(p.x * 4), static_cast<int>((150 - p.y) * 4)), p.rgb) << p.what;
}

// A leader draws the arrowhead of its style and its own DSTYLE values at
// its first vertex: the closed filled one, OPEN30 in DIMCLRD green, DOT, a
// block of the drawing; none where its arrowhead flag is off. Each leader
// runs from its tip at x 20 to x 100, its arrowhead 20 long.
TEST_F(RenderInk, LeadersDrawTheArrowheadsOfTheirStylesAndOverrides) {
    AcDbDatabase* db = ReadEzdxf(
        "mine = doc.blocks.new('MINE')\n"
        "mine.add_solid([(-1, -0.5), (0, -0.5), (-1, 0.5), (0, 0.5)], dxfattribs={'color': 0})\n"
        "rows = [(130, {}), (100, {'dimldrblk': 'OPEN30', 'dimclrd': 3}), (70, {'dimldrblk': 'DOT'}),\n"
        "        (40, {'dimldrblk': 'MINE'}), (10, {})]\n"
        "for y, extra in rows:\n"
        "    leader = msp.add_leader([(20, y), (100, y)], dimstyle='Standard', override=dict(dimasz=20, **extra))\n"
        "leader.dxf.has_arrowhead = 0\n");
    PngImage png(Plot(db, File("leaders.png"), 200, 150, 4, true));
    ASSERT_TRUE(png.ok());
    const InkProbe probes[] = {
        {"closed filled: inside it", 38, 132, true},   {"closed filled: beside its tip", 25, 135, false},
        {"OPEN30: its upper line", 38, 104.8, true},   {"OPEN30: inside its V", 38, 102, false},
        {"DOT: its disc, below", 25, 65, true},          {"a block: inside it", 30, 48, true},
        {"no arrowhead", 38, 12, false},               {"no arrowhead: its line", 60, 10, true},
    };
    ExpectInk(png, probes, 150, 4);
    // The darkest pixel across a leader's line at x 60 (a line between two
    // rows of pixels shades both): its red, green and blue.
    auto across = [&](double y) {
        int row = static_cast<int>((150 - y) * 4), darkestRow = row;
        for (int py = row - 3; py <= row + 3; ++py)
            if (png.grey(60 * 4, py) < png.grey(60 * 4, darkestRow)) darkestRow = py;
        uint32_t darkest = png.rgb(60 * 4, darkestRow);
        return std::array<int, 3>{static_cast<int>(darkest >> 16), static_cast<int>(darkest >> 8 & 0xFF),
                                  static_cast<int>(darkest & 0xFF)};
    };
    auto green = across(100), black = across(130);
    EXPECT_TRUE(green[1] > 200 && green[0] < 160 && green[0] == green[2]) << "the OPEN30 leader's line in DIMCLRD";
    EXPECT_TRUE(black[0] < 160 && black[0] == black[1] && black[1] == black[2]) << "the others' lines in their own colour";
}

// True colours (group 420) of layers and entities plot in their RGB on a
// colour plot and in black on a monochrome one, and a drawing written
// keeps them.
TEST_F(RenderInk, TrueColoursPlotInTheirRgb) {
    AcDbDatabase* db = ReadEzdxf(
        "doc.layers.add('TRUE').rgb = (20, 120, 220)\n"
        "square = lambda x, **a: msp.add_solid([(x, 10), (x + 20, 10), (x, 30), (x + 20, 30)], dxfattribs=a)\n"
        "square(10, layer='TRUE')\n"
        "square(40, true_color=ezdxf.colors.rgb2int((200, 100, 50)))\n"
        "square(70, true_color=ezdxf.colors.rgb2int((200, 100, 50)), layer='TRUE')\n");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "written and read again" : "as read");
        for (bool colour : {true, false}) {
            PngImage png(Plot(db, File("true.png"), 100, 40, 4, colour));
            ASSERT_TRUE(png.ok());
            const struct {
                const char* what;
                double x;
                uint32_t rgb;
            } probes[] = {{"the layer's", 20, 0x1478DC}, {"the entity's", 50, 0xC86432}, {"the entity's over its layer's", 80, 0xC86432}};
            for (const auto& p : probes)
                EXPECT_EQ(png.rgb(static_cast<int>(p.x * 4), 80), colour ? p.rgb : 0u) << p.what;
        }
        ASSERT_EQ(db->saveAs(m_folder.Path(L"again.dxf").c_str()), Acad::eOk);
        std::string again = m_folder.ReadBytes("again.dxf");
        EXPECT_EQ(CountOf(again, "\n420\n"), 3u) << "one true colour of the layer and one of each entity";
        db = Read(again);
    }
}

// Ink in a box of drawing units (x0, y0)-(x1, y1) of a plot of height h
// at k pixels a unit: pixels darker than mid-grey.
int DarkIn(const PngImage& png, double x0, double y0, double x1, double y1, double h, double k) {
    return png.dark(static_cast<int>(std::lround(x0 * k)), static_cast<int>(std::lround((h - y1) * k)),
                    static_cast<int>(std::lround(x1 * k)), static_cast<int>(std::lround((h - y0) * k)));
}

// Points show in the drawing's $PDMODE at $PDSIZE (a negative size is a
// percentage of the window's height): an x, a cross in a circle, a cross
// in a square; each point at (50, 50) of a window 100 high.
TEST_F(RenderInk, PointsShowInTheDrawingsPointStyle) {
    const struct {
        int mode;
        double size;
        InkProbe probes[4];
    } cases[] = {
        {3, 10, {{"x: its arm", 53.5, 53.5, true}, {"x: beside it", 54, 50, false}, {"x: other arm", 46.5, 53.5, true}, {"x: below", 50, 46, false}}},
        {34, 10, {{"circled cross: its arm", 53.5, 50, true}, {"circled cross: its circle", 53.5, 53.5, true},
                  {"circled cross: inside", 52.5, 52.5, false}, {"circled cross: upper arm", 50, 53.5, true}}},
        {66, -10, {{"squared cross: its corner", 55, 55, true}, {"squared cross: its arm", 53.5, 50, true},
                   {"squared cross: inside", 52.5, 52.5, false}, {"squared cross: outside", 57, 57, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        AcDbDatabase* db = ReadEzdxf("doc.header['$PDMODE'] = " + std::to_string(c.mode) + "\ndoc.header['$PDSIZE'] = " +
                                     std::to_string(c.size) + "\nmsp.add_point((50, 50))\n");
        PngImage png(Plot(db, File("points.png"), 100, 100, 4));
        ASSERT_TRUE(png.ok());
        ExpectInk(png, c.probes, 100, 4);
    }
}

// An attribute definition in model space shows its tag, not its default.
TEST_F(RenderInk, AModelSpaceAttributeDefinitionShowsItsTag) {
    AcDbDatabase* db = ReadEzdxf("msp.add_attdef('WWWWWWWW', (10, 10), text='I', dxfattribs={'height': 5})\n");
    PngImage png(Plot(db, File("attdef.png"), 60, 30, 4));
    ASSERT_TRUE(png.ok());
    // The tag runs some 24 units from x 10; the default would stop at 13.
    EXPECT_GT(DarkIn(png, 20, 10, 32, 15, 30, 4), 40) << "the tag's far end";
}

// A hatch fills by its island style: three nested squares filled "normal"
// (every other ring), "outer" (the outer ring only) and "ignore" (all of the
// outer square).
TEST_F(RenderInk, HatchesFillByTheirIslandStyle) {
    AcDbDatabase* db = ReadEzdxf(
        "for style in range(3):\n"
        "    x = 110 * style\n"
        "    h = msp.add_hatch(color=7)\n"
        "    h.dxf.hatch_style = style\n"
        "    for d, flags in ((0, 17), (20, 0), (40, 0)):\n"
        "        h.paths.add_polyline_path([(x + d, d), (x + 100 - d, d), (x + 100 - d, 100 - d), (x + d, 100 - d)], flags=flags)\n");
    PngImage png(Plot(db, File("islands.png"), 330, 100, 2));
    ASSERT_TRUE(png.ok());
    const struct {
        const char* what;
        bool ring, island, core;
    } styles[] = {{"normal", true, false, true}, {"outer", true, false, false}, {"ignore", true, true, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(styles[i].what);
        double x = 110 * i;
        EXPECT_EQ(DarkIn(png, x + 5, 45, x + 15, 55, 100, 2) > 150, styles[i].ring) << "the outer ring";
        EXPECT_EQ(DarkIn(png, x + 25, 45, x + 35, 55, 100, 2) > 150, styles[i].island) << "the island";
        EXPECT_EQ(DarkIn(png, x + 45, 45, x + 55, 55, 100, 2) > 150, styles[i].core) << "inside the island";
    }
}

// A wipeout hides what was drawn before it, not what comes after, and
// shows its frame unless the drawing's wipeout variables turn frames off.
TEST_F(RenderInk, AWipeoutMasksWhatLiesUnderItInDrawingOrder) {
    for (bool framed : {true, false}) {
        SCOPED_TRACE(framed ? "framed" : "no frame");
        AcDbDatabase* db = ReadEzdxf(std::string("doc.objects.set_wipeout_variables(frame=") + (framed ? "1" : "0") + ")\n" +
                                     "msp.add_line((0, 25), (60, 25))\n"
                                     "msp.add_wipeout([(10, 10), (50, 10), (50, 40), (10, 40)])\n"
                                     "msp.add_line((30, 0), (30, 50))\n");
        PngImage png(Plot(db, File("wipeout.png"), 60, 50, 4));
        ASSERT_TRUE(png.ok());
        const InkProbe probes[] = {
            {"the line under it, outside", 5, 25, true}, {"the line under it, inside", 20, 25, false},
            {"the line over it, inside", 30, 15, true},  {"its frame", 20, 10, framed},
        };
        ExpectInk(png, probes, 50, 4);
    }
}

// A multileader draws its leader line with its arrowhead from the tip to
// the landing, and its content: a note's text, or a block with the values
// of its attributes.
TEST_F(RenderInk, AMultileaderDrawsItsLeaderArrowheadAndContent) {
    const std::string leader =
        "ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(20, 20)])\n"
        "ml.build(insert=Vec2(60, 60))\n";
    const std::string imports = "from ezdxf.math import Vec2\nfrom ezdxf.render import mleader\n";
    // The arrowhead (4 long) points from the tip (20, 20) along the line to
    // the landing point: probes across the line, half a unit to its side.
    auto along = [](double landingX, double landingY, double d, double side, double& x, double& y) {
        double dx = landingX - 20, dy = landingY - 20, n = std::hypot(dx, dy);
        x = 20 + dx / n * d - dy / n * side;
        y = 20 + dy / n * d + dx / n * side;
    };
    {
        SCOPED_TRACE("a note");
        AcDbDatabase* db = ReadEzdxf(imports +
                                     "ml = msp.add_multileader_mtext('Standard')\n"
                                     "ml.set_content('NOTE-A', char_height=5, alignment=mleader.TextAlignment.left)\n" +
                                     leader);
        PngImage png(Plot(db, File("mleader.png"), 100, 80, 10));
        ASSERT_TRUE(png.ok());
        double x0, y0, x1, y1, x2, y2;
        along(50, 57.5, 3.5, 0.4, x0, y0);
        along(50, 57.5, 12, 0.4, x1, y1);
        along(50, 57.5, 20, 0, x2, y2);
        const InkProbe probes[] = {{"the arrowhead, beside the line", x0, y0, true},
                                   {"beside the line past the arrowhead", x1, y1, false},
                                   {"the leader line", x2, y2, true},
                                   {"the landing", 54, 57.5, true}};
        ExpectInk(png, probes, 80, 10);
        EXPECT_GT(DarkIn(png, 60, 55, 78, 60, 80, 10), 300) << "the note's text";
    }
    {
        SCOPED_TRACE("a block");
        AcDbDatabase* db = ReadEzdxf(imports +
                                     "b = doc.blocks.new('MARK')\n"
                                     "b.add_circle((0, 0), 5)\n"
                                     "b.add_attdef('NUM', (-2, -2), dxfattribs={'height': 4})\n"
                                     "ml = msp.add_multileader_block('Standard')\n"
                                     "ml.set_content(name='MARK', scale=1, alignment=mleader.BlockAlignment.center_extents)\n"
                                     "ml.set_attribute('NUM', 'WWW')\n" +
                                     leader);
        PngImage png(Plot(db, File("mleader-block.png"), 100, 80, 10));
        ASSERT_TRUE(png.ok());
        double x0, y0;
        along(47, 60, 3.5, 0.4, x0, y0);
        const InkProbe probes[] = {{"the arrowhead", x0, y0, true}, {"the block's circle", 65, 60, true},
                                   {"inside the circle, above the value", 60, 63.5, false}};
        ExpectInk(png, probes, 80, 10);
        EXPECT_GT(DarkIn(png, 58.5, 58.5, 64.5, 61.5, 80, 10), 100) << "the attribute's value";
    }
}

// A table draws the block its file gives it; one whose block is missing
// draws its grid from its rows and columns and each cell's text.
TEST_F(RenderInk, ATableDrawsItsBlockOrItsGridAndCells) {
    auto groups = [](std::initializer_list<const char*> codesAndValues) {
        std::string out;
        for (const char* g : codesAndValues) out += std::string(g) + "\n";
        return out;
    };
    AcDbDatabase* db = Read(
        groups({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "*T1", "70", "1", "10", "0", "20", "0", "30",
                "0", "3", "*T1", "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "40", "21", "0", "0", "TEXT", "8",
                "0", "10", "2", "20", "-8", "40", "5", "1", "CELL", "0", "ENDBLK", "8", "0", "0", "ENDSEC"}) +
        groups({"0", "SECTION", "2", "ENTITIES", "0", "ACAD_TABLE", "8", "0", "100", "AcDbEntity", "100",
                "AcDbBlockReference", "2", "*T1", "10", "10", "20", "40", "30", "0", "100", "AcDbTable", "11", "1", "21",
                "0", "31", "0", "91", "1", "92", "1", "141", "10", "142", "40", "171", "1", "1", "NOT-SHOWN"}) +
        groups({"0", "ACAD_TABLE", "8", "0", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "*T9", "10", "60",
                "20", "40", "30", "0", "100", "AcDbTable", "11", "1", "21", "0", "31", "0", "91", "2", "92", "2", "141",
                "10", "141", "10", "142", "30", "142", "30", "171", "1", "140", "4", "1", "WW", "171", "1", "1", "WW",
                "171", "1", "1", "WW", "171", "1", "0", "ENDSEC", "0", "EOF"}));
    PngImage png(Plot(db, File("tables.png"), 130, 50, 4));
    ASSERT_TRUE(png.ok());
    const InkProbe probes[] = {
        {"the block's line", 30, 40, true},      {"the grid's top", 75, 40, true},
        {"the grid's middle row line", 105, 30, true}, {"the grid's middle column line", 90, 25, true},
        {"the grid's bottom", 75, 20, true},     {"the empty cell", 105, 25, false},
    };
    ExpectInk(png, probes, 50, 4);
    EXPECT_GT(DarkIn(png, 12, 32, 22, 37, 50, 4), 20) << "the block's text";
    EXPECT_GT(DarkIn(png, 72, 33, 78, 37, 50, 4), 10) << "the first cell's text";
}

// An arc-length dimension draws the block its file gives it, or, without
// one, its arc through its dimension line's point between its extension
// lines: a quarter circle of radius 30 about (50, 50), dimensioned at 40.
TEST_F(RenderInk, AnArcLengthDimensionDrawsItsArc) {
    for (bool block : {true, false}) {
        SCOPED_TRACE(block ? "its block" : "its points");
        AcDbDatabase* db = ReadEzdxf(std::string("d = msp.add_arc_dim_cra(center=(50, 50), radius=30, start_angle=0, "
                                                 "end_angle=90, distance=10)\n") +
                                     (block ? "d.render()\n" : ""));
        PngImage png(Plot(db, File("arcdim.png"), 100, 100, 4));
        ASSERT_TRUE(png.ok());
        const double a = 20 * PI / 180;
        const InkProbe probes[] = {{"the dimension arc", 50 + 40 * std::cos(a), 50 + 40 * std::sin(a), true},
                                   {"an extension line", 84, 50, true},
                                   {"inside the arc", 50 + 35 * std::cos(a), 50 + 35 * std::sin(a), false}};
        ExpectInk(png, probes, 100, 4);
    }
}

// A complex linetype draws its texts where its elements put them: "GAS"
// 2 high in each gap of a line at linetype scale 20 (a repeat of 19: a
// dash to 10, the text from 12 to 15.6 a unit below the line's middle).
TEST_F(RenderInk, AComplexLinetypeDrawsItsTexts) {
    AcDbDatabase* db = ReadEzdxf(
        "doc.linetypes.new('GASLINE', dxfattribs={'description': 'Gas', 'length': 0.95,\n"
        "    'pattern': 'A,.5,-.2,[\"GAS\",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25'})\n"
        "msp.add_line((0, 25), (95, 25), dxfattribs={'linetype': 'GASLINE', 'ltscale': 20})\n");
    PngImage png(Plot(db, File("gasline.png"), 100, 50, 8));
    ASSERT_TRUE(png.ok());
    const InkProbe probes[] = {{"a dash", 5, 25, true}, {"the gap past the text", 17.5, 25, false},
                               {"a dash of the third repeat", 43, 25, true}};
    ExpectInk(png, probes, 50, 8);
    for (double repeat : {0.0, 19.0, 38.0}) EXPECT_GT(DarkIn(png, repeat + 12, 24, repeat + 15.6, 26, 50, 8), 30) << "the text after " << repeat;
}

// An attribute of several lines shows every line, laid out as the
// multiline text it holds: "FIRST", "SECOND" and "THIRD" 5 high from
// (10, 40) down, on a picture and on a page.
TEST_F(RenderInk, AnAttributeOfSeveralLinesShowsEveryLine) {
    AcDbDatabase* db = ReadEzdxf(
        "b = doc.blocks.new('NOTE')\n"
        "b.add_attdef('T', (0, 0), dxfattribs={'height': 5})\n"
        "ref = msp.add_blockref('NOTE', (0, 0))\n"
        "a = ref.add_attrib('T', 'FIRST', (10, 35), dxfattribs={'height': 5})\n"
        "lines = ezdxf.entities.MText.new(dxfattribs={'char_height': 5, 'insert': (10, 40)})\n"
        "lines.text = 'FIRST\\\\PSECOND\\\\PTHIRD'\n"
        "a.embed_mtext(lines)\n"
        "doc.dxfversion = 'R2018'\n");
    for (const char* file : {"lines.png", "lines.pdf"}) {
        SCOPED_TRACE(file);
        PngImage png(Plot(db, File(file), 60, 50, 4));
        ASSERT_TRUE(png.ok());
        const struct {
            const char* what;
            double y0, y1;
        } lines[] = {{"the first line", 35, 40}, {"the second line", 26.7, 31.7}, {"the third line", 18.3, 23.3}};
        for (const auto& l : lines) EXPECT_GT(DarkIn(png, 10, l.y0, 35, l.y1, 50, 4), 40) << l.what;
    }
}

// A gradient fill draws in its colours: red to blue from left to right
// (LINEAR), red at the edges with blue in the middle (CYLINDER), and one
// colour towards white by its tint; on a picture and on a page.
TEST_F(RenderInk, GradientFillsDrawInTheirColours) {
    AcDbDatabase* db = ReadEzdxf(
        "for y, name in ((10, 'LINEAR'), (40, 'CYLINDER')):\n"
        "    h = msp.add_hatch()\n"
        "    h.set_gradient((255, 0, 0), (0, 0, 255), name=name)\n"
        "    h.paths.add_polyline_path([(10, y), (110, y), (110, y + 20), (10, y + 20)])\n"
        "h = msp.add_hatch()\n"
        "h.set_gradient((0, 0, 255), (0, 0, 0), name='LINEAR', one_color=1, tint=1.0)\n"
        "h.paths.add_polyline_path([(10, 70), (110, 70), (110, 90), (10, 90)])\n");
    // Reddish, bluish or white at each probe.
    enum Shade { kRed, kBlue, kWhite };
    const struct {
        const char* what;
        double x, y;
        Shade shade;
    } probes[] = {{"LINEAR, left", 13, 20, kRed},          {"LINEAR, right", 107, 20, kBlue},
                  {"CYLINDER, left", 13, 50, kRed},        {"CYLINDER, middle", 60, 50, kBlue},
                  {"CYLINDER, right", 107, 50, kRed},      {"one colour, left", 13, 80, kBlue},
                  {"one colour, its tint at the right", 107, 80, kWhite}};
    for (const char* file : {"gradient.png", "gradient.pdf"}) {
        SCOPED_TRACE(file);
        PngImage png(Plot(db, File(file), 120, 100, 4, true));
        ASSERT_TRUE(png.ok());
        for (const auto& p : probes) {
            uint32_t c = png.rgb(static_cast<int>(p.x * 4), static_cast<int>((100 - p.y) * 4));
            int r = static_cast<int>(c >> 16), g = static_cast<int>(c >> 8 & 0xFF), b = static_cast<int>(c & 0xFF);
            bool right = p.shade == kRed    ? r > 200 && g < 60 && b < 60
                         : p.shade == kBlue ? b > 200 && r < 60 && g < 60
                                            : r > 220 && g > 220 && b > 220;
            EXPECT_TRUE(right) << p.what << ": " << r << " " << g << " " << b;
        }
    }
}

// A complex linetype's shapes come from shape files, which plots do not
// read: its texts are drawn and its shapes named in the job with their
// count, one a repeat of the pattern (five along this line).
TEST_F(RenderInk, AComplexLinetypesShapesAreNamedAsNotDrawn) {
    AcDbDatabase* db = ReadEzdxf(
        "doc.linetypes.new('MARKS', dxfattribs={'description': 'Marks', 'length': 0.95,\n"
        "    'pattern': 'A,.5,-.2,[132,ltypeshp.shx,S=.1,X=-0.1],-.25'})\n"
        "msp.add_line((0, 25), (95, 25), dxfattribs={'linetype': 'MARKS', 'ltscale': 20})\n");
    for (const char* file : {"marks.png", "marks.pdf"}) {
        SCOPED_TRACE(file);
        render::Sheet sheet{std::string(file).ends_with(".pdf"), 400, 200};
        render::Placement at;
        at.windowMin = AcGePoint3d(0, 0, 0);
        at.windowMax = AcGePoint3d(100, 50, 0);
        at.scale = 4;
        std::string error, notDrawn;
        ASSERT_TRUE(render::RenderDrawing(db, sheet, at, render::Look(), File(file), error, &notDrawn)) << error;
        EXPECT_EQ(notDrawn, "5 linetype shapes");
    }
}

}  // namespace
