// Block references: placement, attributes, and the geometry of their
// definition seen through the block transform.
#include <cmath>

#include "arx/outline.h"
#include "dbimpl.h"

using namespace arxsim;

// Block references show a block definition's entities through one matrix: the definition's base
// point is moved to the origin, then the entities are scaled, rotated about Z, turned into the
// plane of the normal and moved to the position. blockTransform builds that matrix, and
// setBlockTransform takes a matrix apart again into position, normal, rotation and scale, so
// transformBy composes the two. Extents and outlines walk the definition with ForEachShown,
// multiplying the transforms of nested references, and then add the reference's own attributes.
// Appends are checked so that a definition never shows the block it is put into.
ACRX_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")

namespace {

// Deepest nesting that is followed; anything deeper adds nothing, which also ends a walk through
// blocks that reference each other.
constexpr int kMaxNesting = 32;

// Calls `fn(entity, transform)` for every entity a block shows through the
// transform: nested references are followed (their own attributes are
// handed over as they stand in the drawing), attribute definitions skipped.
template <typename Fn>
void ForEachShown(AcDbObjectId block, const AcGeMatrix3d& m, int depth, Fn&& fn) {
    auto* record = Peek<AcDbBlockTableRecord>(block);
    if (!record || depth > kMaxNesting) return;
    for (AcDbObjectId id : record->arxEntityIds()) {
        auto* entity = Peek<AcDbEntity>(id);
        if (!entity || entity->isErased() || entity->isKindOf(AcDbAttributeDefinition::desc())) continue;
        // A nested reference's attributes are stored where they stand in the containing block, so
        // they take `m` alone, not the nested reference's transform.
        if (auto* nested = AcDbBlockReference::cast(entity)) {
            for (AcDbObjectId aid : nested->arxAttributeIds()) {
                auto* attribute = Peek<AcDbAttribute>(aid);
                if (attribute && !attribute->isErased()) fn(attribute, m);
            }
            // Transforms multiply outward: a reference at (10,0) inside a block inserted at
            // (100,0), both unscaled and unrotated with base points at the origin, shows its
            // entities moved by (110,0).
            ForEachShown(nested->blockTableRecord(), m * nested->blockTransform(), depth + 1, fn);
            continue;
        }
        fn(entity, m);
    }
}

// The plane of the reference's normal as a rotation matrix.
AcGeMatrix3d PlaneMatrix(const AcGeVector3d& normal) {
    AcGeVector3d x, y;
    PlaneAxes(normal, x, y);
    AcGeMatrix3d m;
    // For a normal along world Z the arbitrary axis gives world X and Y, so this matrix is the
    // identity.
    m.setCoordSystem(AcGePoint3d::kOrigin, x, y, normal.normal());
    return m;
}

}  // namespace

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : m_position(position), m_block(blockTableRecord) {}

AcDbBlockReference::AcDbBlockReference(const AcDbBlockReference& other)
    : AcDbEntity(other),
      m_position(other.m_position),
      m_block(other.m_block),
      m_rotation(other.m_rotation),
      m_normal(other.m_normal),
      m_scale(other.m_scale) {}

AcDbBlockReference::~AcDbBlockReference() = default;

AcGePoint3d AcDbBlockReference::position() const {
    assertReadEnabled();
    return m_position;
}
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_position = p;
    return Acad::eOk;
}
AcDbObjectId AcDbBlockReference::blockTableRecord() const {
    assertReadEnabled();
    return m_block;
}
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block) {
    QEV_CHECK_WRITE();
    AcDbObject* rec = PeekObject(block);
    if (!rec || !rec->isKindOf(AcDbBlockTableRecord::desc())) return Acad::eInvalidInput;
    m_block = block;
    return Acad::eOk;
}
double AcDbBlockReference::rotation() const {
    assertReadEnabled();
    return m_rotation;
}
Acad::ErrorStatus AcDbBlockReference::setRotation(double angle) {
    QEV_CHECK_WRITE();
    m_rotation = angle;
    return Acad::eOk;
}
AcGeVector3d AcDbBlockReference::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}
AcGeScale3d AcDbBlockReference::scaleFactors() const {
    assertReadEnabled();
    return m_scale;
}
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
    QEV_CHECK_WRITE();
    if (scale.sx == 0 || scale.sy == 0 || scale.sz == 0) return Acad::eInvalidInput;
    m_scale = scale;
    return Acad::eOk;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    assertReadEnabled();
    AcGePoint3d origin;
    // Without a readable definition the base point stays at the origin.
    if (auto* record = Peek<AcDbBlockTableRecord>(m_block)) {
        InternalAccess internal;
        origin = record->origin();
    }
    // Read right to left. Example: base point (5,0,0), scale 2, rotation 0, normal Z, position
    // (100,0,0). The point (6,0,0) becomes (1,0,0), then (2,0,0), then (102,0,0).
    return AcGeMatrix3d::translation(m_position.asVector()) * PlaneMatrix(m_normal) *
           AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(m_scale) *
           AcGeMatrix3d::translation(-origin.asVector());
}

Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    AcGePoint3d origin;
    if (auto* record = Peek<AcDbBlockTableRecord>(m_block)) {
        InternalAccess internal;
        origin = record->origin();
    }
    // Placement without the origin shift, taken apart into its parts.
    AcGeMatrix3d placement = m * AcGeMatrix3d::translation(origin.asVector());
    AcGePoint3d pos;
    AcGeVector3d cx, cy, cz;
    placement.getCoordSystem(pos, cx, cy, cz);
    // For a matrix that blockTransform built, sx and sy come back positive. A single mirror comes
    // back as a flipped normal with a negative sz.
    AcGeVector3d n = cx.crossProduct(cy);
    if (n.isZeroLength() || cz.isZeroLength()) return Acad::eInvalidInput;
    n = n.normal();
    AcGeVector3d px, py;
    PlaneAxes(n, px, py);
    // The rotation is measured against the plane's own axes; atan2 yields -π..π, and the negative
    // half is folded into 0..2π below.
    double rot = std::atan2(cx.dotProduct(py), cx.dotProduct(px));
    AcGeVector3d xdir = px * std::cos(rot) + py * std::sin(rot);
    AcGeVector3d ydir = n.crossProduct(xdir);
    double sx = cx.length(), sy = cy.dotProduct(ydir), sz = cz.dotProduct(n);
    // Every member is assigned only after this check, so a refused matrix leaves the reference
    // unchanged.
    if (sx == 0 || sy == 0 || sz == 0) return Acad::eInvalidInput;
    m_position = pos;
    m_normal = n;
    m_rotation = rot < 0 ? rot + 2 * PI : rot;
    m_scale = AcGeScale3d(sx, sy, sz);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attribute) {
    AcDbObjectId id;
    return appendAttribute(id, attribute);
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute) {
    // The id is cleared first, so a caller sees null after any failure.
    id = AcDbObjectId::kNull;
    if (!attribute) return Acad::eNullObjectPointer;
    if (!database()) return Acad::eNotInDatabase;
    QEV_CHECK_WRITE();
    if (attribute->database()) return Acad::eAlreadyInDb;
    if (!WriteAllowed(database(), "appending an attribute")) return Acad::eLockViolation;
    // Unset properties take the drawing's defaults before the add, which makes this reference the
    // attribute's owner.
    attribute->applyUnsetDefaults(database());
    Acad::ErrorStatus es = database()->addAcDbObject(id, attribute, objectId());
    if (es == Acad::eOk) m_attributes.append(id);
    return es;
}

AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
    assertReadEnabled();
    return new AcDbObjectIterator(m_attributes);
}

void AcDbBlockReference::subErase(bool erasing) {
    // Erasing or unerasing the reference does the same to each of its attributes.
    for (AcDbObjectId id : m_attributes)
        if (AcDbObject* attribute = PeekObject(id)) ObjectAccess::SetErased(attribute, erasing);
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    AcGeMatrix3d before = blockTransform();
    // `m` is applied after the current placement. On failure nothing has moved, the attributes
    // included.
    Acad::ErrorStatus es = setBlockTransform(m * before);
    if (es != Acad::eOk) return es;
    // Attributes are kept in world coordinates apart from the definition, so each one takes the
    // same `m` directly.
    InternalAccess internal;  // the attributes move whether they are open or not
    for (AcDbObjectId id : m_attributes)
        if (auto* attribute = Peek<AcDbAttribute>(id)) attribute->transformBy(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    InternalAccess internal;
    ForEachShown(m_block, blockTransform(), 0, [&](const AcDbEntity* entity, const AcGeMatrix3d& m) {
        AcDbExtents e;
        // For a uniform scale that keeps right angles, the entity's own transformed copy gives its
        // exact box. Otherwise, or when that copy fails, the outline is transformed point by point
        // and boxed.
        if (m.isUniScaledOrtho()) {
            AcDbEntity* copy = nullptr;
            if (entity->getTransformedCopy(m, copy) == Acad::eOk) {
                if (copy->getGeomExtents(e) == Acad::eOk) extents.addExt(e);
                delete copy;
                return;
            }
        }
        Outline o;
        entity->arxOutline(o);
        o.transformBy(m);
        extents.addExt(o.extents());
    });
    for (AcDbObjectId id : m_attributes) {
        auto* attribute = Peek<AcDbAttribute>(id);
        AcDbExtents e;
        // Invisible attributes are left out of the extents, while the outline below keeps them.
        if (attribute && !attribute->isErased() && !attribute->isInvisible() && attribute->getGeomExtents(e) == Acad::eOk)
            extents.addExt(e);
    }
    // A definition with no shown entities and no qualifying attributes gives eInvalidExtents.
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

void AcDbBlockReference::arxOutline(Outline& outline) const {
    assertReadEnabled();
    InternalAccess internal;
    ForEachShown(m_block, blockTransform(), 0, [&](const AcDbEntity* entity, const AcGeMatrix3d& m) {
        Outline o;
        entity->arxOutline(o);
        o.transformBy(m);
        outline.append(o);
    });
    for (AcDbObjectId id : m_attributes) {
        auto* attribute = Peek<AcDbAttribute>(id);
        if (attribute && !attribute->isErased()) attribute->arxOutline(outline);
    }
}

namespace {
// Whether `block` shows `target`, itself or through nested references.
bool Shows(AcDbObjectId block, AcDbObjectId target, int depth) {
    // A block counts as showing itself, so a reference appended inside its own definition is
    // caught too.
    if (block == target) return true;
    auto* record = Peek<AcDbBlockTableRecord>(block);
    if (!record || depth > kMaxNesting) return false;
    for (AcDbObjectId id : record->arxEntityIds()) {
        auto* nested = Peek<AcDbBlockReference>(id);
        if (nested && !nested->isErased() && Shows(nested->blockTableRecord(), target, depth + 1)) return true;
    }
    return false;
}
}  // namespace

Acad::ErrorStatus AcDbBlockReference::arxCheckAppend(AcDbDatabase* db, AcDbObjectId owner) const {
    if (m_block.isNull()) return Acad::eNullObjectId;
    AcDbObject* record = PeekObject(m_block);
    if (!record || !record->isKindOf(AcDbBlockTableRecord::desc())) return Acad::eInvalidInput;
    if (record->database() != db) return Acad::eWrongDatabase;
    if (record->isErased()) return Acad::eWasErased;
    InternalAccess internal;
    // Example: appending to block A a reference to B, where B holds a reference to A, returns
    // eSelfReference.
    if (Shows(m_block, owner, 0)) return Acad::eSelfReference;
    return Acad::eOk;
}

const char* AcDbBlockReference::arxDegenerate() const {
    // An empty text means the append needs no Advisory.
    return m_scale.sx == 0 || m_scale.sy == 0 || m_scale.sz == 0 ? "a zero scale factor" : "";
}
