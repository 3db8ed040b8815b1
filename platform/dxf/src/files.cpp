// Drawing files on disk, and the hooks that make AcDbDatabase::readDwgFile,
// saveAs and insert use this module.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "dxfimpl.h"
#include "sim/diag.h"
#include "sim/transcript.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace dxf {

Acad::ErrorStatus ReadDrawingFile(AcDbDatabase* db, const std::string& linuxPath) {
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
