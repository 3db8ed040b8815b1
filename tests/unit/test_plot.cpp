// PLOT and ZOOM through acedCommandS and the command line, the print spooler
// and the renderer: the plug-in's two answer lists, answers that do not fit,
// data that is wrong, what lands in the plot log, and what the pictures show.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "PlotCommand.h"
#include "PngImage.h"
#include "TestRun.h"
#include "afx/user.h"
#include "arx/acedads.h"
#include "arx/dbdim.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arxinner/kept.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/plotsim.h"
#include "arx/session.h"
#include "render/render.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace {

// The plug-in's answers (PlotCommand.h), short.
using Ans = CommandAnswer;
// Short names for the plug-in's answer builders: S for a text answer, P for a 2D point and P3 for
// a 3D point.
Ans S(const std::wstring& text) { return TextAnswer(text); }
Ans P(double x, double y) { return PointAnswer(x, y); }
Ans P3(double x, double y) { return Point3dAnswer(x, y); }
// Runs the answers as one command call and returns its RT status (RTNORM, RTERROR or RTCAN in
// these tests).
int CommandS(const std::vector<Ans>& answers) { return RunCommand(answers); }

// The frame insertion's preview: 19 answers to the raster device.
std::vector<Ans> PngAnswers(const Ans& p1, const Ans& p2, const std::wstring& file) {
    // Only the point members of the two corner answers are passed on.
    return PngPlotAnswers(p1.point, p2.point, file);
}

// Quick print: 20 answers to a printer.
std::vector<Ans> PrinterAnswers(const std::wstring& printer, const std::wstring& paper, const std::wstring& orientation,
                                const Ans& lo, const Ans& hi) {
    return PrinterPlotAnswers(printer, paper, orientation, lo.point, hi.point);
}

using Image = PngImage;

// Each test opens a new document and points the simulated spooler at its own temporary folder.
// m_folder is where file names on drive F: land, as the PNG tests show by reading "F:\\1.PNG" back
// from m_folder's path.
class PlotTest : public RunTest {
protected:
    void SetUp() override {
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        m_spool = std::make_unique<TempFolder>(L'S');
        sim::Settings().spoolFolder = m_spool->Linux();
    }
    AcDbObjectId Add(AcDbEntity* e) { return arxsim::AddToModelSpace(m_db, e); }
    // The most recent entry of the plot log.
    const arxsim::PlotJob& LastJob() { return arxsim::PlotLog().back(); }
    AcDbDatabase* m_db = nullptr;
    TempFolder m_folder{L'F'};
    std::unique_ptr<TempFolder> m_spool;
};

// The window of 400 x 300 on a 1600 x 1200 image gives 4 pixels a unit. The circle's centre
// (100,225) lands at column 400 and row 1200 - 225*4 = 300.
TEST_F(PlotTest, ThePreviewOfAWindowIsA1600By1200PngThatShowsTheWindowsEntities) {
    // A window of 400 x 300 fits the paper at 4 pixels a unit: the circle in
    // its upper left quarter lands round (400, 300) of the image.
    Add(new AcDbCircle(AcGePoint3d(100, 225, 0), AcGeVector3d::kZAxis, 20));
    Add(new AcDbLine(AcGePoint3d(1000, 1000, 0), AcGePoint3d(1100, 1100, 0)));  // outside the window
    ASSERT_EQ(CommandS(PngAnswers(P(0, 0), P(400, 300), L"F:\\1.PNG")), RTNORM);

    Image png(m_folder.Linux() + "/1.PNG");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 1600);
    EXPECT_EQ(png.height(), 1200);
    // The box (300,200)-(500,400) surrounds the circle; the lower right quarter of the image holds
    // nothing, since the far line lies outside the window.
    EXPECT_GT(png.inked(300, 200, 500, 400), 100);
    EXPECT_EQ(png.inked(800, 600, 1600, 1200), 0);
    const arxsim::PlotJob& job = LastJob();
    EXPECT_TRUE(job.done);
    EXPECT_TRUE(job.raster);
    EXPECT_DOUBLE_EQ(job.scale, 4);
    EXPECT_EQ(job.outputFile, L"F:\\1.PNG");
    EXPECT_NE(arxsim::FormatPlotJob(job).find("done; drawing "), std::string::npos);
    EXPECT_NE(arxsim::FormatPlotJob(job).find("window (0,0)-(400,300); scale fit 4 px/unit"), std::string::npos);
    EXPECT_NE(Transcript().find("[plot 1: PublishToWeb PNG.pc3 -> F:\\1.PNG] done"), std::string::npos);
}

// A UCS with its origin at (1000,1000) makes the corners (0,0)-(400,300) into world
// (1000,1000)-(1400,1300). The circle at world (1100,1225) is then UCS (100,225), the same place
// in the image as in the previous test.
TEST_F(PlotTest, CornersAreReadInTheCurrentUcs) {
    Add(new AcDbCircle(AcGePoint3d(1100, 1225, 0), AcGeVector3d::kZAxis, 20));
    arxsim::SetUcs(m_db, {AcGePoint3d(1000, 1000, 0)});
    ASSERT_EQ(CommandS(PngAnswers(P(0, 0), P(400, 300), L"F:\\ucs.png")), RTNORM);
    EXPECT_EQ(LastJob().windowMin, AcGePoint3d(1000, 1000, 0));
    Image png(m_folder.Linux() + "/ucs.png");
    EXPECT_GT(png.inked(300, 200, 500, 400), 100);
}

TEST_F(PlotTest, APrinterJobIsAPdfPageOfThePaperWithTheTitleBlocksTexts) {
    // A frame's title block: a constant label of the block, an attribute and
    // multiline notes, inserted on its own layer.
    AcDbObjectId block = arxsim::AddBlock(m_db, L"FRAME");
    auto* label = new AcDbAttributeDefinition(AcGePoint3d(300, 20, 0), L"设计", L"LABEL", L"");
    label->setConstant(true);
    label->setHeight(5);
    arxsim::AddToBlock(block, label);
    auto* name = new AcDbAttributeDefinition(AcGePoint3d(330, 20, 0), L"支架底板", L"PART'NAME", L"零件名称");
    name->setHeight(5);
    arxsim::AddToBlock(block, name);
    auto* border = new AcDbPolyline();
    const double corners[4][2] = {{0, 0}, {420, 0}, {420, 297}, {0, 297}};
    for (unsigned i = 0; i < 4; ++i) border->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
    border->setClosed(true);
    arxsim::AddToBlock(block, border);
    arxsim::InsertBlock(m_db, block, AcGePoint3d(0, 0, 0));
    auto* notes = new AcDbMText();
    // \\P is MText's paragraph break, so the notes are two paragraphs, and each one is looked for
    // on its own.
    notes->setContents(L"技术要求\\P未注公差按GB/T1804-m");
    notes->setLocation(AcGePoint3d(20, 80, 0));
    notes->setTextHeight(5);
    Add(notes);

    // A3 landscape is 420 x 297 mm, which is 1190.55 x 841.89 points at 72 points an inch, as
    // pdfinfo reports.
    ASSERT_EQ(CommandS(PrinterAnswers(L"PDF Printer", L"A3", L"L", P3(0, 0), P3(420, 297))), RTNORM);
    const arxsim::PlotJob& job = LastJob();
    ASSERT_TRUE(job.done) << job.status;
    // The printer's output goes to the spool folder, named with 1 and the printer's name for this
    // first job.
    EXPECT_EQ(job.outputLinux, m_spool->Linux() + "/1-PDF Printer.pdf");
    std::string info = Output("pdfinfo '" + job.outputLinux + "'");
    EXPECT_NE(info.find("1190.55 x 841.89 pts"), std::string::npos) << info;
    std::string text = Output("pdftotext '" + job.outputLinux + "' -");
    // pdftotext must find the block's constant label, the attribute's value and both paragraphs of
    // the notes.
    for (const char* expected : {"设计", "支架底板", "技术要求", "未注公差"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

TEST_F(PlotTest, APortraitA4JobTurnsThePage) {
    Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(210, 297, 0)));
    // Printer and paper names match regardless of case. P turns the page to 210 wide and 297 high,
    // which is 595.276 x 841.89 points.
    ASSERT_EQ(CommandS(PrinterAnswers(L"pdf printer", L"a4", L"P", P3(0, 0), P3(210, 297))), RTNORM);
    EXPECT_EQ(LastJob().paperWidth, 210);
    EXPECT_EQ(LastJob().paperHeight, 297);
    std::string info = Output("pdfinfo '" + LastJob().outputLinux + "'");
    EXPECT_NE(info.find("595.276 x 841.89 pts"), std::string::npos) << info;
}

// Each case changes one answer of a working list, or its length, and expects RTERROR, one new
// failed job whose status holds the reason, one more plot-failed advisory and no file in either
// folder. Indices count from 0: a[5] is the orientation, a[7] the plot area, a[8] and a[9] the
// corners, a[13] the style table and a[16] the PNG's file name. In the printer list a[3] is the
// device, a[4] the paper and a[17] the write-to-file answer.
TEST_F(PlotTest, WrongAnswersAndWrongDataFailWithTheReasonAndNoFile) {
    Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 100, 0)));
    auto png = [](auto edit) {
        std::vector<Ans> a = PngAnswers(P(0, 0), P(400, 300), L"F:\\out.png");
        edit(a);
        return a;
    };
    auto printer = [](auto edit) {
        std::vector<Ans> a = PrinterAnswers(L"PDF Printer", L"A3", L"L", P3(0, 0), P3(400, 300));
        edit(a);
        return a;
    };
    struct Case {
        const char* name;
        std::vector<Ans> answers;
        const char* misuse;  // "" for a data condition (an Advisory)
        const char* reason;
    };
    const Case cases[] = {
        {"orientation", png([](auto& a) { a[5] = S(L"X"); }), "command-answers", "the orientation is L or P"},
        {"plot area", png([](auto& a) { a[7] = S(L"E"); }), "command-answers", "the plot area must be W"},
        {"corner as text", png([](auto& a) { a[8] = S(L"0,0"); }), "command-answers", "a corner is a point"},
        {"style table", png([](auto& a) { a[13] = S(L"screening.ctb"); }), "command-answers", "plot style table"},
        {"too few", png([](auto& a) { a.pop_back(); }), "command-answers", "the answers ended before \"Proceed"},
        {"one too many", png([](auto& a) { a.push_back(S(L"Y")); }), "command-answers", "answer 20 \"Y\" is left"},
        {"a printer asked for a file name", printer([](auto& a) { a[17] = S(L"F:\\x.pdf"); }), "command-answers",
         "write to a file takes N"},
        {"unknown printer", printer([](auto& a) { a[3] = S(L"Gone Printer"); }), "",
         "unknown output device \"Gone Printer\""},
        {"unknown paper", printer([](auto& a) { a[4] = S(L"B5"); }), "", "has no paper \"B5\""},
        {"unknown raster paper", png([](auto& a) { a[4] = S(L"A3"); }), "", "has no paper \"A3\""},
        {"zero-size window", png([](auto& a) { a[9] = P(0, 300); }), "", "the plot window has no width or height"},
        {"unmapped drive", png([](auto& a) { a[16] = S(L"Q:\\1.PNG"); }), "", "cannot write Q:\\1.PNG"},
        {"missing folder", png([](auto& a) { a[16] = S(L"F:\\no\\such\\1.PNG"); }), "", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Misuse cases announce the diagnostic they expect first; data conditions need none, and
        // both kinds still log a plot-failed advisory.
        if (*c.misuse) sim::ExpectMisuse(c.misuse);
        size_t advisories = sim::CountDiag(sim::Severity::Advisory, "plot-failed");
        size_t jobs = arxsim::PlotLog().size();
        EXPECT_EQ(CommandS(c.answers), RTERROR);
        ASSERT_EQ(arxsim::PlotLog().size(), jobs + 1);
        EXPECT_FALSE(LastJob().done);
        EXPECT_NE(LastJob().status.find(c.reason), std::string::npos) << LastJob().status;
        EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "plot-failed"), advisories + 1);
        // Both folders stay empty, so a failed job leaves no partial file.
        EXPECT_TRUE(std::filesystem::is_empty(m_folder.Linux()));
        EXPECT_TRUE(std::filesystem::is_empty(m_spool->Linux()));
    }
}

// The diagnostic counts answers from 1, so a[5] is answer 6. Its text lists the prompts seen and
// the answers given up to that one.
TEST_F(PlotTest, TheMisuseNamesThePromptsTheAnswersAndWhereTheyParted) {
    sim::ExpectMisuse("command-answers");
    std::vector<Ans> a = PngAnswers(P(0, 0), P(400, 300), L"F:\\1.PNG");
    a[5] = S(L"sideways");
    EXPECT_EQ(CommandS(a), RTERROR);
    const sim::DiagEntry* found = nullptr;
    for (const sim::DiagEntry& d : sim::Diagnostics())
        if (d.code == "command-answers") found = &d;
    ASSERT_TRUE(found);
    const sim::DiagEntry& e = *found;
    EXPECT_NE(e.text.find("(answer 6; prompts: Command | Detailed plot configuration?"), std::string::npos) << e.text;
    EXPECT_NE(e.text.find("answers: \"plot\", \"Y\", \"\", \"PublishToWeb PNG.pc3\", \"\", \"sideways\""), std::string::npos);
}

TEST_F(PlotTest, ZoomWindowExtentsAndRealTime) {
    ASSERT_EQ(CommandS({S(L"_.ZOOM"), S(L"E")}), RTERROR);  // nothing to zoom to
    Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1600, 450, 0)));
    // The window from (100,100) to (260,190) becomes the view: its middle (180,145) and its height
    // 90.
    ASSERT_EQ(CommandS({S(L"zoom"), S(L"W"), P(100, 100), P(260, 190)}), RTNORM);
    EXPECT_EQ(arxsim::GetView(m_db).center, AcGePoint2d(180, 145));
    EXPECT_DOUBLE_EQ(arxsim::GetView(m_db).height, 90);
    ASSERT_EQ(CommandS({S(L"-zoom"), S(L"e")}), RTNORM);
    // Extents of the line (0,0)-(1600,450) give the middle (800,225). The height is 900, not 450:
    // on a screen shaped 1600 by 900, a width of 1600 needs a height of 900.
    EXPECT_EQ(arxsim::GetView(m_db).center, AcGePoint2d(800, 225));
    EXPECT_DOUBLE_EQ(arxsim::GetView(m_db).height, 900);

    // The real-time zoom's steps are queued first. Enter (an empty answer) starts the zoom, and
    // its last step, (40,50) with height 60, is the view it leaves behind.
    Script(L"zoom-view 10,20,30");
    Script(L"zoom-view 40,50,60");
    Script(L"zoom-end");
    ASSERT_EQ(CommandS({S(L"ZOOM"), S(L"")}), RTNORM);
    EXPECT_EQ(arxsim::GetView(m_db).center, AcGePoint2d(40, 50));
    // A cancel queued for the real-time zoom makes the command return RTCAN.
    Script(L"cancel");
    EXPECT_EQ(CommandS({S(L"ZOOM"), S(L"")}), RTCAN);

    sim::ExpectMisuse("command-answers");
    // ZOOM has no P option and LINE is not a command this call runs, so each ends as misuse with
    // RTERROR.
    EXPECT_EQ(CommandS({S(L"ZOOM"), S(L"P")}), RTERROR);
    sim::ExpectMisuse("unknown-command");
    EXPECT_EQ(CommandS({S(L"LINE"), P(0, 0), P(1, 1)}), RTERROR);
}

// ZOOM typed on the command line: its option as text, corners as points,
// Enter for real time. What does not fit ends the command with a line that
// says why, and the view stays.
TEST_F(PlotTest, ZoomTypedOnTheCommandLine) {
    // E on an empty drawing: the command reports this and leaves the view.
    Script(L"text E");
    arxsim::RunCommand(L"Z");
    EXPECT_NE(Transcript().find("ZOOM: the drawing is empty; the view stays"), std::string::npos) << Transcript();
    Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1600, 450, 0)));
    const arxsim::View start = arxsim::GetView(m_db);
    struct Case {
        const wchar_t* command;
        std::vector<const wchar_t*> answers;
        AcGePoint2d center;  // none given: the view stays as it was
        double height;
        const char* says;
    };
    const Case cases[] = {
        {L"Z", {L"text e"}, {800, 225}, 900, "<real time>: e"},
        {L"zoom", {L"text W", L"point 100,100", L"point 260,190"}, {180, 145}, 90, "Specify opposite corner: 260,190"},
        {L"_ZOOM", {L"point 0,0", L"point 320,180"}, {160, 90}, 180, nullptr},
        {L"'z", {L"text All"}, {800, 225}, 900, nullptr},
        {L"Z", {L"enter", L"zoom-view 10,20,30", L"zoom-end"}, {10, 20}, 30, nullptr},
        {L"Z", {L"text P"}, {}, 0, "ZOOM: ZOOM has no option \"P\""},
        {L"Z", {L"text W", L"text 0,0"}, {}, 0, "ZOOM: a corner must be a point"},
        {L"Z", {L"text W", L"point 5,5", L"point 5,9"}, {}, 0, "ZOOM: the window has no width or height"},
        {L"Z", {L"text W", L"point 0,0", L"point 1e-320,1e-320"}, {}, 0,
         "ZOOM: the window is too large or too small for a view to show; the view stays"},
        {L"Z", {L"text W", L"point -1e308,-1e308", L"point 1e308,1e308"}, {}, 0,
         "ZOOM: the window is too large or too small for a view to show; the view stays"},
        {L"Z", {L"cancel"}, {}, 0, "*Cancel*"},
    };
    // Each case starts from the same view and queues its answers before the run. _ZOOM takes a
    // point as the first corner without W: (0,0)-(320,180) gives centre (160,90) and height 180,
    // which fits the 16:9 screen exactly.
    for (const Case& c : cases) {
        arxsim::SetView(m_db, start);
        for (const wchar_t* answer : c.answers) Script(answer);
        size_t before = Transcript().size();
        // Even a refused answer counts as Ran, because the command ends itself with a line saying
        // why.
        EXPECT_EQ(arxsim::RunCommand(c.command), arxsim::CommandResult::Ran) << c.command;
        std::string said = Transcript().substr(before);
        // Cases with a height of 0 must leave the view unchanged. The window up to 1e-320 is below
        // the smallest normal double, and corners at ±1e308 lie 2e308 apart, beyond the largest
        // double, so both are refused.
        arxsim::View view = arxsim::GetView(m_db);
        if (c.height > 0) {
            EXPECT_EQ(view.center, c.center) << c.command << " " << said;
            EXPECT_DOUBLE_EQ(view.height, c.height) << c.command << " " << said;
        } else {
            EXPECT_EQ(view.center, start.center) << c.command << " " << said;
            EXPECT_DOUBLE_EQ(view.height, start.height) << c.command << " " << said;
        }
        if (c.says) {
            EXPECT_NE(said.find(c.says), std::string::npos) << c.command << " " << said;
        }
        // Every queued answer was used, so none leaks into the next case.
        EXPECT_TRUE(sim::Script::Get().Empty()) << c.command;
    }
}

// ZOOM Extents shows every drawing where something has extents: an array
// of a block in 8000 x 8000 copies, a note of a huge height, a spline kept
// as its file gave it (its control points hold it); only a drawing where
// nothing has any is empty.
TEST_F(PlotTest, ZoomExtentsShowsEveryDrawingWhereSomethingHasExtents) {
    using Group = arxsim::KeptEntity::Group;
    struct Case {
        const char* what;
        std::function<AcDbEntity*(AcDbDatabase*)> make;
        AcGePoint2d inside;  // a point the view shows
    };
    const Case cases[] = {
        {"an array of 8000 x 8000",
         [](AcDbDatabase* db) {
             AcDbObjectId block = arxsim::AddBlock(db, L"DOT");
             arxsim::AddToBlock(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
             // 8000 columns and 8000 rows, 2 units apart, reach to about (16000,16000), so the
             // middle (8000,8000) must show.
             return new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), block, 8000, 8000, 2, 2);
         },
         {8000, 8000}},
        {"a note 1e9 high",
         [](AcDbDatabase*) {
             auto* note = new AcDbMText();
             note->setLocation(AcGePoint3d(0, 0, 0));
             // \\H1e9; sets the text height inside the contents, so the one letter is 1e9 high.
             note->setContents(L"\\H1e9;X");
             return note;
         },
         {1e8, -1e8}},
        {"a spline kept as read",
         [](AcDbDatabase*) {
             // DXF group codes: 8 is the layer, 100 the subclass, 71 the degree, and 10/20/30 the
             // x, y and z of each control point. The points (100,50) and (300,150) put (200,100)
             // between them.
             return new arxsim::KeptEntity(L"SPLINE", {Group{8, L"0"}, Group{100, L"AcDbSpline"}, Group{71, L"3"},
                                                       Group{10, L"100"}, Group{20, L"50"}, Group{30, L"0"},
                                                       Group{10, L"300"}, Group{20, L"150"}, Group{30, L"0"}});
         },
         {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case, so only that entity gives the extents; m_db is read
        // again because the working database changes.
        arxsim::NewDocument();
        m_db = acdbHostApplicationServices()->workingDatabase();
        Add(c.make(m_db));
        Script(L"text E");
        size_t before = Transcript().size();
        EXPECT_EQ(arxsim::RunCommand(L"Z"), arxsim::CommandResult::Ran);
        // "empty" must not appear in anything the command printed after this run started.
        EXPECT_EQ(Transcript().find("empty", before), std::string::npos) << Transcript().substr(before);
        arxsim::View view = arxsim::GetView(m_db);
        // The case's point must be near the view's middle: within twice the view's height across
        // and within half of it up and down.
        EXPECT_LE(std::fabs(view.center.x - c.inside.x), view.height * 2);
        EXPECT_LE(std::fabs(view.center.y - c.inside.y), view.height / 2);
    }
}

TEST_F(PlotTest, EveryKindOfEntityShowsInItsCell) {
    // Four cells across, three up, each 100 units and 400 pixels wide.
    AcDbObjectId inner = arxsim::AddBlock(m_db, L"INNER");
    arxsim::AddToBlock(inner, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
    AcDbObjectId outer = arxsim::AddBlock(m_db, L"OUTER");
    auto* nested = new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner);
    // Scale 3 makes the inner circle of radius 10 appear with radius 30.
    nested->setScaleFactors(AcGeScale3d(3));
    arxsim::AddToBlock(outer, nested);
    AcGePoint3dArray fit;
    // Fit points at x 510 to 590 and y 20 to 80, in column 5, right of the 400-unit window.
    for (double x : {10.0, 40.0, 60.0, 90.0}) fit.append(AcGePoint3d(500 + x, 50 + (x == 40 ? 30 : -30), 0));
    auto* bulged = new AcDbPolyline();
    // Bulge 1 from (210,150) to (290,150) makes a half circle of radius 40 below the chord, inside
    // the cell of column 2, row 1.
    bulged->addVertexAt(0, AcGePoint2d(210, 150), 1.0);
    bulged->addVertexAt(1, AcGePoint2d(290, 150));
    auto square = [](double x, double y) {
        auto* p = new AcDbPolyline();
        const double c[4][2] = {{x + 20, y + 20}, {x + 80, y + 20}, {x + 80, y + 80}, {x + 20, y + 80}};
        for (unsigned i = 0; i < 4; ++i) p->addVertexAt(i, AcGePoint2d(c[i][0], c[i][1]));
        p->setClosed(true);
        return p;
    };
    auto* mtext = new AcDbMText();
    mtext->setContents(L"多行\\P文字");
    mtext->setLocation(AcGePoint3d(10, 290, 0));
    mtext->setTextHeight(20);

    struct Cell {
        const char* kind;
        int column, row;
        std::function<void()> add;
    };
    const Cell cells[] = {
        {"line", 0, 0, [&] { Add(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(90, 90, 0))); }},
        {"circle", 1, 0, [&] { Add(new AcDbCircle(AcGePoint3d(150, 50, 0), AcGeVector3d::kZAxis, 30)); }},
        {"arc", 2, 0, [&] { Add(new AcDbArc(AcGePoint3d(250, 50, 0), 30, 0, PI)); }},
        {"ellipse", 3, 0,
         [&] { Add(new AcDbEllipse(AcGePoint3d(350, 50, 0), AcGeVector3d::kZAxis, AcGeVector3d(40, 0, 0), 0.5)); }},
        {"spline", 5, 0, [&] { Add(new AcDbSpline(fit)); }},
        {"text", 0, 1, [&] { Add(new AcDbText(AcGePoint3d(10, 130, 0), L"钣金", AcDbObjectId::kNull, 30)); }},
        {"bulged polyline", 2, 1, [&] { Add(bulged); }},
        {"3d polyline", 3, 1,
         [&] {
             AcGePoint3dArray v;
             v.append(AcGePoint3d(310, 110, 5));
             v.append(AcGePoint3d(390, 190, 9));
             Add(new AcDb3dPolyline(AcDb::k3dSimplePoly, v));
         }},
        {"multiline text", 0, 2, [&] { Add(mtext); }},
        {"nested block references", 1, 2, [&] { arxsim::InsertBlock(m_db, outer, AcGePoint3d(150, 250, 0)); }},
        {"solid hatch", 2, 2,
         [&] {
             AcDbObjectIdArray loop;
             loop.append(Add(square(200, 200)));
             auto* hatch = new AcDbHatch();
             hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
             // The hatch's loop is the square already in model space, given by its id.
             ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, loop), Acad::eOk);
             Add(hatch);
         }},
        {"region", 3, 2,
         [&] {
             AcDbVoidPtrArray curves, regions;
             // The boundary is only input to createFromCurves and is deleted when the lambda ends;
             // the regions that are made are added.
             std::unique_ptr<AcDbPolyline> boundary(square(300, 200));
             curves.append(boundary.get());
             ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
             for (int i = 0; i < regions.length(); ++i) Add(static_cast<AcDbRegion*>(regions[i]));
         }},
    };
    for (const Cell& c : cells) c.add();
    // The spline stands beyond the window (column 5): clipped away.
    ASSERT_EQ(CommandS(PngAnswers(P(0, 0), P(400, 300), L"F:\\kinds.png")), RTNORM);
    Image png(m_folder.Linux() + "/kinds.png");
    ASSERT_TRUE(png.ok());
    for (const Cell& c : cells) {
        // Pixel rows grow downwards while drawing y grows up, so row 0 of cells is the image's
        // bottom band, at y0 = 800.
        int x0 = c.column * 400, y0 = (2 - c.row) * 400;
        // A margin of 4 pixels on each side keeps a cell from counting its neighbours' edges.
        int ink = png.inked(x0 + 4, y0 + 4, x0 + 396, y0 + 396);
        if (c.column < 4) {
            EXPECT_GT(ink, 200) << c.kind;
        }
    }
    // The 3D polyline from (310,110) to (390,190) is drawn flat in the cell of column 3, row 1:
    // pixels 1200-1600 across and 400-800 down.
    EXPECT_EQ(png.inked(1200, 400, 1600, 800) > 0, true);        // the 3D polyline
    // The hatched square spans x and y from 220 to 280, which is pixels 880-1120 across and 80-320
    // down. The 200 x 200 box inside it must be at least 90% inked.
    EXPECT_GT(png.inked(900, 100, 1100, 300), 200 * 200 * 0.9);  // the hatch is filled
}

// A kind the page cannot draw is named in the job with its count; the
// job is done, with what it could draw.
TEST_F(PlotTest, KindsNotDrawnAreNamedInTheJob) {
    // Two OLE2FRAME entities held as raw DXF groups, a kind the page has no drawing for; the job
    // counts them.
    for (int i = 0; i < 2; ++i)
        Add(new arxsim::KeptEntity(L"OLE2FRAME", {{8, L"0"}, {10, L"50"}, {20, L"50"}, {30, L"0"}}));
    Add(new AcDbLine(AcGePoint3d(10, 10, 0), AcGePoint3d(90, 90, 0)));
    ASSERT_EQ(CommandS(PngAnswers(P(0, 0), P(400, 300), L"F:\\kept.png")), RTNORM);
    EXPECT_TRUE(LastJob().done);
    EXPECT_NE(arxsim::FormatPlotJob(LastJob()).find("; not drawn: 2 OLE2FRAME"), std::string::npos)
        << arxsim::FormatPlotJob(LastJob());
}

TEST_F(PlotTest, ADimensionShowsFilledArrowheadsAndItsText) {
    // 4 pixels a unit: the dimension line runs at y 100 (row 800) from x 100
    // to 300; each arrowhead is 40 long (160 pixels) and a third as wide.
    auto* dim = new AcDbRotatedDimension(0, AcGePoint3d(100, 150, 0), AcGePoint3d(300, 150, 0), AcGePoint3d(200, 100, 0));
    // DIMASZ 40 and DIMTXT 20 are in drawing units: 160 and 80 pixels at 4 pixels a unit.
    ASSERT_EQ(dim->setDimasz(40), Acad::eOk);
    ASSERT_EQ(dim->setDimtxt(20), Acad::eOk);
    Add(dim);
    ASSERT_EQ(CommandS(PngAnswers(P(0, 0), P(400, 300), L"F:\\dim.png")), RTNORM);
    Image png(m_folder.Linux() + "/dim.png");
    ASSERT_TRUE(png.ok());
    // Rows 6 to 16 pixels off the line, near the tails: solid where an
    // outline would cross them only at its edges.
    for (int x0 : {400 + 100, 1200 - 160}) {
        EXPECT_GT(png.inked(x0, 806, x0 + 60, 816), 500) << "arrowhead at column " << x0;
        EXPECT_GT(png.inked(x0, 784, x0 + 60, 794), 500) << "arrowhead at column " << x0;
    }
    // "200", 80 pixels high, centred on (800, 800): glyphs inside its box,
    // clear of the box's edges and of the dimension line.
    EXPECT_GT(png.inked(760, 750, 840, 795), 200);
    // The extension lines rise from the dimension line towards their points.
    EXPECT_GT(png.inked(396, 500, 404, 780), 200);
    EXPECT_GT(png.inked(1196, 500, 1204, 780), 200);
}

// A SOLID and a TRACE are filled on every device, as a solid HATCH is: the
// middle of each is inked all over on a PNG plot, on a PDF page read back as
// an image, and on a picture of the view. An outline would leave it white.
TEST_F(PlotTest, SolidsAndTracesAreFilledOnEveryDevice) {
    using Pt = AcGePoint3d;
    // The corners go left and right along the bottom, then left and right along the top, the DXF
    // order in which the four points fill a square rather than a bow tie.
    Add(new AcDbSolid(Pt(50, 50, 0), Pt(150, 50, 0), Pt(50, 150, 0), Pt(150, 150, 0)));
    Add(new AcDbTrace(Pt(200, 50, 0), Pt(300, 50, 0), Pt(200, 150, 0), Pt(300, 150, 0)));
    auto* square = new AcDbPolyline();
    const double corners[4][2] = {{350, 50}, {450, 50}, {450, 150}, {350, 150}};
    for (unsigned i = 0; i < 4; ++i) square->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
    square->setClosed(true);
    AcDbObjectIdArray loop;
    loop.append(Add(square));
    auto* hatch = new AcDbHatch();
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    ASSERT_EQ(hatch->appendLoop(AcDbHatch::kExternal, loop), Acad::eOk);
    Add(hatch);
    const double middles[3] = {100, 250, 400};  // x of each square's middle, y 100

    // Each device's picture and where a drawing point lands on it (pixels).
    struct Device {
        const char* name;
        std::string png;
        std::function<void(double, double, int&, int&)> at;
        int half;  // pixels either side of a middle that lie well inside its square
    };
    std::vector<Device> devices;
    ASSERT_EQ(CommandS(PngAnswers(P(0, 0), P(500, 300), L"F:\\fills.png")), RTNORM);
    // The window (0,0)-(500,300) gives 1600/500 = 3.2 pixels a unit, and y counts up from the
    // bottom row 1200, so the middle (100,100) lands at (320,880). 120 pixels either side is 37.5
    // units, well inside the 100-unit square.
    devices.push_back({"PNG plot", m_folder.Linux() + "/fills.png",
                       [](double x, double y, int& px, int& py) { px = int(x * 3.2), py = int(1200 - y * 3.2); }, 120});
    ASSERT_EQ(CommandS(PrinterAnswers(L"PDF Printer", L"A4", L"L", P(0, 0), P(500, 300))), RTNORM);
    // A copy, so the mapping lambda keeps this job's offsets and scale whatever the log gains
    // later.
    const arxsim::PlotJob job = LastJob();
    ASSERT_TRUE(job.done) << job.status;
    // 25.4 pixels an inch: a pixel a millimetre of the page.
    Output("pdftoppm -r 25.4 -png -singlefile '" + job.outputLinux + "' '" + m_folder.Linux() + "/page'");
    devices.push_back({"PDF page", m_folder.Linux() + "/page.png",
                       [job](double x, double y, int& px, int& py) {
                           // At 25.4 dpi a pixel is a millimetre of the page, so a page pixel is
                           // the offset plus drawing units times the job's scale, with y measured
                           // down from the paper's top.
                           px = int(job.offsetX + x * job.scale), py = int(job.paperHeight - job.offsetY - y * job.scale);
                       },
                       20});
    ASSERT_EQ(CommandS({S(L"ZOOM"), S(L"W"), P(0, 0), P(500, 300)}), RTNORM);
    Script(L"snapshot F:\\view.png");
    afx::user::RunMainLoop();
    arxsim::View view = arxsim::GetView(m_db);
    // k is screen pixels per drawing unit. The mapping takes the screen as 1600 by 900, so the
    // view's left edge is its middle less 800/900 of its height. The 500 x 300 window is fitted by
    // height (300 * 16/9 = 533 > 500), so its bottom sits at y 0, as 900 - y*k requires.
    double k = arxsim::kScreenHeight / view.height, left = view.center.x - view.height * 800 / 900;
    devices.push_back({"snapshot of the view", m_folder.Linux() + "/view.png",
                       [k, left](double x, double y, int& px, int& py) { px = int((x - left) * k), py = int(900 - y * k); },
                       100});
    for (const Device& d : devices) {
        Image png(d.png);
        ASSERT_TRUE(png.ok()) << d.name;
        for (double middle : middles) {
            int px = 0, py = 0;
            d.at(middle, 100, px, py);
            int side = 2 * d.half;
            // Every pixel in the box must be inked: (2*half)^2 of them, 240 x 240 on the PNG plot.
            EXPECT_EQ(png.inked(px - d.half, py - d.half, px + d.half, py + d.half), side * side)
                << d.name << ", the square round x " << middle;
        }
    }
}

// Lineweights as the plot style tables say: the object's own, ByLayer the
// layer's, ByBlock the block reference's, Default the drawing's 0.25 mm and
// 0 the thinnest line; a plot without lineweights draws every line thin.
TEST_F(PlotTest, LinesAreAsWideAsTheirLineweights) {
    AcDbObjectId heavy = arxsim::AddLayer(m_db, L"HEAVY");
    {
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, heavy, AcDb::kForWrite), Acad::eOk);
        layer->setLineWeight(AcDb::kLnWt100);
        layer->close();
    }
    AcDbObjectId block = arxsim::AddBlock(m_db, L"WEIGHTED");
    auto* inner = new AcDbLine(AcGePoint3d(20, 0, 0), AcGePoint3d(380, 0, 0));
    // ByBlock: this line takes the lineweight of the reference that inserts it.
    inner->setLineWeight(AcDb::kLnWtByBlock);
    arxsim::AddToBlock(block, inner);
    // One line a row, each a quarter unit (a pixel) off the row's middle, so
    // that a one-pixel line fills one row of pixels: 4 pixels a unit.
    struct Row {
        const char* what;
        double y;
        double mm;  // the expected width
    };
    // Expected widths in millimetres, one row each. Rows are 50 units (200 pixels) apart, well
    // clear of the 40-pixel band each one is measured in.
    const Row rows[] = {{"its own 2.11 mm", 250.125, 2.11}, {"its layer's 1.00 mm", 200.125, 1.00},
                        {"its block reference's 1.40 mm", 150.125, 1.40}, {"0.00 mm: the thinnest", 100.125, 0},
                        {"the drawing's default", 50.125, 0.25}};
    auto line = [&](double y) { return new AcDbLine(AcGePoint3d(20, y, 0), AcGePoint3d(380, y, 0)); };
    AcDbLine* own = line(rows[0].y);
    own->setLineWeight(AcDb::kLnWt211);
    Add(own);
    AcDbLine* byLayer = line(rows[1].y);
    byLayer->setLayer(heavy);
    Add(byLayer);
    // The reference at y 150.125 puts the block's line, at y 0 in the block, on its row; the
    // reference's own 1.40 mm reaches the ByBlock line.
    AcDbObjectId ref = arxsim::InsertBlock(m_db, block, AcGePoint3d(0, rows[2].y, 0));
    {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, ref, AcDb::kForWrite), Acad::eOk);
        e->setLineWeight(AcDb::kLnWt140);
        e->close();
    }
    AcDbLine* zero = line(rows[3].y);
    zero->setLineWeight(AcDb::kLnWt000);
    Add(zero);
    AcDbLine* byDefault = line(rows[4].y);
    byDefault->setLineWeight(AcDb::kLnWtByLwDefault);
    Add(byDefault);

    for (bool lineweights : {true, false}) {
        std::vector<Ans> answers = PngAnswers(P(0, 0), P(400, 300), L"F:\\weights.png");
        // answers[14] answers whether to plot with lineweights.
        answers[14] = S(lineweights ? L"Y" : L"N");
        ASSERT_EQ(CommandS(answers), RTNORM);
        Image png(m_folder.Linux() + "/weights.png");
        ASSERT_TRUE(png.ok());
        for (const Row& r : rows) {
            // For example, y 250.125 gives 1200 - 1000.5 = 199.5, which truncates to row 199.
            int middle = int(1200 - r.y * 4);
            int dark = 0;
            // Counts the dark pixels down the single column 800, over 40 rows round the line's
            // row: this is the line's width in pixels.
            for (int y = middle - 20; y < middle + 20; ++y) dark += png.dark(800, y, 801, y + 1);
            // Millimetres to pixels at 96 per inch: 2.11 mm is 7.97 pixels, 1.00 mm is 3.78 and
            // 1.40 mm is 5.29. 0 mm and 0.25 mm (0.94) are raised to the one-pixel minimum, as is
            // every row when lineweights are off.
            double pixels = std::max(lineweights ? r.mm * 96 / 25.4 : 0.0, 1.0);
            EXPECT_NEAR(dark, pixels, 1.0) << r.what << (lineweights ? "" : ", plotted without lineweights");
        }
    }
}

// Dimensions of each kind plotted on a printer's PDF page keep their texts:
// pdftotext reads them back.
TEST_F(PlotTest, DimensionTextsStayOnThePrintedPage) {
    using Pt = AcGePoint3d;
    // Sets a text height of 5 units on each dimension before it is added.
    auto text = [](AcDbDimension* d) {
        d->setDimtxt(5);
        return d;
    };
    Add(text(new AcDbRotatedDimension(0, Pt(20, 200, 0), Pt(140, 230, 0), Pt(20, 180, 0))));  // 120
    // (230,190) lies 30 across and 40 up from (200,150), so the two points are 50 apart.
    Add(text(new AcDbAlignedDimension(Pt(200, 150, 0), Pt(230, 190, 0), Pt(200, 160, 0))));  // 50
    Add(text(new AcDbRadialDimension(Pt(80, 80, 0), Pt(105, 80, 0), 10)));                     // R25
    Add(text(new AcDb2LineAngularDimension(Pt(250, 20, 0), Pt(350, 20, 0), Pt(250, 20, 0), Pt(250, 120, 0),
                                           Pt(300, 70, 0))));  // 90 degrees
    // The window of 400 x 280 is plotted on an A4 landscape page.
    ASSERT_EQ(CommandS(PrinterAnswers(L"PDF Printer", L"A4", L"L", P(0, 0), P(400, 280))), RTNORM);
    ASSERT_TRUE(LastJob().done) << LastJob().status;
    std::string page = Output("pdftotext '" + LastJob().outputLinux + "' -");
    for (const char* expected : {"120", "50", "R25", "90°"})
        EXPECT_NE(page.find(expected), std::string::npos) << expected << " in " << page;
}

// The printers come from the settings of a run of this test's own. Office has A4 and a paper whose
// name is 70 characters long; Plotter has A0.
TEST(PrintSpooler, PrintersAndTheirPapers) {
    sim::RunSettings settings;
    settings.printers = {{L"Office", {{L"A4", 210, 297}, {std::wstring(70, L'x'), 100, 100}}, 0},
                         {L"Plotter", {{L"A0", 841, 1189}}, 0}};
    sim::Run run(settings);
    DWORD needed = 0, returned = 0;
    // The first call has no buffer, so it fails with ERROR_INSUFFICIENT_BUFFER and sets needed:
    // the usual two-call pattern of EnumPrintersW.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(), needed, &needed,
                              &returned));
    ASSERT_EQ(returned, 2u);
    // Level 2 returns PRINTER_INFO_2W records, one per printer, in the order of the settings.
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    EXPECT_STREQ(info[0].pPrinterName, L"Office");
    EXPECT_STREQ(info[1].pPrinterName, L"Plotter");
    EXPECT_STREQ(info[1].pPortName, L"");
    // This spooler answers level 1 with ERROR_INVALID_LEVEL.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 1, buffer.data(), needed, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));

    // An unknown printer gives -1. Names are matched regardless of case, and with no output buffer
    // DC_PAPERNAMES returns the paper count.
    EXPECT_EQ(DeviceCapabilitiesW(L"Nobody", nullptr, DC_PAPERNAMES, nullptr, nullptr), -1);
    ASSERT_EQ(DeviceCapabilitiesW(L"office", nullptr, DC_PAPERNAMES, nullptr, nullptr), 2);
    // DC_PAPERNAMES writes 64 wide characters for each name; the '#' fill shows what was written.
    std::vector<wchar_t> names(2 * 64, L'#');
    EXPECT_EQ(DeviceCapabilitiesW(L"Office", nullptr, DC_PAPERNAMES, names.data(), nullptr), 2);
    EXPECT_STREQ(names.data(), L"A4");
    EXPECT_EQ(std::wstring(names.data() + 64, 64), std::wstring(64, L'x'));  // cut, no NUL
    LONG sizes[4] = {0, 0, 0, 0};
    // DC_PAPERSIZE fills one POINT per paper in tenths of a millimetre, so A4's 210 x 297 mm reads
    // as 2100 x 2970. The LONG array is passed through the API's LPWSTR parameter.
    DeviceCapabilitiesW(L"Office", nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes), nullptr);
    EXPECT_EQ(sizes[0], 2100);
    EXPECT_EQ(sizes[1], 2970);
}

}  // namespace
