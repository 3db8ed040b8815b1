// The drawing database's controls for the host, the tools and tests: the
// counters behind its checks, drawings built without the programs' open and
// close, a document's database, refusals on demand. The programs and the
// stand-in's other modules never include this header.
#pragma once
#include <string>
#include <vector>
#include "arx/dbents.h"
#include "arxinner/drawing.h"

class AcApDocument;

namespace arxsim {

// Counters behind the end-of-dispatch checks, for tests to assert on.
size_t OpenObjectCount();
std::vector<std::string> OpenObjectDescriptions();
size_t LiveIteratorCount();
size_t NonResidentObjectCount();
size_t FreeDatabaseCount();  // databases that belong to no document

// How many times the extents of a block definition were worked out in the
// drawing (each is kept while the drawing stands still, and a reference's
// extents are its definition's, transformed).
unsigned long long DefinitionExtentsWorkedOut(const AcDbDatabase* db);

// The document's database (null when the document has none).
AcDbDatabase* DatabaseOf(AcApDocument* doc);

// Builds drawings for tests and fixtures without the open/close protocol of
// the programs: appends to model space (or a block) and returns the id, with
// every object closed again.
AcDbObjectId AddToModelSpace(AcDbDatabase* db, AcDbEntity* entity);
AcDbObjectId AddToBlock(AcDbObjectId block, AcDbEntity* entity);
// A new block definition with the given base point; its entities follow with AddToBlock.
AcDbObjectId AddBlock(AcDbDatabase* db, const std::wstring& name, const AcGePoint3d& origin = AcGePoint3d::kOrigin);
AcDbObjectId AddLayer(AcDbDatabase* db, const std::wstring& name, int colorIndex = 7);
// A block reference in model space, with attributes from the definition's
// attribute definitions (their defaults as values).
AcDbObjectId InsertBlock(AcDbDatabase* db, AcDbObjectId block, const AcGePoint3d& position, double scale = 1.0,
                         double rotation = 0.0);

// Tests: the table of `recordClass` refuses every new record with `status`
// (eOk lifts the refusal; a new run lifts them all).
void RefuseSymbolAdds(const AcRxClass* recordClass, Acad::ErrorStatus status);

}  // namespace arxsim
