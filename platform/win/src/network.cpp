// Known folders, shell folders, drive types, shares and mapped drives of the
// run's settings, the computer name and the runtime's small file functions.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/windows.h"

namespace {

// One run's bookkeeping. Item lists and share buffers are tracked by address, so frees can be
// checked and leftovers reported at the end. The temp counters and reservations keep _wtempnam
// from giving out the same name twice.
struct NetworkState {
    std::set<const void*> pidls;          // shell item lists not yet freed
    long mallocRefs = 0;                   // references to the shell allocator
    std::set<const void*> netBuffers;      // share batches not yet freed
    // The last number used for each lower-cased folder-and-prefix stem.
    std::map<std::wstring, unsigned> tempCounters;
    std::set<std::wstring> reservedTemp;   // names handed out by _wtempnam
};
NetworkState& State() {
    static NetworkState state;
    return state;
}

// The end-of-run hook raises one misuse per kind of resource still held, with its count; e.g. two
// unfreed lists give "2 shell item list(s) not freed".
void FinishChecks() {
    NetworkState& s = State();
    if (!s.pidls.empty())
        sim::Misuse("win", "pidl-leak", std::to_string(s.pidls.size()) + " shell item list(s) not freed");
    if (s.mallocRefs > 0)
        sim::Misuse("win", "malloc-leak", std::to_string(s.mallocRefs) + " shell allocator reference(s) not released");
    if (!s.netBuffers.empty())
        sim::Misuse("win", "netbuffer-leak", std::to_string(s.netBuffers.size()) + " network buffer(s) not freed");
}

// An item list given out is a pointer to one of these. SHGetPathFromIDListW reads its path back,
// and ShellMalloc::Free deletes it.
struct ItemList {
    std::wstring path;
};

// What a run left unfreed goes with it (the end checks have reported it).
void ResetState() {
    // Frees what is still tracked before replacing the state, so a reset does not lose the memory.
    NetworkState& s = State();
    for (const void* p : s.pidls) delete static_cast<const ItemList*>(p);
    for (const void* p : s.netBuffers) std::free(const_cast<void*>(p));
    s = NetworkState();
}

// Copies `text` into a buffer of `size` characters: its length when it fits,
// else the size needed with the terminating NUL.
DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size) {
    // Example: "C:\Windows" has 10 characters. With size 10 it copies nothing and returns 11; with
    // size 11 it copies all 11 characters, including the NUL, and returns 10.
    if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Drive, share, server and temp names are compared through this fold, so case is ignored.
std::wstring Lower(const std::wstring& s) { return win::FoldCase(s); }

// The single shell allocator. Free takes only lists from SHGetSpecialFolderLocation, and the
// reference count is only counted for the end check; the object is static and never destroyed.
class ShellMalloc : public IMalloc {
public:
    void Free(void* block) override {
        if (!block) return;
        // A block not in the set, including one already freed, raises a misuse and is not deleted.
        if (!State().pidls.erase(block)) {
            sim::Misuse("win", "bad-free", "IMalloc::Free of a block the shell did not give");
            return;
        }
        delete static_cast<ItemList*>(block);
    }
    ULONG AddRef() override { return static_cast<ULONG>(++State().mallocRefs); }
    ULONG Release() override {
        if (State().mallocRefs <= 0) {
            sim::Misuse("win", "bad-release", "IMalloc released more often than obtained");
            return 0;
        }
        return static_cast<ULONG>(--State().mallocRefs);
    }
};
ShellMalloc g_shellMalloc;

// Letters are looked up upper-cased, so 'e' and 'E' find the same mapping.
const sim::DriveMapping* Drive(wchar_t letter) {
    auto& drives = sim::Settings().drives;
    auto it = drives.find(static_cast<wchar_t>(std::towupper(letter)));
    return it == drives.end() ? nullptr : &it->second;
}

}  // namespace

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyOut(L"C:\\Windows", buffer, size); }
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return CopyOut(L"C:\\Windows\\System32", buffer, size); }
DWORD GetTempPathW(DWORD size, LPWSTR buffer) { return CopyOut(L"C:\\Temp\\", buffer, size); }

// Returns a pointer to the terminating NUL; e.g. "C:\Temp" becomes "C:\Temp\" and the result
// points just past the new backslash. A path already ending in a backslash is left unchanged.
LPWSTR PathAddBackslashW(LPWSTR path) {
    if (!path) return nullptr;
    size_t n = std::wcslen(path);
    if (n + 1 >= MAX_PATH) return nullptr;  // no room, as on Windows
    if (n == 0 || path[n - 1] != L'\\') {
        path[n++] = L'\\';
        path[n] = 0;
    }
    return path + n;
}

// Only the desktop and favorites folders are known; any other folder returns E_INVALIDARG with
// *pidl null. Each list must go back through the shell allocator's Free, or FinishChecks reports
// it.
HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* pidl) {
    if (!pidl) return E_INVALIDARG;
    *pidl = nullptr;
    const wchar_t* path = folder == CSIDL_DESKTOP     ? L"C:\\Users\\user\\Desktop"
                          : folder == CSIDL_FAVORITES ? L"C:\\Users\\user\\Favorites"
                                                      : nullptr;
    if (!path) return E_INVALIDARG;
    ItemList* list = new ItemList{path};
    State().pidls.insert(list);
    *pidl = reinterpret_cast<LPITEMIDLIST>(list);
    return S_OK;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path) {
    // A list never given out, or already freed, fails and leaves path empty.
    if (!pidl || !path || !State().pidls.count(pidl)) {
        if (path) path[0] = 0;
        return FALSE;
    }
    const std::wstring& p = reinterpret_cast<const ItemList*>(pidl)->path;
    std::wmemcpy(path, p.c_str(), p.size() + 1);  // the caller's buffer holds MAX_PATH
    return TRUE;
}

// Each call adds a reference that must be released, or FinishChecks reports a malloc-leak.
HRESULT SHGetMalloc(LPMALLOC* malloc) {
    if (!malloc) return E_INVALIDARG;
    g_shellMalloc.AddRef();
    *malloc = &g_shellMalloc;
    return S_OK;
}

// Accepts only "X:" or "X:\". Mapped drives follow their remote flag, unmapped C and Z count as
// fixed, and any other letter has no root.
UINT GetDriveTypeW(LPCWSTR root) {
    if (!root || !std::iswalpha(root[0]) || root[1] != L':' || (root[2] && (root[2] != L'\\' || root[3])))
        return DRIVE_NO_ROOT_DIR;
    wchar_t letter = static_cast<wchar_t>(std::towupper(root[0]));
    if (const sim::DriveMapping* d = Drive(letter)) return d->remote ? DRIVE_REMOTE : DRIVE_FIXED;
    return letter == L'C' || letter == L'Z' ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

// Serves only the remote-name level, for a path on a remote drive that has a UNC name.
DWORD WNetGetUniversalNameW(LPCWSTR localPath, DWORD infoLevel, LPVOID buffer, LPDWORD bufferSize) {
    if (!localPath || !bufferSize || infoLevel != REMOTE_NAME_INFO_LEVEL) return ERROR_INVALID_PARAMETER;
    if (!std::iswalpha(localPath[0]) || localPath[1] != L':') return ERROR_NOT_CONNECTED;
    const sim::DriveMapping* d = Drive(localPath[0]);
    if (!d || !d->remote || d->uncName.empty()) return ERROR_NOT_CONNECTED;
    // Example: "Z:\docs\a.txt" with Z mapped to "\\srv\share" gives universal
    // "\\srv\share\docs\a.txt", connection "\\srv\share" and remaining path "\docs\a.txt".
    std::wstring rest(localPath + 2);
    std::wstring universal = d->uncName + rest;
    // The structure, then its three texts, each with a NUL.
    DWORD needed = static_cast<DWORD>(sizeof(REMOTE_NAME_INFOW) +
                                      (universal.size() + d->uncName.size() + rest.size() + 3) * sizeof(wchar_t));
    // A null or short buffer gets the needed byte count back with ERROR_MORE_DATA.
    if (!buffer || *bufferSize < needed) {
        *bufferSize = needed;
        return ERROR_MORE_DATA;
    }
    auto* info = static_cast<REMOTE_NAME_INFOW*>(buffer);
    // The texts are packed right after the structure, so its pointers point into the caller's
    // buffer.
    wchar_t* text = reinterpret_cast<wchar_t*>(info + 1);
    auto put = [&text](const std::wstring& s) {
        wchar_t* start = text;
        std::wmemcpy(text, s.c_str(), s.size() + 1);
        text += s.size() + 1;
        return start;
    };
    info->lpUniversalName = put(universal);
    info->lpConnectionName = put(d->uncName);
    info->lpRemainingPath = put(rest);
    return ERROR_SUCCESS;
}

// Lists the settings' shares of the local machine at level 502, a page at a time, in one allocated
// block per call.
NET_API_STATUS NetShareEnum(LPWSTR server, DWORD level, BYTE** buffer, DWORD, LPDWORD entriesRead,
                            LPDWORD totalEntries, LPDWORD resumeHandle) {
    if (!buffer || !entriesRead || !totalEntries) return ERROR_INVALID_PARAMETER;
    *buffer = nullptr;
    *entriesRead = 0;
    if (level != 502) return ERROR_INVALID_LEVEL;
    if (server && *server) return ERROR_BAD_NETPATH;  // only the local machine
    const std::vector<sim::ShareFixture>& shares = sim::Settings().shares;
    *totalEntries = static_cast<DWORD>(shares.size());
    // resumeHandle carries the index of the next share between calls; a handle past the end gives
    // an empty page.
    size_t first = resumeHandle ? *resumeHandle : 0;
    if (first > shares.size()) first = shares.size();
    size_t page = sim::Settings().sharePageSize;
    // A page size of 0 returns all remaining shares at once. Example: 5 shares with page size 2
    // come as 2, 2 and 1, and the first two calls return ERROR_MORE_DATA.
    size_t count = page == 0 ? shares.size() - first : std::min(page, shares.size() - first);
    size_t textChars = 0;
    // The 3 covers the NULs of the name, the path and the empty remark.
    for (size_t i = first; i < first + count; ++i) textChars += shares[i].name.size() + shares[i].path.size() + 3;
    size_t bytes = count * sizeof(SHARE_INFO_502) + textChars * sizeof(wchar_t);
    // The entries come first and their texts follow in the same block, so one NetApiBufferFree
    // releases everything. An empty page still gets one byte, so there is always a buffer to free.
    BYTE* block = static_cast<BYTE*>(std::calloc(1, bytes ? bytes : 1));
    auto* infos = reinterpret_cast<SHARE_INFO_502*>(block);
    wchar_t* text = reinterpret_cast<wchar_t*>(block + count * sizeof(SHARE_INFO_502));
    auto put = [&text](const std::wstring& s) {
        wchar_t* start = text;
        std::wmemcpy(text, s.c_str(), s.size() + 1);
        text += s.size() + 1;
        return start;
    };
    for (size_t i = 0; i < count; ++i) {
        const sim::ShareFixture& s = shares[first + i];
        infos[i].shi502_netname = put(s.name);
        infos[i].shi502_type = static_cast<DWORD>(s.type);
        infos[i].shi502_path = put(s.path);
        infos[i].shi502_remark = put(L"");
    }
    State().netBuffers.insert(block);
    *buffer = block;
    *entriesRead = static_cast<DWORD>(count);
    size_t next = first + count;
    if (resumeHandle) *resumeHandle = static_cast<DWORD>(next);
    return next < shares.size() ? ERROR_MORE_DATA : NERR_Success;
}

// A null buffer is accepted and does nothing. A buffer not in the set raises a misuse and is not
// freed.
NET_API_STATUS NetApiBufferFree(LPVOID buffer) {
    if (!buffer) return NERR_Success;
    if (!State().netBuffers.erase(buffer)) {
        sim::Misuse("win", "bad-free", "NetApiBufferFree of a buffer the network functions did not give");
        return ERROR_INVALID_PARAMETER;
    }
    std::free(buffer);
    return NERR_Success;
}

// Follows CopyOut's size rule, but reports through *size and the last error; on success *size is
// the length without the NUL.
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::wstring& name = sim::Settings().computerName;
    if (!buffer || *size <= name.size()) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::wmemcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

// Checks existence only; the mode is ignored.
int _waccess(const wchar_t* path, int) {
    std::string linuxPath;
    struct stat st;
    if (!path || !*path || !win::ToLinuxPath(path, linuxPath) || stat(linuxPath.c_str(), &st) != 0) return -1;
    return 0;
}

// Changes only write permission: _S_IWRITE adds the owner's write bit, otherwise write is removed
// for owner, group and others. All other bits are kept.
int _wchmod(const wchar_t* path, int mode) {
    std::string linuxPath;
    struct stat st;
    if (!path || !*path || !win::ToLinuxPath(path, linuxPath) || stat(linuxPath.c_str(), &st) != 0) return -1;
    mode_t bits = st.st_mode & 07777;
    bits = (mode & _S_IWRITE) ? (bits | S_IWUSR) : (bits & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
    return chmod(linuxPath.c_str(), bits) == 0 ? 0 : -1;
}

// Builds names as folder, then prefix, then a counter; e.g. a null dir with prefix "q" gives
// "C:\Temp\q1", then "q2". A number is skipped when that file exists or the name was already given
// out in this run, ignoring case. The result is malloc'ed and freed with free.
wchar_t* _wtempnam(const wchar_t* dir, const wchar_t* prefix) {
    std::wstring folder = dir && *dir ? dir : L"C:\\Temp\\";
    // Adds a separator when dir does not end in a backslash.
    if (folder.back() != L'\\') folder += L'\\';
    std::wstring stem = folder + (prefix ? prefix : L"");
    NetworkState& s = State();
    std::wstring name;
    do {
        name = stem + std::to_wstring(++s.tempCounters[Lower(stem)]);
    } while (_waccess(name.c_str(), 0) == 0 || s.reservedTemp.count(Lower(name)));
    s.reservedTemp.insert(Lower(name));
    auto* out = static_cast<wchar_t*>(std::malloc((name.size() + 1) * sizeof(wchar_t)));
    std::wmemcpy(out, name.c_str(), name.size() + 1);
    return out;
}

namespace win {

// Maps "\\server\share\rest" to a Windows path. A share of this computer maps to the share's path;
// otherwise a remote drive mapped to that server and share maps to its letter. Example:
// "\\srv\docs\a.txt" with Y mapped to "\\srv\docs" gives "Y:\a.txt"; with no rest, the result ends
// in a backslash.
bool ResolveUncPath(const std::wstring& uncPath, std::wstring& windowsPath) {
    // "\\server\share" and the rest from the fourth backslash on.
    size_t serverEnd = uncPath.find(L'\\', 2);
    // serverEnd of 2 means an empty server name.
    if (serverEnd == std::wstring::npos || serverEnd == 2) return false;
    size_t shareEnd = uncPath.find(L'\\', serverEnd + 1);
    std::wstring server = uncPath.substr(2, serverEnd - 2);
    std::wstring share = uncPath.substr(serverEnd + 1, shareEnd == std::wstring::npos ? std::wstring::npos
                                                                                         : shareEnd - serverEnd - 1);
    std::wstring rest = shareEnd == std::wstring::npos ? std::wstring() : uncPath.substr(shareEnd);
    if (share.empty()) return false;
    if (Lower(server) == Lower(sim::Settings().computerName)) {
        for (const sim::ShareFixture& s : sim::Settings().shares)
            if (Lower(s.name) == Lower(share)) {
                std::wstring base = s.path;
                while (!base.empty() && base.back() == L'\\') base.pop_back();
                windowsPath = base + (rest.empty() ? L"\\" : rest);
                return true;
            }
    }
    std::wstring root = Lower(L"\\\\" + server + L"\\" + share);
    for (auto& [letter, d] : sim::Settings().drives)
        if (d.remote && Lower(d.uncName) == root) {
            windowsPath = std::wstring(1, letter) + L":" + (rest.empty() ? L"\\" : rest);
            return true;
        }
    return false;
}

}  // namespace win

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace win {
// Registers ResetState for each run's reset and FinishChecks for its end.
void StartNetwork() {
    sim::RegisterModuleHooks({"network", ResetState, FinishChecks});
}
}  // namespace win
