// Private-profile functions over text files (win/textfile.h).
#include "win/profile.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "win/files.h"
#include "win/textfile.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace {

const size_t npos = static_cast<size_t>(-1);

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring TrimBlanks(const std::wstring& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// One line of an ini file as the functions see it.
struct Entry {
    enum Kind { Section, Key, Other } kind = Other;
    std::wstring name;   // section or key name, blanks removed
    std::wstring folded; // the name folded, as look-ups compare it
    std::wstring value;  // key value, blanks removed, quotes kept
};

Entry ParseLine(const std::wstring& line) {
    // Works on positions, copying only the name and the value: a value may
    // be megabytes long.
    Entry e;
    size_t b = 0, end = line.size();
    while (b < end && IsBlank(line[b])) ++b;
    while (end > b && IsBlank(line[end - 1])) --end;
    auto trimmed = [&](size_t from, size_t to) {
        while (from < to && IsBlank(line[from])) ++from;
        while (to > from && IsBlank(line[to - 1])) --to;
        return line.substr(from, to - from);
    };
    if (b < end && line[b] == L'[') {
        size_t close = line.find(L']', b);
        e.kind = Entry::Section;
        e.name = trimmed(b + 1, close == std::wstring::npos || close > end ? end : close);
        e.folded = win::FoldCase(e.name);
        return e;
    }
    size_t eq = line.find(L'=', b);
    if (eq == std::wstring::npos || eq >= end) return e;
    e.name = trimmed(b, eq);
    if (e.name.empty()) return e;
    e.kind = Entry::Key;
    e.folded = win::FoldCase(e.name);
    e.value = trimmed(eq + 1, end);
    return e;
}

std::wstring_view Unquoted(const std::wstring& v) {
    if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0])
        return std::wstring_view(v).substr(1, v.size() - 2);
    return v;
}

// An ini file: its lines and what each line is.
struct Parsed {
    win::TextFile file;
    std::vector<Entry> entries;
};

// The file read last, by its path and bytes: a caller that grows its buffer
// asks for the same value or list again and again, and a long file is then
// decoded and parsed once. The bytes are compared whole, so a file changed
// in between, however quickly, is parsed anew.
struct LastRead {
    std::string path;
    std::string bytes;
    std::shared_ptr<const Parsed> parsed;
};

// A burst of reads: a dialog opening reads a key per column, and each read
// of the whole file again would cost more than the dialog. Within one action
// of the user, inside one dispatch of the host, a file read once is taken as
// read. Another program (the settings program saving Config.ini) writes
// between the user's actions, so the next command, or the next click, reads
// the file anew; a write through the stand-in's own functions drops the kept
// copy at once (win::NoteFileWritten). Outside a dispatch (a test calling
// straight in) every read looks at the file.
struct Burst {
    int depth = 0;
    unsigned long long action = 0;
    std::map<std::string, std::shared_ptr<const Parsed>> files;
    // Names with a drive, as the programs give them, by the Linux path each
    // resolved to: resolving matches every folder of the path anew.
    std::map<std::wstring, std::string> names;
};

// "X:\..." resolves the same wherever the current folder is.
bool NameWithDrive(const wchar_t* name) {
    return name && name[0] && name[1] == L':' && (name[2] == L'\\' || name[2] == L'/');
}

struct Cache {
    std::mutex lock;
    LastRead last;
    Burst burst;
};
Cache& Kept() {
    static Cache cache;
    return cache;
}

// Called with the lock held: the burst as of the user's current action.
Burst* CurrentBurst(Cache& cache) {
    Burst& b = cache.burst;
    if (b.depth == 0) return nullptr;
    unsigned long long now = sim::Script::Get().Actions();
    if (now != b.action) {
        b.files.clear();
        b.names.clear();
        b.action = now;
    }
    return &b;
}

// An ini file for one call. Reads share the parsed file; a write works on
// its own copy.
struct Ini {
    std::string path;
    std::shared_ptr<Parsed> own;           // writes
    std::shared_ptr<const Parsed> shared;  // reads

    const win::TextFile& File() const { return own ? own->file : shared->file; }
    win::TextFile& EditFile() { return own->file; }
    const std::vector<Entry>& Entries() const { return own ? own->entries : shared->entries; }

    bool Open(LPCWSTR name, bool forWrite = false) {
        Cache& cache = Kept();
        if (!Resolve(cache, name, forWrite)) return false;
        std::shared_ptr<const Parsed> parsed;
        bool inBurst = false;
        if (!forWrite) {
            std::lock_guard<std::mutex> guard(cache.lock);
            if (Burst* burst = CurrentBurst(cache)) {
                inBurst = true;
                auto it = burst->files.find(path);
                if (it != burst->files.end()) parsed = it->second;
            }
        }
        if (!parsed) {
            if (!Read(cache, parsed)) return false;
            if (inBurst && parsed->file.Exists()) {
                std::lock_guard<std::mutex> guard(cache.lock);
                if (Burst* burst = CurrentBurst(cache)) burst->files[path] = parsed;
            }
        }
        if (parsed->file.Encoding() == win::TextEncoding::Utf8Bom)
            sim::Advisory("win", "utf8-bom", path + " starts with a UTF-8 byte-order mark");
        if (forWrite) {
            own = std::make_shared<Parsed>(*parsed);
        } else {
            shared = parsed;
        }
        return true;
    }
    bool Resolve(Cache& cache, LPCWSTR name, bool forWrite) {
        bool keep = !forWrite && NameWithDrive(name);
        if (keep) {
            std::lock_guard<std::mutex> guard(cache.lock);
            if (Burst* burst = CurrentBurst(cache)) {
                auto it = burst->names.find(name);
                if (it != burst->names.end()) {
                    path = it->second;
                    return true;
                }
            } else {
                keep = false;
            }
        }
        if (!win::ResolveFileName(name, path, true)) return false;
        if (keep) {
            std::lock_guard<std::mutex> guard(cache.lock);
            if (Burst* burst = CurrentBurst(cache)) burst->names[name] = path;
        }
        return true;
    }
    // Reads and parses the file, unless its bytes are those parsed last.
    bool Read(Cache& cache, std::shared_ptr<const Parsed>& parsed) {
        std::string bytes;
        bool exists = false;
        if (!win::TextFile::ReadBytes(path, bytes, exists)) return false;
        {
            std::lock_guard<std::mutex> guard(cache.lock);
            const LastRead& last = cache.last;
            if (exists && last.parsed && last.path == path && last.bytes == bytes) parsed = last.parsed;
        }
        if (parsed) return true;
        auto fresh = std::make_shared<Parsed>();
        fresh->file.LoadBytes(exists ? bytes : std::string(), exists);
        fresh->entries.reserve(fresh->file.LineCount());
        for (size_t i = 0; i < fresh->file.LineCount(); ++i) fresh->entries.push_back(ParseLine(fresh->file.Line(i)));
        parsed = fresh;
        if (exists) {
            std::lock_guard<std::mutex> guard(cache.lock);
            cache.last = LastRead{path, std::move(bytes), parsed};
        }
        return true;
    }
    // Index of the first header of the section, or npos.
    size_t FindSection(const std::wstring& name) const {
        std::wstring want = win::FoldCase(TrimBlanks(name));
        const std::vector<Entry>& entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == Entry::Section && entries[i].folded == want) return i;
        return npos;
    }
    // One past the last line of the section that starts at `header`.
    size_t SectionEnd(size_t header) const {
        const std::vector<Entry>& entries = Entries();
        size_t i = header + 1;
        while (i < entries.size() && entries[i].kind != Entry::Section) ++i;
        return i;
    }
    size_t FindKey(size_t header, const std::wstring& key) const {
        std::wstring want = win::FoldCase(TrimBlanks(key));
        const std::vector<Entry>& entries = Entries();
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
            if (entries[i].kind == Entry::Key && entries[i].folded == want) return i;
        return npos;
    }
    bool Save() {
        if (!own->file.Modified() && own->file.Exists()) return true;
        return own->file.Save(path);
    }
};

// A list result: each item followed by a NUL; the final extra NUL is added
// when it is copied out.
void AddUnique(std::wstring& list, std::unordered_set<std::wstring>& seen, const std::wstring& name) {
    if (!seen.insert(win::FoldCase(name)).second) return;
    list += name;
    list += L'\0';
}

// Copies a value or a list into the caller's buffer by the platform's
// truncation rules: a cut value returns size - 1, a cut list size - 2.
template <typename Ch>
DWORD CopyOut(std::basic_string_view<Ch> text, bool list, Ch* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (!list) {
        size_t n = text.size() < size ? text.size() : size - 1;
        std::memcpy(buffer, text.data(), n * sizeof(Ch));
        buffer[n] = 0;
        return static_cast<DWORD>(n);
    }
    if (text.size() + 1 <= size) {
        std::memcpy(buffer, text.data(), text.size() * sizeof(Ch));
        buffer[text.size()] = 0;
        if (text.empty() && size > 1) buffer[1] = 0;
        return static_cast<DWORD>(text.size());
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, text.data(), (size - 2) * sizeof(Ch));
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

// The text a read gives: a value, or the names of sections or keys. A value
// is a view into the parsed file, which `file` keeps: a long value is then
// copied once, into the caller's buffer, however often its buffer grows.
struct ProfileText {
    std::shared_ptr<const Parsed> file;
    std::wstring_view value;  // in `file`
    std::wstring own;         // a list, or the default
    bool list = false;
    std::wstring_view Text() const { return file ? value : std::wstring_view(own); }
};

ProfileText ReadProfile(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, const wchar_t* file) {
    ProfileText out;
    out.list = !section || !key;
    auto owned = [&out](std::wstring text) {
        out.own = std::move(text);
        return std::move(out);
    };
    std::wstring fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.pop_back();
    Ini ini;
    if (!ini.Open(file)) return owned(out.list ? std::wstring() : fallback);
    if (!ini.File().Exists()) SetLastError(ERROR_FILE_NOT_FOUND);
    std::wstring names;
    std::unordered_set<std::wstring> seen;
    if (!section) {
        for (const Entry& e : ini.Entries())
            if (e.kind == Entry::Section) AddUnique(names, seen, e.name);
        return owned(std::move(names));
    }
    size_t header = ini.FindSection(section);
    if (!key) {
        if (header != npos)
            for (size_t i = header + 1, end = ini.SectionEnd(header); i < end; ++i)
                if (ini.Entries()[i].kind == Entry::Key) AddUnique(names, seen, ini.Entries()[i].name);
        return owned(std::move(names));
    }
    size_t line = header == npos ? npos : ini.FindKey(header, key);
    if (line == npos) return owned(std::move(fallback));
    out.file = ini.shared;
    out.value = Unquoted(ini.Entries()[line].value);
    return out;
}

bool HasLineBreak(const wchar_t* s) { return s && std::wcspbrk(s, L"\r\n") != nullptr; }

// Typed texts (printer names, list values) must not add keys or sections.
bool RefuseBadText(const wchar_t* section, const wchar_t* key, const std::vector<std::wstring>& values) {
    bool bad = HasLineBreak(section) || HasLineBreak(key) || (section && std::wcschr(section, L']'));
    for (const std::wstring& v : values) bad = bad || HasLineBreak(v.c_str());
    if (!bad) return false;
    sim::Misuse("win", "profile-bad-text",
                "profile write refused: a line break in a name or value, or ']' in a section name ([" +
                    win::ToUtf8(section) + "] " + win::ToUtf8(key) + ")");
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

std::wstring Widen(LPCSTR s) { return win::FromCodePage(s, sim::Settings().ansiCodePage); }

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
    ProfileText read = ReadProfile(section, key, defaultValue, file);
    return CopyOut(read.Text(), read.list, buffer, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR file) {
    std::wstring s = section ? Widen(section) : L"", k = key ? Widen(key) : L"";
    std::wstring d = defaultValue ? Widen(defaultValue) : L"", f = file ? Widen(file) : L"";
    ProfileText read = ReadProfile(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
                                   defaultValue ? d.c_str() : nullptr, file ? f.c_str() : nullptr);
    bool lossy = false;
    std::string bytes = win::ToCodePage(std::wstring(read.Text()), sim::Settings().ansiCodePage, &lossy);
    if (lossy) sim::Advisory("win", "lossy-ansi", "profile value not representable in the ANSI code page");
    return CopyOut(std::string_view(bytes), read.list, buffer, size);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (RefuseBadText(section, key, {value ? value : L""})) return FALSE;
    Ini ini;
    if (!ini.Open(file, true)) return FALSE;
    size_t header = ini.FindSection(section);
    if (!key) {
        if (header != npos) ini.EditFile().EraseLines(header, ini.SectionEnd(header) - header);
    } else if (!value) {
        size_t line = header == npos ? npos : ini.FindKey(header, key);
        if (line != npos) ini.EditFile().EraseLines(line, 1);
    } else if (header == npos) {
        ini.EditFile().InsertLine(ini.File().LineCount(), L"[" + std::wstring(section) + L"]");
        ini.EditFile().InsertLine(ini.File().LineCount(), std::wstring(key) + L"=" + value);
    } else if (size_t line = ini.FindKey(header, key); line != npos) {
        ini.EditFile().SetLine(line, ini.Entries()[line].name + L"=" + value);
    } else {
        // After the last key line of the section, or right after its header.
        size_t after = header;
        for (size_t i = header + 1, end = ini.SectionEnd(header); i < end; ++i)
            if (ini.Entries()[i].kind == Entry::Key) after = i;
        ini.EditFile().InsertLine(after + 1, std::wstring(key) + L"=" + value);
    }
    if (!ini.Save()) return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    std::wstring s = section ? Widen(section) : L"", k = key ? Widen(key) : L"";
    std::wstring v = value ? Widen(value) : L"", f = file ? Widen(file) : L"";
    return WritePrivateProfileStringW(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
                                      value ? v.c_str() : nullptr, file ? f.c_str() : nullptr);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file) {
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, file);
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file) {
    std::wstring out;
    Ini ini;
    if (section && ini.Open(file)) {
        if (size_t header = ini.FindSection(section); header != npos)
            for (size_t i = header + 1, end = ini.SectionEnd(header); i < end; ++i)
                if (ini.Entries()[i].kind == Entry::Key) {
                    out += ini.Entries()[i].name + L"=" + ini.Entries()[i].value;
                    out += L'\0';
                }
    }
    return CopyOut(std::wstring_view(out), true, buffer, size);
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file) {
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::wstring> items;
    for (const wchar_t* p = lines; p && *p; p += std::wcslen(p) + 1) items.emplace_back(p);
    if (RefuseBadText(section, nullptr, items)) return FALSE;
    Ini ini;
    if (!ini.Open(file, true)) return FALSE;
    size_t header = ini.FindSection(section);
    if (!lines) {
        if (header != npos) ini.EditFile().EraseLines(header, ini.SectionEnd(header) - header);
    } else {
        size_t at;
        if (header == npos) {
            at = ini.File().LineCount();
            ini.EditFile().InsertLine(at++, L"[" + std::wstring(section) + L"]");
        } else {
            // The section's lines are replaced; blank lines that part it
            // from the next section stay.
            size_t end = ini.SectionEnd(header), last = header;
            for (size_t i = header + 1; i < end; ++i)
                if (!TrimBlanks(ini.File().Line(i)).empty()) last = i;
            ini.EditFile().EraseLines(header + 1, last - header);
            at = header + 1;
        }
        for (const std::wstring& item : items) ini.EditFile().InsertLine(at++, item);
    }
    if (!ini.Save()) return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartProfile() {
    // Dispatches may nest (a message pumped inside a command); the burst
    // lasts until the outermost one ends.
    sim::RegisterDispatchCheck({[] {
                                    Cache& cache = Kept();
                                    std::lock_guard<std::mutex> guard(cache.lock);
                                    if (cache.burst.depth == 0) cache.burst = Burst();
                                    ++cache.burst.depth;
                                },
                                [](const std::string&) {
                                    Cache& cache = Kept();
                                    std::lock_guard<std::mutex> guard(cache.lock);
                                    if (cache.burst.depth > 0 && --cache.burst.depth == 0) cache.burst = Burst();
                                }});
    sim::RegisterModuleHooks({"profile",
                              [] {
                                  Cache& cache = Kept();
                                  std::lock_guard<std::mutex> guard(cache.lock);
                                  cache.last = LastRead();
                                  cache.burst = Burst();
                              },
                              nullptr});
}

namespace win {
void NoteFileWritten(const std::string& linuxPath) {
    Cache& cache = Kept();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.burst.files.erase(linuxPath);
}
}  // namespace win
