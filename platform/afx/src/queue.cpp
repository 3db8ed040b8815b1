// The message queue on the virtual clock, the message loops (the host's main
// loop and the modal loops) with the keyboard pre-translation walk, and the
// plug-in-facing PeekMessage/GetMessage family.
#include <algorithm>
#include <set>

#include "afx/user.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/windows.h"
#include "wnd.h"

namespace afx::wnd {
namespace {

// A posted message with its due time on the virtual clock and a sequence number. The sequence
// keeps messages with the same due time in posting order.
struct Queued {
    MSG msg;
    unsigned long long due;
    unsigned long long seq;
};

// Everything the queue shares: the pending messages, the last retrieved message (for GetMessagePos
// and GetMessageTime), the cursor position stamped into each new message, the keys held down as
// seen through retrieved key messages, and the dispatch hooks.
struct QueueState {
    std::vector<Queued> queue;  // ordered by (due, seq)
    unsigned long long seq = 0;
    MSG last{};
    POINT cursor{960, 540};
    std::set<int> keysDown;
    DispatchHooks hooks;
};

// Allocated once and kept for the whole process. The run reset in StartQueue assigns a fresh
// QueueState into it, so references to it stay valid.
QueueState& MessageQueue() {
    static QueueState* state = new QueueState();
    return *state;
}

// A filter window matches itself and any window inside it. As in Win32, the range applies only
// when min or max is nonzero. WM_QUIT passes any range, so a loop filtering only key messages
// still sees the quit.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter && !IsInside(m.hwnd, filter)) return false;
    if ((min || max) && (m.message < min || m.message > max) && m.message != WM_QUIT) return false;
    return true;
}

// Runs only when a message is removed, so peeking never changes the last message or the key state.
void Retrieved(const MSG& m) {
    QueueState& q = MessageQueue();
    q.last = m;
    if (m.message == WM_KEYDOWN) q.keysDown.insert(static_cast<int>(m.wParam));
    if (m.message == WM_KEYUP) q.keysDown.erase(static_cast<int>(m.wParam));
}

// The earliest due message that matches; messages for dead windows are
// dropped on the way.
bool TakeDue(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    // Since the queue is sorted by due time, the scan stops at the first entry not yet due.
    // Messages with a null window are kept. The message time is the low 32 bits of its due time.
    // Without `remove`, the entry stays queued and no state changes.
    QueueState& q = MessageQueue();
    unsigned long long now = win::ClockNow();
    for (auto it = q.queue.begin(); it != q.queue.end();) {
        if (it->due > now) break;
        // Messages for windows without a record are erased even when they do not match the filter.
        if (it->msg.hwnd && !Find(it->msg.hwnd)) {
            it = q.queue.erase(it);
            continue;
        }
        if (Matches(it->msg, filter, min, max)) {
            MSG m = it->msg;
            m.time = static_cast<DWORD>(it->due & 0xFFFFFFFFull);
            if (remove) {
                q.queue.erase(it);
                Retrieved(m);
            }
            *out = m;
            return true;
        }
        ++it;
    }
    return false;
}

// Due time of the next matching message still in the future, 0 when none.
unsigned long long NextDue(HWND filter, UINT min, UINT max) {
    // The queue is sorted, so the first future match is the earliest. It is due after `now`, so it
    // is never 0, which leaves 0 free to mean none.
    unsigned long long now = win::ClockNow();
    for (const Queued& e : MessageQueue().queue)
        if (e.due > now && Matches(e.msg, filter, min, max)) return e.due;
    return 0;
}

// A blocking wait also jumps to the next worker thread's wake-up when that
// comes first; AdvanceClock runs the worker on the way.
unsigned long long NextEvent(HWND filter, UINT min, UINT max) {
    // Example: a message due at 500 and a worker waking at 300 give 300. A wake-up at or before
    // now gives now + 1, so the clock always moves forward.
    unsigned long long due = NextDue(filter, min, max);
    unsigned long long wake = 0;
    if (win::NextWorkerWake(wake) && (!due || wake < due)) return std::max(wake, win::ClockNow() + 1);
    return due;
}

}  // namespace

// Stamps the message with the current cursor position and gives it a due time of now plus the
// delay. upper_bound on (due, seq) keeps the queue sorted. Because seq only grows, a new message
// goes after every message with the same due time. The message time is filled in only when the
// message is taken.
void Enqueue(HWND h, UINT message, WPARAM wParam, LPARAM lParam, unsigned long long delayMs) {
    QueueState& q = MessageQueue();
    Queued e;
    e.msg = MSG{h, message, wParam, lParam, 0, q.cursor};
    e.due = win::ClockNow() + delayMs;
    e.seq = ++q.seq;
    auto at = std::upper_bound(q.queue.begin(), q.queue.end(), e, [](const Queued& a, const Queued& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    q.queue.insert(at, e);
}

void SetCursor(POINT screen) { MessageQueue().cursor = screen; }

// Tries, in order: a due message (removed), an instant script step, a jump of the clock to the
// next event, and a script input step turned into queued messages. When none applies, it reports
// Idle for an empty script. Otherwise it reports HostAction when the next verb is registered as a
// host action, else Stray.
WaitResult WaitForMessage(MSG* out, HWND filter, UINT min, UINT max) {
    for (;;) {
        if (TakeDue(out, filter, min, max, true)) return WaitResult::Message;
        // Instant steps run before the clock moves, so they happen at the current time.
        if (user::TakeInstant()) continue;
        if (unsigned long long due = NextEvent(filter, min, max)) {
            // Example: now 1000 and next event 1250 advance the clock by 250.
            win::AdvanceClock(due - win::ClockNow());
            continue;
        }
        const sim::Step* next = sim::Script::Get().Peek();
        if (!next) return WaitResult::Idle;
        if (user::IsInputVerb(next->verb)) {
            user::TakeInput();
            continue;
        }
        const sim::VerbInfo* info = sim::FindVerb(next->verb);
        return info && info->hostAction ? WaitResult::HostAction : WaitResult::Stray;
    }
}

// Offers the message to each window's CWnd object, going from its window up through parents (for
// child windows) or owners (for top-level windows). The walk stops after the main window. It
// returns true as soon as one PreTranslateMessage takes the message.
bool PreTranslateWalk(MSG& msg) {
    HWND h = msg.hwnd;
    HWND stop = afx::MainWindow();
    while (h) {
        Window* w = Find(h);
        if (!w) return false;
        // `next` is taken before the call so the walk can go on even when the call destroys this
        // window's record.
        HWND next = w->IsChild() ? w->parent : w->owner;
        if (CWnd* object = w->object) {
            if (object->PreTranslateMessage(&msg)) return true;
            // When the record survives, `next` is read again, since the handler may have changed
            // the window's parent or owner.
            if (Window* again = Find(h)) next = again->IsChild() ? again->parent : again->owner;
        }
        if (h == stop) break;
        h = next;
    }
    return false;
}

// WM_QUIT is never dispatched. Other messages are translated (which may queue a WM_CHAR) and
// dispatched only when no pre-translate walk took them.
void ProcessMessage(MSG& msg) {
    if (msg.message == WM_QUIT) return;
    if (!PreTranslateWalk(msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

bool TakeDueMessage(MSG* out) { return TakeDue(out, nullptr, 0, 0, true); }

DispatchHooks& Hooks() { return MessageQueue().hooks; }

}  // namespace afx::wnd

// ---- the host's main loop -------------------------------------------------------------------------

namespace afx {

// The hooks live in the queue state, and StartQueue's reset keeps them, so setting them once lasts
// across runs.
void SetTopLevelDispatchHooks(const DispatchHooks& hooks) { wnd::Hooks() = hooks; }

LoopWait WaitForInput(MSG* msg) {
    switch (wnd::WaitForMessage(msg, nullptr, 0, 0)) {
    case wnd::WaitResult::Message: return LoopWait::Message;
    case wnd::WaitResult::HostAction: return LoopWait::HostAction;
    case wnd::WaitResult::Stray: return LoopWait::Stray;
    default: return LoopWait::Idle;
    }
}

bool TakeDueMessage(MSG* msg) { return wnd::TakeDueMessage(msg); }

void ProcessLoopMessage(MSG& msg) { wnd::ProcessMessage(msg); }

// Runs until neither the queue nor the script has work. Each message is dispatched between the
// begin and end hooks. Unlike WaitForMessage it advances only to queued messages, not to worker
// wake-ups. It returns on an empty script or any non-input step, leaving that step in the script.
void RunHostLoop() {
    for (;;) {
        MSG msg;
        if (wnd::TakeDue(&msg, nullptr, 0, 0, true)) {
            DispatchHooks& hooks = wnd::Hooks();
            if (hooks.begin) hooks.begin();
            wnd::ProcessMessage(msg);
            // With no end hook, EndTopLevelDispatch closes the dispatch instead.
            if (hooks.end)
                hooks.end("a message of the main loop");
            else
                EndTopLevelDispatch();
            continue;
        }
        if (user::TakeInstant()) continue;
        if (unsigned long long due = wnd::NextDue(nullptr, 0, 0)) {
            win::AdvanceClock(due - win::ClockNow());
            continue;
        }
        const sim::Step* next = sim::Script::Get().Peek();
        if (next && user::IsInputVerb(next->verb)) {
            user::TakeInput();
            continue;
        }
        return;
    }
}

}  // namespace afx

// ---- Win32 ------------------------------------------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window posts a thread message. A window without a record gets an advisory, nothing is
    // queued, and the result is FALSE. Delay 0 makes the message due now, after everything already
    // due at this time.
    if (hwnd && !afx::wnd::Find(hwnd)) {
        sim::Advisory("afx", "message-to-dead-window", "a message was posted to a window that does not exist");
        return FALSE;
    }
    afx::wnd::Enqueue(hwnd, message, wParam, lParam, 0);
    return TRUE;
}

// The exit code travels in wParam. The quit is queued like any message, so messages posted before
// it are taken first.
void PostQuitMessage(int exitCode) { afx::wnd::Enqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0); }

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MSG m;
    bool remove = (removeFlags & PM_REMOVE) != 0;
    // `msg` may be null. Only the host loop is meant to remove WM_QUIT; anyone else removing it
    // gets an advisory.
    if (afx::wnd::TakeDue(&m, hwnd, filterMin, filterMax, remove)) {
        if (msg) *msg = m;
        if (remove && m.message == WM_QUIT)
            sim::Advisory("afx", "quit-swallowed", "a loop other than the host's removed WM_QUIT");
        return TRUE;
    }
    // Time passes while a loop finds nothing due, never past the next message.
    win::AdvanceClock(1);
    return FALSE;
}

// When the wait ends without a message (idle, host action or stray step), this reports misuse and
// returns a made-up WM_QUIT so the caller's loop ends with FALSE.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    MSG m;
    afx::wnd::WaitResult r = afx::wnd::WaitForMessage(&m, hwnd, filterMin, filterMax);
    if (r != afx::wnd::WaitResult::Message) {
        sim::Misuse("afx", "message-loop-idle", "GetMessage waits, but the script has no input for it");
        m = MSG{nullptr, WM_QUIT, 0, 0, 0, POINT{0, 0}};
    }
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

// Leaves any due message queued. Otherwise it moves the clock to the next queued message. Worker
// wake-ups are not considered, and it returns FALSE when nothing is queued.
BOOL WaitMessage() {
    MSG m;
    if (afx::wnd::TakeDue(&m, nullptr, 0, 0, false)) return TRUE;
    if (unsigned long long due = afx::wnd::NextDue(nullptr, 0, 0)) {
        win::AdvanceClock(due - win::ClockNow());
        return TRUE;
    }
    return FALSE;
}

// Only key-down messages for Enter, Escape, Tab, Backspace, Space, digits and letters become
// WM_CHAR. Letters are lowercased unless Shift is down: 'A' (65) becomes 97. The WM_CHAR keeps the
// key's lParam and is due now.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    int vk = static_cast<int>(msg->wParam);
    wchar_t ch = 0;
    // Shift comes from keysDown, which reflects only key messages already retrieved.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (vk == VK_RETURN) ch = L'\r';
    else if (vk == VK_ESCAPE) ch = 0x1B;
    else if (vk == VK_TAB) ch = L'\t';
    else if (vk == VK_BACK) ch = L'\b';
    else if (vk == VK_SPACE) ch = L' ';
    else if (vk >= '0' && vk <= '9') ch = static_cast<wchar_t>(vk);
    else if (vk >= 'A' && vk <= 'Z') ch = static_cast<wchar_t>(shift ? vk : vk + 32);
    if (!ch) return FALSE;
    afx::wnd::Enqueue(msg->hwnd, WM_CHAR, ch, msg->lParam, 0);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    // Thread messages and windows without a record return 0 without sending.
    if (!msg || !msg->hwnd || !afx::wnd::Find(msg->hwnd)) return 0;
    return afx::wnd::Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessagePos() {
    const MSG& m = afx::wnd::MessageQueue().last;
    // Each coordinate is cut to 16 bits, with x in the low word and y in the high word.
    return static_cast<DWORD>(MAKELONG(static_cast<short>(m.pt.x), static_cast<short>(m.pt.y)));
}

// The time TakeDue stamped: the low 32 bits of the message's due time.
LONG GetMessageTime() { return static_cast<LONG>(afx::wnd::MessageQueue().last.time); }

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = afx::wnd::MessageQueue().cursor;
    return TRUE;
}

// A held key sets the high bit, so the short is negative. No toggle bit is reported.
short GetKeyState(int key) { return afx::wnd::MessageQueue().keysDown.count(key) ? static_cast<short>(0x8000) : 0; }
short GetAsyncKeyState(int key) { return GetKeyState(key); }

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace afx::wnd {
// The run reset replaces the whole queue state but copies the dispatch hooks across, so hooks set
// by the host outlive each run.
void StartQueue() {
    sim::RegisterModuleHooks({"afx-queue",
                              [] {
                                  DispatchHooks hooks = MessageQueue().hooks;
                                  MessageQueue() = QueueState();
                                  MessageQueue().hooks = hooks;
                              },
                              nullptr});
}
}  // namespace afx::wnd
