// CIni: the plug-in's one way of reading and writing its ini files. One
// object wraps one file by its full path and caches nothing: every call reads
// or writes the file as it is at that moment, so an object is made on the
// caller's stack for the one access it needs.
//
// The list rule (ReadList): a value is cut at every delimiter, each piece is
// trimmed of space, tab, CR and LF only, and every piece that is then empty
// is dropped wherever it stands. Lists read side by side and matched by
// position therefore rely on the files holding no empty entries.
#pragma once
#include "StdAfx.h"

class CIni {
public:
    CIni() = default;
    explicit CIni(LPCTSTR pathName);
    virtual ~CIni() = default;

    // The path ----------------------------------------------------------------
    void SetFilePath(LPCTSTR pathName);  // NULL leaves the path empty
    CString GetFilePath() const { return m_sPathName; }
    // Copies the path into a buffer of `size` characters (cut to fit) and
    // gives its full length; with no buffer, the length only.
    DWORD GetFilePath(LPTSTR buffer, DWORD size) const;

    // Texts ---------------------------------------------------------------------
    // The stored value; the default ("" when NULL) for a missing key or file.
    CString ReadValue(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue = NULL) const;
    DWORD ReadValueToBuffer(LPCTSTR section, LPCTSTR key, LPTSTR buffer, DWORD size,
                            LPCTSTR defaultValue = NULL) const;
    // A NULL value writes an empty one ("key="); NULL names write nothing.
    BOOL WriteValue(LPCTSTR section, LPCTSTR key, LPCTSTR value) const;
    BOOL AppendToValue(LPCTSTR section, LPCTSTR key, LPCTSTR text) const;
    // TRUE when the key is present, also with an empty value.
    BOOL HasKey(LPCTSTR section, LPCTSTR key) const;

    // Lists (delimiter NULL: ",") ------------------------------------------------
    void ReadList(LPCTSTR section, LPCTSTR key, CStringArray* items, LPCTSTR delimiter = NULL) const;
    // The items, each ended by a NUL, and a final NUL; gives the characters
    // used, or with no buffer the characters needed.
    DWORD ReadListToBuffer(LPCTSTR section, LPCTSTR key, LPTSTR buffer, DWORD size,
                           LPCTSTR delimiter = NULL) const;
    // Joins the first `count` items (all when negative or too large).
    BOOL WriteList(LPCTSTR section, LPCTSTR key, const CStringArray& items, int count = -1,
                   LPCTSTR delimiter = NULL) const;

    // Numbers ---------------------------------------------------------------------
    // The leading decimal number of the value (0 when it starts with none);
    // the default when the value is empty.
    double ReadReal(LPCTSTR section, LPCTSTR key, double defaultValue) const;
    // precision > 0: that many decimals; otherwise "%f".
    BOOL WriteReal(LPCTSTR section, LPCTSTR key, double value, int precision = -1) const;
    BOOL AddToReal(LPCTSTR section, LPCTSTR key, double increment, int precision = -1) const;
    // Base 2, 8, 10 or 16 (any other base counts as 10).
    int ReadInteger(LPCTSTR section, LPCTSTR key, int defaultValue, int base = 10) const;
    UINT ReadUnsigned(LPCTSTR section, LPCTSTR key, UINT defaultValue, int base = 10) const;
    BOOL WriteInteger(LPCTSTR section, LPCTSTR key, int value, int base = 10) const;
    BOOL WriteUnsigned(LPCTSTR section, LPCTSTR key, UINT value, int base = 10) const;
    BOOL AddToInteger(LPCTSTR section, LPCTSTR key, int increment, int base = 10) const;
    BOOL AddToUnsigned(LPCTSTR section, LPCTSTR key, UINT increment, int base = 10) const;

    // Flags and characters ---------------------------------------------------------
    BOOL ReadFlag(LPCTSTR section, LPCTSTR key, BOOL defaultValue) const;
    BOOL WriteFlag(LPCTSTR section, LPCTSTR key, BOOL value) const;
    BOOL ToggleFlag(LPCTSTR section, LPCTSTR key) const;
    TCHAR ReadCharacter(LPCTSTR section, LPCTSTR key, TCHAR defaultValue) const;
    BOOL WriteCharacter(LPCTSTR section, LPCTSTR key, TCHAR value) const;

    // Bytes as pairs of hexadecimal digits -------------------------------------------
    // The bytes from `offset` on into the buffer; with no buffer, the number
    // available. A value with any other character gives 0.
    DWORD ReadHexBytes(LPCTSTR section, LPCTSTR key, LPVOID buffer, DWORD size, DWORD offset = 0) const;
    BOOL WriteHexBytes(LPCTSTR section, LPCTSTR key, LPCVOID data, DWORD size) const;
    BOOL AppendHexBytes(LPCTSTR section, LPCTSTR key, LPCVOID data, DWORD size) const;
    // A point (x, y) or a rectangle (left, top, right, bottom) of 32-bit
    // integers stored as hexadecimal bytes; fewer bytes give the default.
    template <typename POINT_T>
    POINT_T ReadPointValue(LPCTSTR section, LPCTSTR key, POINT_T defaultValue) const {
        LONG v[2];
        if (ReadHexBytes(section, key, v, sizeof v) < sizeof v) return defaultValue;
        POINT_T p = defaultValue;
        p.x = v[0];
        p.y = v[1];
        return p;
    }
    template <typename POINT_T>
    BOOL WritePointValue(LPCTSTR section, LPCTSTR key, const POINT_T& point) const {
        const LONG v[2] = {static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
        return WriteHexBytes(section, key, v, sizeof v);
    }
    template <typename RECT_T>
    RECT_T ReadRectValue(LPCTSTR section, LPCTSTR key, RECT_T defaultValue) const {
        LONG v[4];
        if (ReadHexBytes(section, key, v, sizeof v) < sizeof v) return defaultValue;
        RECT_T r = defaultValue;
        r.left = v[0];
        r.top = v[1];
        r.right = v[2];
        r.bottom = v[3];
        return r;
    }
    template <typename RECT_T>
    BOOL WriteRectValue(LPCTSTR section, LPCTSTR key, const RECT_T& rect) const {
        const LONG v[4] = {static_cast<LONG>(rect.left), static_cast<LONG>(rect.top), static_cast<LONG>(rect.right),
                           static_cast<LONG>(rect.bottom)};
        return WriteHexBytes(section, key, v, sizeof v);
    }

    // Sections and keys ---------------------------------------------------------------
    BOOL HasSection(LPCTSTR section) const;
    void ReadSectionNames(CStringArray* names) const;
    DWORD ReadSectionNamesToBuffer(LPTSTR buffer, DWORD size) const;
    // Each line of a section as key=value.
    void ReadSectionLines(LPCTSTR section, CStringArray* lines) const;
    DWORD ReadSectionLinesToBuffer(LPCTSTR section, LPTSTR buffer, DWORD size) const;
    void ReadKeyNames(LPCTSTR section, CStringArray* names) const;
    DWORD ReadKeyNamesToBuffer(LPCTSTR section, LPTSTR buffer, DWORD size) const;
    BOOL DuplicateSection(LPCTSTR source, LPCTSTR target, BOOL failIfExists) const;
    BOOL RenameSection(LPCTSTR source, LPCTSTR target, BOOL failIfExists) const;
    BOOL RemoveSection(LPCTSTR section) const;
    BOOL DuplicateKey(LPCTSTR sourceSection, LPCTSTR sourceKey, LPCTSTR targetSection, LPCTSTR targetKey,
                      BOOL failIfExists) const;
    BOOL RenameKey(LPCTSTR sourceSection, LPCTSTR sourceKey, LPCTSTR targetSection, LPCTSTR targetKey,
                   BOOL failIfExists) const;
    BOOL RemoveKey(LPCTSTR section, LPCTSTR key) const;

    // The list rule's pieces, shared with the plug-in's other list readers.
    static void SplitToItems(const CString& value, LPCTSTR delimiter, CStringArray* items);
    static void TrimInPlace(CString& text);  // space, tab, CR and LF only

private:
    CString ReadRawValue(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue) const;
    // Reads a NUL-separated list through `read`, growing the buffer by 512.
    template <typename READ>
    void ReadNulList(READ read, CStringArray* items) const;

    CString m_sPathName;
};
