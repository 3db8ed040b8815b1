// Libraries loaded at run time by name (the settings program's outside error
// library) and the shell's "open" verb, which is only recorded.
#include <dlfcn.h>
#include <sys/stat.h>

#include <map>

#include "sim/diag.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "win/windows.h"

namespace {

struct LibraryState {
    std::map<HMODULE, void*> loaded;  // modules of this run and their loader handles
    std::vector<win::ShellRecord> shell;
};

LibraryState& Libraries() {
    static LibraryState* state = new LibraryState();
    return *state;
}

void ResetLibraries() {
    // The code stays mapped (the programs never unload it); the run forgets it.
    for (auto& [module, handle] : Libraries().loaded) win::UnregisterModule(module);
    Libraries() = LibraryState();
}

std::wstring Ansi(LPCSTR text) { return text ? win::FromCodePage(text, sim::Settings().ansiCodePage) : std::wstring(); }

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

}  // namespace

namespace win {
const std::vector<ShellRecord>& ShellExecutes() { return Libraries().shell; }
}  // namespace win

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return GetModuleHandleW(nullptr);
    return GetModuleHandleW(Ansi(name).c_str());
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD) {
    std::wstring wide = Ansi(name);
    if (wide.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A bare name is looked for beside the executable only: never in the
    // current folder or on a search path, where anyone may plant a library.
    if (wide.find_first_of(L"\\/:") == std::wstring::npos) {
        sim::Advisory("win", "library-bare-name", "library loaded by bare name: " + win::ToUtf8(wide));
        wide = FolderOf(win::ModulePath(nullptr)) + wide;
    }
    if (HMODULE known = GetModuleHandleW(wide.c_str()); known && Libraries().loaded.count(known)) return known;
    std::string path;
    struct stat st;
    if (!win::ResolveFileName(wide.c_str(), path) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE module = win::RegisterModule(win::ToWindowsPath(path));
    Libraries().loaded[module] = handle;
    SetLastError(ERROR_SUCCESS);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    auto it = Libraries().loaded.find(module);
    void* symbol = it != Libraries().loaded.end() && name ? dlsym(it->second, name) : nullptr;
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    auto it = Libraries().loaded.find(module);
    if (it == Libraries().loaded.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    win::UnregisterModule(module);
    Libraries().loaded.erase(it);
    return TRUE;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, int) {
    std::wstring target = file ? file : L"";
    std::wstring how = verb ? verb : L"open";
    bool web = target.rfind(L"http://", 0) == 0 || target.rfind(L"https://", 0) == 0;
    if (!web) sim::Advisory("win", "shell-non-web", "ShellExecute of a target that is no web address: " + win::ToUtf8(target));
    Libraries().shell.push_back({how, target});
    sim::Transcript::Get().Write(L"\n[shell " + how + L": " + target + L"]\n");
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(42));
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
    std::wstring v = Ansi(verb), f = Ansi(file), p = Ansi(parameters), d = Ansi(directory);
    return ShellExecuteW(owner, verb ? v.c_str() : nullptr, f.c_str(), p.c_str(), d.c_str(), show);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace win {
void StartLibrary() {
    sim::RegisterModuleHooks({"libraries", ResetLibraries, nullptr});
}
}  // namespace win
