// Texts, attribute definitions and attributes: one text part, two ways of
// adding the attribute data.
#include "dxfimpl.h"

namespace dxf {

namespace {

// The text groups every kind shares. The alignment point is always
// written, so a left-aligned text keeps it too.
void WriteTextData(const AcDbText& t, Writer& w) {
    AcGeVector3d n = t.normal();
    w.subclass("AcDbText");
    if (t.thickness() != 0) w.real(39, t.thickness());
    w.ocsPoint(10, t.position(), n);
    w.real(40, t.height());
    w.text(1, t.textString().GetString());
    if (t.rotation() != 0) w.angle(50, t.rotation());
    if (t.widthFactor() != 1) w.real(41, t.widthFactor());
    if (t.oblique() != 0) w.angle(51, t.oblique());
    if (!t.textStyle().isNull()) w.text(7, Writer::NameOf(t.textStyle()));
    int generation = (t.isMirroredInX() ? 2 : 0) | (t.isMirroredInY() ? 4 : 0);
    if (generation) w.integer(71, generation);
    if (t.horizontalMode() != AcDb::kTextLeft) w.integer(72, t.horizontalMode());
    w.ocsPoint(11, t.alignmentPoint(), n);
    w.normal(n);
}

// `verticalCode`: 73 for texts, 74 for the attribute kinds.
void ReadTextData(AcDbText* t, const Record& r, int verticalCode, ReadContext& c) {
    Record d = r.subclass(L"AcDbText");
    if (!d.size()) d = r.withoutExtendedData();
    AcGeVector3d n = r.normal();
    t->setNormal(n);
    t->setTextString(d.text(1).c_str());
    if (d.real(40) > 0) t->setHeight(d.real(40));
    if (d.real(41, 1) > 0) t->setWidthFactor(d.real(41, 1));
    t->setRotation(d.angle(50));
    t->setOblique(d.angle(51));
    t->setThickness(d.real(39));
    if (d.has(7)) t->setTextStyle(c.textStyle(d.text(7), r));
    long long generation = d.integer(71);
    t->mirrorInX((generation & 2) != 0);
    t->mirrorInY((generation & 4) != 0);
    long long h = d.integer(72), v = r.withoutExtendedData().integer(verticalCode);
    t->setHorizontalMode(static_cast<AcDb::TextHorzMode>(h >= 0 && h <= 5 ? h : 0));
    t->setVerticalMode(static_cast<AcDb::TextVertMode>(v >= 0 && v <= 3 ? v : 0));
    AcGePoint3d position = c.fromOcs(d.point(10), n);
    t->setPosition(position);
    // A file that leaves out the alignment point of an aligned text means the position.
    t->setAlignmentPoint(d.has(11) ? c.fromOcs(d.point(11), n) : position);
}

// Group 70 of both attribute kinds: 1 invisible, 2 constant, 4 verify, 8 preset.
template <class Attribute>
int AttributeFlags(const Attribute& a) {
    return (a.isInvisible() ? 1 : 0) | (a.isConstant() ? 2 : 0) | (a.isVerifiable() ? 4 : 0) | (a.isPreset() ? 8 : 0);
}

// The attribute kinds' own groups: tag and flags from the subclass `marker`.
template <class Attribute>
Record ReadAttributeData(Attribute* a, const Record& r, const wchar_t* marker) {
    Record own = r.subclass(marker);
    if (!own.size()) own = r.withoutExtendedData();
    a->setTag(own.text(2).c_str());
    long long flags = own.integer(70);
    a->setInvisible((flags & 1) != 0);
    a->setConstant((flags & 2) != 0);
    a->setVerifiable((flags & 4) != 0);
    a->setPreset((flags & 8) != 0);
    return own;
}

// ---- text -------------------------------------------------------------------------------

void WriteText(const AcDbEntity& e, Writer& w) {
    auto& t = static_cast<const AcDbText&>(e);
    WriteTextData(t, w);
    w.subclass("AcDbText");
    if (t.verticalMode() != AcDb::kTextBase) w.integer(73, t.verticalMode());
}

AcDbEntity* ReadText(const Record& r, const std::vector<Record>&, ReadContext& c) {
    auto* t = new AcDbText();
    ReadTextData(t, r, 73, c);
    return t;
}

// ---- attribute definition ------------------------------------------------------------------

void WriteAttributeDefinition(const AcDbEntity& e, Writer& w) {
    auto& d = static_cast<const AcDbAttributeDefinition&>(e);
    WriteTextData(d, w);
    w.subclass("AcDbAttributeDefinition");
    w.text(3, d.prompt().GetString());
    w.text(2, d.tag().GetString());
    w.integer(70, AttributeFlags(d));
    if (d.verticalMode() != AcDb::kTextBase) w.integer(74, d.verticalMode());
}

AcDbEntity* ReadAttributeDefinition(const Record& r, const std::vector<Record>&, ReadContext& c) {
    auto* d = new AcDbAttributeDefinition();
    ReadTextData(d, r, 74, c);
    d->setPrompt(ReadAttributeData(d, r, L"AcDbAttributeDefinition").text(3).c_str());
    return d;
}

}  // namespace

// ---- attributes (followers of a block reference) ---------------------------------------------

void WriteAttribute(const AcDbAttribute& a, Writer& w) {
    w.beginEntity(L"ATTRIB", a);
    WriteTextData(a, w);
    w.subclass("AcDbAttribute");
    w.text(2, a.tag().GetString());
    w.integer(70, AttributeFlags(a));
    if (a.verticalMode() != AcDb::kTextBase) w.integer(74, a.verticalMode());
}

AcDbAttribute* ReadAttribute(const Record& r, ReadContext& c) {
    auto* a = new AcDbAttribute();
    ReadTextData(a, r, 74, c);
    ReadAttributeData(a, r, L"AcDbAttribute");
    ReadEntityProperties(a, r, c);
    return a;
}

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityText() {
    RegisterEntityKind({.dxfName = L"TEXT", .cls = AcDbText::desc(), .read = ReadText, .write = WriteText});
    RegisterEntityKind({.dxfName = L"ATTDEF",
                        .cls = AcDbAttributeDefinition::desc(),
                        .read = ReadAttributeDefinition,
                        .write = WriteAttributeDefinition});
}
}  // namespace dxf
