// Dimension entities of the drawing database: what each kind measures,
// where its text goes, how it moves, and how it survives a drawing file.
// The independent reader's view of the saved file is checked by
// tests/dxf/check_drawing_library.py, which runs the last test here.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "DrawingCheck.h"
#include "TestRun.h"
#include "arx/dbdim.h"
#include "arxinner/dimension.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "dxf/dxf.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"

namespace {

// Angles throughout are in radians.
constexpr double kPi = 3.14159265358979323846;

// Each make call returns a new dimension that the caller owns. The first test wraps it in
// unique_ptr; BuildEveryKind hands it to the model space.
struct Kind {
    const char* name;
    std::function<AcDbDimension*()> make;
    // A length for the linear, radial and ordinate kinds, an angle in radians for the angular
    // ones.
    double measurement;
    AcGePoint3d textPosition;  // by default
    // The DXF group 70 value: the kind number (0 rotated, 1 aligned, 2 two-line angular, 3
    // diametric, 4 radial, 5 three-point, 6 ordinate) plus 32, the bit for a block used by this
    // dimension alone, and 64 for an ordinate measuring X.
    int typeFlags;
};

// One of every kind, each with a measurement that is easy to see.
std::vector<Kind> Kinds() {
    using P = AcGePoint3d;
    // Aligned from (0,0) to (30,40): the length is 50. The default text is the midpoint (15,20)
    // moved onto the dimension line through (0,10) along the normal (-0.8,0.6) by 6, giving
    // (10.2,23.6). The two-line cases share an origin with a 45° opening for the second; the arc
    // point (-5,1) picks the other side, 180° − 45° = 3π/4. For three points, (-5,-5) picks the
    // 270° arc.
    return {
        {"rotated, horizontal", [] { return new AcDbRotatedDimension(0, P(0, 0, 0), P(120, 30, 0), P(0, -20, 0)); },
         120, P(60, -20, 0), 32},
        {"rotated, vertical",
         [] { return new AcDbRotatedDimension(kPi / 2, P(0, 0, 0), P(40, 80, 0), P(-15, 0, 0)); }, 80,
         P(-15, 40, 0), 32},
        {"aligned", [] { return new AcDbAlignedDimension(P(0, 0, 0), P(30, 40, 0), P(0, 10, 0)); }, 50,
         P(10.2, 23.6, 0), 33},
        {"radial", [] { return new AcDbRadialDimension(P(10, 10, 0), P(15, 10, 0), 3); }, 5, P(15, 10, 0), 36},
        {"diametric", [] { return new AcDbDiametricDimension(P(0, 5, 0), P(0, -5, 0), 2); }, 10, P(0, 5, 0), 35},
        {"two lines, right angle",
         [] { return new AcDb2LineAngularDimension(P(0, 0, 0), P(10, 0, 0), P(0, 0, 0), P(0, 10, 0), P(5, 5, 0)); },
         kPi / 2, P(5, 5, 0), 34},
        {"two lines, the other side",
         [] { return new AcDb2LineAngularDimension(P(0, 0, 0), P(10, 0, 0), P(0, 0, 0), P(10, 10, 0), P(-5, 1, 0)); },
         3 * kPi / 4, P(-5, 1, 0), 34},
        {"three points",
         [] { return new AcDb3PointAngularDimension(P(0, 0, 0), P(10, 0, 0), P(0, 10, 0), P(-5, -5, 0)); },
         3 * kPi / 2, P(-5, -5, 0), 37},
        {"ordinate X", [] { return new AcDbOrdinateDimension(true, P(10, 20, 0), P(10, 35, 0)); }, 10,
         P(10, 35, 0), 38 + 64},
        {"ordinate Y", [] { return new AcDbOrdinateDimension(false, P(10, 20, 0), P(25, 20, 0)); }, 20,
         P(25, 20, 0), 38},
    };
}

// The ASSERT on measurement ends the whole test at the first kind that fails to measure, before
// its other checks.
TEST(Dimensions, EachKindMeasuresAndPlacesItsText) {
    for (const Kind& k : Kinds()) {
        std::unique_ptr<AcDbDimension> d(k.make());
        // Seeded with -1 so a call that does not write m cannot match a positive expected value.
        double m = -1;
        ASSERT_EQ(d->measurement(m), Acad::eOk) << k.name;
        EXPECT_NEAR(m, k.measurement, 1e-12) << k.name;
        AcGePoint3d t = d->textPosition();
        EXPECT_NEAR(t.distanceTo(k.textPosition), 0, 1e-9) << k.name;
        EXPECT_EQ(arxsim::DimensionAccess::TypeFlags(d.get()), k.typeFlags) << k.name;
        EXPECT_TRUE(d->isUsingDefaultTextPosition()) << k.name;
        AcDbExtents ext;
        EXPECT_EQ(d->getGeomExtents(ext), Acad::eOk) << k.name;
        EXPECT_FALSE(ext.isEmpty()) << k.name;
    }
}

// The default text sits at the midpoint (50,-10); moved by (5,7), it lands at (55,-3). The flags
// gain 128, DXF's bit for a user-placed text.
TEST(Dimensions, MovedTextIsTheUsersAndTransformsAlong) {
    AcDbRotatedDimension d(0, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGePoint3d(0, -10, 0));
    EXPECT_EQ(d.setDimtmove(1), Acad::eOk);
    EXPECT_EQ(d.dimtmove(), 1);
    EXPECT_EQ(d.setTextPosition(d.textPosition() + AcGeVector3d(5, 7, 0)), Acad::eOk);
    EXPECT_TRUE(d.textPosition().isEqualTo(AcGePoint3d(55, -3, 0)));
    EXPECT_EQ(arxsim::DimensionAccess::TypeFlags(&d), 32 + 128);
    // DIMTMOVE 1 draws a leader from the default place to the moved text.
    bool leader = false;
    // The leader runs from the default place (50,-10) to the moved text (55,-3).
    for (const auto& l : arxsim::DimensionAccess::Picture(&d).lines)
        leader |= l.from.isEqualTo(AcGePoint3d(50, -10, 0)) && l.to.isEqualTo(AcGePoint3d(55, -3, 0));
    EXPECT_TRUE(leader);

    // A quarter turn about the origin: the dimension measures along y now.
    EXPECT_EQ(d.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    // After the quarter turn, the second extension point (100,0) becomes (0,100), the text (55,-3)
    // becomes (3,55), and the length stays 100.
    EXPECT_NEAR(d.rotation(), kPi / 2, 1e-12);
    EXPECT_TRUE(d.xLine2Point().isEqualTo(AcGePoint3d(0, 100, 0)));
    EXPECT_TRUE(d.textPosition().isEqualTo(AcGePoint3d(3, 55, 0)));
    double m = 0;
    d.measurement(m);
    EXPECT_NEAR(m, 100, 1e-9);
    // Scaling scales the measurement; a mirror keeps it.
    d.transformBy(AcGeMatrix3d::scaling(2.0));
    d.measurement(m);
    // Scaling by 2 doubles the distance between the extension points, 100 to 200.
    EXPECT_NEAR(m, 200, 1e-9);
    d.transformBy(AcGeMatrix3d::mirroring(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    d.measurement(m);
    // A mirror about the x axis changes no distance, so the length stays 200.
    EXPECT_NEAR(m, 200, 1e-9);
    EXPECT_EQ(d.useDefaultTextPosition(), Acad::eOk);
    // The dimension line point (0,-10) goes to (10,0) after the turn, (20,0) after scaling, and
    // stays put under the mirror. The second extension point ends at (0,-200), so the default text
    // is at y = -100 on x = 20.
    EXPECT_TRUE(d.textPosition().isEqualTo(AcGePoint3d(20, -100, 0)));
}

TEST(Dimensions, OverridesFallBackToTheStyle) {
    AcDbAlignedDimension d(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(0, 5, 0));
    // Without a database, values come from a new style's defaults.
    EXPECT_EQ(d.dimtxt(), 2.5);  // no drawing: the defaults of a new style
    EXPECT_EQ(d.dimtmove(), 0);
    EXPECT_EQ(d.setDimtmove(3), Acad::eInvalidInput);
    EXPECT_EQ(d.setDimtxt(0), Acad::eInvalidInput);
    // The rejected sets left no override behind.
    EXPECT_TRUE(arxsim::DimensionAccess::Overrides(&d).empty());
    d.setDimscale(4);
    EXPECT_EQ(d.dimscale(), 4);
    // The text height is the style's 2.5 times DIMSCALE 4.
    EXPECT_EQ(arxsim::DimensionAccess::Picture(&d).textHeight, 10);
    EXPECT_EQ(arxsim::DimensionAccess::Picture(&d).text, L"10");
    d.setDimensionText(L"L=<> mm");
    // <> stands for the measured text, "10", inside the user's text.
    EXPECT_EQ(arxsim::DimensionAccess::Picture(&d).text, L"L=10 mm");
}

class DimensionFileTest : public RunTest {
protected:
    // Each test gets a new document, and the ASSERT stops it if no working database exists.
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    // One dimension of every kind on the layer "banhou-dim", the aligned one
    // with its text moved and DIMTMOVE 1, the radial one with a text of its own.
    std::vector<AcDbObjectId> BuildEveryKind() {
        arxsim::AddLayer(m_db, L"banhou-dim", 2);
        std::vector<AcDbObjectId> ids;
        for (const Kind& k : Kinds()) {
            AcDbDimension* d = k.make();
            d->setLayer(L"banhou-dim");
            // Only the aligned kind casts here. Its DIMTMOVE 1 is stored as an override under DXF
            // group 279, which the file test reads back at index 2.
            if (AcDbAlignedDimension::cast(d)) {
                d->setDimtmove(1);
                d->setTextPosition(AcGePoint3d(40, 40, 0));
            }
            if (AcDbRadialDimension::cast(d)) d->setDimensionText(L"半径 <>");
            // A null id is reported with the kind's name, and the loop goes on.
            ids.push_back(arxsim::AddToModelSpace(m_db, d));
            EXPECT_FALSE(ids.back().isNull()) << k.name;
        }
        return ids;
    }
    AcDbDatabase* m_db = nullptr;
    TempFolder m_folder;
};

// What is compared before and after a save. The style is checked only on the first snapshot.
struct Seen {
    std::string cls, layer, text;
    double measurement = 0;
    AcGePoint3d textPosition;
    int flags = 0;
    std::map<int, double> overrides;
    AcDbObjectId style;
};

// Output follows model space order, and the file test pairs entries by index, so a reader that
// reorders entities fails there. Entities that are not dimensions, or are erased, are skipped.
std::vector<Seen> SeeModelSpace(AcDbDatabase* db) {
    arxsim::InternalAccess internal;
    std::vector<Seen> out;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId()))) {
        auto* d = arxsim::Peek<AcDbDimension>(id);
        if (!d || d->isErased()) continue;
        Seen s;
        s.cls = win::ToUtf8(d->isA()->name());
        s.layer = win::ToUtf8(d->layer().GetString());
        s.text = win::ToUtf8(d->dimensionText().GetString());
        d->measurement(s.measurement);
        s.textPosition = d->textPosition();
        s.flags = arxsim::DimensionAccess::TypeFlags(d);
        s.overrides = arxsim::DimensionAccess::Overrides(d);
        s.style = d->dimensionStyle();
        out.push_back(s);
    }
    return out;
}

TEST_F(DimensionFileTest, EveryKindReadsBackAsSaved) {
    BuildEveryKind();
    // The checking script named here reads the drawing kept under this name.
    KeepDrawingForCheck(m_db, "dimensions");  // tests/dxf/check_drawing_library.py
    std::vector<Seen> before = SeeModelSpace(m_db);
    ASSERT_EQ(before.size(), Kinds().size());
    // A dimension takes the database's current style when appended.
    EXPECT_EQ(before[0].style, m_db->dimstyle());  // the current style at append
    ASSERT_EQ(m_db->saveAs(m_folder.Path(L"dims.dxf").c_str()), Acad::eOk);
    std::string text = m_folder.ReadBytes("dims.dxf");
    // Each dimension's drawing is its own anonymous block.
    EXPECT_EQ(CountOf(text, "\nDIMENSION\n"), Kinds().size());
    EXPECT_NE(text.find("\n*D1\n"), std::string::npos);
    EXPECT_NE(text.find("\n*D10\n"), std::string::npos);

    // Read and saved again: the same dimensions, and no blocks piling up.
    auto* copy = new AcDbDatabase(false, true);
    ASSERT_EQ(copy->readDwgFile(m_folder.Path(L"dims.dxf").c_str()), Acad::eOk);
    std::vector<Seen> after = SeeModelSpace(copy);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].cls);
        EXPECT_EQ(after[i].cls, before[i].cls);
        EXPECT_EQ(after[i].layer, "banhou-dim");
        EXPECT_EQ(after[i].text, before[i].text);
        // Compared exactly, not within a tolerance, so each value must be rebuilt from the file to
        // the same double.
        EXPECT_EQ(after[i].measurement, before[i].measurement);
        EXPECT_TRUE(after[i].textPosition.isEqualTo(before[i].textPosition));
        EXPECT_EQ(after[i].flags, before[i].flags);
        EXPECT_EQ(after[i].overrides, before[i].overrides);
    }
    // Index 2 is the aligned dimension, whose DIMTMOVE override is group 279.
    EXPECT_EQ(after[2].overrides.at(279), 1);
    ASSERT_EQ(copy->saveAs(m_folder.Path(L"again.dxf").c_str()), Acad::eOk);
    delete copy;
    std::string again = m_folder.ReadBytes("again.dxf");
    // The same number of *D blocks after a second save, and no *D11, shows that reading and saving
    // made no new blocks.
    EXPECT_EQ(CountOf(again, "\n*D"), CountOf(text, "\n*D"));
    EXPECT_EQ(again.find("\n*D11\n"), std::string::npos);
}

}  // namespace
