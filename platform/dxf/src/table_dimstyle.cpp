// Dimension-style records: one line per variable in the table below, so a
// variable the record gains is one more line.
#include "dxfimpl.h"

namespace dxf {

namespace {

using Style = AcDbDimStyleTableRecord;

// One dimension-style variable. Its reader and writer both receive the group code, so one lambda
// shape serves whatever code the table below assigns.
struct Variable {
    int code;
    std::function<void(const Style&, Writer&, int code)> write;
    std::function<void(Style*, const Record&, int code, ReadContext&)> read;
};

// Binds a getter and setter as member pointers. The writer emits the getter's value under the
// code; the reader passes the group's real to the setter, whose returned status is ignored.
Variable Real(int code, double (Style::*get)() const, Acad::ErrorStatus (Style::*set)(double)) {
    return {code, [get](const Style& s, Writer& w, int c) { w.real(c, (s.*get)()); },
            [set](Style* s, const Record& r, int c, ReadContext&) { (s->*set)(r.real(c)); }};
}

// The group's integer is a long long and is narrowed with static_cast before reaching the setter;
// there is no range check.
Variable Integer(int code, int (Style::*get)() const, Acad::ErrorStatus (Style::*set)(int)) {
    return {code, [get](const Style& s, Writer& w, int c) { w.integer(c, (s.*get)()); },
            [set](Style* s, const Record& r, int c, ReadContext&) { (s->*set)(static_cast<int>(r.integer(c))); }};
}

// Written as 1 or 0. On reading, any nonzero integer counts as true, so a file's 2 reads as true
// and is written back as 1.
Variable Flag(int code, bool (Style::*get)() const, Acad::ErrorStatus (Style::*set)(bool)) {
    return {code, [get](const Style& s, Writer& w, int c) { w.integer(c, (s.*get)() ? 1 : 0); },
            [set](Style* s, const Record& r, int c, ReadContext&) { (s->*set)(r.integer(c) != 0); }};
}

// Only the colour index travels. A true colour is written as its index, and an index that
// setColorIndex rejects leaves the style's colour unchanged.
Variable Color(int code, AcCmColor (Style::*get)() const, Acad::ErrorStatus (Style::*set)(const AcCmColor&)) {
    return {code, [get](const Style& s, Writer& w, int c) { w.integer(c, (s.*get)().colorIndex()); },
            [set](Style* s, const Record& r, int c, ReadContext&) {
                AcCmColor color;
                if (color.setColorIndex(static_cast<Adesk::UInt16>(r.integer(c))) == Acad::eOk) (s->*set)(color);
            }};
}

// An empty text is not written at all. On reading, an absent group never reaches the setter,
// because the table's read calls a variable only when the record has its code.
Variable Text(int code, AcString (Style::*get)() const, Acad::ErrorStatus (Style::*set)(const ACHAR*)) {
    return {code,
            [get](const Style& s, Writer& w, int c) {
                AcString v = (s.*get)();
                if (!v.IsEmpty()) w.text(c, std::wstring(v.GetString()));
            },
            [set](Style* s, const Record& r, int c, ReadContext&) { (s->*set)(r.text(c).c_str()); }};
}

// A record named by its handle (the text style of DIMTXSTY).
Variable Reference(int code, AcDbObjectId (Style::*get)() const, Acad::ErrorStatus (Style::*set)(AcDbObjectId)) {
    // The handle text is resolved through the context at once. A handle the context cannot resolve
    // leaves the style's reference as it was.
    return {code,
            [get](const Style& s, Writer& w, int c) {
                AcDbObjectId id = (s.*get)();
                if (!id.isNull()) w.handle(c, id);
            },
            [set](Style* s, const Record& r, int c, ReadContext& context) {
                AcDbObjectId id = context.objectOfHandle(r.text(c));
                if (!id.isNull()) (s->*set)(id);
            }};
}

// A block named by its handle (a leader's arrowhead, DIMLDRBLK): blocks
// come after the styles in a file, so it is looked up once the file is in.
Variable Block(int code, AcDbObjectId (Style::*get)() const, Acad::ErrorStatus (Style::*set)(AcDbObjectId)) {
    // The pointer the reader receives is not used. The style is reopened by its own handle when
    // the deferred step runs.
    return {code,
            [get](const Style& s, Writer& w, int c) {
                AcDbObjectId id = (s.*get)();
                if (!id.isNull()) w.handle(c, id);
            },
            [set](Style*, const Record& r, int c, ReadContext& context) {
                // Group 105 is the style's own handle (the table's handleCode). Without it, or
                // without the block's handle, the value is dropped.
                std::wstring own = r.text(105), block = r.text(c);
                if (own.empty() || block.empty()) return;
                // Own and block are captured by value, so the closure does not depend on the
                // record still existing when the context runs it.
                context.later([&context, set, own, block] {
                    AcDbObjectId target = context.objectOfHandle(block);
                    Style* style = nullptr;
                    // If the block's handle does not resolve, or the style cannot be opened for
                    // writing, the value is dropped without a diagnostic.
                    if (target.isNull() || acdbOpenObject(style, context.objectOfHandle(own), AcDb::kForWrite) != Acad::eOk)
                        return;
                    (style->*set)(target);
                    // Closes the style opened just above; the early return happens before any open
                    // succeeds, so nothing is left open.
                    style->close();
                });
            }};
}

const std::vector<Variable>& Variables() {
    // Built once on first use. The order here is the order in which groups are written into every
    // record; a new variable is one more line with its code and member pair.
    static const std::vector<Variable> variables = {
        Real(40, &Style::dimscale, &Style::setDimscale),
        Real(41, &Style::dimasz, &Style::setDimasz),
        Real(44, &Style::dimexe, &Style::setDimexe),
        Integer(77, &Style::dimtad, &Style::setDimtad),
        Real(140, &Style::dimtxt, &Style::setDimtxt),
        Flag(73, &Style::dimtih, &Style::setDimtih),
        Flag(74, &Style::dimtoh, &Style::setDimtoh),
        Color(176, &Style::dimclrd, &Style::setDimclrd),
        Color(177, &Style::dimclre, &Style::setDimclre),
        Color(178, &Style::dimclrt, &Style::setDimclrt),
        Integer(279, &Style::dimtmove, &Style::setDimtmove),
        Integer(271, &Style::dimdec, &Style::setDimdec),
        Real(144, &Style::dimlfac, &Style::setDimlfac),
        Integer(78, &Style::dimzin, &Style::setDimzin),
        Text(3, &Style::dimpost, &Style::setDimpost),
        Reference(340, &Style::dimtxsty, &Style::setDimtxsty),
        Block(341, &Style::dimldrblk, &Style::setDimldrblk),
    };
    return variables;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartTableDimstyle() {
    // Order 80 places the dimension-style table after APPID (70) and before BLOCK_RECORD (90) when
    // tables are listed. handleCode 105 is the group Block reads a style's own handle from.
    RegisterTableKind({.dxfName = L"DIMSTYLE",
                       .order = 80,
                       .recordClass = AcDbDimStyleTableRecord::desc(),
                       .subclass = "AcDbDimStyleTableRecord",
                       .handleCode = 105,
                       .table = [](AcDbDatabase* db) { return db->dimStyleTableId(); },
                       .make = [] { return new AcDbDimStyleTableRecord(); },
                       .read =
                           [](AcDbSymbolTableRecord* record, const Record& r, ReadContext& c) {
                               // The kind's recordClass is the dimension-style record, so the
                               // record is taken as one. Groups missing from the file leave the
                               // record's values untouched.
                               auto* style = static_cast<Style*>(record);
                               for (const Variable& v : Variables())
                                   if (r.has(v.code)) v.read(style, r, v.code, c);
                           },
                       .write =
                           [](const AcDbSymbolTableRecord& record, Writer& w) {
                               // Every variable is visited in table order. Text, Reference and
                               // Block themselves skip empty or null values, so those groups may
                               // be absent from the output.
                               for (const Variable& v : Variables())
                                   v.write(static_cast<const Style&>(record), w, v.code);
                           }});
}
}  // namespace dxf
