// Properties every entity has: layer, colour, linetype, lineweight,
// visibility; database defaults; transformed copies.
#include "arxinner/outline.h"
#include "dbimpl.h"

using namespace arxsim;

ACRX_DEFINE_MEMBERS(AcDbEntity, AcDbObject, L"")

AcDbEntity::AcDbEntity() = default;

namespace {

// Entities outside a database take the host's working database instead; the result can still be
// null, so every caller tests it before use.
AcDbDatabase* DatabaseFor(const AcDbEntity* e) {
    return e->database() ? e->database() : acdbHostApplicationServices()->workingDatabase();
}

}  // namespace

// Only the layer's object id is stored, so the name is looked up through RecordName on each call
// and follows any rename of the record.
AcString AcDbEntity::layer() const {
    assertReadEnabled();
    return AcString(RecordName(m_layer));
}

AcDbObjectId AcDbEntity::layerId() const {
    assertReadEnabled();
    return m_layer;
}

// Resolves the name in the layer table of the entity's own or the working database; an unknown
// name or a missing database returns eKeyNotFound and leaves the layer unchanged. Both bool
// arguments are ignored. Setting m_layerSet keeps the choice when applyUnsetDefaults runs later
// for the same database.
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool, bool) {
    QEV_CHECK_WRITE();
    AcDbDatabase* db = DatabaseFor(this);
    AcDbObjectId id = db ? FindRecord(db->layerTableId(), name) : AcDbObjectId::kNull;
    if (id.isNull()) return Acad::eKeyNotFound;
    m_layer = id;
    m_layerSet = true;
    return Acad::eOk;
}

// Accepts only a live layer table record. The record's database is not compared with the entity's
// here, but applyUnsetDefaults later replaces a layer that belongs to a different database.
Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool, bool) {
    QEV_CHECK_WRITE();
    AcDbObject* rec = PeekObject(id);
    if (!rec || !rec->isKindOf(AcDbLayerTableRecord::desc()) || rec->isErased()) return Acad::eKeyNotFound;
    m_layer = id;
    m_layerSet = true;
    return Acad::eOk;
}

AcCmColor AcDbEntity::color() const {
    assertReadEnabled();
    return m_color;
}

Adesk::UInt16 AcDbEntity::colorIndex() const {
    assertReadEnabled();
    return m_color.colorIndex();
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool) {
    QEV_CHECK_WRITE();
    m_color = color;
    m_colorSet = true;
    return Acad::eOk;
}

// The colour is built first and discarded on failure, so a rejected index leaves m_color
// unchanged; 256 passes the range test and 257 fails it.
Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 index, bool) {
    QEV_CHECK_WRITE();
    AcCmColor c;
    if (c.setColorIndex(index) != Acad::eOk || index > 256) return Acad::eInvalidInput;
    m_color = c;
    m_colorSet = true;
    return Acad::eOk;
}

AcString AcDbEntity::linetype() const {
    assertReadEnabled();
    return AcString(RecordName(m_linetype));
}

AcDbObjectId AcDbEntity::linetypeId() const {
    assertReadEnabled();
    return m_linetype;
}

// Works like the name form of setLayer, against the linetype table.
Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool) {
    QEV_CHECK_WRITE();
    AcDbDatabase* db = DatabaseFor(this);
    AcDbObjectId id = db ? FindRecord(db->linetypeTableId(), name) : AcDbObjectId::kNull;
    if (id.isNull()) return Acad::eKeyNotFound;
    m_linetype = id;
    m_linetypeSet = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool) {
    QEV_CHECK_WRITE();
    AcDbObject* rec = PeekObject(id);
    if (!rec || !rec->isKindOf(AcDbLinetypeTableRecord::desc()) || rec->isErased()) return Acad::eKeyNotFound;
    m_linetype = id;
    m_linetypeSet = true;
    return Acad::eOk;
}

double AcDbEntity::linetypeScale() const {
    assertReadEnabled();
    return m_ltscale;
}

// Written as !(scale > 0) so that zero, negative values and NaN are all rejected.
Acad::ErrorStatus AcDbEntity::setLinetypeScale(double scale, bool) {
    QEV_CHECK_WRITE();
    if (!(scale > 0)) return Acad::eInvalidInput;
    m_ltscale = scale;
    return Acad::eOk;
}

AcDb::LineWeight AcDbEntity::lineWeight() const {
    assertReadEnabled();
    return static_cast<AcDb::LineWeight>(m_lineweight);
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight weight, bool) {
    QEV_CHECK_WRITE();
    m_lineweight = static_cast<short>(weight);
    return Acad::eOk;
}

AcDb::Visibility AcDbEntity::visibility() const {
    assertReadEnabled();
    return m_invisible ? AcDb::kInvisible : AcDb::kVisible;
}

// Any value other than kVisible is stored as invisible.
Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility v, bool) {
    QEV_CHECK_WRITE();
    m_invisible = v != AcDb::kVisible;
    return Acad::eOk;
}

// The null test comes before the write check, so a null source reports eNullEntityPointer even on
// an entity that is not open for write. The set flags are copied as well, so properties that were
// still unset on the source stay open to applyUnsetDefaults here.
Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool) {
    if (!other) return Acad::eNullEntityPointer;
    QEV_CHECK_WRITE();
    other->assertReadEnabled();
    m_layer = other->m_layer;
    m_layerSet = other->m_layerSet;
    m_color = other->m_color;
    m_colorSet = other->m_colorSet;
    m_linetype = other->m_linetype;
    m_linetypeSet = other->m_linetypeSet;
    m_ltscale = other->m_ltscale;
    m_lineweight = other->m_lineweight;
    m_invisible = other->m_invisible;
    return Acad::eOk;
}

// Unlike applyUnsetDefaults, this overwrites every property, including linetype scale (back to
// 1.0) and lineweight, and marks all of them as set. It returns silently when the entity is not
// writable or no database can be found. kindDefaults then adds the subclass's own defaults.
void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
    if (assertWriteEnabled() != Acad::eOk) return;
    if (!db) db = DatabaseFor(this);
    if (!db) return;
    m_layer = db->clayer();
    m_color.setByLayer();
    m_linetype = db->byLayerLinetype();
    m_ltscale = 1.0;
    m_lineweight = AcDb::kLnWtByLayer;
    m_layerSet = m_colorSet = m_linetypeSet = true;
    kindDefaults(db, false);
}

// Fills in only what was never set, plus layer and linetype ids that belong to another database;
// colour has no database, so it is replaced only when unset. Linetype scale and lineweight are
// left alone. db must not be null, since it is dereferenced without a check.
void AcDbEntity::applyUnsetDefaults(AcDbDatabase* db) {
    if (!m_layerSet || m_layer.database() != db) m_layer = db->clayer();
    if (!m_colorSet) m_color.setByLayer();
    if (!m_linetypeSet || m_linetype.database() != db) m_linetype = db->byLayerLinetype();
    m_layerSet = m_colorSet = m_linetypeSet = true;
    kindDefaults(db, true);
}

// The base entity has no geometry to move; subclasses that can be transformed override this.
Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) {
    QEV_CHECK_WRITE();
    return Acad::eNotApplicable;
}

// copy is cleared first, so every failure path leaves it null. The clone is deleted if its
// transform fails; on success the caller owns it.
Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const {
    copy = nullptr;
    assertReadEnabled();
    AcDbEntity* c = AcDbEntity::cast(clone());
    if (!c) return Acad::eNotApplicable;
    Acad::ErrorStatus es = c->transformBy(m);
    if (es != Acad::eOk) {
        delete c;
        return es;
    }
    copy = c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents&) const {
    assertReadEnabled();
    return Acad::eInvalidExtents;
}

// Draws the rectangle spanned by the extents. For extents (0,0,0) to (2,1,3) the path is (0,0,0),
// (2,0,0), (2,1,3), (0,1,0), (0,0,0). An entity without extents adds nothing.
void AcDbEntity::getOutline(Outline& outline) const {
    AcDbExtents e;
    if (getGeomExtents(e) != Acad::eOk) return;
    AcGePoint3d a = e.minPoint(), b = e.maxPoint();
    outline.addPath({a, AcGePoint3d(b.x, a.y, a.z), b, AcGePoint3d(a.x, b.y, a.z), a});
}
