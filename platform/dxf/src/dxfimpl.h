// Internals of the drawing-file module shared by its source files.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "arx/dbkept.h"
#include "arx/drawingsim.h"
#include "dxf/dxf.h"

namespace dxf {

// Reals as the shortest text that reads back to the same double.
std::string FormatReal(double value);
bool ParseReal(const std::string& text, double& value);
bool ParseInteger(const std::string& text, long long& value);
// Degrees for radians such that RadiansOf gives the radians back, when some
// degree value does (`exact` tells).
double DegreesFor(double radians, bool& exact);
double RadiansOf(double degrees);

// The file's groups with numbers checked and texts decoded (FileError).
std::vector<Group> Tokenize(const std::string& bytes);
// A count group of a record must give the number of `item` groups the record
// holds (extended data aside); otherwise the file is damaged (FileError).
void CheckCount(const Record& record, int countCode, int itemCode, const char* items);

// Text as the file holds it: UTF-8, control characters in caret notation.
std::string EncodeText(const std::wstring& text);

// Object coordinate systems of planar entities: the plane of the normal by
// the arbitrary-axis rule. A +Z normal leaves points as they are.
AcGePoint3d ToOcs(const AcGePoint3d& world, const AcGeVector3d& normal);
AcGePoint3d FromOcs(const AcGePoint3d& ocs, const AcGeVector3d& normal);
bool IsPlusZ(const AcGeVector3d& normal);

// Attributes, the followers of a block reference: written with their
// common groups; read with them.
void WriteAttribute(const AcDbAttribute& attribute, Writer& w);
AcDbAttribute* ReadAttribute(const Record& record, ReadContext& context);

// Registrations.
const std::vector<EntityKind>& EntityKinds();
const EntityKind* EntityKindOf(const std::wstring& dxfName);
const EntityKind* EntityKindFor(const AcRxClass* cls);
// Table kinds in file order.
std::vector<const TableKind*> TableKinds();
const TableKind* TableKindOf(const std::wstring& dxfName);
struct RecordData {
    std::wstring table;
    std::function<void(AcDbSymbolTableRecord*, const Record&, ReadContext&)> read;
    std::function<void(const AcDbSymbolTableRecord&, Writer&)> write;
};
const std::vector<RecordData>& RecordDataOf();
const std::vector<HeaderVariable>& HeaderVariables();

// The OBJECTS section's content: the dictionaries and layouts other programs expect.
// `layouts` receives the handles of the model and paper layouts, which the
// block records name (written before the objects).
struct LayoutHandles {
    AcDbHandle root, layoutDictionary, model, paper;
};
LayoutHandles PlanObjects(Writer& w);
void WriteObjects(Writer& w, const LayoutHandles& handles);

// A note on content a read passed over or kept as read: an Advisory with
// `code`, and counted by kind for LastReadNotes. ReadDrawing clears them.
void Note(const char* code, int line, const std::string& text);
void ClearNotes();

// Entities and objects kept as read (kept.cpp).
AcDbEntity* KeepEntity(const Record& record, const std::vector<Record>& followers);
void WriteKeptEntity(const arxsim::KeptEntity& entity, Writer& w);
// Keeps a file's classes and the objects of its OBJECTS section that the
// drawing does not write anew, with the database. Their handles are taken
// into `usedHandles`; one in use gives way to a new one above them all.
void KeepFileObjects(AcDbDatabase* db, const std::vector<Record>& classes, const std::vector<Record>& objects,
                     std::set<unsigned long long>& usedHandles, ReadContext& context);
// The file's root dictionary handle (null when none is kept) and its entries naming kept objects.
AcDbHandle KeptRootHandle(AcDbDatabase* db);
std::vector<std::pair<std::wstring, AcDbHandle>> KeptRootEntries(AcDbDatabase* db);
void WriteKeptClasses(Writer& w, const std::set<std::wstring>& written);
// The kept objects in file order: only the one of handle `only` when given,
// and never the one of `except`.
void WriteKeptObjects(Writer& w, AcDbHandle only = AcDbHandle(), AcDbHandle except = AcDbHandle());

// The stand-in's application name in extended data.
inline constexpr const wchar_t* kStandinApp = L"STANDIN";

}  // namespace dxf
