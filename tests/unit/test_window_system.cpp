// The headless window system: focus order, keyboard and dialog manager,
// modal loops served by the script, safe self-destruction, the virtual
// clock under a click-or-double-click loop, control notification orders,
// popup menus and message boxes.
#include <memory>
#include <sstream>

#include "DialogFixture.h"
#include "arx/aced.h"

using namespace testdlg;

namespace {

// Looks up a control's handle by its id in the given dialog.
HWND Item(const CWnd& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }

// Creates and shows a modeless dialog owned by the main window; the unique_ptr deletes the dialog
// object when the test ends.
std::unique_ptr<LoggingDialog> OpenModeless() {
    auto d = std::make_unique<LoggingDialog>();
    // EXPECT, not ASSERT: a fatal assertion can only be used in a function that returns void.
    EXPECT_TRUE(d->Create(kTemplate, AfxGetMainWnd()));
    d->ShowWindow(SW_SHOW);
    return d;
}

class WindowSystemTest : public DialogTest {};

TEST_F(WindowSystemTest, KillFocusComesBeforeSetFocusAndAClickMovesFocusBeforeItsNotification) {
    auto d = OpenModeless();
    // A newly shown dialog gives the focus to its first tab stop.
    EXPECT_EQ(::GetFocus(), Item(*d, kEditA));  // the first tab stop
    d->log.clear();
    afx::user::Click(Item(*d, kEditB));
    afx::user::Click(Item(*d, kButton));
    afx::user::RunMainLoop();
    // Clicking EditB kills the focus in EditA (100) before EditB gets it (101); clicking the
    // button takes the focus from EditB before BN_CLICKED arrives.
    EXPECT_EQ(d->Only({"EN_KILLFOCUS", "EN_SETFOCUS", "BN_CLICKED"}),
              "EN_KILLFOCUS 100|EN_SETFOCUS 101|EN_KILLFOCUS 101|BN_CLICKED 110");
    EXPECT_EQ(::GetFocus(), Item(*d, kButton));
}

// A kill-focus handler that moves the focus elsewhere takes over the transition.
class Redirecting : public LoggingDialog {
protected:
    // Moving the focus from inside the kill-focus handler starts a second transition before the
    // first one finishes.
    afx_msg void OnKillA() { ::SetFocus(::GetDlgItem(m_hWnd, kCheck)); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Redirecting, LoggingDialog)
    ON_EN_KILLFOCUS(kEditA, &Redirecting::OnKillA)
END_MESSAGE_MAP()

TEST_F(WindowSystemTest, SetFocusInsideAKillFocusStartsANewTransition) {
    Redirecting d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    d.log.clear();
    ::SetFocus(Item(d, kEditB));
    // The focus ends on the check box, not on EditB, where it was sent.
    EXPECT_EQ(::GetFocus(), Item(d, kCheck));
    // The nested transition starts from EditB, which already held the focus
    // variable; EditB never sees a set-focus.
    EXPECT_EQ(d.Only({"EN_"}), "EN_KILLFOCUS 100|EN_KILLFOCUS 101");
}

TEST_F(WindowSystemTest, EnterAndEscapeEndAModalDialog) {
    struct Case {
        UINT templateId;
        const wchar_t* caption;
        const wchar_t* key;
        INT_PTR result;
    };
    const Case cases[] = {
        {kTemplate, L"测试对话框", L"enter", IDOK},        // the default push button
        {kTemplate, L"测试对话框", L"escape", IDCANCEL},
        {kTemplate + 1, L"无默认按钮", L"enter", IDOK},    // no default button: IDOK all the same
        {kTemplate + 1, L"无默认按钮", L"escape", IDCANCEL},  // no control 2: IDCANCEL all the same
    };
    for (const Case& c : cases) {
        // A key line addresses its dialog by caption; "-" stands where no control is named.
        Script(std::wstring(L"key ") + c.caption + L" - " + c.key);
        LoggingDialog d(c.templateId);
        EXPECT_EQ(d.DoModal(), c.result) << win::ToUtf8(c.caption) << " " << win::ToUtf8(c.key);
        // The window is destroyed before DoModal returns, leaving the object with no handle.
        EXPECT_EQ(d.m_hWnd, nullptr);
    }
}

TEST_F(WindowSystemTest, EnterOnAFocusedPushButtonClicksIt) {
    auto d = OpenModeless();
    ::SetFocus(Item(*d, kButton));
    // Enter goes to the focused push button, not to the default button, so the dialog stays open
    // and no COMMAND for IDOK is logged.
    afx::user::Key(d->m_hWnd, L"enter");
    afx::user::RunMainLoop();
    EXPECT_EQ(d->Only({"BN_CLICKED", "COMMAND"}), "BN_CLICKED 110");
    EXPECT_TRUE(d->IsWindowVisible());
}

class Form : public LoggingDialog {
public:
    using LoggingDialog::LoggingDialog;
    CString text;
    int checked = 0;
    CString seenAfterOk;

protected:
    // DDX runs in both directions: it fills the controls when the dialog opens and reads them back
    // on OK.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kEditA, text);
        DDX_Check(dx, kCheck, checked);
    }
    void OnOK() override {
        // CDialog::OnOK reads the controls back into text and checked before it ends the dialog.
        CDialog::OnOK();
        GetDlgItemText(kEditA, seenAfterOk);  // still readable after EndDialog
    }
};

TEST_F(WindowSystemTest, AModalLoopTakesItsInputFromTheScript) {
    // The quotes keep the leading and trailing spaces in the scripted text.
    Script(L"settext 测试对话框 100 \" 你好 \"");
    // The check box is named by its caption, not by its id.
    Script(L"tick 测试对话框 勾选");
    // Control 1 is IDOK, so this click runs OnOK and ends the loop with IDOK.
    Script(L"click 测试对话框 1");
    Form d;
    // The initial value is shown in EditA and then replaced by the scripted text on OK.
    d.text = L"初值";
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.text, L" 你好 ");
    EXPECT_EQ(d.checked, 1);
    EXPECT_EQ(d.seenAfterOk, L" 你好 ");
    // The dialog and all its controls are gone once DoModal returns.
    EXPECT_EQ(afx::LiveWindowCount(), 2u);  // only the host's frame and view remain
}

TEST_F(WindowSystemTest, AModalLoopWithNothingToDoOrAHostActionEndsAsByTheCloseBox) {
    sim::ExpectMisuse("modal-loop-idle");
    LoggingDialog idle;
    // A loop with no scripted input ends as if closed by the close box: IDCANCEL, with the idle
    // misuse.
    EXPECT_EQ(idle.DoModal(), IDCANCEL);

    sim::ExpectMisuse("modal-dialog-open");
    // A host command while a modal dialog is open also ends the dialog with IDCANCEL.
    Script(L"command qev_InsertFrame");
    LoggingDialog interrupted;
    EXPECT_EQ(interrupted.DoModal(), IDCANCEL);
    // The command line is not consumed by the modal loop.
    EXPECT_EQ(sim::Script::Get().Remaining(), 1u);  // left for the host
    // Clearing the script stops the command from being run after the test.
    sim::Script::Get().Clear();
}

// A modeless dialog whose button opens a modal dialog.
class Opener : public LoggingDialog {
public:
    INT_PTR modalResult = 0;
    bool ownerDisabledMeanwhile = false;

protected:
    afx_msg void OnOpen() {
        // A modal dialog run from the handler disables the modeless owner for as long as the
        // nested loop runs.
        LoggingDialog modal(kTemplate + 1);
        modalResult = modal.DoModal();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Opener, LoggingDialog)
    ON_BN_CLICKED(kButton, &Opener::OnOpen)
END_MESSAGE_MAP()

TEST_F(WindowSystemTest, AModalDialogOpensFromAModelessHandlerAndDisablesItsOwner) {
    Opener d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    afx::user::Click(Item(d, kButton));
    // This click comes while the modal dialog is open; the modeless dialog is disabled, so it is
    // refused with input-refused.
    Script(L"click 测试对话框 执行");  // refused: the modeless dialog is disabled
    Script(L"settext 无默认按钮 100 x");
    Script(L"key 无默认按钮 - enter");
    sim::ExpectMisuse("input-refused");
    afx::user::RunMainLoop();
    // Enter in the dialog with no default button still ends it with IDOK.
    EXPECT_EQ(d.modalResult, IDOK);
    // Only the first click reached the modeless dialog.
    EXPECT_EQ(d.Only({"BN_CLICKED"}), "BN_CLICKED 110");
    // When the modal loop ends, the owner and the main window are enabled again and the focus
    // returns to the button that opened it.
    EXPECT_TRUE(d.IsWindowEnabled());
    EXPECT_TRUE(AfxGetMainWnd()->IsWindowEnabled());
    EXPECT_EQ(::GetFocus(), Item(d, kButton));  // back where it was
}

// Dialogs that end themselves from their own handlers.
class SelfDestroying : public LoggingDialog {
public:
    static int deleted;
    ~SelfDestroying() override { ++deleted; }

protected:
    afx_msg void OnGo() {
        // The window is destroyed before the object is deleted; nothing may touch members after
        // delete this.
        DestroyWindow();
        delete this;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            DestroyWindow();
            delete this;
            // Returning TRUE tells the caller the message was handled, so the deleted dialog is
            // not asked to process it any further.
            return TRUE;
        }
        return LoggingDialog::PreTranslateMessage(msg);
    }
    afx_msg void OnClose() {
        DestroyWindow();
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};
int SelfDestroying::deleted = 0;
BEGIN_MESSAGE_MAP(SelfDestroying, LoggingDialog)
    ON_BN_CLICKED(kButton, &SelfDestroying::OnGo)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST_F(WindowSystemTest, AHandlerMayDestroyAndDeleteItsOwnDialog) {
    SelfDestroying::deleted = 0;
    // Each pass ends the dialog by a different path: 0 the button's handler, 1 the Escape key, 2
    // the close box.
    for (int how = 0; how < 3; ++how) {
        auto* d = new SelfDestroying();
        ASSERT_TRUE(d->Create(kTemplate, AfxGetMainWnd()));
        d->ShowWindow(SW_SHOW);
        HWND h = d->m_hWnd;
        if (how == 0) afx::user::Click(Item(*d, kButton));
        if (how == 1) afx::user::Key(h, L"escape");
        if (how == 2) afx::user::CloseBox(h);
        afx::user::RunMainLoop();
        EXPECT_FALSE(::IsWindow(h)) << how;
    }
    // Each of the three paths ran the destructor exactly once.
    EXPECT_EQ(SelfDestroying::deleted, 3);
}

TEST_F(WindowSystemTest, DestroyingAWindowSendsTheKillFocusFirst) {
    auto d = OpenModeless();
    // The reference stays valid after DestroyWindow because only the window goes; the object lives
    // on in the unique_ptr.
    std::vector<std::string>& log = d->log;
    d->DestroyWindow();
    ASSERT_FALSE(log.empty());
    // The edit that held the focus gets its kill-focus as the last logged event, and no window has
    // the focus afterwards.
    EXPECT_EQ(log.back(), "EN_KILLFOCUS 100");
    EXPECT_EQ(::GetFocus(), nullptr);
}

// The plug-in's click-or-double-click test: a local message loop of 200 ms.
class ClickTest : public LoggingDialog {
public:
    std::string verdict;
    unsigned long long waited = 0;
    // Filled only on a single click, from the position of the last message the loop retrieved.
    LVHITTESTINFO hit{};  // where the last message's position falls

protected:
    afx_msg void OnClickList(NMHDR*, LRESULT* result) {
        // The virtual clock is read on both sides of the loop, so waited shows how far it moved
        // while the handler spun.
        unsigned long long before = win::ClockNow();
        DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            bool dbl = false;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
                // A double-click is checked only after the queue is drained, so messages that come
                // with it are dispatched first.
                if (msg.message == WM_LBUTTONDBLCLK) dbl = true;
            }
            if (dbl) {
                verdict = "double";
                break;
            }
            // The test is strictly greater than 200, so on a clock that moves one millisecond at a
            // time the single-click verdict comes at 201.
            if (GetTickCount() - start > 200) {
                verdict = "single";
                // GetMessagePos is in screen coordinates; it is moved into the list's client
                // coordinates before the hit test.
                CPoint pt(GetMessagePos());
                CListCtrl* list = static_cast<CListCtrl*>(GetDlgItem(kList));
                list->ScreenToClient(&pt);
                hit = LVHITTESTINFO{};
                hit.pt = pt;
                list->SubItemHitTest(&hit);
                break;
            }
        }
        waited = win::ClockNow() - before;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClickTest, LoggingDialog)
    ON_NOTIFY(NM_CLICK, kList, &ClickTest::OnClickList)
END_MESSAGE_MAP()

TEST_F(WindowSystemTest, TheTwoHundredMillisecondClickTestEndsAtOnceOnTheVirtualClock) {
    ClickTest d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    CListCtrl& list = *static_cast<CListCtrl*>(d.GetDlgItem(kList));
    list.InsertColumn(0, L"A", LVCFMT_LEFT, 60);
    list.InsertColumn(1, L"B", LVCFMT_LEFT, 60);
    list.InsertItem(0, L"x");
    list.InsertItem(1, L"y");

    afx::user::ClickCell(list, 1, 1);
    afx::user::RunMainLoop();
    EXPECT_EQ(d.verdict, "single");
    // The wait ran past 200 ms without a double-click: 201 ms on the virtual clock, with no real
    // delay.
    EXPECT_EQ(d.waited, 201u);
    EXPECT_EQ(d.hit.iItem, 1);  // the scripted click and the hit test agree
    EXPECT_EQ(d.hit.iSubItem, 1);

    d.log.clear();
    afx::user::DoubleClickCell(list, 0, 1);
    afx::user::RunMainLoop();
    EXPECT_EQ(d.verdict, "double");
    // The second click of the double-click came during the wait, so the loop stopped after it
    // instead of running to 200 ms.
    EXPECT_EQ(d.waited, 101u);  // the second half was due after 100 ms; the loop drained the queue
    EXPECT_EQ(d.Only({"NM_CLICK", "NM_DBLCLK"}), "NM_CLICK 105 row=0 col=1|NM_DBLCLK 105 row=0 col=1");

    // A button click grouped with the click is dispatched inside the wait.
    d.log.clear();
    afx::user::ClickCell(list, 0, 0);
    // The button click is grouped 150 ms after the cell click, inside the 200 ms wait, so the
    // handler's own loop dispatches it.
    afx::user::GroupNext(150);
    afx::user::Click(Item(d, kButton));
    afx::user::RunMainLoop();
    // The button click is not a double-click, so the verdict stays "single".
    EXPECT_EQ(d.verdict, "single");
    EXPECT_EQ(d.Only({"NM_CLICK", "BN_CLICKED"}), "NM_CLICK 105 row=0 col=0|BN_CLICKED 110");
}

// Records the combo's edit text when CBN_SELCHANGE arrives.
class ComboProbe : public LoggingDialog {
public:
    CString textAtSelChange;

protected:
    afx_msg void OnSelChange() { GetDlgItemText(kCombo, textAtSelChange); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ComboProbe, LoggingDialog)
    ON_CBN_SELCHANGE(kCombo, &ComboProbe::OnSelChange)
END_MESSAGE_MAP()

TEST_F(WindowSystemTest, ComboNotificationsComeInTheFixedOrderAndOnlyForUserActions) {
    ComboProbe d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    d.ShowWindow(SW_SHOW);
    CComboBox& combo = *static_cast<CComboBox*>(d.GetDlgItem(kCombo));
    // Code changing the combo notifies nobody.
    for (const wchar_t* s : {L"甲", L"乙", L"丙"}) combo.AddString(s);
    // None of these calls is a user action, so no CBN_ notification is logged.
    combo.SetCurSel(0);
    combo.SetWindowText(L"旧");
    EXPECT_EQ(d.Only({"CBN_"}), "");

    afx::user::Choose(combo, 1);
    afx::user::RunMainLoop();
    // Choosing an item sends the notifications in this order, with set-focus first because the
    // combo did not hold the focus.
    EXPECT_EQ(d.Only({"CBN_"}), "CBN_SETFOCUS 102|CBN_DROPDOWN 102|CBN_SELCHANGE 102|CBN_SELENDOK 102|CBN_CLOSEUP 102");
    // At CBN_SELCHANGE the edit still shows the old text; the chosen item's text is put in after.
    EXPECT_EQ(d.textAtSelChange, L"旧");
    EXPECT_EQ(combo.GetWindowTextString(), L"乙");

    d.log.clear();
    afx::user::Type(combo, L"x");
    afx::user::RunMainLoop();
    EXPECT_EQ(d.Only({"CBN_"}), "CBN_EDITUPDATE 102|CBN_EDITCHANGE 102");
    // Typing in the edit breaks the match with the list, so no item is selected.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    d.log.clear();
    afx::user::OpenDropDown(combo);
    afx::user::Click(Item(d, kEditA));
    afx::user::RunMainLoop();
    // Clicking away from an open drop-down cancels the selection and closes the list before the
    // combo loses the focus to EditA.
    EXPECT_EQ(d.Only({"CBN_", "EN_SETFOCUS"}),
              "CBN_DROPDOWN 102|CBN_SELENDCANCEL 102|CBN_CLOSEUP 102|CBN_KILLFOCUS 102|EN_SETFOCUS 100");

    combo.ResetContent();
    // ResetContent empties both the list and the edit text.
    EXPECT_EQ(combo.GetWindowTextString(), L"");
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(WindowSystemTest, SortedCombosFoldOnlyAsciiCaseAndKeepEqualItemsInOrder) {
    auto d = OpenModeless();
    CComboBox& combo = *static_cast<CComboBox*>(d->GetDlgItem(kComboList));
    for (const wchar_t* s : {L"b", L"A", L"a", L"B1"}) combo.AddString(s);
    std::wstring order;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString t;
        combo.GetLBText(i, t);
        order += t.Str() + L";";
    }
    // Only ASCII case is folded, and items that compare equal keep the order they were added in,
    // so "A" added before "a" stays ahead of it.
    EXPECT_EQ(order, L"A;a;b;B1;");
    // FindString matches a prefix with case ignored and returns the first such item: "b" at 2,
    // ahead of "B1".
    EXPECT_EQ(combo.FindString(-1, L"b"), 2);
    // An empty text selects nothing.
    EXPECT_EQ(combo.SelectString(-1, L""), CB_ERR);
    EXPECT_EQ(combo.FindStringExact(-1, L"B1"), 3);
}

TEST_F(WindowSystemTest, RadioButtonsOfAGroupAndCheckRadioButtonLeaveOtherControlsAlone) {
    auto d = OpenModeless();
    afx::user::Tick(Item(*d, kRadio1));
    afx::user::Tick(Item(*d, kRadio2));
    afx::user::RunMainLoop();
    // Ticking a second radio button of the group clears the first.
    EXPECT_EQ(d->IsDlgButtonChecked(kRadio1), 0u);
    EXPECT_EQ(d->IsDlgButtonChecked(kRadio2), 1u);
    // Only radio buttons in the id range are changed; the check box stays clear and no wrong-class
    // advisory is raised for the other controls.
    d->CheckRadioButton(kEditA, kRadio2, kRadio1);  // the edits, combos and lists in the range are untouched
    EXPECT_EQ(d->IsDlgButtonChecked(kRadio1), 1u);
    EXPECT_EQ(d->IsDlgButtonChecked(kCheck), 0u);
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "wrong-control-class"), 0u);
}

TEST_F(WindowSystemTest, HiddenControlsRefuseTheUserButTakeACommand) {
    auto d = OpenModeless();
    sim::ExpectMisuse("input-refused");
    // A hidden control refuses the user's click, so no BN_CLICKED comes from it.
    afx::user::Click(Item(*d, kHidden));
    // A command sent from code still reaches the dialog as the hidden button's BN_CLICKED.
    afx::user::SendCommand(d->m_hWnd, kHidden);
    afx::user::RunMainLoop();
    EXPECT_EQ(d->Only({"BN_CLICKED", "COMMAND"}), "BN_CLICKED 111");
}

TEST_F(WindowSystemTest, TheListViewReportsTheColumnBelowTheLastRow) {
    auto d = OpenModeless();
    CListCtrl& list = *static_cast<CListCtrl*>(d->GetDlgItem(kList));
    list.InsertColumn(0, L"A", LVCFMT_LEFT, 50);
    list.InsertColumn(1, L"B", LVCFMT_LEFT, 60);
    list.InsertItem(0, L"r0");
    list.InsertItem(1, L"r1");
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_LABEL, cell));
    // With the default font the header is 24 pixels and each row 17, so row 1 spans 41 to 58;
    // column 1 spans 50 to 110 after the 50-pixel column 0.
    EXPECT_EQ(cell, CRect(50, 24 + 17, 110, 24 + 34));
    LVHITTESTINFO info{};
    info.pt = POINT{70, 24 + 3 * 17};
    // y = 24 + 51 lies below the last of the two rows, so no item is hit, yet x = 70 still falls
    // in column 1.
    EXPECT_EQ(list.SubItemHitTest(&info), -1);
    EXPECT_EQ(info.iSubItem, 1);
    afx::user::ClickBelowRows(list, 1);
    afx::user::RunMainLoop();
    EXPECT_EQ(d->Only({"NM_CLICK"}), "NM_CLICK 105 row=-1 col=1");
    // A click below the rows reports row -1 with the column under it and selects nothing.
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    CFont font;
    font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, L"Arial");
    list.SetFont(&font);
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_BOUNDS, cell));
    // A 16-pixel font makes rows 20 pixels high: row 1 runs from 24 + 20 = 44 to 64, and
    // LVIR_BOUNDS covers both columns, 0 to 110.
    EXPECT_EQ(cell, CRect(0, 44, 110, 64));  // rows of 20 pixels with a 16-pixel font
    d->DestroyWindow();
}

class MenuOwner : public LoggingDialog {
public:
    BOOL ShowMenu() {
        CMenu menu;
        menu.LoadMenu(127);
        CMenu* popup = menu.GetSubMenu(0);
        popup->DeleteMenu(32769, MF_BYCOMMAND);
        popup->AppendMenu(MF_STRING, 9998, L"新增空白行");
        // Given with MF_STRING, "-" is a string item with id 1000, not a separator.
        popup->AppendMenu(MF_STRING, 1000, L"-");
        return popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 200, this);
    }
};

TEST_F(WindowSystemTest, APopupMenuChoiceIsPostedAndArrivesThroughTheNextLoop) {
    MenuOwner d;
    ASSERT_TRUE(d.Create(kTemplate, AfxGetMainWnd()));
    // The choice is queued before the menu opens and is taken by the next TrackPopupMenu.
    afx::user::MenuChoice(1000);  // "-" is an ordinary item
    EXPECT_TRUE(d.ShowMenu());
    // TrackPopupMenu returns without sending the command.
    EXPECT_EQ(d.Only({"COMMAND"}), "");
    afx::user::RunMainLoop();
    // The chosen item reaches the dialog as a posted command, delivered by the following loop.
    EXPECT_EQ(d.Only({"COMMAND"}), "COMMAND 1000");
    ASSERT_EQ(afx::PopupMenus().size(), 1u);
    // Each popup is recorded with its items after the deletion and the two appends.
    EXPECT_EQ(afx::PopupMenus()[0].items, (std::vector<std::wstring>{L"9998 新增空白行", L"1000 -"}));

    d.log.clear();
    // A dismissed menu sends no command.
    afx::user::MenuDismiss();
    d.ShowMenu();
    sim::ExpectMisuse("menu-choice-invalid");
    // The deleted item can no longer be chosen, so this choice is reported as invalid.
    afx::user::MenuChoice(32769);  // deleted
    d.ShowMenu();
    afx::user::RunMainLoop();
    EXPECT_EQ(d.Only({"COMMAND"}), "");
}

TEST_F(WindowSystemTest, AMessageBoxTakesTheFocusAndGivesItBack) {
    auto d = OpenModeless();
    afx::user::MessageBoxAnswer(IDOK);
    d->log.clear();
    EXPECT_EQ(AfxMessageBox(L"注意"), IDOK);
    // The box takes the focus from EditA for as long as it is open and gives it back to the same
    // control when it closes.
    EXPECT_EQ(d->Only({"EN_"}), "EN_KILLFOCUS 100|EN_SETFOCUS 100");
    EXPECT_NE(Transcript().find("注意 -> ok"), std::string::npos);
}

TEST_F(WindowSystemTest, TheKeepFocusQuestionGoesToTheDialogHoldingTheFocus) {
    CAdUiBaseDialog keeps(kTemplate, AfxGetMainWnd());
    ASSERT_TRUE(keeps.Create(kTemplate, AfxGetMainWnd()));
    keeps.ShowWindow(SW_SHOW);
    afx::user::FocusDrawing();
    afx::user::RunMainLoop();
    ASSERT_EQ(afx::user::KeepFocusAnswers().size(), 1u);
    // A dialog that answers TRUE keeps the focus on its own control when the drawing is focused.
    EXPECT_EQ(afx::user::KeepFocusAnswers()[0].answer, TRUE);
    EXPECT_EQ(::GetFocus(), Item(keeps, kEditA));

    LoggingDialog plain;  // answers nothing: the focus goes to the drawing
    // The first dialog is destroyed first, so only the plain dialog can be asked.
    keeps.DestroyWindow();
    ASSERT_TRUE(plain.Create(kTemplate, AfxGetMainWnd()));
    plain.ShowWindow(SW_SHOW);
    afx::user::FocusDrawing();
    afx::user::RunMainLoop();
    // A dialog that gives no answer loses the focus to the drawing view.
    EXPECT_EQ(::GetFocus(), afx::DrawingView());
}

TEST_F(WindowSystemTest, ResourcesOutsideTheCurrentModuleAreFoundAndReported) {
    TestModule plugin(L"Z:\\t\\plugin.arx");
    static const afx::ResourceTable pluginResources = {
        {{7001, L"插件对话框", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, {{IDOK, WC_BUTTON, L"确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 5, 40, 14}}}},
        {},
        {}};
    afx::RegisterResources(plugin, &pluginResources);
    {
        // While the override is in scope the plugin's resources are current, so the template is
        // found with no fallback.
        CAcModuleResourceOverride useThePlugin(plugin);
        EXPECT_NE(afx::FindDialogTemplate(7001, AfxGetResourceHandle()), nullptr);
        EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "resource-fallback"), 0u);
    }
    EXPECT_NE(afx::FindDialogTemplate(7001, AfxGetResourceHandle()), nullptr);  // the host's are current
    // Outside the override the host's resources are current; the template is still found, but
    // through a fallback that raises one advisory.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "resource-fallback"), 1u);
    CAdUiBaseDialog withInstance(7001, nullptr, plugin);
    Script(L"key 插件对话框 - enter");
    EXPECT_EQ(withInstance.DoModal(), IDOK);
    // A dialog given the plugin's instance looks up its template there directly, so the fallback
    // count does not rise.
    EXPECT_EQ(sim::CountDiag(sim::Severity::Advisory, "resource-fallback"), 1u);
    // The table is unregistered before the test ends, since it is registered with the plugin's
    // handle.
    afx::UnregisterResources(plugin);
}

TEST_F(WindowSystemTest, TheHostRunsDialogStepsAddressedByCaption) {
    auto d = OpenModeless();
    host::Host qevhost;
    // Steps name their dialog by caption: the click names the button by its text, and "#1" chooses
    // the list box's item at index 1.
    std::istringstream script("click 测试对话框 执行\nchoose 测试对话框 104 #1\n");
    d->SendDlgItemMessage(kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"一"));
    d->SendDlgItemMessage(kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"二"));
    std::string error;
    EXPECT_TRUE(qevhost.RunScript(script, "test", error)) << error;
    // Choosing an item sends LBN_SELCHANGE to the dialog.
    EXPECT_EQ(d->Only({"BN_CLICKED", "LBN_SELCHANGE"}), "BN_CLICKED 110|LBN_SELCHANGE 104");

    std::istringstream wrong("\nclick 没有的对话框 1\n");
    sim::ExpectMisuse("input-refused");
    qevhost.RunScript(wrong, "test", error);
    const sim::DiagEntry& refused = sim::Diagnostics().back();
    EXPECT_EQ(refused.code, "input-refused");
    // The refusal records the script line and the caption that matched no dialog.
    EXPECT_EQ(refused.scriptLine, 2);
    EXPECT_NE(refused.text.find("没有的对话框"), std::string::npos) << refused.text;
}

}  // namespace
