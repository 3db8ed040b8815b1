// Quick print: the frames listed from left to right, the printer settings
// kept in UserConf.ini, the ticked frames written and plotted on the right
// paper (the PDFs read back with pdfinfo and pdftotext), the window under a
// moved UCS, failed plots named, ticks that move with their rows, and the
// count of frames really written.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "DbFixture.h"
#include "DiaPlot.h"
#include "GeomSelect.h"
#include "PdfWords.h"
#include "PlugInFiles.h"
#include "SampleDrawing.h"
#include "TableFixture.h"
#include "TestRun.h"
#include "ado/adosim.h"
#include "arx/drawingsim.h"
#include "arx/plotsim.h"

namespace {

using Strings = std::vector<std::string>;

// Notes the list and box 150 as the dialog opens.
class ObservedPlot : public CDiaPlot {
public:
    Strings rows;  // "draw no|part name|ticked"
    std::string selectAllText;

protected:
    BOOL OnInitDialog() override {
        BOOL result = CDiaPlot::OnInitDialog();
        for (int i = 0; i < m_lstFrames.GetItemCount(); ++i)
            rows.push_back(win::ToUtf8((m_lstFrames.GetItemText(i, 0) + L"|" + m_lstFrames.GetItemText(i, 1) +
                                        (m_lstFrames.GetCheck(i) ? L"|ticked" : L"|"))
                                           .Str()));
        CString text;
        GetDlgItemText(IDC_SELECT_ALL, text);
        selectAllText = win::ToUtf8(text.Str());
        return result;
    }
};

class QuickPrintTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        m_spool = std::make_unique<TempFolder>(L'S');
        sim::Settings().spoolFolder = m_spool->Linux();
        // The part-library update is the savers' own business.
        SetUserConf(L"UpdatePartLibrary", L"0");
    }
    void TearDown() override {
        EXPECT_EQ(adosim::LiveConnections(), 0);
        PluginTest::TearDown();
    }
    // A3, A4 landscape and A4 portrait sheets side by side, added right to left.
    // Each frame spans its paper: the A3 and the upright A4 drawings, 210/297
    // unit per mm, at the scale a window of their paper gives.
    void ThreeFrames(bool numberOnLandscape = true) {
        const double paper = 297.0 / 210.0;
        m_a3 = InsertFrame(L"RAVO-V3", AcGePoint3d(900, 148.5, 0), paper,
                           {{L"DRAW'NO.", L"QEV-2003"}, {L"PART'NAME", L"底板"}});
        m_a4l = InsertFrame(L"VOVI-A4L", AcGePoint3d(448.5, 105, 0), 1.0,
                            {{L"DRAW'NO.", numberOnLandscape ? L"QEV-2002" : L""}, {L"PART'NAME", L"侧板"}});
        m_a4p = InsertFrame(L"VOVI-A4P", AcGePoint3d(105, 148.5, 0), paper,
                            {{L"DRAW'NO.", L"QEV-2001"}, {L"PART'NAME", L"垫片"}});
    }
    CString UserConfPath() const { return GetModuleDir() + L"UserConf.ini"; }
    void SetUserConf(const wchar_t* key, const wchar_t* value) {
        WritePrivateProfileStringW(L"DIAPLOT", key, value, UserConfPath());
    }
    std::string UserConf(const wchar_t* key) const {
        return win::ToUtf8(ReadProfileString(UserConfPath(), L"DIAPLOT", key).Str());
    }
    void KeepPrinter() {
        SetUserConf(L"Printer", L"PDF Printer");
        SetUserConf(L"PageA3", L"A3");
        SetUserConf(L"PageA4", L"A4");
    }
    INT_PTR Run(ObservedPlot* observed = nullptr) {
        CAcModuleResourceOverride resources;
        ObservedPlot own;
        ObservedPlot& dlg = observed ? *observed : own;
        return dlg.DoModal();
    }
    Strings Boxes() const {
        Strings out;
        for (const auto& b : win::MessageBoxes()) out.push_back(win::ToUtf8(b.text));
        return out;
    }
    Strings Written() const {
        Strings out;
        for (auto& row : m_shop.Rows("SELECT ComponentNo FROM TbComponentInfo WHERE ComponentNo LIKE 'QEV-2%' "
                                     "ORDER BY ComponentNo"))
            out.push_back(row[0]);
        return out;
    }
    // Positions of the texts in the transcript, in the order given; npos when missing.
    std::vector<size_t> Positions(const Strings& texts) const {
        std::vector<size_t> out;
        const std::string transcript = Transcript();
        for (const std::string& t : texts) out.push_back(transcript.find(t));
        return out;
    }
    ShopDb m_shop;
    std::unique_ptr<TempFolder> m_spool;
    AcDbObjectId m_a3, m_a4l, m_a4p;
};

TEST_F(QuickPrintTest, TheTickedFramesArePrintedFromLeftToRightOnTheirPaperAndWritten) {
    ThreeFrames();
    Script(L"choose #105 145 \"PDF Printer\"");
    Script(L"choose #105 146 A3");
    Script(L"choose #105 147 A4");
    Script(L"check-row #105 108 1");  // not the landscape A4
    Script(L"click #105 打印选择的图框");
    ObservedPlot dlg;
    EXPECT_EQ(Run(&dlg), IDOK);
    EXPECT_EQ(dlg.rows, (Strings{"QEV-2001|垫片|ticked", "QEV-2002|侧板|ticked", "QEV-2003|底板|ticked"}));
    EXPECT_EQ(dlg.selectAllText, "全不选");

    const auto& log = arxsim::PlotLog();
    ASSERT_EQ(log.size(), 2u);
    // The portrait A4 by its border, the A3 by its extents.
    EXPECT_TRUE(log[0].done) << log[0].status;
    EXPECT_EQ(log[0].paper, L"A4");
    EXPECT_FALSE(log[0].landscape);
    AcGeTol tolerance;
    tolerance.setEqualPoint(1e-6);
    EXPECT_TRUE(log[0].windowMin.isEqualTo(AcGePoint3d(0, 0, 0), tolerance)) << log[0].windowMin.x;
    EXPECT_TRUE(log[0].windowMax.isEqualTo(AcGePoint3d(210, 297, 0), tolerance)) << log[0].windowMax.x;
    AcGePoint3d extMin, extMax;
    GetEntityExtents(m_a3, extMin, extMax);
    EXPECT_TRUE(log[1].done) << log[1].status;
    EXPECT_EQ(log[1].paper, L"A3");
    EXPECT_TRUE(log[1].landscape);
    EXPECT_EQ(log[1].windowMin, extMin);
    EXPECT_EQ(log[1].windowMax, extMax);

    const struct {
        std::string file, size, number;
    } pdfs[] = {{"1-PDF Printer.pdf", "595.276 x 841.89 pts", "QEV-2001"},
                {"2-PDF Printer.pdf", "1190.55 x 841.89 pts", "QEV-2003"}};
    for (const auto& pdf : pdfs) {
        const std::string path = m_spool->Linux() + "/" + pdf.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_NE(Output("pdfinfo '" + path + "'").find(pdf.size), std::string::npos) << pdf.file;
        EXPECT_NE(Output("pdftotext '" + path + "' -").find(pdf.number), std::string::npos) << pdf.file;
    }
    // The shop reads these pages: the number and a label of the portrait
    // frame's title block as wide as the text metric model makes them.
    const std::vector<PdfWord> words = PdfWords(m_spool->Linux() + "/1-PDF Printer.pdf");
    for (const auto& [label, width] : {std::pair<std::string, double>{"QEV-2001", 34.0}, {"料厚", 14.2}}) {
        const std::string& text = label;  // clang 14 cannot capture a structured binding in a lambda
        auto word = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
        ASSERT_NE(word, words.end()) << text;
        EXPECT_NEAR(word->width(), width, 0.3) << text;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_spool->Linux()), {}), 2);
    EXPECT_NE(Transcript().find("图框快速打印已完成!"), std::string::npos);
    EXPECT_EQ(Written(), (Strings{"QEV-2001", "QEV-2003"}));
    EXPECT_EQ(UserConf(L"Printer"), "PDF Printer");
    EXPECT_EQ(UserConf(L"PageA3"), "A3");
    EXPECT_EQ(UserConf(L"PageA4"), "A4");
}

TEST_F(QuickPrintTest, TheCommandOpensTheDialog) {
    ThreeFrames();
    Script(L"click #105 关闭");
    Command(L"qev_QuickPrint");
    EXPECT_NE(Transcript().find("图框快速打印功能!"), std::string::npos);
    EXPECT_TRUE(arxsim::PlotLog().empty());
    EXPECT_TRUE(Written().empty());
}

// Without frames and with a paper missing nothing is printed or written, the
// part-library switch is kept all the same and the printer keys keep their
// values.
TEST_F(QuickPrintTest, ADrawingWithoutFramesAndIncompleteSettings) {
    SetUserConf(L"Printer", L"PDF Printer");
    SetUserConf(L"PageA3", L"A3");
    Script(L"tick #105 134");
    Script(L"click #105 写入选择的图框数据");
    Script(L"msgbox ok");
    Script(L"msgbox ok");
    Script(L"click #105 打印选择的图框");
    Script(L"msgbox ok");
    Script(L"msgbox ok");
    Script(L"click #105 关闭");
    ObservedPlot dlg;
    EXPECT_EQ(Run(&dlg), IDCANCEL);
    EXPECT_TRUE(dlg.rows.empty());
    EXPECT_NE(Transcript().find("图框中不包含图块!"), std::string::npos);
    EXPECT_EQ(Boxes(), (Strings{"当前图档无图框!", "请先设置好打印机!", "当前图档无图块!", "请先设置好打印机!"}));
    EXPECT_EQ(UserConf(L"UpdatePartLibrary"), "1");
    EXPECT_EQ(UserConf(L"Printer"), "PDF Printer");
    EXPECT_EQ(UserConf(L"PageA4"), "");
    EXPECT_TRUE(arxsim::PlotLog().empty());
}

// PLOT reads its window in the current UCS: the window handed over must be
// converted, or every frame comes out shifted.
TEST_F(QuickPrintTest, ThePlotWindowIsTheSameUnderAMovedUcs) {
    ThreeFrames();
    CAcModuleResourceOverride resources;
    CDiaPlot dlg;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    EXPECT_TRUE(dlg.PlotFrame(Placed(m_a4l), L"PDF Printer", L"A4", L"L", true));
    arxsim::SetUcs(db, {AcGePoint3d(500, 0, 0)});
    EXPECT_TRUE(dlg.PlotFrame(Placed(m_a4l), L"PDF Printer", L"A4", L"L", true));
    const auto& log = arxsim::PlotLog();
    ASSERT_EQ(log.size(), 2u);
    for (const auto& job : log) {
        EXPECT_TRUE(job.done) << job.status;
        EXPECT_EQ(job.windowMin, AcGePoint3d(300, 0, 0));
        EXPECT_EQ(job.windowMax, AcGePoint3d(597, 210, 0));
    }
}

// A frame whose block holds nothing has no extents: the A3 frame, plotted by
// its extents, was a blank page over the whole drawing space reported as
// done, and a click on the A4 frame's row, zoomed to by its extents, moved
// the view to the far ends of the drawing space. Neither happens: the frame
// is named as failed and the view stays.
TEST_F(QuickPrintTest, AFrameWithoutExtentsIsNeitherPlottedNorZoomedTo) {
    AcDbObjectId frames[2];
    {
        CDocLock lock;
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        const wchar_t* names[] = {L"RAVO-V3", L"VOVI-A4L"};
        AcDbObjectId blocks[2];
        for (int i = 0; i < 2; ++i) {
            auto* record = new AcDbBlockTableRecord();
            record->setName(names[i]);
            EXPECT_EQ(table->add(blocks[i], record), Acad::eOk);
            record->close();
        }
        table->close();
        for (int i = 0; i < 2; ++i) {
            InsertBlockWithAttributes(&frames[i], AcGePoint3d(500.0 * i, 0, 0), blocks[i], AcGeScale3d(1), nullptr, L"0");
            ASSERT_FALSE(frames[i].isNull());
        }
    }
    CAcModuleResourceOverride resources;
    {
        CDiaPlot dlg;
        EXPECT_FALSE(dlg.PlotFrame(Placed(frames[0]), L"PDF Printer", L"A3", L"L", false));
    }
    EXPECT_TRUE(arxsim::PlotLog().empty());

    KeepPrinter();
    AcGePoint3d viewMin, viewMax;
    GetViewCorners(viewMin, viewMax);
    Script(L"click-cell #105 108 1,0");  // the A4 frame's row: its zoom
    Script(L"click #105 打印选择的图框");
    EXPECT_EQ(Run(), IDOK);
    AcGePoint3d afterMin, afterMax;
    GetViewCorners(afterMin, afterMax);
    EXPECT_EQ(afterMin, viewMin);
    EXPECT_EQ(afterMax, viewMax);
    // The A4 frame prints by its border, which BlockLocation.ini gives.
    ASSERT_EQ(arxsim::PlotLog().size(), 1u);
    EXPECT_EQ(arxsim::PlotLog()[0].paper, L"A4");
    std::vector<size_t> at = Positions({"图框 VOVI-A4L 打印失败!", "图框 RAVO-V3 打印失败!", "图框快速打印已完成!"});
    for (size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i << Transcript();
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
}

// A frame turned since it was placed: its border window would print some
// other part of the drawing and its tables could not be read. It is named
// and skipped, by the print and by the write alike; the others go on.
TEST_F(QuickPrintTest, AFrameNotStandingAsDrawnIsNamedAndSkipped) {
    ThreeFrames();
    KeepPrinter();
    SetStance(m_a4l, 3.14159265358979323846 / 2, AcGeScale3d(1));
    Script(L"click #105 打印选择的图框");
    EXPECT_EQ(Run(), IDOK);
    const std::string skipped = "\n图框 QEV-2002 未打印、未写入数据库: " + win::ToUtf8(g_szFrameNotUpright);
    EXPECT_EQ(CountOf(Transcript(), skipped), 1u) << Transcript();
    ASSERT_EQ(arxsim::PlotLog().size(), 2u);
    for (const auto& job : arxsim::PlotLog()) EXPECT_TRUE(job.done) << job.status;
    EXPECT_EQ(Written(), (Strings{"QEV-2001", "QEV-2003"}));
    std::vector<size_t> at = Positions({skipped, "图框快速打印已完成!"});
    ASSERT_NE(at[1], std::string::npos);
    EXPECT_LT(at[0], at[1]);

    m_shop.Sql("DELETE FROM TbComponentInfo");
    Script(L"click #105 写入选择的图框数据");
    Script(L"msgbox ok");
    Script(L"click #105 关闭");
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(CountOf(Transcript(), "\n图框 QEV-2002 未写入数据库: " + win::ToUtf8(g_szFrameNotUpright)), 1u);
    EXPECT_EQ(Transcript().find("缩放到第 2 个图框"), std::string::npos);  // the turned one, in the middle
    EXPECT_EQ(Written(), (Strings{"QEV-2001", "QEV-2003"}));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().rfind("\n2 个图框写入数据库", 0), 0u) << Boxes().back();
}

// A printer name the spooler no longer knows: every frame is named as not
// printed (by its block name when it has no number) before the closing line.
TEST_F(QuickPrintTest, AFailedPlotIsNamed) {
    ThreeFrames(false);
    SetUserConf(L"Printer", L"Gone Printer");
    SetUserConf(L"PageA3", L"A3");
    SetUserConf(L"PageA4", L"A4");
    Script(L"click #105 打印选择的图框");
    EXPECT_EQ(Run(), IDOK);
    ASSERT_EQ(arxsim::PlotLog().size(), 3u);
    for (const auto& job : arxsim::PlotLog()) EXPECT_FALSE(job.done);
    std::vector<size_t> at =
        Positions({"图框 QEV-2001 打印失败!", "图框 VOVI-A4L 打印失败!", "图框 QEV-2003 打印失败!", "图框快速打印已完成!"});
    for (size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i;
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
}

// A frame whose drawing expands past what a page draws (forty blocks, each
// inserting the one before twice) is not printed in part: its job fails
// with the reason, the frame is named, and the others print.
TEST_F(QuickPrintTest, AFrameThatCannotBeDrawnWholeIsNamedWithTheReason) {
    ThreeFrames();
    KeepPrinter();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    arxsim::AddToModelSpace(db, new AcDbBlockReference(AcGePoint3d(400, 100, 0), DoublingBlocks(db, 40)));  // in the A4 landscape frame
    Script(L"click #105 打印选择的图框");
    EXPECT_EQ(Run(), IDOK);
    const auto& log = arxsim::PlotLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].done) << log[0].status;
    EXPECT_FALSE(log[1].done);
    EXPECT_NE(log[1].status.find("whole: its block references and arrays expand to more than"), std::string::npos)
        << log[1].status;
    EXPECT_TRUE(log[2].done) << log[2].status;
    EXPECT_FALSE(std::filesystem::exists(log[1].outputLinux));
    std::vector<size_t> at = Positions({"[plot 2: PDF Printer", log[1].status, "图框 QEV-2002 打印失败!", "图框快速打印已完成!"});
    for (size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i << Transcript();
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    EXPECT_EQ(CountOf(Transcript(), "打印失败"), 1u) << Transcript();
}

// Ticks belong to frames: the one ticked frame moved up is still the one
// written, from the first row.
TEST_F(QuickPrintTest, ATickMovesWithItsRow) {
    ThreeFrames();
    KeepPrinter();
    Script(L"click #105 150");  // untick all
    Script(L"check-row #105 108 1");
    Script(L"click-cell #105 108 1,0");
    Script(L"click #105 上移");
    Script(L"click #105 写入选择的图框数据");
    Script(L"msgbox ok");
    Script(L"click #105 关闭");
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(Written(), Strings{"QEV-2002"});
    EXPECT_NE(Transcript().find("缩放到第 1 个图框"), std::string::npos);
    EXPECT_EQ(Transcript().find("缩放到第 2 个图框"), std::string::npos);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("\n1 个图框写入数据库(图框、工序、焊接、明细栏)完成(", 0), 0u) << Boxes()[0];
}

// The database locked by another program for the whole session: the
// three frames' writes wait out the time-out once, say the database is busy
// (never that a record is approved, never a refused login), write nothing
// and count nothing.
TEST_F(QuickPrintTest, ALockedDatabaseIsToldBusyAndWaitedForOnce) {
    adosim::SetDefaultTimeout(1);
    ThreeFrames();
    KeepPrinter();
    SetUserConf(L"UpdatePartLibrary", L"1");
    auto hold = m_shop.Hold();
    Script(L"click #105 写入选择的图框数据");
    for (int frame = 0; frame < 3; ++frame) Script(L"msgbox ok");  // the part-library update of each
    Script(L"msgbox ok");
    Script(L"click #105 关闭");
    const auto start = std::chrono::steady_clock::now();
    Command(L"qev_QuickPrint");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    hold.reset();
    const std::string busy = "数据库正被其他用户锁定,请稍后再试!";
    EXPECT_EQ(Boxes(), (Strings{busy, busy, busy, Boxes().back()}));
    EXPECT_EQ(Boxes().back().rfind("\n0 个图框写入数据库", 0), 0u) << Boxes().back();
    EXPECT_EQ(CountOf(Transcript(), "\n数据读取失败!" + busy), 3u * 5u);
    EXPECT_EQ(CountOf(Transcript(), "\n无法检查图框内容是否已审核,数据未写入!"), 3u);
    EXPECT_EQ(CountOf(Transcript(), "已经审核") + CountOf(Transcript(), "已审核,数据无法写入"), 0u);
    EXPECT_EQ(Transcript().find("Login failed"), std::string::npos);
    EXPECT_TRUE(Written().empty());
}

// With the database out of reach nothing is written, and the count says so.
TEST_F(QuickPrintTest, OnlyFramesReallyWrittenAreCounted) {
    ThreeFrames();
    KeepPrinter();
    adosim::SetServerUnreachable(ShopDb::kServer, true);
    Script(L"check-row #105 108 2");
    Script(L"click #105 写入选择的图框数据");
    Script(L"msgbox ok");
    Script(L"click #105 关闭");
    EXPECT_EQ(Run(), IDCANCEL);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().rfind("\n0 个图框写入数据库", 0), 0u) << Boxes().back();
    adosim::SetServerUnreachable(ShopDb::kServer, false);
    EXPECT_TRUE(Written().empty());
}

}  // namespace
