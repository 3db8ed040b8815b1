// Drawing files on disk, and the hooks that make AcDbDatabase::readDwgFile,
// saveAs and insert use this module.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dxfimpl.h"
#include "sim/diag.h"
#include "sim/transcript.h"
#include "win/files.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace dxf {

namespace {

// A regular file's bytes read into memory taken in one step, its pages
// made up front: a large file costs no page fault per 4 KiB. A copy, not a
// mapping, so a file another program cuts short while it is read gives the
// bytes read so far instead of a crash. Empty when the file cannot be read so.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            size_t size = static_cast<size_t>(st.st_size);
            void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (p != MAP_FAILED) {
                m_data = static_cast<char*>(p);
                m_capacity = size;
                while (m_size < size) {
                    ssize_t n = ::read(fd, m_data + m_size, size - m_size);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    m_size += static_cast<size_t>(n);
                }
            }
        }
        close(fd);
    }
    ~FileBytes() {
        if (!m_data) return;
        munmap(m_data, m_givenFrom);
        munmap(m_data + m_givenTo, m_capacity - m_givenTo);
    }
    // The whole pages of [begin, end) back to the system: a large drawing's
    // text and its objects are not held at the same time. The range only
    // grows at its end; what is unmapped later leaves it out, as the system
    // may hand its addresses out again.
    void giveBack(const char* begin, const char* end) {
        static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_t from = (static_cast<size_t>(begin - m_data) + page - 1) / page * page;
        size_t to = std::min(static_cast<size_t>(end - m_data), m_capacity) / page * page;
        if (m_givenTo == m_givenFrom) m_givenFrom = m_givenTo = from;  // the first call
        if (from != m_givenFrom || to <= m_givenTo) return;
        if (munmap(m_data + m_givenTo, to - m_givenTo) == 0) m_givenTo = to;
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    bool any() const { return m_size > 0; }
    std::string_view bytes() const { return {m_data, m_size}; }

private:
    char* m_data = nullptr;
    size_t m_size = 0, m_capacity = 0;
    size_t m_givenFrom = 0, m_givenTo = 0;  // the pages given back
};

}  // namespace

Acad::ErrorStatus ReadDrawingFile(AcDbDatabase* db, const std::string& linuxPath) {
    // A pipe or a device would hold the read up for good, waiting for a writer.
    struct stat st {};
    if (stat(linuxPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return Acad::eFileNotFound;
    if (!S_ISREG(st.st_mode))
        return RefuseRead(std::string("it is ") + (S_ISFIFO(st.st_mode) ? "a pipe" : "a device or socket") +
                          ", not a drawing file");
    if (FileBytes file(linuxPath); file.any())
        return ReadDrawingBytes(db, file.bytes(), [&file](const char* begin, const char* end) { file.giveBack(begin, end); });
    // Anything else (an empty file, one that went away) as a stream.
    std::ifstream in(linuxPath, std::ios::binary);
    if (!in) return Acad::eFileNotFound;
    // Read once, into memory nobody fills first: the file is not held twice.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::unique_ptr<char[]> bytes(new char[size > 0 ? static_cast<size_t>(size) : 1]);
    if (size > 0) in.read(bytes.get(), size);
    return ReadDrawingBytes(db, std::string_view(bytes.get(), size > 0 ? static_cast<size_t>(in.gcount()) : 0));
}

namespace {

// All of `bytes` at `offset` of the file (false when the file takes them not).
bool WriteAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        ssize_t n = pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += n;
    }
    return true;
}

// The handle seed into the header written ahead of it: in place when its
// text is as long as the one written; else the file is written anew, once
// (the seed gains a digit only where the file's handles pass a power of 16).
bool MendSeed(int fd, const SeedPlace& seed, off_t size) {
    if (seed.final.size() == seed.written.size())
        return WriteAt(fd, seed.final, static_cast<off_t>(seed.offset));
    std::string all(static_cast<size_t>(size), '\0');
    for (size_t got = 0; got < all.size();) {
        ssize_t n = pread(fd, all.data() + got, all.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    all.replace(seed.offset, seed.written.size(), seed.final);
    return ftruncate(fd, 0) == 0 && WriteAt(fd, all, 0);
}

}  // namespace

namespace {

std::string g_writeError;

Acad::ErrorStatus RefuseWrite(Acad::ErrorStatus es, std::string why) {
    g_writeError = std::move(why);
    return es;
}

// Why a file of that folder cannot be made, in words.
Acad::ErrorStatus RefuseCreate(int error, const std::string& linuxPath) {
    std::string folder = std::filesystem::path(linuxPath).parent_path().string();
    switch (error) {
        case ENOENT: case ENOTDIR:
            return RefuseWrite(Acad::eFilerError, "the folder " + win::ToUtf8(win::ToWindowsPath(folder)) + " does not exist");
        case EACCES: case EPERM: case EROFS:
            return RefuseWrite(Acad::eFileAccessErr, "access denied: the folder may not be written");
        case ENOSPC: case EDQUOT:
            return RefuseWrite(Acad::eFilerError, "the disk is full");
        case ENAMETOOLONG:
            return RefuseWrite(Acad::eFilerError, "the name is too long");
        default:
            return RefuseWrite(Acad::eFilerError, std::strerror(error));
    }
}

}  // namespace

const std::string& LastWriteError() { return g_writeError; }

namespace {
std::vector<std::string> g_writeLeftOut;
}
const std::vector<std::string>& LastWriteLeftOut() { return g_writeLeftOut; }

namespace {

// A save writes `NAME.saving<PID>` and renames it over NAME once whole. A
// save that was killed leaves its file behind: the next save of NAME
// removes those whose process is gone. Another process's running save, and
// this process's own, are left alone.
std::string SavingName(const std::string& linuxPath, pid_t pid) { return linuxPath + ".saving" + std::to_string(pid); }

void RemoveLeftSaves(const std::string& linuxPath) {
    std::filesystem::path path(linuxPath);
    std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
    std::string prefix = path.filename().string() + ".saving";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.front() == '0' ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

}  // namespace

// The new file replaces the old one only once it is written whole, so a
// failed save leaves the earlier drawing file as it was. A read-only file is
// not replaced (the stand-in honours the attribute, as Windows does) and a
// file replaced keeps its permissions. The text goes to the file as it is
// written; the drawing is never held whole in memory.
Acad::ErrorStatus WriteDrawingFile(AcDbDatabase* db, const std::string& linuxPath) {
    g_writeError.clear();
    g_writeLeftOut.clear();
    struct stat target {};
    bool exists = stat(linuxPath.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) return RefuseWrite(Acad::eFilerError, "it is a folder");
    // A rename would put a file in the place of the device or pipe.
    if (exists && !S_ISREG(target.st_mode)) return RefuseWrite(Acad::eFilerError, "it is a device, not a file");
    if (exists && !win::CheckWritable(linuxPath))
        return RefuseWrite(Acad::eFileAccessErr, "access denied: the file is read-only");
    RemoveLeftSaves(linuxPath);
    std::string temporary = SavingName(linuxPath, getpid());
    int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return RefuseCreate(errno, linuxPath);
    off_t size = 0;
    int failed = 0;
    Writer w(db, [&](std::string_view bytes) {
        if (!failed && !WriteAt(fd, bytes, size)) failed = errno ? errno : EIO;
        size += static_cast<off_t>(bytes.size());
    });
    SeedPlace seed = WriteDrawingTo(w);
    w.finish();
    if (!w.unwritable().empty()) {
        // Written, the file would not open again.
        close(fd);
        std::remove(temporary.c_str());
        return RefuseWrite(Acad::eFilerError, "the drawing holds what a file cannot: " + w.unwritable());
    }
    if (!failed && !MendSeed(fd, seed, size)) failed = errno ? errno : EIO;
    if (!failed && exists && fchmod(fd, target.st_mode & 07777) != 0) failed = errno;
    if (close(fd) != 0 && !failed) failed = errno ? errno : EIO;
    std::error_code ec;
    if (!failed) std::filesystem::rename(temporary, linuxPath, ec);
    if (failed || ec) {
        std::remove(temporary.c_str());
        return RefuseCreate(failed ? failed : ec.value(), linuxPath);
    }
    g_writeLeftOut = w.leftOut();
    return Acad::eOk;
}

namespace {

Acad::ErrorStatus ReadHook(AcDbDatabase* db, const std::wstring& windowsPath) {
    std::string linux;
    if (!win::ToLinuxPath(windowsPath, linux)) return Acad::eFileNotFound;
    Acad::ErrorStatus es = ReadDrawingFile(db, linux);
    if (es == Acad::eBadDwgFile)
        sim::Advisory("dxf", "unreadable-drawing", win::ToUtf8(windowsPath) + ": " + LastReadError());
    // What was passed over or kept as read, so the user knows: one line per kind.
    if (es == Acad::eOk)
        for (const std::string& note : LastReadNotes())
            sim::Transcript::Get().Write(L"\n[drawing read: " + windowsPath + L"] " + win::FromUtf8(note));
    return es;
}

Acad::ErrorStatus WriteHook(AcDbDatabase* db, const std::wstring& windowsPath) {
    std::string linux;
    if (!win::ToLinuxPath(windowsPath, linux)) {
        DWORD error = GetLastError();
        return RefuseWrite(Acad::eFilerError, error == ERROR_INVALID_NAME ? "the name is not a valid file name"
                                              : error == ERROR_BAD_NETPATH ? "the network path cannot be reached"
                                                                           : "the drive or folder does not exist");
    }
    Acad::ErrorStatus es = WriteDrawingFile(db, linux);
    if (es == Acad::eOk) {
        sim::Transcript::Get().Write(L"\n[drawing saved: " + windowsPath + L"]");
        for (const std::string& what : LastWriteLeftOut())
            sim::Transcript::Get().Write(L"\n[drawing saved: " + windowsPath + L"] left out: " + win::FromUtf8(what));
    }
    return es;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartFiles() {
    arxsim::SetDrawingFileHooks({ReadHook, WriteHook, InsertAsBlock});
    arxsim::SetKeptFileFinder({KeptObjectsOfType, KeptOwnGroupsOf});
}
}  // namespace dxf
