// What a document keeps for the editor beyond the API: its lock count, file
// name and title, its drawing, its serial and its LISP functions and
// symbols. Only the editor's room reaches them; the host and tests ask
// session.h.
#pragma once
#include "arx/acdocman.h"

namespace arxsim {

struct DocumentAccess {
    static int& LockCount(AcApDocument* doc) { return doc->m_lockCount; }
    static std::wstring& FileName(AcApDocument* doc) { return doc->m_fileName; }
    static std::wstring& Title(AcApDocument* doc) { return doc->m_title; }
    static AcDbDatabase*& Database(AcApDocument* doc) { return doc->m_database; }
    static unsigned long long& Serial(AcApDocument* doc) { return doc->m_serial; }
    using LispFunction = AcApDocument::LispFunction;
    static std::map<std::wstring, LispFunction>& LispFunctions(AcApDocument* doc) { return doc->m_lispFunctions; }
    static std::map<std::wstring, resbuf*>& LispSymbols(AcApDocument* doc) { return doc->m_lispSymbols; }
};

}  // namespace arxsim
