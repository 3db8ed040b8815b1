// Frame modification through the host: the picked frame's title block in
// the fields, the values written back into the frame and its record, a
// query result taken over into this dialog's own controls, and the frame
// that is gone or has changed meanwhile.
#include <sstream>

#include "ArxUtility.h"
#include "BlockAttributes.h"
#include "DbFixture.h"
#include "DiaModifyFrame.h"
#include "DialogRegistry.h"
#include "DrawingCheck.h"
#include "Ini.h"
#include "ModifyEnt.h"
#include "PlugInFiles.h"
#include "SharedTexts.h"
#include "TableFixture.h"
#include "TestRun.h"

namespace {

class ModifyFrameTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The box "检查料厚" as shipped, whatever the installed folder's state.
        CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAFRAME", L"CheckThick", L"1");
        // The part-library procedure refuses these frames' parts; its own tests are elsewhere.
        CIni(GetModuleDir() + g_szUserConfIni).WriteValue(L"DIAFRAME", L"UpdatePartLibrary", L"0");
        // An A4 landscape frame centred at (200, 150): its left edge is x = 51.5.
        m_frame = InsertFrame(L"VOVI-A4L", AcGePoint3d(200, 150, 0), 1.0,
                              {{L"DRAW'NO.", L"M-1"}, {L"PART'NAME", L"旧名"}, {L"THICK", L"1.5"},
                               {L"LEN", L"240"}, {L"WIDTH", L"160"}, {L"HOLEQTY", L"2"}, {L"J", L"V"}});
    }
    void Session(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        EXPECT_TRUE(m_host.RunScript(in, "test", error)) << error;
    }
    // The dialog opened on the frame, its thickness check cleared.
    static std::string Opened() { return "command qev_ModifyFrame\npick 51.5,150\ntick #104 131\n"; }
    std::map<std::wstring, std::wstring> FrameValues() const {
        CMapStringToString attributes;
        GetBlockAttributes(m_frame, attributes);
        return MapContents(attributes);
    }
    std::string Field(int id) const { return win::ToUtf8(g_pDiaModifyFrame->GetDlgItem(id)->GetWindowTextString().GetString()); }

    ShopDb m_shop;
    AcDbObjectId m_frame;
};

TEST_F(ModifyFrameTest, TheFieldsShowTheFrameAndModifyWritesThemBack) {
    Session("command qev_ModifyFrame\npick 51.5,150\n");
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    EXPECT_EQ(Field(115), "M-1");
    EXPECT_EQ(Field(116), "旧名");
    EXPECT_EQ(Field(119), "240");  // no dimensions in the frame: the stored sizes stay
    EXPECT_EQ(Field(172), "160");
    EXPECT_EQ(Field(111), "机加");
    EXPECT_EQ(Field(140), "");     // a revision field the frame never had
    Session("tick #104 131\nclick #104 116\nsettext #104 116 新名\nclick #104 141\nsettext #104 141 B1\n"
            "click #104 111\nsettext #104 111 钣金\nclick #104 修改\n");
    EXPECT_EQ(g_pDiaModifyFrame, nullptr);
    auto values = FrameValues();
    EXPECT_EQ(values[L"PART'NAME"], L"新名");
    EXPECT_EQ(values[L"E'REV."], L"B1");
    EXPECT_EQ(values[L"P"], L"V");
    EXPECT_EQ(values[L"J"], L"");
    EXPECT_EQ(values[L"HOLEQTY"], L"2");
    EXPECT_EQ(m_shop.Rows("SELECT ComponentName, HoleQty FROM TbComponentInfo WHERE ComponentNo = 'M-1'"),
              (std::vector<std::vector<std::string>>{{"新名", "2"}}));
    EXPECT_NE(Transcript().find("修改图框功能完成!"), std::string::npos);
    KeepDrawingForCheck(acdbHostApplicationServices()->workingDatabase(), "modify-frame");
    // A second modification edits the same record (the box stays clear, as stored).
    Session("command qev_ModifyFrame\npick 51.5,150\nclick #104 116\nsettext #104 116 再改\nclick #104 修改\n");
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'M-1'"), 1);
}

TEST_F(ModifyFrameTest, ATakenOverResultFillsThisDialogsFinishAndWidth) {
    Session(Opened() + "click #104 109\nclick #104 107\nclick #104 3\n");
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    CListCtrl* list = static_cast<CListCtrl*>(g_pDiaModifyFrame->GetDlgItem(108));
    ASSERT_GT(list->GetItemCount(), 0);
    // [EXPORTDATA] FieldName: Finish is column 8, UnfoldWid column 10.
    EXPECT_EQ(g_pDiaModifyFrame->GetDlgItem(144)->GetWindowTextString(), list->GetItemText(0, 8));
    EXPECT_EQ(g_pDiaModifyFrame->GetDlgItem(172)->GetWindowTextString(), list->GetItemText(0, 10));
    EXPECT_EQ(g_pDiaModifyFrame->GetDlgItem(131)->GetWindowTextString(), L"检查料厚");
    EXPECT_FALSE(g_pDiaModifyFrame->IsDlgButtonChecked(131));
}

TEST_F(ModifyFrameTest, AFrameErasedMeanwhileIsRefusedAndNothingIsWritten) {
    Session(Opened());
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    EraseEntity(m_frame);
    const std::string userConf = PluginFolder().ReadBytes("UserConf.ini");
    Session("click #104 修改\n");
    EXPECT_NE(Transcript().find("请选择正确的图框!!!"), std::string::npos);
    EXPECT_EQ(Transcript().find("修改图框功能完成!"), std::string::npos);
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'M-1'"), 0);
    EXPECT_EQ(PluginFolder().ReadBytes("UserConf.ini"), userConf);
    ASSERT_NE(g_pDiaModifyFrame, nullptr);  // left open for the user to close
    EXPECT_TRUE(g_pDiaModifyFrame->IsWindowVisible());
}

// A mirrored frame opens no dialog; one mirrored while the dialog is open
// is refused at the modify: its sizes and tables would be measured and read
// in a window beside its drawing. Its title block and record stay.
TEST_F(ModifyFrameTest, AFrameNotStandingAsDrawnIsRefusedAndNothingIsWritten) {
    const std::string refusal = win::ToUtf8(g_szFrameNotUpright);
    SetStance(m_frame, 0, AcGeScale3d(-1, 1, 1));
    Session("command qev_ModifyFrame\npick 348.5,150\n");  // the left edge, mirrored to the right
    EXPECT_EQ(g_pDiaModifyFrame, nullptr);
    EXPECT_EQ(CountOf(Transcript(), "\n" + refusal), 1u);

    SetStance(m_frame, 0, AcGeScale3d(1));
    Session(Opened() + "click #104 116\nsettext #104 116 新名\n");
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    SetStance(m_frame, 0, AcGeScale3d(-1, 1, 1));
    const auto values = FrameValues();
    const size_t boxes = win::MessageBoxes().size();
    Session("click #104 修改\nmsgbox ok\n");
    ASSERT_EQ(win::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(win::ToUtf8(win::MessageBoxes().back().text), refusal + "\n图框未修改。");
    EXPECT_EQ(FrameValues(), values);
    EXPECT_EQ(m_shop.Count("SELECT count(*) FROM TbComponentInfo WHERE ComponentNo = 'M-1'"), 0);
    EXPECT_EQ(Transcript().find("修改图框功能完成!"), std::string::npos);
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    EXPECT_TRUE(g_pDiaModifyFrame->IsWindowVisible());
}

TEST_F(ModifyFrameTest, TagsTheDialogDoesNotShowKeepTheirValuesOfTheMoment) {
    Session(Opened());
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    {
        // The process table sets the hole count while the dialog is open.
        CDocLock lock;
        CMapStringToString holes;
        holes.SetAt(L"HOLEQTY", L"8");
        SetBlockAttributes(m_frame, holes);
    }
    Session("click #104 修改\n");
    EXPECT_EQ(FrameValues()[L"HOLEQTY"], L"8");
    EXPECT_EQ(m_shop.Value("SELECT HoleQty FROM TbComponentInfo WHERE ComponentNo = 'M-1'"), "8");
}

TEST_F(ModifyFrameTest, TheCollapsedPanelAndEscape) {
    Session("command qev_ModifyFrame\npick 51.5,150\n");
    ASSERT_NE(g_pDiaModifyFrame, nullptr);
    CIni user(GetModuleDir() + g_szUserConfIni);
    EXPECT_EQ(g_pDiaModifyFrame->GetDlgItem(109)->GetWindowTextString(), L">");  // ColDlg "1" by default
    Session("click #104 109\n");
    EXPECT_EQ(g_pDiaModifyFrame->GetDlgItem(109)->GetWindowTextString(), L"<");
    EXPECT_EQ(user.ReadValue(L"DIAFRAME", L"ColDlg", L""), L"0");
    Session("tick #104 131\nclick #104 修改\n");
    EXPECT_EQ(user.ReadValue(L"DIAFRAME", L"ColDlg", L""), L"1");  // the value read at opening
    // Escape closes without writing anything.
    Session(Opened() + "click #104 116\nsettext #104 116 不存\nkey #104 116 escape\n");
    EXPECT_EQ(g_pDiaModifyFrame, nullptr);
    EXPECT_EQ(FrameValues()[L"PART'NAME"], L"旧名");
}

}  // namespace
