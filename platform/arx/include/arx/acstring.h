// The host's text value type: a wide string that converts to CString and to
// a const ACHAR* where the programs read it.
#pragma once
#include "afx/CString.h"
#include "arx/acadstrc.h"

class AcString : public CString {
public:
    AcString() = default;
    AcString(const ACHAR* s) : CString(s) {}
    AcString(const CString& s) : CString(s) {}
    AcString(const std::wstring& s) : CString(s) {}
    const ACHAR* kACharPtr() const { return GetString(); }
    const ACHAR* constPtr() const { return GetString(); }
    const ACHAR* kwszPtr() const { return GetString(); }
    bool isEmpty() const { return IsEmpty(); }
    unsigned length() const { return static_cast<unsigned>(GetLength()); }
};
