// Window and crossing selections keep the extents they measure while the
// drawing stands still: on a generated drawing they find exactly what a
// plain measurement of every entity finds, in drawing order, and a change to
// an entity, a block definition or the drawing shows in the next selection.
#include <random>

#include "TestRun.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/session.h"
#include "arxinner/symtab.h"

namespace {

class SelectionExtentsTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        arxsim::SetView(m_db, {AcGePoint2d(500, 500), 1200});
        arxsim::SetWindowViewRule(false);  // the measurement below knows no view
        m_block = arxsim::AddBlock(m_db, L"PART");
        arxsim::AddToBlock(m_block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(6, 0, 0)));
        std::mt19937 random(7);
        std::uniform_real_distribution<double> at(0, 1000), size(0.5, 30);
        for (int i = 0; i < 3000; ++i) {
            AcGePoint3d p(at(random), at(random), 0);
            double s = size(random);
            switch (i % 4) {
            case 0: arxsim::AddToModelSpace(m_db, new AcDbLine(p, p + AcGeVector3d(s, s / 2, 0))); break;
            case 1: arxsim::AddToModelSpace(m_db, new AcDbCircle(p, AcGeVector3d::kZAxis, s)); break;
            case 2: arxsim::AddToModelSpace(m_db, new AcDbArc(p, s, 0.3, 4.0)); break;
            default: arxsim::InsertBlock(m_db, m_block, p, s / 6); break;
            }
        }
    }
    std::vector<AcDbObjectId> Select(const wchar_t* mode, double x0, double y0, double x1, double y1) {
        double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
        ads_name ss;
        if (acedSSGet(mode, a, b, nullptr, ss) != RTNORM) return {};
        std::vector<AcDbObjectId> ids = arxsim::SelectionSetIds(ss);
        acedSSFree(ss);
        return ids;
    }
    // What "W" finds by measuring every entity now.
    std::vector<AcDbObjectId> Measured(double x0, double y0, double x1, double y1) {
        std::vector<AcDbObjectId> out;
        arxsim::InternalAccess internal;
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(arxsim::Peek<AcDbBlockTableRecord>(m_db->modelSpaceId()))) {
            auto* e = arxsim::Peek<AcDbEntity>(id);
            AcDbExtents ext;
            if (!e || e->isErased() || e->getGeomExtents(ext) != Acad::eOk) continue;
            const double tol = 1e-6;
            if (ext.minPoint().x >= x0 - tol && ext.minPoint().y >= y0 - tol && ext.maxPoint().x <= x1 + tol &&
                ext.maxPoint().y <= y1 + tol)
                out.push_back(id);
        }
        return out;
    }
    AcDbDatabase* m_db = nullptr;
    AcDbObjectId m_block;
};

}  // namespace

TEST_F(SelectionExtentsTest, WindowsFindWhatMeasuringFindsBeforeAndAfterChanges) {
    const double windows[][4] = {{-100, -100, 1100, 1100}, {450, 450, 550, 550}, {0, 0, 300, 1000}};
    auto same = [&](const char* when) {
        for (const auto& w : windows) {
            EXPECT_EQ(Select(L"W", w[0], w[1], w[2], w[3]), Measured(w[0], w[1], w[2], w[3])) << when;
            // A crossing finds at least what the window finds.
            std::vector<AcDbObjectId> inside = Select(L"W", w[0], w[1], w[2], w[3]);
            std::vector<AcDbObjectId> crossing = Select(L"C", w[0], w[1], w[2], w[3]);
            for (AcDbObjectId id : inside)
                EXPECT_NE(std::find(crossing.begin(), crossing.end(), id), crossing.end()) << when;
        }
    };
    same("as made");
    same("again, unchanged");
    std::vector<AcDbObjectId> inside = Select(L"W", 450, 450, 550, 550);
    ASSERT_FALSE(inside.empty());

    // An entity moved out of the window through an open for write.
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, inside[0], AcDb::kForWrite), Acad::eOk);
    e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5000, 0, 0)));
    e->close();
    same("after a move");
    std::vector<AcDbObjectId> now = Select(L"W", 450, 450, 550, 550);
    EXPECT_EQ(std::find(now.begin(), now.end(), inside[0]), now.end());

    // The block definition grows: every reference's extents change.
    arxsim::AddToBlock(m_block, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 40));
    same("after the block changed");

    // An entity erased, another added.
    ASSERT_EQ(acdbOpenObject(e, inside.back(), AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(500, 500, 0), AcGePoint3d(501, 501, 0)));
    same("after an erase and an addition");

    // An entity deleted against the rules is gone from the next selection.
    ASSERT_GE(inside.size(), 3u);
    ASSERT_EQ(acdbOpenObject(e, inside[1], AcDb::kForRead), Acad::eOk);  // a read open changes nothing
    sim::ExpectMisuse("delete-resident");
    delete e;
    same("after a delete of a resident entity");

    // "X" gives every entity once, in drawing order.
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"X", nullptr, nullptr, nullptr, ss), RTNORM);
    std::vector<AcDbObjectId> all = arxsim::SelectionSetIds(ss);
    acedSSFree(ss);
    EXPECT_EQ(all, Measured(-1e30, -1e30, 1e30, 1e30));
}
