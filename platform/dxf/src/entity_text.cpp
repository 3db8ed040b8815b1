// Texts, attribute definitions and attributes: one text part, two ways of
// adding the attribute data.
#include <set>

#include "arx/dbents2.h"
#include "arxinner/entity.h"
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

// An attribute kind's subclass holds, beside the groups the drawing models,
// groups it keeps as read (a version, a field length, a lock flag, the flag of
// several lines, 71) and, for an attribute of several lines, an embedded
// text ("101 Embedded Object") that gives its lines; what that text's groups
// hold beyond a multiline text's is kept too, after a 101 group of its own.
constexpr const wchar_t* kEmbeddedObject = L"Embedded Object";

bool ModelledInEmbeddedText(const Group& g, bool hasDirection) {
    switch (g.code) {
    case 10: case 20: case 30: case 40: case 41: case 71: case 1: case 3: case 7:
    case 210: case 220: case 230: case 11: case 21: case 31: case 44: return true;
    case 50: return !hasDirection;
    default: return false;
    }
}

void SetLines(AcDbAttribute* a, const AcDbMText* lines) { a->setMTextAttribute(lines); }
void SetLines(AcDbAttributeDefinition* d, const AcDbMText* lines) { d->setMTextAttributeDefinition(lines); }

// `modelled`: the codes of the subclass the kind reads, each its first group
// (the subclass's marker too, written by the kind).
template <class Attribute>
void ReadAttributeLines(Attribute* a, const Record& own, std::initializer_list<int> modelled, const Record& r,
                        ReadContext& c) {
    ReadContext::Kept kept;
    std::set<int> taken;
    const Group* embedded = nullptr;
    for (const Group& g : own) {
        if (g.code == 101) {
            embedded = &g;
            break;
        }
        bool isModelled = g.code == 100 || std::find(modelled.begin(), modelled.end(), g.code) != modelled.end();
        if (!isModelled || !taken.insert(g.code).second) kept.push_back(Kept(g));
    }
    if (embedded) {
        Record text(std::vector<Group>(embedded + 1, own.end()));
        auto* lines = new AcDbMText();
        ReadMTextData(lines, text, r.normal(), r, c);
        SetLines(a, lines);
        delete lines;
        kept.push_back(Kept(*embedded));
        for (const Group& g : text)
            if (!ModelledInEmbeddedText(g, text.has(11))) kept.push_back(Kept(g));
    }
    if (!kept.empty()) c.keep(a, std::move(kept));
}

// The groups ReadAttributeLines kept, and the lines: the alignment point a
// file repeats there is the attribute's own as it stands now; the lines'
// text comes from the attribute; the flag of several lines (`linesFlag`: 2
// for attributes, 4 for definitions) is written where no kept one is, and
// dropped with the lines.
void WriteAttributeLines(const AcDbText& a, const AcDbMText* lines, int linesFlag, Writer& w) {
    const KeptGroups* kept = w.kept(a);
    size_t i = 0;
    bool flagged = false;
    for (; kept && i < kept->size() && (*kept)[i].first != 101; ++i) {
        const auto& [code, value] = (*kept)[i];
        if (code == 71) {
            if (!lines) continue;
            flagged = true;
        }
        if (code == 11) w.ocsPoint(11, a.alignmentPoint(), a.normal());
        else if (code != 21 && code != 31) w.verbatim(code, value);
    }
    if (!lines) return;
    if (!flagged) w.integer(71, linesFlag);
    w.text(101, kEmbeddedObject);
    WriteMTextData(*lines, w, false);
    for (++i; kept && i < kept->size(); ++i) w.verbatim((*kept)[i].first, (*kept)[i].second);
}

// The attribute kinds' own groups: tag and flags from the subclass `marker`.
template <class Attribute>
Record ReadAttributeData(Attribute* a, const Record& r, const wchar_t* marker) {
    Record own = r.subclass(marker);
    bool marked = own.size() != 0;
    if (!marked) own = r.withoutExtendedData();
    a->setTag(own.text(2).c_str());
    long long flags = own.integer(70);
    a->setInvisible((flags & 1) != 0);
    a->setConstant((flags & 2) != 0);
    a->setVerifiable((flags & 4) != 0);
    a->setPreset((flags & 8) != 0);
    return marked ? own : Record();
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
    WriteAttributeLines(d, arxsim::EntityAccess::MTextOf(&d), 4, w);
}

AcDbEntity* ReadAttributeDefinition(const Record& r, const std::vector<Record>&, ReadContext& c) {
    auto* d = new AcDbAttributeDefinition();
    ReadTextData(d, r, 74, c);
    Record own = ReadAttributeData(d, r, L"AcDbAttributeDefinition");
    d->setPrompt((own.size() ? own : r.withoutExtendedData()).text(3).c_str());
    ReadAttributeLines(d, own, {3, 2, 70, 74}, r, c);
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
    WriteAttributeLines(a, arxsim::EntityAccess::MTextOf(&a), 2, w);
}

AcDbAttribute* ReadAttribute(const Record& r, ReadContext& c) {
    auto* a = new AcDbAttribute();
    ReadTextData(a, r, 74, c);
    ReadAttributeLines(a, ReadAttributeData(a, r, L"AcDbAttribute"), {2, 70, 74}, r, c);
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
