// Block references: placement, attributes, and the geometry of their
// definition seen through the block transform.
#include <algorithm>
#include <cmath>
#include <set>

#include "arxinner/outline.h"
#include "dbimpl.h"
#include "arxinner/symtab.h"
#include "arxinner/entity.h"

using namespace arxsim;

ACRX_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")

namespace {

constexpr int kMaxNesting = 32;

// Calls `fn(entity, transform)` for every entity a block shows through the
// transform: nested references are followed, each copy of them (their own
// attributes are handed over as they stand in the drawing), attribute
// definitions skipped.
template <typename Fn>
void ForEachShown(AcDbObjectId block, const AcGeMatrix3d& m, int depth, Fn&& fn) {
    auto* record = Peek<AcDbBlockTableRecord>(block);
    if (!record || depth > kMaxNesting) return;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) {
        auto* entity = Peek<AcDbEntity>(id);
        if (!entity || entity->isErased() || entity->isKindOf(AcDbAttributeDefinition::desc())) continue;
        if (auto* nested = AcDbBlockReference::cast(entity)) {
            for (AcDbObjectId aid : arxsim::EntityAccess::AttributeIds(nested)) {
                auto* attribute = Peek<AcDbAttribute>(aid);
                if (attribute && !attribute->isErased()) fn(attribute, m);
            }
            arxsim::EntityAccess::Copies(nested).forEach([&](const AcGeVector3d& move) {
                ForEachShown(nested->blockTableRecord(), m * AcGeMatrix3d::translation(move) * nested->blockTransform(),
                             depth + 1, fn);
                return true;
            });
            continue;
        }
        fn(entity, m);
    }
}

const AcDbExtents& DefinitionExtents(AcDbObjectId block);

// Whether two boxes meet in the plan.
bool MeetInPlan(const AcDbExtents& a, const AcDbExtents& b) {
    return !a.isEmpty() && !b.isEmpty() && a.minPoint().x <= b.maxPoint().x && b.minPoint().x <= a.maxPoint().x &&
           a.minPoint().y <= b.maxPoint().y && b.minPoint().y <= a.maxPoint().y;
}

// How many copies of references a look near a region walks at most: past
// it, copies so crowded that thousands meet a pick's reach are passed over.
constexpr long kCopiesNear = 100000;

// ForEachShown of the entities whose boxes meet `region` in the plan:
// nested references (each copy) whose definition's box stays clear of it
// are passed over whole, and only `copiesLeft` copies are walked.
template <typename Fn>
void ForEachShownNear(AcDbObjectId block, const AcGeMatrix3d& m, int depth, const AcDbExtents& region, long& copiesLeft,
                      Fn&& fn) {
    auto* record = Peek<AcDbBlockTableRecord>(block);
    if (!record || depth > kMaxNesting || copiesLeft <= 0) return;
    auto near = [&](const AcDbEntity* e, const AcGeMatrix3d& through) {
        AcDbExtents box;
        if (e->getGeomExtents(box) != Acad::eOk) return true;  // measured by its outline
        box.transformBy(through);
        return MeetInPlan(box, region);
    };
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) {
        auto* entity = Peek<AcDbEntity>(id);
        if (!entity || entity->isErased() || entity->isKindOf(AcDbAttributeDefinition::desc())) continue;
        if (auto* nested = AcDbBlockReference::cast(entity)) {
            for (AcDbObjectId aid : arxsim::EntityAccess::AttributeIds(nested)) {
                auto* attribute = Peek<AcDbAttribute>(aid);
                if (attribute && !attribute->isErased() && near(attribute, m)) fn(attribute, m);
            }
            const AcGeMatrix3d first = m * nested->blockTransform();
            AcDbExtents box = DefinitionExtents(nested->blockTableRecord());
            box.transformBy(first);
            arxsim::EntityAccess::Copies(nested).through(m).forEachMeeting(box, region, [&](const AcGeVector3d& move) {
                ForEachShownNear(nested->blockTableRecord(), AcGeMatrix3d::translation(move) * first, depth + 1, region,
                                 copiesLeft, fn);
                return --copiesLeft > 0;
            });
            continue;
        }
        if (near(entity, m)) fn(entity, m);
    }
}

// Whether the matrix takes each axis onto an axis (quarter turns, mirrors,
// scales): the box of a transformed box's corners is then exactly the box
// of what the transformed box holds.
bool KeepsAxes(const AcGeMatrix3d& m) {
    for (int c = 0; c < 3; ++c) {
        double largest = 0, sum = 0;
        for (int r = 0; r < 3; ++r) {
            largest = std::max(largest, std::fabs(m.entry[r][c]));
            sum += std::fabs(m.entry[r][c]);
        }
        if (sum - largest > 1e-12 * largest) return false;
    }
    return true;
}

AcDbExtents Transformed(AcDbExtents box, const AcGeMatrix3d& m) {
    box.transformBy(m);
    return box;
}

// An entity's extents through `m`: its own, of a transformed copy, when `m`
// keeps shapes; else those of its outline.
AcDbExtents EntityExtentsThrough(const AcDbEntity& entity, const AcGeMatrix3d& m) {
    AcDbExtents e;
    if (m.isUniScaledOrtho()) {
        AcDbEntity* copy = nullptr;
        if (entity.getTransformedCopy(m, copy) == Acad::eOk) {
            if (copy->getGeomExtents(e) != Acad::eOk) e = AcDbExtents();
            delete copy;
            return e;
        }
    }
    Outline o;
    arxsim::EntityAccess::GetOutline(&entity, o);
    o.transformBy(m);
    return o.extents();
}

AcDbExtents ReferenceExtentsThrough(const AcDbBlockReference& ref, const AcGeMatrix3d& outer, bool exact);

// The extents of a definition's own entities, its nested references by
// their definitions' extents (kept by now, or left out when they are being
// worked out: a definition that shows itself).
AcDbExtents MeasureDefinition(const AcDbBlockTableRecord& record) {
    AcDbExtents extents;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(&record)) {
        auto* entity = Peek<AcDbEntity>(id);
        if (!entity || entity->isErased() || entity->isKindOf(AcDbAttributeDefinition::desc())) continue;
        AcDbExtents e;
        if (auto* nested = AcDbBlockReference::cast(entity))
            extents.addExt(ReferenceExtentsThrough(*nested, AcGeMatrix3d(), false));
        else if (entity->getGeomExtents(e) == Acad::eOk)
            extents.addExt(e);
    }
    return extents;
}

// What a block definition shows, in its own coordinates: worked out once
// while the drawing stands still, so a reference costs a box transform
// whatever its definition holds (a definition inserting another ten times,
// eight deep, holds a hundred million lines). The definitions below it are
// worked out first, deepest first, without recursion: a chain of blocks
// may be thousands deep.
const AcDbExtents& DefinitionExtents(AcDbObjectId block) {
    static const AcDbExtents none;
    auto* record = Peek<AcDbBlockTableRecord>(block);
    AcDbDatabase* db = record ? record->database() : nullptr;
    if (!db) return none;
    auto* impl = db->impl();
    auto& definitions = impl->definitionExtents;
    {
        auto& kept = definitions[block];
        if (kept.generation == impl->generation) return kept.extents;
        if (kept.working) return none;
        kept.working = true;
    }
    struct Step {
        const AcDbBlockTableRecord* record;
        int next;  // the entity to look at next
    };
    std::vector<Step> stack{{record, 0}};
    while (!stack.empty()) {
        const AcDbBlockTableRecord* current = stack.back().record;
        const AcDbObjectIdArray& ids = arxsim::SymbolTableAccess::EntityIds(current);
        const AcDbBlockTableRecord* below = nullptr;
        for (int& next = stack.back().next; next < ids.length() && !below;) {
            auto* nested = Peek<AcDbBlockReference>(ids[next++]);
            if (!nested || nested->isErased()) continue;
            auto* child = Peek<AcDbBlockTableRecord>(nested->blockTableRecord());
            if (!child) continue;
            auto& kept = definitions[child->objectId()];
            if (kept.working || kept.generation == impl->generation) continue;
            kept.working = true;
            below = child;
        }
        if (below) {
            stack.push_back({below, 0});
            continue;
        }
        AcDbExtents extents = MeasureDefinition(*current);
        auto& kept = definitions[current->objectId()];
        kept = {impl->generation, false, extents};
        ++impl->definitionExtentsWorkedOut;
        stack.pop_back();
    }
    return definitions[block].extents;
}

// A reference's extents (every copy, and its attributes) in the coordinates
// `outer` takes it to. When `exact` and the placement turns axes off the
// axes, each entity of the definition is measured through it (nested
// references by their definitions' boxes); otherwise the definition's box
// is transformed, which is exact for placements that keep the axes.
AcDbExtents ReferenceExtentsThrough(const AcDbBlockReference& ref, const AcGeMatrix3d& outer, bool exact) {
    AcGeMatrix3d m = outer * ref.blockTransform();
    AcDbExtents one;
    if (!exact || KeepsAxes(m)) {
        one = Transformed(DefinitionExtents(ref.blockTableRecord()), m);
    } else if (auto* record = Peek<AcDbBlockTableRecord>(ref.blockTableRecord())) {
        for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) {
            auto* entity = Peek<AcDbEntity>(id);
            if (!entity || entity->isErased() || entity->isKindOf(AcDbAttributeDefinition::desc())) continue;
            if (auto* nested = AcDbBlockReference::cast(entity))
                one.addExt(ReferenceExtentsThrough(*nested, m, false));
            else
                one.addExt(EntityExtentsThrough(*entity, m));
        }
    }
    for (AcDbObjectId id : arxsim::EntityAccess::AttributeIds(&ref)) {
        auto* attribute = Peek<AcDbAttribute>(id);
        AcDbExtents e;
        if (attribute && !attribute->isErased() && !attribute->isInvisible() && attribute->getGeomExtents(e) == Acad::eOk)
            one.addExt(Transformed(e, outer));
    }
    return arxsim::EntityAccess::Copies(&ref).through(outer).spread(one);
}

}  // namespace

AcDbExtents arxsim::ReferenceExtentsIn(const AcDbBlockReference& ref, const AcGeMatrix3d& outer) {
    return ReferenceExtentsThrough(ref, outer, true);
}

namespace {

// The plane of the reference's normal as a rotation matrix.
AcGeMatrix3d PlaneMatrix(const AcGeVector3d& normal) {
    AcGeVector3d x, y;
    PlaneAxes(normal, x, y);
    AcGeMatrix3d m;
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
    if (auto* record = Peek<AcDbBlockTableRecord>(m_block)) {
        InternalAccess internal;
        origin = record->origin();
    }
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
    AcGeVector3d n = cx.crossProduct(cy);
    if (n.isZeroLength() || cz.isZeroLength()) return Acad::eInvalidInput;
    n = n.normal();
    AcGeVector3d px, py;
    PlaneAxes(n, px, py);
    double rot = std::atan2(cx.dotProduct(py), cx.dotProduct(px));
    AcGeVector3d xdir = px * std::cos(rot) + py * std::sin(rot);
    AcGeVector3d ydir = n.crossProduct(xdir);
    double sx = cx.length(), sy = cy.dotProduct(ydir), sz = cz.dotProduct(n);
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
    id = AcDbObjectId::kNull;
    if (!attribute) return Acad::eNullObjectPointer;
    if (!database()) return Acad::eNotInDatabase;
    QEV_CHECK_WRITE();
    if (attribute->database()) return Acad::eAlreadyInDb;
    if (!WriteAllowed(database(), "appending an attribute")) return Acad::eLockViolation;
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
    for (AcDbObjectId id : m_attributes)
        if (AcDbObject* attribute = PeekObject(id)) ObjectAccess::SetErased(attribute, erasing);
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    AcGeMatrix3d before = blockTransform();
    Acad::ErrorStatus es = setBlockTransform(m * before);
    if (es != Acad::eOk) return es;
    InternalAccess internal;  // the attributes move whether they are open or not
    for (AcDbObjectId id : m_attributes)
        if (auto* attribute = Peek<AcDbAttribute>(id)) attribute->transformBy(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    InternalAccess internal;
    extents = ReferenceExtentsThrough(*this, AcGeMatrix3d(), true);
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

void AcDbBlockReference::getOutline(Outline& outline) const {
    assertReadEnabled();
    InternalAccess internal;
    Outline one;
    ForEachShown(m_block, blockTransform(), 0, [&](const AcDbEntity* entity, const AcGeMatrix3d& m) {
        Outline o;
        arxsim::EntityAccess::GetOutline(entity, o);
        o.transformBy(m);
        one.append(o);
    });
    for (AcDbObjectId id : m_attributes) {
        auto* attribute = Peek<AcDbAttribute>(id);
        if (attribute && !attribute->isErased()) arxsim::EntityAccess::GetOutline(attribute, one);
    }
    copyGrid().forEach([&](const AcGeVector3d& move) {
        Outline copy = one;
        if (!move.isZeroLength()) copy.transformBy(AcGeMatrix3d::translation(move));
        outline.append(copy);
        return true;
    });
}

void AcDbBlockReference::outlineNear(Outline& outline, const AcDbExtents& region) const {
    assertReadEnabled();
    InternalAccess internal;
    const AcGeMatrix3d first = blockTransform();
    long copiesLeft = kCopiesNear;
    auto copyNear = [&](const AcGeVector3d& move) {
        const AcGeMatrix3d copy = AcGeMatrix3d::translation(move);
        ForEachShownNear(m_block, copy * first, 0, region, copiesLeft,
                         [&](const AcDbEntity* entity, const AcGeMatrix3d& m) {
                             Outline o;
                             arxsim::EntityAccess::GetOutline(entity, o);
                             o.transformBy(m);
                             outline.append(o);
                         });
        for (AcDbObjectId id : m_attributes) {
            auto* attribute = Peek<AcDbAttribute>(id);
            if (!attribute || attribute->isErased()) continue;
            Outline o;
            arxsim::EntityAccess::GetOutline(attribute, o);
            o.transformBy(copy);
            outline.append(o);
        }
        return --copiesLeft > 0;
    };
    const CopyGrid grid = copyGrid();
    if (grid.count() == 1) {
        copyNear(AcGeVector3d());  // its entities' own boxes decide
        return;
    }
    // The copies of an array whose box (the definition's and the
    // attributes') meets the region, found from its grid.
    AcDbExtents one = Transformed(DefinitionExtents(m_block), first);
    for (AcDbObjectId id : m_attributes) {
        auto* attribute = Peek<AcDbAttribute>(id);
        AcDbExtents e;
        if (attribute && !attribute->isErased() && attribute->getGeomExtents(e) == Acad::eOk) one.addExt(e);
    }
    grid.forEachMeeting(one, region, copyNear);
}

arxsim::CopyGrid AcDbBlockReference::copyGrid() const { return {}; }

namespace {
// Whether `block` shows `target`, itself or through nested references; each
// definition is looked into once (`seen`), however often it is inserted.
bool Shows(AcDbObjectId block, AcDbObjectId target, int depth, std::set<AcDbObjectId>& seen) {
    if (block == target) return true;
    auto* record = Peek<AcDbBlockTableRecord>(block);
    if (!record || depth > kMaxNesting || !seen.insert(block).second) return false;
    for (AcDbObjectId id : arxsim::SymbolTableAccess::EntityIds(record)) {
        auto* nested = Peek<AcDbBlockReference>(id);
        if (nested && !nested->isErased() && Shows(nested->blockTableRecord(), target, depth + 1, seen)) return true;
    }
    return false;
}
}  // namespace

Acad::ErrorStatus AcDbBlockReference::checkAppend(AcDbDatabase* db, AcDbObjectId owner) const {
    if (m_block.isNull()) return Acad::eNullObjectId;
    AcDbObject* record = PeekObject(m_block);
    if (!record || !record->isKindOf(AcDbBlockTableRecord::desc())) return Acad::eInvalidInput;
    if (record->database() != db) return Acad::eWrongDatabase;
    if (record->isErased()) return Acad::eWasErased;
    InternalAccess internal;
    std::set<AcDbObjectId> seen;
    if (Shows(m_block, owner, 0, seen)) return Acad::eSelfReference;
    return Acad::eOk;
}

const char* AcDbBlockReference::whyDegenerate() const {
    return m_scale.sx == 0 || m_scale.sy == 0 || m_scale.sz == 0 ? "a zero scale factor" : "";
}

// ---- references in rows and columns -----------------------------------------------------------

ACRX_DEFINE_MEMBERS(AcDbMInsertBlock, AcDbBlockReference, L"INSERT")

namespace {
// The reference's X and Y directions: the plane of its normal, turned by its rotation.
void ArrayAxes(const AcGeVector3d& normal, double rotation, AcGeVector3d& x, AcGeVector3d& y) {
    AcGeVector3d px, py;
    PlaneAxes(normal, px, py);
    x = px * std::cos(rotation) + py * std::sin(rotation);
    y = normal.normal().crossProduct(x);
}
}  // namespace

AcDbMInsertBlock::AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId blockTableRecord, Adesk::UInt16 columns,
                                   Adesk::UInt16 rows, double columnSpacing, double rowSpacing)
    : AcDbBlockReference(position, blockTableRecord),
      m_columns(columns ? columns : 1),
      m_rows(rows ? rows : 1),
      m_columnSpacing(columnSpacing),
      m_rowSpacing(rowSpacing) {}

AcDbMInsertBlock::~AcDbMInsertBlock() = default;

Adesk::UInt16 AcDbMInsertBlock::columns() const {
    assertReadEnabled();
    return m_columns;
}
Acad::ErrorStatus AcDbMInsertBlock::setColumns(Adesk::UInt16 count) {
    QEV_CHECK_WRITE();
    if (count == 0) return Acad::eInvalidInput;
    m_columns = count;
    return Acad::eOk;
}
Adesk::UInt16 AcDbMInsertBlock::rows() const {
    assertReadEnabled();
    return m_rows;
}
Acad::ErrorStatus AcDbMInsertBlock::setRows(Adesk::UInt16 count) {
    QEV_CHECK_WRITE();
    if (count == 0) return Acad::eInvalidInput;
    m_rows = count;
    return Acad::eOk;
}
double AcDbMInsertBlock::columnSpacing() const {
    assertReadEnabled();
    return m_columnSpacing;
}
Acad::ErrorStatus AcDbMInsertBlock::setColumnSpacing(double spacing) {
    QEV_CHECK_WRITE();
    if (!std::isfinite(spacing)) return Acad::eInvalidInput;
    m_columnSpacing = spacing;
    return Acad::eOk;
}
double AcDbMInsertBlock::rowSpacing() const {
    assertReadEnabled();
    return m_rowSpacing;
}
Acad::ErrorStatus AcDbMInsertBlock::setRowSpacing(double spacing) {
    QEV_CHECK_WRITE();
    if (!std::isfinite(spacing)) return Acad::eInvalidInput;
    m_rowSpacing = spacing;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMInsertBlock::transformBy(const AcGeMatrix3d& m) {
    AcGeVector3d x, y;
    {
        InternalAccess internal;
        ArrayAxes(normal(), rotation(), x, y);
    }
    AcGeVector3d column = m * (x * m_columnSpacing), row = m * (y * m_rowSpacing);
    Acad::ErrorStatus es = AcDbBlockReference::transformBy(m);
    if (es != Acad::eOk) return es;
    InternalAccess internal;
    ArrayAxes(normal(), rotation(), x, y);
    m_columnSpacing = column.dotProduct(x);
    m_rowSpacing = row.dotProduct(y);
    return Acad::eOk;
}

arxsim::CopyGrid AcDbMInsertBlock::copyGrid() const {
    assertReadEnabled();
    AcGeVector3d x, y;
    {
        InternalAccess internal;
        ArrayAxes(normal(), rotation(), x, y);
    }
    return {x * m_columnSpacing, y * m_rowSpacing, m_columns, m_rows};
}

unsigned long long arxsim::DefinitionExtentsWorkedOut(const AcDbDatabase* db) {
    return db->impl()->definitionExtentsWorkedOut;
}

AcDbExtents arxsim::BlockDefinitionExtents(AcDbObjectId block) {
    InternalAccess internal;
    return DefinitionExtents(block);
}
