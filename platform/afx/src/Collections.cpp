/*
 * Provides runtime-class checks for CObject, a count of live CException objects, an advisory for
 * bad array indexes, and the CMapStringToString map. The map keeps entries in a vector in
 * insertion order, each with a live flag. Removing a key only clears that flag, so slots and
 * POSITION values stay stable. Lookups scan the entries in order until the map grows past 64
 * entries; from then on, key lookups go through an index from key to slot. StartCollections
 * registers hooks that reset the exception count at module start and report any exception left
 * undeleted at module end.
 */
#include "afx/Collections.h"

#include <algorithm>
#include <cwchar>

#include "sim/diag.h"
#include "sim/run.h"

namespace {
// Raised by each CException constructor and lowered by each destructor, so it holds the number of
// exception objects that exist right now; the hooks in StartCollections reset and check it.
int g_liveExceptions = 0;

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
// Walks up the m_pBaseClass chain starting at this class, so a class counts as derived from
// itself; the walk ends when it reaches a null base.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

CException::CException() { ++g_liveExceptions; }
CException::~CException() { --g_liveExceptions; }
int CException::LiveCount() { return g_liveExceptions; }

// The help context is set to 0 even when the buffer is refused. The description is cut to
// maxChars-1 characters and then terminated; for example, a 10-character description with maxChars
// 5 gives 4 characters plus the terminator.
BOOL CException::GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    CString d = Description();
    size_t n = std::min<size_t>(d.GetLength(), maxChars - 1);
    std::wmemcpy(buffer, d.GetString(), n);
    buffer[n] = 0;
    return TRUE;
}

// The exception is thrown by pointer, so the catcher owns it; one that is never deleted stays in
// g_liveExceptions and is reported when the module ends.
void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }

namespace afx {
void ReportArrayIndex(const char* cls, long long index, long long size) {
    sim::Advisory("afx", "array-index", std::string(cls) + " index " + std::to_string(index) + " out of range (size " +
                                            std::to_string(size) + "): throws CInvalidArgException");
}
}  // namespace afx

namespace {
constexpr size_t kSearchedInOrder = 64;  // entries a map holds before it is indexed (a title block has about 40)
}

// Returns the slot of the live entry with this key, or m_entries.size() when there is none; a null
// key is treated as the empty string. Before indexing, dead entries are skipped by their flag;
// once indexed, removed keys have already been erased from the index.
size_t CMapStringToString::SlotOf(const wchar_t* key) const {
    if (!key) key = L"";
    if (m_indexed) {
        auto it = m_index.find(key);
        return it == m_index.end() ? m_entries.size() : it->second;
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].live && std::wcscmp(m_entries[i].key.GetString(), key) == 0) return i;
    return m_entries.size();
}

BOOL CMapStringToString::Lookup(const wchar_t* key, CString& value) const {
    size_t slot = SlotOf(key);
    if (slot == m_entries.size()) return FALSE;
    value = m_entries[slot].value;
    return TRUE;
}

void CMapStringToString::SetAt(const wchar_t* key, const wchar_t* value) { (*this)[key] = value; }

// Returns the value stored for the key, first appending an entry with an empty value if the key is
// absent; the new slot equals the size that SlotOf reported as the miss. When the 65th entry
// arrives, every live entry goes into the index at once, and later inserts are added to it one by
// one.
CString& CMapStringToString::operator[](const wchar_t* key) {
    if (!key) key = L"";
    size_t slot = SlotOf(key);
    if (slot < m_entries.size()) return m_entries[slot].value;
    m_entries.push_back({CString(key), CString(), true});
    ++m_count;
    if (m_indexed) {
        m_index.emplace(key, slot);
    } else if (m_entries.size() > kSearchedInOrder) {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].live) m_index.emplace(m_entries[i].key.GetString(), i);
        m_indexed = true;
    }
    return m_entries.back().value;
}

// Clears the live flag instead of erasing, so the slots of other entries and any POSITION held by
// a caller keep their meaning. When the last live entry goes, RemoveAll also drops the dead
// entries and turns off indexing.
BOOL CMapStringToString::RemoveKey(const wchar_t* key) {
    size_t slot = SlotOf(key);
    if (slot == m_entries.size()) return FALSE;
    m_entries[slot].live = false;
    if (m_indexed) m_index.erase(m_entries[slot].key.GetString());
    if (--m_count == 0) RemoveAll();
    return TRUE;
}

void CMapStringToString::RemoveAll() {
    m_entries.clear();
    m_index.clear();
    m_indexed = false;
    m_count = 0;
}

// Encodes a slot as slot+1, so that slot 0 is not mistaken for the null POSITION that means there
// are no live entries at or after slot.
POSITION CMapStringToString::PositionAfter(size_t slot) const {
    for (size_t i = slot; i < m_entries.size(); ++i)
        if (m_entries[i].live) return reinterpret_cast<POSITION>(i + 1);
    return nullptr;
}

POSITION CMapStringToString::GetStartPosition() const { return PositionAfter(0); }

// Decodes pos back to a slot, hands out that entry, and moves pos to the next live slot. A null or
// out-of-range position ends the iteration by setting pos to null and leaving key and value
// unchanged.
void CMapStringToString::GetNextAssoc(POSITION& pos, CString& key, CString& value) const {
    size_t slot = reinterpret_cast<size_t>(pos) - 1;
    if (!pos || slot >= m_entries.size()) {
        pos = nullptr;
        return;
    }
    key = m_entries[slot].key;
    value = m_entries[slot].value;
    pos = PositionAfter(slot + 1);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartCollections() {
    // The first hook zeroes the live-exception count; the second reports as misuse any exceptions
    // still alive, with their number.
    sim::RegisterModuleHooks({"afx-exceptions", [] { g_liveExceptions = 0; },
                              [] {
                                  if (g_liveExceptions > 0)
                                      sim::Misuse("afx", "exception-not-deleted",
                                                  std::to_string(g_liveExceptions) +
                                                      " exception object(s) thrown by pointer were never deleted");
                              }});
}
