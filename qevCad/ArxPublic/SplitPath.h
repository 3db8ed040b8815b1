// A file-system path held as its four parts: drive (a drive letter and
// colon, or for a UNC path "\\server\share"), directory (from the root up to
// and including the last backslash), file name and extension (with its dot).
// The whole path is the four joined. Parts of any length are kept whole.
#pragma once
#include "StdAfx.h"

class CSplitPath {
public:
    CSplitPath() = default;
    explicit CSplitPath(LPCTSTR path);
    CSplitPath(LPCTSTR path, LPCTSTR fileName);

    // Sets all four parts from the path.
    void SplitPath(LPCTSTR path);
    // Replaces file name and extension with those of `name` (its drive and
    // directory are ignored).
    void SetFileName(LPCTSTR name);

    CString GetPath() const { return m_strDrive + m_strDir + m_strFName + m_strExt; }
    CString GetFolder() const { return m_strDrive + m_strDir; }
    CString GetFileName() const { return m_strFName + m_strExt; }
    CString GetPathNoExt() const { return m_strDrive + m_strDir + m_strFName; }
    const CString& GetDrive() const { return m_strDrive; }
    const CString& GetDirectory() const { return m_strDir; }
    const CString& GetName() const { return m_strFName; }
    const CString& GetExtension() const { return m_strExt; }

    // At least two characters, beginning with two backslashes.
    static bool IsUNCPath(LPCTSTR path);
    bool IsUNC() const { return IsUNCPath(m_strDrive); }

private:
    CString m_strDrive, m_strDir, m_strFName, m_strExt;
};
