// The drawing library's symbol-table layer.
#include "SymbolTables.h"

namespace {

// Each public function passes null here unless the caller gives a database, so this picks the
// working database; that can still be null, which OpenTable checks.
AcDbDatabase* DatabaseOr(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }

// Opens the table of a record class without a word; the status tells why not.
AcDbSymbolTable* OpenTable(AcRxClass* recordClass, AcDb::OpenMode mode, AcDbDatabase* db, Acad::ErrorStatus& es) {
    db = DatabaseOr(db);
    if (!db) {
        es = Acad::eNoDatabase;
        return nullptr;
    }
    AcDbSymbolTable* table = nullptr;
    // The lambda takes a null pointer of the concrete table type only to pick the matching
    // getSymbolTable overload, then stores the opened table upcast in table.
    auto open = [&](auto* typed) {
        es = db->getSymbolTable(typed, mode);
        table = typed;
    };
    // Record classes are compared by descriptor identity, so a class derived from one of the nine
    // record classes matches none of them and gives eInvalidInput.
    if (recordClass == AcDbBlockTableRecord::desc())
        open(static_cast<AcDbBlockTable*>(nullptr));
    else if (recordClass == AcDbDimStyleTableRecord::desc())
        open(static_cast<AcDbDimStyleTable*>(nullptr));
    else if (recordClass == AcDbLayerTableRecord::desc())
        open(static_cast<AcDbLayerTable*>(nullptr));
    else if (recordClass == AcDbLinetypeTableRecord::desc())
        open(static_cast<AcDbLinetypeTable*>(nullptr));
    else if (recordClass == AcDbTextStyleTableRecord::desc())
        open(static_cast<AcDbTextStyleTable*>(nullptr));
    else if (recordClass == AcDbRegAppTableRecord::desc())
        open(static_cast<AcDbRegAppTable*>(nullptr));
    else if (recordClass == AcDbUCSTableRecord::desc())
        open(static_cast<AcDbUCSTable*>(nullptr));
    else if (recordClass == AcDbViewTableRecord::desc())
        open(static_cast<AcDbViewTable*>(nullptr));
    else if (recordClass == AcDbViewportTableRecord::desc())
        open(static_cast<AcDbViewportTable*>(nullptr));
    else
        es = Acad::eInvalidInput;
    // The status, not the pointer, decides the result, so a caller only ever sees a table when the
    // open reported eOk.
    return es == Acad::eOk ? table : nullptr;
}

// The four variables of a new dimension style without a base.
void SetNewDimStyleDefaults(AcDbDimStyleTableRecord* style) {
    style->setDimasz(3.0);
    style->setDimexe(3.0);
    style->setDimtad(1);
    style->setDimtxt(3.0);
}

// Adds a new record to an open table, silently: the id, or null with the
// record deleted.
AcDbObjectId AddQuietly(AcDbSymbolTable* table, AcDbSymbolTableRecord* record) {
    // id is only meaningful after a successful add; the record is closed only once the table has
    // accepted it, since the database then owns it.
    AcDbObjectId id;
    if (table->add(id, record) != Acad::eOk) {
        delete record;
        return AcDbObjectId::kNull;
    }
    record->close();
    return id;
}

// The id of `name` in the working database's table of `recordClass`, or a
// new record made by `make` (named there, silently); null when nothing
// could be had.
template <typename Make>
AcDbObjectId GetOrCreate(AcRxClass* recordClass, const CString& name, Make make) {
    Acad::ErrorStatus es;
    // The table is opened for write even when the name already exists, because a missing name must
    // be added under the same open.
    AcDbSymbolTable* table = OpenTable(recordClass, AcDb::kForWrite, nullptr, es);
    if (!table) return AcDbObjectId::kNull;
    AcDbObjectId id;
    // Any getAt failure leads to creating a record. Example: GetOrCreateLayer("WALL", 1) on a
    // drawing without WALL adds a layer of colour 1; a second call returns the same id and ignores
    // its colour.
    if (table->getAt(name, id) != Acad::eOk) {
        AcDbSymbolTableRecord* record = make();
        if (record->setName(name) == Acad::eOk)
            id = AddQuietly(table, record);
        else
            delete record;
    }
    table->close();
    return id;
}

}  // namespace

void PrintArxError(Acad::ErrorStatus es) {
    // Nothing is printed for eOk, so callers can pass any status straight through.
    if (es != Acad::eOk) acutPrintf(L"\nARX ERROR: %s", acadErrorStatusText(es));
}

int ShowAlert(const CString& text) { return AfxMessageBox(text, MB_ICONEXCLAMATION); }

Acad::ErrorStatus GetSymbolName(AcDbObjectId& id, CString& name) {
    if (id.isNull()) {
        name = L"AcDbObjectId::kNull";
        return Acad::eNullObjectId;
    }
    AcDbSymbolTableRecord* record = nullptr;
    // Opening as the base record class fails for an object that is no symbol-table record; that
    // status is printed, but the caller gets eInvalidInput in its place.
    Acad::ErrorStatus es = acdbOpenObject(record, id, AcDb::kForRead);
    if (es != Acad::eOk) {
        PrintArxError(es);
        return Acad::eInvalidInput;
    }
    const ACHAR* text = nullptr;
    // The name text belongs to the record, so it is copied into name before the record is closed.
    record->getName(text);
    name = text;
    record->close();
    return Acad::eOk;
}

AcDbSymbolTable* OpenSymbolTable(AcRxClass* recordClass, AcDb::OpenMode mode, AcDbDatabase* db) {
    Acad::ErrorStatus es;
    // The caller must close the table returned.
    AcDbSymbolTable* table = OpenTable(recordClass, mode, db, es);
    if (!table) PrintArxError(es);
    return table;
}

Acad::ErrorStatus GetSymbolId(AcRxClass* recordClass, const CString& name, AcDbObjectId& id, AcDbDatabase* db) {
    Acad::ErrorStatus es;
    AcDbSymbolTable* table = OpenTable(recordClass, AcDb::kForRead, db, es);
    // Any failure to open the table is folded into eInvalidInput, while a missing name comes back
    // as getAt's own status.
    if (!table) return Acad::eInvalidInput;
    es = table->getAt(name, id);
    table->close();
    return es;
}

bool SymbolExists(AcRxClass* recordClass, const CString& name, AcDbDatabase* db) {
    Acad::ErrorStatus es;
    AcDbSymbolTable* table = OpenTable(recordClass, AcDb::kForRead, db, es);
    if (!table) return false;
    // has gives no status, so a missing name and a table that cannot be opened both give false.
    bool exists = table->has(name);
    table->close();
    return exists;
}

Acad::ErrorStatus CollectSymbolIds(AcRxClass* recordClass, AcDbObjectIdArray& ids, AcDbDatabase* db) {
    Acad::ErrorStatus es;
    AcDbSymbolTable* table = OpenTable(recordClass, AcDb::kForRead, db, es);
    if (!table) return Acad::eInvalidInput;
    AcDbSymbolTableIterator* it = nullptr;
    // The two true arguments start at the first record and skip erased records.
    if (table->newIterator(it, true, true) != Acad::eOk || !it) {
        table->close();
        return Acad::eInvalidInput;
    }
    // setSkipHidden exists only on the layer iterator; the cast is taken only when OpenTable has
    // opened the layer table.
    if (recordClass == AcDbLayerTableRecord::desc()) static_cast<AcDbLayerTableIterator*>(it)->setSkipHidden(false);
    // Erased records are skipped at each step; a record whose id cannot be read is left out
    // without ending the walk. ids is appended to, never cleared.
    for (; !it->done(); it->step(true, true)) {
        AcDbObjectId id;
        if (it->getRecordId(id) == Acad::eOk) ids.append(id);
    }
    delete it;
    table->close();
    return Acad::eOk;
}

Acad::ErrorStatus AddSymbolRecord(AcDbSymbolTable* table, AcDbSymbolTableRecord* record) {
    // Unlike AddToSymbolTable, nothing is printed and the table stays open for the caller.
    Acad::ErrorStatus es = table->add(record);
    if (es != Acad::eOk)
        delete record;
    else
        record->close();
    return es;
}

bool AddToSymbolTable(AcDbSymbolTableRecord* record) {
    // isA gives the exact class that OpenTable matches against the nine. Every path ends with the
    // record owned by the database or deleted, so the caller must not use it afterwards.
    AcDbSymbolTable* table = OpenSymbolTable(record->isA(), AcDb::kForWrite);
    if (!table) {
        delete record;
        return false;
    }
    Acad::ErrorStatus es = table->add(record);
    if (es != Acad::eOk) {
        PrintArxError(es);
        delete record;
    } else {
        record->close();
    }
    table->close();
    return es == Acad::eOk;
}

Acad::ErrorStatus SetSymbolName(AcDbSymbolTableRecord* record, const CString& name) {
    Acad::ErrorStatus es = record->setName(name);
    if (es != Acad::eOk) {
        PrintArxError(es);
        CString text;
        text.Format(L"Invalid Symbol Name: \"%s\"", name.GetString());
        ShowAlert(text);
        // A new record is not yet database-resident and is left for the caller to delete, as
        // AddNamed does.
        if (record->isDatabaseResident()) record->close();
    }
    return es;
}

Acad::ErrorStatus RenameSymbol(AcDbObjectId id, const CString& name) {
    AcDbSymbolTableRecord* record = nullptr;
    // Opening as the base record class lets a record of any of the nine tables be renamed; the
    // record is closed whether setName succeeded or not.
    Acad::ErrorStatus es = acdbOpenObject(record, id, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    es = record->setName(name);
    record->close();
    return es;
}

namespace {
// The pattern of the creators with a bool result: an existing name counts
// as success; a new record is named, filled and added.
template <typename Record, typename Fill>
bool AddNamed(const CString& name, Fill fill) {
    // An existing record is not changed, so a layer already present in another colour keeps that
    // colour and still counts as success.
    if (SymbolExists(Record::desc(), name)) return true;
    auto* record = new Record();
    // The refusal has already been reported by SetSymbolName; the record is new, so it is deleted
    // here.
    if (SetSymbolName(record, name) != Acad::eOk) {
        delete record;
        return false;
    }
    fill(record);
    // From here AddToSymbolTable reopens the table by the record's class and takes the record,
    // adding or deleting it.
    return AddToSymbolTable(record);
}

AcCmColor ColorOf(Adesk::UInt16 index) {
    AcCmColor color;
    color.setColorIndex(index);
    return color;
}
}  // namespace

bool AddLayer(const CString& name, Adesk::UInt16 colorIndex) {
    // Only the colour is set; everything else keeps the new layer record's defaults.
    return AddNamed<AcDbLayerTableRecord>(name, [&](AcDbLayerTableRecord* layer) { layer->setColor(ColorOf(colorIndex)); });
}

bool AddTextStyle(const CString& name, const CString& fontFileName, double xScale) {
    return AddNamed<AcDbTextStyleTableRecord>(name, [&](AcDbTextStyleTableRecord* style) {
        style->setFileName(fontFileName);
        style->setXScale(xScale);
    });
}

bool AddDimStyle(const CString& name, Adesk::UInt16 colorIndex, AcDbObjectId textStyleId) {
    return AddNamed<AcDbDimStyleTableRecord>(name, [&](AcDbDimStyleTableRecord* style) {
        // One colour serves dimension lines, extension lines and text; DIMTIH and DIMTOH off align
        // the text with the dimension line inside and outside the extension lines.
        AcCmColor color = ColorOf(colorIndex);
        style->setDimclrd(color);
        style->setDimclre(color);
        style->setDimtxsty(textStyleId);
        style->setDimtih(false);
        style->setDimtoh(false);
        style->setDimtxt(2.0);
        style->setDimclrt(color);
    });
}

AcDbObjectId GetOrCreateLayer(const CString& name, Adesk::UInt16 colorIndex) {
    return GetOrCreate(AcDbLayerTableRecord::desc(), name, [&] {
        auto* layer = new AcDbLayerTableRecord();
        layer->setColor(ColorOf(colorIndex));
        return layer;
    });
}

AcDbObjectId GetOrCreateTextStyle(const CString& name, const CString& fontFileName, double xScale) {
    return GetOrCreate(AcDbTextStyleTableRecord::desc(), name, [&] {
        auto* style = new AcDbTextStyleTableRecord();
        style->setFileName(fontFileName);
        style->setXScale(xScale);
        return style;
    });
}

// Once the style exists, later calls return it with whatever font and scale it has in the drawing.
AcDbObjectId GetTableTextStyle() { return GetOrCreateTextStyle(L"OSTREL", L"宋体", 0.8); }

AcDbObjectId GetTextStyleId(const CString& name) {
    AcDbObjectId id;
    if (GetSymbolId(AcDbTextStyleTableRecord::desc(), name, id) != Acad::eOk) return AcDbObjectId::kNull;
    return id;
}

namespace {
// Makes a style current; a style that could not be had leaves the current one.
void MakeCurrentDimStyle(AcDbObjectId id) {
    // A null id leaves the drawing's current dimension style as it was.
    if (!id.isNull()) acdbHostApplicationServices()->workingDatabase()->setDimstyle(id);
}
}  // namespace

AcDbObjectId GetOrCreateDimStyle(const CString& name) {
    AcDbObjectId id = GetOrCreate(AcDbDimStyleTableRecord::desc(), name, [] {
        auto* style = new AcDbDimStyleTableRecord();
        SetNewDimStyleDefaults(style);
        return style;
    });
    // The style is made current whether it was found or just created.
    MakeCurrentDimStyle(id);
    return id;
}

AcDbObjectId GetOrCreateDimStyle(const CString& name, const CString& baseName, double scale) {
    AcDbObjectId id;
    Acad::ErrorStatus es;
    if (auto* table = static_cast<AcDbDimStyleTable*>(
            OpenTable(AcDbDimStyleTableRecord::desc(), AcDb::kForWrite, nullptr, es))) {
        AcDbDimStyleTableRecord* base = nullptr;
        if (table->getAt(name, id) == Acad::eOk) {
            // an existing style is used unchanged
        } else if (table->has(baseName)) {
            // A base that cannot be opened gives no style at all.
            if (table->getAt(baseName, base, AcDb::kForWrite) == Acad::eOk) {
                // clone gives a new record carrying all of the base's variables, so only name and
                // DIMSCALE differ. Example: name "D50", base "STD", scale 50 gives a copy of STD
                // named D50 with DIMSCALE 50.
                auto* copy = static_cast<AcDbDimStyleTableRecord*>(base->clone());
                if (copy && copy->setName(name) == Acad::eOk) {
                    copy->setDimscale(scale);
                    id = AddQuietly(table, copy);
                } else {
                    delete copy;
                }
                // The base is closed only after the copy has been added or deleted.
                base->close();
            }
        } else {
            // Without a base the scale is not written into the style, only into the system
            // variable below.
            auto* style = new AcDbDimStyleTableRecord();
            SetNewDimStyleDefaults(style);
            if (style->setName(name) == Acad::eOk)
                id = AddQuietly(table, style);
            else
                delete style;
        }
        table->close();
    }
    MakeCurrentDimStyle(id);
    // The variable follows the last frame's scale, whatever became of the style.
    resbuf value;
    // A single real value with no chain, the form acedSetVar takes for a real system variable.
    value.restype = RTREAL;
    value.resval.rreal = scale;
    value.rbnext = nullptr;
    // The status of acedSetVar is not checked; the id is returned regardless.
    acedSetVar(L"dimscale", &value);
    return id;
}
