// Block references with their attributes.
#include "dxfimpl.h"
#include "win/unicode.h"

namespace dxf {

namespace {

void WriteInsert(const AcDbEntity& e, Writer& w) {
    auto& ref = static_cast<const AcDbBlockReference&>(e);
    std::vector<const AcDbAttribute*> attributes;
    for (AcDbObjectId id : ref.arxAttributeIds())
        if (auto* a = arxsim::Peek<AcDbAttribute>(id); a && !a->isErased()) attributes.push_back(a);
    AcGeVector3d n = ref.normal();
    AcGeScale3d scale = ref.scaleFactors();
    if (!attributes.empty()) w.integer(66, 1);
    w.subclass("AcDbBlockReference");
    w.text(2, Writer::NameOf(ref.blockTableRecord()));
    w.ocsPoint(10, ref.position(), n);
    if (scale.sx != 1) w.real(41, scale.sx);
    if (scale.sy != 1) w.real(42, scale.sy);
    if (scale.sz != 1) w.real(43, scale.sz);
    if (ref.rotation() != 0) w.angle(50, ref.rotation());
    w.normal(n);
    for (const AcDbAttribute* a : attributes) WriteAttribute(*a, w);
    if (!attributes.empty()) w.endSequence(ref);
}

AcDbEntity* ReadInsert(const Record& r, const std::vector<Record>&, ReadContext& c) {
    AcDbObjectId block = c.block(r.text(2), r);
    if (block.isNull()) return nullptr;
    AcGeVector3d n = r.normal();
    auto* ref = new AcDbBlockReference(c.fromOcs(r.point(10), n), block);
    ref->setNormal(n);
    AcGeScale3d scale(r.real(41, 1), r.real(42, 1), r.real(43, 1));
    if (ref->setScaleFactors(scale) != Acad::eOk) c.advisory(r, "a block reference with a zero scale factor is read at scale 1");
    ref->setRotation(r.angle(50));
    if (r.integer(70, 1) > 1 || r.integer(71, 1) > 1)
        c.advisory(r, "a block reference in rows and columns is read as its first copy");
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
        if (ref->appendAttribute(a) != Acad::eOk) {
            delete a;
            continue;
        }
        c.adopt(a, f);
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
}
}  // namespace dxf
