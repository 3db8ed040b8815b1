// The scope guards of the drawing library and the view functions.
#include "ArxUtility.h"
#include "TestRun.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/resbufsim.h"
#include "arx/session.h"

namespace {

// The fixture's drawing has a view centred at (100,100), 400 high. A block with one line is
// inserted at (50,50) as m_frame, and a separate line from (0,0) to (10,0) is m_line. The count of
// live selection sets is recorded so tests compare against this starting count rather than against
// zero.
class GuardTest : public RunTest {
protected:
    void SetUp() override {
        m_doc = arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        arxsim::SetView(m_db, {AcGePoint2d(100, 100), 400});
        AcDbObjectId block = arxsim::AddBlock(m_db, L"VOVI-A4P");
        arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        m_frame = arxsim::InsertBlock(m_db, block, AcGePoint3d(50, 50, 0));
        m_line = arxsim::AddToModelSpace(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        m_sets = arxsim::LiveSelectionSetCount();
    }
    // The guards leave nothing behind: no open object, no set, no lock.
    void ExpectClean() {
        EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
        EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets);
        EXPECT_EQ(arxsim::DocumentLockCount(m_doc), 0);
    }
    // Reads CMDECHO through acedGetVar; an integer system variable arrives in resval.rint.
    short CmdEcho() {
        resbuf rb;
        acedGetVar(L"CMDECHO", &rb);
        return rb.resval.rint;
    }
    AcApDocument* m_doc = nullptr;
    AcDbDatabase* m_db = nullptr;
    AcDbObjectId m_frame, m_line;
    size_t m_sets = 0;
};

// A pick at (55,50) lands on the frame's inner line, which runs from (50,50) to (60,50). A pick at
// (5,0) lands on m_line. A pick at (300,300) finds nothing.
TEST_F(GuardTest, SelectPicksAFrameAndRefusesOtherEntities) {
    CString prompt = L"\n选择工程图框: ";
    {
        CArxObjectPtr<AcDbBlockReference> frame;
        Script(L"pick 55,50");
        ASSERT_EQ(frame.Select(AcDb::kForRead, prompt), 0);
        EXPECT_EQ(frame->objectId(), m_frame);
        EXPECT_EQ(arxsim::DocumentLockCount(m_doc), 0);  // the lock of Open ended with it

        // Escape: the message, -1, and the frame held so far is closed.
        Script(L"cancel");
        EXPECT_EQ(frame.Select(AcDb::kForRead, prompt), -1);
        EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
        // A failed Select leaves the guard empty, so Close has nothing to close and returns -1.
        EXPECT_EQ(frame.Close(), -1);

        // A line where a block reference is wanted.
        Script(L"pick 5,0");
        EXPECT_EQ(frame.Select(AcDb::kForRead, prompt), -1);
        EXPECT_EQ(frame.Close(), -1);

        Script(L"pick 300,300");  // nothing there
        EXPECT_EQ(frame.Select(AcDb::kForRead, prompt), -1);
    }
    // The cancel and the pick on empty space each print the no-selection message, giving 2. Only
    // the pick on the line prints the mismatch message, giving 1.
    EXPECT_EQ(CountOf(Transcript(), "\n没有选择物体!"), 2u);
    EXPECT_EQ(CountOf(Transcript(), "\n选择的物体不匹配!"), 1u);
    ExpectClean();
}

// After an explicit Close, a second Close returns -1, and the guard's destructor must not close
// the object again.
TEST_F(GuardTest, CloseThenTheGuardsEndClosesOnce) {
    {
        CArxObjectPtr<AcDbBlockReference> frame;
        ASSERT_EQ(frame.Open(m_frame, AcDb::kForRead), 0);
        EXPECT_EQ(frame.Close(), 0);
        EXPECT_EQ(frame.Close(), -1);
    }
    {
        CArxObjectPtr<AcDbEntity> entity;
        ASSERT_EQ(entity.Open(m_line, AcDb::kForWrite), 0);
        EXPECT_TRUE(entity->isWriteEnabled());
    }  // the guard's end closes it; a double close would be a recorded misuse
    ExpectClean();
}

TEST_F(GuardTest, OpenClosesTheHeldObjectFirstEvenWhenItThenFails) {
    CArxObjectPtr<AcDbBlockReference> frame;
    ASSERT_EQ(frame.Open(m_frame, AcDb::kForWrite), 0);
    // The frame opened for write is closed before the new open is tried, so the failed open leaves
    // nothing open.
    EXPECT_EQ(frame.Open(m_line, AcDb::kForRead), -1);  // a line is no block reference
    EXPECT_EQ(arxsim::OpenObjectCount(), 0u);
    ads_name name;
    acdbGetAdsName(name, m_frame);
    EXPECT_EQ(frame.Open(name, AcDb::kForWrite), 0);  // the write open did not stay behind
    AcDbObjectId none;
    // A null id cannot be opened, so Open returns -1 and the guard stays empty.
    EXPECT_EQ(frame.Open(none, AcDb::kForRead), -1);
    ExpectClean();
}

// Attaching the pointer already held must not close it; the open count stays 1. Attaching a
// different pointer closes the held line and takes the frame, so the count is still 1.
TEST_F(GuardTest, AttachOfTheHeldPointerChangesNothing) {
    CArxObjectPtr<AcDbEntity> entity;
    ASSERT_EQ(entity.Open(m_line, AcDb::kForRead), 0);
    AcDbEntity* held = entity.operator->();
    EXPECT_EQ(entity.Attach(held), held);
    EXPECT_EQ(arxsim::OpenObjectCount(), 1u);
    AcDbEntity* other = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(other, m_frame, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(entity.Attach(other), other);  // the line is closed, the frame held
    EXPECT_EQ(arxsim::OpenObjectCount(), 1u);
    entity.Close();
    ExpectClean();
}

TEST_F(GuardTest, SelectionSetLeavesNoSetBehind) {
    // The RTDXF0 "INSERT" filter restricts selection to block references. With it, select-all
    // yields only m_frame, never m_line.
    resbuf* filter = acutBuildList(RTDXF0, L"INSERT", RTNONE);
    {
        CSelectionSet cancelled;
        Script(L"cancel");
        EXPECT_EQ(acedSSGet(NULL, NULL, NULL, filter, cancelled), RTCAN);
        AcDbObjectIdArray ids;
        cancelled.GetObjectIds(ids);
        EXPECT_TRUE(ids.isEmpty());
    }
    // The cancelled set's destructor ran at the end of its scope, so the live count is back to the
    // starting count.
    EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets);
    {
        CSelectionSet filled;
        Script(L"select-all");
        EXPECT_EQ(acedSSGet(NULL, NULL, NULL, filter, filled), RTNORM);
        AcDbObjectIdArray ids;
        ids.append(m_line);  // appended to, not cleared
        filled.GetObjectIds(ids);
        // The result is m_line, which was appended by hand, followed by m_frame from the
        // selection: 2 ids.
        ASSERT_EQ(ids.length(), 2);
        EXPECT_EQ(ids[0], m_line);
        EXPECT_EQ(ids[1], m_frame);
        EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets + 1);
    }
    {
        // A window selection whose ids are never asked for.
        CSelectionSet unread;
        AcGePoint3d lo(-1, -1, 0), hi(100, 100, 0);
        EXPECT_EQ(acedSSGet(L"W", asDblArray(lo), asDblArray(hi), NULL, unread), RTNORM);
    }
    acutRelRb(filter);
    {
        AcDbObjectIdArray from;
        from.append(m_frame);
        from.append(m_line);
        // A set built from an id array holds both entities. It also counts as live only until its
        // scope ends.
        CSelectionSet made(from);
        AcDbObjectIdArray ids;
        made.GetObjectIds(ids);
        EXPECT_EQ(ids.length(), 2);
    }
    EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets);
    ExpectClean();
}

// Each acedSSGet into the same guard must free the set it held before, so the live count stays at
// the starting count plus 1 in every round.
TEST_F(GuardTest, SelectionSetReusedHoldsOneSet) {
    CSelectionSet set;
    AcGePoint3d lo(-1, -1, 0), hi(100, 100, 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(acedSSGet(L"W", asDblArray(lo), asDblArray(hi), NULL, set), RTNORM);
        // The set the selection replaced is gone; only the new one is alive.
        AcDbObjectIdArray ids;
        set.GetObjectIds(ids);
        EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets + 1) << "round " << round;
    }
    // Two selections one after the other, the ids asked for only after both.
    ASSERT_EQ(acedSSGet(L"W", asDblArray(lo), asDblArray(hi), NULL, set), RTNORM);
    ASSERT_EQ(acedSSGet(L"W", asDblArray(lo), asDblArray(hi), NULL, set), RTNORM);
    AcDbObjectIdArray ids;
    set.GetObjectIds(ids);
    // The window from (-1,-1) to (100,100) encloses both the line and the frame, so the second
    // selection alone gives 2 ids. Ids from the replaced set are not added in.
    EXPECT_EQ(ids.length(), 2);
    EXPECT_EQ(arxsim::LiveSelectionSetCount(), m_sets + 1);
}

// As the assertions below show, CMDECHO starts at 1. On the early return only the outer guard
// exists and restores 1. Otherwise the inner guard restores 0 first, then the outer guard restores
// 1.
TEST_F(GuardTest, TempSysVarRestoresAlsoOnAnEarlyReturn) {
    auto scope = [&](bool early) {
        CTempSysVar echo(L"CMDECHO", static_cast<short>(0));
        EXPECT_EQ(CmdEcho(), 0);
        if (early) return;
        CTempSysVar inner(L"CMDECHO", static_cast<short>(1));
        EXPECT_EQ(CmdEcho(), 1);
    };
    scope(true);
    EXPECT_EQ(CmdEcho(), 1);
    scope(false);
    EXPECT_EQ(CmdEcho(), 1);

    arxsim::AddLayer(m_db, L"MARK");
    {
        CTempSysVar layer(L"CLAYER", CString(L"MARK"));
        resbuf rb;
        acedGetVar(L"CLAYER", &rb);
        EXPECT_STREQ(rb.resval.rstring, L"MARK");
        // The string returned by acedGetVar belongs to the caller and is freed here, so
        // LiveStringCount can check only the guard's own saved copy.
        acutDelString(rb.resval.rstring);
    }
    // After the guard ends, the current layer is layer 0 again.
    EXPECT_EQ(m_db->clayer(), m_db->layerZero());
    EXPECT_EQ(arxsim::LiveStringCount(), 0u);  // the saved text was released
}

// For an unknown variable, neither the string form nor the real form may leave a saved string
// behind.
TEST_F(GuardTest, TempSysVarOfAnUnknownVariableRestoresNothing) {
    { CTempSysVar unknown(L"NOSUCHVARIABLE", CString(L"x")); }
    { CTempSysVar unknown(L"NOSUCHVARIABLE", 2.0); }
    EXPECT_EQ(arxsim::LiveStringCount(), 0u);
}

// The corners (0,0) and (100,80) give centre (50,40) and height 80. The nested guard with swapped
// corners gives the same window. On restore the height is only compared within 1e-9.
TEST_F(GuardTest, TempZoomRestoresCentreAndHeight) {
    auto view = [&] { return arxsim::GetView(m_db); };
    arxsim::View before = view();
    {
        CTempZoom zoom(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 80, 0));
        EXPECT_EQ(view().center, AcGePoint2d(50, 40));
        EXPECT_DOUBLE_EQ(view().height, 80);
        {
            CTempZoom inner(AcGePoint3d(100, 80, 0), AcGePoint3d(0, 0, 0));  // reversed corners: the same window
            EXPECT_EQ(view().center, AcGePoint2d(50, 40));
            EXPECT_DOUBLE_EQ(view().height, 80);
        }
        EXPECT_EQ(view().center, AcGePoint2d(50, 40));
        EXPECT_NEAR(view().height, 80, 1e-9);
    }
    EXPECT_EQ(view().center, before.center);
    EXPECT_NEAR(view().height, before.height, 1e-9);
}

// With the UCS origin moved to (100,50), the view is compared through VIEWCTR and VIEWSIZE before
// and after the zoom's scope.
TEST_F(GuardTest, TempZoomUnderAMovedUcsLeavesTheViewAsItWas) {
    arxsim::SetUcs(m_db, {AcGePoint3d(100, 50, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis});
    resbuf ctr, size;
    acedGetVar(L"VIEWCTR", &ctr);
    acedGetVar(L"VIEWSIZE", &size);
    { CTempZoom zoom(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0)); }
    resbuf ctr2, size2;
    acedGetVar(L"VIEWCTR", &ctr2);
    acedGetVar(L"VIEWSIZE", &size2);
    EXPECT_NEAR(ctr2.resval.rpoint[0], ctr.resval.rpoint[0], 1e-9);
    EXPECT_NEAR(ctr2.resval.rpoint[1], ctr.resval.rpoint[1], 1e-9);
    EXPECT_NEAR(size2.resval.rreal, size.resval.rreal, 1e-9);
}

TEST_F(GuardTest, ZoomExtentsShowsTheDrawingAndLeavesAnEmptyOneAlone) {
    // The extents run from (0,0) to (60,50), so the centre is (30,25) and the height 50. The view
    // width follows the 1600 by 900 screen: 50 * 1600 / 900 ≈ 88.9.
    ZoomExtents();  // the line (0,0)-(10,0) and the frame (50,50)-(60,50)
    EXPECT_EQ(arxsim::GetView(m_db).center, AcGePoint2d(30, 25));
    EXPECT_DOUBLE_EQ(arxsim::GetView(m_db).height, 50);
    AcGePoint3d lo, hi;
    GetViewCorners(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, 50 * 1600.0 / 900, 1e-9);  // the width follows the screen's shape

    arxsim::NewDocument();
    AcDbDatabase* empty = acdbHostApplicationServices()->workingDatabase();
    arxsim::View before = arxsim::GetView(empty);
    // A new drawing has no entities and so no extents; ZoomExtents leaves its view as it found it.
    ZoomExtents();
    EXPECT_EQ(arxsim::GetView(empty).center, before.center);
    EXPECT_EQ(arxsim::GetView(empty).height, before.height);
}

// Each CDocLock adds 1 to the document's lock count and takes it off again in its destructor, in
// nesting order.
TEST_F(GuardTest, DocLocksNestAndBalance) {
    {
        CDocLock outer;
        EXPECT_EQ(arxsim::DocumentLockCount(m_doc), 1);
        {
            CDocLock inner;
            EXPECT_EQ(arxsim::DocumentLockCount(m_doc), 2);
        }
        EXPECT_EQ(arxsim::DocumentLockCount(m_doc), 1);
    }
    ExpectClean();
}

// Each selection first zooms to its own window, then selects with the same two corners in the
// given order. The window from (-1,-1) to (70,60) encloses both entities.
TEST_F(GuardTest, WindowSelectionWithReversedCornersFindsTheSameEntities) {
    auto select = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
        CTempZoom zoom(a, b);
        CSelectionSet set;
        AcDbObjectIdArray ids;
        if (acedSSGet(L"W", asDblArray(a), asDblArray(b), NULL, set) == RTNORM) set.GetObjectIds(ids);
        return ids;
    };
    AcDbObjectIdArray forward = select(AcGePoint3d(-1, -1, 0), AcGePoint3d(70, 60, 0));
    AcDbObjectIdArray reversed = select(AcGePoint3d(70, 60, 0), AcGePoint3d(-1, -1, 0));
    EXPECT_EQ(forward.length(), 2);
    EXPECT_TRUE(forward == reversed);
    ExpectClean();
}

}  // namespace
