// Symbol tables, their records and iterators.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "arx/resbuf.h"
#include "dbimpl.h"
#include "sim/diag.h"
#include "sim/failures.h"
#include "arxinner/symtab.h"
#include "arxinner/entity.h"

using namespace arxsim;

// Defines a const accessor that asserts the object is open for read and then returns the member by
// value; e.g. QEV_GETTER(AcDbLayerTableRecord, bool, isOff, m_off) defines bool isOff() const.
#define QEV_GETTER(CLASS, TYPE, NAME, MEMBER) \
    TYPE CLASS::NAME() const {                \
        assertReadEnabled();                  \
        return MEMBER;                        \
    }
// Defines a setter that returns the write check's status, leaving the member untouched, when the
// object is not open for write, and otherwise assigns and returns eOk; setters made this way never
// check the value itself.
#define QEV_SETTER(CLASS, TYPE, NAME, MEMBER)                                     \
    Acad::ErrorStatus CLASS::NAME(TYPE value) {                                   \
        QEV_CHECK_WRITE(); \
        MEMBER = value;                                                           \
        return Acad::eOk;                                                         \
    }

// Registers each record and table class with its parent and DXF name. The parent chain given here
// is what isKindOf walks, so a view record also counts as an abstract view record and as a symbol
// table record when add() checks its class.
ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject, L"")
ACRX_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD")
ACRX_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER")
ACRX_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE")
ACRX_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE")
ACRX_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, L"DIMSTYLE")
ACRX_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, L"APPID")
ACRX_DEFINE_MEMBERS(AcDbUCSTableRecord, AcDbSymbolTableRecord, L"UCS")
ACRX_DEFINE_MEMBERS(AcDbAbstractViewTableRecord, AcDbSymbolTableRecord, L"")
ACRX_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbAbstractViewTableRecord, L"VIEW")
ACRX_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbAbstractViewTableRecord, L"VPORT")
ACRX_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject, L"")
ACRX_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbDimStyleTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbUCSTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbViewTable, AcDbSymbolTable, L"")
ACRX_DEFINE_MEMBERS(AcDbViewportTable, AcDbSymbolTable, L"")

namespace {
// The failure point that makes the table of `recordClass` refuse new records.
std::string SymbolAddPoint(const AcRxClass* recordClass) {
    // Keyed by the record class's name, so each kind of table has its own point, shared by add()
    // and RefuseSymbolAdds.
    return "arx.symbol-add." + win::ToUtf8(recordClass->name());
}
}  // namespace

namespace arxsim {
AcDbObjectId FindRecord(AcDbObjectId tableId, const ACHAR* name) {
    // Peek reads the table without opening it; a missing table or a null name gives kNull rather
    // than an error.
    auto* table = Peek<AcDbSymbolTable>(tableId);
    if (!table || !name) return AcDbObjectId::kNull;
    // The guard spans the getAt call on a table that was only peeked, not opened.
    InternalAccess internal;
    AcDbObjectId id;
    // Every failure status from getAt, such as eKeyNotFound, becomes kNull.
    return table->getAt(name, id) == Acad::eOk ? id : AcDbObjectId::kNull;
}

std::wstring RecordName(AcDbObjectId recordId) {
    auto* rec = Peek<AcDbSymbolTableRecord>(recordId);
    // Reads the stored name directly without a read check; a missing record gives an empty string,
    // the same as a nameless shape-file style.
    return rec ? arxsim::SymbolTableAccess::Name(rec) : L"";
}
}  // namespace arxsim

// ---- records ---------------------------------------------------------------------------

Acad::ErrorStatus AcDbSymbolTableRecord::getName(AcString& name) const {
    assertReadEnabled();
    name = AcString(m_name);
    return Acad::eOk;
}

// The pointer aims into m_name and stays valid only until the name changes or the record is
// destroyed.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
    assertReadEnabled();
    name = m_name.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
    assertReadEnabled();
    // acutNewString allocates a copy that the caller owns; any result other than RTNORM is
    // reported as eOutOfMemory.
    return acutNewString(m_name.c_str(), name) == RTNORM ? Acad::eOk : Acad::eOutOfMemory;
}

namespace {

bool IsShapeFileStyle(const AcDbSymbolTableRecord* record) {
    // cast gives null for any record that is not a text style, so no other record is treated as a
    // shape file.
    auto* style = AcDbTextStyleTableRecord::cast(record);
    return style && style->isShapeFile();
}

}  // namespace

// Renames without setName's character and length rules.
Acad::ErrorStatus arxsim::SetNameAsRead(AcDbSymbolTableRecord* record, const std::wstring& name) {
    if (!record) return Acad::eNullObjectPointer;
    // A record outside a database may be renamed while closed; one in a database must be open for
    // write.
    if (record->database() && !record->isWriteEnabled()) return Acad::eNotOpenForWrite;
    // An empty name passes only for shape-file styles; Rename still applies the duplicate-name
    // test.
    if (name.empty() && !IsShapeFileStyle(record)) return Acad::eInvalidSymbolTableName;
    return SymbolTableAccess::Rename(record, name);
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
    QEV_CHECK_WRITE();
    // A null name is refused before any copy is made.
    if (!name) return Acad::eInvalidSymbolTableName;
    std::wstring n(name);
    // Names must have 1 to 255 characters and no leading or trailing space; e.g. L" A" or a
    // 256-character name is refused.
    if (n.empty() || n.size() > 255 || n.front() == L' ' || n.back() == L' ')
        return Acad::eInvalidSymbolTableName;
    // A leading star passes only where the record class allows it, e.g. block names. The character
    // scan below then starts after the star.
    bool star = n.front() == L'*';
    if (star && !allowsStarName(n)) return Acad::eInvalidSymbolTableName;
    // Any listed punctuation or any control character below 0x20 rejects the name; e.g. L"A:B"
    // fails on the colon, and a star after the first position fails because * is in the list.
    for (size_t i = star ? 1 : 0; i < n.size(); ++i)
        if (std::wcschr(L"<>/\\\":;?*|,=`", n[i]) || n[i] < 0x20) return Acad::eInvalidSymbolTableName;
    // Rename still refuses a name that a different live record of the same table already holds,
    // ignoring case.
    return arxsim::SymbolTableAccess::Rename(this, n);
}

// Block records: "*" names for the layouts and anonymous blocks.
bool AcDbBlockTableRecord::allowsStarName(const std::wstring& name) const {
    // A lone star is refused. Every later character must be a letter, digit or underscore, so
    // *Model_Space and *U12 pass while *A-B does not.
    if (name.size() < 2) return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (!(std::iswalnum(name[i]) || name[i] == L'_')) return false;
    return true;
}

// Only the base part, origin and comments come from the source; members not listed, such as the
// entity list, take their default values, so a clone starts with no entities.
AcDbBlockTableRecord::AcDbBlockTableRecord(const AcDbBlockTableRecord& other)
    : AcDbSymbolTableRecord(other), m_origin(other.m_origin), m_comments(other.m_comments) {}

AcDbObject* AcDbBlockTableRecord::clone() const { return new AcDbBlockTableRecord(*this); }

QEV_GETTER(AcDbBlockTableRecord, AcGePoint3d, origin, m_origin)
QEV_SETTER(AcDbBlockTableRecord, const AcGePoint3d&, setOrigin, m_origin)

const ACHAR* AcDbBlockTableRecord::comments() const {
    assertReadEnabled();
    return m_comments.c_str();
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(const ACHAR* text) {
    QEV_CHECK_WRITE();
    // A null text stores an empty string, so comments() never returns null.
    m_comments = text ? text : L"";
    return Acad::eOk;
}

// Discards the new id; it otherwise behaves like the two-argument overload.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
    // Cleared first so that every failure path leaves id null.
    id = AcDbObjectId::kNull;
    if (!entity) return Acad::eNullEntityPointer;
    // The block must be in a database before its open state is checked, so a block not yet added
    // reports eNotInDatabase, not an open-state error.
    if (!database()) return Acad::eNotInDatabase;
    QEV_CHECK_WRITE();
    // An entity that already belongs to a database is refused before any lock or validity checks.
    if (entity->database()) return Acad::eAlreadyInDb;
    if (!WriteAllowed(database(), "appending an entity")) return Acad::eLockViolation;
    // The entity is checked against this database with this block's id as its future owner.
    if (Acad::ErrorStatus es = arxsim::EntityAccess::CheckAppend(entity, database(), objectId()); es != Acad::eOk) return es;
    // Unset properties are filled from this database's defaults before the degenerate test and the
    // add, so both see the completed values.
    entity->applyUnsetDefaults(database());
    // A degenerate entity is still appended; it only raises an advisory naming its class and the
    // reason.
    if (const char* why = arxsim::EntityAccess::WhyDegenerate(entity); why && *why)
        sim::Advisory("arx", "degenerate-entity", "appended " + ClassName(entity) + ": " + why);
    // On failure the entity is left out of m_entities and the status is returned with id as
    // addAcDbObject set it.
    Acad::ErrorStatus es = database()->addAcDbObject(id, entity, objectId());
    if (es != Acad::eOk) return es;
    // m_entities keeps append order, which is the order the block iterators walk.
    m_entities.append(id);
    // The flag only records that an attribute definition was ever appended; erasing one does not
    // clear it, which is why hasAttributeDefinitions rescans.
    if (entity->isKindOf(AcDbAttributeDefinition::desc())) m_attdefAppended = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipErased) const {
    assertReadEnabled();
    // The iterator holds the block's id, not a pointer, and is allocated with new; a block outside
    // a database gives null and eNotInDatabase.
    iterator = database() ? new AcDbBlockTableRecordIterator(objectId(), atBeginning, skipErased) : nullptr;
    return iterator ? Acad::eOk : Acad::eNotInDatabase;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
    assertReadEnabled();
    // Quick exit when no attribute definition was ever appended; otherwise each entity is peeked
    // without an open, and missing or erased ones are passed over.
    if (!m_attdefAppended) return false;
    for (AcDbObjectId id : m_entities) {
        AcDbObject* obj = PeekObject(id);
        if (obj && !obj->isErased() && obj->isKindOf(AcDbAttributeDefinition::desc())) return true;
    }
    return false;
}

bool AcDbBlockTableRecord::isLayout() const {
    assertReadEnabled();
    const std::wstring& name = SymbolTableAccess::Name(this);
    // Model space is matched with NamesEqual, paper spaces with a prefix test on the case-folded
    // name, so *Paper_Space and *Paper_Space0 both count as layouts.
    return NamesEqual(name, ACDB_MODEL_SPACE) || FoldCase(name).rfind(L"*paper_space", 0) == 0;
}

bool AcDbBlockTableRecord::isAnonymous() const {
    assertReadEnabled();
    const std::wstring& name = SymbolTableAccess::Name(this);
    // Any other star name, e.g. *U3, counts as anonymous; layout names are excluded although they
    // also start with a star.
    return !name.empty() && name[0] == L'*' && !isLayout();
}

// New layers start at color index 7; the other layer fields keep their declared defaults.
AcDbLayerTableRecord::AcDbLayerTableRecord() { m_color.setColorIndex(7); }
QEV_GETTER(AcDbLayerTableRecord, AcCmColor, color, m_color)
QEV_SETTER(AcDbLayerTableRecord, const AcCmColor&, setColor, m_color)
QEV_GETTER(AcDbLayerTableRecord, bool, isHidden, m_hidden)
QEV_SETTER(AcDbLayerTableRecord, bool, setIsHidden, m_hidden)
QEV_GETTER(AcDbLayerTableRecord, bool, isFrozen, m_frozen)
QEV_SETTER(AcDbLayerTableRecord, bool, setIsFrozen, m_frozen)
QEV_GETTER(AcDbLayerTableRecord, bool, isOff, m_off)
QEV_SETTER(AcDbLayerTableRecord, bool, setIsOff, m_off)
QEV_GETTER(AcDbLayerTableRecord, bool, isLocked, m_locked)
QEV_SETTER(AcDbLayerTableRecord, bool, setIsLocked, m_locked)
QEV_GETTER(AcDbLayerTableRecord, bool, isPlottable, m_plottable)
QEV_SETTER(AcDbLayerTableRecord, bool, setIsPlottable, m_plottable)
QEV_GETTER(AcDbLayerTableRecord, AcDbObjectId, linetypeObjectId, m_linetype)
QEV_SETTER(AcDbLayerTableRecord, AcDbObjectId, setLinetypeObjectId, m_linetype)
QEV_GETTER(AcDbLayerTableRecord, AcDb::LineWeight, lineWeight, m_lineweight)
QEV_SETTER(AcDbLayerTableRecord, AcDb::LineWeight, setLineWeight, m_lineweight)

Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const ACHAR*& name) const {
    assertReadEnabled();
    name = m_fileName.c_str();
    return Acad::eOk;
}
// Returns a copy, so the result stays valid after the file name changes.
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(AcString& name) const {
    assertReadEnabled();
    name = AcString(m_fileName);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* name) {
    QEV_CHECK_WRITE();
    // A null name stores an empty string, so the getters never hand out null.
    m_fileName = name ? name : L"";
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(const ACHAR*& name) const {
    assertReadEnabled();
    name = m_bigFontFileName.c_str();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(AcString& name) const {
    assertReadEnabled();
    name = AcString(m_bigFontFileName);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* name) {
    QEV_CHECK_WRITE();
    // A null name stores an empty string, as for the main font file.
    m_bigFontFileName = name ? name : L"";
    return Acad::eOk;
}
QEV_GETTER(AcDbTextStyleTableRecord, double, xScale, m_xScale)
QEV_SETTER(AcDbTextStyleTableRecord, double, setXScale, m_xScale)
QEV_GETTER(AcDbTextStyleTableRecord, double, textSize, m_textSize)
QEV_SETTER(AcDbTextStyleTableRecord, double, setTextSize, m_textSize)
QEV_GETTER(AcDbTextStyleTableRecord, double, obliquingAngle, m_oblique)
QEV_SETTER(AcDbTextStyleTableRecord, double, setObliquingAngle, m_oblique)
QEV_GETTER(AcDbTextStyleTableRecord, double, priorSize, m_priorSize)
QEV_GETTER(AcDbTextStyleTableRecord, bool, isShapeFile, m_shapeFile)
QEV_SETTER(AcDbTextStyleTableRecord, bool, setIsShapeFile, m_shapeFile)
QEV_SETTER(AcDbTextStyleTableRecord, double, setPriorSize, m_priorSize)

Acad::ErrorStatus AcDbLinetypeTableRecord::comments(const ACHAR*& text) const {
    assertReadEnabled();
    text = m_comments.c_str();
    return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* text) {
    QEV_CHECK_WRITE();
    // A null text stores an empty string, so comments() never yields null.
    m_comments = text ? text : L"";
    return Acad::eOk;
}
QEV_GETTER(AcDbLinetypeTableRecord, double, patternLength, m_patternLength)
QEV_SETTER(AcDbLinetypeTableRecord, double, setPatternLength, m_patternLength)
int AcDbLinetypeTableRecord::numDashes() const {
    assertReadEnabled();
    // The dash count is the vector's size, so setNumDashes alone decides it.
    return static_cast<int>(m_dashes.size());
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
    QEV_CHECK_WRITE();
    // Counts outside 0..12 are refused. Growing appends zero-length dashes and shrinking drops the
    // last ones; e.g. going from 2 to 4 dashes turns [a, b] into [a, b, 0, 0].
    if (count < 0 || count > 12) return Acad::eInvalidInput;
    m_dashes.resize(static_cast<size_t>(count), 0.0);
    return Acad::eOk;
}
double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
    assertReadEnabled();
    // An index out of range reads as 0.0, not an error, so a caller cannot tell it from a
    // zero-length dash.
    return index >= 0 && index < numDashes() ? m_dashes[static_cast<size_t>(index)] : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
    QEV_CHECK_WRITE();
    // Unlike the getter, an index out of range fails here with eInvalidIndex; setNumDashes must
    // make room first.
    if (index < 0 || index >= static_cast<int>(m_dashes.size())) return Acad::eInvalidIndex;
    m_dashes[static_cast<size_t>(index)] = length;
    return Acad::eOk;
}

// The dimension line, extension line and text colors start as ByBlock rather than a fixed color
// index.
AcDbDimStyleTableRecord::AcDbDimStyleTableRecord() {
    m_dimclrd.setByBlock();
    m_dimclre.setByBlock();
    m_dimclrt.setByBlock();
}
QEV_GETTER(AcDbDimStyleTableRecord, double, dimscale, m_dimscale)
QEV_SETTER(AcDbDimStyleTableRecord, double, setDimscale, m_dimscale)
QEV_GETTER(AcDbDimStyleTableRecord, double, dimasz, m_dimasz)
QEV_SETTER(AcDbDimStyleTableRecord, double, setDimasz, m_dimasz)
QEV_GETTER(AcDbDimStyleTableRecord, double, dimexe, m_dimexe)
QEV_SETTER(AcDbDimStyleTableRecord, double, setDimexe, m_dimexe)
QEV_GETTER(AcDbDimStyleTableRecord, int, dimtad, m_dimtad)
QEV_SETTER(AcDbDimStyleTableRecord, int, setDimtad, m_dimtad)
QEV_GETTER(AcDbDimStyleTableRecord, double, dimtxt, m_dimtxt)
QEV_SETTER(AcDbDimStyleTableRecord, double, setDimtxt, m_dimtxt)
QEV_GETTER(AcDbDimStyleTableRecord, AcCmColor, dimclrd, m_dimclrd)
QEV_SETTER(AcDbDimStyleTableRecord, const AcCmColor&, setDimclrd, m_dimclrd)
QEV_GETTER(AcDbDimStyleTableRecord, AcCmColor, dimclre, m_dimclre)
QEV_SETTER(AcDbDimStyleTableRecord, const AcCmColor&, setDimclre, m_dimclre)
QEV_GETTER(AcDbDimStyleTableRecord, AcCmColor, dimclrt, m_dimclrt)
QEV_SETTER(AcDbDimStyleTableRecord, const AcCmColor&, setDimclrt, m_dimclrt)
QEV_GETTER(AcDbDimStyleTableRecord, AcDbObjectId, dimtxsty, m_dimtxsty)
QEV_SETTER(AcDbDimStyleTableRecord, AcDbObjectId, setDimtxsty, m_dimtxsty)
QEV_GETTER(AcDbDimStyleTableRecord, AcDbObjectId, dimldrblk, m_dimldrblk)
QEV_SETTER(AcDbDimStyleTableRecord, AcDbObjectId, setDimldrblk, m_dimldrblk)
QEV_GETTER(AcDbDimStyleTableRecord, bool, dimtih, m_dimtih)
QEV_SETTER(AcDbDimStyleTableRecord, bool, setDimtih, m_dimtih)
QEV_GETTER(AcDbDimStyleTableRecord, bool, dimtoh, m_dimtoh)
QEV_SETTER(AcDbDimStyleTableRecord, bool, setDimtoh, m_dimtoh)
QEV_GETTER(AcDbDimStyleTableRecord, int, dimtmove, m_dimtmove)
QEV_SETTER(AcDbDimStyleTableRecord, int, setDimtmove, m_dimtmove)
QEV_GETTER(AcDbDimStyleTableRecord, int, dimdec, m_dimdec)
QEV_SETTER(AcDbDimStyleTableRecord, int, setDimdec, m_dimdec)
QEV_GETTER(AcDbDimStyleTableRecord, double, dimlfac, m_dimlfac)
QEV_SETTER(AcDbDimStyleTableRecord, double, setDimlfac, m_dimlfac)
QEV_GETTER(AcDbDimStyleTableRecord, int, dimzin, m_dimzin)
QEV_SETTER(AcDbDimStyleTableRecord, int, setDimzin, m_dimzin)
AcString AcDbDimStyleTableRecord::dimpost() const {
    assertReadEnabled();
    return AcString(m_dimpost);
}
Acad::ErrorStatus AcDbDimStyleTableRecord::setDimpost(const ACHAR* v) {
    QEV_CHECK_WRITE();
    // A null suffix stores an empty string.
    m_dimpost = v ? v : L"";
    return Acad::eOk;
}

// The origin and axes are stored as given; nothing normalizes the axes or checks that they are
// perpendicular.
QEV_GETTER(AcDbUCSTableRecord, AcGePoint3d, origin, m_origin)
QEV_SETTER(AcDbUCSTableRecord, const AcGePoint3d&, setOrigin, m_origin)
QEV_GETTER(AcDbUCSTableRecord, AcGeVector3d, xAxis, m_x)
QEV_SETTER(AcDbUCSTableRecord, const AcGeVector3d&, setXAxis, m_x)
QEV_GETTER(AcDbUCSTableRecord, AcGeVector3d, yAxis, m_y)
QEV_SETTER(AcDbUCSTableRecord, const AcGeVector3d&, setYAxis, m_y)

QEV_GETTER(AcDbAbstractViewTableRecord, AcGePoint2d, centerPoint, m_center)
QEV_SETTER(AcDbAbstractViewTableRecord, const AcGePoint2d&, setCenterPoint, m_center)
QEV_GETTER(AcDbAbstractViewTableRecord, double, height, m_height)
QEV_SETTER(AcDbAbstractViewTableRecord, double, setHeight, m_height)
QEV_GETTER(AcDbAbstractViewTableRecord, double, width, m_width)
QEV_SETTER(AcDbAbstractViewTableRecord, double, setWidth, m_width)

// ---- tables -------------------------------------------------------------------------------

std::vector<AcDbObjectId> AcDbSymbolTable::candidates(const std::wstring& folded) const {
    // m_byName is keyed by folded name and can hold stale ids, because Rename appends under the
    // new name without removing the old entry; each candidate is therefore checked against its
    // record's current name.
    auto it = m_byName.find(folded);
    // A name never indexed gives an empty list, which getAt turns into eKeyNotFound.
    if (it == m_byName.end()) return {};
    std::vector<AcDbObjectId> out;
    for (AcDbObjectId rid : it->second) {
        // Ids whose record is no longer resident are dropped.
        auto* rec = Peek<AcDbSymbolTableRecord>(rid);
        if (rec && FoldCase(arxsim::SymbolTableAccess::Name(rec)) == folded) out.push_back(rid);
    }
    // Ids grow with creation, so this is the order of the table.
    std::sort(out.begin(), out.end());
    // A record renamed away and back is listed twice under the same key, so duplicates are removed
    // after sorting.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

Acad::ErrorStatus SymbolTableAccess::Rename(AcDbSymbolTableRecord* record, const std::wstring& name) {
    // A record not yet owned by a table has nothing to check against and is renamed without the
    // duplicate test.
    AcDbSymbolTable* table = Peek<AcDbSymbolTable>(record->ownerId());
    if (table)
        for (AcDbObjectId rid : table->candidates(FoldCase(name)))
            if (rid != record->objectId() && !rid.isErased()) return Acad::eDuplicateRecordName;
    record->m_name = name;
    // Only records already in the table are indexed here; a record renamed before add() is indexed
    // by add() under its name at that time.
    if (table && table->m_records.contains(record->objectId())) table->m_byName[FoldCase(name)].push_back(record->objectId());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
    assertReadEnabled();
    // Cleared first so every failure leaves id null.
    id = AcDbObjectId::kNull;
    if (!name) return Acad::eInvalidInput;
    // A live record wins over an erased one of the same name.
    AcDbObjectId erased;
    // Candidates come in creation order, so the first live one is returned at once; the earliest
    // erased one is kept as a fallback only when getErased is set.
    for (AcDbObjectId rid : candidates(FoldCase(name))) {
        if (!rid.isErased()) {
            id = rid;
            return Acad::eOk;
        }
        if (getErased && erased.isNull()) erased = rid;
    }
    // No live record matched; the earliest erased one is returned with eOk when it was asked for.
    if (!erased.isNull()) {
        id = erased;
        return Acad::eOk;
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                         bool openErased) const {
    record = nullptr;
    AcDbObjectId id;
    // Erased records are looked up only when openErased is set, so lookup and open agree on erased
    // records.
    Acad::ErrorStatus es = getAt(name, id, openErased);
    if (es != Acad::eOk) return es;
    return acdbOpenObject(record, id, mode, openErased);
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId id;
    // A null name gives false, since getAt reports eInvalidInput.
    return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
    assertReadEnabled();
    // Tests membership by id and skips erased records; it does not use the name index, so renames
    // do not affect it.
    return m_records.contains(id) && !id.isErased();
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
    AcDbObjectId id;
    // Discards the new id; it otherwise behaves like the two-argument overload.
    return add(id, record);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
    // Cleared first so every failure leaves id null.
    id = AcDbObjectId::kNull;
    if (!record) return Acad::eNullObjectPointer;
    // The table must be in a database before its open state is checked, as with appendAcDbEntity.
    if (!database()) return Acad::eNotInDatabase;
    QEV_CHECK_WRITE();
    if (record->database()) return Acad::eAlreadyInDb;
    // The record must be of the table's record class or derived from it, so e.g. a layer record
    // cannot enter the block table.
    if (!record->isKindOf(recordClass())) return Acad::eWrongObjectType;
    const std::wstring& name = arxsim::SymbolTableAccess::Name(record);
    // Shape files' styles have no names, and as many of them as there are files.
    if (name.empty() && !IsShapeFileStyle(record)) return Acad::eInvalidSymbolTableName;
    // Nameless shape-file styles skip this test, so several of them can coexist in one table.
    if (!name.empty() && has(name.c_str())) return Acad::eDuplicateRecordName;
    // A refusal set for this record class returns the stored status, read back from the decimal
    // text RefuseSymbolAdds stored. It comes before the lock check, so it wins over a lock
    // violation.
    if (std::string refused = sim::InjectedFailure(SymbolAddPoint(recordClass())); !refused.empty())
        return static_cast<Acad::ErrorStatus>(std::atoi(refused.c_str()));
    if (!WriteAllowed(database(), "adding a symbol table record")) return Acad::eLockViolation;
    // The record becomes resident with this table as its owner; on failure it is neither listed
    // nor indexed.
    Acad::ErrorStatus es = database()->addAcDbObject(id, record, objectId());
    if (es != Acad::eOk) return es;
    // m_records keeps addition order for the iterators, and the index files the record under its
    // folded name as it stands now.
    m_records.append(id);
    m_byName[FoldCase(arxsim::SymbolTableAccess::Name(record))].push_back(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipErased) const {
    assertReadEnabled();
    // A table outside a database gives null and eNotInDatabase.
    iterator = database() ? makeIterator(atBeginning, skipErased) : nullptr;
    return iterator ? Acad::eOk : Acad::eNotInDatabase;
}

// ---- iterators ---------------------------------------------------------------------------

AcDbSymbolTableIterator::AcDbSymbolTableIterator(AcDbObjectId table, bool atBeginning, bool skipErased)
    : m_table(table) {
    // Counts live iterators in the shared database state; the destructor takes it back down, so
    // the count shows iterators not yet deleted.
    ++Db().iterators;
    // Derived iterators settle again once their own filters are set up.
    start(atBeginning, skipErased);
}

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() { --Db().iterators; }

const AcDbObjectIdArray* AcDbSymbolTableIterator::records() const {
    // Looked up again on every call, so an iterator sees records added after it was made and gets
    // null once the table is gone.
    auto* table = Peek<AcDbSymbolTable>(m_table);
    return table ? &arxsim::SymbolTableAccess::RecordIds(table) : nullptr;
}

void AcDbSymbolTableIterator::settle(bool forward, bool skipErased) {
    const AcDbObjectIdArray* ids = records();
    if (!ids) return;
    // Moves in the given direction until it finds a resident record that is neither an erased one
    // being skipped nor one refused by skips(), or until the position runs off either end, which
    // makes done() true.
    while (m_pos >= 0 && m_pos < ids->length()) {
        auto* rec = Peek<AcDbSymbolTableRecord>((*ids)[m_pos]);
        // skips() lets a derived iterator filter further, e.g. the layer iterator's hidden layers.
        bool skip = !rec || (skipErased && rec->isErased()) || skips(rec);
        if (!skip) break;
        m_pos += forward ? 1 : -1;
    }
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipErased) {
    m_skipErased = skipErased;
    const AcDbObjectIdArray* ids = records();
    // Starting at the end sets m_pos to length-1, which is -1 and already done for an empty table;
    // a missing table starts at 0 and is done through records().
    m_pos = atBeginning || !ids ? 0 : ids->length() - 1;
    settle(atBeginning, skipErased);
}

bool AcDbSymbolTableIterator::done() const {
    const AcDbObjectIdArray* ids = records();
    return !ids || m_pos < 0 || m_pos >= ids->length();
}

void AcDbSymbolTableIterator::step(bool forward, bool skipErased) {
    // A finished iterator does not move, so m_pos never goes further than one step past either
    // end.
    if (done()) return;
    m_pos += forward ? 1 : -1;
    // This skipErased governs this step only; m_skipErased keeps the value given to start.
    settle(forward, skipErased);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
    if (done()) return Acad::eInvalidIndex;
    // done() has just confirmed that records() is non-null and m_pos is in range.
    id = (*records())[m_pos];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErased) const {
    record = nullptr;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = getRecordId(id); es != Acad::eOk) return es;
    return acdbOpenObject(record, id, mode, openErased);
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id) {
    const AcDbObjectIdArray* ids = records();
    // Jumps straight to the id's index, even for an erased or filtered record, without settling;
    // an id not in the table gives eKeyNotFound and leaves the position unchanged.
    int i = ids ? ids->find(id) : -1;
    if (i < 0) return Acad::eKeyNotFound;
    m_pos = i;
    return Acad::eOk;
}

// The base constructor runs start before this class's members are set and calls the base skips(),
// so start runs again in the body once m_atBeginning is stored.
AcDbLayerTableIterator::AcDbLayerTableIterator(AcDbObjectId table, bool atBeginning, bool skipErased)
    : AcDbSymbolTableIteratorOf(table, atBeginning, skipErased), m_atBeginning(atBeginning) {
    start(atBeginning, skipErased);  // now with the hidden layers skipped
}

void AcDbLayerTableIterator::setSkipHidden(bool skip) {
    m_skipHidden = skip;
    // Changing the filter restarts from the end chosen at construction, always with erased records
    // skipped, whatever was asked then.
    start(m_atBeginning, true);
}

bool AcDbLayerTableIterator::skips(const AcDbSymbolTableRecord* record) const {
    auto* layer = AcDbLayerTableRecord::cast(record);
    // Records that are not layers, and all records while the filter is off, are never skipped.
    if (!m_skipHidden || !layer) return false;
    // The guard covers reading isHidden on a record that this iterator never opened.
    InternalAccess internal;
    return layer->isHidden();
}

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(AcDbObjectId block, bool atBeginning, bool skipErased)
    : m_block(block) {
    // Counted in the same shared total as the table iterators, and taken back down by the
    // destructor.
    ++Db().iterators;
    start(atBeginning, skipErased);
}

AcDbBlockTableRecordIterator::~AcDbBlockTableRecordIterator() { --Db().iterators; }

const AcDbObjectIdArray* AcDbBlockTableRecordIterator::entities() const {
    // Looked up again on every call, so entities appended after creation are seen, and a vanished
    // block makes the iterator done.
    auto* block = Peek<AcDbBlockTableRecord>(m_block);
    return block ? &arxsim::SymbolTableAccess::EntityIds(block) : nullptr;
}

void AcDbBlockTableRecordIterator::settle(bool forward) {
    const AcDbObjectIdArray* ids = entities();
    if (!ids) return;
    // Unlike the table iterator, this tests only erasure, read from the id itself, and peeks at no
    // entity.
    while (m_skipErased && m_pos >= 0 && m_pos < ids->length() && (*ids)[m_pos].isErased())
        m_pos += forward ? 1 : -1;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipErased) {
    m_skipErased = skipErased;
    const AcDbObjectIdArray* ids = entities();
    // Starting at the end of an empty block gives -1, which is already done.
    m_pos = atBeginning || !ids ? 0 : ids->length() - 1;
    settle(atBeginning);
}

bool AcDbBlockTableRecordIterator::done() const {
    const AcDbObjectIdArray* ids = entities();
    return !ids || m_pos < 0 || m_pos >= ids->length();
}

void AcDbBlockTableRecordIterator::step(bool forward, bool skipErased) {
    if (done()) return;
    // Unlike the table iterator, this stores skipErased, so it also governs later steps.
    m_skipErased = skipErased;
    m_pos += forward ? 1 : -1;
    settle(forward);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
    // done() covers a missing block as well as a position off either end.
    if (done()) return Acad::eInvalidIndex;
    id = (*entities())[m_pos];
    return Acad::eOk;
}

AcDbObjectId AcDbBlockTableRecordIterator::entityId() const {
    AcDbObjectId id;
    // The status is dropped: when the iterator is done, the id returned is the default-constructed
    // one.
    getEntityId(id);
    return id;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const {
    entity = nullptr;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = getEntityId(id); es != Acad::eOk) return es;
    // Only entities still in this block's list can be opened; a finished iterator gives
    // eInvalidIndex.
    return acdbOpenObject(entity, id, mode, openErased);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId id) {
    const AcDbObjectIdArray* ids = entities();
    // Jumps straight to the id's index, even for an erased entity, without settling; an unknown id
    // gives eKeyNotFound with the position unchanged.
    int i = ids ? ids->find(id) : -1;
    if (i < 0) return Acad::eKeyNotFound;
    m_pos = i;
    return Acad::eOk;
}

void arxsim::RefuseSymbolAdds(const AcRxClass* recordClass, Acad::ErrorStatus status) {
    // eOk clears the refusal by storing an empty text; any other status is stored as its decimal
    // number, which add() reads back with atoi.
    sim::InjectFailure(SymbolAddPoint(recordClass), status == Acad::eOk ? "" : std::to_string(status));
}
