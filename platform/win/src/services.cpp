// Last error, code pages, modules and the virtual clock.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/windows.h"

namespace {

// Each thread has its own last error; the reset hook clears only the calling thread's.
thread_local DWORD g_lastError = 0;

struct ModuleState {
    std::map<HMODULE, std::wstring> modules;
    HMODULE executable = nullptr;
};
ModuleState& Modules() {
    static ModuleState state;
    return state;
}

struct ClockState {
    unsigned long long now = 0;
    // Counts GetTickCount reads since AdvanceClock or a reset last moved the clock.
    unsigned long long readsWithoutMove = 0;
};
ClockState& Clock() {
    static ClockState state;
    return state;
}

}  // namespace

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD error) { g_lastError = error; }

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int outSize) {
    if (!text) return 0;
    // A negative length means the text is NUL-terminated, and the terminator is converted and
    // counted too, so "ab" with -1 gives 3.
    std::string bytes = length < 0 ? std::string(text) + '\0' : std::string(text, length);
    std::wstring wide = win::FromCodePage(bytes, codePage == CP_ACP ? sim::Settings().ansiCodePage : codePage);
    // A zero output size only reports the size needed. A buffer that is too small gets nothing
    // written.
    if (outSize == 0) return static_cast<int>(wide.size());
    if (static_cast<int>(wide.size()) > outSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, wide.data(), wide.size() * sizeof(wchar_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int outSize, LPCSTR,
                        BOOL* usedDefault) {
    if (!text) return 0;
    std::wstring wide = length < 0 ? std::wstring(text) + L'\0' : std::wstring(text, length);
    bool lossy = false;
    // CP_ACP maps to the run's configured ANSI code page.
    std::string bytes = win::ToCodePage(wide, codePage == CP_ACP ? sim::Settings().ansiCodePage : codePage, &lossy);
    if (usedDefault) *usedDefault = lossy ? TRUE : FALSE;
    // Every lossy conversion is logged as an advisory, whether or not the caller asked about it.
    if (lossy) sim::Advisory("win", "lossy-ansi", "text not representable in the code page");
    if (outSize == 0) return static_cast<int>(bytes.size());
    if (static_cast<int>(bytes.size()) > outSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

namespace win {

HMODULE RegisterModule(const std::wstring& windowsPath) {
    // Module handles come from the shared handle counter, so they never collide with other handles
    // drawn from it.
    HMODULE h = reinterpret_cast<HMODULE>(sim::NewHandleValue());
    Modules().modules[h] = windowsPath;
    return h;
}

void UnregisterModule(HMODULE module) { Modules().modules.erase(module); }

std::wstring ModulePath(HMODULE module) {
    ModuleState& state = Modules();
    if (!module) {
        // The executable is registered the first time it is asked for, using /proc/self/exe, with
        // a fixed fallback path when that link cannot be read.
        if (!state.executable) {
            char buf[4096];
            ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
            // readlink does not NUL-terminate, so the length comes from its result.
            std::string exe = n > 0 ? std::string(buf, n) : std::string("/qevhost");
            state.executable = RegisterModule(ToWindowsPath(exe));
        }
        module = state.executable;
    }
    auto it = state.modules.find(module);
    return it == state.modules.end() ? std::wstring() : it->second;
}

void SetExecutablePath(const std::wstring& windowsPath) { Modules().executable = RegisterModule(windowsPath); }

unsigned long long ClockNow() { return Clock().now; }

void AdvanceClock(unsigned long long milliseconds) {
    if (OnWorkerThread()) {
        // A worker's time passes only while it sleeps.
        WorkerSleep(static_cast<DWORD>(milliseconds));
        return;
    }
    // Workers wake on the way, each at its own time.
    unsigned long long target = Clock().now + milliseconds;
    unsigned long long wake = 0;
    while (NextWorkerWake(wake) && wake <= target) {
        Clock().now = std::max(Clock().now, wake);
        RunDueWorkers();
    }
    Clock().now = target;
    Clock().readsWithoutMove = 0;
}

}  // namespace win

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    std::wstring path = win::ModulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path that does not fit is cut to size-1 characters plus a NUL, and size is returned with
    // ERROR_INSUFFICIENT_BUFFER.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), (size - 1) * sizeof(wchar_t));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) {
        // Called for its side effect of registering the executable.
        win::ModulePath(nullptr);
        return Modules().executable;
    }
    auto fold = [](const std::wstring& s) { return win::FoldCase(s); };
    std::wstring want = fold(name);
    // Both the file name and the full path are compared case-folded, and the first match in handle
    // order wins.
    for (auto& [h, path] : Modules().modules) {
        // With no backslash, find_last_of gives npos, and npos+1 wraps to 0, so the whole path
        // becomes the file name.
        std::wstring file = path.substr(path.find_last_of(L"\\") + 1);
        if (fold(file) == want || fold(path) == want) return h;
    }
    return nullptr;
}

DWORD GetTickCount() {
    ClockState& c = Clock();
    // A loop that only reads the tick count would never end: after many
    // reads with no other movement, time creeps on.
    if (++c.readsWithoutMove > 10000) {
        ++c.now;
        if (c.readsWithoutMove == 10001)
            sim::Advisory("win", "tick-count-spin", "GetTickCount read 10000 times without the clock moving");
    }
    // Only the low 32 bits are returned, so the count wraps.
    return static_cast<DWORD>(c.now & 0xFFFFFFFFull);
}

void Sleep(DWORD milliseconds) {
    if (win::OnWorkerThread())
        win::WorkerSleep(milliseconds);
    else
        win::AdvanceClock(milliseconds);
}
// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartServices() {
    sim::RegisterModuleHooks({"services",
                              [] {
                                  // Each run starts the clock at its settings' clockStartMs with
                                  // no reads counted.
                                  Clock() = ClockState{sim::Settings().clockStartMs, 0};
                                  g_lastError = 0;
                              },
                              nullptr});
}
