// What the drawing database asks about the documents that hold its
// drawings. Documents are the editor's, a room above the database: the
// session installs these answers at start (editor/session.cpp), as the
// window system installs its own into the session, so the database never
// calls into the editor. Until they are installed no drawing belongs to a
// document.
#pragma once

class AcApDocument;
class AcDbDatabase;

namespace arxsim {

struct DocumentQueries {
    // The document whose drawing a database is; null for a side database.
    AcApDocument* (*documentOf)(const AcDbDatabase* db) = nullptr;
    // The document the user works in, and its drawing; null when none is open.
    AcApDocument* (*current)() = nullptr;
    AcDbDatabase* (*currentDrawing)() = nullptr;
    // Whether writing to a document's drawing now lacks the lock it needs:
    // code in application context (a modeless dialog's handler) with the
    // document not locked.
    bool (*writeLacksLock)(AcApDocument* doc) = nullptr;
};
void SetDocumentQueries(const DocumentQueries& queries);

}  // namespace arxsim
