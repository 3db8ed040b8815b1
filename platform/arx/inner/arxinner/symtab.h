// What the stand-in's modules read and keep of symbol tables beyond the API,
// without opening anything: a record's stored name, a block's entities, a
// table's records and its index of names.
#pragma once
#include <string>

#include "arx/dbsymtb.h"

namespace arxsim {

struct SymbolTableAccess {
    static const std::wstring& Name(const AcDbSymbolTableRecord* record) { return record->m_name; }
    // In append order, erased ones included.
    static const AcDbObjectIdArray& EntityIds(const AcDbBlockTableRecord* block) { return block->m_entities; }
    // In creation order, erased ones included.
    static const AcDbObjectIdArray& RecordIds(const AcDbSymbolTable* table) { return table->m_records; }
    static AcRxClass* RecordClass(const AcDbSymbolTable* table) { return table->recordClass(); }
    // Gives a record a name as it stands (setName checks a user's first); a
    // resident record may not take the name of another live record of its
    // table.
    static Acad::ErrorStatus Rename(AcDbSymbolTableRecord* record, const std::wstring& name);
};

}  // namespace arxsim
