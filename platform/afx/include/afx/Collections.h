// Arrays and maps of the dialog framework.
#pragma once
#include <unordered_map>
#include <vector>
#include "afx/CObject.h"

// POSITION is a pointer to an empty struct, so it only works as an opaque cursor. Callers get one
// from GetStartPosition or GetFirstSelectedItemPosition and pass it back by reference to the
// matching "next" call.
struct __POSITION {};
typedef __POSITION* POSITION;

namespace afx {
// Out-of-range access throws as the original does; the plug-in's table
// savers rely on it falling into their catch-all.
void ReportArrayIndex(const char* cls, long long index, long long size);
}  // namespace afx

// A std::vector behind the old array interface. Every indexed read or write, operator[] included,
// goes through Check, so a bad index throws instead of reading past the end.
template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }
    // A negative n empties the array; growBy is ignored because the vector manages its own
    // capacity.
    void SetSize(INT_PTR n, INT_PTR growBy = -1) { m_data.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void RemoveAll() { m_data.clear(); }
    const TYPE& GetAt(INT_PTR i) const { Check(i); return m_data[static_cast<size_t>(i)]; }
    TYPE& GetAt(INT_PTR i) { Check(i); return m_data[static_cast<size_t>(i)]; }
    TYPE& ElementAt(INT_PTR i) { Check(i); return m_data[static_cast<size_t>(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { Check(i); m_data[static_cast<size_t>(i)] = v; }
    // A negative index is sent through Check so that it is reported and throws. An index past the
    // end grows the array with default elements: size 2 and i 5 gives size 6, with slots 2 to 4
    // defaulted.
    void SetAtGrow(INT_PTR i, ARG_TYPE v) {
        if (i < 0) { Check(i); return; }
        if (i >= GetSize()) m_data.resize(static_cast<size_t>(i) + 1);
        m_data[static_cast<size_t>(i)] = v;
    }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    // Returns the index of the new element, which is the old size.
    INT_PTR Add(ARG_TYPE v) { m_data.push_back(v); return GetSize() - 1; }
    // Returns the index where the appended elements start: size 3 plus 2 more returns 3.
    INT_PTR Append(const CArray& other) {
        INT_PTR first = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return first;
    }
    // The self-check keeps a.Copy(a) from assigning the vector to itself.
    void Copy(const CArray& other) { if (this != &other) m_data = other.m_data; }
    // An index past the end first pads with default elements, then inserts count copies: size 3, i
    // 5, count 2 gives size 7, with the new values at 5 and 6.
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1) {
        if (i < 0) { Check(i); return; }
        if (i > GetSize()) m_data.resize(static_cast<size_t>(i));
        m_data.insert(m_data.begin() + i, static_cast<size_t>(count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        // The whole span i to i+count must lie inside the array; otherwise nothing is erased and
        // the call reports and throws.
        if (i < 0 || count < 0 || i + count > GetSize()) {
            afx::ReportArrayIndex("CArray::RemoveAt", i, GetSize());
            AfxThrowInvalidArgException();
        }
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }
    // Range-for support for the stand-in's own code and tests.
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

protected:
    // Reports the class, index and size before throwing, so the report survives even if a caller
    // swallows the exception.
    void Check(INT_PTR i) const {
        if (i < 0 || i >= GetSize()) {
            afx::ReportArrayIndex("CArray", i, GetSize());
            AfxThrowInvalidArgException();
        }
    }
    std::vector<TYPE> m_data;
};

// Copying goes through Copy, so assigning an array to itself leaves it unchanged. The wchar_t
// overload of Add wraps a raw string in a CString.
class CStringArray : public CArray<CString, const CString&> {
public:
    CStringArray() = default;
    CStringArray(const CStringArray& other) : CArray() { Copy(other); }
    CStringArray& operator=(const CStringArray& other) { Copy(other); return *this; }
    INT_PTR Add(const wchar_t* s) { return CArray::Add(CString(s)); }
    INT_PTR Add(const CString& s) { return CArray::Add(s); }
};

class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};

// Stores T values in BASE's element type (usually void*) and casts them back on every read.
template <typename BASE, typename T>
class CTypedPtrArray : public BASE {
public:
    T GetAt(INT_PTR i) const { return static_cast<T>(BASE::GetAt(i)); }
    // Reinterprets the stored slot as T& so that writes through the reference land in the array
    // itself.
    T& ElementAt(INT_PTR i) { return reinterpret_cast<T&>(BASE::ElementAt(i)); }
    T operator[](INT_PTR i) const { return GetAt(i); }
    T& operator[](INT_PTR i) { return ElementAt(i); }
    INT_PTR Add(T v) { return BASE::Add(v); }
    void SetAt(INT_PTR i, T v) { BASE::SetAt(i, v); }
};

// Map of strings to strings; keys compare exactly. Iteration runs in
// insertion order.
class CMapStringToString : public CObject {
public:
    // blockSize is accepted and ignored.
    explicit CMapStringToString(INT_PTR blockSize = 10) {}
    CMapStringToString(const CMapStringToString& other) = default;
    CMapStringToString& operator=(const CMapStringToString& other) = default;

    // Counts live keys only. m_entries also holds the dead slots left by RemoveKey.
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_count); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_count == 0; }
    BOOL Lookup(const wchar_t* key, CString& value) const;
    void SetAt(const wchar_t* key, const wchar_t* value);
    CString& operator[](const wchar_t* key);
    BOOL RemoveKey(const wchar_t* key);
    void RemoveAll();
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& pos, CString& key, CString& value) const;

private:
    // A removed key stays as a dead slot (live false), so the other entries keep their slot
    // numbers and their insertion order.
    struct Entry {
        CString key;
        CString value;
        bool live;
    };
    POSITION PositionAfter(size_t slot) const;
    // The slot of a live key, or m_entries.size().
    size_t SlotOf(const wchar_t* key) const;
    std::vector<Entry> m_entries;                       // insertion order, with holes
    size_t m_count = 0;                                 // live entries
    // key -> slot, made once the map outgrows a search in order: most maps
    // (a block's attributes) hold a handful of keys, made anew per block.
    std::unordered_map<std::wstring, size_t> m_index;
    bool m_indexed = false;
};
