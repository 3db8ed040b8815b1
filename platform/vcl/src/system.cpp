// Runtime helpers and string lists of the forms library.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cwctype>

#include "sim/run.h"
#include "sim/transcript.h"
#include "vcl/Classes.h"
#include "win/files.h"
#include "win/unicode.h"

AnsiString ToAnsi(const String& text) { return win::ToCodePage(text, sim::Settings().ansiCodePage); }
String FromAnsi(const AnsiString& text) { return win::FromCodePage(text, sim::Settings().ansiCodePage); }

// Every character up to and including space counts as blank, control characters included.
String Trim(const String& text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] <= L' ') ++b;
    while (e > b && text[e - 1] <= L' ') --e;
    return text.substr(b, e - b);
}

String IntToStr(int value) { return std::to_wstring(value); }

// The whole trimmed text must be consumed and fit in 32 bits. " 42 " gives 42, while "4x" stops
// after one character and throws, as do empty text and 3000000000.
int StrToInt(const String& text) {
    String t = Trim(text);
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(t, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (t.empty() || used != t.size() || v < INT32_MIN || v > INT32_MAX)
        throw EConvertError(L"'" + text + L"' is not a valid integer value");
    return static_cast<int>(v);
}

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }  // the default mode rounds halves to even

TDateTime Now() {
    long long localMs = win::WallClockUtcMs() + static_cast<long long>(win::LocalTimeOffsetMinutes()) * 60000;
    // 1899-12-30 is 25,569 days before 1970-01-01.
    return 25569.0 + static_cast<double>(localMs) / 86400000.0;
}

namespace {

struct Parts {
    int year, month, day, hour, minute, second;
};

// Rounds to whole milliseconds and splits off whole days with floor division, so a time just
// before the epoch, ms = -1, gives day -1 and rest 86399999.
Parts Split(TDateTime time) {
    long long ms = std::llround((time - 25569.0) * 86400000.0);
    long long days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    long long rest = ms - days * 86400000;
    // Civil date from days since 1970-01-01.
    long long z = days + 719468;
    // Eras are 400-year blocks of 146097 days; the adjustment makes the division round down for
    // negative z.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    return Parts{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(rest / 3600000),
                 static_cast<int>(rest / 60000 % 60), static_cast<int>(rest / 1000 % 60)};
}

// Zero-pads to the width without truncating, e.g. Pad(7, 2) gives "07", Pad(2024, 2) stays "2024".
String Pad(int value, size_t width) {
    String s = std::to_wstring(value);
    while (s.size() < width) s.insert(s.begin(), L'0');
    return s;
}

}  // namespace

// Letters are read in runs of the same letter, ignoring case. An "m" run right after an hour, with
// only ':', ' ' or '-' between, means minutes: "hh:mm" gives minutes, while "yyyy-mm-dd" gives the
// month. Other characters are copied as they stand.
String FormatDateTime(const String& format, TDateTime time) {
    Parts p = Split(time);
    String out;
    bool afterHour = false;
    for (size_t i = 0; i < format.size();) {
        wchar_t c = static_cast<wchar_t>(std::towlower(format[i]));
        size_t run = 1;
        while (i + run < format.size() && static_cast<wchar_t>(std::towlower(format[i + run])) == c) ++run;
        switch (c) {
        // Three or more y give four digits; one or two give the year modulo 100.
        case L'y': out += run >= 3 ? Pad(p.year, 4) : Pad(p.year % 100, 2); break;
        case L'm': out += afterHour ? Pad(p.minute, run >= 2 ? 2 : 1) : Pad(p.month, run >= 2 ? 2 : 1); break;
        case L'd': out += Pad(p.day, run >= 2 ? 2 : 1); break;
        case L'h': out += Pad(p.hour, run >= 2 ? 2 : 1); break;
        case L'n': out += Pad(p.minute, run >= 2 ? 2 : 1); break;
        case L's': out += Pad(p.second, run >= 2 ? 2 : 1); break;
        default: out.append(format, i, run); break;
        }
        if (c == L'h')
            afterHour = true;
        else if (c != L':' && c != L' ' && c != L'-')
            afterHour = false;
        i += run;
    }
    return out;
}

// The result keeps the separator, and ':' counts as one, so "C:a.txt" gives "C:".
String ExtractFilePath(const String& fileName) {
    size_t slash = fileName.find_last_of(L"\\/:");
    return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

String ExtractFileExt(const String& fileName) {
    size_t dot = fileName.find_last_of(L'.');
    size_t slash = fileName.find_last_of(L"\\/:");
    // A dot before the last separator belongs to a folder, so "a.b\c" has no extension; otherwise
    // the result includes the dot, as in ".txt".
    if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
    return fileName.substr(dot);
}

// Only regular files count: folders and names that fail to resolve give false.
bool FileExists(const String& fileName) {
    std::string path;
    if (!win::ResolveFileName(fileName.c_str(), path)) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- components and string lists -------------------------------------------------------

TComponent::TComponent(TComponent* owner) : m_owner(owner) {
    // The owner keeps its components in creation order; the owner is then responsible for deleting
    // them.
    if (owner) owner->m_components.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (m_owner) std::erase(m_owner->m_components, this);
}

// Deletes owned components newest first. Clearing each child's owner before the delete stops its
// destructor from erasing itself from the list being emptied here.
void TComponent::DestroyComponents() {
    while (!m_components.empty()) {
        TComponent* c = m_components.back();
        m_components.pop_back();
        c->m_owner = nullptr;
        delete c;
    }
}

// Looks only at directly owned components, not deeper ones; names are compared case-folded, and
// the first match is returned.
TComponent* TComponent::FindComponent(const String& name) const {
    for (TComponent* c : m_components)
        if (win::FoldCase(c->Name) == win::FoldCase(name)) return c;
    return nullptr;
}

void TStrings::Assign(const TStrings* source) {
    Clear();
    if (!source) return;
    for (int i = 0; i < source->Count(); ++i) Add(source->Get(i));
}

int TStrings::IndexOf(const String& text) const {
    for (int i = 0; i < Count(); ++i)
        if (win::FoldCase(Get(i)) == win::FoldCase(text)) return i;
    return -1;
}

// Each line, the last one too, ends with CR LF.
String TStrings::Text() const {
    String out;
    for (int i = 0; i < Count(); ++i) out += Get(i) + L"\r\n";
    return out;
}

// CR, LF and CR LF each end a line, and a break at the very end adds no empty line: "a\r\n\r\nb"
// gives "a", "" and "b", while "a\n" gives just "a".
void TStrings::SetText(const String& text) {
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == String::npos) end = text.size();
        Add(text.substr(start, end - start));
        if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
        start = end + 1;
    }
}

// The text is written in the ANSI code page. The written-file note is sent whenever the file was
// opened for writing, even if the write failed; the transcript line appears only after success.
void TStrings::SaveToFile(const String& fileName) const {
    std::string path;
    bool ok = win::ResolveFileName(fileName.c_str(), path) && win::CheckWritable(path);
    if (ok) {
        std::string bytes = ToAnsi(Text());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f) ok = std::fclose(f) == 0 && ok;
        win::NoteFileWritten(path);
    }
    if (!ok) throw EFCreateError(L"Cannot create file \"" + fileName + L"\"");
    sim::Transcript::Get().Write(L"\n[file saved: " + fileName + L"]\n");
}

namespace {
void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) throw Exception(L"List index out of bounds (" + std::to_wstring(index) + L")");
}
}  // namespace

String TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return m_items[static_cast<size_t>(index)];
}

void TStringList::Put(int index, const String& text) {
    CheckIndex(index, Count());
    m_items[static_cast<size_t>(index)] = text;
}

// index == Count() is accepted and appends.
void TStringList::Insert(int index, const String& text) {
    CheckIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, text);
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    m_items.erase(m_items.begin() + index);
}
