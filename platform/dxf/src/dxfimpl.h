// Internals of the drawing-file module shared by its source files.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arxinner/kept.h"
#include "arxinner/drawing.h"
#include "dxf/dxf.h"

namespace win {
class CodePageDecoder;
}

namespace dxf {

// Reals as the shortest text that reads back to the same double.
std::string FormatReal(double value);
// The same into `buf` (64 bytes at least); gives its length.
size_t FormatReal(double value, char* buf);
bool ParseReal(std::string_view text, double& value);
// Whether ParseReal takes the text, without its value.
bool IsReal(std::string_view text);
bool ParseInteger(std::string_view text, long long& value);
// Degrees for radians such that RadiansOf gives the radians back, when some
// degree value does (`exact` tells).
double DegreesFor(double radians, bool& exact);
double RadiansOf(double degrees);

// A file's groups as its lines hold them, one at a time up to 0/EOF, codes
// checked, comments passed over (FileError for a damaged file).
class GroupCursor {
public:
    struct Raw {
        int code = 0;
        int line = 0;  // of the code
        ValueType type = ValueType::Invalid;  // of the code
        std::string_view value;
    };
    explicit GroupCursor(std::string_view bytes);
    bool next(Raw& group);
    // Where the cursor stands, to come back to.
    struct Mark {
        const char* at = nullptr;
        int line = 0;
    };
    Mark mark() const { return {m_p, m_line}; }
    void seek(const Mark& m) {
        m_p = m.at;
        m_line = m.line;
        m_ended = false;
    }

private:
    bool line(std::string_view& out);
    bool plainCode(int& code);
    const char* m_p;
    const char* m_end;
    int m_line = 0;
    bool m_ended = false;
};

// A file's groups with numbers checked and texts decoded, one at a time:
// one converter for the file's code page, texts written into the group
// given (its buffer reused).
class GroupReader {
public:
    explicit GroupReader(std::string_view bytes);
    ~GroupReader();
    bool next(Group& group);
    GroupCursor::Mark mark() const { return m_cursor.mark(); }
    void seek(const GroupCursor::Mark& m) { m_cursor.seek(m); }
    // Whether only the form is read: a pass that checks the file's form
    // needs no texts but those of 0 groups, and of reals only that they are
    // numbers (their values are left 0). Whole numbers are read either way.
    void formOnly(bool only) { m_formOnly = only; }
    // A text as the file's bytes give it: the file's code page, escapes and
    // carets decoded (what next() gives a text group).
    std::wstring decodeText(std::string_view bytes);

private:
    GroupCursor m_cursor;
    bool m_formOnly = false;
    std::unique_ptr<win::CodePageDecoder> m_decoder;
};

// A count group of a record must give the number of `item` groups the record
// holds (extended data aside); otherwise the file is damaged (FileError).
void CheckCount(const Record& record, int countCode, int itemCode, const char* items);

// Writes the drawing through `w`. The header comes first, but its handle
// seed must lie above the handles the rest of the file takes, known only once
// that is written: the header holds the seed as it stood then, and the
// caller replaces that text (`written` at `offset`) with `final`.
struct SeedPlace {
    size_t offset = 0;
    std::string written, final;
};
SeedPlace WriteDrawingTo(Writer& w);
// A handle as files hold it: upper-case hexadecimal.
std::string HandleText(AcDbHandle h);

// Text as the file holds it: UTF-8, control characters in caret notation.
std::string EncodeText(const std::wstring& text);
// The null character of a text ("^@" in a file), which no C string holds:
// a noncharacter, never found in text that is exchanged.
inline constexpr wchar_t kNullInText = 0xFDD0;

// Object coordinate systems of planar entities: the plane of the normal by
// the arbitrary-axis rule. A +Z normal leaves points as they are.
AcGePoint3d ToOcs(const AcGePoint3d& world, const AcGeVector3d& normal);
AcGePoint3d FromOcs(const AcGePoint3d& ocs, const AcGeVector3d& normal);
bool IsPlusZ(const AcGeVector3d& normal);

// The groups common to all entities in an entity record, wherever its writer
// put them (null when absent).
struct EntityCommon {
    const Group *layer = nullptr, *linetype = nullptr, *color = nullptr, *lineweight = nullptr,
                *linetypeScale = nullptr, *visibility = nullptr, *paperSpace = nullptr, *trueColor = nullptr;
};
EntityCommon CommonGroupsOf(const Record& record);
inline bool InPaperSpace(const Record& record) {
    const Group* g = CommonGroupsOf(record).paperSpace;
    return g && g->integer == 1;
}

// A multiline text's own groups (location, height, width, attachment,
// contents, style, normal, direction, line spacing): an MTEXT's, and those of
// the text an attribute of several lines embeds. `drawingDirection` writes
// the MTEXT's group 72. Read from `d` with the normal given; `user` is the
// record named in advisories.
void WriteMTextData(const AcDbMText& mtext, Writer& w, bool drawingDirection);
void ReadMTextData(AcDbMText* mtext, const Record& d, const AcGeVector3d& normal, const Record& user, ReadContext& c);

// Attributes, the followers of a block reference: written with their
// common groups; read with them.
void WriteAttribute(const AcDbAttribute& attribute, Writer& w);
AcDbAttribute* ReadAttribute(const Record& record, ReadContext& context);

// Told, now and then, that the bytes from `begin` to `end` are read for
// good: their holder may give them back (the ENTITIES section, the bulk of a
// large file, once its entities are in the drawing). Each call names the same
// `begin` and a later `end` than the one before.
using BytesPassed = std::function<void(const char* begin, const char* end)>;
// ReadDrawing of bytes held elsewhere (a file read without a copy).
Acad::ErrorStatus ReadDrawingBytes(AcDbDatabase* db, std::string_view bytes, const BytesPassed& passed = {});
// A read refused before any byte is read: eBadDwgFile with `why` as LastReadError.
Acad::ErrorStatus RefuseRead(const std::string& why);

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

// The handles a read gives out, each once; new ones go above them all. A
// file's handles are mostly dense from 1 up, in whatever order its sections
// give them (a block's entities may come before or after the model
// space's): those below a bound are bits of a table, the few above it in a
// tree.
class UsedHandles {
public:
    // False when `h` was given out already.
    bool insert(unsigned long long h) {
        if (h < kDense) {
            size_t word = static_cast<size_t>(h / 64);
            if (word >= m_dense.size()) m_dense.resize(std::max(word + 1, 2 * m_dense.size()));
            std::uint64_t bit = std::uint64_t{1} << (h % 64);
            if (m_dense[word] & bit) return false;
            m_dense[word] |= bit;
        } else if (!m_sparse.insert(h).second) {
            return false;
        }
        m_highest = std::max(m_highest, h);
        return true;
    }
    // The first handle above every one given out (1 when none was).
    unsigned long long next() const { return m_highest + 1; }

private:
    static constexpr unsigned long long kDense = 1ull << 26;  // a table of 8 MiB at most
    std::vector<std::uint64_t> m_dense;
    std::set<unsigned long long> m_sparse;
    unsigned long long m_highest = 0;
};

// Entities and objects kept as read (kept.cpp).
// One group as kept: texts and handles decoded, numbers as the file wrote them.
arxsim::KeptEntity::Group Kept(const Group& g);
// Kept as read, with a note naming `what` ("WIPEOUT entities" when empty).
AcDbEntity* KeepEntity(const Record& record, const std::vector<Record>& followers, const std::string& what = "");
void WriteKeptEntity(const arxsim::KeptEntity& entity, Writer& w);
// Keeps a file's classes and the objects of its OBJECTS section that the
// drawing does not write anew, with the database. Their handles are taken
// into `usedHandles`; one in use gives way to a new one above them all.
// What a read keeps for the writer beside the objects: other applications'
// extended data by object (ExtendedDataOf), and object coordinates the way
// back from world coordinates misses, by unit normal and world point.
using KeptGroups = std::vector<arxsim::KeptEntity::Group>;
using OcsKey = std::array<double, 6>;
struct KeptReadData {
    std::map<AcDbObjectId, KeptGroups> extended;
    std::map<OcsKey, AcGePoint3d> ocs;
    std::map<AcDbObjectId, KeptGroups> own;  // ReadContext::keep
    // Other applications' extended data of the records a save writes anew
    // beside an object: a block's BLOCK and ENDBLK (by its record), the
    // SEQEND closing an entity's followers (by the entity).
    std::map<AcDbObjectId, KeptGroups> blockBegin, blockEnd, sequenceEnd;
};
// What KeptReadData kept of that record beside `of` (null for none).
const KeptGroups* KeptExtendedDataBeside(AcDbDatabase* db, WrittenAnew record, AcDbObjectId of);
// `layoutBlocks` gives the block of each layout of the file by the layout's handle.
void KeepFileObjects(AcDbDatabase* db, const std::vector<Record>& classes, const std::vector<Record>& objects,
                     KeptReadData read, const std::map<unsigned long long, AcDbObjectId>& layoutBlocks,
                     UsedHandles& usedHandles, ReadContext& context);
// Whether the file's layouts are kept (and written among the kept objects),
// and the handle of a block's layout among them (null when none).
bool KeepsLayouts(AcDbDatabase* db);
AcDbHandle KeptLayoutOf(AcDbDatabase* db, AcDbObjectId block);
// A colour with the true colour of a group 420 (0xRRGGBB) beside its index.
AcCmColor TrueColor(AcCmColor color, long long rgb);
// The group 420 of a true colour; -1 for an index's.
long long TrueColorGroup(const AcCmColor& color);
// The pairs of the ACAD application's DSTYLE list of a record (a
// dimension's or a leader's own values of style variables): the variable's
// code and the group holding its value, in the file's order.
std::vector<std::pair<int, Group>> DimstyleOverridesOf(const Record& record);
// A record's extended data of every application but ours and `ownApp`
// (null for none), as the file holds it; empty when there is none.
KeptGroups ExtendedDataOf(const Record& record, const wchar_t* ownApp);
// Null when the read kept none.
const std::map<AcDbObjectId, KeptGroups>* KeptExtendedData(AcDbDatabase* db);
const std::map<OcsKey, AcGePoint3d>* KeptOcsPoints(AcDbDatabase* db);
const std::map<AcDbObjectId, KeptGroups>* KeptOwnGroups(AcDbDatabase* db);
// A dictionary the writer makes anew as the file gave it: its handle (null
// when none is kept) and other applications' extended data.
struct KeptDictionary {
    AcDbHandle handle;
    KeptGroups extended;
};
// The file's root dictionary and its empty group dictionary; the root's
// entries naming kept objects.
KeptDictionary KeptRoot(AcDbDatabase* db);
KeptDictionary KeptGroupDictionary(AcDbDatabase* db);
std::vector<std::pair<std::wstring, AcDbHandle>> KeptRootEntries(AcDbDatabase* db);
// What the renderer reads of them (arxsim::KeptObjectsOfType, KeptOwnGroupsOf).
std::vector<const KeptGroups*> KeptObjectsOfType(AcDbDatabase* db, const std::wstring& type);
const KeptGroups* KeptOwnGroupsOf(AcDbDatabase* db, AcDbObjectId id);
void WriteKeptClasses(Writer& w, const std::set<std::wstring>& written);
// The kept objects in file order: only the one of handle `only` when given,
// and never the one of `except`.
void WriteKeptObjects(Writer& w, AcDbHandle only = AcDbHandle(), AcDbHandle except = AcDbHandle());

// The stand-in's application name in extended data.
inline constexpr const wchar_t* kStandinApp = L"STANDIN";

}  // namespace dxf
