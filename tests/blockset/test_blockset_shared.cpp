// List splitting, balloon tips, the progress window with its links and the
// grid export's progress lines.
#include "BlocksetFixture.h"
#include "UGridExport.h"
#include "UPublicFuncs.h"
#include "win/windows.h"

// Each case seeds the list with a stale entry, so the expected pieces match from index 0 only if
// SplitString drops what the list held. A blank text gives no pieces, empty leading and middle
// pieces are kept, a trailing separator adds none, and spaces around a piece stay.
TEST_F(BlocksetTest, SplitStringKeepsEntriesAsTheyAre) {
    struct Case {
        const wchar_t* text;
        std::vector<String> pieces;
    } cases[] = {
        {L"  \t ", {}},
        {L"a;;b", {L"a", L"", L"b"}},
        {L"a;", {L"a"}},
        {L";a", {L"", L"a"}},
        {L" a ; b", {L" a ", L" b"}},
    };
    TStringList list;
    for (const Case& c : cases) {
        list.Add(L"left over");
        EXPECT_EQ(SplitString(c.text, L";", &list), static_cast<int>(c.pieces.size())) << win::ToUtf8(c.text);
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(list.Strings[static_cast<int>(i)], c.pieces[i]);
    }
    // These 1500 numbers, each followed by a separator, would give 1500 pieces, yet the count is
    // 1001 and the last piece is "1000", so the split stops once it holds 1001 pieces.
    String many;
    for (int i = 0; i < 1500; ++i) many += std::to_wstring(i) + L";";
    EXPECT_EQ(SplitString(many, L";", &list), 1001);
    EXPECT_EQ(list.Strings[1000], L"1000");
}

// Timeline: the first balloon shows at 0 ms and the second at 500 ms. At 1800 ms the second,
// hidden 1250 ms after showing (at 1750), is gone, while the first is due at 2000 ms and stays up
// until EndWorkers lets its thread finish.
TEST_F(BlocksetTest, BalloonsRunOnTheirOwnThreadsAndTime) {
    ShowBalloonTip(nullptr, L"一", L"甲", 7, 1.0);  // no such icon: none
    win::AdvanceClock(500);
    ShowBalloonTip(FBlockset->Bt_Save, L"二", L"乙", 3, 0.25);
    ASSERT_EQ(vclsim::Balloons().size(), 2u);
    EXPECT_EQ(vclsim::Balloons()[0].icon, 0);
    // The hint is off only while this button's own balloon is up, and it is back on once that
    // balloon has hidden.
    EXPECT_FALSE(FBlockset->Bt_Save->ShowHint);  // switched off while its balloon shows
    RECT r = FBlockset->Bt_Save->BoundsRect();
    EXPECT_EQ(vclsim::Balloons()[1].position.x, r.left + (r.right - r.left) / 2);
    EXPECT_EQ(vclsim::Balloons()[1].position.y, r.top + (r.bottom - r.top) / 2);
    win::AdvanceClock(1300);  // the second has faded by now, the first not yet
    EXPECT_EQ(vclsim::Balloons()[1].hiddenAt - vclsim::Balloons()[1].shownAt, 1250u);
    EXPECT_EQ(vclsim::Balloons()[0].hiddenAt, 0u);
    vclsim::EndWorkers();
    EXPECT_EQ(vclsim::Balloons()[0].hiddenAt - vclsim::Balloons()[0].shownAt, 2000u);
    EXPECT_TRUE(FBlockset->Bt_Save->ShowHint);
}

namespace {

// Link ranges count a CR LF as one position, so the CR of each pair is dropped before each range
// is cut out; for "ab\r\ncd" a link at 3..5 gives "cd".
std::vector<String> LinkTexts(TRichEdit* edit) {
    std::vector<String> out;
    String text = edit->Text;
    String positions;  // one position per line break
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')) positions += text[i];
    for (const CHARRANGE& r : vclsim::Links(edit))
        out.push_back(positions.substr(static_cast<size_t>(r.cpMin), static_cast<size_t>(r.cpMax - r.cpMin)));
    return out;
}

}  // namespace

// Red lines get a running "第N处错误:" prefix, but the error summary line stays as written while
// ErrorCount still counts it, three red lines giving 3. Only closed, non-empty bracket pairs
// become links, so "[丙" and "[]" do not.
TEST_F(BlocksetTest, ProgressLinesAreNumberedColouredAndLinked) {
    AddProcessMsg(L"开始 [甲]", clBlack, 0);
    AddProcessMsg(L"坏了", clRed, 0.456);
    AddProcessMsg(L"又坏了 [乙] 和 [丙", clRed, 0.5);
    AddProcessMsg(L"执行过程中共发生2处错误", clRed, 1);
    AddProcessMsg(L"空 [] 括号", clBlack, 1);
    TRichEdit* log = FProcessDlg->Re_Msg;
    EXPECT_EQ(log->Lines()->Strings[1], L"第1处错误:坏了");
    EXPECT_EQ(log->Lines()->Strings[2], L"第2处错误:又坏了 [乙] 和 [丙");
    EXPECT_EQ(log->Lines()->Strings[3], L"执行过程中共发生2处错误");
    EXPECT_EQ(FProcessDlg->ErrorCount, 3);
    // Links on later lines too, where CR LF and positions differ.
    EXPECT_EQ(LinkTexts(log), (std::vector<String>{L"甲", L"乙"}));
    // The second line starts one past the first line's length, because the line break counts as a
    // single position.
    int second = static_cast<int>(String(log->Lines()->Strings[0]).size()) + 1;
    vclsim::CharFormat red = vclsim::FormatAt(log, second);
    EXPECT_EQ(red.color, static_cast<COLORREF>(clRed));
    EXPECT_EQ(red.sizePoints, 10);
    EXPECT_EQ(red.charset, GB2312_CHARSET);
    EXPECT_EQ(vclsim::FormatAt(log, 0).sizePoints, 8);
    // The text after an empty pair is no link.
    int last = log->FindText(L"括号", 0, -1, 0);
    EXPECT_FALSE(vclsim::FormatAt(log, last).effects & CFE_LINK);
    EXPECT_EQ(FProcessDlg->ProgressBar1->Position, 100);

    // A fraction of 0.456 gives position 46, rounded from 45.6, and a fraction of 0 hides the bar.
    AddProcessMsg(L"x", clBlack, 0.456);
    EXPECT_EQ(FProcessDlg->ProgressBar1->Position, 46);
    EXPECT_TRUE(FProcessDlg->ProgressBar1->Visible);
    AddProcessMsg(L"y", clBlack, 0);
    EXPECT_FALSE(FProcessDlg->ProgressBar1->Visible);

    // Exit hides the dialog and empties the log, and the error numbering then starts again at 1.
    Script(L"click FProcessDlg Bt_Exit");
    RunApp();
    EXPECT_FALSE(FProcessDlg->Visible);
    EXPECT_EQ(log->Lines()->Count(), 0);
    AddProcessMsg(L"再来", clRed, 0.1);
    EXPECT_EQ(log->Lines()->Strings[0], L"第1处错误:再来");
}

// Bracketed texts and a bare http address all become links, but of three clicks only the two web
// addresses reach ShellExecute, with the verb "open"; the file path is not run.
TEST_F(BlocksetTest, OnlyWebLinksAreOpened) {
    AddProcessMsg(L"打开 [C:\\x.exe]", clBlack, 0.1);
    AddProcessMsg(L"看 [https://example.org] 或 http://example.com/a", clBlack, 0.2);
    ASSERT_EQ(LinkTexts(FProcessDlg->Re_Msg),
              (std::vector<String>{L"C:\\x.exe", L"https://example.org", L"http://example.com/a"}));
    for (int i = 0; i < 3; ++i) Script(L"click-link FProcessDlg Re_Msg " + std::to_wstring(i));
    RunApp();
    ASSERT_EQ(win::ShellExecutes().size(), 2u);
    EXPECT_EQ(win::ShellExecutes()[0].target, L"https://example.org");
    EXPECT_EQ(win::ShellExecutes()[0].verb, L"open");
    EXPECT_EQ(win::ShellExecutes()[1].target, L"http://example.com/a");
}

// Menu item 1 saves the log: ".rft" is appended to the chosen name, and the file holds the lines
// as ANSI text with CR LF, red prefix included. After a cancelled dialog, FileName still holds the
// proposed 15-character name made from the clock.
TEST_F(BlocksetTest, TheLogIsSavedUnderTheChosenName) {
    AddProcessMsg(L"第一行", clBlack, 0.5);
    AddProcessMsg(L"第二行", clRed, 1);
    Script(L"right-click FProcessDlg Re_Msg");
    Script(L"menu 1");
    Script(L"savedialog " + win::FromUtf8(Path("log")));
    RunApp();
    EXPECT_EQ(FProcessDlg->SaveDialog1->FileName.substr(FProcessDlg->SaveDialog1->FileName.size() - 8), L"\\log.rft");
    EXPECT_EQ(ReadFile("log.rft"), ToAnsi(L"第一行\r\n第1处错误:第二行\r\n"));
    // The proposed name is the date and time.
    Script(L"right-click FProcessDlg Re_Msg");
    Script(L"menu 1");
    Script(L"savedialog cancel");
    RunApp();
    EXPECT_EQ(FProcessDlg->SaveDialog1->FileName.size(), 15u);
    EXPECT_EQ(FProcessDlg->SaveDialog1->FileName.substr(0, 9), L"20240305-");
}

// Escape pressed in an edit of the main form, not of the dialog, still closes the progress window
// and clears its log.
TEST_F(BlocksetTest, EscapeAnywhereClosesTheProgressWindow) {
    AddProcessMsg(L"行", clBlack, 0.5);
    Script(L"click FBlockset E_BlkPrompt");
    Script(L"key FBlockset E_BlkPrompt escape");
    RunApp();
    EXPECT_FALSE(FProcessDlg->Visible);
    EXPECT_EQ(FProcessDlg->Re_Msg->Lines()->Count(), 0);
}

// Selected bookmarks export in selection order after the header (rows 3 then 1) and log
// done-over-total progress. The whole save exports in data order, adds three lines ending at 3 / 3
// and leaves the bar at 100. A rectangle selection logs nothing.
TEST_F(BlocksetTest, TheGridExportReportsItsProgress) {
    TDataSet data(nullptr);
    data.FieldNames = {L"No", L"Name"};
    data.Records = {{L"1", L"甲"}, {L"2", L"乙"}, {L"3", L"丙"}};
    TDBGridEh grid(nullptr);
    grid.DataSet = &data;
    grid.SelectionType = gstRecordBookmarks;
    grid.SelectedRows = {2, 0};
    TStringList lines;
    ExportDBGridEh(&grid, &lines, false);
    EXPECT_EQ(lines.Text(), L"No\tName\r\n3\t丙\r\n1\t甲\r\n");
    TStrings* log = FProcessDlg->Re_Msg->Lines();
    ASSERT_EQ(log->Count(), 2);
    EXPECT_EQ(log->Strings[1], L"正在导出选中的2 / 2数据...");
    SaveDBGridEhToExportFile(&grid, win::ToWindowsPath(Path("all.txt")), true);
    EXPECT_EQ(log->Count(), 5);
    EXPECT_EQ(log->Strings[4], L"正在所有导出3 / 3数据...");
    EXPECT_EQ(FProcessDlg->ProgressBar1->Position, 100);
    EXPECT_EQ(ReadFile("all.txt"), ToAnsi(L"No\tName\r\n1\t甲\r\n2\t乙\r\n3\t丙\r\n"));
    grid.SelectionType = gstRectangle;  // no progress lines
    lines.Clear();
    ExportDBGridEh(&grid, &lines, false);
    EXPECT_EQ(log->Count(), 5);
}

namespace {
// The thread function receives only a null parameter, so the edit it touches is passed through
// this global.
TEdit* g_edit = nullptr;
DWORD WINAPI TouchTheEdit(LPVOID) {
    SetWindowText(g_edit->Handle(), L"from a worker");
    return 0;
}
}  // namespace

// A write from another thread is counted once as a cross-thread misuse, and the edit's text stays
// empty.
TEST_F(BlocksetTest, AWorkerTouchingAFormIsReported) {
    g_edit = FBlockset->E_BlkPrompt;
    sim::ExpectMisuse("cross-thread-window");
    CloseHandle(CreateThread(nullptr, 0, TouchTheEdit, nullptr, 0, nullptr));
    EXPECT_EQ(String(FBlockset->E_BlkPrompt->Text), L"");
    EXPECT_EQ(sim::CountDiag(sim::Severity::Misuse, "cross-thread-window"), 1u);
}
