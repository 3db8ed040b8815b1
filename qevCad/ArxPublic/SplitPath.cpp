/*
 * Splits a file path into drive, directory, file name and extension, held in CSplitPath's four
 * members, which the other methods use. The members are filled either by splitting a given string,
 * with a UNC server and share taken whole as the drive, or from a numbered system location in
 * SetKnownFolder; SetFileName then replaces only the name and extension. The file methods check
 * whether the file exists, switch its read-only attribute, and load or save an MFC object through
 * a CArchive. GetUNCPath turns a drive-letter path into a network path, either through a mapped
 * drive or through a local share.
 */
#include "SplitPath.h"

#include "ArxUtility.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The Windows split of a path into drive, directory, file name and
// extension, into strings of any length (fixed buffers would cut or
// overflow on long parts).
void Split(const CString& path, CString* drive, CString* dir, CString* name, CString* ext) {
    int start = 0;
    CString d;
    // A drive is only a letter and colon in the first two places: "c:file.txt" gives drive "c:"
    // and name "file".
    if (path.GetLength() >= 2 && path[1] == L':') {
        d = path.Left(2);
        start = 2;
    }
    int lastSeparator = -1;
    for (int i = start; i < path.GetLength(); ++i)
        if (IsSeparator(path[i])) lastSeparator = i;
    // The directory keeps its trailing separator: "c:\data\x.dwg" gives "\data\".
    CString directory = lastSeparator < 0 ? CString() : path.Mid(start, lastSeparator + 1 - start);
    CString file = path.Mid(lastSeparator < 0 ? start : lastSeparator + 1);
    // The last dot starts the extension, so "a.b.dwg" gives name "a.b" and extension ".dwg"; a
    // name without a dot has an empty extension.
    int dot = file.ReverseFind(L'.');
    if (drive) *drive = d;
    if (dir) *dir = directory;
    if (name) *name = dot < 0 ? file : file.Left(dot);
    if (ext) *ext = dot < 0 ? CString() : file.Mid(dot);
}

}  // namespace

CSplitPath::CSplitPath(LPCTSTR path) { SplitPath(path); }

CSplitPath::CSplitPath(LPCTSTR path, LPCTSTR fileName) {
    SplitPath(path);
    SetFileName(fileName);
}

bool CSplitPath::IsUNCPath(LPCTSTR path) {
    // Short-circuit evaluation keeps a one-character string from being read past its terminator.
    return path && path[0] == L'\\' && path[1] == L'\\';
}

void CSplitPath::SplitPath(LPCTSTR path) {
    CString whole(path ? path : L"");
    if (!IsUNCPath(whole)) {
        Split(whole, &m_strDrive, &m_strDir, &m_strFName, &m_strExt);
        return;
    }
    // "\\server\share" up to the fourth backslash; the rest splits as usual.
    int backslashes = 0, fourth = -1;
    // For "\\srv\share\dir\f.txt" the fourth backslash follows "share", so the drive is
    // "\\srv\share" and "\dir\f.txt" splits as usual.
    for (int i = 0; i < whole.GetLength(); ++i)
        if (whole[i] == L'\\' && ++backslashes == 4) {
            fourth = i;
            break;
        }
    // A UNC path with fewer than four backslashes, such as "\\srv\share", is all drive.
    if (fourth < 0) {
        m_strDrive = whole;
        m_strDir.Empty();
        m_strFName.Empty();
        m_strExt.Empty();
        return;
    }
    m_strDrive = whole.Left(fourth);
    Split(whole.Mid(fourth), nullptr, &m_strDir, &m_strFName, &m_strExt);
}

void CSplitPath::SetFileName(LPCTSTR name) {
    // Only the name and extension change; any directory part in `name` is dropped.
    Split(CString(name ? name : L""), nullptr, nullptr, &m_strFName, &m_strExt);
}

CSplitPath::CSplitPath(int folder) { SetKnownFolder(folder); }

CSplitPath::CSplitPath(int folder, LPCTSTR fileName) {
    SetKnownFolder(folder);
    SetFileName(fileName);
}

void CSplitPath::SetKnownFolder(int folder) {
    wchar_t buffer[MAX_PATH] = {0};
    // The codes are: 1 the running program's file, 2 its folder, 3 the Windows folder, 8 its media
    // folder, 4 the system folder, 5 the temp folder, 6 the desktop, 7 favorites, 9 the current
    // directory, 10 a new temporary file name. Any other code leaves the members as they were.
    switch (folder) {
    case 1:
    case 2:
        // A null module handle means the host process's executable.
        GetModuleFileNameW(nullptr, buffer, MAX_PATH);
        SplitPath(buffer);
        if (folder == 2) {
            m_strFName.Empty();
            m_strExt.Empty();
        }
        return;
    case 3:
    case 8:
        GetWindowsDirectoryW(buffer, MAX_PATH);
        // The trailing backslash makes the whole path a directory, so the name and extension come
        // out empty.
        PathAddBackslashW(buffer);
        SplitPath(folder == 8 ? CString(buffer) + L"media\\" : CString(buffer));
        return;
    case 4:
        GetSystemDirectoryW(buffer, MAX_PATH);
        PathAddBackslashW(buffer);
        SplitPath(buffer);
        return;
    case 5:
        GetTempPathW(MAX_PATH, buffer);
        SplitPath(buffer);
        return;
    case 6:
    case 7: {
        LPITEMIDLIST pidl = nullptr;
        // On failure the members keep their earlier values.
        if (SHGetSpecialFolderLocation(nullptr, folder == 6 ? CSIDL_DESKTOP : CSIDL_FAVORITES, &pidl) != S_OK ||
            !pidl)
            return;
        BOOL found = SHGetPathFromIDListW(pidl, buffer);
        LPMALLOC shellMalloc = nullptr;
        // The item list is freed through the shell allocator whether or not a path was found.
        if (SHGetMalloc(&shellMalloc) == S_OK && shellMalloc) {
            shellMalloc->Free(pidl);
            shellMalloc->Release();
        }
        if (!found) return;
        PathAddBackslashW(buffer);
        SplitPath(buffer);
        return;
    }
    case 9:
        GetCurrentDirectoryW(MAX_PATH, buffer);
        PathAddBackslashW(buffer);
        SplitPath(buffer);
        return;
    case 10: {
        GetTempPathW(MAX_PATH, buffer);
        // _wtempnam returns a malloc'd unique name starting with "~" in that folder, which is
        // freed after splitting; no file is created.
        wchar_t* name = _wtempnam(buffer, L"~");
        if (!name) return;
        SplitPath(name);
        free(name);
        return;
    }
    default:
        return;
    }
}

bool CSplitPath::Exists() const { return _waccess(GetPath(), 0) == 0; }

void CSplitPath::MakeWritable() const {
    // _wchmod with read and write clears the read-only attribute; only existing files are touched.
    if (Exists()) _wchmod(GetPath(), _S_IREAD | _S_IWRITE);
}

void CSplitPath::MakeReadOnly() const {
    if (Exists()) _wchmod(GetPath(), _S_IREAD);
}

bool CSplitPath::Load(CObject* object) const {
    if (!object || !Exists()) return false;
    try {
        CFile file;
        // Because of shareExclusive, the open fails while another process holds the file, and Load
        // returns false.
        if (!file.Open(GetPath(), CFile::typeBinary | CFile::shareExclusive | CFile::modeRead)) return false;
        CArchive archive(&file, CArchive::load, 4096);
        object->Serialize(archive);
        archive.Close();
        file.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

bool CSplitPath::Save(CObject* object) const {
    if (!object) return false;
    // The file is made writable before writing and read-only again afterwards whether or not the
    // save worked, so a file that exists ends read-only.
    MakeWritable();
    bool saved = false;
    try {
        CFile file;
        // modeCreate truncates an existing file.
        if (file.Open(GetPath(), CFile::typeBinary | CFile::modeCreate | CFile::shareExclusive | CFile::modeWrite)) {
            CArchive archive(&file, CArchive::store, 4096);
            object->Serialize(archive);
            archive.Close();
            file.Close();
            saved = true;
        }
    } catch (CException* e) {
        e->Delete();
    }
    MakeReadOnly();
    return saved;
}

CString CSplitPath::GetUNCPath() const {
    CString path = GetPath();
    // Paths that are already UNC, or that have no drive letter, are returned unchanged.
    if (IsUNCPath(path) || path.GetLength() < 2 || path[1] != L':') return path;

    if (GetDriveTypeW(m_strDrive) == DRIVE_REMOTE) {
        // The buffer is sized in bytes for WNetGetUniversalName, which places the REMOTE_NAME_INFO
        // struct at its start with the strings after it.
        alignas(REMOTE_NAME_INFOW) wchar_t buffer[MAX_PATH];
        DWORD size = sizeof buffer;
        if (WNetGetUniversalNameW(m_strDrive, REMOTE_NAME_INFO_LEVEL, buffer, &size) != ERROR_SUCCESS) return path;
        const auto* info = reinterpret_cast<const REMOTE_NAME_INFOW*>(buffer);
        // lpUniversalName replaces the drive, and the directory, name and extension are appended
        // as split.
        return CString(info->lpUniversalName) + m_strDir + m_strFName + m_strExt;
    }

    // The local share holding the folder with the longest path. A share
    // matches only at a folder boundary: "c:\da" must not claim "c:\data\".
    CString folder = GetFolder();
    CString lowerFolder = folder;
    lowerFolder.MakeLower();
    CString result = path, bestPath, bestName;
    // resume carries NetShareEnum's position from one batch to the next.
    DWORD resume = 0;
    for (;;) {
        BYTE* batch = nullptr;
        DWORD read = 0, total = 0;
        NET_API_STATUS status = NetShareEnum(nullptr, 502, &batch, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if (status != NERR_Success && status != ERROR_MORE_DATA) break;
        const auto* shares = reinterpret_cast<const SHARE_INFO_502*>(batch);
        for (DWORD i = 0; i < read; ++i) {
            // Only disk shares that have a path are candidates.
            if (shares[i].shi502_type != STYPE_DISKTREE || !shares[i].shi502_path) continue;
            CString sharePath(shares[i].shi502_path);
            sharePath.MakeLower();
            int n = sharePath.GetLength();
            if (n == 0 || lowerFolder.Left(n) != sharePath) continue;
            // For share "c:\data", folder "c:\data\sub\" matches because the next character is a
            // backslash, while "c:\database\" does not match.
            bool boundary = sharePath[n - 1] == L'\\' || lowerFolder.GetLength() == n || lowerFolder[n] == L'\\';
            // The longer share path wins, so "c:\data\sub" beats "c:\data" for "c:\data\sub\x\".
            if (!boundary || n <= bestPath.GetLength()) continue;
            bestPath = sharePath;
            bestName = shares[i].shi502_netname;
        }
        if (batch) NetApiBufferFree(batch);
        // The result is rebuilt after each batch from the best share so far, so a longer match in
        // a later batch overwrites it.
        if (!bestPath.IsEmpty()) {
            wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
            DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
            if (!GetComputerNameW(computer, &length)) return path;
            int n = bestPath.GetLength();
            // rest starts at the backslash after the share path: share "c:\data\" with folder
            // "c:\data\sub\" gives "\sub\", taken from the folder's original case.
            CString rest = folder.Mid(bestPath[n - 1] == L'\\' ? n - 1 : n);
            // This gives "\\computer\share\sub\name.ext".
            result.Format(L"\\\\%s\\%s%s%s%s", computer, static_cast<LPCTSTR>(bestName), static_cast<LPCTSTR>(rest),
                          static_cast<LPCTSTR>(m_strFName), static_cast<LPCTSTR>(m_strExt));
        }
        if (status != ERROR_MORE_DATA) break;
    }
    return result;
}

// DWGPREFIX ends with a separator, so the two system variables join directly.
CString GetCurrentDrawingPath() { return ReadTextVariable(L"DWGPREFIX") + ReadTextVariable(L"DWGNAME"); }

CString GetCurrentDrawingUncPath() { return CSplitPath(GetCurrentDrawingPath()).GetUNCPath(); }
