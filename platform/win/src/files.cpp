// The file kit over the Linux file system.
#include "win/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>

#include "sim/diag.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace win {

// A null or empty name fails with ERROR_PATH_NOT_FOUND. A name with no backslash, slash or colon
// goes into C:\Windows when bareNameInWindowsFolder is set. Otherwise a path not starting with a
// drive root or a slash draws a "relative-path" advisory but is still converted.
bool ResolveFileName(const wchar_t* name, std::string& linuxPath, bool bareNameInWindowsFolder) {
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::wstring path(name);
    bool hasFolder = path.find_first_of(L"\\/:") != std::wstring::npos;
    if (!hasFolder && bareNameInWindowsFolder) {
        sim::Advisory("win", "name-without-folder", "'" + ToUtf8(path) + "' resolves in the Windows folder");
        path = L"C:\\Windows\\" + path;
    } else {
        bool absolute = (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
                        path[0] == L'\\' || path[0] == L'/';
        if (!absolute) sim::Advisory("win", "relative-path", "'" + ToUtf8(path) + "' is relative");
    }
    return ToLinuxPath(path, linuxPath);
}

// Returns one above the highest leading number among the folder's entries named "<digits>-...",
// and never below from. For example, entries "3-a" and "7-b" with from 1 give "8-name", and an
// empty or unreadable folder with from 5 gives "5-name".
std::string NextNumberedName(const std::string& folder, const std::string& name, unsigned long long from) {
    unsigned long long highest = from > 0 ? from - 1 : 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        size_t digits = 0;
        while (digits < file.size() && digits < 18 && std::isdigit(static_cast<unsigned char>(file[digits]))) ++digits;
        // A name made only of digits, or whose digits are not followed by '-', is skipped.
        if (digits == 0 || digits >= file.size() || file[digits] != '-') continue;
        highest = std::max(highest, std::stoull(file.substr(0, digits)));
    }
    return std::to_string(highest + 1) + "-" + name;
}

// A path that stat cannot see counts as writable because it will be new. A folder, or a file
// without the owner's write bit, fails with ERROR_ACCESS_DENIED.
bool CheckWritable(const std::string& linuxPath) {
    struct stat st;
    if (stat(linuxPath.c_str(), &st) != 0) return true;  // a new file
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace win

// A path counts as an existing file only when it is a regular file that can also be opened for
// reading.
BOOL CDiskObject::FileExists(LPCWSTR file) {
    std::string path;
    if (!win::ResolveFileName(file, path)) return FALSE;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FALSE;
    close(fd);
    return TRUE;
}

// Creates every missing parent folder, then creates or truncates the file. The search starts past
// the leading '/' so the root is never tried, and a non-folder part of the path fails with
// ERROR_PATH_NOT_FOUND.
BOOL CDiskObject::CreateFile(LPCWSTR file) {
    std::string path;
    if (!win::ResolveFileName(file, path)) return FALSE;
    // Every missing folder of the path, from the top down.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        struct stat st;
        if (stat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return FALSE;
            }
            continue;
        }
        // EEXIST is accepted in case the folder appears between stat and mkdir.
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            SetLastError(errno == EACCES || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    }
    if (!win::CheckWritable(path)) return FALSE;
    // An existing file is truncated to empty.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    close(fd);
    win::NoteFileWritten(path);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
