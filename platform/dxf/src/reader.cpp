// Reading a drawing: a first pass splits the file into sections, tables,
// blocks and entities and finds every fault of its form before the drawing
// is touched; the tables and the blocks' heads are held, the entities of
// the blocks and of the ENTITIES section only checked. Then the records
// become objects, each symbol record and block when it is first needed (so
// inserting a drawing as a block copies only what its entities use), and a
// block's entities, like the ENTITIES section's, are read a second time,
// one entity at a time, so a large drawing's groups are never all in memory.
#include <deque>
#include <map>
#include <set>

#include "dxfimpl.h"
#include "sim/diag.h"
#include "win/unicode.h"
#include "arxinner/symtab.h"

namespace dxf {

namespace {

std::string g_lastError;

// ---- the file's form ---------------------------------------------------------------------------

struct EntityRecord {
    Record record;
    std::vector<Record> followers;
    KeptGroups sequenceEnd;  // other applications' extended data of the SEQEND after them
};
// The handle a record gives itself (5, or 105 for dimension styles); 0 when none.
unsigned long long HandleOf(const Record& r) {
    const Group* g = r.find(5);
    if (!g) g = r.find(105);
    return g ? AcDbHandle(g->text.c_str()).value() : 0;
}

// A BLOCK_RECORD as the builder needs it, kept without its groups: a file
// holds one for every block, a dimension's included.
struct BlockRecordHead {
    std::wstring name;
    int line = 0;
    unsigned long long handle = 0, layout = 0;  // its own, its layout's (340)
    KeptGroups extended;  // other applications' extended data
};

// A block as the first pass leaves it: what its BLOCK record says, and
// where its entities stand in the file to be read again when the block is
// built.
struct BlockDef {
    std::wstring name;
    int line = 0;
    AcGePoint3d origin;
    bool hasComments = false;  // Parsed::blockComments holds them
    GroupCursor::Mark entities;  // after its head
    size_t records = 0;          // its entities and their followers
    KeptGroups beginExtended, endExtended;  // other applications' extended data of BLOCK and ENDBLK
    // The blocks its references name (folded), for the check of circles.
    std::vector<std::wstring> uses;
};
struct Parsed {
    std::vector<Group> header;
    std::vector<Record> tableHeads;    // 0 TABLE with its name and handle
    std::vector<Record> tableRecords;  // every table's records but the blocks', in file order
    // Lists that only grow, without the spare room of a vector's (a file
    // holds a block for every dimension); the builder points into them.
    std::deque<BlockRecordHead> blockRecords;
    std::deque<BlockDef> blocks;
    std::map<size_t, std::wstring> blockComments;  // by block
    std::vector<Record> classes, objects;  // kept as read
    // The ENTITIES section is not held: it is checked on the first pass and
    // read again, one entity at a time, while the drawing is built.
    std::shared_ptr<GroupReader> reader;
    bool hasEntities = false;
    GroupCursor::Mark entities;  // after its name
    int entitiesLine = 0;
    size_t entityRecords = 0;  // its entities and their followers
    // Blocks that entities' own drawings fill (a dimension's), named by the
    // ENTITIES section's entities and by the blocks' entities.
    std::set<std::wstring> ownBlockNames, ownBlockNamesInBlocks;
    // Told of the ENTITIES section's bytes as the second pass leaves them behind.
    BytesPassed passed;
    bool blocksAfterEntities = false;
    // The only BLOCKS section (after its name), when the ENTITIES section follows it.
    GroupCursor::Mark blocksSection;
    bool entitiesFollowBlocks = false;
};

// The names of the blocks an entity record refers to as its definition.
const Group* BlockNameOf(const EntityRecord& e) {
    return e.record.type() == L"INSERT" ? e.record.find(2) : nullptr;
}

class Parser {
public:
    explicit Parser(std::shared_ptr<GroupReader> reader)
        : m_reader(std::move(reader)), m_store(std::make_shared<std::vector<Group>>()),
          m_scratch(std::make_shared<std::vector<Group>>()) {
        Advance();
    }

    Parsed Run() {
        Parsed p;
        std::wstring previous;  // the section before
        int blocksSections = 0;
        for (;;) {
            if (!m_has) throw FileError(EndLine(), "the file ends without 0/EOF: it is cut off");
            const Group& c = m_cur;
            // Some writers end the header early and go on with its variables
            // outside any section, closed by an ENDSEC of their own.
            if (c.code == 9 && m_headerEnded) {
                Note("mended", c.line, "header variables that stand after the HEADER section's end are read as its own");
                while (m_has && m_cur.code != 0) {
                    p.header.push_back(m_cur);
                    Advance();
                }
                if (AtEndOfSection()) Advance();  // their own end
                continue;
            }
            m_headerEnded = false;
            if (c.code != 0) throw FileError(c.line, "group " + std::to_string(c.code) + " stands outside a section");
            if (c.text == L"EOF") break;
            // Some writers end a section twice; the second end closes nothing.
            if (c.text == L"ENDSEC") {
                Note("mended", c.line, "a stray ENDSEC that closes no section is passed over");
                Advance();
                continue;
            }
            if (c.text != L"SECTION")
                throw FileError(c.line, "'" + win::ToUtf8(c.text) + "' stands where a section belongs");
            Advance();
            if (!m_has) throw FileError(EndLine(), "the file ends after 0/SECTION: it is cut off");
            if (m_cur.code != 2)
                throw FileError(m_cur.line, "a section needs its name (group 2) here, not group " + std::to_string(m_cur.code));
            std::wstring name = m_cur.text;
            int line = m_cur.line;
            GroupCursor::Mark after = m_reader->mark();
            Advance();
            if (name == L"HEADER") {
                Header(p, line);
                m_headerEnded = true;
                Advance();  // its ENDSEC
                continue;
            }
            else if (name == L"TABLES") Tables(p, line);
            else if (name == L"BLOCKS") {
                p.blocksSection = after;
                ++blocksSections;
                Blocks(p, line);
            } else if (name == L"ENTITIES") {
                p.hasEntities = true;
                p.entitiesFollowBlocks = previous == L"BLOCKS" && blocksSections == 1;
                p.entities = after;
                p.entitiesLine = line;
                p.ownBlockNames.clear();
                p.entityRecords = CheckEntities(L"ENTITIES", line, L"ENDSEC", p.ownBlockNames, nullptr);
            } else if (name == L"CLASSES") Records(p.classes, name, line);
            else if (name == L"OBJECTS") Records(p.objects, name, line);
            else Skip(name, line);
            Advance();  // its ENDSEC
            previous = name;
        }
        p.reader = m_reader;
        // Bytes of the ENTITIES section are given back as they are read only
        // when no block's entities, read after them, lie there or beyond.
        for (const BlockDef& b : p.blocks)
            if (p.hasEntities && b.entities.at > p.entities.at) p.blocksAfterEntities = true;
        return p;
    }

    // A block's entities again, each (with its followers) given to `entity`
    // as it is read.
    static void ReadBlockEntities(const Parsed& p, const BlockDef& b, const std::function<void(const EntityRecord&)>& entity) {
        // An empty block's bytes may have gone back already (a space's).
        if (b.records == 0) return;
        p.reader->seek(b.entities);
        Parser again(p.reader);
        again.Entities(L"the block " + b.name, b.line, L"ENDBLK", entity);
    }

    // The ENTITIES section again from `p.entities`, each entity (with its
    // followers) given to `entity` as it is read. `blocksRead`: the BLOCKS
    // section is read for good, so its bytes go back with the section's when
    // it stands right before.
    static void ReadEntities(const Parsed& p, bool blocksRead, const std::function<void(const EntityRecord&)>& entity) {
        if (!p.hasEntities) return;
        p.reader->seek(p.entities);
        Parser again(p.reader);
        if (!p.passed || p.blocksAfterEntities) return again.Entities(L"ENTITIES", p.entitiesLine, L"ENDSEC", entity);
        const char* from = blocksRead && p.entitiesFollowBlocks ? p.blocksSection.at : p.entities.at;
        const char* told = from;
        again.Entities(L"ENTITIES", p.entitiesLine, L"ENDSEC", [&](const EntityRecord& e) {
            entity(e);
            // Everything before the next entity's 0 group is done with; a
            // little short of it, so its code line stays too.
            if (!again.m_has) return;
            const char* done = again.m_cur.raw.data() - 16;
            if (done - told >= kPassedStep) p.passed(from, told = done);
        });
    }

    // An entity's own block, which writing makes anew (unless the kind keeps it).
    static void NoteOwnBlock(const EntityRecord& e, std::set<std::wstring>& names) {
        const EntityKind* kind = EntityKindOf(e.record.type());
        if (kind && kind->writeOwnBlock && !kind->keptOwnBlock && e.record.has(2)) names.insert(FoldBlockName(e.record.text(2)));
    }

    static std::wstring FoldBlockName(const std::wstring& name) {
        std::wstring f = arxsim::FoldCase(name);
        if (f == L"$model_space") return L"*model_space";
        if (f == L"$paper_space") return L"*paper_space";
        return f;
    }

private:
    // How far the second pass moves on between two reports of bytes passed.
    static constexpr std::ptrdiff_t kPassedStep = 1 << 20;

    void Advance() {
        m_curMark = m_reader->mark();
        m_has = m_reader->next(m_cur);
        if (m_has) m_lastLine = m_cur.line;
    }
    int EndLine() const { return m_lastLine ? m_lastLine + 2 : 1; }
    bool AtZero() const { return m_has && m_cur.code == 0; }
    bool At(std::wstring_view type) const { return AtZero() && std::wstring_view(m_cur.text) == type; }
    bool AtEndOfSection() const { return At(L"ENDSEC"); }
    // A 0 group that may not stand inside what is being read.
    bool AtStructure() const { return At(L"ENDSEC") || At(L"SECTION") || At(L"EOF"); }

    [[noreturn]] void Unended(const std::string& what, const std::string& end) const {
        if (!m_has) throw FileError(EndLine(), "the file ends inside " + what + ": it is cut off");
        throw FileError(m_cur.line, what + " has no end (" + end + ") before '" + win::ToUtf8(m_cur.text) + "'");
    }

    static std::string Section(const std::wstring& name, int line) {
        return "the section " + win::ToUtf8(name) + " of line " + std::to_string(line);
    }

    // The record at the cursor, its groups kept in `store`. The cursor's
    // group moves there and a spare one takes its place, whose text buffer
    // the next group reuses: reading entity after entity allocates nothing.
    Record TakeRecord(const std::shared_ptr<std::vector<Group>>& store) {
        size_t begin = store->size();
        do {
            store->push_back(std::move(m_cur));
            if (!m_spare.empty()) {
                m_cur = std::move(m_spare.back());
                m_spare.pop_back();
            }
            Advance();
        } while (m_has && m_cur.code != 0);
        return Record(store, begin, store->size());
    }
    // Empties the scratch store, its groups kept as spares.
    void ClearScratch() {
        for (Group& g : *m_scratch) m_spare.push_back(std::move(g));
        m_scratch->clear();
    }
    Record TakeRecord() { return TakeRecord(m_store); }
    void SkipRecord() {
        do Advance();
        while (m_has && m_cur.code != 0);
    }
    // Passes over the record at the cursor; gives whether its group 66 (the
    // first one, before any extended data) is 1, as the record's integer(66).
    bool SkipRecordFlagged() {
        bool flagged = false, decided = false;
        do {
            if (!decided && (m_cur.code == 66 || m_cur.code == 1001)) {
                flagged = m_cur.code == 66 && m_cur.integer == 1;
                decided = true;
            }
            Advance();
        } while (m_has && m_cur.code != 0);
        return flagged;
    }

    void Header(Parsed& p, int line) {
        while (m_has && m_cur.code != 0) {
            p.header.push_back(m_cur);
            Advance();
        }
        if (!AtEndOfSection()) Unended(Section(L"HEADER", line), "0/ENDSEC");
    }

    void Records(std::vector<Record>& out, const std::wstring& name, int line) {
        while (!AtEndOfSection()) {
            if (!m_has || AtStructure()) Unended(Section(name, line), "0/ENDSEC");
            if (!AtZero()) throw FileError(m_cur.line, "group " + std::to_string(m_cur.code) + " stands where a record belongs");
            out.push_back(TakeRecord());
        }
    }

    void Skip(const std::wstring& name, int line) {
        static const std::set<std::wstring> known = {L"THUMBNAILIMAGE", L"ACDSDATA"};
        if (!known.count(name))
            Note("unknown-section", line, "the section " + win::ToUtf8(name) + " is passed over");
        while (m_has && !(AtZero() && (At(L"ENDSEC") || At(L"SECTION") || At(L"EOF")))) Advance();
        if (!AtEndOfSection()) Unended(Section(name, line), "0/ENDSEC");
    }

    void Tables(Parsed& p, int line) {
        while (!AtEndOfSection()) {
            if (!m_has || AtStructure()) Unended(Section(L"TABLES", line), "0/ENDSEC");
            if (!At(L"TABLE")) throw FileError(m_cur.line, "'" + win::ToUtf8(m_cur.text) + "' stands where a table belongs");
            int tableLine = m_cur.line;
            size_t begin = m_store->size();
            m_store->push_back(m_cur);
            Advance();
            if (!m_has || m_cur.code != 2)
                throw FileError(m_has ? m_cur.line : EndLine(), "a table needs its name (group 2) here");
            while (m_has && m_cur.code != 0) {
                m_store->push_back(m_cur);
                Advance();
            }
            p.tableHeads.push_back(Record(m_store, begin, m_store->size()));
            std::wstring name = p.tableHeads.back().text(2);
            std::string what = "the table " + win::ToUtf8(name) + " of line " + std::to_string(tableLine);
            const TableKind* kind = TableKindOf(name);
            bool blocks = kind && kind->recordClass == AcDbBlockTableRecord::desc();
            while (!At(L"ENDTAB")) {
                if (!m_has || AtStructure() || At(L"TABLE")) Unended(what, "0/ENDTAB");
                if (blocks) ClearScratch();
                Record r = blocks ? TakeRecord(m_scratch) : TakeRecord();
                if (r.type() != name)
                    throw FileError(r.line(), "a " + win::ToUtf8(r.type()) + " record stands in " + what);
                if (blocks)
                    p.blockRecords.push_back({r.text(2), r.line(), HandleOf(r), AcDbHandle(r.text(340).c_str()).value(),
                                              ExtendedDataOf(r, nullptr)});
                else
                    p.tableRecords.push_back(std::move(r));
            }
            SkipRecord();  // ENDTAB
        }
    }

    void Blocks(Parsed& p, int line) {
        while (!AtEndOfSection()) {
            if (!m_has || AtStructure()) Unended(Section(L"BLOCKS", line), "0/ENDSEC");
            if (!At(L"BLOCK")) throw FileError(m_cur.line, "'" + win::ToUtf8(m_cur.text) + "' stands where a block belongs");
            BlockDef b;
            ClearScratch();
            Record head = TakeRecord(m_scratch);
            b.name = head.text(2);
            b.line = head.line();
            b.origin = head.point(10);
            b.hasComments = head.has(4);
            b.beginExtended = ExtendedDataOf(head, nullptr);
            if (b.hasComments) p.blockComments[p.blocks.size()] = head.text(4);
            // Its entities are only checked: the block is built when first
            // needed, from the file.
            b.entities = m_curMark;
            b.records = CheckEntities(L"the block " + b.name, b.line, L"ENDBLK", p.ownBlockNamesInBlocks, &b.uses);
            ClearScratch();
            b.endExtended = ExtendedDataOf(TakeRecord(m_scratch), nullptr);
            p.blocks.push_back(std::move(b));
        }
    }

    // Entities up to `end`, each with its followers up to SEQEND, given to
    // `entity` one at a time (their groups are valid during the call).
    void Entities(const std::wstring& where, int line, std::wstring_view end,
                  const std::function<void(const EntityRecord&)>& entity) {
        EntitiesOf(where, line, end, &entity, nullptr, nullptr);
    }

    // The same entities only checked, for a section read again later: their
    // form and what their kinds check; the own blocks they name go to
    // `ownBlocks`, the blocks their references name (folded) to `uses` when
    // given. Only the records a kind checks or names a block in are held,
    // and their followers not at all. Gives how many records it passed.
    size_t CheckEntities(const std::wstring& where, int line, std::wstring_view end, std::set<std::wstring>& ownBlocks,
                         std::vector<std::wstring>* uses) {
        size_t records = EntitiesOf(where, line, end, nullptr, &ownBlocks, uses);
        m_reader->formOnly(false);
        return records;
    }

    size_t EntitiesOf(const std::wstring& where, int line, std::wstring_view end,
                      const std::function<void(const EntityRecord&)>* entity, std::set<std::wstring>* ownBlocks,
                      std::vector<std::wstring>* uses) {
        size_t records = 0;
        auto what = [&] {
            return where == L"ENTITIES" ? Section(where, line) : win::ToUtf8(where) + " of line " + std::to_string(line);
        };
        EntityRecord e;
        while (!At(end)) {
            if (!m_has || AtStructure() || At(L"BLOCK") || At(L"ENDBLK") || At(L"TABLE"))
                Unended(what(), "0/" + win::ToUtf8(std::wstring(end)));
            if (!AtZero())
                throw FileError(m_cur.line, "group " + std::to_string(m_cur.code) + " stands where an entity belongs");
            ClearScratch();
            e.followers.clear();
            e.sequenceEnd.clear();
            if (At(L"SEQEND")) {  // the end of followers nobody read
                SkipRecord();
                continue;
            }
            ++records;
            const EntityKind* kind = EntityKindOf(m_cur.text);
            // Checking the form needs the groups only of what a kind checks or names.
            bool held = entity || (kind && (kind->check || kind->writeOwnBlock)) || (uses && m_cur.text == L"INSERT");
            if (!entity) m_reader->formOnly(!held);
            std::wstring type;  // of a record not held, for a message
            int typeLine = m_cur.line;
            bool flagged;
            if (held) {
                e.record = TakeRecord(m_scratch);
                flagged = e.record.integer(66) == 1;
            } else {
                type = m_cur.text;
                flagged = SkipRecordFlagged();
            }
            bool follows = kind ? kind->followers == EntityKind::Followers::Always ||
                                      (kind->followers == EntityKind::Followers::WhenFlagged && flagged)
                                : flagged;
            if (follows) {
                while (!At(L"SEQEND")) {
                    if (!m_has || AtStructure() || At(L"BLOCK") || At(L"ENDBLK") || At(end))
                        Unended("the entities that follow the " + win::ToUtf8(held ? e.record.type() : type) +
                                    " of line " + std::to_string(typeLine),
                                "0/SEQEND");
                    if (entity) e.followers.push_back(TakeRecord(m_scratch));
                    else SkipRecord();
                    ++records;
                }
                if (entity) e.sequenceEnd = ExtendedDataOf(TakeRecord(m_scratch), nullptr);
                else SkipRecord();
            }
            if (!held) continue;
            if (kind && kind->check) kind->check(e.record);
            if (entity) {
                (*entity)(e);
            } else {
                NoteOwnBlock(e, *ownBlocks);
                if (const Group* name = uses ? BlockNameOf(e) : nullptr) uses->push_back(win::FoldCase(name->text));
            }
        }
        return records;
    }

    std::shared_ptr<GroupReader> m_reader;
    std::shared_ptr<std::vector<Group>> m_store;    // what is held: tables, blocks, objects
    std::shared_ptr<std::vector<Group>> m_scratch;  // the entity being read
    std::vector<Group> m_spare;
    Group m_cur;
    GroupCursor::Mark m_curMark;  // where m_cur's code line stands (or a comment before it)
    bool m_has = false;
    int m_lastLine = 0;
    bool m_headerEnded = false;  // the HEADER section's ENDSEC was the last group read
};

// ---- the drawing --------------------------------------------------------------------------------

AcDbObjectId FindRecord(AcDbObjectId tableId, const std::wstring& name) {
    auto* table = arxsim::Peek<AcDbSymbolTable>(tableId);
    if (!table) return AcDbObjectId::kNull;
    arxsim::InternalAccess internal;
    AcDbObjectId id;
    return table->getAt(name.c_str(), id) == Acad::eOk ? id : AcDbObjectId::kNull;
}

// Adds a non-resident record to a table; the record is left open for write.
Acad::ErrorStatus AddRecord(AcDbObjectId tableId, AcDbSymbolTableRecord* record, AcDbObjectId& id) {
    AcDbSymbolTable* table = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(table, tableId, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    es = table->add(id, record);
    table->close();
    return es;
}

bool IsLayoutName(const std::wstring& folded) {
    return folded == L"*model_space" || folded == L"*paper_space";
}

class Builder : public ReadContext {
public:
    enum class Mode { Drawing, Block };

    Builder(AcDbDatabase* db, Mode mode, const Parsed& parsed) : m_db(db), m_mode(mode), m_parsed(parsed) {
        for (const Record& r : parsed.tableRecords) {
            const TableKind* kind = TableKindOf(r.type());
            if (!kind) {
                advisory(r, "a record of the table " + win::ToUtf8(r.type()) + " is passed over");
                continue;
            }
            m_pending.push_back({kind, r, AcDbObjectId::kNull});
            m_pendingByName[kind].emplace(Fold(r.text(2)), m_pending.size() - 1);
            if (unsigned long long h = HandleOf(r)) m_pendingByHandle.emplace(h, m_pending.size() - 1);
        }
        for (const BlockRecordHead& r : parsed.blockRecords) {
            NamedBlock& named = m_namedBlocks[Fold(r.name)];
            if (!named.record) {
                named.record = &r;
                m_blockRecordOrder.push_back(&r);
            }
        }
        for (size_t k = 0; k < parsed.blocks.size(); ++k) {
            NamedBlock& named = m_namedBlocks[Fold(parsed.blocks[k].name)];
            if (!named.def) {
                named.def = &parsed.blocks[k];
                named.index = k;
            }
        }
        m_ownBlocks.insert(parsed.ownBlockNames.begin(), parsed.ownBlockNames.end());
        m_ownBlocks.insert(parsed.ownBlockNamesInBlocks.begin(), parsed.ownBlockNamesInBlocks.end());
        // Nearly every record of the file takes its handle.
        size_t records =
            parsed.entityRecords + parsed.tableRecords.size() + parsed.blockRecords.size() + parsed.objects.size();
        for (const BlockDef& b : parsed.blocks) records += 1 + b.records;
        m_adopted.reserve(records);
    }

    void ReadAsDrawing() {
        arxsim::BuildDefaultDrawing(m_db);
        for (AcDbObjectId tableId : {m_db->blockTableId(), m_db->layerTableId(), m_db->textStyleTableId(),
                                     m_db->linetypeTableId(), m_db->dimStyleTableId(), m_db->regAppTableId(),
                                     m_db->UCSTableId(), m_db->viewTableId(), m_db->viewportTableId()}) {
            m_defaults.push_back(tableId);
            if (auto* table = arxsim::Peek<AcDbSymbolTable>(tableId))
                for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(table)) m_defaults.push_back(id);
        }
        for (const Record& head : m_parsed.tableHeads) {
            const TableKind* kind = TableKindOf(head.text(2));
            AcDbObject* table = kind ? arxsim::PeekObject(kind->table(m_db)) : nullptr;
            if (table && m_claimed.insert(table->objectId()).second) {
                adopt(table, head);
                KeepExtendedData(table->objectId(), head);
            }
        }
        for (size_t k = 0; k < m_pending.size(); ++k) {
            const Pending& p = m_pending[k];
            if (p.kind->consume && !p.done && p.kind->consume(p.record, *this)) {
                m_pending[k].done = true;
                continue;
            }
            Instantiate(k);
        }
        for (const BlockRecordHead* record : m_blockRecordOrder) Block(record->name);
        for (const BlockDef& b : m_parsed.blocks) Block(b.name);
        // The blocks' entities before the ENTITIES section's, as the file
        // holds them (their handles come in order); the spaces' own after,
        // as they always came.
        FillBlocks(false);
        bool blocksRead = std::all_of(m_toFill.begin(), m_toFill.end(), [](const NamedBlock* pb) { return pb->def->records == 0; });
        Parser::ReadEntities(m_parsed, blocksRead, [&](const EntityRecord& e) {
            Entity(InPaperSpace(e.record) ? m_db->paperSpaceId() : m_db->modelSpaceId(), e);
        });
        FillBlocks();
        ApplyHeader();
        RunLater();

        // Objects the file gave no usable handle get new ones above the file's.
        KeepFileObjects(m_db, m_parsed.classes, m_parsed.objects, std::move(m_kept), LayoutBlocks(), m_usedHandles,
                        *this);
        unsigned long long next = m_usedHandles.next();
        for (AcDbObjectId id : m_defaults)
            if (!m_claimed.count(id)) m_withoutHandle.push_back(id);
        for (AcDbObjectId id : m_withoutHandle)
            if (AcDbObject* obj = arxsim::PeekObject(id)) arxsim::SetObjectHandle(obj, AcDbHandle(next++));
        // The seed lies just above the handles taken, not at the file's
        // $HANDSEED: what a save gives out anew (block ends, vertices) then
        // takes the same handles each time a drawing is read and saved.
        m_db->setHandseed(AcDbHandle(next));
    }

    Acad::ErrorStatus ReadAsBlock(const std::wstring& name, AcDbObjectId& blockId) {
        auto* record = new AcDbBlockTableRecord();
        Acad::ErrorStatus es = record->setName(name.c_str());
        if (es == Acad::eOk) es = record->setOrigin(HeaderPoint(L"$INSBASE"));
        if (es == Acad::eOk) es = AddRecord(m_db->blockTableId(), record, blockId);
        if (es != Acad::eOk) {
            delete record;
            blockId = AcDbObjectId::kNull;
            return es;
        }
        record->close();
        // The model space of the file: its block's entities (rarely any) and the ENTITIES section's.
        auto space = m_namedBlocks.find(L"*model_space");
        if (space != m_namedBlocks.end() && space->second.def)
            Parser::ReadBlockEntities(m_parsed, *space->second.def, [&](const EntityRecord& e) { Entity(blockId, e); });
        Parser::ReadEntities(m_parsed, false, [&](const EntityRecord& e) {
            if (!InPaperSpace(e.record)) Entity(blockId, e);
        });
        FillBlocks();
        RunLater();
        return Acad::eOk;
    }

    // ---- ReadContext --------------------------------------------------------------------------

    AcDbDatabase* database() const override { return m_db; }

    AcDbObjectId layer(const std::wstring& name, const Record& user) override {
        // Entity after entity names the same layer.
        if (!m_lastLayer.id.isNull() && name == m_lastLayer.name) return m_lastLayer.id;
        // No name is layer 0, which every drawing has.
        if (name.empty()) return m_db->layerZero();
        const std::wstring& n = name;
        AcDbObjectId id = Lookup(L"LAYER", n);
        if (!id.isNull()) {
            m_lastLayer = {name, id};
            return id;
        }
        // As other programs do: a layer no table names is made.
        auto* layer = new AcDbLayerTableRecord();
        AcCmColor white;
        white.setColorIndex(7);
        layer->setColor(white);
        layer->setLinetypeObjectId(m_db->continuousLinetype());
        if (arxsim::SetNameAsRead(layer, n) != Acad::eOk || AddRecord(m_db->layerTableId(), layer, id) != Acad::eOk) {
            delete layer;
            advisory(user, "the layer '" + win::ToUtf8(n) + "' cannot be made; layer 0 is used");
            return m_db->layerZero();
        }
        adopt(layer, Record());
        layer->close();
        return id;
    }

    AcDbObjectId linetype(const std::wstring& name, const Record& user) override {
        return Named(L"LTYPE", name, user, m_db->byLayerLinetype(), "linetype", "ByLayer is used");
    }

    AcDbObjectId textStyle(const std::wstring& name, const Record& user) override {
        if (!m_lastStyle.id.isNull() && name == m_lastStyle.name) return m_lastStyle.id;
        AcDbObjectId id = Named(L"STYLE", name, user, m_db->textstyle(), "text style", "the current one is used");
        // Only what the file names is kept: a fallback gives its Advisory each time.
        if (!name.empty() && !Lookup(L"STYLE", name).isNull()) m_lastStyle = {name, id};
        return id;
    }

    AcDbObjectId dimStyle(const std::wstring& name, const Record& user) override {
        return Named(L"DIMSTYLE", name, user, m_db->dimstyle(), "dimension style", "the current one is used");
    }

    AcDbObjectId block(const std::wstring& name, const Record& user) override {
        AcDbObjectId id = Block(name);
        if (id.isNull()) advisory(user, "no block definition is named '" + win::ToUtf8(name) + "'; the reference is passed over");
        return id;
    }

    void adopt(AcDbObject* object, const Record& from) override { adopt(object, HandleOf(from)); }

    // The same for a record whose handle is `h` (0: none).
    void adopt(AcDbObject* object, unsigned long long h) {
        AcDbObjectId id = object->objectId();
        if (!m_pendingOwn.empty())
            if (auto own = m_pendingOwn.find(object); own != m_pendingOwn.end()) {
                m_kept.own[id] = std::move(own->second);
                m_pendingOwn.erase(own);
            }
        if (m_mode == Mode::Block) {
            if (h) m_adopted.push_back({h, id});
            return;
        }
        if (h && m_usedHandles.insert(h)) {
            arxsim::SetObjectHandle(object, AcDbHandle(h));
            m_adopted.push_back({h, id});
        } else {
            m_withoutHandle.push_back(id);
        }
    }

    bool takeHandle(const std::wstring& hex) override {
        unsigned long long h = AcDbHandle(hex.c_str()).value();
        return m_mode == Mode::Drawing && h && m_usedHandles.insert(h);
    }

    bool fromFile(AcDbObjectId record) const override {
        return m_claimed.count(record) || std::find(m_defaults.begin(), m_defaults.end(), record) == m_defaults.end();
    }

    AcGePoint3d fromOcs(const AcGePoint3d& ocs, const AcGeVector3d& normal) override {
        AcGePoint3d world = FromOcs(ocs, normal);
        if (m_mode != Mode::Drawing || IsPlusZ(normal)) return world;
        AcGeVector3d unit = normal.normal();
        AcGePoint3d back = ToOcs(world, unit);
        if (back.x != ocs.x || back.y != ocs.y || back.z != ocs.z)
            m_kept.ocs[{unit.x, unit.y, unit.z, world.x, world.y, world.z}] = ocs;
        return world;
    }

    void later(std::function<void()> step) override { m_later.push_back(std::move(step)); }

    AcDbObjectId objectOfHandle(const std::wstring& hex) override {
        unsigned long long h = AcDbHandle(hex.c_str()).value();
        if (!h) return AcDbObjectId::kNull;
        // Most reads look nothing up by handle: the map is made when asked.
        for (; m_indexed < m_adopted.size(); ++m_indexed) m_handles.insert(m_adopted[m_indexed]);
        auto it = m_handles.find(h);
        if (it != m_handles.end()) return it->second;
        auto pending = m_pendingByHandle.find(h);
        if (pending == m_pendingByHandle.end()) return AcDbObjectId::kNull;
        return Instantiate(pending->second);
    }

    std::wstring joinedText(const std::vector<const Group*>& groups) override {
        std::string bytes;
        for (const Group* g : groups) bytes += g->raw;
        return m_parsed.reader->decodeText(bytes);
    }

    void advisory(const Record& where, const std::string& text) override {
        Note("read-note", where.line(), text);
    }

    void keep(const AcDbObject* object, Kept groups) override {
        if (m_mode != Mode::Drawing || !object) return;
        KeptGroups& kept = object->objectId().isNull() ? m_pendingOwn[object] : m_kept.own[object->objectId()];
        kept.insert(kept.end(), groups.begin(), groups.end());
    }

private:
    struct Pending {
        const TableKind* kind;
        Record record;
        AcDbObjectId id;
        bool done = false, busy = false;
    };
    // What the file has of a block by its name: its BLOCK (the first of
    // the name) and its BLOCK_RECORD, either of which may be missing; and
    // once built from the BLOCK, the block made.
    struct NamedBlock {
        const BlockDef* def = nullptr;
        size_t index = 0;  // of def among the file's blocks
        const BlockRecordHead* record = nullptr;
        AcDbObjectId id;
        bool done = false;
    };

    static std::wstring Fold(const std::wstring& name) { return Parser::FoldBlockName(name); }

    // The block of each layout of the file, by the layout's handle: the block
    // record that names the layout, else the block the layout names.
    std::map<unsigned long long, AcDbObjectId> LayoutBlocks() {
        std::map<unsigned long long, AcDbObjectId> out;
        for (const BlockRecordHead* record : m_blockRecordOrder) {
            std::wstring folded = Fold(record->name);
            AcDbObjectId block = folded == L"*model_space"   ? m_db->modelSpaceId()
                                 : folded == L"*paper_space" ? m_db->paperSpaceId()
                                                             : FindRecord(m_db->blockTableId(), record->name);
            if (record->layout && !block.isNull()) out.emplace(record->layout, block);
        }
        for (const Record& o : m_parsed.objects) {
            unsigned long long h = HandleOf(o);
            if (o.type() != L"LAYOUT" || !h || out.count(h)) continue;
            Record layout = o.subclass(L"AcDbLayout");
            AcDbObjectId block = layout.has(330) ? objectOfHandle(layout.text(330)) : AcDbObjectId::kNull;
            if (arxsim::Peek<AcDbBlockTableRecord>(block)) out.emplace(h, block);
        }
        return out;
    }

    // Other applications' extended data of a record read as `id`, for the writer.
    void KeepExtendedData(AcDbObjectId id, const Record& r, const wchar_t* ownApp = nullptr) {
        if (m_mode != Mode::Drawing || id.isNull()) return;
        KeepExtendedData(id, ExtendedDataOf(r, ownApp));
    }
    void KeepExtendedData(AcDbObjectId id, KeptGroups data) { KeepExtendedDataBeside(m_kept.extended, id, data); }
    void KeepExtendedDataBeside(std::map<AcDbObjectId, KeptGroups>& kept, AcDbObjectId id, const KeptGroups& data) {
        if (m_mode == Mode::Drawing && !id.isNull() && !data.empty()) kept[id] = data;
    }
    const KeptGroups& sequenceEndData() const override {
        static const KeptGroups none;
        return m_entity ? m_entity->sequenceEnd : none;
    }
    void keepExtendedData(const AcDbObject* object, const Record& from) override {
        KeepExtendedData(object->objectId(), from);
    }


    AcGePoint3d HeaderPoint(const wchar_t* name) const {
        const auto& h = m_parsed.header;
        for (size_t k = 0; k < h.size(); ++k) {
            if (h[k].code != 9 || h[k].text != name) continue;
            std::vector<Group> value;
            for (size_t j = k + 1; j < h.size() && h[j].code != 9; ++j) value.push_back(h[j]);
            return Record(std::move(value)).point(10);
        }
        return AcGePoint3d::kOrigin;
    }

    // A record by name, or `fallback` (with an Advisory unless no name was given).
    AcDbObjectId Named(const std::wstring& table, const std::wstring& name, const Record& user, AcDbObjectId fallback,
                       const char* what, const char* instead) {
        if (name.empty()) return fallback;
        AcDbObjectId id = Lookup(table, name);
        if (!id.isNull()) return id;
        advisory(user, std::string("the ") + what + " '" + win::ToUtf8(name) + "' is unknown; " + instead);
        return fallback;
    }

    // A record of the file by name, made when first needed; else one the drawing has.
    AcDbObjectId Lookup(const std::wstring& table, const std::wstring& name) {
        const TableKind* kind = TableKindOf(table);
        if (!kind) return AcDbObjectId::kNull;
        auto byName = m_pendingByName.find(kind);
        if (byName != m_pendingByName.end()) {
            auto it = byName->second.find(Fold(name));
            if (it != byName->second.end()) {
                AcDbObjectId id = Instantiate(it->second);
                if (!id.isNull()) return id;
            }
        }
        return FindRecord(kind->table(m_db), name);
    }

    void ReadRecordData(const TableKind* kind, AcDbSymbolTableRecord* record, const Record& r) {
        if (kind->read) kind->read(record, r, *this);
        for (const RecordData& data : RecordDataOf())
            if (data.table == kind->dxfName && data.read) data.read(record, r, *this);
    }

    AcDbObjectId Instantiate(size_t index) {
        Pending& p = m_pending[index];
        if (p.done || p.busy) return p.id;
        p.busy = true;
        const TableKind* kind = p.kind;
        Record r = p.record;
        std::wstring name = r.text(2);
        AcDbObjectId tableId = kind->table(m_db);
        AcDbObjectId existing = name.empty() ? AcDbObjectId::kNull : FindRecord(tableId, name);
        AcDbObjectId id;
        if (!existing.isNull()) {
            id = existing;
            // A drawing read from a file takes the file's records over its defaults.
            if (m_mode == Mode::Drawing) {
                if (m_claimed.insert(existing).second) {
                    AcDbSymbolTableRecord* record = nullptr;
                    if (acdbOpenObject(record, existing, AcDb::kForWrite) == Acad::eOk) {
                        // The name as the file spells it ("STANDARD"); lookups go by it case aside.
                        if (arxsim::SymbolTableAccess::Name(record) != name) arxsim::SetNameAsRead(record, name);
                        ReadRecordData(kind, record, r);
                        adopt(record, r);
                        KeepExtendedData(existing, r);
                        record->close();
                    }
                } else {
                    advisory(r, "a second " + win::ToUtf8(kind->dxfName) + " record named '" + win::ToUtf8(name) +
                                    "' is passed over");
                }
            }
        } else {
            AcDbSymbolTableRecord* record = kind->make();
            // Its data first: a shape file's style is named by none.
            ReadRecordData(kind, record, r);
            Acad::ErrorStatus es = arxsim::SetNameAsRead(record, name);
            if (es == Acad::eOk) es = AddRecord(tableId, record, id);
            if (es != Acad::eOk) {
                m_pendingOwn.erase(record);
                delete record;
                id = AcDbObjectId::kNull;
                advisory(r, "the " + win::ToUtf8(kind->dxfName) + " record '" + win::ToUtf8(name) +
                                "' is passed over: " + win::ToUtf8(acadErrorStatusText(es)));
            } else {
                if (m_mode == Mode::Drawing) m_claimed.insert(id);
                adopt(record, r);
                KeepExtendedData(id, r);
                record->close();
            }
        }
        Pending& done = m_pending[index];
        done.id = id;
        done.done = true;
        done.busy = false;
        return id;
    }

    // A block definition by name, made from the file's BLOCK when first needed.
    AcDbObjectId Block(const std::wstring& name) {
        std::wstring folded = Fold(name);
        if (m_ownBlocks.count(folded)) return AcDbObjectId::kNull;
        auto named = m_namedBlocks.find(folded);
        NamedBlock* pb = named != m_namedBlocks.end() && named->second.def ? &named->second : nullptr;
        if (pb && pb->done) return pb->id;
        const BlockRecordHead* blockRecord = named != m_namedBlocks.end() ? named->second.record : nullptr;
        bool layout = IsLayoutName(folded);
        AcDbObjectId id;
        if (m_mode == Mode::Block) {
            if (layout) return AcDbObjectId::kNull;
            bool anonymous = !name.empty() && name[0] == L'*';
            // The drawing's own anonymous blocks are other blocks of the same name.
            if (!anonymous) id = FindRecord(m_db->blockTableId(), name);
            if (!id.isNull() || (!pb && !blockRecord)) return id;
            id = NewBlock(anonymous ? FreeAnonymousName(name) : name, pb, blockRecord);
        } else {
            if (!pb && !blockRecord) return FindRecord(m_db->blockTableId(), name);
            id = layout ? (folded == L"*model_space" ? m_db->modelSpaceId() : m_db->paperSpaceId())
                        : FindRecord(m_db->blockTableId(), name);
            if (!id.isNull() && !m_claimed.insert(id).second) return id;
            if (id.isNull()) {
                id = NewBlock(name, pb, blockRecord);
            } else {
                AcDbBlockTableRecord* record = nullptr;
                if (acdbOpenObject(record, id, AcDb::kForWrite) == Acad::eOk) {
                    if (pb) record->setOrigin(pb->def->origin);
                    adopt(record, blockRecord ? blockRecord->handle : 0);
                    if (blockRecord) KeepExtendedData(id, blockRecord->extended);
                    record->close();
                }
            }
        }
        if (pb) {
            pb->id = id;
            pb->done = true;
            KeepExtendedDataBeside(m_kept.blockBegin, id, pb->def->beginExtended);
            KeepExtendedDataBeside(m_kept.blockEnd, id, pb->def->endExtended);
            // Its entities come later, from a list rather than from here, so
            // nested blocks never nest calls.
            if (!id.isNull()) m_toFill.push_back(pb);
        }
        return id;
    }

    // The entities of the blocks made so far, and of those their references
    // make; without `spaces`, the model and paper spaces' are left for later.
    void FillBlocks(bool spaces = true) {
        std::vector<NamedBlock*> left;
        for (size_t k = 0; k < m_toFill.size(); ++k) {
            AcDbObjectId id = m_toFill[k]->id;
            if (!spaces && (id == m_db->modelSpaceId() || id == m_db->paperSpaceId())) {
                left.push_back(m_toFill[k]);
                continue;
            }
            Parser::ReadBlockEntities(m_parsed, *m_toFill[k]->def, [&](const EntityRecord& e) { Entity(id, e); });
        }
        m_toFill = std::move(left);
    }

    AcDbObjectId NewBlock(const std::wstring& name, const NamedBlock* pb, const BlockRecordHead* blockRecord) {
        auto* record = new AcDbBlockTableRecord();
        AcDbObjectId id;
        Acad::ErrorStatus es = arxsim::SetNameAsRead(record, name);
        if (es == Acad::eOk && pb) {
            record->setOrigin(pb->def->origin);
            if (pb->def->hasComments) record->setComments(m_parsed.blockComments.at(pb->index).c_str());
        }
        if (es == Acad::eOk) es = AddRecord(m_db->blockTableId(), record, id);
        if (es != Acad::eOk) {
            delete record;
            Note("read-note", pb ? pb->def->line : blockRecord ? blockRecord->line : 0,
                 "the block '" + win::ToUtf8(name) + "' is passed over: " + win::ToUtf8(acadErrorStatusText(es)));
            return AcDbObjectId::kNull;
        }
        if (m_mode == Mode::Drawing) m_claimed.insert(id);
        adopt(record, blockRecord ? blockRecord->handle : 0);
        if (blockRecord) KeepExtendedData(id, blockRecord->extended);
        record->close();
        return id;
    }

    // The next free number of the anonymous name's kind ("*U", "*D"...),
    // counted on from the last one given.
    std::wstring FreeAnonymousName(const std::wstring& name) {
        std::wstring stem = name.substr(0, 2);
        for (int& n = ++m_anonymousNumber[stem];; ++n) {
            std::wstring candidate = stem + std::to_wstring(n);
            if (FindRecord(m_db->blockTableId(), candidate).isNull()) return candidate;
        }
    }

    void Entity(AcDbObjectId owner, const EntityRecord& er) {
        const Record& r = er.record;
        // A kind the drawing models is read as such; any other is kept as read.
        const EntityKind* kind = EntityKindOf(r.type());
        AcDbEntity* e = nullptr;
        if (kind) {
            m_entity = &er;
            e = kind->read(r, er.followers, *this);
            m_entity = nullptr;
            if (!e) return;
        } else {
            e = KeepEntity(r, er.followers);
        }
        ReadEntityProperties(e, r, *this);
        AcDbBlockTableRecord* block = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus es = acdbOpenObject(block, owner, AcDb::kForWrite);
        if (es == Acad::eOk) {
            es = block->appendAcDbEntity(id, e);
            block->close();
        }
        if (es != Acad::eOk) {
            m_pendingOwn.erase(e);
            delete e;
            advisory(r, "the " + win::ToUtf8(r.type()) + " is passed over: " + win::ToUtf8(acadErrorStatusText(es)));
            return;
        }
        adopt(e, r);
        if (kind) KeepExtendedData(id, r, kind->ownApp);
        KeepExtendedDataBeside(m_kept.sequenceEnd, id, er.sequenceEnd);
        std::vector<std::wstring> reactors;
        bool inReactors = false;
        for (const Group& g : r) {
            if (g.code == 102) inReactors = g.text == L"{ACAD_REACTORS";
            else if (inReactors && g.code == 330) reactors.push_back(g.text);
        }
        if (!reactors.empty())
            later([this, id, reactors] {
                AcDbObject* obj = nullptr;
                if (acdbOpenAcDbObject(obj, id, AcDb::kForWrite) != Acad::eOk) return;
                for (const std::wstring& h : reactors) {
                    AcDbObjectId reactor = objectOfHandle(h);
                    if (!reactor.isNull()) obj->addPersistentReactor(reactor);
                }
                obj->close();
            });
        if (kind && kind->complete) kind->complete(e, er.followers, *this);
        e->close();
    }

    // The variables the drawing models go into it; every one is kept as
    // read, in file order, for the writer to put back in place.
    void ApplyHeader() {
        const auto& h = m_parsed.header;
        std::vector<arxsim::HeaderValue>& kept = arxsim::KeptHeader(m_db);
        kept.clear();
        for (size_t k = 0; k < h.size(); ++k) {
            if (h[k].code != 9) continue;
            std::wstring name = h[k].text;
            std::vector<Group> groups;
            for (size_t j = k + 1; j < h.size() && h[j].code != 9; ++j) groups.push_back(h[j]);
            arxsim::HeaderValue value{name, {}};
            for (const Group& g : groups) value.groups.push_back(dxf::Kept(g));
            kept.push_back(std::move(value));
            Record record(std::move(groups));
            for (const HeaderVariable& v : HeaderVariables())
                if (v.read && arxsim::NamesEqual(v.name, name)) v.read(m_db, record, *this);
        }
    }

    void RunLater() {
        for (size_t k = 0; k < m_later.size(); ++k) m_later[k]();
        m_later.clear();
    }

    AcDbDatabase* m_db;
    Mode m_mode;
    const Parsed& m_parsed;
    struct Found {
        std::wstring name;
        AcDbObjectId id;
    };
    Found m_lastLayer, m_lastStyle;
    std::vector<Pending> m_pending;
    std::map<const TableKind*, std::map<std::wstring, size_t>> m_pendingByName;
    std::map<unsigned long long, size_t> m_pendingByHandle;
    std::map<std::wstring, NamedBlock> m_namedBlocks;  // by folded name
    std::vector<const BlockRecordHead*> m_blockRecordOrder;
    std::set<std::wstring> m_ownBlocks;
    std::vector<NamedBlock*> m_toFill;
    std::map<std::wstring, int> m_anonymousNumber;
    std::vector<std::pair<unsigned long long, AcDbObjectId>> m_adopted;  // in the order read
    std::map<unsigned long long, AcDbObjectId> m_handles;  // the first m_indexed of them by handle
    size_t m_indexed = 0;
    UsedHandles m_usedHandles;
    std::vector<AcDbObjectId> m_defaults, m_withoutHandle;
    std::set<AcDbObjectId> m_claimed;
    std::vector<std::function<void()>> m_later;
    KeptReadData m_kept;
    std::map<const AcDbObject*, Kept> m_pendingOwn;
    const EntityRecord* m_entity = nullptr;  // being read by its kind  // kept with objects not yet in the drawing
};

// Block definitions that refer to themselves through their references,
// directly or through others, cannot be built: such a file is refused with
// the blocks of the circle named. The walk keeps its own stack, so a long
// chain of nested blocks costs no C++ stack.
void CheckBlockReferences(const Parsed& p) {
    std::map<std::wstring, size_t> byName;
    for (size_t k = 0; k < p.blocks.size(); ++k) byName.emplace(win::FoldCase(p.blocks[k].name), k);
    std::vector<std::vector<size_t>> uses(p.blocks.size());
    for (size_t k = 0; k < p.blocks.size(); ++k)
        for (const std::wstring& name : p.blocks[k].uses) {
            auto it = byName.find(name);
            if (it != byName.end()) uses[k].push_back(it->second);
        }
    constexpr unsigned char kNew = 0, kOnPath = 1, kDone = 2;
    std::vector<unsigned char> state(p.blocks.size(), kNew);
    for (size_t root = 0; root < p.blocks.size(); ++root) {
        if (state[root] != kNew) continue;
        std::vector<std::pair<size_t, size_t>> path{{root, 0}};  // block, next use to follow
        state[root] = kOnPath;
        while (!path.empty()) {
            auto& [block, next] = path.back();
            if (next == uses[block].size()) {
                state[block] = kDone;
                path.pop_back();
                continue;
            }
            size_t used = uses[block][next++];
            if (state[used] == kNew) {
                state[used] = kOnPath;
                path.push_back({used, 0});
            } else if (state[used] == kOnPath) {
                std::string circle;
                size_t from = 0;
                while (path[from].first != used) ++from;
                for (size_t k = from; k < path.size(); ++k) circle += win::ToUtf8(p.blocks[path[k].first].name) + " -> ";
                circle += win::ToUtf8(p.blocks[used].name);
                throw FileError(p.blocks[used].line,
                                "the block definitions refer to themselves in a circle (" + circle + ")");
            }
        }
    }
}

Parsed Parse(std::string_view bytes) {
    Parsed p = Parser(std::make_shared<GroupReader>(bytes)).Run();
    CheckBlockReferences(p);
    return p;
}

}  // namespace

namespace {

// Subclasses whose own data uses a code of the common groups: a group there is
// the entity's own, never its layer, colour or the like.
bool OwnUseOf(std::wstring_view marker, int code) {
    if (marker == L"AcDbMText" || marker == L"AcDbExtrudedSurface" || marker == L"AcDbSweptSurface")
        return code == 48;  // column width, scale
    return marker == L"AcDbTable";  // colours and flags of cells and borders
}

}  // namespace

EntityCommon CommonGroupsOf(const Record& record) {
    EntityCommon out;
    struct Slot {
        int code;
        const Group* EntityCommon::*member;
    };
    static constexpr Slot slots[] = {{8, &EntityCommon::layer},        {6, &EntityCommon::linetype},
                                     {62, &EntityCommon::color},       {370, &EntityCommon::lineweight},
                                     {48, &EntityCommon::linetypeScale}, {60, &EntityCommon::visibility},
                                     {67, &EntityCommon::paperSpace},     {420, &EntityCommon::trueColor}};
    // Writers put the common groups before the AcDbEntity marker, inside its
    // subclass or after the entity's own marker: the first two are the
    // entity's wherever they stand; after its own marker a group counts only
    // where neither gave that code and the subclass does not use it itself.
    unsigned fromCommon = 0;  // slots the common part gave
    bool common = true, inGroup = false;
    std::wstring_view marker;
    for (const Group& g : record) {
        if (g.code >= 1000) break;
        if (g.code == 102) {
            inGroup = !g.text.empty() && g.text[0] == L'{';
            continue;
        }
        if (g.code == 100) {
            marker = g.text;
            common = marker == L"AcDbEntity";
            continue;
        }
        if (inGroup) continue;
        for (size_t k = 0; k < std::size(slots); ++k) {
            if (g.code != slots[k].code) continue;
            const Group*& slot = out.*slots[k].member;
            if (common ? !(fromCommon & (1u << k)) : !slot && !OwnUseOf(marker, g.code)) {
                slot = &g;
                if (common) fromCommon |= 1u << k;
            }
            break;
        }
    }
    return out;
}

void ReadEntityProperties(AcDbEntity* e, const Record& record, ReadContext& c) {
    EntityCommon r = CommonGroupsOf(record);
    AcDbObjectId layer = c.layer(r.layer ? r.layer->text : std::wstring(), record);
    if (!layer.isNull()) e->setLayer(layer);
    if (r.linetype) e->setLinetype(c.linetype(r.linetype->text, record));
    if (r.color) {
        long long color = r.color->integer;
        if (color < 0) color = -color;
        if (color <= 256) e->setColorIndex(static_cast<Adesk::UInt16>(color));
    }
    if (r.trueColor) e->setColor(TrueColor(e->color(), r.trueColor->integer));
    if (r.lineweight) e->setLineWeight(static_cast<AcDb::LineWeight>(r.lineweight->integer));
    if (r.linetypeScale && r.linetypeScale->real > 0) e->setLinetypeScale(r.linetypeScale->real);
    if (r.visibility && r.visibility->integer == 1) e->setVisibility(AcDb::kInvisible);
}

const std::string& LastReadError() { return g_lastError; }

Acad::ErrorStatus RefuseRead(const std::string& why) {
    ClearNotes();
    g_lastError = why;
    sim::Advisory("dxf", "bad-file", why);
    return Acad::eBadDwgFile;
}

Acad::ErrorStatus ReadDrawingBytes(AcDbDatabase* db, std::string_view bytes, const BytesPassed& passed) {
    g_lastError.clear();
    ClearNotes();
    if (!db || arxsim::HasDrawing(db)) return Acad::eInvalidInput;
    Parsed parsed;
    try {
        parsed = Parse(bytes);
    } catch (const FileError& e) {
        g_lastError = e.what();
        sim::Advisory("dxf", "bad-file", g_lastError);
        return Acad::eBadDwgFile;
    }
    parsed.passed = passed;
    Builder(db, Builder::Mode::Drawing, parsed).ReadAsDrawing();
    return Acad::eOk;
}

Acad::ErrorStatus ReadDrawing(AcDbDatabase* db, const std::string& bytes) { return ReadDrawingBytes(db, bytes); }

Acad::ErrorStatus InsertAsBlock(AcDbDatabase* target, AcDbObjectId& blockId, const std::wstring& name,
                                AcDbDatabase* source) {
    blockId = AcDbObjectId::kNull;
    std::string copy;
    Parsed parsed;
    try {
        copy = WriteDrawing(source);  // the groups read refer to it
        parsed = Parse(copy);
    } catch (const FileError& e) {
        sim::Misuse("dxf", "unreadable-copy", std::string("a drawing's own copy cannot be read back: ") + e.what());
        return Acad::eBadDwgFile;
    }
    return Builder(target, Builder::Mode::Block, parsed).ReadAsBlock(name, blockId);
}

}  // namespace dxf
