#include "afx/Collections.h"

#include <algorithm>
#include <cwchar>

#include "sim/diag.h"
#include "sim/run.h"

namespace {
int g_liveExceptions = 0;

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

CException::CException() { ++g_liveExceptions; }
CException::~CException() { --g_liveExceptions; }
int CException::LiveCount() { return g_liveExceptions; }

BOOL CException::GetErrorMessage(wchar_t* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    CString d = Description();
    size_t n = std::min<size_t>(d.GetLength(), maxChars - 1);
    std::wmemcpy(buffer, d.GetString(), n);
    buffer[n] = 0;
    return TRUE;
}

void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }

namespace afx {
void ReportArrayIndex(const char* cls, long long index, long long size) {
    sim::Advisory("afx", "array-index", std::string(cls) + " index " + std::to_string(index) + " out of range (size " +
                                            std::to_string(size) + "): throws CInvalidArgException");
}
}  // namespace afx

BOOL CMapStringToString::Lookup(const wchar_t* key, CString& value) const {
    auto it = m_index.find(key ? key : L"");
    if (it == m_index.end()) return FALSE;
    value = m_entries[it->second].value;
    return TRUE;
}

void CMapStringToString::SetAt(const wchar_t* key, const wchar_t* value) { (*this)[key] = value; }

CString& CMapStringToString::operator[](const wchar_t* key) {
    if (!key) key = L"";
    auto [it, added] = m_index.try_emplace(key, m_entries.size());
    if (!added) return m_entries[it->second].value;
    m_entries.push_back({CString(key), CString(), true});
    return m_entries.back().value;
}

BOOL CMapStringToString::RemoveKey(const wchar_t* key) {
    auto it = m_index.find(key ? key : L"");
    if (it == m_index.end()) return FALSE;
    m_entries[it->second].live = false;
    m_index.erase(it);
    if (m_index.empty()) m_entries.clear();
    return TRUE;
}

void CMapStringToString::RemoveAll() {
    m_entries.clear();
    m_index.clear();
}

POSITION CMapStringToString::PositionAfter(size_t slot) const {
    for (size_t i = slot; i < m_entries.size(); ++i)
        if (m_entries[i].live) return reinterpret_cast<POSITION>(i + 1);
    return nullptr;
}

POSITION CMapStringToString::GetStartPosition() const { return PositionAfter(0); }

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
    sim::RegisterModuleHooks({"afx-exceptions", [] { g_liveExceptions = 0; },
                              [] {
                                  if (g_liveExceptions > 0)
                                      sim::Misuse("afx", "exception-not-deleted",
                                                  std::to_string(g_liveExceptions) +
                                                      " exception object(s) thrown by pointer were never deleted");
                              }});
}
