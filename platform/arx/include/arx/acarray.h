// The host's value array: AcArray<T> and the typedefs the programs use.
// An index out of range is reported as misuse; a read then gives a default
// value and a write is ignored.
#pragma once
#include <algorithm>
#include <vector>
#include "arx/acadstrc.h"

namespace arxsim {
// The caller passes the method's name, the bad index and the array's current length; after the
// report the caller returns without changing the array.
void ReportArrayIndex(const char* what, int index, int length);
}

template <typename T>
class AcArray {
public:
    // physicalLength only reserves capacity, so length() stays 0. A grow length of 0 or less falls
    // back to 8. The vector decides its own growth; m_grow is only stored and returned by
    // growLength().
    AcArray(int physicalLength = 0, int growLength = 8) : m_grow(growLength > 0 ? growLength : 8) {
        if (physicalLength > 0) m_data.reserve(static_cast<size_t>(physicalLength));
    }
    AcArray(const AcArray&) = default;
    AcArray& operator=(const AcArray&) = default;
    AcArray(AcArray&&) = default;
    AcArray& operator=(AcArray&&) = default;

    int length() const { return static_cast<int>(m_data.size()); }
    int logicalLength() const { return length(); }
    int physicalLength() const { return static_cast<int>(m_data.capacity()); }
    int growLength() const { return m_grow; }
    bool isEmpty() const { return m_data.empty(); }

    int append(const T& value) {
        m_data.push_back(value);
        // Returns the new element's index; appending to a 3-element array returns 3.
        return length() - 1;
    }
    AcArray& append(const AcArray& other) {
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return *this;
    }
    AcArray& insertAt(int index, const T& value) {
        // index may equal length(), which appends. With length 3, indices 0 to 3 insert, while -1
        // or 4 is reported and leaves the array unchanged.
        if (index < 0 || index > length()) {
            arxsim::ReportArrayIndex("AcArray::insertAt", index, length());
            return *this;
        }
        m_data.insert(m_data.begin() + index, value);
        return *this;
    }
    AcArray& removeAt(int index) {
        if (!inRange(index, "AcArray::removeAt")) return *this;
        m_data.erase(m_data.begin() + index);
        return *this;
    }
    bool remove(const T& value, int start = 0) {
        int i = 0;
        // Erases only the first match at or after start; later duplicates stay.
        if (!find(value, i, start)) return false;
        m_data.erase(m_data.begin() + i);
        return true;
    }
    AcArray& removeFirst() { return removeAt(0); }
    // On an empty array this is removeAt(-1), which is reported and changes nothing.
    AcArray& removeLast() { return removeAt(length() - 1); }
    AcArray& removeAll() {
        m_data.clear();
        return *this;
    }
    AcArray& setLogicalLength(int n) {
        // Growing fills the new slots with default-constructed T; a negative n empties the array.
        m_data.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return *this;
    }
    AcArray& setPhysicalLength(int n) {
        // A physical length below the current length first drops the trailing elements.
        // std::vector::reserve never shrinks capacity, so physicalLength() can stay larger than n.
        if (n < length()) m_data.resize(n < 0 ? 0 : static_cast<size_t>(n));
        m_data.reserve(n < 0 ? 0 : static_cast<size_t>(n));
        return *this;
    }
    AcArray& setGrowLength(int n) {
        if (n > 0) m_grow = n;
        return *this;
    }
    AcArray& reverse() {
        std::reverse(m_data.begin(), m_data.end());
        return *this;
    }

    bool contains(const T& value, int start = 0) const {
        int i = 0;
        return find(value, i, start);
    }
    bool find(const T& value, int& index, int start = 0) const {
        // A negative start counts as 0, and a start at or past length() finds nothing. index is
        // written only on a match, and T must support ==.
        for (int i = start < 0 ? 0 : start; i < length(); ++i)
            if (m_data[static_cast<size_t>(i)] == value) {
                index = i;
                return true;
            }
        return false;
    }
    // Returns the first matching index, or -1 when the value is absent.
    int find(const T& value) const {
        int i = -1;
        return find(value, i, 0) ? i : -1;
    }

    const T& at(int index) const {
        // An out-of-range read returns the shared scratch value, reset to T() on every bad access.
        // A reference kept from one bad call is therefore reset by the next.
        if (!inRange(index, "AcArray::at")) return scratch();
        return m_data[static_cast<size_t>(index)];
    }
    T& at(int index) {
        // Writing through a reference returned for a bad index changes only the scratch value,
        // never the array.
        if (!inRange(index, "AcArray::at")) return scratch();
        return m_data[static_cast<size_t>(index)];
    }
    const T& operator[](int index) const { return at(index); }
    T& operator[](int index) { return at(index); }
    AcArray& setAt(int index, const T& value) {
        if (inRange(index, "AcArray::setAt")) m_data[static_cast<size_t>(index)] = value;
        return *this;
    }
    const T& first() const { return at(0); }
    T& first() { return at(0); }
    // On an empty array this reads at(-1): it is reported and returns a default T.
    const T& last() const { return at(length() - 1); }
    T& last() { return at(length() - 1); }

    // Points into the vector's storage; any append or insert that reallocates makes an older
    // pointer invalid.
    const T* asArrayPtr() const { return m_data.data(); }
    T* asArrayPtr() { return m_data.data(); }

    // Compares only the elements in order; capacity and grow length are ignored.
    bool operator==(const AcArray& other) const { return m_data == other.m_data; }

    // Range-for support for the stand-in and tests.
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }

private:
    bool inRange(int index, const char* what) const {
        if (index >= 0 && index < length()) return true;
        arxsim::ReportArrayIndex(what, index, length());
        return false;
    }
    // What an out-of-range access reads and what a write through it changes:
    // a fresh default value each time, never part of the array.
    T& scratch() const {
        // scratch() is const but can reset the value because m_scratch is mutable. T must be
        // default-constructible and assignable.
        m_scratch = T();
        return m_scratch;
    }

    std::vector<T> m_data;
    int m_grow;
    // One scratch value per array serves every out-of-range access of that array.
    mutable T m_scratch{};
};

class AcDbObjectId;
class AcGePoint2d;
class AcGePoint3d;
class AcGeVector3d;
// These typedefs name element types that are only forward-declared here, so a program must see the
// full class before it uses the array's members.
typedef AcArray<AcDbObjectId> AcDbObjectIdArray;
typedef AcArray<AcGePoint2d> AcGePoint2dArray;
typedef AcArray<AcGePoint3d> AcGePoint3dArray;
typedef AcArray<AcGeVector3d> AcGeVector3dArray;
typedef AcArray<double> AcGeDoubleArray;
typedef AcArray<void*> AcDbVoidPtrArray;
typedef AcArray<int> AcDbIntArray;
