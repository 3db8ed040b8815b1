// The simulated user of dialogs: the script verbs for everything a user does
// in a dialog, how a loop turns such a step into queued messages, and the
// C++ functions with which tests queue the same steps.
#include "afx/user.h"
#include "afx/windowsim.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/unicode.h"
#include "win/windows.h"
#include "wnd.h"

namespace afx::user {
namespace {

using wnd::Find;
using wnd::Kind;
using wnd::Window;

// Input verbs other modules add, and the namer of their windows. Kept over
// runs: they are part of the modules, not of a run.
std::map<std::string, std::function<void(const sim::Step&, unsigned long long)>>& ExtraVerbs() {
    // Looked up by verb name. Perform tries these after its own special verbs (wait,
    // focus-drawing, also) and before the dialog verb table.
    static auto* verbs = new std::map<std::string, std::function<void(const sim::Step&, unsigned long long)>>();
    return *verbs;
}

// An empty function means there is no namer. ResolveDialog calls it with a null parent, and
// ResolveControl with the current window, each only when its own search finds nothing.
std::function<HWND(HWND, const std::wstring&)>& Namer() {
    static auto* namer = new std::function<HWND(HWND, const std::wstring&)>();
    return *namer;
}

// Holds the answers of each keep-focus question, and the texts and choose requests whose raw
// pointers travel in queued messages' lParam. The unique_ptrs keep each pointee at one address
// until the run reset clears them. groupDelay is -1 when no grouping is pending.
struct UserState {
    std::vector<KeepFocusRecord> keepFocus;
    std::vector<std::unique_ptr<std::wstring>> texts;  // texts travelling with queued messages
    std::vector<std::unique_ptr<wnd::ChooseRequest>> chooses;
    int groupDelay = -1;                               // GroupNext for the next pushed step
};

UserState& UserInput() {
    static UserState* state = new UserState();
    return *state;
}

// StartUser registers each of these with the script parser, and IsInputVerb accepts them. Perform
// handles wait, focus-drawing and also itself; the rest go through kDialogVerbs. A listed verb
// found in neither place would be dropped without a report.
const char* const kInputVerbs[] = {"click",     "tick",         "type",         "settext",      "choose",
                                   "dropdown",  "closeup",      "dblclick-item", "key",         "click-cell",
                                   "dblclick-cell", "click-below", "check-row",   "scroll",       "resize-column",
                                   "close",     "sendcommand",  "wait",         "focus-drawing", "also",
                                   "hover-cell", "dblclick-below"};

// ---- reading a step's argument ------------------------------------------------------------------

struct Args {
    // Holds a reference, so the string must outlive the Args. The "also" branch copies the
    // argument into a local first.
    const std::wstring& text;
    size_t pos = 0;

    void SkipBlanks() {
        while (pos < text.size() && (text[pos] == L' ' || text[pos] == L'\t')) ++pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos >= text.size();
    }
    // One word, or a double-quoted text with \" and \\ inside.
    bool Token(std::wstring& out) {
        // Example: `"a \"b\"" x` gives `a "b"` and leaves pos before ` x`. A backslash keeps the
        // next character whatever it is. An unclosed quote takes the rest of the text. False only
        // when nothing is left.
        SkipBlanks();
        out.clear();
        if (pos >= text.size()) return false;
        if (text[pos] == L'"') {
            ++pos;
            while (pos < text.size() && text[pos] != L'"') {
                if (text[pos] == L'\\' && pos + 1 < text.size()) ++pos;
                out += text[pos++];
            }
            if (pos < text.size()) ++pos;
            return true;
        }
        while (pos < text.size() && text[pos] != L' ' && text[pos] != L'\t') out += text[pos++];
        return true;
    }
    // The rest of the line: a quoted text keeps its blanks, otherwise as written.
    bool Rest(std::wstring& out) {
        SkipBlanks();
        if (pos >= text.size()) return false;
        // Example: `  hello world  ` gives `hello world  ` with the trailing blanks kept. A quoted
        // start takes only the quoted part and leaves the rest for later reads.
        if (text[pos] == L'"') return Token(out);
        out = text.substr(pos);
        pos = text.size();
        return true;
    }
};

// The whole string must be used: "12" gives 12, while "12x" and "" fail.
bool ParseInt(const std::wstring& s, long long& value) {
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstoll(s.c_str(), &end, 10);
    return end && *end == 0;
}

std::string Where(const sim::Step& step) {
    return "script line " + std::to_string(step.line) + " ('" + step.verb + "')";
}

void Refuse(const sim::Step& step, const std::string& why) {
    sim::Misuse("afx", "input-refused", Where(step) + ": " + why);
}

// ---- naming windows ---------------------------------------------------------------------------------

HWND ByHandle(const std::wstring& token) {
    // Reads the decimal number after '@', as Ref writes it. Null when the number does not parse or
    // the handle has no record.
    long long v = 0;
    if (!ParseInt(token.substr(1), v)) return nullptr;
    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(v));
    return Find(h) ? h : nullptr;
}

// A token is either @handle, #templateId, or a caption matched exactly. Among several matches it
// keeps the last visible one, or the last one when none is visible.
HWND ResolveDialog(const std::wstring& token, std::string& error) {
    if (!token.empty() && token[0] == L'@') {
        HWND h = ByHandle(token);
        if (!h) error = "no window " + win::ToUtf8(token);
        return h;
    }
    long long templateId = -1;
    // A bare "#", or "#" not followed by a number, is matched as caption text.
    bool byTemplate = token.size() > 1 && token[0] == L'#' && ParseInt(token.substr(1), templateId);
    HWND best = nullptr;
    bool bestVisible = false;
    for (HWND top : wnd::TopLevelWindows()) {
        Window* w = Find(top);
        bool match = byTemplate ? (w->dialog && static_cast<long long>(w->dialog->templateId) == templateId) : w->text == token;
        if (!match) continue;
        bool visible = w->Visible();
        if (!best || visible || !bestVisible) {
            best = top;
            bestVisible = visible;
        }
    }
    // The namer is asked only when no top-level window matched.
    if (!best && Namer()) best = Namer()(nullptr, token);
    if (!best) error = "no dialog \"" + win::ToUtf8(token) + "\" is open";
    return best;
}

// The window inside `parent` with the caption: its own children first, then
// theirs (a form's controls sit in panels and group boxes), in order.
HWND ByCaption(HWND parent, const std::wstring& caption) {
    // Checks a window's direct children before going into any of them, then searches each child's
    // subtree in turn. With children [panel, OK], OK is found before anything inside the panel.
    Window* w = Find(parent);
    if (!w) return nullptr;
    for (HWND c : w->children)
        if (Find(c)->text == caption) return c;
    for (HWND c : w->children)
        if (HWND inner = ByCaption(c, caption)) return inner;
    return nullptr;
}

// "-" names the dialog itself, and @handle names any window by handle. Otherwise the token is a
// path split at '/', each part read from the window the previous part found. A number is a control
// id looked up with GetDlgItem and never searched as a caption. Example: "Options/12" finds the
// window captioned Options, then id 12 inside it.
HWND ResolveControl(HWND dialog, const std::wstring& token, std::string& error) {
    if (token == L"-") return dialog;
    if (!token.empty() && token[0] == L'@') {
        HWND h = ByHandle(token);
        if (!h) error = "no window " + win::ToUtf8(token);
        return h;
    }
    HWND at = dialog;
    size_t start = 0;
    while (start <= token.size()) {
        size_t slash = token.find(L'/', start);
        std::wstring part = token.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        long long id = 0;
        HWND next = nullptr;
        if (ParseInt(part, id)) {
            next = GetDlgItem(at, static_cast<int>(id));
        } else {
            next = ByCaption(at, part);
        }
        if (!next && Namer()) next = Namer()(at, part);
        if (!next) {
            error = "the dialog has no control " + win::ToUtf8(token);
            return nullptr;
        }
        at = next;
        if (slash == std::wstring::npos) break;
        start = slash + 1;
    }
    return at;
}

// DLG CTRL at the start of the argument.
HWND Target(const sim::Step& step, Args& args) {
    // Reads the dialog token and then the control token. Any resolver error becomes the refusal,
    // and null is returned.
    std::wstring dialogToken, controlToken;
    if (!args.Token(dialogToken) || !args.Token(controlToken)) {
        Refuse(step, "needs a dialog and a control");
        return nullptr;
    }
    std::string error;
    HWND dialog = ResolveDialog(dialogToken, error);
    HWND control = dialog ? ResolveControl(dialog, controlToken, error) : nullptr;
    if (!control) Refuse(step, error);
    return control;
}

bool Usable(const sim::Step& step, HWND h) {
    std::string why;
    if (wnd::IsUsable(h, why)) return true;
    Refuse(step, why);
    return false;
}

// A window without a record is refused as well.
bool OfKind(const sim::Step& step, HWND h, std::initializer_list<Kind> kinds, const char* what) {
    Window* w = Find(h);
    for (Kind k : kinds)
        if (w && w->kind == k) return true;
    Refuse(step, std::string("the control is not ") + what);
    return false;
}

// ---- producing input ------------------------------------------------------------------------------------

POINT ScreenPoint(HWND h, POINT client) {
    POINT o = wnd::ClientOrigin(h);
    return POINT{o.x + client.x, o.y + client.y};
}

// The cursor moves first, so both queued messages carry the new position that Enqueue stamps into
// them. Down and up share a due time and stay in that order by sequence. `keys` goes into both
// wParams, with MK_LBUTTON added to the down only.
void MouseClick(HWND h, POINT client, unsigned long long delay, WPARAM keys = 0) {
    wnd::SetCursor(ScreenPoint(h, client));
    LPARAM at = MAKELPARAM(client.x, client.y);
    wnd::Enqueue(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, at, delay);
    wnd::Enqueue(h, WM_LBUTTONUP, keys, at, delay);
}

// Client coordinates start at 0, so an 80 by 24 client gives (40, 12).
POINT Centre(HWND h) {
    RECT r = wnd::ClientRect(h);
    return POINT{r.right / 2, r.bottom / 2};
}

// The focus window, which must be the named window or inside it.
HWND FocusWithin(const sim::Step& step, HWND named) {
    // Keys and text go to the focus window, not the named one; the named window only bounds where
    // the focus may be.
    HWND focus = wnd::Focus();
    if (!focus || !wnd::IsInside(focus, named)) {
        Refuse(step, "the keyboard focus is not in the named window");
        return nullptr;
    }
    return Usable(step, focus) ? focus : nullptr;
}

// The string keeps its address while the vector grows, because the unique_ptr owns it and only the
// pointers move.
const std::wstring* Keep(const std::wstring& text) {
    UserInput().texts.push_back(std::make_unique<std::wstring>(text));
    return UserInput().texts.back().get();
}

// Names are case-folded first. "shift-tab" is Tab with Shift, and a known name maps through the
// table. A decimal from 1 to 255 is used as the key code itself, so "0" and "256" are unknown.
bool KeyCode(std::wstring name, int& vk, bool& shift) {
    name = win::AsciiFold(name);
    static const std::map<std::wstring, int> names = {
        {L"enter", VK_RETURN}, {L"return", VK_RETURN}, {L"escape", VK_ESCAPE}, {L"esc", VK_ESCAPE},
        {L"tab", VK_TAB},      {L"space", VK_SPACE},   {L"backspace", VK_BACK}, {L"delete", VK_DELETE},
        {L"up", VK_UP},        {L"down", VK_DOWN},     {L"left", VK_LEFT},     {L"right", VK_RIGHT},
        {L"home", VK_HOME},    {L"end", VK_END},       {L"pageup", VK_PRIOR},  {L"pagedown", VK_NEXT},
        {L"f4", VK_F4}};
    shift = false;
    if (name == L"shift-tab") {
        vk = VK_TAB;
        shift = true;
        return true;
    }
    auto it = names.find(name);
    if (it != names.end()) {
        vk = it->second;
        return true;
    }
    long long v = 0;
    if (ParseInt(name, v) && v > 0 && v < 256) {
        vk = static_cast<int>(v);
        return true;
    }
    return false;
}

// Example: "3,1" gives row 3 and column 1. A missing comma or a part that is not a whole number is
// refused.
bool Cell(const sim::Step& step, const std::wstring& token, int& row, int& column) {
    size_t comma = token.find(L',');
    long long r = 0, c = 0;
    if (comma == std::wstring::npos || !ParseInt(token.substr(0, comma), r) || !ParseInt(token.substr(comma + 1), c)) {
        Refuse(step, "a cell is ROW,COLUMN");
        return false;
    }
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
}

// The centre of a cell that the user can see, in the list's client coordinates.
bool CellPoint(const sim::Step& step, HWND list, int row, int column, POINT& pt) {
    // Refuses cells outside the list. It also refuses cells whose label rectangle is empty, sits
    // partly under the header, or has its centre left of 0 or beyond the client area. Example:
    // label 10 to 90 across and 40 to 56 down gives the point (50, 48).
    Window* w = Find(list);
    if (row < 0 || row >= static_cast<int>(w->listView->rows.size()) || column < 0 ||
        column >= static_cast<int>(w->listView->columns.size())) {
        Refuse(step, "the list has no cell " + std::to_string(row) + "," + std::to_string(column));
        return false;
    }
    RECT r = wnd::LVSubItemRect(list, row, column, LVIR_LABEL);
    RECT client = wnd::ClientRect(list);
    pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (r.right <= r.left || pt.x < 0 || pt.x >= client.right || r.top < wnd::kHeaderHeight || pt.y >= client.bottom) {
        Refuse(step, "cell " + std::to_string(row) + "," + std::to_string(column) + " is not in view (scroll first)");
        return false;
    }
    return true;
}

// ---- the dialog verbs ---------------------------------------------------------------------------
// Each verb's action, after the table below has found its dialog or control.

using VerbAction = void (*)(const sim::Step& step, HWND h, Args& args, unsigned long long delay);

void CloseDialog(const sim::Step& step, HWND dialog, Args&, unsigned long long delay) {
    if (!Usable(step, dialog)) return;
    // The close reaches the dialog as the system menu's close command.
    wnd::Enqueue(dialog, WM_SYSCOMMAND, SC_CLOSE, 0, delay);
}

// Queues the WM_COMMAND a button with that id sends on a click. The id is cut to 16 bits. lParam
// is GetDlgItem's result, which is null when the dialog has no such control.
void SendCommandTo(const sim::Step& step, HWND dialog, Args& args, unsigned long long delay) {
    std::wstring idText;
    long long id = 0;
    if (!args.Token(idText) || !ParseInt(idText, id)) return Refuse(step, "needs a command id");
    wnd::Enqueue(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, static_cast<int>(id))), delay);
}

// "type" queues one WM_CHAR per character, each with lParam 1. "settext" queues one message
// carrying a pointer to a kept copy of the whole text.
void TypeText(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    std::wstring text;
    if (!args.Rest(text)) return Refuse(step, "needs a text");
    HWND focus = FocusWithin(step, h);
    if (!focus) return;
    if (step.verb == "settext") {
        wnd::Enqueue(focus, wnd::WM_QEV_USER_SETTEXT, 0, reinterpret_cast<LPARAM>(Keep(text)), delay);
    } else {
        for (wchar_t c : text) wnd::Enqueue(focus, WM_CHAR, c, 1, delay);
    }
}

// Queues Shift down (when needed) and the key down at `delay`, then the key up and Shift up 50 ms
// later. No WM_CHAR is queued here; TranslateMessage adds it when the loop processes the key down.
void PressKey(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    std::wstring name;
    int vk = 0;
    bool shift = false;
    if (!args.Token(name) || !KeyCode(name, vk, shift)) return Refuse(step, "unknown key");
    HWND focus = FocusWithin(step, h);
    if (!focus) return;
    if (shift) wnd::Enqueue(focus, WM_KEYDOWN, VK_SHIFT, 1, delay);
    wnd::Enqueue(focus, WM_KEYDOWN, static_cast<WPARAM>(vk), 1, delay);
    wnd::Enqueue(focus, WM_KEYUP, static_cast<WPARAM>(vk), 1, delay + 50);
    if (shift) wnd::Enqueue(focus, WM_KEYUP, VK_SHIFT, 1, delay + 50);
}

void ClickControl(const sim::Step& step, HWND h, Args&, unsigned long long delay) {
    // Clicks the centre of the client area.
    if (!OfKind(step, h, {Kind::Button, Kind::Edit, Kind::Combo, Kind::ComboEdit, Kind::Static}, "a button, edit, combo box or static"))
        return;
    MouseClick(h, Centre(h), delay);
}

// The record exists here because the table's UsableControl check ran first.
void TickBox(const sim::Step& step, HWND h, Args&, unsigned long long delay) {
    Window* w = Find(h);
    UINT type = w->style & BS_TYPEMASK;
    if (w->kind != Kind::Button || !(type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                                     type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
        return Refuse(step, "the control is not a check box or radio button");
    MouseClick(h, Centre(h), delay);
}

// "choose" takes a combo or list box; "dblclick-item" takes only a list box. For a list box the
// entry is matched now and its row is clicked at its vertical centre. Example: index 3 with rows
// of 16 gives y = 56.
void ChooseItem(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    const std::string& v = step.verb;
    std::wstring item;
    if (!args.Rest(item)) return Refuse(step, "needs an entry (text or #index)");
    if (!OfKind(step, h, v == "choose" ? std::initializer_list<Kind>{Kind::Combo, Kind::ListBox}
                                       : std::initializer_list<Kind>{Kind::ListBox},
                v == "choose" ? "a combo box or list box" : "a list box"))
        return;
    if (Find(h)->kind == Kind::Combo) {
        // The entry is looked for once the list is open, in what it holds then.
        UserInput().chooses.push_back(std::make_unique<wnd::ChooseRequest>(wnd::ChooseRequest{item, Where(step)}));
        wnd::Enqueue(h, wnd::WM_QEV_USER_CHOOSE, 0, reinterpret_cast<LPARAM>(UserInput().chooses.back().get()), delay);
        return;
    }
    const std::vector<std::wstring>& items = Find(h)->listBox->items;
    int index = wnd::MatchItem(items, item);
    if (index < 0) return Refuse(step, wnd::NoEntry(items, item));
    int itemHeight = wnd::ListBoxItemHeight(h);
    POINT pt{wnd::ClientRect(h).right / 2, index * itemHeight + itemHeight / 2};
    MouseClick(h, pt, delay);
    // The double click and its button up follow the first click by 100 ms.
    if (v == "dblclick-item") {
        wnd::Enqueue(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), delay + 100);
        wnd::Enqueue(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y), delay + 100);
    }
}

void DropDownOrUp(const sim::Step& step, HWND h, Args&, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::Combo}, "a combo box")) return;
    // The list opens or closes when the loop handles the message.
    wnd::Enqueue(h, step.verb == "dropdown" ? wnd::WM_QEV_USER_DROPDOWN : wnd::WM_QEV_USER_CLOSEUP, 0, 0, delay);
}

// The cell is checked before the optional trailing word is read.
void ClickCell(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::ListView}, "a list view")) return;
    std::wstring cell, extra;
    int row = 0, column = 0;
    if (!args.Token(cell) || !Cell(step, cell, row, column)) return;
    POINT pt;
    if (!CellPoint(step, h, row, column, pt)) return;
    args.Token(extra);
    if (step.verb == "click-cell") {
        bool ctrl = extra == L"ctrl";
        if (!extra.empty() && !ctrl) return Refuse(step, "click-cell takes only 'ctrl' after the cell");
        // Control down, button down, button up and Control up all share a due time, so they stay
        // in that order. MK_CONTROL goes into both mouse messages.
        if (ctrl) wnd::Enqueue(h, WM_KEYDOWN, VK_CONTROL, 1, delay);
        MouseClick(h, pt, delay, ctrl ? MK_CONTROL : 0);
        if (ctrl) wnd::Enqueue(h, WM_KEYUP, VK_CONTROL, 1, delay);
        return;
    }
    // A double click: one click at `delay`, then WM_LBUTTONDBLCLK and button up `gap` ms later.
    // The gap is 100 unless given.
    long long gap = 100;
    if (!extra.empty() && (!ParseInt(extra, gap) || gap < 0)) return Refuse(step, "the gap is in milliseconds");
    MouseClick(h, pt, delay);
    wnd::Enqueue(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), delay + static_cast<unsigned long long>(gap));
    wnd::Enqueue(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y), delay + static_cast<unsigned long long>(gap));
}

// The mouse passing over a cell: the cursor moves there and the list gets
// a WM_MOUSEMOVE, which carries the new position as every message does.
void HoverCell(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::ListView}, "a list view")) return;
    std::wstring cell;
    int row = 0, column = 0;
    if (!args.Token(cell) || !Cell(step, cell, row, column)) return;
    POINT pt;
    if (!CellPoint(step, h, row, column, pt)) return;
    wnd::SetCursor(ScreenPoint(h, pt));
    wnd::Enqueue(h, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), delay);
}

// Takes x from the column's label rectangle in row 0 and puts y half a row below the last shown
// row. Example: 10 rows from top 4 with rows of 16 give 6 shown and y = header + 96 + 8. Refused
// when that y is not inside the client area.
void ClickBelowRows(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::ListView}, "a list view")) return;
    Window* w = Find(h);
    std::wstring columnText;
    long long column = 0;
    if (!args.Token(columnText) || !ParseInt(columnText, column) || column < 0 ||
        column >= static_cast<long long>(w->listView->columns.size()))
        return Refuse(step, "needs a column of the list");
    RECT cell = wnd::LVSubItemRect(h, 0, static_cast<int>(column), LVIR_LABEL);
    int rowHeight = wnd::LVRowHeight(h);
    int shown = static_cast<int>(w->listView->rows.size()) - w->listView->top;
    POINT pt{(cell.left + cell.right) / 2, wnd::kHeaderHeight + std::max(shown, 0) * rowHeight + rowHeight / 2};
    if (pt.y >= wnd::ClientRect(h).bottom) return Refuse(step, "the rows fill the list; there is no room below them");
    MouseClick(h, pt, delay);
    if (step.verb != "dblclick-below") return;
    std::wstring gapText;
    long long gap = 100;
    if (args.Token(gapText) && (!ParseInt(gapText, gap) || gap < 0)) return Refuse(step, "the gap is in milliseconds");
    wnd::Enqueue(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y), delay + static_cast<unsigned long long>(gap));
    wnd::Enqueue(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y), delay + static_cast<unsigned long long>(gap));
}

// The row is not clicked. It goes to the list in wParam, and the loop toggles it when the message
// is handled.
void CheckRow(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::ListView}, "a list view")) return;
    Window* w = Find(h);
    std::wstring rowText;
    long long row = 0;
    if (!(w->listView->exStyle & LVS_EX_CHECKBOXES)) return Refuse(step, "the list has no check boxes");
    if (!args.Token(rowText) || !ParseInt(rowText, row) || row < 0 || row >= static_cast<long long>(w->listView->rows.size()))
        return Refuse(step, "needs a row of the list");
    wnd::Enqueue(h, wnd::WM_QEV_USER_CHECKROW, static_cast<WPARAM>(row), 0, delay);
}

// Direction "v" or "h" picks WM_VSCROLL or WM_HSCROLL. Any code name is accepted with either
// direction. The code is followed by SB_ENDSCROLL at the same due time.
void ScrollList(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::ListView}, "a list view")) return;
    std::wstring direction, code;
    args.Token(direction);
    args.Token(code);
    code = win::AsciiFold(code);
    static const std::map<std::wstring, int> codes = {
        {L"lineup", SB_LINEUP},   {L"linedown", SB_LINEDOWN}, {L"pageup", SB_PAGEUP}, {L"pagedown", SB_PAGEDOWN},
        {L"top", SB_TOP},         {L"bottom", SB_BOTTOM},     {L"lineleft", SB_LINELEFT},
        {L"lineright", SB_LINERIGHT}, {L"pageleft", SB_PAGELEFT}, {L"pageright", SB_PAGERIGHT},
        {L"left", SB_LEFT},       {L"right", SB_RIGHT}};
    auto it = codes.find(code);
    if ((direction != L"v" && direction != L"h") || it == codes.end())
        return Refuse(step, "scroll takes v or h and a scroll code");
    wnd::Enqueue(h, direction == L"v" ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(it->second, 0), 0, delay);
    wnd::Enqueue(h, direction == L"v" ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0, delay);
}

// The column travels in wParam and the width in pixels in lParam. A width of 0 is accepted.
void ResizeColumn(const sim::Step& step, HWND h, Args& args, unsigned long long delay) {
    if (!OfKind(step, h, {Kind::ListView}, "a list view")) return;
    std::wstring c, width;
    long long column = 0, pixels = 0;
    if (!args.Token(c) || !args.Token(width) || !ParseInt(c, column) || !ParseInt(width, pixels) || pixels < 0 ||
        column < 0 || column >= static_cast<long long>(Find(h)->listView->columns.size()))
        return Refuse(step, "needs a column of the list and a width");
    wnd::Enqueue(h, wnd::WM_QEV_USER_RESIZE, static_cast<WPARAM>(column), static_cast<LPARAM>(pixels), delay);
}

// What a verb acts on: a dialog named by the step's first word; the control
// the step names, as it is; or that control when it is visible and enabled.
enum class Reach { Dialog, Control, UsableControl };

// One row of the dialog verb table: a verb name, what it reaches and the action called with that
// window.
struct DialogVerb {
    const char* verb;
    Reach reach;
    VerbAction action;
};

// The dialog verbs, as the script parser's verb table lists the script verbs.
const DialogVerb kDialogVerbs[] = {
    {"close", Reach::Dialog, CloseDialog},
    {"sendcommand", Reach::Dialog, SendCommandTo},
    {"type", Reach::Control, TypeText},
    {"settext", Reach::Control, TypeText},
    {"key", Reach::Control, PressKey},
    {"click", Reach::UsableControl, ClickControl},
    {"tick", Reach::UsableControl, TickBox},
    {"choose", Reach::UsableControl, ChooseItem},
    {"dblclick-item", Reach::UsableControl, ChooseItem},
    {"dropdown", Reach::UsableControl, DropDownOrUp},
    {"closeup", Reach::UsableControl, DropDownOrUp},
    {"click-cell", Reach::UsableControl, ClickCell},
    {"dblclick-cell", Reach::UsableControl, ClickCell},
    {"click-below", Reach::UsableControl, ClickBelowRows},
    {"hover-cell", Reach::UsableControl, HoverCell},
    {"dblclick-below", Reach::UsableControl, ClickBelowRows},
    {"check-row", Reach::UsableControl, CheckRow},
    {"scroll", Reach::UsableControl, ScrollList},
    {"resize-column", Reach::UsableControl, ResizeColumn},
};

void Perform(const sim::Step& step, unsigned long long delay);

// Verbs not in the table are dropped without a report. Dialog verbs take one dialog token. The
// others resolve a dialog and a control, and UsableControl verbs also check that the control can
// be used. The action reads whatever arguments remain.
void PerformOnControl(const sim::Step& step, unsigned long long delay) {
    const DialogVerb* found = nullptr;
    for (const DialogVerb& d : kDialogVerbs)
        if (step.verb == d.verb) found = &d;
    if (!found) return;
    Args args{step.arg};
    HWND h = nullptr;
    if (found->reach == Reach::Dialog) {
        std::wstring token;
        std::string error;
        h = args.Token(token) ? ResolveDialog(token, error) : nullptr;
        if (!h) return Refuse(step, error.empty() ? "needs a dialog" : error);
    } else {
        h = Target(step, args);
        if (!h) return;
        if (found->reach == Reach::UsableControl && !Usable(step, h)) return;
    }
    found->action(step, h, args, delay);
}

// Performs one input step, adding `delay` to the due time of every message it queues.
void Perform(const sim::Step& step, unsigned long long delay) {
    if (sim::PerformInstant(step)) return;
    if (step.verb == "wait") {
        long long ms = 0;
        // "wait" moves the clock directly instead of queuing anything, so messages queued with
        // delays within that time become due.
        if (!ParseInt(step.arg, ms) || ms < 0) return Refuse(step, "wait takes milliseconds");
        win::AdvanceClock(static_cast<unsigned long long>(ms));
        return;
    }
    if (step.verb == "focus-drawing") {
        HWND view = afx::DrawingView();
        if (!view) return Refuse(step, "the host has no drawing view");
        wnd::Enqueue(view, wnd::WM_QEV_FOCUS_DRAWING, 0, 0, delay);
        return;
    }
    // Example: "also +200 click Main OK" performs the click with 200 ms added to `delay`. Without
    // a leading +MS, pos goes back so the first word is read as the inner verb.
    if (step.verb == "also") {
        std::wstring rest = step.arg;
        unsigned long long extra = 0;
        Args args{rest};
        std::wstring first;
        size_t mark = args.pos;
        if (args.Token(first) && first.size() > 1 && first[0] == L'+') {
            long long ms = 0;
            if (!ParseInt(first.substr(1), ms) || ms < 0) return Refuse(step, "also +MS takes milliseconds");
            extra = static_cast<unsigned long long>(ms);
        } else {
            args.pos = mark;
        }
        args.SkipBlanks();
        std::optional<sim::Step> inner;
        std::string error;
        // An inner "also" is refused, so groups cannot nest.
        if (!sim::ParseScriptLine(rest.substr(args.pos), step.line, step.origin, inner, error) || !inner ||
            !IsInputVerb(inner->verb) || inner->verb == "also")
            return Refuse(step, "also needs an input step after it" + (error.empty() ? std::string() : ": " + error));
        return Perform(*inner, delay + extra);
    }
    auto extra = ExtraVerbs().find(step.verb);
    if (extra != ExtraVerbs().end()) return extra->second(step, delay);
    PerformOnControl(step, delay);
}

// Escapes the same way Args::Token reads back: a"b becomes "a\"b".
std::wstring Quote(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// A pending GroupNext applies only to the very next push, then resets to -1. Example:
// GroupNext(150) then Click(h) pushes "also +150 click @N -". The menu and message-box helpers
// call PushLine directly and leave it pending.
void Push(const std::wstring& line) {
    int delay = UserInput().groupDelay;
    UserInput().groupDelay = -1;
    if (delay >= 0)
        sim::Script::Get().PushLine(L"also +" + std::to_wstring(delay) + L" " + line);
    else
        sim::Script::Get().PushLine(line);
}

// "@N -" names the window both as the dialog and, through "-", as the control.
std::wstring On(HWND window) { return Ref(window) + L" -"; }

}  // namespace

// The keep-focus protocol when the user turns to the drawing: a modeless
// dialog holding the focus is asked first and keeps it when it answers TRUE.
void KeepFocusOrGoToDrawing() {
    // Asks only when the focus's top-level window is a visible dialog with no modal frame. The
    // answer is recorded whatever it is, and only TRUE keeps the focus. Otherwise the focus moves
    // to the drawing view when it exists and can take the focus.
    HWND view = afx::DrawingView();
    HWND focus = wnd::Focus();
    HWND top = wnd::TopLevelOf(focus);
    Window* d = Find(top);
    if (d && d->dialog && d->Visible() && !wnd::ModalFrameOf(top)) {
        LRESULT answer = wnd::Send(top, 0x7101, 0, 0);
        UserInput().keepFocus.push_back({top, answer});
        if (answer == TRUE) return;
    }
    if (view && wnd::Focusable(view)) wnd::MoveFocus(view);
}

bool IsInputVerb(const std::string& verb) {
    if (sim::IsInstantVerb(verb)) return true;
    for (const char* v : kInputVerbs)
        if (verb == v) return true;
    return ExtraVerbs().count(verb) != 0;
}

// A later registration for the same verb replaces the earlier action. The verb is also registered
// with the script parser as taking text.
void RegisterInputVerb(const std::string& verb, std::function<void(const sim::Step&, unsigned long long)> perform) {
    ExtraVerbs()[verb] = std::move(perform);
    sim::RegisterVerb({verb, sim::ArgShape::Text, false, {}});
}

void SetWindowNamer(std::function<HWND(HWND, const std::wstring&)> namer) { Namer() = std::move(namer); }

// For verbs of other modules: resolves the DLG CTRL at the start of the argument and returns the
// remaining text, blanks before it skipped, or an empty string.
HWND StepTarget(const sim::Step& step, std::wstring& rest) {
    Args args{step.arg};
    HWND h = Target(step, args);
    args.SkipBlanks();
    rest = args.pos < step.arg.size() ? step.arg.substr(args.pos) : std::wstring();
    return h;
}

void RefuseStep(const sim::Step& step, const std::string& why) { Refuse(step, why); }

bool StepCanReach(const sim::Step& step, HWND window) { return Usable(step, window); }

void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned long long delay) {
    wnd::Enqueue(window, message, wParam, lParam, delay);
}

void MoveCursorTo(HWND window, POINT client) { wnd::SetCursor(ScreenPoint(window, client)); }

// Performs one instant step. Returns false without touching the script when the next step is not
// instant.
bool TakeInstant() {
    sim::Script& script = sim::Script::Get();
    const sim::Step* next = script.Peek();
    if (!next || !sim::IsInstantVerb(next->verb)) return false;
    std::optional<sim::Step> step = script.Take();
    sim::PerformInstant(*step);
    return true;
}

// Takes one step and every "also" step right after it, so all their messages are queued before the
// loop runs any of them. Each is performed with delay 0 plus its own +MS.
void TakeInput() {
    sim::Script& script = sim::Script::Get();
    std::optional<sim::Step> step = script.Take();
    if (!step) return;
    Perform(*step, 0);
    while (const sim::Step* next = script.Peek()) {
        if (next->verb != "also") break;
        std::optional<sim::Step> grouped = script.Take();
        Perform(*grouped, 0);
    }
}

}  // namespace afx::user

namespace afx::user {

const std::vector<KeepFocusRecord>& KeepFocusAnswers() { return UserInput().keepFocus; }

// The decimal handle after '@', which ByHandle reads back.
std::wstring Ref(HWND window) { return L"@" + std::to_wstring(reinterpret_cast<uintptr_t>(window)); }

void Click(HWND control) { Push(L"click " + On(control)); }
void Tick(HWND checkBox) { Push(L"tick " + On(checkBox)); }
void Type(HWND window, const std::wstring& text) { Push(L"type " + On(window) + L" " + Quote(text)); }
void SetText(HWND window, const std::wstring& text) { Push(L"settext " + On(window) + L" " + Quote(text)); }
// "#index" picks an entry by position. The text overload quotes the entry so blanks and quotes
// survive Args::Rest.
void Choose(HWND control, int index) { Push(L"choose " + On(control) + L" #" + std::to_wstring(index)); }
void Choose(HWND control, const std::wstring& item) { Push(L"choose " + On(control) + L" " + Quote(item)); }
void OpenDropDown(HWND combo) { Push(L"dropdown " + On(combo)); }
void CloseDropDown(HWND combo) { Push(L"closeup " + On(combo)); }
void DoubleClickItem(HWND listBox, int index) { Push(L"dblclick-item " + On(listBox) + L" #" + std::to_wstring(index)); }
// The key name is written unquoted, since PressKey reads it as one token.
void Key(HWND window, const std::wstring& key) { Push(L"key " + On(window) + L" " + key); }
void ClickCell(HWND list, int row, int column, bool ctrl) {
    Push(L"click-cell " + On(list) + L" " + std::to_wstring(row) + L"," + std::to_wstring(column) + (ctrl ? L" ctrl" : L""));
}
void DoubleClickCell(HWND list, int row, int column, unsigned gapMs) {
    Push(L"dblclick-cell " + On(list) + L" " + std::to_wstring(row) + L"," + std::to_wstring(column) + L" " +
         std::to_wstring(gapMs));
}
void HoverCell(HWND list, int row, int column) {
    Push(L"hover-cell " + On(list) + L" " + std::to_wstring(row) + L"," + std::to_wstring(column));
}
void ClickBelowRows(HWND list, int column) { Push(L"click-below " + On(list) + L" " + std::to_wstring(column)); }
void DoubleClickBelowRows(HWND list, int column) { Push(L"dblclick-below " + On(list) + L" " + std::to_wstring(column)); }
void CheckRow(HWND list, int row) { Push(L"check-row " + On(list) + L" " + std::to_wstring(row)); }
void Scroll(HWND list, bool vertical, const std::wstring& code) {
    Push(L"scroll " + On(list) + (vertical ? L" v " : L" h ") + code);
}
void ResizeColumn(HWND list, int column, int width) {
    Push(L"resize-column " + On(list) + L" " + std::to_wstring(column) + L" " + std::to_wstring(width));
}
// Dialog verbs take only the dialog reference, with no control.
void CloseBox(HWND dialog) { Push(L"close " + Ref(dialog)); }
void SendCommand(HWND dialog, UINT id) { Push(L"sendcommand " + Ref(dialog) + L" " + std::to_wstring(id)); }
void Wait(unsigned milliseconds) { Push(L"wait " + std::to_wstring(milliseconds)); }
void FocusDrawing() { Push(L"focus-drawing"); }
void MenuChoice(UINT id) { sim::Script::Get().PushLine(L"menu " + std::to_wstring(id)); }
void MenuDismiss() { sim::Script::Get().PushLine(L"menu dismiss"); }
void MessageBoxAnswer(int answer) {
    // Any answer other than OK, Cancel or Yes is written as "no".
    const wchar_t* word = answer == IDOK ? L"ok" : answer == IDCANCEL ? L"cancel" : answer == IDYES ? L"yes" : L"no";
    sim::Script::Get().PushLine(std::wstring(L"msgbox ") + word);
}
void GroupNext(unsigned delayMs) { UserInput().groupDelay = static_cast<int>(delayMs); }

}  // namespace afx::user

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace afx::user {
// Registers each input verb with the parser; focus-drawing takes no argument. The run reset clears
// UserState, including kept texts and choose requests. ExtraVerbs and the namer are not reset.
void StartUser() {
    for (const char* v : kInputVerbs)
        sim::RegisterVerb({v, std::string(v) == "focus-drawing" ? sim::ArgShape::None : sim::ArgShape::Text, false, {}});
    sim::RegisterVerb({"menu", sim::ArgShape::Text, false, {}});
    sim::RegisterModuleHooks({"afx-user", [] { UserInput() = UserState(); }, nullptr});
}
}  // namespace afx::user
