// The simulated user of dialogs, and the host's main loop that serves it.
// Session scripts name windows by dialog caption and control id; tests use
// the functions below, which queue the same script steps addressed by
// window handle.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "afx/winuser.h"
#include "sim/script.h"

namespace afx {

// Called around every message the host's main loop dispatches (the host
// installs its dispatch checks here).
struct DispatchHooks {
    std::function<void()> begin;
    std::function<void(const std::string&)> end;
};
void SetTopLevelDispatchHooks(const DispatchHooks& hooks);
// Work of the window system at the end of every top-level dispatch.
void EndTopLevelDispatch();

// The host's main loop: dispatches every queued message (with the keyboard
// pre-translation walk), jumping the clock to messages queued for later, and
// takes the script's input steps while they come next. Returns when the
// queue is empty and the next step (if any) is not an input step.
void RunHostLoop();

// The pieces of a loop of another framework (the forms library's application
// loop): a blocking wait that takes the script's input steps, the removal of
// a due message without waiting, and what the framework's own loops do with
// one message (the pre-translation walk, translation, dispatch).
enum class LoopWait { Message, Idle, HostAction, Stray };
LoopWait WaitForInput(MSG* msg);
bool TakeDueMessage(MSG* msg);
void ProcessLoopMessage(MSG& msg);

}  // namespace afx

namespace afx::user {

// Whether a script verb is an input step taken by message loops.
bool IsInputVerb(const std::string& verb);

// Input verbs of other modules (the forms library's tabs, right clicks and
// links): taken by the same loops, performed by `perform` with the delay of
// their group.
void RegisterInputVerb(const std::string& verb, std::function<void(const sim::Step&, unsigned long long delay)> perform);
// Windows that another module names (the forms library's component names):
// asked for a dialog (scope null) or a control inside `scope` when no window
// has that caption.
void SetWindowNamer(std::function<HWND(HWND scope, const std::wstring& name)> namer);
// For such verbs: the window a step names with DLG CTRL at the start of its
// argument (null, with the step refused, when there is none), and the rest
// of the argument.
HWND StepTarget(const sim::Step& step, std::wstring& rest);
// Refuses a step (a Misuse naming its line).
void RefuseStep(const sim::Step& step, const std::string& why);
// Whether the user can reach the window (refusing the step when not).
bool StepCanReach(const sim::Step& step, HWND window);
// Queues a message of the simulated user, the cursor at `client` of the window.
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned long long delay);
void MoveCursorTo(HWND window, POINT client);

// "@<handle>": a window named by handle in a script line.
std::wstring Ref(HWND window);

// Each of these queues one script step.
void Click(HWND control);
void Tick(HWND checkBox);
void Type(HWND window, const std::wstring& text);     // into the focus window, which must be window or inside it
void SetText(HWND window, const std::wstring& text);  // the user replacing the focus window's whole text
void Choose(HWND control, int index);                 // a combo or list box entry by position
void Choose(HWND control, const std::wstring& item);  // ... or by text
void OpenDropDown(HWND combo);
void CloseDropDown(HWND combo);                       // closes the open list without a choice
void DoubleClickItem(HWND listBox, int index);
void Key(HWND window, const std::wstring& key);       // "enter", "escape", "tab", "shift-tab", "space", ...
void ClickCell(HWND list, int row, int column, bool ctrl = false);
void DoubleClickCell(HWND list, int row, int column, unsigned gapMs = 100);
void ClickBelowRows(HWND list, int column);
void HoverCell(HWND list, int row, int column);         // the mouse passes over a cell
void DoubleClickBelowRows(HWND list, int column);
void CheckRow(HWND list, int row);
void Scroll(HWND list, bool vertical, const std::wstring& code);  // "linedown", "pageup", ...
void ResizeColumn(HWND list, int column, int width);
void CloseBox(HWND dialog);
void SendCommand(HWND dialog, UINT id);
void Wait(unsigned milliseconds);
void FocusDrawing();
void MenuChoice(UINT id);
void MenuDismiss();
void MessageBoxAnswer(int answer);  // IDOK, IDCANCEL, IDYES, IDNO
// The next step pushed is grouped with the one before it: the loop that
// takes the first queues both, the second `delayMs` later.
void GroupNext(unsigned delayMs);

// Runs the host's main loop (tests of modeless dialogs).
inline void RunMainLoop() { afx::RunHostLoop(); }

// Answers of the keep-focus question, for tests: one entry per dialog asked.
struct KeepFocusRecord {
    HWND dialog;
    LRESULT answer;
};
const std::vector<KeepFocusRecord>& KeepFocusAnswers();

}  // namespace afx::user
