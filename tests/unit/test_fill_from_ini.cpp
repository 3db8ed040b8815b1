// Combo and list boxes filled from the ini lists.
#include "DialogFixture.h"
#include "PlugInFiles.h"

namespace {

class FillFromIniTest : public testdlg::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_folder = std::make_unique<TempFolder>(L'F');
        // DiaSequ holds '1 ; 2;;3 ', which the tests read as three items, 1, 2 and 3, with the
        // spaces trimmed and the empty entry dropped; DiaSpec is present but empty.
        m_folder->WriteBytes("Config.ini", "[DIADETAILS]\r\nDiaSequ= 1 ; 2;;3 \r\nDiaSpec=\r\n");
        ASSERT_TRUE(m_dialog.Create(testdlg::kTemplate, nullptr));
    }
    void TearDown() override {
        m_dialog.DestroyWindow();
        DialogTest::TearDown();
    }
    CString Ini() const { return m_folder->Path(L"Config.ini").c_str(); }
    CComboBox* Combo() { return static_cast<CComboBox*>(m_dialog.GetDlgItem(testdlg::kCombo)); }
    std::unique_ptr<TempFolder> m_folder;
    testdlg::LoggingDialog m_dialog;
};

TEST_F(FillFromIniTest, CombosGetTheirListsAndKeepOrSelect) {
    struct Case {
        const wchar_t* key;
        BOOL keepText;
        int wantCount;
        const wchar_t* wantText;
    };
    const Case cases[] = {
        {L"DiaSequ", TRUE, 3, L"typed"},  // a typed text not in the list stays
        {L"DiaSequ", FALSE, 3, L"1"},     // the first item is selected
        {L"DiaSpec", TRUE, 0, L"typed"},  // an empty list keeps only the text
        {L"DiaSpec", FALSE, 0, L""},
    };
    for (const Case& c : cases) {
        // Each case starts from the same typed text, so what remains shows whether the fill kept
        // it or replaced it.
        Combo()->SetWindowText(L"typed");
        CUIntArray ids;
        ids.Add(testdlg::kCombo);
        ids.Add(testdlg::kEditA);  // not a combo: left as it is
        CStringArray keys;
        keys.Add(c.key);
        // Keys pair with ids by position: DiaSequ goes with the edit box, which must stay as it
        // is.
        keys.Add(L"DiaSequ");
        m_dialog.GetDlgItem(testdlg::kEditA)->SetWindowText(L"edit text");
        // With keepText the typed text stays even when it is not in the list; without it the first
        // item is chosen, or the text is cleared when the list is empty.
        FillCombosFromIni(&m_dialog, ids, keys, Ini(), L"DIADETAILS", c.keepText);
        EXPECT_EQ(Combo()->GetCount(), c.wantCount) << win::ToUtf8(c.key);
        EXPECT_EQ(Combo()->GetWindowTextString(), c.wantText) << win::ToUtf8(c.key) << " keep=" << c.keepText;
        EXPECT_EQ(m_dialog.GetDlgItem(testdlg::kEditA)->GetWindowTextString(), L"edit text");
    }
}

TEST_F(FillFromIniTest, ListBoxAndSingleComboTakeTheListInOrder) {
    CListBox* list = static_cast<CListBox*>(m_dialog.GetDlgItem(testdlg::kListBox));
    // The fill clears this old entry: the count is 3, not 4.
    list->AddString(L"old");
    EXPECT_TRUE(FillListBoxFromIni(list, Ini(), L"DIADETAILS", L"DiaSequ"));
    ASSERT_EQ(list->GetCount(), 3);
    CString item;
    // Index 2 holds 3, so the items keep their order from the ini.
    list->GetText(2, item);
    EXPECT_EQ(item, L"3");
    EXPECT_TRUE(FillComboFromIni(Combo(), Ini(), L"DIADETAILS", L"DiaSequ"));
    EXPECT_EQ(Combo()->GetCount(), 3);
}

}  // namespace
