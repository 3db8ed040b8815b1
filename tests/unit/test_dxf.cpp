// Drawing files: what a drawing holds comes back from its file exactly,
// foreign files read by their content and encoding, damaged files refused
// without touching the drawing, and a drawing inserted as a block.
#include <cmath>
#include <cstring>
#include <limits>

#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/session.h"
#include "dxf/dxf.h"

namespace {

class DxfTest : public RunTest {
protected:
    void SetUp() override {
        m_doc = arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
    }
    // Saves `db` and reads the file into a new side database the caller deletes.
    AcDbDatabase* RoundTrip(AcDbDatabase* db, const std::wstring& name = L"round.dxf") {
        EXPECT_EQ(db->saveAs(m_folder.Path(name).c_str()), Acad::eOk);
        auto* copy = new AcDbDatabase(false, true);
        EXPECT_EQ(copy->readDwgFile(m_folder.Path(name).c_str()), Acad::eOk) << dxf::LastReadError();
        return copy;
    }
    static AcDbObjectIdArray ModelIds(AcDbDatabase* db) {
        auto* space = arxsim::Peek<AcDbBlockTableRecord>(db->modelSpaceId());
        AcDbObjectIdArray out;
        for (AcDbObjectId id : space->arxEntityIds())
            if (!id.isErased()) out.append(id);
        return out;
    }
    template <class T>
    static T* Open(AcDbObjectId id) {
        T* obj = nullptr;
        EXPECT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
        return obj;
    }
    static std::wstring Name(AcDbObjectId id) {
        auto* r = arxsim::Peek<AcDbSymbolTableRecord>(id);
        return r ? r->arxName() : L"";
    }
    TempFolder m_folder{L'D'};
    AcApDocument* m_doc = nullptr;
    AcDbDatabase* m_db = nullptr;
};

TEST_F(DxfTest, EntitiesComeBackExactly) {
    const double x = 0.1 + 0.2, y = 1.0 / 3.0, big = 123456789.123456789;
    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(big, -y, 1e-300)));
    arxsim::AddToModelSpace(m_db, new AcDbCircle(AcGePoint3d(y, x, 0), AcGeVector3d::kZAxis, 2.0 / 7.0));
    arxsim::AddToModelSpace(m_db, new AcDbArc(AcGePoint3d(5, 5, 0), 3.5, 0.1234567890123, 5.9876543210987));
    auto* pline = new AcDbPolyline();
    pline->addVertexAt(0, AcGePoint2d(x, y), 0.41421356237309503);
    pline->addVertexAt(1, AcGePoint2d(10, y), 0, 0.5, 0.25);
    pline->addVertexAt(2, AcGePoint2d(10, 10));
    pline->setClosed(true);
    arxsim::AddToModelSpace(m_db, pline);
    auto* text = new AcDbText(AcGePoint3d(1, 2, 0), L"中文 %%C20 ^J", AcDbObjectId::kNull, 2.5, 0.7);
    text->setHorizontalMode(AcDb::kTextCenter);
    text->setVerticalMode(AcDb::kTextVertMid);
    text->setAlignmentPoint(AcGePoint3d(y, x, 0));
    text->setWidthFactor(0.8);
    arxsim::AddToModelSpace(m_db, text);

    AcDbDatabase* copy = RoundTrip(m_db);
    AcDbObjectIdArray ids = ModelIds(copy);
    ASSERT_EQ(ids.length(), 5);

    auto* line = Open<AcDbLine>(ids[0]);
    EXPECT_EQ(line->startPoint().x, x);
    EXPECT_EQ(line->startPoint().y, y);
    EXPECT_EQ(line->endPoint().x, big);
    EXPECT_EQ(line->endPoint().z, 1e-300);
    line->close();
    auto* circle = Open<AcDbCircle>(ids[1]);
    EXPECT_EQ(circle->radius(), 2.0 / 7.0);
    circle->close();
    auto* arc = Open<AcDbArc>(ids[2]);
    EXPECT_EQ(arc->startAngle(), 0.1234567890123);
    EXPECT_EQ(arc->endAngle(), 5.9876543210987);
    arc->close();
    auto* pl = Open<AcDbPolyline>(ids[3]);
    ASSERT_EQ(pl->numVerts(), 3u);
    EXPECT_TRUE(pl->isClosed());
    double bulge = 0, sw = 0, ew = 0;
    pl->getBulgeAt(0, bulge);
    EXPECT_EQ(bulge, 0.41421356237309503);
    pl->getWidthsAt(1, sw, ew);
    EXPECT_EQ(sw, 0.5);
    EXPECT_EQ(ew, 0.25);
    pl->close();
    auto* t = Open<AcDbText>(ids[4]);
    EXPECT_EQ(t->textString(), CString(L"中文 %%C20 ^J"));
    EXPECT_EQ(t->rotation(), 0.7);
    EXPECT_EQ(t->alignmentPoint().x, y);
    EXPECT_EQ(t->widthFactor(), 0.8);
    EXPECT_EQ(t->horizontalMode(), AcDb::kTextCenter);
    EXPECT_EQ(t->verticalMode(), AcDb::kTextVertMid);
    EXPECT_EQ(Name(t->textStyle()), L"Standard");
    t->close();
    delete copy;
}

}  // namespace
