// Binary files and the serialisation archive over them. Names go through the
// drive table; the read-only attribute and share modes are honoured between
// the opens made here.
#pragma once
#include <string>
#include <vector>

#include "afx/CObject.h"

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Non-throwing: FALSE, with the cause in `error` when given.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The bytes read; 0 at the end. Throw CFileException on failure.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    UINT64 GetLength() const;
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_key;  // the Linux path, for the share table
};

// A CFile error's cause.
#define CFILEEXCEPTION_GENERIC 1
#define CFILEEXCEPTION_FILENOTFOUND 2
#define CFILEEXCEPTION_ACCESSDENIED 5
#define CFILEEXCEPTION_SHARINGVIOLATION 11
#define CFILEEXCEPTION_ENDOFFILE 14

class CArchiveException : public CException {
public:
    enum { none = 0, generic = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5, badClass = 6,
           badSchema = 7 };
    explicit CArchiveException(int cause = generic) : m_cause(cause) {}
    CString Description() const override { return L"archive error"; }
    int m_cause;
};

// Buffers the object's data and moves it to or from the file. Numbers are
// little-endian; a text is its length and its characters, 32 bits each.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_mode == load; }
    BOOL IsStoring() const { return m_mode == store; }
    void Write(const void* data, UINT count);
    UINT Read(void* data, UINT count);
    void Flush();
    void Close();

    CArchive& operator<<(int value) { return Put(&value, sizeof value); }
    CArchive& operator<<(DWORD value) { return Put(&value, sizeof value); }
    CArchive& operator<<(double value) { return Put(&value, sizeof value); }
    CArchive& operator<<(const CString& text);
    CArchive& operator>>(int& value) { return Get(&value, sizeof value); }
    CArchive& operator>>(DWORD& value) { return Get(&value, sizeof value); }
    CArchive& operator>>(double& value) { return Get(&value, sizeof value); }
    CArchive& operator>>(CString& text);

private:
    CArchive& Put(const void* data, UINT count);
    CArchive& Get(void* data, UINT count);  // throws CArchiveException at the end of the file
    CFile* m_file;
    UINT m_mode;
    size_t m_bufferSize;
    std::vector<unsigned char> m_buffer;
    size_t m_pos = 0;  // loading: next byte of the buffer
    bool m_closed = false;
};
