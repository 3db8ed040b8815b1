// Internals of the headless window system, shared by its source files.
// Window records are looked up by handle after every call that may run
// program code, since any handler may destroy any window.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/CWnd.h"
#include "afx/controls.h"
#include "afx/user.h"

namespace afx::wnd {

enum class Kind { Generic, Dialog, Button, Edit, Combo, ComboEdit, ListBox, ListView, Header, Static };

struct EditData {
    int selStart = 0;
    int selEnd = 0;
    int limit = 30000;
};

struct ButtonData {
    int check = BST_UNCHECKED;
    bool highlighted = false;
};

struct ListData {  // list box and the list of a combo box
    std::vector<std::wstring> items;
    std::vector<LPARAM> data;
    int sel = -1;
};

struct ComboData {
    ListData list;
    HWND edit = nullptr;   // inner edit of a drop-down combo
    bool dropped = false;
    int limit = 30000;
};

struct LVColumn {
    std::wstring title;
    int width = 0;
    int format = LVCFMT_LEFT;
};

struct LVRow {
    std::vector<std::wstring> texts;  // one per column at most; missing entries read ""
    UINT state = 0;
    bool checked = false;
    LPARAM data = 0;
};

struct ListViewData {
    std::vector<LVColumn> columns;
    std::vector<LVRow> rows;
    DWORD exStyle = 0;
    int top = 0;        // first visible row
    int hscroll = 0;    // horizontal scroll offset in pixels
    HWND header = nullptr;
};

struct DialogData {
    UINT templateId = 0;
    int defId = 0;            // 0: none
    HWND focusControl = nullptr;  // the control that gets the focus when the dialog is shown
};

struct Window {
    HWND handle = nullptr;
    Kind kind = Kind::Generic;
    std::wstring className;
    CWnd* object = nullptr;   // the attached (permanent) C++ object
    HWND parent = nullptr;    // child windows
    HWND owner = nullptr;     // top-level windows
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;
    HFONT font = nullptr;
    HMENU menu = nullptr;
    RECT rect{};              // children: in the parent's client coordinates; top-level: screen
    std::vector<HWND> children;  // creation order, which is the tab order of a dialog
    bool destroying = false;
    std::unique_ptr<EditData> edit;
    std::unique_ptr<ButtonData> button;
    std::unique_ptr<ListData> listBox;
    std::unique_ptr<ComboData> combo;
    std::unique_ptr<ListViewData> listView;
    std::unique_ptr<DialogData> dialog;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
};

// Messages private to the stand-in: what the simulated user does that has no
// single window message of its own, and reflection.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
constexpr UINT WM_QEV_USER_SETTEXT = 0xB101;   // lParam: const std::wstring*
constexpr UINT WM_QEV_USER_CHOOSE = 0xB102;    // lParam: const ChooseRequest*
constexpr UINT WM_QEV_USER_DROPDOWN = 0xB103;
constexpr UINT WM_QEV_USER_CLOSEUP = 0xB104;
constexpr UINT WM_QEV_USER_CHECKROW = 0xB105;  // wParam: row
constexpr UINT WM_QEV_USER_RESIZE = 0xB106;    // wParam: column, lParam: width
constexpr UINT WM_QEV_FOCUS_DRAWING = 0xB120;  // at the drawing view: the user turns to the drawing
constexpr UINT LVM_QEV_GETTEXT = 0xB110;       // wParam: row, lParam: LVTextRequest*
struct LVTextRequest {
    int column;
    std::wstring* text;
};

// ---- records ---------------------------------------------------------------------
Window* Find(HWND h);
Kind KindOfClass(const std::wstring& className, DWORD style);
// Creates the record (no messages sent). parentOrOwner is the parent of a
// child window and the owner of a top-level one.
HWND NewWindow(const std::wstring& className, const std::wstring& text, DWORD style, DWORD exStyle,
               const RECT& rect, HWND parentOrOwner, UINT id);
// Creates a window as CreateWindowEx does: record, attached object, the
// inner windows of combo boxes and list views, WM_CREATE.
HWND CreateWindowFull(const std::wstring& className, const std::wstring& text, DWORD style, DWORD exStyle,
                      const RECT& rect, HWND parentOrOwner, UINT id, CWnd* object);
void AttachObject(HWND h, CWnd* object);
void DetachObject(HWND h);
std::vector<HWND> TopLevelWindows();
HWND TopLevelOf(HWND h);
bool IsInside(HWND h, HWND ancestor);  // h is ancestor or one of its descendants
std::vector<HWND> Descendants(HWND h);  // pre-order, creation order
bool IsUsable(HWND h, std::string& why);  // visible, enabled, not modal-disabled (with every ancestor)

// ---- messages ----------------------------------------------------------------------
LRESULT Send(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// The window class's own behaviour (what DefWindowProc runs).
LRESULT ClassProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// What every window does: text, font, close.
LRESULT DefaultProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HeaderProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND notification from a control to its parent.
void NotifyParent(HWND control, UINT code);
// WM_NOTIFY from a control to its parent; the header fields are filled in.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);
// A control message at a window of another class: recorded, answers `result`.
LRESULT WrongClass(HWND h, UINT message, LRESULT result);

// ---- focus ----------------------------------------------------------------------------
HWND Focus();
// One focus transition: kill-focus to the former window, set-focus to the
// new one unless a nested transition took over.
HWND MoveFocus(HWND to);
bool Focusable(HWND h);
// Focus for a dialog being shown: its remembered control if still valid,
// otherwise its first visible, enabled tab stop.
void ActivateDialog(HWND dialog);
HWND FirstTabStop(HWND dialog);
HWND NextTabStop(HWND dialog, HWND from, bool backwards);
void RememberDialogFocus(HWND focus);

// ---- show and destroy -------------------------------------------------------------------
BOOL Show(HWND h, int command);
BOOL Destroy(HWND h);

// ---- geometry ----------------------------------------------------------------------------
POINT ClientOrigin(HWND h);     // screen position of the client area's top-left
RECT ClientRect(HWND h);        // (0, 0, width, height)
RECT ScreenRect(HWND h);
LONG FontHeightOf(HWND h);      // absolute height of the window's font

// ---- text ------------------------------------------------------------------------------------
std::wstring TextOf(HWND h);    // through WM_GETTEXT

// ---- combo and edit internals shared with the simulated user ------------------------------------
HWND ComboOf(HWND h);           // the combo box of a combo's inner edit, or h itself when a combo
void EditReplaceSelection(HWND edit, const std::wstring& text, bool user);
void ComboDrop(HWND combo, bool open, bool notify);
void ComboChoose(HWND combo, int index);
// The user's choice of an entry by its text or "#index": the combo's list
// is opened first, as a user does (the dialog may fill it then), and the
// entry is looked for in what the list then holds. `step` names the script
// line for a refusal.
struct ChooseRequest {
    std::wstring item;
    std::string step;
};
// The index of `item` in `items`: "#N" by position, else the exact text,
// else the text with case folded; -1 when none.
int MatchItem(const std::vector<std::wstring>& items, const std::wstring& item);
// "no entry ...; the list holds ..." for a refusal.
std::string NoEntry(const std::vector<std::wstring>& items, const std::wstring& item);
void ComboCloseWithoutChoice(HWND combo);
void ComboTypeChar(HWND combo, wchar_t ch);
void ComboUserSetText(HWND combo, const std::wstring& text);

// ---- list box internals -------------------------------------------------------------------------------
int ListBoxItemHeight(HWND list);

// ---- list view internals -----------------------------------------------------------------------------
int LVRowHeight(HWND list);
constexpr int kHeaderHeight = 24;
constexpr int kScrollBarSize = 17;  // the width of a vertical bar, the height of a horizontal one
// The scroll bars a list view of that outer size shows: one for each
// direction its content does not fit, each taking room from the other.
struct LVBars {
    bool horizontal = false, vertical = false;
};
LVBars LVScrollBars(HWND list, int width, int height);
RECT LVSubItemRect(HWND list, int row, int column, int area);
int LVColumnAt(HWND list, int x);
void LVHitTest(HWND list, LVHITTESTINFO& info);
bool LVSetState(HWND list, int row, UINT state, UINT mask);
void LVToggleCheck(HWND list, int row);
void LVResizeColumn(HWND list, int column, int width);

// ---- temporary wrappers -------------------------------------------------------------------------------
CWnd* TemporaryWrapper(HWND h);

// ---- queue and loops ------------------------------------------------------------------------------------
void Enqueue(HWND h, UINT message, WPARAM wParam, LPARAM lParam, unsigned long long delayMs);
void SetCursor(POINT screen);
enum class WaitResult { Message, Idle, HostAction, Stray };
// A blocking wait: the next due message, jumping the clock to queued ones
// and taking the script's input steps when the queue is empty.
WaitResult WaitForMessage(MSG* out, HWND filter, UINT min, UINT max);
// The walk from the message's window up to the main frame; TRUE when a
// window's PreTranslateMessage took the message.
bool PreTranslateWalk(MSG& msg);
// What a framework loop does with one retrieved message.
void ProcessMessage(MSG& msg);
// The earliest due message, removed; false when none is due (no waiting).
bool TakeDueMessage(MSG* out);

// ---- run state -----------------------------------------------------------------------------------------
struct ModalFrame {
    HWND dialog = nullptr;
    bool ended = false;
    INT_PTR result = IDCANCEL;
};
std::vector<ModalFrame>& ModalStack();
ModalFrame* ModalFrameOf(HWND dialog);

}  // namespace afx::wnd

namespace afx::user {
// Takes the script's next input step (and the steps grouped with it) and
// turns them into queued messages.
void TakeInput();
// Performs the next step when it is an instant one (a picture): the user
// takes it before time moves on. False when the next step is another.
bool TakeInstant();
// The keep-focus protocol when the user turns to the drawing.
void KeepFocusOrGoToDrawing();
}  // namespace afx::user

// Access to CWnd's private parts for the window system.
struct CWndAccess {
    static void SetTemporary(CWnd* w, bool t) { w->m_temporary = t; }
    static void PostNcDestroy(CWnd* w) { w->PostNcDestroy(); }
};
