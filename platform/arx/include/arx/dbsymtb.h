// Symbol tables and their records: blocks, layers, text styles, linetypes,
// dimension styles, registered applications, UCSs, views and viewports.
// Names compare without regard to case and are stored as given.
#pragma once
#include <unordered_map>
#include <vector>

#include "arx/dbmain.h"

class AcDbSymbolTableIterator;
class AcDbBlockTableRecordIterator;

// ---- records ---------------------------------------------------------------------

class AcDbSymbolTableRecord : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);

public:
    Acad::ErrorStatus getName(AcString& name) const;
    // Valid while the record is open.
    Acad::ErrorStatus getName(const ACHAR*& name) const;
    // A copy the caller frees with acutDelString.
    Acad::ErrorStatus getName(ACHAR*& name) const;
    // 1 to 255 characters, none of < > / \ " : ; ? * | , = `, no blank at
    // either end; "*" names only for the block records that may have them.
    // A bad name gives eInvalidSymbolTableName and changes nothing.
    Acad::ErrorStatus setName(const ACHAR* name);
    bool isDependent() const { return false; }
    bool isResolved() const { return true; }

    // Stand-in: the stored name without an open (table look-ups).
    const std::wstring& arxName() const { return m_name; }

protected:
    AcDbSymbolTableRecord() = default;
    AcDbSymbolTableRecord(const AcDbSymbolTableRecord&) = default;
    // Whether a name that starts with "*" is allowed for this kind of record.
    virtual bool arxAllowsStarName(const std::wstring& name) const { return false; }

private:
    friend struct arxsim::ObjectAccess;
    std::wstring m_name;
};

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);

public:
    AcDbBlockTableRecord() = default;
    AcGePoint3d origin() const;
    Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    // The record must be resident and open for write; the entity becomes
    // resident, open for write by the caller, with the database defaults for
    // every property not set before.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
    // Entities in append order; the caller deletes the iterator.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipErased = true) const;
    bool hasAttributeDefinitions() const;
    bool isLayout() const;
    bool isAnonymous() const;
    bool isFromExternalReference() const { return false; }
    const ACHAR* comments() const;
    Acad::ErrorStatus setComments(const ACHAR* text);

    // Stand-in: the entity ids in append order, erased ones included (no open needed).
    const AcDbObjectIdArray& arxEntityIds() const { return m_entities; }
    AcDbObject* clone() const override;

protected:
    AcDbBlockTableRecord(const AcDbBlockTableRecord& other);
    bool arxAllowsStarName(const std::wstring& name) const override;

private:
    AcGePoint3d m_origin;
    AcDbObjectIdArray m_entities;
    // Whether an attribute definition was ever appended: spares a save the
    // walk over every entity of a space that has none.
    bool m_attdefAppended = false;
    std::wstring m_comments;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);

public:
    AcDbLayerTableRecord();
    AcCmColor color() const;
    Acad::ErrorStatus setColor(const AcCmColor& color);
    bool isHidden() const;
    Acad::ErrorStatus setIsHidden(bool hidden);
    bool isFrozen() const;
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isOff() const;
    Acad::ErrorStatus setIsOff(bool off);
    bool isLocked() const;
    Acad::ErrorStatus setIsLocked(bool locked);
    bool isPlottable() const;
    Acad::ErrorStatus setIsPlottable(bool plottable);
    AcDbObjectId linetypeObjectId() const;
    Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
    AcDb::LineWeight lineWeight() const;
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);
    AcDbObject* clone() const override { return new AcDbLayerTableRecord(*this); }

protected:
    AcDbLayerTableRecord(const AcDbLayerTableRecord&) = default;

private:
    AcCmColor m_color;
    bool m_hidden = false, m_frozen = false, m_off = false, m_locked = false, m_plottable = true;
    AcDbObjectId m_linetype;
    AcDb::LineWeight m_lineweight = AcDb::kLnWtByLwDefault;
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);

public:
    AcDbTextStyleTableRecord() = default;
    Acad::ErrorStatus fileName(const ACHAR*& name) const;
    Acad::ErrorStatus fileName(AcString& name) const;
    Acad::ErrorStatus setFileName(const ACHAR* name);
    Acad::ErrorStatus bigFontFileName(const ACHAR*& name) const;
    Acad::ErrorStatus bigFontFileName(AcString& name) const;
    Acad::ErrorStatus setBigFontFileName(const ACHAR* name);
    double xScale() const;
    Acad::ErrorStatus setXScale(double scale);
    double textSize() const;
    Acad::ErrorStatus setTextSize(double size);
    double obliquingAngle() const;
    Acad::ErrorStatus setObliquingAngle(double angle);
    double priorSize() const;
    Acad::ErrorStatus setPriorSize(double size);
    // A style of a shape file (a linetype's shapes, SHAPE entities): it has
    // no name of its own.
    bool isShapeFile() const;
    Acad::ErrorStatus setIsShapeFile(bool shapeFile);
    AcDbObject* clone() const override { return new AcDbTextStyleTableRecord(*this); }

protected:
    AcDbTextStyleTableRecord(const AcDbTextStyleTableRecord&) = default;

private:
    std::wstring m_fileName, m_bigFontFileName;
    double m_xScale = 1.0, m_textSize = 0.0, m_oblique = 0.0, m_priorSize = 2.5;
    bool m_shapeFile = false;
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);

public:
    AcDbLinetypeTableRecord() = default;
    Acad::ErrorStatus comments(const ACHAR*& text) const;
    Acad::ErrorStatus setComments(const ACHAR* text);
    double patternLength() const;
    Acad::ErrorStatus setPatternLength(double length);
    int numDashes() const;
    Acad::ErrorStatus setNumDashes(int count);
    double dashLengthAt(int index) const;
    Acad::ErrorStatus setDashLengthAt(int index, double length);
    AcDbObject* clone() const override { return new AcDbLinetypeTableRecord(*this); }

protected:
    AcDbLinetypeTableRecord(const AcDbLinetypeTableRecord&) = default;

private:
    std::wstring m_comments;
    double m_patternLength = 0;
    std::vector<double> m_dashes;
};

class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbDimStyleTableRecord);

public:
    AcDbDimStyleTableRecord();
    double dimscale() const;
    Acad::ErrorStatus setDimscale(double v);
    double dimasz() const;
    Acad::ErrorStatus setDimasz(double v);
    double dimexe() const;
    Acad::ErrorStatus setDimexe(double v);
    int dimtad() const;
    Acad::ErrorStatus setDimtad(int v);
    double dimtxt() const;
    Acad::ErrorStatus setDimtxt(double v);
    AcCmColor dimclrd() const;
    Acad::ErrorStatus setDimclrd(const AcCmColor& v);
    AcCmColor dimclre() const;
    Acad::ErrorStatus setDimclre(const AcCmColor& v);
    AcCmColor dimclrt() const;
    Acad::ErrorStatus setDimclrt(const AcCmColor& v);
    AcDbObjectId dimtxsty() const;
    Acad::ErrorStatus setDimtxsty(AcDbObjectId v);
    // The block of a leader's arrowhead; null: the closed filled one.
    AcDbObjectId dimldrblk() const;
    Acad::ErrorStatus setDimldrblk(AcDbObjectId v);
    bool dimtih() const;
    Acad::ErrorStatus setDimtih(bool v);
    bool dimtoh() const;
    Acad::ErrorStatus setDimtoh(bool v);
    int dimtmove() const;
    Acad::ErrorStatus setDimtmove(int v);
    // Decimals of a length, its factor, zero suppression (4: leading, 8:
    // trailing zeros) and its prefix and suffix ("<>" stands for the value).
    int dimdec() const;
    Acad::ErrorStatus setDimdec(int v);
    double dimlfac() const;
    Acad::ErrorStatus setDimlfac(double v);
    int dimzin() const;
    Acad::ErrorStatus setDimzin(int v);
    AcString dimpost() const;
    Acad::ErrorStatus setDimpost(const ACHAR* v);
    AcDbObject* clone() const override { return new AcDbDimStyleTableRecord(*this); }

protected:
    AcDbDimStyleTableRecord(const AcDbDimStyleTableRecord&) = default;

private:
    double m_dimscale = 1.0, m_dimasz = 2.5, m_dimexe = 1.25, m_dimtxt = 2.5;
    int m_dimtad = 0, m_dimtmove = 0, m_dimdec = 4, m_dimzin = 8;
    double m_dimlfac = 1.0;
    std::wstring m_dimpost;
    AcCmColor m_dimclrd, m_dimclre, m_dimclrt;
    AcDbObjectId m_dimtxsty, m_dimldrblk;
    bool m_dimtih = true, m_dimtoh = true;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);

public:
    AcDbRegAppTableRecord() = default;
    AcDbObject* clone() const override { return new AcDbRegAppTableRecord(*this); }

protected:
    AcDbRegAppTableRecord(const AcDbRegAppTableRecord&) = default;
};

class AcDbUCSTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbUCSTableRecord);

public:
    AcDbUCSTableRecord() = default;
    AcGePoint3d origin() const;
    Acad::ErrorStatus setOrigin(const AcGePoint3d& p);
    AcGeVector3d xAxis() const;
    Acad::ErrorStatus setXAxis(const AcGeVector3d& v);
    AcGeVector3d yAxis() const;
    Acad::ErrorStatus setYAxis(const AcGeVector3d& v);
    AcDbObject* clone() const override { return new AcDbUCSTableRecord(*this); }

protected:
    AcDbUCSTableRecord(const AcDbUCSTableRecord&) = default;

private:
    AcGePoint3d m_origin;
    AcGeVector3d m_x{1, 0, 0}, m_y{0, 1, 0};
};

// A view: centre (world coordinates of the plan view), height and width.
class AcDbAbstractViewTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbAbstractViewTableRecord);

public:
    AcGePoint2d centerPoint() const;
    Acad::ErrorStatus setCenterPoint(const AcGePoint2d& p);
    double height() const;
    Acad::ErrorStatus setHeight(double h);
    double width() const;
    Acad::ErrorStatus setWidth(double w);

protected:
    AcDbAbstractViewTableRecord() = default;
    AcDbAbstractViewTableRecord(const AcDbAbstractViewTableRecord&) = default;

private:
    AcGePoint2d m_center;
    double m_height = 1.0, m_width = 1.0;
};

class AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbViewTableRecord);

public:
    AcDbViewTableRecord() = default;
    AcDbObject* clone() const override { return new AcDbViewTableRecord(*this); }

protected:
    AcDbViewTableRecord(const AcDbViewTableRecord&) = default;
};

class AcDbViewportTableRecord : public AcDbAbstractViewTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord);

public:
    AcDbViewportTableRecord() = default;
    AcDbObject* clone() const override { return new AcDbViewportTableRecord(*this); }

protected:
    AcDbViewportTableRecord(const AcDbViewportTableRecord&) = default;
};

// ---- tables ----------------------------------------------------------------------

class AcDbSymbolTable : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable);

public:
    // eOk or eKeyNotFound; erased records only when asked.
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                            bool openErased = false) const;
    bool has(const ACHAR* name) const;
    bool has(AcDbObjectId id) const;
    // The table must be open for write; the record named, of this table's
    // kind and not resident. A name in use gives eDuplicateRecordName. The
    // record becomes resident and open for write by the caller.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* record);
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                  bool skipErased = true) const;

    // Stand-in: the record ids in creation order, erased ones included (no open needed).
    const AcDbObjectIdArray& arxRecordIds() const { return m_records; }
    // The class of this table's records.
    virtual AcRxClass* arxRecordClass() const = 0;
    // Stand-in: a live record of the table named `name` other than `except`
    // (null when none), found through the name index.
    AcDbObjectId arxFindLive(const std::wstring& name, AcDbObjectId except = AcDbObjectId::kNull) const;
    // Stand-in: a record of the table took a new name.
    void arxRenamed(AcDbObjectId record, const std::wstring& name);

protected:
    AcDbSymbolTable() = default;
    virtual AcDbSymbolTableIterator* arxMakeIterator(bool atBeginning, bool skipErased) const = 0;

private:
    // Records by folded name, in creation order. A renamed record stays under
    // its old name too; look-ups check the name a record has now.
    std::vector<AcDbObjectId> candidates(const std::wstring& folded) const;
    AcDbObjectIdArray m_records;
    std::unordered_map<std::wstring, std::vector<AcDbObjectId>> m_byName;
};

// Typed look-ups of one table kind.
template <class Record, class Iterator>
class AcDbSymbolTableOf : public AcDbSymbolTable {
public:
    using AcDbSymbolTable::add;
    using AcDbSymbolTable::getAt;
    using AcDbSymbolTable::newIterator;
    Acad::ErrorStatus getAt(const ACHAR* name, Record*& record, AcDb::OpenMode mode, bool openErased = false) const {
        AcDbSymbolTableRecord* r = nullptr;
        Acad::ErrorStatus es = AcDbSymbolTable::getAt(name, r, mode, openErased);
        record = static_cast<Record*>(r);
        return es;
    }
    Acad::ErrorStatus add(Record* record) { return AcDbSymbolTable::add(static_cast<AcDbSymbolTableRecord*>(record)); }
    Acad::ErrorStatus add(AcDbObjectId& id, Record* record) {
        return AcDbSymbolTable::add(id, static_cast<AcDbSymbolTableRecord*>(record));
    }
    Acad::ErrorStatus newIterator(Iterator*& iterator, bool atBeginning = true, bool skipErased = true) const {
        AcDbSymbolTableIterator* it = nullptr;
        Acad::ErrorStatus es = AcDbSymbolTable::newIterator(it, atBeginning, skipErased);
        iterator = static_cast<Iterator*>(it);
        return es;
    }
    AcRxClass* arxRecordClass() const override { return Record::desc(); }

protected:
    AcDbSymbolTableIterator* arxMakeIterator(bool atBeginning, bool skipErased) const override {
        return new Iterator(objectId(), atBeginning, skipErased);
    }
};

// ---- iterators ---------------------------------------------------------------------

// Walks a table's records in creation order. The caller deletes it.
class AcDbSymbolTableIterator {
public:
    AcDbSymbolTableIterator(AcDbObjectId table, bool atBeginning, bool skipErased);
    virtual ~AcDbSymbolTableIterator();
    AcDbSymbolTableIterator(const AcDbSymbolTableIterator&) = delete;
    AcDbSymbolTableIterator& operator=(const AcDbSymbolTableIterator&) = delete;
    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const;
    void step(bool forward = true, bool skipErased = true);
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode, bool openErased = false) const;
    Acad::ErrorStatus seek(AcDbObjectId id);

protected:
    // Records the walk passes over (hidden layers).
    virtual bool arxSkips(const AcDbSymbolTableRecord* record) const { return false; }
    void arxSettle(bool forward, bool skipErased);

private:
    const AcDbObjectIdArray* records() const;
    AcDbObjectId m_table;
    int m_pos = 0;
    bool m_skipErased = true;
};

template <class Record>
class AcDbSymbolTableIteratorOf : public AcDbSymbolTableIterator {
public:
    using AcDbSymbolTableIterator::AcDbSymbolTableIterator;
    using AcDbSymbolTableIterator::getRecord;
    Acad::ErrorStatus getRecord(Record*& record, AcDb::OpenMode mode, bool openErased = false) const {
        AcDbSymbolTableRecord* r = nullptr;
        Acad::ErrorStatus es = AcDbSymbolTableIterator::getRecord(r, mode, openErased);
        record = static_cast<Record*>(r);
        return es;
    }
};

class AcDbBlockTableIterator : public AcDbSymbolTableIteratorOf<AcDbBlockTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbLayerTableIterator : public AcDbSymbolTableIteratorOf<AcDbLayerTableRecord> {
public:
    AcDbLayerTableIterator(AcDbObjectId table, bool atBeginning, bool skipErased);
    // Hidden layers are skipped unless this is switched off.
    void setSkipHidden(bool skip);
    bool getSkipHidden() const { return m_skipHidden; }

protected:
    bool arxSkips(const AcDbSymbolTableRecord* record) const override;

private:
    bool m_skipHidden = true;
    bool m_atBeginning;
};
class AcDbTextStyleTableIterator : public AcDbSymbolTableIteratorOf<AcDbTextStyleTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbLinetypeTableIterator : public AcDbSymbolTableIteratorOf<AcDbLinetypeTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbDimStyleTableIterator : public AcDbSymbolTableIteratorOf<AcDbDimStyleTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbRegAppTableIterator : public AcDbSymbolTableIteratorOf<AcDbRegAppTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbUCSTableIterator : public AcDbSymbolTableIteratorOf<AcDbUCSTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbViewTableIterator : public AcDbSymbolTableIteratorOf<AcDbViewTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};
class AcDbViewportTableIterator : public AcDbSymbolTableIteratorOf<AcDbViewportTableRecord> {
    using AcDbSymbolTableIteratorOf::AcDbSymbolTableIteratorOf;
};

#define QEV_SYMBOL_TABLE(TABLE, RECORD, ITERATOR)                  \
    class TABLE : public AcDbSymbolTableOf<RECORD, ITERATOR> {     \
        ACRX_DECLARE_MEMBERS(TABLE);                               \
                                                                   \
    public:                                                        \
        TABLE() = default;                                         \
    };
QEV_SYMBOL_TABLE(AcDbBlockTable, AcDbBlockTableRecord, AcDbBlockTableIterator)
QEV_SYMBOL_TABLE(AcDbLayerTable, AcDbLayerTableRecord, AcDbLayerTableIterator)
QEV_SYMBOL_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, AcDbTextStyleTableIterator)
QEV_SYMBOL_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, AcDbLinetypeTableIterator)
QEV_SYMBOL_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord, AcDbDimStyleTableIterator)
QEV_SYMBOL_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, AcDbRegAppTableIterator)
QEV_SYMBOL_TABLE(AcDbUCSTable, AcDbUCSTableRecord, AcDbUCSTableIterator)
QEV_SYMBOL_TABLE(AcDbViewTable, AcDbViewTableRecord, AcDbViewTableIterator)
QEV_SYMBOL_TABLE(AcDbViewportTable, AcDbViewportTableRecord, AcDbViewportTableIterator)
#undef QEV_SYMBOL_TABLE

// Walks a block's entities in append order. The caller deletes it.
class AcDbBlockTableRecordIterator {
public:
    AcDbBlockTableRecordIterator(AcDbObjectId block, bool atBeginning, bool skipErased);
    ~AcDbBlockTableRecordIterator();
    AcDbBlockTableRecordIterator(const AcDbBlockTableRecordIterator&) = delete;
    AcDbBlockTableRecordIterator& operator=(const AcDbBlockTableRecordIterator&) = delete;
    void start(bool atBeginning = true, bool skipErased = true);
    bool done() const;
    void step(bool forward = true, bool skipErased = true);
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
    AcDbObjectId entityId() const;
    Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool openErased = false) const;
    Acad::ErrorStatus seek(AcDbObjectId id);

private:
    const AcDbObjectIdArray* entities() const;
    void settle(bool forward);
    AcDbObjectId m_block;
    int m_pos = 0;
    bool m_skipErased = true;
};
