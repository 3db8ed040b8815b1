// Drawing files: the drawing database read from and written to ASCII DXF.
//
// Files are written at the AutoCAD 2000 level of content (subclass markers,
// handles, owner handles, the BLOCK_RECORD table, an OBJECTS section with
// the layouts) under $ACADVER AC1021, so the file is UTF-8 and every other
// program reads the same characters back. Reals are written as the shortest
// text that reads back to the same double; angles, which the file holds in
// degrees, read back to the same radians (an angle no degree value gives
// back exactly also goes to the stand-in's extended data). Reading takes any
// version: texts of files before AC1021 are decoded from the code page of
// $DWGCODEPAGE, and \U+XXXX and \M+NXXXX escapes are decoded in every file.
// A file is read by its content, whatever its extension. Unknown entities,
// objects and sections are passed over with an Advisory; a damaged file
// (cut off, a wrong group code, a non-number where a number belongs, a
// broken section structure; a stray ENDSEC between sections is passed over
// with a note) gives eBadDwgFile with an error naming the line
// (LastReadError), and the target drawing is left as it was.
//
// EXTENSION POINT. The core loop knows no entity kind, table record kind or
// header variable by itself; each is registered from its own source file
// (the file's Start function, called in src/start.cpp's StartModule), so a
// new kind is a new file and one line in start.cpp:
//
//   * entity kinds: RegisterEntityKind({.dxfName = L"LINE", .cls =
//     AcDbLine::desc(), .read = ..., .write = ...}) in entity_*.cpp. `read`
//     makes a non-resident entity from its Record (layer, linetype, colour,
//     lineweight, linetype scale, visibility, handle and reactors are the
//     core's, around it); `write` writes the groups after the common ones,
//     its subclass marker first. Names of records come from the ReadContext
//     (layer, textStyle, dimStyle, block, objectOfHandle) and go out with
//     Writer::NameOf / Writer::handle. Kinds followed by their own entities
//     up to SEQEND (INSERT with ATTRIBs, POLYLINE with VERTEXes) set
//     `followers` and get them in `read`; `complete` runs once the entity is
//     in the drawing and open for write (appending attributes; followers get
//     their common groups through ReadEntityProperties). A class is written
//     by the kind registered for exactly that class; an entity of a class no
//     kind writes is left out with an Advisory.
//   * table records: RegisterTableKind in table_*.cpp, one per table, with
//     the read/write pair of the record's own groups (handle, owner, name and
//     flags are the core's). Dimension-style variables are one line each in
//     table_dimstyle.cpp's table; further groups of a record kind can come
//     from another file with RegisterRecordData.
//   * header variables: RegisterHeaderVariable({L"$DIMSCALE", write, read})
//     in header.cpp (or any file); `read` runs once the tables are read.
//   * data DXF has no group for goes to the stand-in's extended data:
//     Writer::standin(key, ...) on writing, Record::standin(key) on reading.
//
// Tests and the host use ReadDrawingFile / WriteDrawingFile through
// AcDbDatabase::readDwgFile and saveAs, and InsertAsBlock through
// AcDbDatabase::insert, which this module installs.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "arx/dbents.h"

namespace dxf {

// ---- groups and records ------------------------------------------------------------

// What a group code holds.
enum class ValueType { Invalid, Text, Real, Integer, Handle };
ValueType TypeOfCode(int code);

// One group: its code, its value, and the file line of its code.
struct Group {
    int code = 0;
    int line = 0;
    std::wstring text;      // text and handle groups: the decoded text (numbers have none)
    double real = 0;        // real groups
    long long integer = 0;  // integer groups
    // The value as the file holds it; valid while the file's bytes are,
    // which is for the whole of a read.
    std::string_view raw;
};

// The groups of one entity, table record or object, from its 0 group up to
// the next 0 group; or a part of them (one subclass).
class Record {
public:
    Record() = default;
    explicit Record(std::vector<Group> groups);
    // Groups [begin, end) of groups shared with other records (one file's).
    Record(std::shared_ptr<const std::vector<Group>> all, size_t begin, size_t end)
        : m_all(std::move(all)), m_begin(begin), m_end(end) {}
    // The value of the first group (the 0 group of a whole record).
    const std::wstring& type() const;
    int line() const;
    size_t size() const { return m_end - m_begin; }
    const Group& operator[](size_t i) const { return (*m_all)[m_begin + i]; }
    const Group* begin() const { return m_all ? m_all->data() + m_begin : nullptr; }
    const Group* end() const { return m_all ? m_all->data() + m_end : nullptr; }

    // The first group of a code (null when absent).
    const Group* find(int code) const;
    bool has(int code) const { return find(code) != nullptr; }
    // The text of the first group of a code ("" when absent), not copied.
    const std::wstring& text(int code) const;
    std::wstring text(int code, const std::wstring& fallback) const;
    double real(int code, double fallback = 0) const;
    long long integer(int code, long long fallback = 0) const;
    // x at `code`, y at code + 10, z at code + 20 (missing ones from `fallback`).
    AcGePoint3d point(int code, const AcGePoint3d& fallback = AcGePoint3d::kOrigin) const;
    // Group 210: the extrusion direction, +Z when absent.
    AcGeVector3d normal() const;
    // An angle written in degrees, in radians (exact for what Writer::angle wrote).
    double angle(int code, double fallback = 0) const;
    // The groups of a subclass: after its "100 marker" up to the next
    // marker or the extended data; empty when absent.
    Record subclass(const wchar_t* marker, int occurrence = 0) const;
    // The groups up to the extended data (1001).
    Record withoutExtendedData() const;
    // The values the stand-in's extended data holds under `key` (the groups
    // after "1000 key" up to the next key); empty when absent.
    std::vector<Group> standin(std::wstring_view key) const;
    bool hasStandin(std::wstring_view key) const;

private:
    std::shared_ptr<const std::vector<Group>> m_all;
    size_t m_begin = 0, m_end = 0;
};

// ---- reading ---------------------------------------------------------------------------

class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual AcDbDatabase* database() const = 0;
    // Records by name; a name the drawing and the file lack falls back as
    // other programs do: a layer is made, a linetype is ByLayer, a text style
    // or dimension style the current one (each with an Advisory). No layer
    // name is layer 0.
    virtual AcDbObjectId layer(const std::wstring& name, const Record& user) = 0;
    virtual AcDbObjectId linetype(const std::wstring& name, const Record& user) = 0;
    virtual AcDbObjectId textStyle(const std::wstring& name, const Record& user) = 0;
    virtual AcDbObjectId dimStyle(const std::wstring& name, const Record& user) = 0;
    // A block definition by name; null (with an Advisory) when neither the
    // drawing nor the file has it.
    virtual AcDbObjectId block(const std::wstring& name, const Record& user) = 0;
    // A resident object read from a record of the file: keeps the record's
    // handle (when the drawing keeps handles) and makes the handle known.
    virtual void adopt(AcDbObject* object, const Record& from) = 0;
    // Other applications' extended data of a record read as a resident
    // follower (an attribute), kept for the writer to put back.
    virtual void keepExtendedData(const AcDbObject* object, const Record& from) = 0;
    // Other applications' extended data of the SEQEND closing the followers
    // of the entity being read (empty when none): kept beside it.
    virtual const std::vector<std::pair<int, std::wstring>>& sequenceEndData() const = 0;
    // A point of an entity's object coordinate system (its normal as the
    // file gives it) in world coordinates. Writer::ocsPoint gives the file's
    // numbers back, which the way back by arithmetic may miss in the last digit.
    virtual AcGePoint3d fromOcs(const AcGePoint3d& ocs, const AcGeVector3d& normal) = 0;
    // Runs once every object of the file is in the drawing (references by handle).
    virtual void later(std::function<void()> step) = 0;
    // The object a handle of the file names (complete only in `later`).
    virtual AcDbObjectId objectOfHandle(const std::wstring& hex) = 0;
    virtual void advisory(const Record& where, const std::string& text) = 0;
    // False for a record of the drawing the file did not give (an old file
    // without the table the record belongs to).
    virtual bool fromFile(AcDbObjectId record) const = 0;
    // Groups of a record that the drawing does not model, kept as read with
    // the object made from it (resident or not yet) for the kind's writer to
    // put back (Writer::kept). Texts decoded, numbers as the file wrote them.
    // Groups kept twice with one object follow each other.
    using Kept = std::vector<std::pair<int, std::wstring>>;
    virtual void keep(const AcDbObject* object, Kept groups) = 0;
    // Takes a handle the file gives a record kept only as groups (an active
    // viewport), so that nothing else gets it; false when it is none or
    // another record has it.
    virtual bool takeHandle(const std::wstring& hex) = 0;
    // A text of several groups joined as the file holds them (Group::raw),
    // decoded as one: an escape or a character a writer split between two
    // groups comes out whole.
    virtual std::wstring joinedText(const std::vector<const Group*>& groups) = 0;
};

// The common groups of an entity (layer, linetype, colour, lineweight,
// linetype scale, visibility) onto a non-resident entity. The core does this
// for every entity it reads; kinds call it for the followers they make.
void ReadEntityProperties(AcDbEntity* entity, const Record& record, ReadContext& context);

// ---- writing ---------------------------------------------------------------------------

// Records a save writes anew beside an object (Writer::keptExtendedDataBeside).
enum class WrittenAnew { BlockBegin, BlockEnd, SequenceEnd };

class Writer {
public:
    // Where the output goes as the writer's buffer fills (a file), so a
    // large drawing is never held whole. Without one, the output stays in
    // the writer until finish().
    using Sink = std::function<void(std::string_view)>;
    explicit Writer(AcDbDatabase* db, Sink sink = nullptr);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    AcDbDatabase* database() const { return m_db; }
    void text(int code, std::wstring_view value);
    void text(int code, const char* ascii);
    void real(int code, double value);
    void integer(int code, long long value);
    // x at `code`, y at code + 10, z at code + 20.
    void point(int code, const AcGePoint3d& p);
    void point2d(int code, const AcGePoint2d& p);
    // A direction's components, as a point's.
    void vector(int code, const AcGeVector3d& v);
    // A world point in the object coordinate system of `normal` (the
    // entity's unit normal), as the file it was read from gave it.
    void ocsPoint(int code, const AcGePoint3d& world, const AcGeVector3d& normal);
    // Radians written as degrees that read back to the same radians.
    void angle(int code, double radians);
    // Group 210 when the direction is not +Z.
    void normal(const AcGeVector3d& n);
    void handle(int code, AcDbHandle h);
    // The handle of an object in the drawing ("0" for none).
    void handle(int code, AcDbObjectId id);
    void subclass(const char* marker) { text(100, marker); }
    // A group as a file held it: texts encoded as written, other values as they stood.
    void verbatim(int code, const std::wstring& value);
    // What the read kept of an object's groups with ReadContext::keep (null when nothing).
    const std::vector<std::pair<int, std::wstring>>* kept(const AcDbObject& object) const;

    // A record's start: 0 type, its handle (5, or 105 for dimension styles),
    // its persistent reactors and 330 owner.
    void beginObject(const wchar_t* type, const AcDbObject& object, int handleCode = 5);
    // Other applications' extended data the file gave `object`, here (for a
    // record not begun with beginObject: a table's head).
    void keptExtendedData(const AcDbObject& object);
    // The same of a record written anew beside `of` (a block's BLOCK, its
    // ENDBLK, an entity's SEQEND), put out at once.
    void keptExtendedDataBeside(WrittenAnew record, AcDbObjectId of);
    // An entity's start: beginObject, then 100 AcDbEntity, paper space,
    // layer, linetype, colour, lineweight, linetype scale, visibility.
    void beginEntity(const wchar_t* type, const AcDbEntity& entity);
    // The end of an entity's followers: a SEQEND owned by `owner`.
    void endSequence(const AcDbEntity& owner);

    // Data the file has no group for, kept in the stand-in's extended data
    // of the record being written: "1000 key" and the groups `values`
    // writes. Placed after the record's own groups.
    void standin(const std::wstring& key, const std::function<void(Writer&)>& values);

    // A handle for something written that the drawing does not hold (block
    // begin and end, dictionaries, layouts): above every handle in use.
    AcDbHandle newHandle();
    // The handle newHandle() gives next (a file's handle seed).
    AcDbHandle nextHandle() const { return AcDbHandle(m_nextHandle); }
    // The name of a symbol record ("" when none).
    static const std::wstring& NameOf(AcDbObjectId record);

    // The layouts of the OBJECTS section, named by the space block records.
    AcDbHandle modelLayout, paperLayout;

    // The anonymous blocks entities get for their own drawing, planned
    // before the tables are written. Their entities are written at planning
    // too, so they take their handles before what every save gives out anew
    // (block ends, vertices): read back, the block is one the file gave and
    // the next save gives out the same handles.
    struct OwnBlock {
        AcDbObjectId entity;
        std::wstring name;
        AcDbHandle record;
        std::string entities;
    };
    const std::vector<OwnBlock>& ownBlocks() const { return m_ownBlocks; }
    void addOwnBlock(const OwnBlock& block);
    // An entity that keeps the block its file gave it, written with the
    // drawing's blocks.
    void keepOwnBlock(AcDbObjectId entity, const std::wstring& name) { m_keptBlockOf[entity] = name; }
    // The name of an entity's own block ("" when it has none).
    std::wstring ownBlockName(AcDbObjectId entity) const;
    // An entity the drawing does not hold (a part of an own block), written
    // through its kind with a new handle and `owner` as its owner.
    void madeEntity(const AcDbEntity& entity, AcDbHandle owner);

    // Runs `body` with its output set aside and returns that output (a
    // table's records, counted before the table's head is written).
    std::string capture(const std::function<void()>& body);
    void append(std::string_view written);
    // How many bytes were written so far.
    size_t written() const { return m_flushed + m_out.size(); }
    // The first real that was no number, in words ("" when none): it is
    // written as 0, and a file holding it is not saved.
    const std::string& unwritable() const { return m_unwritable; }
    // Writes what `body` writes unless a number of it is none (a part derived
    // from finite values that overflow: a dimension's picture under a scale
    // near the largest number); then nothing of it is written, no handle is
    // taken, and `what` is noted once for the transcript. Whether it was written.
    bool writeOrLeaveOut(const std::string& what, const std::function<void()>& body);
    // What this save left out, in words, once each.
    const std::vector<std::string>& leftOut() const { return m_leftOut; }
    // Ends the output: what is buffered goes to the sink; without a sink,
    // all that was written is returned.
    std::string finish();

private:
    void raw(int code, std::string_view value);
    // A group's two lines are built in a buffer and go out in one append:
    // codeLine writes the code line to end at buf + kValueAt, where the value
    // is put, and gives where it starts; putLine ends the value at
    // `valueEnd` (room for a newline after it) and appends the group.
    static constexpr size_t kValueAt = 16;
    char* codeLine(int code, char* buf);
    void putLine(const char* begin, char* valueEnd);
    void flushExtendedData();
    // What the file gave `object` of other applications' extended data goes
    // out with the next flush.
    void pendKeptExtendedData(const AcDbObject& object);
    AcDbDatabase* m_db;
    AcDbObjectId m_lastLayer;
    std::string m_lastLayerText;
    // The owner of the last record begun (entity after entity has the same):
    // its handle, and whether an entity it owns is in paper space.
    AcDbObjectId m_lastOwner;
    AcDbHandle m_lastOwnerHandle;
    bool m_lastOwnerPaper = false;
    Sink m_sink;
    std::string m_out;                               // written, not yet given to the sink
    std::string* m_target = &m_out;                  // m_out, or what capture() sets aside
    size_t m_flushed = 0;                            // bytes given to the sink
    std::string m_extended;                          // the pending record's stand-in data
    std::vector<std::pair<int, double>> m_radians;  // its angles that degrees do not give back
    unsigned long long m_nextHandle;
    bool m_inExtended = false;
    // The kind and handle of the last record begun.
    const AcRxClass* m_lastKind = nullptr;
    unsigned long long m_lastHandle = 0;
    std::string m_unwritable;
    std::vector<std::string> m_leftOut;
    std::vector<OwnBlock> m_ownBlocks;
    std::map<AcDbObjectId, size_t> m_ownBlockOf;
    std::map<AcDbObjectId, std::wstring> m_keptBlockOf;
    // Other applications' extended data as a file gave it, by object, and
    // that of the record being written.
    using Groups = std::vector<std::pair<int, std::wstring>>;
    const std::map<AcDbObjectId, Groups>* m_keptExtended = nullptr;
    // Object coordinates as the file gave them, by unit normal and world point.
    const std::map<std::array<double, 6>, AcGePoint3d>* m_keptOcs = nullptr;
    const std::map<AcDbObjectId, Groups>* m_keptOwn = nullptr;
    const Groups* m_pendingKept = nullptr;
};


// ---- registrations -------------------------------------------------------------------

struct EntityKind {
    std::wstring dxfName{};
    AcRxClass* cls = nullptr;  // written for objects of exactly this class
    enum class Followers { None, WhenFlagged, Always } followers = Followers::None;
    // A non-resident entity from its groups (its followers, if any); null
    // skips it (the function gives the Advisory).
    std::function<AcDbEntity*(const Record&, const std::vector<Record>& followers, ReadContext&)> read{};
    // The groups after the common ones; followers and their SEQEND included.
    std::function<void(const AcDbEntity&, Writer&)> write{};
    // Optional: runs when the entity is in the drawing and open for write.
    std::function<void(AcDbEntity*, const std::vector<Record>& followers, ReadContext&)> complete{};
    // Optional: an anonymous block of the entity's own drawing (what a
    // dimension shows), made anew on writing from the entity: its name is
    // `ownBlockPrefix` and a number (Writer::ownBlockName), `writeOwnBlock`
    // writes its entities. On reading, the block the entity's group 2 names
    // is passed over, since writing makes it again, unless the kind keeps it
    // to draw the entity by: `keptOwnBlock` gives the block the entity keeps
    // from its file (null when it has none or was changed since), which is
    // then written as read and none is made.
    std::wstring ownBlockPrefix{};
    std::function<void(const AcDbEntity&, Writer&, AcDbHandle blockRecord)> writeOwnBlock{};
    std::function<AcDbObjectId(const AcDbEntity&)> keptOwnBlock{};
    // Optional: an application whose extended data the kind reads into the
    // entity and writes itself (the ACAD dimension-style overrides); other
    // applications' data is kept with the entity as read.
    const wchar_t* ownApp = nullptr;
    // Optional: runs while the file's form is checked, before the drawing is
    // touched; throws FileError when a count the record gives disagrees with
    // the groups it holds (a damaged file).
    std::function<void(const Record&)> check{};
};
void RegisterEntityKind(const EntityKind& kind);

struct TableKind {
    std::wstring dxfName{};  // "LAYER"
    int order = 0;         // place among the tables of a file
    AcRxClass* recordClass = nullptr;
    const char* subclass = "";  // the record's own subclass marker
    int handleCode = 5;          // 105 for dimension styles
    std::function<AcDbObjectId(AcDbDatabase*)> table{};
    std::function<AcDbSymbolTableRecord*()> make{};
    // The record's groups after its name and flags (`record` is new or open for write).
    std::function<void(AcDbSymbolTableRecord* record, const Record& groups, ReadContext&)> read{};
    std::function<void(const AcDbSymbolTableRecord& record, Writer&)> write{};
    // Group 70 of a record (the core writes it after the name).
    std::function<int(const AcDbSymbolTableRecord& record)> flags{};
    // Optional: records the drawing keeps elsewhere (the active viewport),
    // written after the table's own; returns how many.
    std::function<int(AcDbDatabase*, Writer&, AcDbHandle table)> extra{};
    // Optional, when a file is read as a drawing: takes a record that is no
    // record of the table (the active viewport); true when it did.
    std::function<bool(const Record&, ReadContext&)> consume{};
};
void RegisterTableKind(const TableKind& kind);
// More groups of a record kind, from another file: `write` runs after the
// kind's own, `read` after its own.
void RegisterRecordData(const std::wstring& tableDxfName,
                        std::function<void(AcDbSymbolTableRecord*, const Record&, ReadContext&)> read,
                        std::function<void(const AcDbSymbolTableRecord&, Writer&)> write);

struct HeaderVariable {
    std::wstring name{};  // "$CLAYER"
    std::function<void(AcDbDatabase*, Writer&)> write{};
    // The variable's value groups; runs once the tables are read.
    std::function<void(AcDbDatabase*, const Record& value, ReadContext&)> read{};
    // Optional: whether the drawing holds the variable's default value; then
    // it is written only where the file read had it.
    std::function<bool(AcDbDatabase*)> isDefault{};
};
void RegisterHeaderVariable(const HeaderVariable& variable);

// ---- files -----------------------------------------------------------------------------------

// A damaged file: what is wrong and the line where it shows.
class FileError : public std::runtime_error {
public:
    FileError(int line, const std::string& what);
    int line() const { return m_line; }

private:
    int m_line;
};

// Reads a drawing from DXF text into an empty database (one that holds no
// drawing yet). eBadDwgFile leaves the database empty; LastReadError tells why.
Acad::ErrorStatus ReadDrawing(AcDbDatabase* db, const std::string& bytes);
// The drawing as DXF text.
std::string WriteDrawing(AcDbDatabase* db);
// Files by Linux path: eFileNotFound, eBadDwgFile; a write eFileAccessErr
// (a read-only file or folder) or eFilerError, LastWriteError telling why.
Acad::ErrorStatus ReadDrawingFile(AcDbDatabase* db, const std::string& linuxPath);
Acad::ErrorStatus WriteDrawingFile(AcDbDatabase* db, const std::string& linuxPath);
// Why the last save failed, in words ("" after one that worked).
const std::string& LastWriteError();
// What the last save that worked left out (Writer::leftOut).
const std::vector<std::string>& LastWriteLeftOut();
// Copies of the source's model-space entities as a new block definition
// (AcDbDatabase::insert).
Acad::ErrorStatus InsertAsBlock(AcDbDatabase* target, AcDbObjectId& blockId, const std::wstring& name,
                                AcDbDatabase* source);
// Why the last read failed: "line N: ..." ("" after a read that worked).
const std::string& LastReadError();
// What the last read passed over or kept without modelling it, one line per
// kind with its count ("3 × the layer '…' is unknown; ... ('A', 'B', 'C')").
std::vector<std::string> LastReadNotes();

}  // namespace dxf
