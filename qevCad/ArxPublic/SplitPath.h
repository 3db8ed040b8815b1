// A file-system path held as its four parts: drive (a drive letter and
// colon, or for a UNC path "\\server\share"), directory (from the root up to
// and including the last backslash), file name and extension (with its dot).
// The whole path is the four joined. Parts of any length are kept whole.
// It can also hold a well-known folder of the machine, load and save an
// object through the serialisation archive, and give the path's network
// (UNC) form.
#pragma once
#include "StdAfx.h"

class CSplitPath {
public:
    CSplitPath() = default;
    explicit CSplitPath(int folder);
    CSplitPath(int folder, LPCTSTR fileName);
    explicit CSplitPath(LPCTSTR path);
    CSplitPath(LPCTSTR path, LPCTSTR fileName);

    // Known folders: 1 the executable file, 2 its folder, 3 the Windows
    // folder, 4 the system folder, 5 the temporary folder, 6 the desktop,
    // 7 the favourites, 8 "media\" in the Windows folder, 9 the current
    // folder, 10 a new unique name "~..." in the temporary folder (the name
    // only; no file is made). Another number, or a shell folder that cannot
    // be found, changes nothing.
    void SetKnownFolder(int folder);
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

    bool Exists() const;
    // Give the file read and write permission, or make it read-only, when it exists.
    void MakeWritable() const;
    void MakeReadOnly() const;
    // The object's data from or to the file. False for a missing or
    // unopenable file, a serialisation error, or no object. Save leaves the
    // file read-only, whether or not the save worked.
    bool Load(CObject* object) const;
    bool Save(CObject* object) const;
    // The path on a mapped network drive or in a folder this machine shares,
    // as "\\server\share\..."; otherwise the path unchanged.
    CString GetUNCPath() const;

private:
    CString m_strDrive, m_strDir, m_strFName, m_strExt;
};

// The current drawing's folder and file name joined (DWGPREFIX + DWGNAME).
CString GetCurrentDrawingPath();
// That path in its network form when it lies on a mapped network drive or in
// a shared folder of this machine (\\computer\share\...), else unchanged.
CString GetCurrentDrawingUncPath();
