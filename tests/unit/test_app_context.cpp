// Handlers of modeless dialogs run from the host's main loop in application
// context: writing to a drawing there needs the code's own document lock.
#include "ArxUtility.h"
#include "DialogFixture.h"
#include "arx/arx.h"
#include "arx/drawingsim.h"
#include "arx/session.h"

namespace {

// On a button click it opens the line for write and keeps the status for the test; when withLock
// is set, a CDocLock is taken first.
class WritingDialog : public testdlg::LoggingDialog {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == testdlg::kButton && HIWORD(wParam) == BN_CLICKED) {
            // A unique_ptr lets the lock be taken only when withLock is set. It is released at the
            // end of the if block, after the entity is closed.
            std::unique_ptr<CDocLock> lock;
            if (withLock) lock = std::make_unique<CDocLock>();
            AcDbEntity* entity = nullptr;
            status = acdbOpenAcDbEntity(entity, lineId, AcDb::kForWrite);
            // The entity is closed only if the open succeeded; on eLockViolation there is no
            // object to close.
            if (status == Acad::eOk) entity->close();
        }
        return LoggingDialog::OnCommand(wParam, lParam);
    }
    AcDbObjectId lineId;
    bool withLock = false;
    Acad::ErrorStatus status = Acad::eOk;
};

class AppContextTest : public testdlg::DialogTest {};

TEST_F(AppContextTest, WritesFromAModelessDialogNeedADocumentLock) {
    arxsim::NewDocument();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId lineId = arxsim::AddToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));

    WritingDialog dialog;
    dialog.lineId = lineId;
    ASSERT_TRUE(dialog.Create(testdlg::kTemplate, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND button = dialog.GetDlgItem(testdlg::kButton)->GetSafeHwnd();

    // The first click writes without a lock, so the simulator is told to expect this one recorded
    // "lock-violation" misuse.
    sim::ExpectMisuse("lock-violation");
    afx::user::Click(button);
    // The click is only queued here; running the main loop dispatches it, so OnCommand runs in
    // application context, where the write open fails with eLockViolation until a CDocLock is
    // held.
    afx::user::RunMainLoop();
    EXPECT_EQ(dialog.status, Acad::eLockViolation);

    // The same click now takes a CDocLock before opening, so the write open succeeds and the
    // entity is closed again.
    dialog.withLock = true;
    afx::user::Click(button);
    afx::user::RunMainLoop();
    EXPECT_EQ(dialog.status, Acad::eOk);
    dialog.DestroyWindow();
}

}  // namespace
