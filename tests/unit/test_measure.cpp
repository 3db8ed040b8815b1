// Measurements inside a frame: lines on a layer (the bend lines), the
// thickness comparison and the binary diagnostic line.
#include "GeomSelect.h"
#include "Ini.h"
#include "Measure.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "arx/drawingsim.h"

namespace {

class MeasureTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_db = acdbHostApplicationServices()->workingDatabase();
        // The frame's window: (51.5, 45) to (348.5, 255).
        m_frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(200, 150, 0));
    }
    AcDbObjectId Line(const wchar_t* layer, double x1, double y1, double x2, double y2) {
        auto* line = new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
        line->setLayer(layer);
        return arxsim::AddToModelSpace(m_db, line);
    }
    AcDbDatabase* m_db = nullptr;
    AcDbObjectId m_frame;
};

// Only whole lines on the layer inside the window count: not those across
// the border, on other layers, or polylines on the layer; the layer name
// matches as filters do (case ignored, wildcards as patterns), and a UCS
// moved away from the world changes nothing.
TEST_F(MeasureTest, LinesOnALayerInsideTheWindow) {
    arxsim::AddLayer(m_db, L"BEND");
    arxsim::AddLayer(m_db, L"BEND2");
    arxsim::AddLayer(m_db, L"OUTLINE");
    for (int i = 0; i < 7; ++i) Line(L"BEND", 100 + 10 * i, 100, 100 + 10 * i, 200);
    Line(L"BEND", 300, 100, 400, 100);     // across the right border
    Line(L"OUTLINE", 100, 120, 200, 120);  // another layer
    Line(L"BEND2", 100, 130, 200, 130);
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, AcGePoint2d(100, 140));
    polyline->addVertexAt(1, AcGePoint2d(200, 140));
    polyline->setLayer(L"BEND");
    arxsim::AddToModelSpace(m_db, polyline);

    EXPECT_EQ(CountLinesOnLayer(Placed(m_frame), L"BEND"), 7);
    EXPECT_EQ(CountLinesOnLayer(Placed(m_frame), L"bend"), 7);
    EXPECT_EQ(CountLinesOnLayer(Placed(m_frame), L"BEND*"), 8);
    EXPECT_EQ(CountLinesOnLayer(AcGePoint3d(51.5, 45, 0), AcGePoint3d(348.5, 255, 0), L"OUTLINE"), 1);
    EXPECT_EQ(CountOf(Transcript(), "\n选择图层:BEND上的直线："), 1u);
    EXPECT_EQ(CountOf(Transcript(), "\n选择图层:BEND*上的直线："), 1u);

    arxsim::Ucs moved;
    moved.origin = AcGePoint3d(100, 50, 0);
    arxsim::SetUcs(m_db, moved);
    EXPECT_EQ(CountLinesOnLayer(Placed(m_frame), L"BEND"), 7);

    // A window 9 across measures nothing and says nothing; so does a frame
    // without points.
    const std::string before = Transcript();
    EXPECT_EQ(CountLinesOnLayer(AcGePoint3d(100, 100, 0), AcGePoint3d(106, 106.7, 0), L"BEND"), 0);
    EXPECT_EQ(CountLinesOnLayer(Placed(AcDbObjectId::kNull), L"BEND"), 0);
    EXPECT_EQ(Transcript(), before);
}

TEST_F(MeasureTest, TheBendLineLayerFromConfigIni) {
    struct Case {
        const wchar_t* value;
        const wchar_t* layer;
        int lines;
    };
    const Case cases[] = {
        {L"BEND;2", L"BEND", 2}, {L"折弯线;3", L"折弯线", 3}, {L"BEND", L"bend", 2},
        {L"", L"bend", 2},       {L"BEND;0", L"BEND", 2},       {L"BEND;x", L"BEND", 2},
    };
    for (const Case& c : cases) {
        CIni(ConfigIniPath()).WriteValue(L"DIAPROC", L"BendLineLayerQty", c.value);
        CString layer;
        int lines = 0;
        ReadBendLineLayer(layer, lines);
        EXPECT_EQ(layer.Str(), c.layer) << win::ToUtf8(c.value);
        EXPECT_EQ(lines, c.lines) << win::ToUtf8(c.value);
    }
}

// THICK against the measured thickness at one decimal, halves away from
// zero; a missing or empty THICK compares nothing.
TEST_F(MeasureTest, ThicknessComparedAtOneDecimal) {
    struct Case {
        const wchar_t* thick;  // null: no THICK in the map
        double measured;
        bool differs;
    };
    const Case cases[] = {
        {L"1.5", 1.52, false}, {L"1.5", 1.56, true}, {L"1.04", 0.95, false}, {L"1.0", 0, true},
        {L"2mm", 2.0, false},  {L"abc", 0, false},   {L"", 3.0, false},      {nullptr, 3.0, false},
    };
    for (const Case& c : cases) {
        CMapStringToString map;
        if (c.thick) map.SetAt(L"THICK", c.thick);
        EXPECT_EQ(CheckThickness(c.measured, &map, false), c.differs) << (c.thick ? win::ToUtf8(c.thick) : "-");
    }
    EXPECT_TRUE(win::MessageBoxes().empty());
    EXPECT_FALSE(CheckThickness(1.0, nullptr, true));

    CMapStringToString map;
    map.SetAt(L"THICK", L"1.5");
    Script(L"msgbox ok");
    EXPECT_TRUE(CheckThickness(1.56, &map, true));
    ASSERT_EQ(win::MessageBoxes().size(), 1u);
    EXPECT_EQ(win::MessageBoxes()[0].text, L"图框内料厚(1.50)与标注料厚(1.56)不一致!");
}

TEST_F(MeasureTest, BinaryDigits) {
    for (int v : {32, 160, 0, 1}) EXPECT_TRUE(PrintBinary(v).IsEmpty());
    EXPECT_NE(Transcript().find("\n二进制数是：100000\n\n二进制数是：10100000\n\n二进制数是：0\n\n二进制数是：1\n"),
              std::string::npos);
}

// Dimensions for the measurements: rotated ones at an angle, aligned ones,
// on a layer.
class MeasureDimensionTest : public MeasureTest {
protected:
    AcDbObjectId Rotated(double rotation, AcGePoint3d a, AcGePoint3d b, const wchar_t* layer = L"0") {
        auto* d = new AcDbRotatedDimension(rotation, a, b, MidPoint(a, b) + AcGeVector3d(0, 5, 0));
        d->setLayer(layer);
        return arxsim::AddToModelSpace(m_db, d);
    }
};

// The thickness is the first dimension on "banhou-dim" the selection
// yields; none, or a window under 10 units, is 0.
TEST_F(MeasureDimensionTest, PlateThicknessFromItsLayer) {
    EXPECT_EQ(GetPlateThickness(Placed(m_frame)), 0.0);
    arxsim::AddLayer(m_db, L"banhou-dim");
    Rotated(0, AcGePoint3d(100, 100, 0), AcGePoint3d(130, 100, 0));  // another layer
    Rotated(0, AcGePoint3d(100, 150, 0), AcGePoint3d(101.5, 150, 0), L"banhou-dim");
    Rotated(0, AcGePoint3d(100, 170, 0), AcGePoint3d(102, 170, 0), L"banhou-dim");
    EXPECT_DOUBLE_EQ(GetPlateThickness(Placed(m_frame)), 1.5);
    EXPECT_DOUBLE_EQ(GetPlateThickness(AcGePoint3d(51.5, 45, 0), AcGePoint3d(348.5, 255, 0)), 1.5);
    EXPECT_EQ(GetPlateThickness(AcGePoint3d(99, 149, 0), AcGePoint3d(105, 156, 0)), 0.0);  // 9.2 across
    EXPECT_EQ(GetPlateThickness(Placed(AcDbObjectId::kNull)), 0.0);

    arxsim::Ucs moved;
    moved.origin = AcGePoint3d(-40, 70, 0);
    arxsim::SetUcs(m_db, moved);
    EXPECT_DOUBLE_EQ(GetPlateThickness(Placed(m_frame)), 1.5);
}

// Rotated linear dimensions give the largest horizontal (rotation exactly
// 0) and vertical (any other rotation) sizes; other kinds print their lines
// and count for nothing; the result is the last one's measurement.
TEST_F(MeasureDimensionTest, LargestDimensionsByDirection) {
    Rotated(0, AcGePoint3d(100, 100, 0), AcGePoint3d(220, 100, 0));                 // 120 across
    Rotated(GetPI() / 2, AcGePoint3d(100, 100, 0), AcGePoint3d(100, 180, 0));       // 80 up
    Rotated(0, AcGePoint3d(100, 200, 0), AcGePoint3d(250, 200, 0));                 // 150 across
    double x = -1, y = -1;
    EXPECT_DOUBLE_EQ(GetMaxDimensions(Placed(m_frame), &x, &y), 150.0);
    EXPECT_DOUBLE_EQ(x, 150.0);
    EXPECT_DOUBLE_EQ(y, 80.0);
    const std::string t = Transcript();
    EXPECT_EQ(CountOf(t, "\nDimText:  "), 3u);
    EXPECT_EQ(CountOf(t, "\nDimText:  120.00\n"), 1u);
    EXPECT_EQ(CountOf(t, "\n二进制数是：100000\n"), 3u);
    EXPECT_EQ(CountOf(t, "\nnei  X max : 150.00 ---Y max : 80.00\n"), 1u);

    // An aligned dimension, and rotations of pi and 0.5: vertical or nothing.
    arxsim::AddToModelSpace(m_db, new AcDbAlignedDimension(AcGePoint3d(60, 60, 0), AcGePoint3d(300, 240, 0),
                                                           AcGePoint3d(60, 70, 0)));
    Rotated(GetPI(), AcGePoint3d(100, 60, 0), AcGePoint3d(190, 60, 0));  // 90 along x, yet counted vertical
    EXPECT_DOUBLE_EQ(GetMaxDimensions(AcGePoint3d(51.5, 45, 0), AcGePoint3d(348.5, 255, 0), &x, &y), 90.0);
    EXPECT_DOUBLE_EQ(x, 150.0);
    EXPECT_DOUBLE_EQ(y, 90.0);
    Rotated(0.5, AcGePoint3d(200, 60, 0), AcGePoint3d(200, 250, 0));  // 91.1 along 0.5 rad
    GetMaxDimensions(Placed(m_frame), &x, &y);
    EXPECT_GT(y, 90.0);
    EXPECT_DOUBLE_EQ(x, 150.0);

    // Nothing measured in a small window; the frame form keeps the caller's
    // values without frame points.
    x = y = 7;
    EXPECT_EQ(GetMaxDimensions(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0), &x, &y), 0.0);
    EXPECT_EQ(x, 0.0);
    x = y = 7;
    EXPECT_EQ(GetMaxDimensions(Placed(AcDbObjectId::kNull), &x, &y), 0.0);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 7.0);
}

}  // namespace
