// Header variables the drawing keeps. $ACADVER, $DWGCODEPAGE and $HANDSEED
// are the core's.
#include <cmath>
#include <type_traits>

#include "arxinner/drawing.h"
#include "dxfimpl.h"

namespace dxf {

namespace {

// Points and UCS axes both go out as one point under group 10, so `Vector` below reads axes from
// the same group.
void Point(Writer& w, const AcGePoint3d& p) { w.point(10, p); }
// Reads group 10 as a point and turns it into a vector. When the record has no group 10, the
// fallback axis comes back unchanged; for example, a missing $UCSXDIR keeps the current (1,0,0).
AcGeVector3d Vector(const Record& value, const AcGeVector3d& fallback) {
    AcGePoint3d p = value.point(10, AcGePoint3d(fallback.x, fallback.y, fallback.z));
    return p.asVector();
}

// The pointer to member picks which axis of the UCS this variable reads and writes, so $UCSXDIR
// and $UCSYDIR share one writer and one reader.
HeaderVariable UcsAxis(const wchar_t* name, AcGeVector3d arxsim::Ucs::*axis) {
    return {name,
            [axis](AcDbDatabase* db, Writer& w) {
                AcGeVector3d v = arxsim::GetUcs(db).*axis;
                Point(w, AcGePoint3d(v.x, v.y, v.z));
            },
            [axis](AcDbDatabase* db, const Record& v, ReadContext&) {
                // Read the whole UCS, replace one axis, then store it back. This keeps the origin
                // and the other axis as they were, so reading $UCSXDIR does not reset $UCSYDIR.
                arxsim::Ucs ucs = arxsim::GetUcs(db);
                ucs.*axis = Vector(v, ucs.*axis);
                arxsim::SetUcs(db, ucs);
            }};
}

// A variable of the current dimension style: the header of an old file
// gives it when the file has no record of that style.
template <typename T>
HeaderVariable DimensionVariable(const wchar_t* name, int code, T (AcDbDimStyleTableRecord::*get)() const,
                                 Acad::ErrorStatus (AcDbDimStyleTableRecord::*set)(T)) {
    return {name,
            [=](AcDbDatabase* db, Writer& w) {
                auto* style = arxsim::Peek<AcDbDimStyleTableRecord>(db->dimstyle());
                // When the current dimension style cannot be looked up, the value of a
                // default-built record is written instead, so the header always carries the
                // variable.
                T v = style ? (style->*get)() : (AcDbDimStyleTableRecord().*get)();
                // The choice is made at compile time: a double goes out as a real under `code` (40
                // here), and an int goes out as an integer (70 here).
                if constexpr (std::is_same_v<T, double>) w.real(code, v);
                else w.integer(code, v);
            },
            [=](AcDbDatabase* db, const Record& v, ReadContext& c) {
                // The header value is ignored when the file holds a record of the current style
                // itself, because that record already set the value. It is also ignored when the
                // group is absent.
                if (c.fromFile(db->dimstyle()) || !v.has(code)) return;
                arxsim::InternalAccess internal;
                auto* style = arxsim::Peek<AcDbDimStyleTableRecord>(db->dimstyle());
                if (!style) return;
                if constexpr (std::is_same_v<T, double>) {
                    double value = v.real(code);
                    // Only finite values above zero are applied. For example, $DIMTXT 0 or NaN
                    // leaves the style's text height as it was, and so does a negative $DIMLFAC.
                    if (std::isfinite(value) && value > 0) (style->*set)(value);
                } else {
                    (style->*set)(static_cast<T>(v.integer(code)));
                }
            }};
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartHeader() {
    // Each registration gives the variable's name, a writer and a reader, and may add a third
    // callback taking only the database. $INSBASE is read without a fallback point.
    RegisterHeaderVariable({L"$INSBASE", [](AcDbDatabase* db, Writer& w) { Point(w, db->insbase()); },
                            [](AcDbDatabase* db, const Record& v, ReadContext&) { db->setInsbase(v.point(10)); }});
    // Extents are computed from the drawing; other programs read them.
    RegisterHeaderVariable({L"$EXTMIN", [](AcDbDatabase* db, Writer& w) { Point(w, db->extmin()); }, nullptr});
    RegisterHeaderVariable({L"$EXTMAX", [](AcDbDatabase* db, Writer& w) { Point(w, db->extmax()); }, nullptr});
    RegisterHeaderVariable({L"$CLAYER", [](AcDbDatabase* db, Writer& w) { w.text(8, Writer::NameOf(db->clayer())); },
                            [](AcDbDatabase* db, const Record& v, ReadContext& c) {
                                // The layer is resolved by name through the read context. A null
                                // id leaves the current layer unchanged.
                                AcDbObjectId id = c.layer(v.text(8), v);
                                if (!id.isNull()) db->setClayer(id);
                            }});
    RegisterHeaderVariable(
        {L"$TEXTSTYLE", [](AcDbDatabase* db, Writer& w) { w.text(7, Writer::NameOf(db->textstyle())); },
         [](AcDbDatabase* db, const Record& v, ReadContext& c) {
             // Resolved like $CLAYER; a null id keeps the current text style.
             AcDbObjectId id = c.textStyle(v.text(7), v);
             if (!id.isNull()) db->setTextstyle(id);
         }});
    RegisterHeaderVariable({L"$DIMSTYLE", [](AcDbDatabase* db, Writer& w) { w.text(2, Writer::NameOf(db->dimstyle())); },
                            [](AcDbDatabase* db, const Record& v, ReadContext& c) {
                                // A null id keeps the current dimension style. That style is also
                                // the one the $DIM… variables below read and write.
                                AcDbObjectId id = c.dimStyle(v.text(2), v);
                                if (!id.isNull()) db->setDimstyle(id);
                            }});
    RegisterHeaderVariable({L"$DIMSCALE", [](AcDbDatabase* db, Writer& w) { w.real(40, db->dimscale()); },
                            [](AcDbDatabase* db, const Record& v, ReadContext&) {
                                // A $DIMSCALE without group 40 reads as 1.0.
                                db->setDimscale(v.real(40, 1.0));
                            }});
    using Style = AcDbDimStyleTableRecord;
    // Real-valued dimension variables use group 40, and integer ones ($DIMDEC, $DIMZIN) use group
    // 70.
    RegisterHeaderVariable(DimensionVariable<double>(L"$DIMTXT", 40, &Style::dimtxt, &Style::setDimtxt));
    RegisterHeaderVariable(DimensionVariable<double>(L"$DIMASZ", 40, &Style::dimasz, &Style::setDimasz));
    RegisterHeaderVariable(DimensionVariable<double>(L"$DIMLFAC", 40, &Style::dimlfac, &Style::setDimlfac));
    RegisterHeaderVariable(DimensionVariable<int>(L"$DIMDEC", 70, &Style::dimdec, &Style::setDimdec));
    RegisterHeaderVariable(DimensionVariable<int>(L"$DIMZIN", 70, &Style::dimzin, &Style::setDimzin));
    RegisterHeaderVariable({L"$LTSCALE", [](AcDbDatabase* db, Writer& w) { w.real(40, db->ltscale()); },
                            [](AcDbDatabase* db, const Record& v, ReadContext&) { db->setLtscale(v.real(40, 1.0)); },
                            [](AcDbDatabase* db) { return db->ltscale() == 1.0; }});
    RegisterHeaderVariable({L"$CELTSCALE", [](AcDbDatabase* db, Writer& w) { w.real(40, db->celtscale()); },
                            [](AcDbDatabase* db, const Record& v, ReadContext&) { db->setCeltscale(v.real(40, 1.0)); },
                            [](AcDbDatabase* db) { return db->celtscale() == 1.0; }});
    RegisterHeaderVariable({L"$MIRRTEXT", [](AcDbDatabase* db, Writer& w) { w.integer(70, db->mirrtext() ? 1 : 0); },
                            [](AcDbDatabase* db, const Record& v, ReadContext&) {
                                // Any nonzero integer turns $MIRRTEXT on, and it is always written
                                // back as 0 or 1.
                                db->setMirrtext(v.integer(70) != 0);
                            }});
    // The current UCS: origin and axes in world coordinates.
    RegisterHeaderVariable({L"$UCSORG", [](AcDbDatabase* db, Writer& w) { Point(w, arxsim::GetUcs(db).origin); },
                            [](AcDbDatabase* db, const Record& v, ReadContext&) {
                                // The origin is replaced and the axes are kept. The origin is read
                                // without a fallback point.
                                arxsim::Ucs ucs = arxsim::GetUcs(db);
                                ucs.origin = v.point(10);
                                arxsim::SetUcs(db, ucs);
                            }});
    RegisterHeaderVariable(UcsAxis(L"$UCSXDIR", &arxsim::Ucs::xAxis));
    RegisterHeaderVariable(UcsAxis(L"$UCSYDIR", &arxsim::Ucs::yAxis));
}
}  // namespace dxf
