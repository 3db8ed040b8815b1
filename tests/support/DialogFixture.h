// A dialog template and a dialog class that log every notification they
// receive, for tests of the window system and of controls placed on it.
#pragma once
#include <string>
#include <vector>

#include "TestRun.h"
#include "afx/afx.h"
#include "afx/user.h"

namespace testdlg {

// Control ids of the test template.
enum : UINT {
    kTemplate = 9001,
    kEditA = 100,
    kEditB = 101,
    kCombo = 102,
    kComboList = 103,
    kListBox = 104,
    kList = 105,
    kCheck = 106,
    kRadio1 = 107,
    kRadio2 = 108,
    kButton = 110,
    kHidden = 111,
};

const afx::ResourceTable& Resources();

// Logs "CODE id" for every WM_COMMAND and WM_NOTIFY that reaches it, e.g.
// "EN_KILLFOCUS 100", "NM_CLICK 105 row=1 col=2".
class LoggingDialog : public CDialog {
public:
    explicit LoggingDialog(UINT id = kTemplate, CWnd* parent = nullptr) : CDialog(id, parent) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    std::vector<std::string> log;
    // Lines of the log starting with one of the prefixes, joined by "|".
    std::string Only(std::initializer_list<const char*> prefixes) const;
};

// A run with the test templates registered as the host's resources and the
// host's main frame in place.
class DialogTest : public RunTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

std::string CodeName(UINT message, UINT code);

}  // namespace testdlg
