/*
 * Locates the plug-in's files next to its own module and reads or writes them: profile values from
 * DataSource.ini, semicolon lists through CIni, and texts in their shifted stored form. Every
 * reader rebuilds the path from g_hdllInstance at the moment of the call; while that handle is
 * null, GetModuleFileNameW names the host executable instead. The list helpers fill a combo or
 * list box by sending it its reset message, then one add message per item in list order. Each time
 * helper reads the clock once, so its two strings describe the same instant.
 */
#include "PlugInFiles.h"

#include "Ini.h"
#include "SharedTexts.h"

const ACHAR* const g_szDataSourceIni = L"DataSource.ini";
const ACHAR* const g_szDataSourceSection = L"DATASOURCE";
HINSTANCE g_hdllInstance = nullptr;

namespace {

const DWORD kModuleNameChars = 512;
// GetPrivateProfileStringW counts the terminating NUL in this size.
const DWORD kProfileChars = 1024;
// The stored-text shift. It fixes the stored format rather than guarding
// anything. A value from 1 to 18 brings every printable ASCII character back
// unchanged and stores none of them as NUL, tab, LF or CR.
const unsigned kStoredTextShift = 7;

// True when the first or last character is a blank, tab or either quote. An empty stored text
// needs no quotes, and a one-character text is tested once as both ends.
bool NeedsQuotes(const CString& stored) {
    if (stored.IsEmpty()) return false;
    auto edge = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'"' || c == L'\''; };
    return edge(stored[0]) || edge(stored[stored.GetLength() - 1]);
}

}  // namespace

CString GetModuleDir() {
    wchar_t name[kModuleNameChars];
    // A length of 0 means the call failed, and the buffer is not read.
    DWORD length = GetModuleFileNameW(g_hdllInstance, name, kModuleNameChars);
    if (length == 0) return CString();
    CString path(name);
    // The backslash is kept so that PlugInFilePath can append a bare file name: C:\x\p.arx gives
    // C:\x\.
    int slash = path.ReverseFind(L'\\');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

CString PlugInFilePath(const CString& fileName) { return GetModuleDir() + fileName; }

BOOL ReadConfigList(LPCTSTR section, LPCTSTR key, CStringArray& items) {
    CIni ini(PlugInFilePath(g_szConfigIni));
    // The result of ReadList is not looked at, so TRUE comes back even when the file or the key is
    // missing.
    ini.ReadList(section, key, &items, L";");
    return TRUE;
}

CString ReadProfileString(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key) {
    wchar_t value[kProfileChars];
    // A null default makes a missing key give an empty text. The returned length excludes the NUL,
    // so the CString copies exactly the characters read.
    DWORD length = GetPrivateProfileStringW(section, key, nullptr, value, kProfileChars, iniPath);
    return CString(value, static_cast<int>(length));
}

CString ReadDbServer() {
    return ReadProfileString(PlugInFilePath(g_szDataSourceIni), g_szDataSourceSection, L"SERVER");
}

CString ReadDbName() {
    return ReadProfileString(PlugInFilePath(g_szDataSourceIni), g_szDataSourceSection, L"DATASERVER");
}

// Both directions work per character with no limit on the length. wchar_t
// holds 32 bits here; the stored form is a 16-bit character, so the result of
// the subtraction is masked to 16 bits. A stored zero ends the text.
CString EncodeStoredText(LPCTSTR text) {
    CString stored;
    for (const wchar_t* p = text; p && *p; ++p) {
        // Only the low seven bits are shifted down. For example, 'A' (65) minus 7 gives 58, which
        // is ':'.
        wchar_t c = static_cast<wchar_t>(((static_cast<unsigned>(*p) & 0x7F) - kStoredTextShift) & 0xFFFF);
        // An input character whose low seven bits equal the shift encodes to 0, so the stored text
        // ends just before it.
        if (c == 0) break;
        stored += c;
    }
    return stored;
}

CString DecodeStoredText(LPCTSTR stored) {
    CString text;
    for (const wchar_t* p = stored; p && *p; ++p)
        text += static_cast<wchar_t>((static_cast<unsigned>(*p) & 0x7F) + kStoredTextShift);
    return text;
}

BOOL WriteStoredText(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key, LPCTSTR plainText) {
    CString stored = EncodeStoredText(plainText);
    // The test looks at the stored characters, not the plain ones. The plain text 'ab (quote, a,
    // b) stores as " Z[", which begins with a blank and so is quoted.
    if (NeedsQuotes(stored)) stored = L"\"" + stored + L"\"";
    return CIni(iniPath).WriteValue(section, key, stored);
}

CString ReadStoredText(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key) {
    // A profile read removes the enclosing double quotes that WriteStoredText adds, so the decoder
    // sees only the stored characters.
    return DecodeStoredText(ReadProfileString(iniPath, section, key));
}

void CreateEmptyFileIfMissing(LPCTSTR path) {
    CDiskObject disk;
    // An existing file is left untouched.
    if (!disk.FileExists(path)) disk.CreateFile(path);
}

CString ReadFieldToPartNo() {
    return CIni(PlugInFilePath(g_szUserConfIni)).ReadValue(g_szFrameSection, L"FieldToPartNo", L"PartNo");
}

void GetNowStrings(CString& date, CString& time) {
    // Both strings come from one clock read; two separate reads could fall on either side of
    // midnight.
    CTime now = CTime::GetCurrentTime();
    date = now.Format(L"%Y/%m/%d");
    time = now.Format(L"%H:%M:%S");
}

void GetYearMinuteStrings(CString& year, CString& minute) {
    CTime now = CTime::GetCurrentTime();
    year = now.Format(L"%Y");
    // Here %M is the minute, not the month.
    minute = now.Format(L"%M");
}

namespace {
CStringArray ReadIniList(LPCTSTR iniPath, LPCTSTR section, LPCTSTR key) {
    CStringArray items;
    CIni(iniPath).ReadList(section, key, &items, L";");
    return items;
}

void FillControl(HWND control, UINT resetMessage, UINT addMessage, const CStringArray& items) {
    ::SendMessage(control, resetMessage, 0, 0);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        ::SendMessage(control, addMessage, 0, reinterpret_cast<LPARAM>(items.GetAt(i).GetString()));
}
}  // namespace

void FillCombosFromIni(CWnd* dialog, const CUIntArray& ids, const CStringArray& keys, LPCTSTR iniPath,
                       LPCTSTR section, BOOL keepText) {
    if (!dialog) return;
    // The loop stops at the shorter of the two arrays. An id with no control is skipped and its
    // key is never read.
    for (INT_PTR i = 0; i < ids.GetSize() && i < keys.GetSize(); ++i) {
        HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(ids.GetAt(i)));
        if (!control) continue;
        // The shown text is captured before the reset so that it can be put back after the refill.
        CString text = CWnd::FromHandle(control)->GetWindowTextString();
        CStringArray items = ReadIniList(iniPath, section, keys.GetAt(i));
        FillControl(control, CB_RESETCONTENT, CB_ADDSTRING, items);
        if (keepText)
            ::SetWindowText(control, text);
        else if (items.GetSize() > 0)
            ::SendMessage(control, CB_SETCURSEL, 0, 0);
    }
}

BOOL FillComboFromIni(CComboBox* combo, LPCTSTR iniPath, LPCTSTR section, LPCTSTR key) {
    // A null combo is skipped, and the function still returns TRUE.
    if (combo) FillControl(combo->GetSafeHwnd(), CB_RESETCONTENT, CB_ADDSTRING, ReadIniList(iniPath, section, key));
    return TRUE;
}

BOOL FillListBoxFromIni(CListBox* listBox, LPCTSTR iniPath, LPCTSTR section, LPCTSTR key) {
    if (listBox)
        FillControl(listBox->GetSafeHwnd(), LB_RESETCONTENT, LB_ADDSTRING, ReadIniList(iniPath, section, key));
    return TRUE;
}
