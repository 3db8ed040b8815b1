/*
 * Implements CIni on top of the Windows private-profile functions, and every call goes to the file
 * named by m_sPathName. ReadRawValue and ReadNulList grow a buffer until the result fits. The
 * typed readers (numbers, flags, characters, hex bytes, lists) all parse text from ReadRawValue or
 * ReadValueToBuffer, and the typed writers all format text and go through WriteValue. The Add*,
 * Append*, Toggle*, Rename* and Duplicate* members are a read followed by a write, so a change
 * made to the file between the two steps is overwritten.
 */
#include "Ini.h"

#include <memory>
#include <vector>

#include "TextUtils.h"

namespace {

// This is the starting buffer size in characters; each retry doubles it, to 1024, 2048 and so on.
const DWORD kFirstBuffer = 512;         // values of any length: the buffer doubles from this
// Numeric readers copy through a buffer of this many characters plus the NUL, so a longer value is
// cut before it is parsed.
const int kNumberChars = 64;            // numbers are read from at most this many characters
// HasKey passes this as the default; getting it back means the key is missing, so a key whose
// stored value equals this text counts as absent.
const wchar_t* const kNoKeyMarker = L"{63788286-AE30-4D6B-95DF-3B451C1C79F9}";

bool IsListBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Any other base falls back to 10, so base 0 or 36 reads and writes decimal.
int NormalBase(int base) { return base == 2 || base == 8 || base == 16 ? base : 10; }

CString FormatUnsigned(UINT value, int base) {
    CString text;
    switch (NormalBase(base)) {
    case 2:
        // Builds the binary digits from the lowest bit up, inserting each at the front; the
        // do-while gives "0" for zero, and 6 gives "110".
        do {
            text.Insert(0, static_cast<wchar_t>(L'0' + (value & 1)));
            value >>= 1;
        } while (value);
        break;
    case 8: text.Format(L"%o", value); break;
    case 16: text.Format(L"%X", value); break;
    default: text.Format(L"%u", value); break;
    }
    return text;
}

// Copies NUL-terminated items and a final NUL into a buffer; gives the
// characters used (with no buffer, the characters needed).
DWORD CopyItems(const CStringArray& items, LPTSTR buffer, DWORD size) {
    // Counts the final NUL plus each item and its NUL, so items "ab" and "c" need 1 + 3 + 2 = 6
    // characters.
    DWORD needed = 1;
    for (const CString& item : items) needed += static_cast<DWORD>(item.GetLength()) + 1;
    if (!buffer) return needed;
    // A buffer of size zero gets nothing written, not even the final NUL.
    if (size == 0) return 0;
    DWORD used = 0;
    for (const CString& item : items) {
        DWORD len = static_cast<DWORD>(item.GetLength());
        // Only whole items are copied and the block still ends in a double NUL. With size 5 and
        // items "ab" and "c": "ab" uses 3, "c" would need 3 + 1 + 2 = 6 > 5, so the buffer holds
        // "ab\0\0" and 4 is returned.
        if (used + len + 2 > size) break;  // the item, its NUL and the final NUL
        wmemcpy(buffer + used, item.GetString(), len + 1);
        used += len + 1;
    }
    buffer[used++] = 0;
    return used;
}

CString HexText(LPCVOID data, DWORD size) {
    CString text;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // Writes two uppercase digits per byte; a null data pointer gives an empty text.
    for (DWORD i = 0; bytes && i < size; ++i) text.AppendFormat(L"%02X", bytes[i]);
    return text;
}

void SplitNulList(const wchar_t* list, CStringArray* items) {
    // Walks a double-NUL-terminated block, where each item ends at its NUL and an empty item marks
    // the end; an empty block adds nothing.
    for (const wchar_t* p = list; *p; p += wcslen(p) + 1) items->Add(p);
}

}  // namespace

CIni::CIni(LPCTSTR pathName) { SetFilePath(pathName); }

void CIni::SetFilePath(LPCTSTR pathName) { m_sPathName = pathName ? pathName : L""; }

DWORD CIni::GetFilePath(LPTSTR buffer, DWORD size) const {
    DWORD length = static_cast<DWORD>(m_sPathName.GetLength());
    if (buffer && size > 0) {
        // Copies at most size-1 characters so the NUL always fits. The return value is the full
        // length, so a caller can detect a cut by comparing it with size.
        DWORD n = length < size ? length : size - 1;
        wmemcpy(buffer, m_sPathName.GetString(), n);
        buffer[n] = 0;
    }
    return length;
}

CString CIni::ReadRawValue(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue) const {
    if (!defaultValue) defaultValue = L"";
    // A null section or key gives the default without touching the file.
    if (!section || !key) return defaultValue;
    // A value that fills the buffer may have been cut: read again, twice as
    // large, so a long value costs a few reads of the file, not one per step.
    for (DWORD size = kFirstBuffer;; size *= 2) {
        std::unique_ptr<wchar_t[]> buffer(new wchar_t[size]);  // filled by the read, not beforehand
        DWORD length = GetPrivateProfileStringW(section, key, defaultValue, buffer.get(), size, m_sPathName);
        // GetPrivateProfileStringW returns size-1 when it had to cut the value, so only a length
        // of at most size-2 proves the value arrived whole. With 512 characters, a 510-character
        // value returns; one of 511 or more is read again with 1024.
        if (length + 1 < size) return CString(buffer.get(), static_cast<int>(length));
    }
}

CString CIni::ReadValue(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue) const {
    return ReadRawValue(section, key, defaultValue);
}

DWORD CIni::ReadValueToBuffer(LPCTSTR section, LPCTSTR key, LPTSTR buffer, DWORD size,
                              LPCTSTR defaultValue) const {
    // With no buffer or no room, it reads nothing and gives 0, the same result as an empty value.
    if (!buffer || size == 0) return 0;
    CString value = ReadRawValue(section, key, defaultValue);
    DWORD n = static_cast<DWORD>(value.GetLength());
    // The value is cut to size-1 characters, and the return is the count copied, not the full
    // length.
    if (n >= size) n = size - 1;
    wmemcpy(buffer, value.GetString(), n);
    buffer[n] = 0;
    return n;
}

BOOL CIni::WriteValue(LPCTSTR section, LPCTSTR key, LPCTSTR value) const {
    if (!section || !key) return FALSE;
    // A null value is passed as "" because a null would delete the key instead.
    return WritePrivateProfileStringW(section, key, value ? value : L"", m_sPathName);
}

BOOL CIni::AppendToValue(LPCTSTR section, LPCTSTR key, LPCTSTR text) const {
    CString value;
    // A missing key reads as empty, so appending to a missing key creates it holding just the
    // text; a null text rewrites the value unchanged.
    value.Format(L"%s%s", ReadValue(section, key).GetString(), text ? text : L"");
    return WriteValue(section, key, value);
}

BOOL CIni::HasKey(LPCTSTR section, LPCTSTR key) const {
    if (!section || !key) return FALSE;
    // A present key with an empty value reads back as "", which differs from the marker, so it
    // counts as present.
    return ReadRawValue(section, key, kNoKeyMarker) != kNoKeyMarker;
}

void CIni::TrimInPlace(CString& text) {
    // Trims only space, tab, CR and LF from both ends, and rebuilds the string only when something
    // was removed.
    int first = 0, last = text.GetLength();
    while (first < last && IsListBlank(text[first])) ++first;
    while (last > first && IsListBlank(text[last - 1])) --last;
    if (first > 0 || last < text.GetLength()) text = text.Mid(first, last - first);
}

void CIni::SplitToItems(const CString& value, LPCTSTR delimiter, CStringArray* items) {
    if (!items || value.IsEmpty()) return;
    if (!delimiter) delimiter = L",";
    // An empty delimiter keeps the whole value as one item, untrimmed.
    if (!*delimiter) {
        items->Add(value);
        return;
    }
    int step = static_cast<int>(wcslen(delimiter));
    // The loop runs up to start == length, so a trailing delimiter yields a last empty piece,
    // which is dropped. " a, ,b," with "," gives "a" and "b".
    for (int start = 0; start <= value.GetLength();) {
        int at = value.Find(delimiter, start);
        int end = at < 0 ? value.GetLength() : at;
        CString piece = value.Mid(start, end - start);
        TrimInPlace(piece);
        if (!piece.IsEmpty()) items->Add(piece);
        if (at < 0) break;
        // The whole delimiter is skipped, so a multi-character delimiter is matched as a unit.
        start = at + step;
    }
}

void CIni::ReadList(LPCTSTR section, LPCTSTR key, CStringArray* items, LPCTSTR delimiter) const {
    if (!items) return;
    // The array is cleared first, so a missing key leaves it empty.
    items->RemoveAll();
    SplitToItems(ReadRawValue(section, key, L""), delimiter, items);
}

DWORD CIni::ReadListToBuffer(LPCTSTR section, LPCTSTR key, LPTSTR buffer, DWORD size, LPCTSTR delimiter) const {
    CStringArray items;
    ReadList(section, key, &items, delimiter);
    return CopyItems(items, buffer, size);
}

BOOL CIni::WriteList(LPCTSTR section, LPCTSTR key, const CStringArray& items, int count, LPCTSTR delimiter) const {
    if (!delimiter || !*delimiter) delimiter = L",";
    // A negative or too-large count takes every item; a count of 0 writes an empty value.
    INT_PTR n = count < 0 || count > items.GetSize() ? items.GetSize() : count;
    CString value;
    for (INT_PTR i = 0; i < n; ++i) {
        if (i > 0) value += delimiter;
        value += items[i];
    }
    return WriteValue(section, key, value);
}

double CIni::ReadReal(LPCTSTR section, LPCTSTR key, double defaultValue) const {
    wchar_t text[kNumberChars + 1];
    // An empty value or missing key gives the default. Any other text, even one with no number,
    // goes to ParseLeadingNumber.
    if (ReadValueToBuffer(section, key, text, kNumberChars + 1) == 0) return defaultValue;
    return ParseLeadingNumber(text);
}

BOOL CIni::WriteReal(LPCTSTR section, LPCTSTR key, double value, int precision) const {
    CString format = L"%f", text;
    // Builds the format text itself: precision 3 gives "%.3f", so 2.5 is written as "2.500".
    // Precision 0 or less keeps "%f", which writes six decimals.
    if (precision > 0) format.Format(L"%%.%df", precision);
    text.Format(format, value);
    return WriteValue(section, key, text);
}

BOOL CIni::AddToReal(LPCTSTR section, LPCTSTR key, double increment, int precision) const {
    // A missing value counts as 0.0, so the first call writes just the increment.
    return WriteReal(section, key, ReadReal(section, key, 0.0) + increment, precision);
}

UINT CIni::ReadUnsigned(LPCTSTR section, LPCTSTR key, UINT defaultValue, int base) const {
    wchar_t text[kNumberChars + 1];
    if (ReadValueToBuffer(section, key, text, kNumberChars + 1) == 0) return defaultValue;
    // The base is normalized before parsing, so an unsupported base parses as decimal.
    return static_cast<UINT>(_wcstoul(text, nullptr, NormalBase(base)));
}

int CIni::ReadInteger(LPCTSTR section, LPCTSTR key, int defaultValue, int base) const {
    // The default goes to UINT and back unchanged, so a negative default comes back as given when
    // the value is empty.
    return static_cast<int>(ReadUnsigned(section, key, static_cast<UINT>(defaultValue), base));
}

BOOL CIni::WriteUnsigned(LPCTSTR section, LPCTSTR key, UINT value, int base) const {
    return WriteValue(section, key, FormatUnsigned(value, base));
}

BOOL CIni::WriteInteger(LPCTSTR section, LPCTSTR key, int value, int base) const {
    // Other bases write the bits as unsigned, so -1 in base 16 becomes "FFFFFFFF"; only base 10
    // writes a minus sign.
    if (NormalBase(base) != 10) return WriteUnsigned(section, key, static_cast<UINT>(value), base);
    CString text;
    text.Format(L"%d", value);
    return WriteValue(section, key, text);
}

BOOL CIni::AddToInteger(LPCTSTR section, LPCTSTR key, int increment, int base) const {
    // Wraps as the 32-bit arithmetic of the original does.
    UINT sum = static_cast<UINT>(ReadInteger(section, key, 0, base)) + static_cast<UINT>(increment);
    // With base 10, 2147483647 plus 1 is written as -2147483648.
    return WriteInteger(section, key, static_cast<int>(sum), base);
}

BOOL CIni::AddToUnsigned(LPCTSTR section, LPCTSTR key, UINT increment, int base) const {
    // The unsigned sum wraps modulo 2^32, and a missing value starts at 0.
    return WriteUnsigned(section, key, ReadUnsigned(section, key, 0, base) + increment, base);
}

BOOL CIni::ReadFlag(LPCTSTR section, LPCTSTR key, BOOL defaultValue) const {
    CString text = ReadValue(section, key);
    if (text.IsEmpty()) return defaultValue;
    if (text.CompareNoCase(L"true") == 0 || text.CompareNoCase(L"yes") == 0) return TRUE;
    // "true" or "yes" in any letter case gives TRUE; other text is TRUE only when _wtoi reads a
    // nonzero integer, so "no", "false" and "0" give FALSE and "2" gives TRUE.
    return _wtoi(text) != 0;
}

BOOL CIni::WriteFlag(LPCTSTR section, LPCTSTR key, BOOL value) const {
    return WriteValue(section, key, value ? L"1" : L"0");
}

BOOL CIni::ToggleFlag(LPCTSTR section, LPCTSTR key) const {
    // A missing key reads as FALSE, so the first toggle writes "1".
    return WriteFlag(section, key, !ReadFlag(section, key, FALSE));
}

TCHAR CIni::ReadCharacter(LPCTSTR section, LPCTSTR key, TCHAR defaultValue) const {
    CString text = ReadValue(section, key);
    // Only the first character of the stored value is returned.
    return text.IsEmpty() ? defaultValue : text[0];
}

BOOL CIni::WriteCharacter(LPCTSTR section, LPCTSTR key, TCHAR value) const {
    return WriteValue(section, key, CString(value, 1));
}

DWORD CIni::ReadHexBytes(LPCTSTR section, LPCTSTR key, LPVOID buffer, DWORD size, DWORD offset) const {
    CString text = ReadValue(section, key);
    auto digit = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        return -1;
    };
    // Any non-hex character, a space included, rejects the whole value with 0; an empty value also
    // gives 0, because count is then 0.
    for (int i = 0; i < text.GetLength(); ++i)
        if (digit(text[i]) < 0) return 0;
    DWORD count = static_cast<DWORD>(text.GetLength()) / 2;  // an odd last digit is ignored
    // An offset at or past the last whole byte gives 0. "0A1B2" holds 2 bytes, so offset 1 leaves
    // one byte, 0x1B.
    if (count <= offset) return 0;
    DWORD available = count - offset;
    if (!buffer) return available;
    // Writes at most size bytes and returns how many were written; ReadPointValue and
    // ReadRectValue compare this with their size to catch a short value.
    DWORD n = available < size ? available : size;
    BYTE* out = static_cast<BYTE*>(buffer);
    for (DWORD i = 0; i < n; ++i) {
        int at = static_cast<int>(2 * (offset + i));
        out[i] = static_cast<BYTE>(digit(text[at]) * 16 + digit(text[at + 1]));
    }
    return n;
}

BOOL CIni::WriteHexBytes(LPCTSTR section, LPCTSTR key, LPCVOID data, DWORD size) const {
    return WriteValue(section, key, HexText(data, size));
}

BOOL CIni::AppendHexBytes(LPCTSTR section, LPCTSTR key, LPCVOID data, DWORD size) const {
    // The hex digits are appended to the existing text, so repeated calls extend one byte string.
    return AppendToValue(section, key, HexText(data, size));
}

template <typename READ>
void CIni::ReadNulList(READ read, CStringArray* items) const {
    if (!items) return;
    items->RemoveAll();
    for (DWORD size = kFirstBuffer;; size *= 2) {
        // The vector starts zero-filled, so the block is double-NUL terminated even when a read
        // writes nothing.
        std::vector<wchar_t> buffer(size);
        DWORD length = read(buffer.data(), size);
        // The section and key-name reads return size-2 when the list was cut, so only a length of
        // at most size-3 counts as complete; otherwise the buffer doubles and the read runs again.
        if (length + 2 < size) {
            SplitNulList(buffer.data(), items);
            return;
        }
    }
}

void CIni::ReadSectionNames(CStringArray* names) const {
    ReadNulList([this](LPTSTR buffer, DWORD size) { return ReadSectionNamesToBuffer(buffer, size); }, names);
}

DWORD CIni::ReadSectionNamesToBuffer(LPTSTR buffer, DWORD size) const {
    return GetPrivateProfileSectionNamesW(buffer, size, m_sPathName);
}

BOOL CIni::HasSection(LPCTSTR section) const {
    if (!section) return FALSE;
    CStringArray names;
    ReadSectionNames(&names);
    // Compares without regard to case against every section name, and reads all the names from the
    // file on each call.
    for (const CString& name : names)
        if (name.CompareNoCase(section) == 0) return TRUE;
    return FALSE;
}

void CIni::ReadSectionLines(LPCTSTR section, CStringArray* lines) const {
    // A null section clears the output and reads nothing.
    if (!section) {
        if (lines) lines->RemoveAll();
        return;
    }
    ReadNulList([&](LPTSTR buffer, DWORD size) { return ReadSectionLinesToBuffer(section, buffer, size); }, lines);
}

DWORD CIni::ReadSectionLinesToBuffer(LPCTSTR section, LPTSTR buffer, DWORD size) const {
    if (!section) return 0;
    return GetPrivateProfileSectionW(section, buffer, size, m_sPathName);
}

void CIni::ReadKeyNames(LPCTSTR section, CStringArray* names) const {
    if (!names) return;
    names->RemoveAll();
    if (!section) return;
    // The names alone: a section's lines may hold values of megabytes (a
    // list of many columns) that a reader of names has no use for.
    ReadNulList([&](LPTSTR buffer, DWORD size) {
        // A null key makes GetPrivateProfileStringW return every key name in the section as a
        // double-NUL list.
        return GetPrivateProfileStringW(section, nullptr, L"", buffer, size, m_sPathName);
    }, names);
}

DWORD CIni::ReadKeyNamesToBuffer(LPCTSTR section, LPTSTR buffer, DWORD size) const {
    CStringArray names;
    ReadKeyNames(section, &names);
    // Collects the names through the growing buffer, then copies them under CopyItems' whole-item
    // rule.
    return CopyItems(names, buffer, size);
}

BOOL CIni::RemoveSection(LPCTSTR section) const {
    if (!section) return FALSE;
    // A null key deletes the section with all its keys.
    return WritePrivateProfileStringW(section, nullptr, nullptr, m_sPathName);
}

BOOL CIni::RemoveKey(LPCTSTR section, LPCTSTR key) const {
    if (!section || !key) return FALSE;
    // A null value deletes just this key.
    return WritePrivateProfileStringW(section, key, nullptr, m_sPathName);
}

BOOL CIni::DuplicateSection(LPCTSTR source, LPCTSTR target, BOOL failIfExists) const {
    // Refuses a null name, a target equal to the source ignoring case, or a source that does not
    // exist.
    if (!source || !target || _wcsicmp(source, target) == 0 || !HasSection(source)) return FALSE;
    if (failIfExists && HasSection(target)) return FALSE;
    CStringArray lines;
    ReadSectionLines(source, &lines);
    // The target is cleared first so the copy replaces its keys instead of merging with them; with
    // failIfExists FALSE, an existing target is overwritten.
    RemoveSection(target);
    std::wstring block;
    for (const CString& line : lines) {
        // Rebuilds the key=value lines as one NUL-separated block with the extra final NUL that
        // WritePrivateProfileSectionW takes.
        block += line.Str();
        block += L'\0';
    }
    block += L'\0';
    return WritePrivateProfileSectionW(target, block.c_str(), m_sPathName);
}

BOOL CIni::RenameSection(LPCTSTR source, LPCTSTR target, BOOL failIfExists) const {
    // The source is removed only after the copy has succeeded.
    return DuplicateSection(source, target, failIfExists) && RemoveSection(source);
}

BOOL CIni::DuplicateKey(LPCTSTR sourceSection, LPCTSTR sourceKey, LPCTSTR targetSection, LPCTSTR targetKey,
                        BOOL failIfExists) const {
    if (!sourceSection || !sourceKey || !targetSection || !targetKey) return FALSE;
    // Copying a key onto itself, with section and key equal ignoring case, is refused.
    if (_wcsicmp(sourceSection, targetSection) == 0 && _wcsicmp(sourceKey, targetKey) == 0) return FALSE;
    if (!HasKey(sourceSection, sourceKey)) return FALSE;
    if (failIfExists && HasKey(targetSection, targetKey)) return FALSE;
    // The text is copied as read, so an empty source value gives an empty target key.
    return WriteValue(targetSection, targetKey, ReadValue(sourceSection, sourceKey));
}

BOOL CIni::RenameKey(LPCTSTR sourceSection, LPCTSTR sourceKey, LPCTSTR targetSection, LPCTSTR targetKey,
                     BOOL failIfExists) const {
    // The source key is removed only after the copy has succeeded.
    return DuplicateKey(sourceSection, sourceKey, targetSection, targetKey, failIfExists) &&
           RemoveKey(sourceSection, sourceKey);
}
