// Drawing files with one entity of every kind the library creates, with its
// layers and styles: read back by the stand-in exactly, and kept for the
// independent reader's check (tests/dxf/check_with_ezdxf.py), which also
// hands over the kinds as that reader writes them.
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "CreateEnt.h"
#include "DrawingCheck.h"
#include "SymbolTables.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"
#include "arxinner/entity.h"

namespace {

// Looks the id up as a symbol table record and returns its name in UTF-8, so it compares directly
// with narrow string literals. An id that does not resolve to a record gives an empty string
// instead of failing.
std::string Name(AcDbObjectId id) {
    auto* record = arxsim::Peek<AcDbSymbolTableRecord>(id);
    return record ? win::ToUtf8(arxsim::SymbolTableAccess::Name(record)) : "";
}

// Writes each value after a single space: points in parentheses, strings in quotes, everything
// else as the stream prints it. Two descriptions are therefore equal only if every field matches
// digit for digit.
class Describer {
public:
    // Seventeen significant digits are enough to tell any two doubles apart, so a value that
    // changes at all through save and read shows up as a text difference.
    explicit Describer(std::ostringstream& out) : m_out(out) { m_out << std::setprecision(17); }
    Describer& operator<<(const AcGePoint3d& p) {
        m_out << " (" << p.x << "," << p.y << "," << p.z << ")";
        return *this;
    }
    Describer& operator<<(const AcGePoint2d& p) {
        m_out << " (" << p.x << "," << p.y << ")";
        return *this;
    }
    // A vector is printed exactly like a point, so normals, axes and tangents share one format.
    Describer& operator<<(const AcGeVector3d& v) { return *this << AcGePoint3d(v.x, v.y, v.z); }
    Describer& operator<<(const AcString& s) {
        m_out << " '" << win::ToUtf8(s.GetString()) << "'";
        return *this;
    }
    // Catches numbers, bools, std::string and C strings alike. Bools print as 0 or 1, and the
    // std::string from Name is not quoted, unlike an AcString.
    template <typename T>
    Describer& operator<<(const T& v) {
        m_out << " " << v;
        return *this;
    }

private:
    // Only a reference is held, so the stream must outlive the Describer. In Describe both are
    // locals, and the stream is declared first.
    std::ostringstream& m_out;
};

// Everything a kind holds, as text with every number exact; boundaries are
// named by their place in model space.
std::string Describe(const AcDbEntity* e, const std::vector<AcDbObjectId>& order) {
    std::ostringstream s;
    Describer d(s);
    // A plain 2D polyline reads back as the lightweight one the host makes of it.
    auto* plain2d = AcDb2dPolyline::cast(e);
    if (plain2d && arxsim::EntityAccess::FileForm(plain2d)) plain2d = nullptr;
    s << (plain2d ? std::string("AcDbPolyline") : win::ToUtf8(e->isA()->name()));
    // Layer name, colour index and linetype name come first for every kind. The checks below are
    // not exclusive: every cast that matches appends its fields, in this fixed order.
    d << Name(e->layerId()) << e->colorIndex() << Name(e->linetypeId());
    if (auto* line = AcDbLine::cast(e)) d << line->startPoint() << line->endPoint();
    if (auto* circle = AcDbCircle::cast(e)) d << circle->center() << circle->normal() << circle->radius();
    if (auto* arc = AcDbArc::cast(e)) d << arc->center() << arc->radius() << arc->startAngle() << arc->endAngle();
    if (auto* pline = AcDbPolyline::cast(e)) {
        d << pline->isClosed() << pline->elevation();
        // Each vertex contributes point, bulge and both widths, in vertex order.
        for (const AcDbPolyline::Vertex& v : arxsim::EntityAccess::Vertices(pline)) d << v.point << v.bulge << v.startWidth << v.endWidth;
    }
    if (auto* text = AcDbText::cast(e))
        d << text->textString() << text->position() << text->alignmentPoint() << text->height() << text->widthFactor()
          << Name(text->textStyle()) << text->horizontalMode() << text->verticalMode();
    if (auto* mtext = AcDbMText::cast(e)) {
        d << mtext->contents() << mtext->location() << mtext->textHeight() << mtext->width()
          << static_cast<int>(mtext->attachment()) << Name(mtext->textStyle());
        // The rotation alone is printed at 12 digits and goes straight to the stream, so the
        // separating space is added by hand. It lets a rotation that differs only past the twelfth
        // digit after a round trip still compare equal; 17 is restored for the fields that follow.
        s << std::setprecision(12) << " " << mtext->rotation() << std::setprecision(17);
    }
    if (auto* ellipse = AcDbEllipse::cast(e))
        d << ellipse->center() << ellipse->normal() << ellipse->majorAxis() << ellipse->radiusRatio()
          << ellipse->startAngle() << ellipse->endAngle();
    if (auto* spline = AcDbSpline::cast(e)) {
        AcGePoint3dArray fit;
        int degree = 0;
        double tolerance = 0;
        bool tangents = false;
        AcGeVector3d st, et;
        // Fit data are read into locals. Degree, tolerance, both tangents and every fit point are
        // written; the tangent flag is not.
        spline->getFitData(fit, degree, tolerance, tangents, st, et);
        d << degree << tolerance << st << et;
        for (int i = 0; i < fit.length(); ++i) d << fit[i];
    }
    if (auto* p3 = AcDb3dPolyline::cast(e)) {
        d << p3->isClosed();
        // Vertices are read one by one by index up to numVerts.
        for (int i = 0; i < p3->numVerts(); ++i) {
            AcGePoint3d p;
            p3->getVertexAt(i, p);
            d << p;
        }
    }
    // A polyline described as lightweight gets the same fields as AcDbPolyline. The heavy branch
    // adds the normal and the polyline type.
    if (plain2d) {
        d << plain2d->isClosed() << plain2d->elevation();
        for (const AcDbPolyline::Vertex& v : arxsim::EntityAccess::Vertices(plain2d))
            d << v.point << v.bulge << v.startWidth << v.endWidth;
    } else if (auto* p2 = AcDb2dPolyline::cast(e)) {
        d << p2->isClosed() << p2->elevation() << p2->normal() << p2->polyType();
        for (const AcDbPolyline::Vertex& v : arxsim::EntityAccess::Vertices(p2))
            d << v.point << v.bulge << v.startWidth << v.endWidth;
    }
    if (auto* region = AcDbRegion::cast(e)) {
        double area = 0;
        region->getArea(area);
        // Area, normal, elevation, and then the loop's points with bulges but no widths.
        d << area << arxsim::EntityAccess::Normal(region) << arxsim::EntityAccess::Elevation(region);
        for (const AcDbPolyline::Vertex& v : arxsim::EntityAccess::Loop(region)) d << v.point << v.bulge;
    }
    if (auto* hatch = AcDbHatch::cast(e)) {
        d << win::ToUtf8(hatch->patternName()) << hatch->associative() << hatch->patternAngle() << hatch->patternScale();
        for (const arxsim::HatchLoop& loop : arxsim::EntityAccess::Loops(hatch)) {
            d << "loop" << loop.type;
            for (const AcDbPolyline::Vertex& v : loop.vertices) d << v.point << v.bulge;
            // Boundary sources are written as positions in model space, not as ids, because the
            // saved and the read database hand out different ids. A source that is not found
            // yields order.size(); with 22 entities it would print 22.
            for (AcDbObjectId id : loop.sources)
                d << "boundary" << std::find(order.begin(), order.end(), id) - order.begin();
        }
    }
    if (auto* ray = AcDbRay::cast(e)) d << ray->basePoint() << ray->unitDir();
    if (auto* xline = AcDbXline::cast(e)) d << xline->basePoint() << xline->unitDir();
    if (auto* leader = AcDbLeader::cast(e)) {
        d << leader->hasArrowHead() << Name(leader->dimensionStyle());
        for (int i = 0; i < leader->numVertices(); ++i) d << leader->vertexAt(i);
    }
    AcDbObjectIdArray reactors = e->getPersistentReactors();
    // Persistent reactors are written as positions in the same way, so the links between hatches
    // and their boundary circles are compared too.
    for (AcDbObjectId id : reactors) d << "reactor" << std::find(order.begin(), order.end(), id) - order.begin();
    return s.str();
}

// Collects the live ids first, so positions written by Describe count only entities that are not
// erased. The saved and the read database go through the same path, so their lists line up entry
// by entry.
std::vector<std::string> DescribeModelSpace(AcDbDatabase* db) {
    arxsim::InternalAccess internal;
    auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
    std::vector<AcDbObjectId> order;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(space))
        if (!id.isErased()) order.push_back(id);
    std::vector<std::string> out;
    for (AcDbObjectId id : order) out.push_back(Describe(arxsim::Peek<AcDbEntity>(id), order));
    return out;
}

// Appends the braced points in the order given.
AcGePoint3dArray Points(std::initializer_list<AcGePoint3d> pts) {
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : pts) out.append(p);
    return out;
}

// SetUp opens a fresh document and keeps its working database; each test saves into the temporary
// folder held by the fixture.
class EntityFileTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(m_db, nullptr);
    }
    std::string Save(const std::wstring& name) {
        // The failure is recorded but the path is still returned, so the test carries on and
        // reports what follows as well.
        EXPECT_EQ(m_db->saveAs(m_folder.Path(name).c_str()), Acad::eOk);
        return m_folder.Linux() + "/" + win::ToUtf8(name);
    }
    // A drawing with one entity of every kind on two layers, texts in the
    // table text style, a scaled dimension style current.
    void BuildEveryKind() {
        // Two layers with colours 3 and 5. Geometry goes on Parts and texts on MARK, which is the
        // current layer when the file is saved and must still be current after reading.
        AcDbObjectId mark = GetOrCreateLayer(L"MARK", 3);
        AcDbObjectId parts = GetOrCreateLayer(L"Parts", 5);
        AcDbObjectId ostrel = GetTableTextStyle();
        // The derived style "vorla2-2" with scale 2.0 is what the read-back test expects to find
        // as the current dimension style and scale.
        ASSERT_TRUE(AddDimStyle(L"vorla2", 2, ostrel));
        ASSERT_FALSE(GetOrCreateDimStyle(L"vorla2-2", L"vorla2", 2.0).isNull());
        m_db->setClayer(parts);
        CreateLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0.1, 0));
        // Both circles are kept as ids because the two hatches below use them as boundaries.
        AcDbObjectId outer = CreateCircle(AcGePoint3d(50, 50, 0), 20);
        AcDbObjectId inner = CreateCircle(AcGePoint2d(45, 50), AcGePoint2d(55, 50));
        CreateArc(AcGePoint2d(10, 10), AcGePoint2d(20, 20), AcGePoint2d(30, 10));
        CreatePolyArc(AcGePoint2d(0, 60), 5, 0.3, 2.9, 0.25);
        CreateRectangle(AcGePoint2d(100, 100), AcGePoint2d(140, 120));
        CreateEllipse(AcGePoint2d(150, 0), AcGePoint2d(170, 30));
        // One spline is given by four fit points with two numeric arguments, the other by three
        // fit points with start and end tangents, so both forms of fit data are saved.
        CreateSpline(Points({{0, 100, 0}, {10, 110, 1}, {20, 95, 0}, {30, 105, 0}}), 3, 0.01);
        CreateSpline(Points({{0, 130, 0}, {10, 140, 0}, {25, 130, 0}}), AcGeVector3d(0, 1, 0), AcGeVector3d(1, -1, 0));
        Create3dPolyline(Points({{200, 0, 0}, {210, 5, 3}, {220, 0, 7.5}}));
        AcDbObjectIdArray chain;
        chain.append(CreateLine(AcGePoint3d(300, 0, 0), AcGePoint3d(340, 0, 0)));
        // The arc from angle 0 to PI about (320,0) with radius 20 runs from (340,0) to (300,0),
        // the two ends of the line above, so the two curves close a half-disc for the region.
        chain.append(CreateArc(AcGePoint2d(320, 0), 20, 0, PI));
        CreateRegions(chain);
        AcDbObjectIdArray boundaries;
        boundaries.append(outer);
        boundaries.append(inner);
        // Two hatches over the same pair of circles, one patterned and one solid, with different
        // flags, so the loops and boundary links of both are compared.
        CreateHatch(boundaries, L"ANSI31", true);
        CreateHatch(boundaries, L"SOLID", false);
        m_db->setClayer(mark);
        CreateText(AcGePoint3d(5, 5, 0), L"孔A", 2.5, 0.8, L"BL", AcDbObjectId::kNull);
        CreateText(AcGePoint3d(60, 5, 0), L"%%C10", ostrel, 3.5, 0.25);
        // The contents hold a paragraph break and a run of 300 characters, so a long multiline
        // text must come back whole.
        CreateMText(AcGePoint3d(5, 200, 0), L"第一行\\P第二行 " + CString(L'x', 300), ostrel, 2.5, 60);
        // The heavy polyline is built and appended directly, with elevation 1.5 and closed, rather
        // than through a creation helper.
        auto* flat = new AcDb2dPolyline(AcDb::k2dSimplePoly, Points({{0, 300, 0}, {10, 310, 0}, {20, 300, 0}}), 1.5, true);
        arxsim::AddToModelSpace(m_db, flat);
        auto* ray = new AcDbRay();
        ray->setBasePoint(AcGePoint3d(1, 2, 0));
        ray->setUnitDir(AcGeVector3d(3, 4, 0));
        arxsim::AddToModelSpace(m_db, ray);
        auto* xline = new AcDbXline();
        xline->setBasePoint(AcGePoint3d(-1, -2, 0));
        xline->setUnitDir(AcGeVector3d(0, 1, 0));
        arxsim::AddToModelSpace(m_db, xline);
        auto* leader = new AcDbLeader();
        leader->appendVertex(AcGePoint3d(0, 0, 0));
        leader->appendVertex(AcGePoint3d(10, 10, 0));
        leader->appendVertex(AcGePoint3d(20, 10, 0));
        arxsim::AddToModelSpace(m_db, leader);
    }
    TempFolder m_folder;
    // Taken from the host services in SetUp and never deleted here, unlike the databases the tests
    // read themselves.
    AcDbDatabase* m_db = nullptr;
};

TEST_F(EntityFileTest, EveryKindReadsBackExactly) {
    BuildEveryKind();
    std::vector<std::string> before = DescribeModelSpace(m_db);
    // Twenty-two live entities are expected in model space once erased ones are skipped.
    ASSERT_EQ(before.size(), 22u);
    Save(L"kinds.dxf");
    // The saved drawing is kept so the outside reader can check the same file.
    KeepDrawingForCheck(m_db, "every-kind");

    // Built without a default drawing, so its model space holds only what the file brings.
    auto* copy = new AcDbDatabase(false, true);
    ASSERT_EQ(copy->readDwgFile(m_folder.Path(L"kinds.dxf").c_str()), Acad::eOk);
    std::vector<std::string> after = DescribeModelSpace(copy);
    ASSERT_EQ(after.size(), before.size());
    // Compared one by one, so a failure names the single entity whose description changed.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(Name(copy->clayer()), "MARK");
    EXPECT_EQ(Name(copy->dimstyle()), "vorla2-2");
    EXPECT_EQ(copy->dimscale(), 2.0);
    delete copy;
    // No entity in the file was reported as an unknown kind while reading.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "unknown-entity"), 0u);
}

TEST_F(EntityFileTest, WhatCouldNotBeMadeLeavesNoTraceInTheFile) {
    AcDbObjectId standard = m_db->dimstyle();
    // Every add of a dimension style record now fails with eOutOfDisk. The style cannot be made, a
    // null id comes back, and the current style must stay the one in place before.
    arxsim::RefuseSymbolAdds(AcDbDimStyleTableRecord::desc(), Acad::eOutOfDisk);
    EXPECT_TRUE(GetOrCreateDimStyle(L"vorla2-3", L"vorla2", 3.0).isNull());
    EXPECT_EQ(m_db->dimstyle(), standard);
    // Refusing is switched off again so later saves and reads are not affected.
    arxsim::RefuseSymbolAdds(AcDbDimStyleTableRecord::desc(), Acad::eOk);
    // Inputs that make no shape: for example (0,0), (1,1) and (2,2) lie on one line, so no circle
    // or arc passes through all three. None of these calls may leave an entity behind.
    CreatePolygon(AcGePoint2d(0, 0), 0, 5);
    CreateEllipse(AcGePoint2d(0, 0), AcGePoint2d(0, 5));
    CreateCircle(AcGePoint2d(0, 0), AcGePoint2d(1, 1), AcGePoint2d(2, 2));
    CreateArc(AcGePoint2d(0, 0), AcGePoint2d(1, 1), AcGePoint2d(2, 2));
    Save(L"refused.dxf");
    KeepDrawingForCheck(m_db, "refused");
    std::string text = m_folder.ReadBytes("refused.dxf");
    // The file text must hold no non-finite number in any spelling; the failing value is printed
    // with the message.
    for (const char* bad : {"nan", "inf", "NaN", "Inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;
    auto* copy = new AcDbDatabase(false, true);
    ASSERT_EQ(copy->readDwgFile(m_folder.Path(L"refused.dxf").c_str()), Acad::eOk);
    EXPECT_EQ(Name(copy->dimstyle()), "Standard");
    // The header's dimension scale is expected to be 3.0, the scale passed to the refused call,
    // even though the style itself is absent.
    EXPECT_EQ(copy->dimscale(), 3.0);
    EXPECT_TRUE(DescribeModelSpace(copy).empty());
    delete copy;
}

// The kinds as ezdxf writes them (tools/make_ezdxf_kinds.py).
TEST_F(EntityFileTest, KindsAsOtherProgramsWriteThem) {
    auto* db = new AcDbDatabase(false, true);
    ASSERT_EQ(db->readDwgFile(win::ToWindowsPath(QEV_SOURCE_DIR "/tests/dxf/ezdxf_kinds.dxf").c_str()), Acad::eOk);
    std::vector<AcDbEntity*> entities;
    arxsim::InternalAccess internal;
    // Entities are taken in model space order without skipping erased ones. The index checks below
    // rely on the order of the kinds list.
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId())))
        entities.push_back(arxsim::Peek<AcDbEntity>(id));
    std::vector<std::string> kinds;
    for (AcDbEntity* e : entities) kinds.push_back(win::ToUtf8(e->isA()->name()));
    // The heavy 2D polyline is read as the host opens it: a lightweight one.
    EXPECT_EQ(kinds, (std::vector<std::string>{"AcDbHatch", "AcDbHatch", "AcDbPolyline", "AcDbPolyline",
                                               "AcDb3dPolyline", "AcDbSpline", "AcDbSpline", "AcDbEllipse",
                                               "AcDbMText", "AcDbRay", "AcDbXline", "AcDbLeader"}));
    // Asserted here, after the list comparison, because that comparison only records a failure.
    // The indexing below needs all twelve entries.
    ASSERT_EQ(entities.size(), 12u);

    // Edges (lines and a half circle) and a bulged path: the same area.
    for (int i : {0, 1}) {
        auto* hatch = AcDbHatch::cast(entities[static_cast<size_t>(i)]);
        ASSERT_EQ(hatch->numLoops(), 1);
        double area = 0;
        hatch->getArea(area);
        // Both hatches cover a 10 by 10 square plus a half circle of radius 5: 100 + PI * 25 / 2 =
        // 100 + 12.5 * PI. Only the second one is a solid fill.
        EXPECT_NEAR(area, 100 + 12.5 * PI, 1e-9) << i;
        EXPECT_EQ(hatch->isSolidFill(), i == 1);
    }
    EXPECT_EQ(Name(entities[0]->layerId()), "Edges");
    EXPECT_STREQ(AcDbHatch::cast(entities[0])->patternName(), L"ANSI31");
    EXPECT_EQ(AcDbHatch::cast(entities[0])->patternScale(), 0.5);
    double bulge = 0;
    AcDbPolyline::cast(entities[2])->getBulgeAt(1, bulge);
    // A bulge of 1 is tan(PI/4), so segment 1 is a half circle.
    EXPECT_EQ(bulge, 1.0);
    EXPECT_TRUE(AcDbPolyline::cast(entities[3])->isClosed());
    EXPECT_EQ(AcDb3dPolyline::cast(entities[4])->numVerts(), 3);
    EXPECT_EQ(AcDbSpline::cast(entities[5])->numFitPoints(), 4);
    // Given by control points: held by them, as given.
    const arxsim::SplineFileForm* form = arxsim::EntityAccess::FileForm(AcDbSpline::cast(entities[6]));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->control.size(), 4u);
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots. Such a spline keeps no fit points
    // at all.
    EXPECT_EQ(form->knots.size(), 8u);
    EXPECT_EQ(AcDbSpline::cast(entities[6])->degree(), 3);
    EXPECT_EQ(AcDbSpline::cast(entities[6])->numFitPoints(), 0);
    auto* ellipse = AcDbEllipse::cast(entities[7]);
    EXPECT_TRUE(ellipse->majorAxis().isEqualTo(AcGeVector3d(0, 8, 0)));
    // A major axis of length 8 with ratio 0.25 gives a minor half axis of 2, and an end angle of
    // PI keeps only half of the ellipse.
    EXPECT_EQ(ellipse->radiusRatio(), 0.25);
    EXPECT_NEAR(ellipse->endAngle(), PI, 1e-12);
    auto* mtext = AcDbMText::cast(entities[8]);
    // The paragraph break stays in the contents as the escaped sequence, not as a line feed.
    EXPECT_EQ(mtext->contents(), L"Rotated\\Ptwo lines");
    EXPECT_EQ(mtext->attachment(), AcDbMText::kMiddleCenter);
    EXPECT_NEAR(mtext->rotation(), PI / 2, 1e-12);
    EXPECT_EQ(mtext->width(), 30);
    // The ray's direction is normalised from (1,1,0) to length 1.
    EXPECT_TRUE(AcDbRay::cast(entities[9])->unitDir().isEqualTo(AcGeVector3d(1, 1, 0).normal()));
    EXPECT_EQ(AcDbLeader::cast(entities[11])->numVertices(), 3);
    delete db;
}

}  // namespace
