// The host's `snapshot` verb: a picture of the dialog the user looks at,
// with what shows over it (an open drop-down list, a message box waiting),
// or of the drawing's view when no dialog is shown.
#include <filesystem>

#include <cairo.h>

#include <fstream>

#include "DialogFixture.h"
#include "PngImage.h"
#include "picture/picture.h"
#include "afx/windowsim.h"
#include "arx/drawingsim.h"
#include "arx/session.h"

namespace {

using namespace testdlg;

class SnapshotTest : public DialogTest {
protected:
    std::string Picture(const std::string& name) const { return m_folder.Linux() + "/" + name; }
    void Snapshot(const std::string& name) {
        Script(L"snapshot F:\\" + win::FromUtf8(name));
        afx::user::RunMainLoop();
    }
    // A control's box in a picture of its dialog (the frame's border and caption before the client area).
    static RECT InPicture(HWND dialog, HWND control) {
        RECT r;
        ::GetWindowRect(control, &r);
        POINT origin{0, 0};
        ::ClientToScreen(dialog, &origin);
        return RECT{r.left - origin.x + 3, r.top - origin.y + 26, r.right - origin.x + 3, r.bottom - origin.y + 26};
    }
    // The picture's description of a control of the dialog the user looks at.
    static afx::ControlPicture Described(HWND dialog, HWND control) {
        afx::DialogPicture picture;
        EXPECT_TRUE(afx::PictureOfCurrentDialog(picture));
        RECT box = InPicture(dialog, control);
        for (const afx::ControlPicture& c : picture.controls)
            if (c.rect.left + 3 == box.left && c.rect.top + 26 == box.top && c.kind != afx::ControlPicture::Kind::Other)
                return c;
        ADD_FAILURE() << "no picture of the control";
        return afx::ControlPicture();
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

    Snapshot("dialog.png");
    PngImage png(Picture("dialog.png"));
    ASSERT_TRUE(png.ok());
    RECT client;
    ::GetClientRect(d.m_hWnd, &client);
    EXPECT_EQ(png.width(), client.right + 6);
    EXPECT_EQ(png.height(), client.bottom + 29);
    // The list view's header and its row, the ticked check box's mark.
    RECT listBox = InPicture(d.m_hWnd, list->m_hWnd), check = InPicture(d.m_hWnd, ::GetDlgItem(d.m_hWnd, kCheck));
    EXPECT_GT(png.inked(listBox.left, listBox.top, listBox.right, listBox.bottom), 500);
    EXPECT_GT(png.inked(check.left + 2, check.top + 2, check.left + 12, check.bottom - 2), 10);
    d.DestroyWindow();
}

// Columns wider than the list and more rows than fit: the list scrolls, the
// picture shows the columns and rows scrolled into view, and scroll bars
// stand at the edges, taking room from the rows.
TEST_F(SnapshotTest, AScrolledListShowsWhatItScrolledToAndItsScrollBars) {
    LoggingDialog d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(kList));
    for (int c = 0; c < 6; ++c) list->InsertColumn(c, (L"列" + std::to_wstring(c)).c_str(), LVCFMT_LEFT, 80);
    for (int r = 0; r < 30; ++r) {
        list->InsertItem(r, L"");
        list->SetItemText(r, 5, (L"末列" + std::to_wstring(r)).c_str());  // only the last column holds text
    }
    RECT client, window;
    list->GetClientRect(&client);
    list->GetWindowRect(&window);
    EXPECT_EQ(client.right, window.right - window.left - 17);
    EXPECT_EQ(client.bottom, window.bottom - window.top - 17);
    CRect row0, row1;
    list->GetItemRect(0, &row0, LVIR_BOUNDS);
    list->GetItemRect(1, &row1, LVIR_BOUNDS);
    int rowHeight = row1.top - row0.top;
    EXPECT_EQ(list->GetCountPerPage(), (client.bottom - 24) / rowHeight);

    Snapshot("before.png");
    afx::ControlPicture before = Described(d.m_hWnd, list->m_hWnd);
    EXPECT_TRUE(before.horizontal.shown);
    EXPECT_TRUE(before.vertical.shown);
    EXPECT_EQ(before.scrollX, 0);
    afx::user::Scroll(list->m_hWnd, false, L"right");
    afx::user::Scroll(list->m_hWnd, true, L"bottom");
    afx::user::RunMainLoop();
    Snapshot("after.png");
    afx::ControlPicture after = Described(d.m_hWnd, list->m_hWnd);
    EXPECT_EQ(after.scrollX, 480 - client.right);
    EXPECT_EQ(after.horizontal.position, after.scrollX);
    ASSERT_FALSE(after.rows.empty());
    EXPECT_EQ(after.rows.front()[5], L"末列" + std::to_wstring(30 - list->GetCountPerPage()));

    // The last column of the first row in view: empty list before, its text after.
    CRect cell;
    list->GetSubItemRect(list->GetTopIndex(), 5, LVIR_LABEL, cell);
    RECT listBox = InPicture(d.m_hWnd, list->m_hWnd);
    int x0 = listBox.left + 1 + cell.left + 4, y0 = listBox.top + 1 + cell.top;
    PngImage left(Picture("before.png")), right(Picture("after.png"));
    ASSERT_TRUE(left.ok() && right.ok());
    EXPECT_EQ(left.dark(x0, y0, x0 + 60, y0 + rowHeight), 0);
    EXPECT_GT(right.dark(x0, y0, x0 + 60, y0 + rowHeight), 20);
    // The bars' arrows are drawn dark in their end boxes.
    EXPECT_GT(right.dark(listBox.right - 18, listBox.top + 1, listBox.right - 1, listBox.top + 18), 5);
    EXPECT_GT(right.dark(listBox.left + 1, listBox.bottom - 18, listBox.left + 18, listBox.bottom - 1), 5);
    d.DestroyWindow();
}

TEST_F(SnapshotTest, AnOpenDropDownListShowsOverTheControlsBelowIt) {
    LoggingDialog d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    HWND combo = ::GetDlgItem(d.m_hWnd, kComboList);
    for (const wchar_t* item : {L"SECC", L"SPCC", L"Q235", L"AL5052", L"SUS304"})
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ::SendMessageW(combo, CB_SETCURSEL, 2, 0);
    Snapshot("closed.png");
    afx::user::OpenDropDown(combo);
    afx::user::RunMainLoop();
    Snapshot("open.png");

    afx::DialogPicture picture;
    ASSERT_TRUE(afx::PictureOfCurrentDialog(picture));
    const afx::ControlPicture& dropped = picture.controls.back();
    ASSERT_EQ(dropped.kind, afx::ControlPicture::Kind::DropList);
    EXPECT_EQ(dropped.items.size(), 5u);
    EXPECT_EQ(dropped.selected, 2);
    // Below the box, where the list box and other controls stand, the entries now show.
    RECT box = InPicture(d.m_hWnd, combo);
    PngImage closed(Picture("closed.png")), open(Picture("open.png"));
    ASSERT_TRUE(closed.ok() && open.ok());
    int below = box.top + 22;
    EXPECT_GT(open.dark(box.left, below, box.right, below + 5 * 16), closed.dark(box.left, below, box.right, below + 5 * 16) + 100);
    afx::user::CloseDropDown(combo);
    afx::user::RunMainLoop();
    d.DestroyWindow();
}

// A message box waits for its answer: the picture taken then shows it over
// the dialog, or alone when no dialog is shown; the answer comes after.
TEST_F(SnapshotTest, AMessageBoxWaitingShowsOverTheDialogOrAlone) {
    LoggingDialog d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    Snapshot("dialog.png");
    Script(L"snapshot F:\\box.png");
    Script(L"msgbox no");
    EXPECT_EQ(::MessageBoxW(d.m_hWnd, L"图框数据已审核, 是否继续?", L"提示", MB_YESNO | MB_ICONQUESTION), IDNO);
    PngImage plain(Picture("dialog.png")), boxed(Picture("box.png"));
    ASSERT_TRUE(plain.ok() && boxed.ok());
    EXPECT_EQ(boxed.width(), plain.width());
    EXPECT_EQ(boxed.height(), plain.height());
    int cx = plain.width() / 2, cy = plain.height() / 2;
    EXPECT_GT(boxed.dark(cx - 100, cy - 60, cx + 100, cy + 60), plain.dark(cx - 100, cy - 60, cx + 100, cy + 60) + 200);
    d.DestroyWindow();

    Script(L"snapshot F:\\alone.png");
    Script(L"msgbox ok");
    EXPECT_EQ(::MessageBoxW(nullptr, L"请先设置好打印机!", L"qevhost", MB_OK), IDOK);
    PngImage alone(Picture("alone.png"));
    ASSERT_TRUE(alone.ok());
    EXPECT_LT(alone.width(), 600);
    EXPECT_LT(alone.height(), 200);
    EXPECT_GT(alone.dark(0, 0, alone.width(), alone.height()), 100);
}

TEST_F(SnapshotTest, WithoutADialogTheDrawingsViewIsDrawn) {
    arxsim::NewDocument();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    arxsim::AddToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(400, 300, 0)));
    Snapshot("view.png");
    PngImage png(Picture("view.png"));
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 1600);
    EXPECT_EQ(png.height(), 900);
    EXPECT_GT(png.inked(0, 0, 1600, 900), 100);

    sim::ExpectMisuse("snapshot");
    Script(L"snapshot Q:\\nowhere.png");
    afx::user::RunMainLoop();
}

// A picture's file reads back pixel for pixel, whatever its size (its rows
// are compressed in strips side by side) and whether grey or in colour.
TEST(PngFileTest, APictureReadsBackPixelForPixel) {
    TempFolder folder{L'F'};
    struct Case {
        int width, height;
        bool grey;
    };
    for (const Case& c : {Case{1, 1, true}, Case{1, 1, false}, Case{3, 200, true}, Case{257, 130, false},
                          Case{640, 1201, true}, Case{640, 1201, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.grey ? " grey" : " colour"));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
        cairo_surface_flush(surface);
        auto pixelAt = [&](int x, int y) {
            uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + (x / 5) * (y / 3)) & 0xFF;
            return c.grey ? v * 0x010101u : v << 16 | ((v * 3) & 0xFF) << 8 | (255 - v);
        };
        unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] = pixelAt(x, y);
        cairo_surface_mark_dirty(surface);
        std::string path = folder.Linux() + "/picture.png", error;
        ASSERT_TRUE(picture::WritePng(surface, path, error)) << error;
        cairo_surface_destroy(surface);

        std::ifstream file(path, std::ios::binary);
        std::string head(26, '\0');
        file.read(head.data(), 26);
        EXPECT_EQ(head[25], c.grey ? 0 : 2) << "the colour type";
        PngImage png(path);
        ASSERT_TRUE(png.ok());
        ASSERT_EQ(png.width(), c.width);
        ASSERT_EQ(png.height(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) wrong += png.rgb(x, y) != pixelAt(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
