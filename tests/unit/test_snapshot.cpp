// The host's `snapshot` verb: a picture of the dialog the user looks at, or
// of the drawing's view when no dialog is shown.
#include <cairo.h>

#include <filesystem>

#include "DialogFixture.h"
#include "arx/drawingsim.h"
#include "arx/session.h"

namespace {

using namespace testdlg;

class SnapshotTest : public DialogTest {
protected:
    // Non-white pixels of a box of the picture (y down).
    static int Inked(cairo_surface_t* s, int x0, int y0, int x1, int y1) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s), n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }
    TempFolder m_folder{L'F'};
};

TEST_F(SnapshotTest, ADialogIsDrawnWithItsControlsAndTheirContents) {
    LoggingDialog d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    ::SetWindowTextW(::GetDlgItem(d.m_hWnd, kEditA), L"RAVO-V3");
    ::SendMessageW(::GetDlgItem(d.m_hWnd, kListBox), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"折弯"));
    ::SendMessageW(::GetDlgItem(d.m_hWnd, kCheck), BM_SETCHECK, BST_CHECKED, 0);
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(kList));
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    list->InsertColumn(0, L"图号", LVCFMT_LEFT, 80);
    list->InsertColumn(1, L"名称", LVCFMT_LEFT, 100);
    list->InsertItem(0, L"QEV-001");
    list->SetItemText(0, 1, L"支架");
    list->SetCheck(0, TRUE);

    Script(L"snapshot F:\\dialog.png");
    afx::user::RunMainLoop();
    std::string path = m_folder.Linux() + "/dialog.png";
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    RECT client;
    ::GetClientRect(d.m_hWnd, &client);
    EXPECT_EQ(cairo_image_surface_get_width(png), client.right + 6);
    EXPECT_EQ(cairo_image_surface_get_height(png), client.bottom + 29);
    // The list view's header and its row, the ticked check box's mark.
    RECT listRect, checkRect;
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, kList), &listRect);
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, kCheck), &checkRect);
    POINT origin{0, 0};
    ::ClientToScreen(d.m_hWnd, &origin);
    auto inked = [&](const RECT& r) {
        return Inked(png, r.left - origin.x + 3, r.top - origin.y + 26, r.right - origin.x + 3, r.bottom - origin.y + 26);
    };
    EXPECT_GT(inked(listRect), 500);
    EXPECT_GT(inked(RECT{checkRect.left + 2, checkRect.top + 2, checkRect.left + 12, checkRect.bottom - 2}), 10);
    cairo_surface_destroy(png);
    d.DestroyWindow();
}

TEST_F(SnapshotTest, WithoutADialogTheDrawingsViewIsDrawn) {
    arxsim::NewDocument();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    arxsim::AddToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(400, 300, 0)));
    Script(L"snapshot F:\\view.png");
    afx::user::RunMainLoop();
    cairo_surface_t* png = cairo_image_surface_create_from_png((m_folder.Linux() + "/view.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1600);
    EXPECT_EQ(cairo_image_surface_get_height(png), 900);
    EXPECT_GT(Inked(png, 0, 0, 1600, 900), 100);
    cairo_surface_destroy(png);

    sim::ExpectMisuse("snapshot");
    Script(L"snapshot Q:\\nowhere.png");
    afx::user::RunMainLoop();
}

}  // namespace
