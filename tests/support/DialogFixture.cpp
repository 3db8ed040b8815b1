/*
 * Builds the test dialogs' resources and the log that tests compare against. Resources holds two
 * dialog templates, a popup menu and a string table, and DialogTest::SetUp registers them as the
 * host's resources before a test creates a LoggingDialog. That dialog's OnCommand and OnNotify
 * turn each message into a "NAME id" line through CommandName and CodeName, then pass the message
 * on to CDialog. Only filters the collected lines by prefix so that a test can assert one joined
 * string.
 */
#include "DialogFixture.h"

#include "arx/aced.h"

namespace testdlg {

// The table is a function-local static, built once on first call and returned by reference, so the
// pointer that DialogTest::SetUp registers stays valid for the whole run.
const afx::ResourceTable& Resources() {
    static const afx::ResourceTable table = {
        {
            {kTemplate, L"测试对话框", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 300, 200,
             {
                 {kEditA, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 80, 12},
                 {kEditB, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 20, 80, 12},
                 {kCombo, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 5, 35, 80, 60},
                 {kComboList, WC_COMBOBOX, L"", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 5, 50, 80, 60},
                 {kListBox, WC_LISTBOX, L"", WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, 5, 65, 80, 40},
                 {kList, WC_LISTVIEW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 100, 5, 190, 100},
                 {kCheck, WC_BUTTON, L"勾选", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 110, 60, 10},
                 {kRadio1, WC_BUTTON, L"甲", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 125, 40, 10},
                 {kRadio2, WC_BUTTON, L"乙", WS_VISIBLE | BS_AUTORADIOBUTTON, 50, 125, 40, 10},
                 {kButton, WC_BUTTON, L"执行", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 100, 170, 50, 14},
                 {kHidden, WC_BUTTON, L"隐藏", BS_PUSHBUTTON, 160, 170, 50, 14},
                 {IDOK, WC_BUTTON, L"确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 190, 180, 50, 14},
                 {IDCANCEL, WC_BUTTON, L"取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 245, 180, 50, 14},
             }},
            // A second dialog without a default button or a Cancel button.
            {kTemplate + 1, L"无默认按钮", WS_POPUP | WS_CAPTION, 0, 0, 120, 60,
             {
                 {kEditA, WC_EDIT, L"", WS_VISIBLE | WS_TABSTOP, 5, 5, 80, 12},
             }},
        },
        {{127, {{MF_POPUP, 0, L"弹出", {{MF_STRING, 32769, L"AAA", {}}}}}}},
        {{1, L"字符串一"}},
    };
    return table;
}

// Only WM_NOTIFY codes are named here. The listed common, list-view and header codes map to their
// names, any other notify code maps to "NOTIFY" plus its value, and every other message maps to
// "WM_COMMAND" plus the code.
std::string CodeName(UINT message, UINT code) {
    if (message == WM_NOTIFY) {
        switch (code) {
        case NM_CLICK: return "NM_CLICK";
        case NM_DBLCLK: return "NM_DBLCLK";
        case NM_SETFOCUS: return "NM_SETFOCUS";
        case NM_KILLFOCUS: return "NM_KILLFOCUS";
        case LVN_ITEMCHANGING: return "LVN_ITEMCHANGING";
        case LVN_ITEMCHANGED: return "LVN_ITEMCHANGED";
        case LVN_INSERTITEM: return "LVN_INSERTITEM";
        case LVN_DELETEITEM: return "LVN_DELETEITEM";
        case LVN_DELETEALLITEMS: return "LVN_DELETEALLITEMS";
        case HDN_ITEMCHANGING: return "HDN_ITEMCHANGING";
        case HDN_ITEMCHANGED: return "HDN_ITEMCHANGED";
        case HDN_ENDTRACK: return "HDN_ENDTRACK";
        // The cast to int prints the high unsigned notification codes as negative numbers with a
        // minus sign.
        default: return "NOTIFY" + std::to_string(static_cast<int>(code));
        }
    }
    return "WM_COMMAND" + std::to_string(code);
}

namespace {
// Names a WM_COMMAND notification by the class of the control that sent it, because codes of
// different control classes can share values (CBN_SELCHANGE and LBN_SELCHANGE are both 1). A
// handle with no CWnd behind it skips to the generic cases.
std::string CommandName(UINT code, HWND control) {
    CWnd* c = CWnd::FromHandle(control);
    if (c && c->IsKindOf(RUNTIME_CLASS(CEdit))) {
        switch (code) {
        case EN_SETFOCUS: return "EN_SETFOCUS";
        case EN_KILLFOCUS: return "EN_KILLFOCUS";
        case EN_CHANGE: return "EN_CHANGE";
        case EN_UPDATE: return "EN_UPDATE";
        }
    }
    if (c && c->IsKindOf(RUNTIME_CLASS(CComboBox))) {
        switch (code) {
        case CBN_SELCHANGE: return "CBN_SELCHANGE";
        case CBN_SETFOCUS: return "CBN_SETFOCUS";
        case CBN_KILLFOCUS: return "CBN_KILLFOCUS";
        case CBN_EDITCHANGE: return "CBN_EDITCHANGE";
        case CBN_EDITUPDATE: return "CBN_EDITUPDATE";
        case CBN_DROPDOWN: return "CBN_DROPDOWN";
        case CBN_CLOSEUP: return "CBN_CLOSEUP";
        case CBN_SELENDOK: return "CBN_SELENDOK";
        case CBN_SELENDCANCEL: return "CBN_SELENDCANCEL";
        }
    }
    if (c && c->IsKindOf(RUNTIME_CLASS(CListBox))) {
        switch (code) {
        case LBN_SELCHANGE: return "LBN_SELCHANGE";
        case LBN_DBLCLK: return "LBN_DBLCLK";
        case LBN_SETFOCUS: return "LBN_SETFOCUS";
        case LBN_KILLFOCUS: return "LBN_KILLFOCUS";
        }
    }
    // BN_CLICKED is 0, which is also the code of a command that comes with no control handle, such
    // as a menu item, so a null handle is logged as "COMMAND".
    if (code == BN_CLICKED) return control ? "BN_CLICKED" : "COMMAND";
    // A code that no branch names, for example an edit code sent by a control of another class, is
    // logged as "CODE" plus its number.
    return "CODE" + std::to_string(code);
}
}  // namespace

// Logs the code with the sending control's id taken from LOWORD(wParam), e.g. "BN_CLICKED 110" for
// the push button, then returns whatever CDialog's own handler returns.
BOOL LoggingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    log.push_back(CommandName(HIWORD(wParam), reinterpret_cast<HWND>(lParam)) + " " +
                  std::to_string(LOWORD(wParam)));
    return CDialog::OnCommand(wParam, lParam);
}

// lParam of WM_NOTIFY points at an NMHDR. Only for NM_CLICK and NM_DBLCLK is it read as the larger
// NMITEMACTIVATE, to add the clicked row and column, e.g. "NM_DBLCLK 105 row=0 col=0".
BOOL LoggingDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
    std::string line = CodeName(WM_NOTIFY, h->code) + " " + std::to_string(h->idFrom);
    if (h->code == NM_CLICK || h->code == NM_DBLCLK) {
        const NMITEMACTIVATE* a = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        line += " row=" + std::to_string(a->iItem) + " col=" + std::to_string(a->iSubItem);
    }
    log.push_back(line);
    return CDialog::OnNotify(wParam, lParam, result);
}

// rfind(p, 0) == 0 tests whether the line starts with p, and the break keeps a line that matches
// two prefixes from being added twice. Lines keep log order: the log {"EN_CHANGE 100", "BN_CLICKED
// 110"} with prefix "EN_" gives "EN_CHANGE 100", and no match gives "".
std::string LoggingDialog::Only(std::initializer_list<const char*> prefixes) const {
    std::string out;
    for (const std::string& line : log)
        for (const char* p : prefixes)
            if (line.rfind(p, 0) == 0) {
                out += (out.empty() ? "" : "|") + line;
                break;
            }
    return out;
}

// Registers the test resources with no module handle, then calls acedGetAcadFrame without keeping
// its result. Both steps run before the test body creates any dialog.
void DialogTest::SetUp() {
    afx::RegisterResources(nullptr, &Resources());
    acedGetAcadFrame();
}

// Ends through RunTest::TearDown, which reports each misuse the run collected as a test failure.
void DialogTest::TearDown() { RunTest::TearDown(); }

}  // namespace testdlg
