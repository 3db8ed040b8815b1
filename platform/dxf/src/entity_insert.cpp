// Block references with their attributes.
#include "dxfimpl.h"
#include "win/unicode.h"
#include "arxinner/entity.h"

namespace dxf {

namespace {

// Reads and writes INSERT entities, which are plain block references or, when rows or columns
// exceed one, MINSERT arrays, together with their attributes. WriteInsert collects the reference's
// attributes that still exist, flags them with group 66, writes them after the reference and
// closes the sequence. ReadInsert builds the reference from its named block and mends zero scale
// factors and out-of-range array counts, each with an advisory. AddAttributes runs once the
// reference is in the drawing, appending each ATTRIB follower and passing over any other type.
// Both classes register under INSERT, but only the block reference class has a reader.
void WriteInsert(const AcDbEntity& e, Writer& w) {
    auto& ref = static_cast<const AcDbBlockReference&>(e);
    std::vector<const AcDbAttribute*> attributes;
    // Erased attributes and ids that Peek cannot resolve are left out, so group 66 and the
    // sequence end appear only when at least one live attribute remains.
    for (AcDbObjectId id : arxsim::EntityAccess::AttributeIds(&ref))
        if (auto* a = arxsim::Peek<AcDbAttribute>(id); a && !a->isErased()) attributes.push_back(a);
    AcGeVector3d n = ref.normal();
    AcGeScale3d scale = ref.scaleFactors();
    auto* array = AcDbMInsertBlock::cast(&ref);
    if (!attributes.empty()) w.integer(66, 1);
    w.subclass(array ? "AcDbMInsertBlock" : "AcDbBlockReference");
    w.text(2, Writer::NameOf(ref.blockTableRecord()));
    w.ocsPoint(10, ref.position(), n);
    // Factors of 1 and a zero rotation are omitted; ReadInsert reads a missing 41 to 43 as 1.
    if (scale.sx != 1) w.real(41, scale.sx);
    if (scale.sy != 1) w.real(42, scale.sy);
    if (scale.sz != 1) w.real(43, scale.sz);
    if (ref.rotation() != 0) w.angle(50, ref.rotation());
    if (array) {
        w.integer(70, array->columns());
        w.integer(71, array->rows());
        w.real(44, array->columnSpacing());
        w.real(45, array->rowSpacing());
    }
    w.normal(n);
    for (const AcDbAttribute* a : attributes) WriteAttribute(*a, w);
    if (!attributes.empty()) w.endSequence(ref);
}

AcDbEntity* ReadInsert(const Record& r, const std::vector<Record>&, ReadContext& c) {
    AcDbObjectId block = c.block(r.text(2), r);
    // A block that c.block cannot give leaves the reference unread.
    if (block.isNull()) return nullptr;
    AcGeVector3d n = r.normal();
    // Rows and columns (MINSERT) make the reference an array of copies.
    long long columns = r.integer(70, 1), rows = r.integer(71, 1);
    AcDbBlockReference* ref = nullptr;
    // An array needs at least one count above 1 with both counts in 1..65535 to fit UInt16; 3
    // columns and 0 rows give a plain reference plus the advisory below.
    if ((columns > 1 || rows > 1) && columns >= 1 && rows >= 1 && columns <= 0xFFFF && rows <= 0xFFFF)
        ref = new AcDbMInsertBlock(c.fromOcs(r.point(10), n), block, static_cast<Adesk::UInt16>(columns),
                                   static_cast<Adesk::UInt16>(rows), r.real(44), r.real(45));
    else
        ref = new AcDbBlockReference(c.fromOcs(r.point(10), n), block);
    ref->setNormal(n);
    // Programs writing 2-D drawings may give Z a zero scale: only a zero
    // factor is mended, the others (mirrors included) stay as read.
    double factors[3] = {r.real(41, 1), r.real(42, 1), r.real(43, 1)};
    bool mended = false;
    for (double& f : factors)
        if (f == 0) f = 1, mended = true;
    if (mended) c.advisory(r, "a zero scale factor of a block reference is read as 1");
    ref->setScaleFactors(AcGeScale3d(factors[0], factors[1], factors[2]));
    ref->setRotation(r.angle(50));
    // Only out-of-range counts warn, so a plain 1 by 1 reference stays silent.
    if (columns < 1 || rows < 1 || columns > 0xFFFF || rows > 0xFFFF)
        c.advisory(r, "a block reference with " + std::to_string(columns) + " columns and " + std::to_string(rows) +
                          " rows is read as one copy");
    return ref;
}

// The attributes follow the reference, which is in the drawing by now.
void AddAttributes(AcDbEntity* e, const std::vector<Record>& followers, ReadContext& c) {
    auto* ref = static_cast<AcDbBlockReference*>(e);
    for (const Record& f : followers) {
        if (f.type() != L"ATTRIB") {
            c.advisory(f, "a " + win::ToUtf8(f.type()) + " among the attributes of a block reference is passed over");
            continue;
        }
        AcDbAttribute* a = ReadAttribute(f, c);
        // A failed append leaves the attribute unowned, so it is deleted; only appended ones are
        // adopted, given their extended data and closed.
        if (ref->appendAttribute(a) != Acad::eOk) {
            delete a;
            continue;
        }
        c.adopt(a, f);
        c.keepExtendedData(a, f);
        a->close();
    }
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityInsert() {
    RegisterEntityKind({.dxfName = L"INSERT",
                        .cls = AcDbBlockReference::desc(),
                        .followers = EntityKind::Followers::WhenFlagged,
                        .read = ReadInsert,
                        .write = WriteInsert,
                        .complete = AddAttributes});
    // Written as the INSERT it is read from.
    RegisterEntityKind({.dxfName = L"INSERT",
                        .cls = AcDbMInsertBlock::desc(),
                        .followers = EntityKind::Followers::WhenFlagged,
                        .write = WriteInsert,
                        .complete = AddAttributes});
}
}  // namespace dxf
