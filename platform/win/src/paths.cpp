// Windows paths over the Linux file system: drive letters from the run's
// drive table, components resolved without regard to case as Windows does.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace win {

std::wstring& CurrentDirectoryState();

namespace {

std::string g_systemRoot;  // Linux folder behind C: for this run

// Registered in StartPaths as this module's hook. It empties the current folder so that
// CurrentDirectory derives it again, and deletes the whole temporary C: tree; errors are taken
// into `ec` rather than thrown.
void ResetSystemRoot() {
    CurrentDirectoryState().clear();
    if (!g_systemRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_systemRoot, ec);
        g_systemRoot.clear();
    }
}

// Built lazily: mkdtemp replaces the X's with a unique suffix and the Windows folder skeleton is
// created beneath it. If mkdtemp fails, the root stays empty, the next call tries again, and
// DriveRoot reports C: as unmapped.
const std::string& SystemRoot() {
    if (g_systemRoot.empty()) {
        char tmpl[] = "/tmp/qevsys-XXXXXX";
        if (char* dir = mkdtemp(tmpl)) {
            g_systemRoot = dir;
            for (const char* sub : {"Windows/System32", "Windows/media", "Temp", "Users/user/Desktop",
                                    "Users/user/Favorites"})
                std::filesystem::create_directories(g_systemRoot + "/" + sub);
        }
    }
    return g_systemRoot;
}

// The run's drive table comes first, so a configured C: or Z: overrides the defaults. The letter
// is uppercased first, so "c" and "C" find the same entry. On false, `root` is left untouched.
bool DriveRoot(wchar_t letter, std::string& root) {
    letter = win::AsciiUpper(letter);
    auto& drives = sim::Settings().drives;
    auto it = drives.find(letter);
    if (it != drives.end()) {
        root = it->second.linuxRoot;
        return true;
    }
    if (letter == L'Z') {
        root = "/";
        return true;
    }
    if (letter == L'C') {
        root = SystemRoot();
        return !root.empty();
    }
    return false;
}

std::wstring Fold(const std::wstring& s) { return FoldCase(s); }

// Finds the entry of `dir` named `name`, exactly or else without regard to case.
std::string MatchComponent(const std::string& dir, const std::string& name) {
    std::string exact = dir + (dir.size() && dir.back() == '/' ? "" : "/") + name;
    struct stat st;
    // An entry with the exact spelling wins without listing the folder. lstat counts a symbolic
    // link itself, even one whose target is gone.
    if (lstat(exact.c_str(), &st) == 0) return name;
    DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
    if (!d) return name;
    std::wstring want = Fold(FromUtf8(name));
    std::vector<std::string> matches;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (Fold(FromUtf8(entry)) == want) matches.push_back(entry);
    }
    closedir(d);
    // With no match the typed spelling is kept, so a file about to be created gets the caller's
    // name.
    if (matches.empty()) return name;
    // Sorting makes the pick independent of readdir order: "Readme" and "README" both match
    // "readme", and "README" sorts first because 'E' < 'e'.
    std::sort(matches.begin(), matches.end());
    if (matches.size() > 1)
        sim::Advisory("win", "ambiguous-name", "several names match '" + name + "' in " + dir);
    return matches.front();
}

}  // namespace

// Shared by CurrentDirectory, SetCurrentDirectoryW and ResetSystemRoot; empty means not yet set.
std::wstring& CurrentDirectoryState() {
    static std::wstring dir;
    return dir;
}

std::wstring CurrentDirectory() {
    std::wstring& dir = CurrentDirectoryState();
    if (dir.empty()) {
        // Initially the folder of the executable, as on Windows.
        std::wstring exe = ModulePath(nullptr);
        size_t slash = exe.find_last_of(L'\\');
        // "C:\Windows\app.exe" has its last backslash at 10, giving "C:\Windows". "C:\app.exe" has
        // it at 2, below 3, giving "C:" plus "\", so a drive root keeps its backslash.
        dir = slash == std::wstring::npos || slash < 3 ? exe.substr(0, 2) + L"\\" : exe.substr(0, slash);
    }
    return dir;
}

bool ToLinuxPath(const std::wstring& input, std::string& linuxPath) {
    std::wstring path(input);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        // Through the share table or a mapped drive; never back to a UNC path.
        std::wstring local;
        if (!ResolveUncPath(path, local) || local.size() < 2 || local[1] != L':') {
            SetLastError(ERROR_BAD_NETPATH);
            return false;
        }
        // The resolved path has ':' at index 1, so the recursive call takes the drive branch and
        // does not come back here.
        return ToLinuxPath(local, linuxPath);
    }
    wchar_t drive = 0;
    std::wstring rest;
    bool hasDrive = path.size() >= 2 && path[1] == L':' && std::iswalpha(path[0]);
    if (hasDrive) {
        drive = path[0];
        rest = path.substr(2);
        if (rest.empty() || rest[0] != L'\\') rest = L"\\" + rest;  // drive-relative: from the drive's root
    } else {
        // The current folder starts with "X:", so cwd[0] is its drive. With cwd "C:\Windows" and
        // path "a\b", rest is "\Windows\a\b". With cwd "C:\", the doubled backslash only yields an
        // empty component, which is skipped.
        std::wstring cwd = CurrentDirectory();
        drive = cwd[0];
        if (path[0] == L'\\')
            rest = path;
        else
            rest = cwd.substr(2) + L"\\" + path;
    }
    std::string root;
    if (!DriveRoot(drive, root)) {
        sim::Advisory("win", "unmapped-drive", "drive " + ToUtf8(std::wstring(1, drive)) + ": is not mapped");
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::vector<std::wstring> parts;
    size_t pos = 0;
    // After the last backslash, pos jumps past the end, so `<=` lets the final component be taken
    // once. "\a\b" yields "", "a" and "b".
    while (pos <= rest.size()) {
        size_t next = rest.find(L'\\', pos);
        std::wstring comp = rest.substr(pos, next == std::wstring::npos ? std::wstring::npos : next - pos);
        pos = next == std::wstring::npos ? rest.size() + 1 : next + 1;
        if (comp.empty() || comp == L".") continue;
        if (comp == L"..") {
            // ".." at the root stays at the root.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        for (wchar_t c : comp) {
            if (c < 0x20 || std::wstring(L"<>:\"|?*").find(c) != std::wstring::npos) {
                SetLastError(ERROR_INVALID_NAME);
                return false;
            }
        }
        while (!comp.empty() && (comp.back() == L'.' || comp.back() == L' ')) comp.pop_back();
        if (comp.empty()) continue;
        parts.push_back(comp);
    }
    std::string out = root;
    if (out.empty()) out = "/";
    for (const std::wstring& comp : parts) {
        // Each component is matched within the folder built so far, so case folding applies at
        // every level.
        std::string name = MatchComponent(out, ToUtf8(comp));
        if (out.back() != '/') out += '/';
        out += name;
    }
    linuxPath = out;
    return true;
}

// The longest mapped root containing the path wins, with Z: and "/" as the fallback. With D: at
// "/data/", "/data/x/y" gives "D:\x\y", and "/data" itself gives an empty tail and so "D:\".
std::wstring ToWindowsPath(const std::string& linuxPath) {
    wchar_t bestLetter = L'Z';
    std::string bestRoot = "/";
    auto consider = [&](wchar_t letter, const std::string& root) {
        if (root.empty() || root == "/") return;
        std::string r = root.back() == '/' ? root.substr(0, root.size() - 1) : root;
        // Requiring "/" after the root keeps "/database" from matching root "/data".
        if ((linuxPath == r || linuxPath.rfind(r + "/", 0) == 0) && r.size() + 1 > bestRoot.size()) {
            bestRoot = r + "/";
            bestLetter = letter;
        }
    };
    for (auto& [letter, mapping] : sim::Settings().drives) consider(letter, mapping.linuxRoot);
    // The test is strictly longer, so a table letter with the same root as C: keeps precedence.
    if (!g_systemRoot.empty()) consider(L'C', g_systemRoot);
    std::string tail = linuxPath.size() >= bestRoot.size() ? linuxPath.substr(bestRoot.size()) : std::string();
    if (bestRoot == "/" && !linuxPath.empty() && linuxPath[0] == '/') tail = linuxPath.substr(1);
    std::wstring out;
    out += bestLetter;
    out += L":\\";
    out += FromUtf8(tail);
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

// A name with a drive letter passes through unchanged. Otherwise the Linux name is made absolute
// against the process's folder and normalised; if that fails, the name is mapped as given.
std::wstring ScriptFilePath(const std::wstring& name) {
    bool windows = name.size() >= 2 && name[1] == L':' && std::iswalpha(name[0]);
    if (windows) return name;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(ToUtf8(name)), ec);
    return ToWindowsPath(ec ? ToUtf8(name) : absolute.lexically_normal().string());
}

}  // namespace win

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    std::wstring dir = win::CurrentDirectory();
    // A null or short buffer returns the size needed including the NUL. For "C:\Windows", size 10
    // returns 11, while size 11 copies it and returns 10.
    if (!buffer || size <= dir.size()) return static_cast<DWORD>(dir.size() + 1);
    std::wmemcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string linuxPath;
    struct stat st;
    if (!win::ToLinuxPath(path, linuxPath) || stat(linuxPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Mapping back from the resolved Linux path gives the on-disk case and the longest-root
    // letter, which may differ from the letter passed in. Trailing backslashes are cut, except in
    // a root such as "C:\".
    std::wstring dir = win::ToWindowsPath(linuxPath);
    while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
    win::CurrentDirectoryState() = dir;
    return TRUE;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace win {
void StartPaths() {
    sim::RegisterModuleHooks({"paths", ResetSystemRoot, nullptr});
}
}  // namespace win
