// Documents, their locks and the document manager's notifications.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "arx/aced.h"

class AcDbDatabase;
class AcApDocument;
namespace arxsim {
struct DocumentAccess;
}  // namespace arxsim

namespace AcAp {
// The modes are bit values; kProtectedAutoWrite (0x14) includes kWrite's bit 0x04.
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,
    kXWrite = 0x40,
};
}  // namespace AcAp

// Each notification is an empty default, so a reactor overrides only the events it needs.
class AcApDocManagerReactor : public AcRxObject {
public:
    virtual void documentCreated(AcApDocument* doc) {}
    virtual void documentToBeActivated(AcApDocument* doc) {}
    virtual void documentToBeDestroyed(AcApDocument* doc) {}
    virtual void documentActivated(AcApDocument* doc) {}
};

class AcApDocument : public AcRxObject {
public:
    AcDbDatabase* database() const { return m_database; }
    const ACHAR* fileName() const { return m_fileName.c_str(); }
    const ACHAR* docTitle() const { return m_title.c_str(); }
    // Derives the mode from the lock count, not from the mode that was asked for. Any positive
    // count, including nested locks, reads as kWrite; zero reads as kNotLocked.
    AcAp::DocLockMode lockMode() const { return m_lockCount > 0 ? AcAp::kWrite : AcAp::kNotLocked; }

private:
    // The editor's own state of a document (src/editor/documentaccess.h).
    friend struct arxsim::DocumentAccess;
    // Count of outstanding locks, kept by the editor through DocumentAccess; lockMode() reads only
    // whether it is above zero.
    int m_lockCount = 0;
    std::wstring m_fileName;  // Windows path, "" for a new drawing
    std::wstring m_title;
    AcDbDatabase* m_database = nullptr;
    unsigned long long m_serial = 0;
    struct LispFunction {
        int functionCode;
        const void* app;  // application that defined it
    };
    // Because names are case-folded, defining "Foo" and then "FOO" replaces one entry; each entry
    // keeps its function code and the defining application.
    std::map<std::wstring, LispFunction> m_lispFunctions;  // names case-folded
    // The value of each LISP symbol, by name, as a resbuf chain.
    std::map<std::wstring, resbuf*> m_lispSymbols;
};

class AcApDocumentIterator {
public:
    // The iterator keeps its own copy of the document list taken at creation, so documents opened
    // later are not visited.
    explicit AcApDocumentIterator(std::vector<AcApDocument*> docs) : m_docs(std::move(docs)) {}
    bool done() const { return m_pos >= m_docs.size(); }
    void step() { ++m_pos; }
    // Returns null once step() has passed the last document.
    AcApDocument* document() const { return done() ? nullptr : m_docs[m_pos]; }

private:
    std::vector<AcApDocument*> m_docs;
    size_t m_pos = 0;
};

class AcApDocManager : public AcRxObject {
public:
    AcApDocument* curDocument() const;
    AcApDocument* mdiActiveDocument() const;
    AcApDocument* document(const AcDbDatabase* database) const;
    int documentCount() const;
    AcApDocumentIterator* newAcApDocumentIterator() const;
    // Defaults to a write lock, with no command names and prompting on.
    Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const ACHAR* globalCmdName = nullptr, const ACHAR* localCmdName = nullptr,
                                   bool prompt = true);
    Acad::ErrorStatus unlockDocument(AcApDocument* doc);
    void addReactor(AcApDocManagerReactor* reactor);
    void removeReactor(AcApDocManagerReactor* reactor);
};
AcApDocManager* acDocManagerPtr();
// Each use of acDocManager calls acDocManagerPtr() again.
#define acDocManager (acDocManagerPtr())
AcDbDatabase* acdbCurDwg();

class AcRxEventReactor : public AcRxObject {
public:
    virtual void saveComplete(AcDbDatabase* database, const ACHAR* actualName) {}
};
class AcRxEvent : public AcRxObject {
public:
    void addReactor(AcRxEventReactor* reactor);
    void removeReactor(AcRxEventReactor* reactor);
};
AcRxEvent* acrxEventPtr();
#define acrxEvent (acrxEventPtr())
