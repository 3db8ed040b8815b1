// Drawing files on disk, and the hooks that make AcDbDatabase::readDwgFile,
// saveAs and insert use this module.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dxfimpl.h"
#include "sim/diag.h"
#include "sim/transcript.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace dxf {

namespace {

// A regular file's bytes mapped into memory, read-only: no copy, and the
// pages come from the page cache in one go. Empty when it cannot be mapped.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                m_data = static_cast<const char*>(p);
                m_size = static_cast<size_t>(st.st_size);
            }
        }
        close(fd);
    }
    ~MappedFile() {
        if (m_data) munmap(const_cast<char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool mapped() const { return m_data != nullptr; }
    std::string_view bytes() const { return {m_data, m_size}; }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
};

}  // namespace

Acad::ErrorStatus ReadDrawingFile(AcDbDatabase* db, const std::string& linuxPath) {
    if (MappedFile mapped(linuxPath); mapped.mapped()) return ReadDrawingBytes(db, mapped.bytes());
    // Anything else (an empty file, a directory, a pipe) as a stream.
    std::ifstream in(linuxPath, std::ios::binary);
    if (!in || std::filesystem::is_directory(linuxPath)) return Acad::eFileNotFound;
    // Read once, into memory nobody fills first: the file is not held twice.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::unique_ptr<char[]> bytes(new char[size > 0 ? static_cast<size_t>(size) : 1]);
    if (size > 0) in.read(bytes.get(), size);
    return ReadDrawingBytes(db, std::string_view(bytes.get(), size > 0 ? static_cast<size_t>(in.gcount()) : 0));
}

// The new file replaces the old one only once it is written whole, so a
// failed save leaves the earlier drawing file as it was.
Acad::ErrorStatus WriteDrawingFile(AcDbDatabase* db, const std::string& linuxPath) {
    Writer::Pieces text = WriteDrawingPieces(db);
    std::string temporary = linuxPath + ".saving" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Acad::eFilerError;
        for (const std::string& piece : text) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return Acad::eFilerError;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, linuxPath, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return Acad::eFilerError;
    }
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
    if (!win::ToLinuxPath(windowsPath, linux)) return Acad::eFilerError;
    Acad::ErrorStatus es = WriteDrawingFile(db, linux);
    if (es == Acad::eOk) sim::Transcript::Get().Write(L"\n[drawing saved: " + windowsPath + L"]");
    return es;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartFiles() {
    arxsim::SetDrawingFileHooks({ReadHook, WriteHook, InsertAsBlock});
}
}  // namespace dxf
