// Worker threads of the settings program on the virtual clock. Workers are
// real threads, but only one thread runs stand-in code at a time: a worker
// runs from its start until it sleeps or ends while the main thread waits,
// and a sleeping worker runs again when the main thread moves the clock past
// its wake-up time. So everything a worker does happens at a fixed virtual
// time, the same way every run, and no stand-in state is shared unguarded.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/windows.h"

namespace {

struct Worker {
    HANDLE handle = nullptr;
    unsigned id = 0;
    LPTHREAD_START_ROUTINE routine = nullptr;
    LPVOID argument = nullptr;
    enum class State { Starting, Running, Sleeping, Done } state = State::Starting;
    unsigned long long wake = 0;
    DWORD exitCode = 0;
    bool handleOpen = true;
    std::thread thread;
};

struct Scheduler {
    std::mutex mutex;
    std::condition_variable turn;
    unsigned running = 0;  // 0: the main thread, else the worker's id
    unsigned nextId = 0;
    std::vector<std::unique_ptr<Worker>> workers;
};

Scheduler& Threads() {
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

thread_local Worker* t_self = nullptr;

// Main thread, lock held: lets the worker run until it sleeps or ends.
void HandOver(std::unique_lock<std::mutex>& lock, Worker* w) {
    Scheduler& s = Threads();
    s.running = w->id;
    s.turn.notify_all();
    s.turn.wait(lock, [&] { return s.running == 0; });
}

void Body(Worker* w) {
    Scheduler& s = Threads();
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.turn.wait(lock, [&] { return s.running == w->id; });
        w->state = Worker::State::Running;
    }
    t_self = w;
    DWORD code = w->routine(w->argument);
    std::unique_lock<std::mutex> lock(s.mutex);
    w->exitCode = code;
    w->state = Worker::State::Done;
    s.running = 0;
    s.turn.notify_all();
}

Worker* NextDueWorker(unsigned long long now) {
    Worker* best = nullptr;
    for (auto& w : Threads().workers)
        if (w->state == Worker::State::Sleeping && w->wake <= now && (!best || w->wake < best->wake)) best = w.get();
    return best;
}

// End of a run: time runs on until every worker has ended; a worker that
// never ends is reported and left detached.
void FinishWorkers() {
    Scheduler& s = Threads();
    unsigned long long wake = 0;
    for (int guard = 0; guard < 100000 && win::NextWorkerWake(wake); ++guard)
        win::AdvanceClock(wake > win::ClockNow() ? wake - win::ClockNow() : 0);
    size_t left = 0;
    for (auto& w : s.workers) {
        if (w->state == Worker::State::Done) {
            if (w->thread.joinable()) w->thread.join();
        } else {
            ++left;
        }
    }
    if (left) sim::Misuse("win", "worker-left", std::to_string(left) + " worker thread(s) still running at the end of the run");
}

void ResetWorkers() {
    Scheduler& s = Threads();
    for (auto& w : s.workers) {
        if (!w->thread.joinable()) continue;
        if (w->state == Worker::State::Done)
            w->thread.join();
        else
            w->thread.detach();  // blocked for good on a turn that never comes
    }
    // Detached workers still refer to their records: keep them alive.
    static std::vector<std::unique_ptr<Worker>> abandoned;
    for (auto& w : s.workers)
        if (w->state != Worker::State::Done) abandoned.push_back(std::move(w));
    s.workers.clear();
}

Worker* FindWorker(HANDLE h) {
    for (auto& w : Threads().workers)
        if (w->handle == h) return w.get();
    return nullptr;
}

}  // namespace

namespace win {

bool OnWorkerThread() { return t_self != nullptr; }

bool NextWorkerWake(unsigned long long& wake) {
    bool any = false;
    for (auto& w : Threads().workers)
        if (w->state == Worker::State::Sleeping && (!any || w->wake < wake)) {
            wake = w->wake;
            any = true;
        }
    return any;
}

void RunDueWorkers() {
    if (t_self) return;
    Scheduler& s = Threads();
    std::unique_lock<std::mutex> lock(s.mutex);
    while (Worker* w = NextDueWorker(ClockNow())) HandOver(lock, w);
}

void WorkerSleep(DWORD milliseconds) {
    Worker* w = t_self;
    Scheduler& s = Threads();
    std::unique_lock<std::mutex> lock(s.mutex);
    w->wake = ClockNow() + milliseconds;
    w->state = Worker::State::Sleeping;
    s.running = 0;
    s.turn.notify_all();
    s.turn.wait(lock, [&] { return s.running == w->id; });
    w->state = Worker::State::Running;
}

}  // namespace win

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE routine, LPVOID argument, DWORD, LPDWORD threadId) {
    if (t_self) {
        sim::Misuse("win", "thread-from-worker", "a worker thread started another thread");
        return nullptr;
    }
    Scheduler& s = Threads();
    auto w = std::make_unique<Worker>();
    w->handle = reinterpret_cast<HANDLE>(sim::NewHandleValue());
    w->id = ++s.nextId;
    w->routine = routine;
    w->argument = argument;
    Worker* raw = w.get();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.workers.push_back(std::move(w));
    }
    raw->thread = std::thread(Body, raw);
    if (threadId) *threadId = raw->id;
    std::unique_lock<std::mutex> lock(s.mutex);
    HandOver(lock, raw);
    return raw->handle;
}

BOOL CloseHandle(HANDLE handle) {
    Worker* w = FindWorker(handle);
    if (!w || !w->handleOpen) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    w->handleOpen = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    Worker* w = FindWorker(handle);
    if (!w || t_self) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    unsigned long long until = win::ClockNow() + milliseconds;
    while (w->state != Worker::State::Done) {
        unsigned long long wake = 0;
        if (!win::NextWorkerWake(wake)) break;
        if (milliseconds != INFINITE && wake > until) {
            win::AdvanceClock(until - win::ClockNow());
            return WAIT_TIMEOUT;
        }
        win::AdvanceClock(wake > win::ClockNow() ? wake - win::ClockNow() : 0);
    }
    return w->state == Worker::State::Done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace win {
void StartThreads() {
    sim::RegisterModuleHooks({"threads", ResetWorkers, FinishWorkers});
}
}  // namespace win
