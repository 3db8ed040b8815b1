// The drawing database: object ids, objects and their open/close protocol,
// entities with their common properties, and the database of a drawing.
//
// Objects made with `new` are non-resident: every member works and `delete`
// frees them. Appending one to a database makes it resident and open for
// write by the appender; from then on it lives in its database, is reached
// by its id through acdbOpenObject, and must be closed after every open.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "arx/acarray.h"
#include "arx/acstring.h"
#include "arx/gegeom.h"
#include "arx/rxobject.h"

class AcDbDatabase;
class AcDbObject;
class AcDbEntity;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbTextStyleTable;
class AcDbLinetypeTable;
class AcDbDimStyleTable;
class AcDbRegAppTable;
class AcDbUCSTable;
class AcDbViewTable;
class AcDbViewportTable;
class AcDbSymbolTable;
namespace arxsim {
struct Outline;
struct CopyGrid;
struct ObjectAccess;
struct EntityAccess;
}  // namespace arxsim

namespace AcDb {
enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum Visibility { kVisible = 0, kInvisible = 1 };
enum LineWeight {
    kLnWt000 = 0,
    kLnWt005 = 5,
    kLnWt009 = 9,
    kLnWt013 = 13,
    kLnWt015 = 15,
    kLnWt018 = 18,
    kLnWt020 = 20,
    kLnWt025 = 25,
    kLnWt030 = 30,
    kLnWt035 = 35,
    kLnWt040 = 40,
    kLnWt050 = 50,
    kLnWt053 = 53,
    kLnWt060 = 60,
    kLnWt070 = 70,
    kLnWt080 = 80,
    kLnWt090 = 90,
    kLnWt100 = 100,
    kLnWt106 = 106,
    kLnWt120 = 120,
    kLnWt140 = 140,
    kLnWt158 = 158,
    kLnWt200 = 200,
    kLnWt211 = 211,
    kLnWtByLayer = -1,
    kLnWtByBlock = -2,
    kLnWtByLwDefault = -3,
};
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace AcDb

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"

// ---- handles and ids -----------------------------------------------------------

// The persistent handle of an object within its drawing (kept in drawing files).
class AcDbHandle {
public:
    AcDbHandle() = default;
    AcDbHandle(unsigned long long value) : m_value(value) {}
    explicit AcDbHandle(const ACHAR* hex);
    bool isNull() const { return m_value == 0; }
    unsigned long long value() const { return m_value; }
    // Upper-case hexadecimal without leading zeros, as drawing files write it.
    void getIntoAsciiBuffer(ACHAR* buffer, size_t size = 17) const;
    AcString text() const;
    AcDbHandle& operator++() {
        ++m_value;
        return *this;
    }
    bool operator==(const AcDbHandle& h) const { return m_value == h.m_value; }
    bool operator!=(const AcDbHandle& h) const { return m_value != h.m_value; }
    bool operator<(const AcDbHandle& h) const { return m_value < h.m_value; }

private:
    unsigned long long m_value = 0;
};

// An object's identity. Ids are never reused within a run; an id whose
// object was erased or whose drawing was closed stays a valid value and fails
// cleanly when opened.
class AcDbObjectId {
public:
    AcDbObjectId() = default;
    static const AcDbObjectId kNull;
    bool isNull() const { return m_serial == 0; }
    // The object exists in a live database (erased or not).
    bool isValid() const;
    bool isErased() const;
    // The id's database, or null once that database is gone.
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    Adesk::IntPtr asOldId() const { return static_cast<Adesk::IntPtr>(m_serial); }
    AcDbObjectId& setFromOldId(Adesk::IntPtr old) {
        m_serial = static_cast<unsigned long long>(old);
        return *this;
    }
    // The class of the object behind the id, or null.
    AcRxClass* objectClass() const;
    bool operator==(const AcDbObjectId& o) const { return m_serial == o.m_serial; }
    bool operator!=(const AcDbObjectId& o) const { return m_serial != o.m_serial; }
    bool operator<(const AcDbObjectId& o) const { return m_serial < o.m_serial; }
    bool operator>(const AcDbObjectId& o) const { return m_serial > o.m_serial; }
    // Stand-in: the run-wide serial behind the id.
    unsigned long long serial() const { return m_serial; }
    static AcDbObjectId fromSerial(unsigned long long serial) {
        AcDbObjectId id;
        id.m_serial = serial;
        return id;
    }

private:
    unsigned long long m_serial = 0;
};

template <>
struct std::hash<AcDbObjectId> {
    size_t operator()(const AcDbObjectId& id) const noexcept { return std::hash<unsigned long long>()(id.serial()); }
};

// ---- colours and extents ------------------------------------------------------------

class AcCmColor {
public:
    enum { kByBlock = 0, kByLayer = 256 };
    AcCmColor() = default;
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 index);
    Adesk::UInt16 colorIndex() const { return m_index; }
    bool isByLayer() const { return m_index == kByLayer; }
    bool isByBlock() const { return m_index == kByBlock; }
    void setByLayer() { m_index = kByLayer, m_rgb = -1; }
    void setByBlock() { m_index = kByBlock, m_rgb = -1; }
    // A true colour: red, green and blue, beside an index for programs that
    // show only the index table (the index set before, or 7). Setting an
    // index drops it.
    Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
    bool isByColor() const { return m_rgb >= 0; }
    Adesk::UInt8 red() const { return static_cast<Adesk::UInt8>(m_rgb >> 16 & 0xFF); }
    Adesk::UInt8 green() const { return static_cast<Adesk::UInt8>(m_rgb >> 8 & 0xFF); }
    Adesk::UInt8 blue() const { return static_cast<Adesk::UInt8>(m_rgb & 0xFF); }
    bool operator==(const AcCmColor& c) const { return m_index == c.m_index && m_rgb == c.m_rgb; }
    bool operator!=(const AcCmColor& c) const { return !(*this == c); }

private:
    Adesk::UInt16 m_index = kByLayer;
    int32_t m_rgb = -1;  // 0xRRGGBB; -1 none
};

// An axis-aligned box. A default one is empty: min (1e20, 1e20, 1e20) above
// max (-1e20, -1e20, -1e20).
class AcDbExtents {
public:
    AcDbExtents();
    AcDbExtents(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint) : m_min(minPoint), m_max(maxPoint) {}
    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    Acad::ErrorStatus set(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint);
    void addPoint(const AcGePoint3d& p);
    void addExt(const AcDbExtents& e);
    void expandBy(const AcGeVector3d& v);
    // The box of the transformed corners.
    void transformBy(const AcGeMatrix3d& m);
    bool isEmpty() const { return m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z; }

private:
    AcGePoint3d m_min, m_max;
};

// ---- objects ---------------------------------------------------------------------------

// Opens the object as a T: eNotThatKindOfClass, and nothing opened, when it
// is of another class.
template <typename T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);

class AcDbObject : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbObject);

public:
    ~AcDbObject() override;

    AcDbObjectId objectId() const;
    AcDbObjectId ownerId() const;
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    void getAcDbHandle(AcDbHandle& h) const { h = handle(); }

    // Ends one open; a write open is committed.
    Acad::ErrorStatus close();
    Acad::ErrorStatus cancel() { return close(); }
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();
    // Needs a write open; sets or clears the erased flag (owned objects follow).
    Acad::ErrorStatus erase(bool erasing = true);

    bool isErased() const;
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    bool isNotifyEnabled() const { return false; }
    // Made in this session and not closed since it was added.
    bool isNewObject() const;
    bool isDatabaseResident() const { return m_db != nullptr; }

    // Persistent reactors: ids of objects told about changes (kept, not called).
    Acad::ErrorStatus addPersistentReactor(AcDbObjectId reactor);
    Acad::ErrorStatus removePersistentReactor(AcDbObjectId reactor);
    // The object's own array: callers that keep it copy it.
    const AcDbObjectIdArray& getPersistentReactors() const;

    // A non-resident copy of the object's own data.
    virtual AcDbObject* clone() const;

protected:
    AcDbObject();
    AcDbObject(const AcDbObject& other);  // copies data only: the copy is non-resident
    AcDbObject& operator=(const AcDbObject&) = delete;

    // Every member of a resident object needs an open: a read for getters,
    // a write for setters. They record a Misuse otherwise.
    bool assertReadEnabled() const;
    Acad::ErrorStatus assertWriteEnabled() const;
    // Owned objects (attributes of a reference) follow their owner's erase.
    virtual void subErase(bool erasing) {}
    // Called when the object becomes resident: owned objects may be added.
    virtual void subAppended() {}

private:
    friend struct arxsim::ObjectAccess;
    template <typename T>
    friend Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased);
    // Opens an object that must be of class `cls` (or derived from it).
    static Acad::ErrorStatus openOfClass(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                         const AcRxClass* cls);
    // A drawing holds objects by the hundred thousand: the members are
    // packed, and what few objects have (persistent reactors) is kept apart.
    AcDbDatabase* m_db = nullptr;
    unsigned long long m_serial = 0;
    AcDbObjectId m_owner;
    AcDbHandle m_handle;
    std::unique_ptr<AcDbObjectIdArray> m_reactors;  // null while there are none
    // The object's place in the stand-in's list of loose objects while it is
    // in no drawing, in its list of open objects while it is open (-1: none),
    // and the script line of the open that started the current one.
    int m_slot = -1;
    int m_openLine = 0;
    unsigned short m_readers = 0;  // at most 256
    bool m_writer : 1 = false;
    bool m_erased : 1 = false;
    bool m_new : 1 = false;
    bool m_dbDestroying : 1 = false;
};

// ---- entities --------------------------------------------------------------------------

class AcDbEntity : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbEntity);

public:
    // The block table record that owns the entity.
    AcDbObjectId blockId() const { return ownerId(); }

    AcString layer() const;
    AcDbObjectId layerId() const;
    // An unknown layer gives eKeyNotFound and changes nothing.
    Acad::ErrorStatus setLayer(const ACHAR* name, bool doSubents = true, bool allowHiddenLayer = false);
    Acad::ErrorStatus setLayer(AcDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);

    AcCmColor color() const;
    Adesk::UInt16 colorIndex() const;
    Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 index, bool doSubents = true);

    AcString linetype() const;
    AcDbObjectId linetypeId() const;
    Acad::ErrorStatus setLinetype(const ACHAR* name, bool doSubents = true);
    Acad::ErrorStatus setLinetype(AcDbObjectId linetypeId, bool doSubents = true);
    double linetypeScale() const;
    Acad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);
    AcDb::LineWeight lineWeight() const;
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true);
    AcDb::Visibility visibility() const;
    Acad::ErrorStatus setVisibility(AcDb::Visibility v, bool doSubents = true);

    // Layer, colour, linetype, linetype scale, lineweight and visibility.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
    // The database's current values for every property: layer CLAYER,
    // colour and linetype ByLayer (null: the working database).
    void setDatabaseDefaults(AcDbDatabase* db = nullptr);

    virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& m);
    // A non-resident, transformed copy the caller owns.
    virtual Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const;
    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;


protected:
    AcDbEntity();
    AcDbEntity(const AcDbEntity&) = default;
    // Applies the database defaults only to properties not set before.
    void applyUnsetDefaults(AcDbDatabase* db);
    friend class AcDbBlockTableRecord;
    friend class AcDbBlockReference;

private:
    friend struct arxsim::EntityAccess;
    // The entity's geometry in world coordinates as the editor sees it
    // (picks, window selections and plots). The default is the extents box.
    virtual void getOutline(arxsim::Outline& outline) const;
    // Why appending this entity deserves an Advisory ("" when fine).
    virtual const char* whyDegenerate() const { return ""; }
    // Whether the entity may be appended to the block `owner` of `db` (a
    // block reference needs a live block of that drawing).
    virtual Acad::ErrorStatus checkAppend(AcDbDatabase* db, AcDbObjectId owner) const { return Acad::eOk; }
    // Kind-specific defaults (the text style of texts); onlyUnset at append.
    virtual void kindDefaults(AcDbDatabase* db, bool onlyUnset) {}
    // The small members first: they fill what the object's members leave
    // of its last eight bytes.
    short m_lineweight = AcDb::kLnWtByLayer;
    bool m_invisible : 1 = false;
    bool m_layerSet : 1 = false, m_colorSet : 1 = false, m_linetypeSet : 1 = false;
    AcDbObjectId m_layer;
    AcDbObjectId m_linetype;
    AcCmColor m_color;
    double m_ltscale = 1.0;
};

// Walks owned objects (the attributes of a block reference). The caller deletes it.
class AcDbObjectIterator {
public:
    explicit AcDbObjectIterator(AcDbObjectIdArray ids);
    ~AcDbObjectIterator();
    AcDbObjectIterator(const AcDbObjectIterator&) = delete;
    AcDbObjectIterator& operator=(const AcDbObjectIterator&) = delete;
    bool done() const;
    void step(bool backwards = false, bool skipDeleted = true);
    void start(bool atEnd = false);
    AcDbObjectId objectId() const;
    // The object behind the current id, without an open (only while its owner is open).
    AcDbEntity* entity() const;
    bool seek(AcDbObjectId id);

private:
    void skipErased();
    AcDbObjectIdArray m_ids;
    int m_pos = 0;
};

// ---- opening objects ------------------------------------------------------------------

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);

template <typename T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    AcDbObject* p = nullptr;
    Acad::ErrorStatus es = AcDbObject::openOfClass(p, id, mode, openErased, T::desc());
    object = es == Acad::eOk ? static_cast<T*>(p) : nullptr;
    return es;
}

// ---- entity names -------------------------------------------------------------------------

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
// 1 when both names are the same entity.
int acdbNameEqual(const ads_name a, const ads_name b);
inline void ads_name_set(const ads_name from, ads_name to) {
    to[0] = from[0];
    to[1] = from[1];
}
inline void ads_name_clear(ads_name name) { name[0] = name[1] = 0; }
inline bool ads_name_nil(const ads_name name) { return name[0] == 0 && name[1] == 0; }

// ---- id mappings of deep clones --------------------------------------------------------------

// One entry of a clone's mapping: the original (key) and what stands for it
// (value: the copy, or the original itself when it was not cloned).
class AcDbIdPair {
public:
    AcDbIdPair() = default;
    AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true)
        : m_key(key), m_value(value), m_cloned(isCloned), m_primary(isPrimary), m_ownerXlated(isOwnerXlated) {}
    AcDbObjectId key() const { return m_key; }
    AcDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_cloned; }
    bool isPrimary() const { return m_primary; }
    bool isOwnerXlated() const { return m_ownerXlated; }
    void setKey(AcDbObjectId id) { m_key = id; }
    void setValue(AcDbObjectId id) { m_value = id; }
    void setIsCloned(bool v) { m_cloned = v; }
    void setIsPrimary(bool v) { m_primary = v; }

private:
    AcDbObjectId m_key, m_value;
    bool m_cloned = false, m_primary = false, m_ownerXlated = true;
};

// The pairs of a deep clone, in the order the clone made them.
class AcDbIdMapping {
public:
    AcDbIdMapping() = default;
    // Adds the pair, or replaces the one with the same key.
    Acad::ErrorStatus assign(const AcDbIdPair& pair);
    // Fills in the pair whose key `pair` names; false when there is none.
    bool compute(AcDbIdPair& pair) const;
    Acad::ErrorStatus destDb(AcDbDatabase*& db) const;
    Acad::ErrorStatus origDb(AcDbDatabase*& db) const;

private:
    friend struct arxsim::EntityAccess;
    friend class AcDbIdMappingIter;
    std::vector<AcDbIdPair> m_pairs;
    AcDbDatabase *m_orig = nullptr, *m_dest = nullptr;
};

class AcDbIdMappingIter {
public:
    explicit AcDbIdMappingIter(const AcDbIdMapping& map) : m_map(map) {}
    Acad::ErrorStatus iterateOn(const AcDbIdMapping&) { return Acad::eOk; }
    void start() { m_pos = 0; }
    bool done() const { return m_pos >= m_map.m_pairs.size(); }
    bool next() {
        ++m_pos;
        return !done();
    }
    bool getMap(AcDbIdPair& pair) const {
        if (done()) return false;
        pair = m_map.m_pairs[m_pos];
        return true;
    }

private:
    const AcDbIdMapping& m_map;
    size_t m_pos = 0;
};

// ---- the database ----------------------------------------------------------------------------

class AcDbDatabase : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDatabase);

public:
    // buildDefaultDrawing: layer "0", the linetypes, "Standard" styles, model
    // and paper space. A database with noDocument and no default drawing is a
    // side database, to be filled by readDwgFile.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getUCSTable(AcDbUCSTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getViewTable(AcDbViewTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getViewportTable(AcDbViewportTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
    Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& t, AcDb::OpenMode m = AcDb::kForRead) { return getBlockTable(t, m); }
    Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& t, AcDb::OpenMode m = AcDb::kForRead) { return getLayerTable(t, m); }
    Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
        return getTextStyleTable(t, m);
    }
    Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
        return getLinetypeTable(t, m);
    }
    Acad::ErrorStatus getSymbolTable(AcDbDimStyleTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
        return getDimStyleTable(t, m);
    }
    Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& t, AcDb::OpenMode m = AcDb::kForRead) { return getRegAppTable(t, m); }
    Acad::ErrorStatus getSymbolTable(AcDbUCSTable*& t, AcDb::OpenMode m = AcDb::kForRead) { return getUCSTable(t, m); }
    Acad::ErrorStatus getSymbolTable(AcDbViewTable*& t, AcDb::OpenMode m = AcDb::kForRead) { return getViewTable(t, m); }
    Acad::ErrorStatus getSymbolTable(AcDbViewportTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
        return getViewportTable(t, m);
    }

    AcDbObjectId blockTableId() const;
    AcDbObjectId layerTableId() const;
    AcDbObjectId textStyleTableId() const;
    AcDbObjectId linetypeTableId() const;
    AcDbObjectId dimStyleTableId() const;
    AcDbObjectId regAppTableId() const;
    AcDbObjectId UCSTableId() const;
    AcDbObjectId viewTableId() const;
    AcDbObjectId viewportTableId() const;
    AcDbObjectId modelSpaceId() const;
    AcDbObjectId paperSpaceId() const;
    AcDbObjectId currentSpaceId() const { return modelSpaceId(); }
    AcDbObjectId layerZero() const;
    AcDbObjectId byLayerLinetype() const;
    AcDbObjectId byBlockLinetype() const;
    AcDbObjectId continuousLinetype() const;

    // Header variables (also reached as system variables).
    AcDbObjectId clayer() const;
    Acad::ErrorStatus setClayer(AcDbObjectId layerId);
    AcDbObjectId textstyle() const;
    Acad::ErrorStatus setTextstyle(AcDbObjectId styleId);
    AcDbObjectId dimstyle() const;
    // Makes the style current; its variables are not copied into the current ones.
    Acad::ErrorStatus setDimstyle(AcDbObjectId styleId);
    double dimscale() const;
    Acad::ErrorStatus setDimscale(double scale);
    bool mirrtext() const;
    Acad::ErrorStatus setMirrtext(bool mirror);
    // The global and the current entities' linetype scales ($LTSCALE,
    // $CELTSCALE); 0 or less gives eInvalidInput.
    double ltscale() const;
    Acad::ErrorStatus setLtscale(double scale);
    double celtscale() const;
    Acad::ErrorStatus setCeltscale(double scale);
    AcGePoint3d insbase() const;
    Acad::ErrorStatus setInsbase(const AcGePoint3d& base);
    // Computed from the non-erased model-space entities; an empty drawing
    // gives min (1e20...) above max (-1e20...).
    AcGePoint3d extmin() const;
    AcGePoint3d extmax() const;
    Acad::ErrorStatus updateExt(bool doBestFit = false) { return Acad::eOk; }

    // How readDwgFile shares the file; any mode is accepted (the file is read
    // whole and not kept open).
    enum OpenMode { kForReadAndReadShare = 1, kForReadAndWriteNoShare = 2, kForReadAndAllShare = 3, kTryForReadShare = 4 };
    // Drawing files (installed by the drawing-file module).
    Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shareMode = 0, bool allowCPConversion = false,
                                  const ACHAR* password = nullptr);
    Acad::ErrorStatus saveAs(const ACHAR* fileName);
    const ACHAR* originalFileName() const;
    // Makes a block definition `name` of copies of the source's model-space
    // entities (attribute definitions included), with the source's INSBASE as
    // its origin. Symbol records the copies use are copied when this drawing
    // lacks a record of that name; an existing one is used unchanged. A
    // non-erased block of that name gives eDuplicateRecordName and changes
    // nothing. The source stays intact.
    Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* source,
                             bool preserveSourceDatabase = true);

    // Copies the entities (with their attributes) into the block `owner`.
    // Every id must be a live entity of this drawing and all must share one
    // owner, else eInvalidOwnerObject and nothing is copied. The mapping
    // gets the pair owner -> owner (not cloned) first, then per id in order
    // its primary pair followed by the pairs of its attributes, and the
    // records it refers to (layer, linetype, block, styles) mapped to
    // themselves, not cloned, after the first object that refers to them.
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner, AcDbIdMapping& map,
                                       bool deferXlation = false);

    // Stand-in: makes a non-resident object resident under `owner`, open for
    // write by the caller. The object's class decides nothing here; callers
    // (tables, block records, references) keep their own lists.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object, AcDbObjectId owner);
    // Stand-in: the handle the next added object gets (drawing files keep handles).
    AcDbHandle handseed() const;
    void setHandseed(AcDbHandle next);
    // The object with this handle (createIfNotFound is not supported).
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle) const;
    bool isSideDatabase() const;

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};

class AcDbHostApplicationServices {
public:
    // The current drawing's database (or the one set with setWorkingDatabase).
    AcDbDatabase* workingDatabase() const;
    void setWorkingDatabase(AcDbDatabase* db);
};
AcDbHostApplicationServices* acdbHostApplicationServices();
