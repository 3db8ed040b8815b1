// Writing a drawing: groups as text, the common groups of records and
// entities, and the order of a file's sections.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "dxfimpl.h"
#include "sim/diag.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"

namespace dxf {

// Output is handed to the sink in pieces of about this size.
constexpr size_t kFlushAt = 1 << 16;

// The maps of data kept from the file are looked up once here and then reused for every object
// written; new handles start at the drawing's handle seed.
Writer::Writer(AcDbDatabase* db, Sink sink)
    : m_db(db), m_sink(std::move(sink)), m_nextHandle(db->handseed().value()), m_keptExtended(KeptExtendedData(db)),
      m_keptOcs(KeptOcsPoints(db)), m_keptOwn(KeptOwnGroups(db)) {
    // With a sink the buffer is handed on once it passes kFlushAt, so it only ever needs room for
    // one piece plus the line that crosses the mark.
    if (m_sink) m_out.reserve(kFlushAt + 4096);
}

// Writes the code line backwards so that it ends exactly where the value starts, at buf +
// kValueAt, and returns where it begins. For example, code 5 gives "  5\n", code -5 gives " -5\n",
// and code 1000 gives "1000\n" with no padding.
char* Writer::codeLine(int code, char* buf) {
    // A code 0 group starts the next object, so the previous object's pending extended data is
    // written first, ahead of that group. This runs before the caller puts its own line.
    if (code == 0 && !m_inExtended) flushExtendedData();
    // The code right-aligned in three places, as other programs write it.
    char* end = buf + kValueAt;
    char* b = end;
    *--b = '\n';
    // The code is negated as an unsigned value, so only digits are produced here; the sign is
    // added afterwards.
    unsigned c = static_cast<unsigned>(code < 0 ? -code : code);
    do *--b = static_cast<char>('0' + c % 10);
    while ((c /= 10) != 0);
    if (code < 0) *--b = '-';
    while (end - b < 4) *--b = ' ';
    return b;
}

// begin is a code line from codeLine, with its value already placed at kValueAt. The newline at
// valueEnd must stay inside the caller's buffer.
void Writer::putLine(const char* begin, char* valueEnd) {
    *valueEnd = '\n';
    (m_inExtended ? m_extended : *m_target).append(begin, static_cast<size_t>(valueEnd + 1 - begin));
    // A flush happens only between whole lines, so a group is never split across two pieces.
    if (m_sink && m_out.size() >= kFlushAt) {
        m_sink(m_out);
        m_flushed += m_out.size();
        m_out.clear();
    }
}

// Short values are copied straight after the code in the stack buffer. Longer ones are joined in a
// string whose final newline putLine simply overwrites with another newline.
void Writer::raw(int code, std::string_view value) {
    char buf[256];
    char* b = codeLine(code, buf);
    // The strict less-than leaves one byte after the value for the newline.
    if (value.size() < sizeof buf - kValueAt) {
        std::memcpy(buf + kValueAt, value.data(), value.size());
        return putLine(b, buf + kValueAt + value.size());
    }
    std::string group(b, buf + kValueAt);
    group += value;
    group += '\n';
    putLine(group.data(), &group.back());
}

// Characters are copied as they are checked. If one needs encoding, or the value is too long for
// the buffer, the partial copy is dropped and the whole value goes through EncodeText.
void Writer::text(int code, std::wstring_view value) {
    // Plain ASCII needs no encoding: the common case of names and markers.
    char buf[256];
    if (value.size() < sizeof buf - kValueAt) {
        bool plain = true;
        char* v = buf + kValueAt;
        for (wchar_t c : value) {
            // Control characters, non-ASCII characters and '^' are all left to EncodeText to
            // write.
            if (c < 0x20 || c >= 0x80 || c == L'^') {
                plain = false;
                break;
            }
            *v++ = static_cast<char>(c);
        }
        if (plain) return putLine(codeLine(code, buf), v);
    }
    raw(code, EncodeText(std::wstring(value)));
}
void Writer::text(int code, const char* ascii) { raw(code, ascii); }
// Writes a group kept from the file. Only codes whose type is text are encoded; every other value
// is written as its UTF-8 form.
void Writer::verbatim(int code, const std::wstring& value) {
    ValueType type = TypeOfCode(code);
    raw(code, type == ValueType::Text ? EncodeText(value) : win::ToUtf8(value));
}
// Gives the object's own groups kept from the file, or null when none were kept or there is no
// kept map at all.
const std::vector<std::pair<int, std::wstring>>* Writer::kept(const AcDbObject& object) const {
    if (!m_keptOwn) return nullptr;
    auto it = m_keptOwn->find(object.objectId());
    return it == m_keptOwn->end() ? nullptr : &it->second;
}
// A value that is not finite is written as 0, and the first one is recorded in m_unwritable. That
// makes writeOrLeaveOut drop the part being written, or makes the save fail.
void Writer::real(int code, double value) {
    if (!std::isfinite(value)) {
        if (m_unwritable.empty()) {
            m_unwritable = "group " + std::to_string(code);
            // m_lastKind and m_lastHandle come from the last beginObject, so the message can name
            // the object. For example: "group 40 of the CIRCLE 1F is no number (...)".
            if (m_lastKind) {
                const ACHAR* kind = m_lastKind->dxfName();
                char hex[24];
                std::snprintf(hex, sizeof hex, "%llX", m_lastHandle);
                m_unwritable += " of the " + (kind && *kind ? win::ToUtf8(kind) : std::string("object")) + " " + hex;
            }
            m_unwritable += " is no number (" + std::to_string(value) + ")";
        }
        value = 0;
    }
    char buf[kValueAt + 64 + 1];
    char* b = codeLine(code, buf);
    putLine(b, buf + kValueAt + FormatReal(value, buf + kValueAt));
}
void Writer::integer(int code, long long value) {
    char buf[kValueAt + 32];
    char* b = codeLine(code, buf);
    // The end of the buffer is held back by one byte for the newline that putLine writes.
    putLine(b, std::to_chars(buf + kValueAt, buf + sizeof buf - 1, value).ptr);
}

// Follows the file's scheme of coordinate codes: x at code, y at code + 10, z at code + 20. For
// example, 10, 20 and 30.
void Writer::point(int code, const AcGePoint3d& p) {
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, p.z);
}

void Writer::vector(int code, const AcGeVector3d& v) { point(code, AcGePoint3d(v.x, v.y, v.z)); }

void Writer::point2d(int code, const AcGePoint2d& p) {
    real(code, p.x);
    real(code + 10, p.y);
}

// For a normal other than +Z, the point the file gave for this same normal and world point is
// written back unchanged. Only points not found there are converted by ToOcs.
void Writer::ocsPoint(int code, const AcGePoint3d& world, const AcGeVector3d& normal) {
    if (m_keptOcs && !IsPlusZ(normal)) {
        auto kept = m_keptOcs->find({normal.x, normal.y, normal.z, world.x, world.y, world.z});
        if (kept != m_keptOcs->end()) return point(code, kept->second);
    }
    point(code, ToOcs(world, normal));
}

// When DegreesFor cannot give the angle exactly in degrees, the radians are queued and written as
// RADIANS extended data once the object ends.
void Writer::angle(int code, double radians) {
    bool exact = false;
    real(code, DegreesFor(radians, exact));
    if (!exact) m_radians.push_back({code, radians});
}

void Writer::normal(const AcGeVector3d& n) {
    // +Z is the default extrusion, so its three groups are left out.
    if (IsPlusZ(n)) return;
    real(210, n.x);
    real(220, n.y);
    real(230, n.z);
}

namespace {
// Upper-case hexadecimal without leading zeros, ending at `end`; gives its start.
char* FormatHandle(AcDbHandle h, char* end) {
    // Writes backwards from end. The value 0 still gives one digit, "0".
    char* b = end;
    unsigned long long v = h.value();
    do *--b = "0123456789ABCDEF"[v & 15];
    while ((v >>= 4) != 0);
    return b;
}
}  // namespace

std::string HandleText(AcDbHandle h) {
    char buf[24];
    return std::string(FormatHandle(h, buf + sizeof buf), buf + sizeof buf);
}

void Writer::handle(int code, AcDbHandle h) {
    char buf[kValueAt + 24];
    char* b = codeLine(code, buf);
    unsigned long long v = h.value();
    // The digit count is worked out first, so that FormatHandle, which writes backwards, starts
    // exactly at kValueAt. For example, 0x2A has bit_width 6, so (6 + 3) / 4 = 2 digits; zero
    // takes 1 digit.
    char* end = buf + kValueAt + (v == 0 ? 1 : (std::bit_width(v) + 3) / 4);
    FormatHandle(h, end);  // back to buf + kValueAt
    putLine(b, end);
}

void Writer::handle(int code, AcDbObjectId id) {
    AcDbObject* obj = arxsim::PeekObject(id);
    // An id that is null, erased or from another database is written as handle 0.
    handle(code, obj && obj->database() == m_db && !obj->isErased() ? obj->handle() : AcDbHandle());
}

// Handles given to records written anew continue from the drawing's seed. WriteDrawing later
// patches $HANDSEED to whatever value this counter reaches in the end.
AcDbHandle Writer::newHandle() { return AcDbHandle(m_nextHandle++); }

// Records the block's index by its entity so that ownBlockName can find it.
void Writer::addOwnBlock(const OwnBlock& block) {
    m_ownBlockOf[block.entity] = m_ownBlocks.size();
    m_ownBlocks.push_back(block);
}

// Blocks planned in this save come before names kept from the file; an empty name means the entity
// has neither.
std::wstring Writer::ownBlockName(AcDbObjectId entity) const {
    if (auto it = m_ownBlockOf.find(entity); it != m_ownBlockOf.end()) return m_ownBlocks[it->second].name;
    auto kept = m_keptBlockOf.find(entity);
    return kept == m_keptBlockOf.end() ? L"" : kept->second;
}

// A missing record gives a reference to a static empty string, so the result can always be bound
// to a reference.
const std::wstring& Writer::NameOf(AcDbObjectId record) {
    static const std::wstring none;
    auto* r = arxsim::Peek<AcDbSymbolTableRecord>(record);
    return r ? arxsim::SymbolTableAccess::Name(r) : none;
}

// Writes into m_extended rather than the target, as one keyed, braced list of groups.
// flushExtendedData later places that list under this program's 1001 application name.
void Writer::standin(const std::wstring& key, const std::function<void(Writer&)>& values) {
    m_inExtended = true;
    text(1000, key);
    text(1002, "{");
    values(*this);
    text(1002, "}");
    m_inExtended = false;
}

void Writer::flushExtendedData() {
    // Other applications' data first, as the file gave it, then ours.
    if (const Groups* kept = m_pendingKept) {
        // Cleared before writing, so each kept list goes out only once.
        m_pendingKept = nullptr;
        for (const auto& [code, value] : *kept) verbatim(code, value);
    }
    if (!m_radians.empty()) {
        // The list is taken out first, so the next object starts with an empty one.
        auto radians = std::move(m_radians);
        m_radians.clear();
        standin(L"RADIANS", [&](Writer& w) {
            for (auto& [code, value] : radians) {
                w.integer(1070, code);
                w.real(1040, value);
            }
        });
    }
    // m_extended only fills through standin, so if nothing was added here there is no 1001 group
    // to write.
    if (m_extended.empty()) return;
    std::string& out = *m_target;
    // Appended directly rather than through putLine: code 1001 already takes four places, so no
    // padding is needed.
    out += "1001\n";
    out += win::ToUtf8(kStandinApp);
    out += '\n';
    out += m_extended;
    m_extended.clear();
}

// Flushes before redirecting, so the previous object's extended data stays in the old target.
// Flushes again before restoring, so the captured part ends complete with its own extended data.
std::string Writer::capture(const std::function<void()>& body) {
    flushExtendedData();
    std::string captured;
    std::string* saved = m_target;
    m_target = &captured;
    body();
    flushExtendedData();
    m_target = saved;
    return captured;
}

void Writer::append(std::string_view written) { m_target->append(written); }

// Writes body only if every number in it is finite. Otherwise the part is dropped, the handles it
// used are given back, and what is noted once in m_leftOut.
bool Writer::writeOrLeaveOut(const std::string& what, const std::function<void()>& body) {
    if (!m_unwritable.empty()) {  // the save fails already: nothing is left out for it
        body();
        return true;
    }
    // The handle counter is saved so that a dropped part leaves no gap in the handles.
    unsigned long long nextHandle = m_nextHandle;
    std::string part = capture(body);
    if (m_unwritable.empty()) {
        append(part);
        return true;
    }
    // Clearing the message lets the save go on without the dropped part.
    m_unwritable.clear();
    m_nextHandle = nextHandle;
    if (std::find(m_leftOut.begin(), m_leftOut.end(), what) == m_leftOut.end()) m_leftOut.push_back(what);
    return false;
}

// Without a sink the whole text is returned. With one, the last piece is handed on and an empty
// string is returned.
std::string Writer::finish() {
    flushExtendedData();
    if (!m_sink) return std::move(m_out);
    if (!m_out.empty()) m_sink(m_out);
    m_flushed += m_out.size();
    m_out.clear();
    return {};
}

// Writes the groups every object starts with: type, handle, live reactors and owner. It must come
// before any other group of the object.
void Writer::beginObject(const wchar_t* type, const AcDbObject& object, int handleCode) {
    text(0, type);
    m_lastKind = object.isA();
    m_lastHandle = object.handle().value();
    // The kept extended data waits until the next code 0 group, which closes this object.
    pendKeptExtendedData(object);
    handle(handleCode, object.handle());
    AcDbObjectIdArray reactors = object.getPersistentReactors();
    bool any = false;
    // The reactor group is opened only for the first live reactor in this database, so an object
    // whose reactors are all erased gets no empty braces.
    for (AcDbObjectId id : reactors) {
        AcDbObject* r = arxsim::PeekObject(id);
        if (!r || r->database() != m_db || r->isErased()) continue;
        if (!any) text(102, "{ACAD_REACTORS");
        any = true;
        handle(330, id);
    }
    if (any) text(102, "}");
    // Consecutive objects usually share an owner, so the owner's handle and space are worked out
    // again only when the owner changes.
    if (AcDbObjectId owner = object.ownerId(); owner != m_lastOwner) {
        AcDbObject* o = arxsim::PeekObject(owner);
        m_lastOwner = owner;
        m_lastOwnerHandle = o && o->database() == m_db && !o->isErased() ? o->handle() : AcDbHandle();
        // An attribute lives in its reference's space.
        AcDbObjectId space = owner;
        if (auto* reference = AcDbEntity::cast(o)) space = reference->ownerId();
        // Paper space, or the block of another paper layout kept from the file.
        m_lastOwnerPaper = !space.isNull() && (space == m_db->paperSpaceId() ||
                                               (space != m_db->modelSpaceId() && !KeptLayoutOf(m_db, space).isNull()));
    }
    handle(330, m_lastOwnerHandle);
}

void Writer::pendKeptExtendedData(const AcDbObject& object) {
    if (!m_keptExtended) return;
    auto kept = m_keptExtended->find(object.objectId());
    if (kept != m_keptExtended->end()) m_pendingKept = &kept->second;
}

// Writes the object's kept extended data at once, for callers whose next group is not a code 0
// group.
void Writer::keptExtendedData(const AcDbObject& object) {
    pendKeptExtendedData(object);
    flushExtendedData();
}

// Writes the common entity groups. Each one is left out when it holds the default: by-layer
// linetype, colour and lineweight, scale 1, and visible.
void Writer::beginEntity(const wchar_t* type, const AcDbEntity& e) {
    beginObject(type, e);
    subclass("AcDbEntity");
    if (m_lastOwnerPaper) integer(67, 1);
    // Entity after entity is on the same layer: its name is encoded once.
    AcDbObjectId layerId = e.layerId();
    // The text is also recomputed while it is still empty, so the first entity never reuses an
    // unset value.
    if (layerId != m_lastLayer || m_lastLayerText.empty()) {
        std::wstring layer = NameOf(layerId);
        m_lastLayer = layerId;
        m_lastLayerText = EncodeText(layer.empty() ? L"0" : layer);
    }
    raw(8, m_lastLayerText);
    // A linetype whose record has no name is left out rather than written as an empty group.
    if (AcDbObjectId linetypeId = e.linetypeId(); linetypeId != m_db->byLayerLinetype()) {
        std::wstring linetype = NameOf(linetypeId);
        if (!linetype.empty()) text(6, linetype);
    }
    if (!e.color().isByLayer()) integer(62, e.colorIndex());
    // TrueColorGroup gives a negative value when the colour has no true-colour group.
    if (long long rgb = TrueColorGroup(e.color()); rgb >= 0) integer(420, rgb);
    if (e.lineWeight() != AcDb::kLnWtByLayer) integer(370, e.lineWeight());
    if (e.linetypeScale() != 1.0) real(48, e.linetypeScale());
    if (e.visibility() == AcDb::kInvisible) integer(60, 1);
}

// Writes an entity built only for writing, such as an entity inside an own block. It gets a fresh
// handle, the given owner and layer 0. A class with no entity kind is skipped with nothing
// written.
void Writer::madeEntity(const AcDbEntity& e, AcDbHandle owner) {
    const EntityKind* kind = EntityKindFor(e.isA());
    if (!kind) return;
    // As beginEntity writes an entity of the drawing's on layer 0.
    text(0, kind->dxfName);
    handle(5, newHandle());
    handle(330, owner);
    subclass("AcDbEntity");
    text(8, "0");
    if (!e.color().isByLayer()) integer(62, e.colorIndex());
    if (long long rgb = TrueColorGroup(e.color()); rgb >= 0) integer(420, rgb);
    kind->write(e, *this);
}

// Closes the sub-entities of owner with a SEQEND on the owner's layer; an unnamed layer is written
// as "0". Any extended data the file gave its SEQEND is kept.
void Writer::endSequence(const AcDbEntity& owner) {
    text(0, "SEQEND");
    handle(5, newHandle());
    handle(330, owner.objectId());
    subclass("AcDbEntity");
    std::wstring layer = NameOf(owner.layerId());
    text(8, layer.empty() ? L"0" : layer);
    keptExtendedDataBeside(WrittenAnew::SequenceEnd, owner.objectId());
}

// Records written anew, such as SEQEND, BLOCK and ENDBLK, get back the extended data that the file
// gave them, found by the object they belong to.
void Writer::keptExtendedDataBeside(WrittenAnew record, AcDbObjectId of) {
    if (const KeptGroups* kept = KeptExtendedDataBeside(m_db, record, of))
        for (const auto& [code, value] : *kept) verbatim(code, value);
}

// ---- the file -----------------------------------------------------------------------------------

namespace {

// An entity that is written, with the kind that writes it (null for none).
struct Held {
    AcDbEntity* entity;
    const EntityKind* kind;
};

// The entities of each block that are written (erased ones left out), each
// looked up once for planning and writing.
using BlockEntities = std::map<AcDbObjectId, std::vector<Held>>;

// Fills a block's list on the first request only. Since std::map nodes do not move, the returned
// reference stays valid while more blocks are added.
const std::vector<Held>& EntitiesOf(BlockEntities& known, const AcDbBlockTableRecord& block) {
    auto [it, added] = known.try_emplace(block.objectId());
    std::vector<Held>& held = it->second;
    if (added) {
        held.reserve(static_cast<size_t>(arxsim::SymbolTableAccess::EntityIds(&block).length()));
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(&block)) {
            auto* e = arxsim::Peek<AcDbEntity>(id);
            if (e && !e->isErased()) held.push_back({e, EntityKindFor(e->isA())});
        }
    }
    return held;
}

// Entities kept from the file are written as read. Entities whose class has no kind raise an
// advisory and are skipped.
void WriteEntity(Writer& w, const Held& held) {
    AcDbEntity* e = held.entity;
    if (auto* kept = arxsim::KeptEntity::cast(e)) {
        WriteKeptEntity(*kept, w);
        return;
    }
    if (!held.kind) {
        sim::Advisory("dxf", "entity-not-written",
                      "a " + win::ToUtf8(e->isA()->name()) + " has no form in drawing files and is left out");
        return;
    }
    w.beginEntity(held.kind->dxfName.c_str(), *e);
    held.kind->write(*e, w);
}

void WriteEntities(Writer& w, const std::vector<Held>& entities) {
    for (const Held& held : entities) WriteEntity(w, held);
}

// The records are captured before the TABLE header is written, because the header carries their
// count in group 70.
void WriteTable(Writer& w, const TableKind& kind) {
    AcDbDatabase* db = w.database();
    AcDbObjectId tableId = kind.table(db);
    auto* table = arxsim::Peek<AcDbSymbolTable>(tableId);
    int count = 0;
    std::string records = w.capture([&] {
        if (table) {
            for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(table)) {
                auto* record = arxsim::Peek<AcDbSymbolTableRecord>(id);
                if (!record || record->isErased()) continue;
                w.beginObject(kind.dxfName.c_str(), *record, kind.handleCode);
                w.subclass("AcDbSymbolTableRecord");
                w.subclass(kind.subclass);
                w.text(2, arxsim::SymbolTableAccess::Name(record));
                w.integer(70, kind.flags ? kind.flags(*record) : 0);
                if (kind.write) kind.write(*record, w);
                for (const RecordData& data : RecordDataOf())
                    if (data.table == kind.dxfName && data.write) data.write(*record, w);
                ++count;
            }
        }
        if (kind.extra) count += kind.extra(db, w, table ? table->handle() : AcDbHandle());
        // Only the block table also gets records for the own blocks planned before this, and they
        // are counted with the rest.
        if (kind.recordClass == AcDbBlockTableRecord::desc())
            for (const Writer::OwnBlock& own : w.ownBlocks()) {
                w.text(0, "BLOCK_RECORD");
                w.handle(5, own.record);
                w.handle(330, table ? table->handle() : AcDbHandle());
                w.subclass("AcDbSymbolTableRecord");
                w.subclass("AcDbBlockTableRecord");
                w.text(2, own.name);
                w.integer(70, 0);
                // As any block's record, so the block read back is written the same.
                w.text(340, "0");
                w.integer(280, 1);
                w.integer(281, 0);
                ++count;
            }
    });
    // The table is written with no owner and, when the drawing has no such table, with a fresh
    // handle.
    w.text(0, "TABLE");
    w.text(2, kind.dxfName);
    w.handle(5, table ? table->handle() : w.newHandle());
    w.text(330, "0");
    w.subclass("AcDbSymbolTable");
    w.integer(70, count);
    // Handle code 105 marks the dimension style table, which needs a subclass of its own.
    if (kind.handleCode == 105) {
        w.subclass("AcDbDimStyleTable");
        w.integer(71, 0);
    }
    // Written straight after the header groups, since the next group is a record's group rather
    // than a code 0 group that would flush it.
    if (table) w.keptExtendedData(*table);
    w.append(records);
    w.text(0, "ENDTAB");
}

// Writes BLOCK and ENDBLK for one block, each with a fresh handle and owned by the block's record.
// Paper space marks both with group 67.
void WriteBlock(Writer& w, const AcDbBlockTableRecord& block, BlockEntities& entities) {
    AcDbDatabase* db = w.database();
    bool paper = block.objectId() == db->paperSpaceId();
    bool layout = paper || block.objectId() == db->modelSpaceId();
    auto start = [&](const char* type, const char* marker) {
        w.text(0, type);
        w.handle(5, w.newHandle());
        w.handle(330, block.objectId());
        w.subclass("AcDbEntity");
        if (paper) w.integer(67, 1);
        w.text(8, "0");
        w.subclass(marker);
    };
    start("BLOCK", "AcDbBlockBegin");
    w.text(2, arxsim::SymbolTableAccess::Name(&block));
    int flags = 0;
    // Flag 1 marks an anonymous block and flag 2 a block with attribute definitions; both may be
    // set.
    if (block.isAnonymous()) flags |= 1;
    if (block.hasAttributeDefinitions()) flags |= 2;
    w.integer(70, flags);
    w.point(10, block.origin());
    w.text(3, arxsim::SymbolTableAccess::Name(&block));
    w.text(1, "");
    if (const ACHAR* comments = block.comments(); comments && *comments) w.text(4, comments);
    w.keptExtendedDataBeside(WrittenAnew::BlockBegin, block.objectId());
    // Model and paper space write only their markers here; their entities go to the ENTITIES
    // section.
    if (!layout) WriteEntities(w, EntitiesOf(entities, block));
    start("ENDBLK", "AcDbBlockEnd");
    w.keptExtendedDataBeside(WrittenAnew::BlockEnd, block.objectId());
}

// An entity's own anonymous block, made from the entity.
void WriteOwnBlock(Writer& w, const Writer::OwnBlock& own) {
    // Same markers as WriteBlock, owned by the record handle planned for this block.
    auto mark = [&](const char* type, const char* marker) {
        w.text(0, type);
        w.handle(5, w.newHandle());
        w.handle(330, own.record);
        w.subclass("AcDbEntity");
        w.text(8, "0");
        w.subclass(marker);
    };
    mark("BLOCK", "AcDbBlockBegin");
    w.text(2, own.name);
    w.integer(70, 1);
    w.point(10, AcGePoint3d::kOrigin);
    w.text(3, own.name);
    w.text(1, "");
    // The entities were written during planning, so they are appended here exactly as captured.
    w.append(own.entities);
    mark("ENDBLK", "AcDbBlockEnd");
}

// Names, handles and entities for the own blocks of every entity that has
// none from its file, numbered past the drawing's anonymous blocks of the
// same prefix.
void PlanOwnBlocks(Writer& w, BlockEntities& entities) {
    // Must run before the TABLES section, which writes a block record for each own block planned
    // here.
    AcDbDatabase* db = w.database();
    auto* blocks = arxsim::Peek<AcDbBlockTable>(db->blockTableId());
    if (!blocks) return;
    std::map<std::wstring, int> next;
    for (AcDbObjectId blockId : arxsim::SymbolTableAccess::RecordIds(blocks)) {
        auto* block = arxsim::Peek<AcDbBlockTableRecord>(blockId);
        if (!block || block->isErased()) continue;
        for (const auto& [e, kind] : EntitiesOf(entities, *block)) {
            if (!kind || !kind->writeOwnBlock) continue;
            // When the file already held this entity's block, the entity keeps that block's name
            // and no new block is made.
            if (AcDbObjectId kept = kind->keptOwnBlock ? kind->keptOwnBlock(*e) : AcDbObjectId::kNull; !kept.isNull()) {
                w.keepOwnBlock(e->objectId(), Writer::NameOf(kept));
                continue;
            }
            // Numbering per prefix starts above every name in use. For example, with P1 and P2
            // already in the table, the first new block is P3 and the next one P4.
            int& n = next[kind->ownBlockPrefix];
            std::wstring name;
            do name = kind->ownBlockPrefix + std::to_wstring(++n);
            while (blocks->has(name.c_str()));
            // The record's handle is taken before the entities are captured, so it comes before
            // theirs in handle order.
            AcDbHandle record = w.newHandle();
            const AcDbEntity& owner = *e;
            const auto& write = kind->writeOwnBlock;
            w.addOwnBlock({e->objectId(), name, record, w.capture([&] { write(owner, w, record); })});
        }
    }
}

void Section(Writer& w, const char* name, const std::function<void()>& body) {
    w.text(0, "SECTION");
    w.text(2, name);
    body();
    w.text(0, "ENDSEC");
}

}  // namespace

// Writes the sections in file order and returns where the $HANDSEED value sits, with the seed's
// final value.
SeedPlace WriteDrawingTo(Writer& w) {
    AcDbDatabase* db = w.database();
    arxsim::InternalAccess internal;
    // Planning runs first, so the handles it takes and the names it chooses are fixed before any
    // section is written.
    LayoutHandles layouts = PlanObjects(w);
    w.modelLayout = layouts.model;
    w.paperLayout = layouts.paper;
    BlockEntities entities;
    PlanOwnBlocks(w, entities);

    SeedPlace seed;
    Section(w, "HEADER", [&] {
        // From AC1021 on a file is UTF-8 whatever code page it names: the
        // code page read stays, for programs that go by it.
        w.text(9, "$ACADVER");
        w.text(1, "AC1021");
        w.text(9, "$DWGCODEPAGE");
        const arxsim::HeaderValue* page = arxsim::FindHeaderValue(db, L"$DWGCODEPAGE");
        // The file's own code page is written back when it was read; otherwise ANSI_936 is used.
        if (page && !page->groups.empty()) w.verbatim(3, page->groups.front().second);
        else w.text(3, "ANSI_936");
        // The file's variables in their order: those the drawing models from
        // it, the others as read; then the modelled ones the file lacked.
        const auto& variables = HeaderVariables();
        std::vector<bool> written(variables.size(), false);
        auto modelled = [&](const std::wstring& name) -> size_t {
            for (size_t k = 0; k < variables.size(); ++k)
                if (arxsim::NamesEqual(variables[k].name, name)) return k;
            return variables.size();
        };
        // These three are written separately: the version and code page first, and the seed last.
        for (const arxsim::HeaderValue& kept : arxsim::KeptHeader(db)) {
            if (arxsim::NamesEqual(kept.name, L"$ACADVER") || arxsim::NamesEqual(kept.name, L"$DWGCODEPAGE") ||
                arxsim::NamesEqual(kept.name, L"$HANDSEED"))
                continue;
            size_t k = modelled(kept.name);
            if (k < variables.size()) {
                // A variable the drawing models is written once, at its first place in the file,
                // even if the file repeats it.
                if (written[k]) continue;
                written[k] = true;
                w.text(9, variables[k].name);
                variables[k].write(db, w);
                continue;
            }
            w.text(9, kept.name);
            for (const auto& [code, value] : kept.groups) w.verbatim(code, value);
        }
        for (size_t k = 0; k < variables.size(); ++k) {
            // Modelled variables the file lacked are written only when they differ from their
            // default.
            if (written[k] || (variables[k].isDefault && variables[k].isDefault(db))) continue;
            w.text(9, variables[k].name);
            variables[k].write(db, w);
        }
        w.text(9, "$HANDSEED");
        seed.offset = w.written() + 4;  // past the group's code
        // More handles are used by the later sections, so this is only a placeholder. WriteDrawing
        // overwrites it with seed.final.
        seed.written = HandleText(w.nextHandle());
        w.handle(5, w.nextHandle());
    });
    Section(w, "CLASSES", [&] {
        w.text(0, "CLASS");
        w.text(1, "LAYOUT");
        w.text(2, "AcDbLayout");
        w.text(3, "ObjectDBX Classes");
        w.integer(90, 0);
        w.integer(91, 0);
        w.integer(280, 0);
        w.integer(281, 0);
        // LAYOUT is passed so that the kept classes do not repeat the class written just above.
        WriteKeptClasses(w, {L"LAYOUT"});
    });
    Section(w, "TABLES", [&] {
        for (const TableKind* kind : TableKinds()) WriteTable(w, *kind);
    });
    Section(w, "BLOCKS", [&] {
        if (auto* blocks = arxsim::Peek<AcDbBlockTable>(db->blockTableId()))
            for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(blocks))
                if (auto* block = arxsim::Peek<AcDbBlockTableRecord>(id); block && !block->isErased())
                    WriteBlock(w, *block, entities);
        for (const Writer::OwnBlock& own : w.ownBlocks()) WriteOwnBlock(w, own);
    });
    Section(w, "ENTITIES", [&] {
        // Model space is written before paper space.
        for (AcDbObjectId space : {db->modelSpaceId(), db->paperSpaceId()})
            if (auto* block = arxsim::Peek<AcDbBlockTableRecord>(space)) WriteEntities(w, EntitiesOf(entities, *block));
    });
    Section(w, "OBJECTS", [&] { WriteObjects(w, layouts); });
    w.text(0, "EOF");
    // Taken after every section, so it is past every handle the file uses.
    seed.final = HandleText(w.nextHandle());
    return seed;
}

// Writes the whole drawing into one string and then puts the final seed in place of the
// placeholder.
std::string WriteDrawing(AcDbDatabase* db) {
    Writer w(db);
    SeedPlace seed = WriteDrawingTo(w);
    std::string out = w.finish();
    // The two seed texts can differ in length. For example, "FFF" becomes "1004", and replace
    // shifts the text after it.
    out.replace(seed.offset, seed.written.size(), seed.final);
    return out;
}

}  // namespace dxf
