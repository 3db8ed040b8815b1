// What the renderer inks: colours of the index table, linetypes' dashes and
// gaps, pattern hatches' lines, polyline widths and block references nested
// under unequal scales and turns. Each drawing is plotted to a PNG whose
// pixels are probed where a drawing point lands.
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "PngImage.h"
#include "TestRun.h"
#include "arx/dbcurves2.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "render/render.h"
#include "win/unicode.h"

namespace {

// Plots model space over (0,0)-(w,h) at `k` pixels a unit; thin lines.
std::string Plot(AcDbDatabase* db, const std::string& path, double w, double h, double k, bool colour = false) {
    render::Sheet sheet{false, w * k, h * k};
    render::Placement at;
    at.windowMin = AcGePoint3d(0, 0, 0);
    at.windowMax = AcGePoint3d(w, h, 0);
    at.scale = k;
    render::Look look;
    look.monochrome = !colour;
    look.lineweights = false;
    std::string error;
    EXPECT_TRUE(render::RenderDrawing(db, sheet, at, look, path, error)) << error;
    return path;
}

// A linetype record of the drawing: dash > 0, gap < 0, dot 0.
AcDbObjectId AddLinetype(AcDbDatabase* db, const std::wstring& name, const std::vector<double>& pattern) {
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(db->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbLinetypeTableRecord();
    record->setName(name.c_str());
    record->setNumDashes(static_cast<int>(pattern.size()));
    double length = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        record->setDashLengthAt(static_cast<int>(i), pattern[i]);
        length += std::fabs(pattern[i]);
    }
    record->setPatternLength(length);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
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
    std::string File(const std::string& name) const { return m_folder.Linux() + "/" + name; }
    AcDbDatabase* m_db = nullptr;
    TempFolder m_folder{L'F'};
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
    ASSERT_EQ(hatch->arxPatternLines().size(), 1u);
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

}  // namespace
