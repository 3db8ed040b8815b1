#include "ArxPublic/SplitPath.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The Windows split of a path into drive, directory, file name and
// extension, into strings of any length (fixed buffers would cut or
// overflow on long parts).
void Split(const CString& path, CString* drive, CString* dir, CString* name, CString* ext) {
    int start = 0;
    CString d;
    if (path.GetLength() >= 2 && path[1] == L':') {
        d = path.Left(2);
        start = 2;
    }
    int lastSeparator = -1;
    for (int i = start; i < path.GetLength(); ++i)
        if (IsSeparator(path[i])) lastSeparator = i;
    CString directory = lastSeparator < 0 ? CString() : path.Mid(start, lastSeparator + 1 - start);
    CString file = path.Mid(lastSeparator < 0 ? start : lastSeparator + 1);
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
    for (int i = 0; i < whole.GetLength(); ++i)
        if (whole[i] == L'\\' && ++backslashes == 4) {
            fourth = i;
            break;
        }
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
    Split(CString(name ? name : L""), nullptr, nullptr, &m_strFName, &m_strExt);
}
