// Binary files and the serialisation archive.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "afx/afx.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "win/files.h"

namespace {

// Opens made through CFile in this run, per Linux path: how many, and
// whether one of them shares nothing.
struct OpenEntry {
    // count is the number of CFile objects currently open on the path; exclusive stays set until
    // that count drops to zero.
    int count = 0;
    bool exclusive = false;
};
// One table for the whole run, keyed by the resolved Linux path, so two names that resolve to the
// same path share an entry.
std::map<std::string, OpenEntry>& Opens() {
    static std::map<std::string, OpenEntry> opens;
    return opens;
}

// The last error is set whether or not the caller passed an exception object to fill.
void Fail(CFileException* error, int cause, LONG osError) {
    SetLastError(static_cast<DWORD>(osError));
    if (error) {
        error->m_cause = cause;
        error->m_lOsError = osError;
    }
}

}  // namespace

CFile::~CFile() {
    if (IsOpen()) Close();
}

// Opening an object that is already open closes it first, so its old path's count drops before the
// new path is checked.
BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
    if (IsOpen()) Close();
    std::string path;
    if (!win::ResolveFileName(fileName, path)) {
        Fail(error, CFILEEXCEPTION_FILENOTFOUND, static_cast<LONG>(GetLastError()));
        return FALSE;
    }
    // The low two bits select read, write or read-write; bits 0x70 hold the share mode.
    UINT access = openFlags & 3;
    bool exclusive = (openFlags & 0x70) == shareExclusive;
    auto it = Opens().find(path);
    // Only exclusivity is enforced: a second open of a path fails when either the new open or any
    // still-open one asked for shareExclusive. Example: open shareDenyNone, then open
    // shareExclusive, and the second fails with a sharing violation.
    if (it != Opens().end() && it->second.count > 0 && (exclusive || it->second.exclusive)) {
        Fail(error, CFILEEXCEPTION_SHARINGVIOLATION, ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    int flags = O_CLOEXEC | (access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY);
    if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    if (access != modeRead && !win::CheckWritable(path)) {
        Fail(error, CFILEEXCEPTION_ACCESSDENIED, ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat st;
    // A directory would open read-only at the system level, so it is refused here as access
    // denied.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        Fail(error, CFILEEXCEPTION_ACCESSDENIED, ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // New files get mode 0644.
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        bool missing = errno == ENOENT;
        Fail(error, missing ? CFILEEXCEPTION_FILENOTFOUND : CFILEEXCEPTION_ACCESSDENIED,
             missing ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    m_fd = fd;
    m_key = path;
    // Every open for writing is recorded, whether or not it created or truncated the file.
    if (access != modeRead) win::NoteFileWritten(path);  // a created or truncated file
    // The table is updated only after the descriptor exists, so every failed open leaves it
    // unchanged.
    OpenEntry& e = Opens()[path];
    ++e.count;
    e.exclusive = e.exclusive || exclusive;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Loops past short reads and retries EINTR, so a result below count means end of file. Errors are
// thrown as heap-allocated exception pointers.
UINT CFile::Read(void* buffer, UINT count) {
    if (!IsOpen()) throw new CFileException(CFILEEXCEPTION_GENERIC, ERROR_INVALID_PARAMETER);
    UINT total = 0;
    while (total < count) {
        ssize_t n = read(m_fd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw new CFileException(CFILEEXCEPTION_ACCESSDENIED, ERROR_ACCESS_DENIED);
        if (n == 0) break;
        total += static_cast<UINT>(n);
    }
    return total;
}

void CFile::Write(const void* buffer, UINT count) {
    if (!IsOpen()) throw new CFileException(CFILEEXCEPTION_GENERIC, ERROR_INVALID_PARAMETER);
    UINT total = 0;
    while (total < count) {
        ssize_t n = write(m_fd, static_cast<const char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write is treated as failure so the loop cannot spin forever.
        if (n <= 0) throw new CFileException(CFILEEXCEPTION_ACCESSDENIED, ERROR_ACCESS_DENIED);
        total += static_cast<UINT>(n);
    }
    win::NoteFileWritten(m_key);
}

// Returns 0 both for a closed file and when fstat fails, the same as for an empty file.
UINT64 CFile::GetLength() const {
    struct stat st;
    if (!IsOpen() || fstat(m_fd, &st) != 0) return 0;
    return static_cast<UINT64>(st.st_size);
}

void CFile::Close() {
    if (!IsOpen()) return;
    close(m_fd);
    m_fd = -1;
    auto it = Opens().find(m_key);
    // Erasing the entry with the last close also clears its exclusive flag.
    if (it != Opens().end() && --it->second.count <= 0) Opens().erase(it);
    m_key.clear();
}

// Only the load bit of the mode is kept; a non-positive buffer size becomes 4096.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file), m_mode(mode & load), m_bufferSize(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 4096) {}

CArchive::~CArchive() {
    // An archive abandoned by an exception keeps what it has not written.
    m_closed = true;
}

void CArchive::Write(const void* data, UINT count) {
    if (IsLoading()) throw new CArchiveException(CArchiveException::readOnly);
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    // The buffer is flushed once it reaches the buffer size, so one large Write goes out in a
    // single file write.
    if (m_buffer.size() >= m_bufferSize) Flush();
}

UINT CArchive::Read(void* data, UINT count) {
    if (IsStoring()) throw new CArchiveException(CArchiveException::writeOnly);
    auto* out = static_cast<unsigned char*>(data);
    UINT done = 0;
    while (done < count) {
        if (m_pos == m_buffer.size()) {
            // Grows to full size for the read, then shrinks to the bytes actually read, so
            // m_buffer.size() always marks the end of valid data.
            m_buffer.resize(m_bufferSize);
            m_buffer.resize(m_file->Read(m_buffer.data(), static_cast<UINT>(m_bufferSize)));
            m_pos = 0;
            // End of file: stop and return the shorter count.
            if (m_buffer.empty()) break;
        }
        size_t n = std::min<size_t>(count - done, m_buffer.size() - m_pos);
        std::memcpy(out + done, m_buffer.data() + m_pos, n);
        m_pos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::Flush() {
    if (IsStoring() && !m_buffer.empty()) {
        m_file->Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        m_buffer.clear();
    }
}

// A second Close does nothing.
void CArchive::Close() {
    if (m_closed) return;
    Flush();
    m_closed = true;
}

CArchive& CArchive::Put(const void* data, UINT count) {
    Write(data, count);
    return *this;
}

// Throws endOfFile on a short read; the bytes that were available have already been copied into
// data.
CArchive& CArchive::Get(void* data, UINT count) {
    if (Read(data, count) != count) throw new CArchiveException(CArchiveException::endOfFile);
    return *this;
}

// Stored as a DWORD length followed by one DWORD per UTF-16 unit. Example: "Hi" takes 4 + 2×4 = 12
// bytes.
CArchive& CArchive::operator<<(const CString& text) {
    *this << static_cast<DWORD>(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i) *this << static_cast<DWORD>(text[i]);
    return *this;
}

// Each stored DWORD is narrowed back to one wchar_t.
CArchive& CArchive::operator>>(CString& text) {
    DWORD length = 0;
    *this >> length;
    std::wstring wide;
    for (DWORD i = 0; i < length; ++i) {
        DWORD c = 0;
        *this >> c;
        wide += static_cast<wchar_t>(c);
    }
    text = wide.c_str();
    return *this;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartCFile() {
    // The registered hook empties the table of open files.
    sim::RegisterModuleHooks({"cfile", [] { Opens().clear(); }, nullptr});
}
