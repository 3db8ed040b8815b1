// Attribute maps of block references: a frame's title block and every row
// of a table are references whose attributes hold the plug-in's data. The
// rest of the plug-in reads and writes attribute values only through these.
//
// An attribute map is a CMapStringToString from tag to text; tags compare
// exactly, case included ("MatKind" and "MATKIND" are two tags). Values are
// stored as they stand. None of these takes a document lock: a caller outside
// a command holds one around them.
#pragma once
#include "StdAfx.h"

#include <functional>
#include <vector>

// 0, or -1 when the reference cannot be opened for read. The map is emptied
// first in every case, then gets tag -> text of every attribute in the
// reference's order (of two attributes with one tag the later one wins).
int GetBlockAttributes(AcDbObjectId refId, CMapStringToString& attributes);

// 0, or -1 when the reference cannot be opened for write. Every attribute
// whose tag is a key of the map takes the map's value; other attributes stay
// and keys without an attribute are ignored.
int SetBlockAttributes(AcDbObjectId refId, CMapStringToString& attributes);

// A new reference of the block at `point` in model space of the working
// drawing, on `layer` (an unknown layer leaves it on the current one,
// silently), with `scale`, and with one attribute per non-constant attribute
// definition: the map's value for its tag, else the definition's default
// (a null map counts as empty). `newRefId` receives the reference's id. When
// the definition id is null, model space cannot be opened or the append is
// refused, the reference is dropped, nothing is added and `newRefId` is null.
void InsertBlockWithAttributes(AcDbObjectId* newRefId, const AcGePoint3d& point, AcDbObjectId blockId,
                               const AcGeScale3d& scale, CMapStringToString* attributes, CString layer);

// Appends the block's non-constant attribute definitions (those a reference
// gets attributes of), opened for read, in drawing order; the caller closes
// them. False when the block does not open.
bool OpenAttributeDefinitions(AcDbObjectId blockId, std::vector<AcDbAttributeDefinition*>& definitions);

// Inserts references of one block one after another, as
// InsertBlockWithAttributes does each: model space, the block's attribute
// definitions and the layer are looked up once for all of them (a table of
// many rows). Model space stays open for write and the definitions for read
// while the inserter lives.
class CBlockInserter {
public:
    CBlockInserter(AcDbObjectId blockId, const CString& layer);
    ~CBlockInserter();
    CBlockInserter(const CBlockInserter&) = delete;
    CBlockInserter& operator=(const CBlockInserter&) = delete;
    // The new reference's id, null when it could not be added. `each` sees
    // every new attribute while it is still open for write.
    AcDbObjectId Insert(const AcGePoint3d& point, const AcGeScale3d& scale, const CMapStringToString* attributes,
                        const std::function<void(AcDbAttribute*)>& each = nullptr);

private:
    AcDbObjectId m_blockId, m_layerId;
    AcDbBlockTableRecord* m_space = nullptr;
    std::vector<AcDbAttributeDefinition*> m_definitions;  // the non-constant ones, open for read
};

// Adds to `ref` (resident, open for write) one attribute per non-constant
// attribute definition of the block, placed by the reference's transform,
// with the map's value for its tag or the definition's default (a null map
// counts as empty). 0, or -1 without a reference or when the block
// definition cannot be opened.
int AppendAttributesFromDefinition(AcDbBlockReference* ref, AcDbObjectId blockId, CMapStringToString* attributes);

// Makes sure the working drawing has a block definition `blockName`: an
// existing one (any letter case) is used as it is and the file is not read;
// otherwise the drawing file is read and inserted as that block. `blockId`
// receives the definition's id, or stays null when neither gives a block
// (the message says why).
void EnsureBlockFromDwg(CString path, CString blockName, AcDbObjectId* blockId);

// The reference's scale factors and insertion point; both unchanged when it
// cannot be opened.
void GetBlockScale(AcDbObjectId refId, AcGeScale3d& scale, AcGePoint3d& point);
