// Dimensions of every kind, with the anonymous block that holds what they
// show (other programs draw a dimension from that block: the one its file
// gave is kept and written as read while the dimension stays unchanged,
// otherwise writing makes one) and their own overrides of the dimension
// style as the ACAD application's DSTYLE data.
#include <cmath>
#include <limits>

#include "arx/dbdim.h"
#include "arxinner/dimension.h"
#include "arx/dbents.h"
#include "arx/dbents2.h"
#include "arx/dbfaces.h"
#include "arx/dbsymtb.h"
#include "dxfimpl.h"

namespace dxf {

namespace {

// Style variables held in reals; the others are integers.
bool IsRealVariable(int code) { return (code >= 40 && code <= 49) || (code >= 140 && code <= 149); }

void WriteOverrides(const AcDbDimension& dim, Writer& w) {
    const auto& overrides = arxsim::DimensionAccess::Overrides(&dim);
    if (overrides.empty()) return;
    w.text(1001, "ACAD");
    w.text(1000, "DSTYLE");
    w.text(1002, "{");
    for (const auto& [code, value] : overrides) {
        w.integer(1070, code);
        if (IsRealVariable(code)) w.real(1040, value);
        else w.integer(1070, std::llround(value));
    }
    w.text(1002, "}");
}

// The numbers of the DSTYLE list; a handle or text value this stand-in does not keep.
void ReadOverrides(AcDbDimension* dim, const Record& r) {
    for (const auto& [code, g] : DimstyleOverridesOf(r)) {
        if (g.code != 1070 && g.code != 1040 && g.code != 1071) continue;
        double value = g.code == 1040 ? g.real : static_cast<double>(g.integer);
        if (std::isfinite(value)) arxsim::DimensionAccess::SetOverride(dim, code, value);
    }
}

void WriteDimension(const AcDbEntity& e, Writer& w) {
    auto& dim = static_cast<const AcDbDimension&>(e);
    AcGeVector3d n = dim.normal();
    AcGePoint3d def;
    if (auto* d = AcDbRotatedDimension::cast(&dim)) def = d->dimLinePoint();
    else if (auto* d = AcDbRadialDimension::cast(&dim)) def = d->center();
    else if (auto* d = AcDbDiametricDimension::cast(&dim)) def = d->farChordPoint();
    else if (auto* d = AcDb2LineAngularDimension::cast(&dim)) def = d->xLine2End();
    else if (auto* d = AcDb3PointAngularDimension::cast(&dim)) def = d->arcPoint();
    else if (auto* d = AcDbOrdinateDimension::cast(&dim)) def = d->origin();
    double measurement = 0;
    dim.measurement(measurement);

    w.subclass("AcDbDimension");
    w.text(2, w.ownBlockName(dim.objectId()));
    w.point(10, def);
    w.ocsPoint(11, dim.textPosition(), n);
    w.integer(70, arxsim::DimensionAccess::TypeFlags(&dim));
    w.integer(71, 5);  // text attached at its middle
    w.real(42, measurement);
    std::wstring text = dim.dimensionText().GetString();
    if (!text.empty()) w.text(1, text);
    if (dim.textRotation() != 0) w.angle(53, dim.textRotation());
    std::wstring style = Writer::NameOf(dim.dimensionStyle());
    w.text(3, style.empty() ? L"Standard" : style);
    w.normal(n);

    if (auto* d = AcDbRotatedDimension::cast(&dim)) {
        w.subclass("AcDbAlignedDimension");
        w.point(13, d->xLine1Point());
        w.point(14, d->xLine2Point());
        if (AcDbAlignedDimension::cast(&dim)) {
            // Other programs measure an aligned dimension along this angle too.
            AcGeVector3d along = d->xLine2Point() - d->xLine1Point();
            double angle = along.isZeroLength() ? 0 : std::atan2(along.y, along.x);
            if (angle != 0) w.angle(50, angle < 0 ? angle + 2 * PI : angle);
        } else {
            if (d->rotation() != 0) w.angle(50, d->rotation());
            if (d->oblique() != 0) w.angle(52, d->oblique());
            w.subclass("AcDbRotatedDimension");
        }
    } else if (auto* d = AcDbRadialDimension::cast(&dim)) {
        w.subclass("AcDbRadialDimension");
        w.point(15, d->chordPoint());
        w.real(40, d->leaderLength());
    } else if (auto* d = AcDbDiametricDimension::cast(&dim)) {
        w.subclass("AcDbDiametricDimension");
        w.point(15, d->chordPoint());
        w.real(40, d->leaderLength());
    } else if (auto* d = AcDb2LineAngularDimension::cast(&dim)) {
        w.subclass("AcDb2LineAngularDimension");
        w.point(13, d->xLine1Start());
        w.point(14, d->xLine1End());
        w.point(15, d->xLine2Start());
        w.ocsPoint(16, d->arcPoint(), n);
    } else if (auto* d = AcDb3PointAngularDimension::cast(&dim)) {
        w.subclass("AcDb3PointAngularDimension");
        w.point(13, d->xLine1Point());
        w.point(14, d->xLine2Point());
        w.point(15, d->centerPoint());
    } else if (auto* d = AcDbOrdinateDimension::cast(&dim)) {
        w.subclass("AcDbOrdinateDimension");
        w.point(13, d->definingPoint());
        w.point(14, d->leaderEndPoint());
    }
    WriteOverrides(dim, w);
}

AcDbEntity* ReadDimension(const Record& record, const std::vector<Record>&, ReadContext& c) {
    Record r = record.withoutExtendedData();
    AcGeVector3d n = r.normal();
    long long flags = r.integer(70);
    AcGePoint3d p10 = r.point(10), p13 = r.point(13), p14 = r.point(14), p15 = r.point(15);
    AcDbDimension* dim = nullptr;
    switch (flags & 31) {
    case 0: {
        auto* d = new AcDbRotatedDimension(r.angle(50), p13, p14, p10);
        d->setOblique(r.angle(52));
        dim = d;
        break;
    }
    case 1: dim = new AcDbAlignedDimension(p13, p14, p10); break;
    case 2: dim = new AcDb2LineAngularDimension(p13, p14, p15, p10, c.fromOcs(r.point(16), n)); break;
    case 3: dim = new AcDbDiametricDimension(p15, p10, r.real(40)); break;
    case 4: dim = new AcDbRadialDimension(p10, p15, r.real(40)); break;
    case 5: dim = new AcDb3PointAngularDimension(p15, p13, p14, p10); break;
    case 6: {
        auto* d = new AcDbOrdinateDimension((flags & 64) != 0, p13, p14);
        d->setOrigin(p10);
        dim = d;
        break;
    }
    default:
        c.advisory(record, "a dimension of type " + std::to_string(flags & 31) + " is passed over");
        return nullptr;
    }
    dim->setNormal(n);
    dim->setDimensionText(r.text(1).c_str());
    if (r.has(53)) dim->setTextRotation(r.angle(53));
    if (r.has(3)) dim->setDimensionStyle(c.dimStyle(r.text(3), record));
    if ((flags & 128) && r.has(11)) dim->setTextPosition(c.fromOcs(r.point(11), n));
    ReadOverrides(dim, record);
    // The block that shows the dimension as the file's program drew it.
    if (std::wstring block = r.text(2); !block.empty())
        arxsim::DimensionAccess::SetFileBlock(dim, c.block(block, record));
    return dim;
}

// ---- the dimension's own block ---------------------------------------------------------------

// Its entities are written as the drawing's own would be, so the block
// read back is written again the same.
void WriteDimensionBlock(const AcDbEntity& e, Writer& w, AcDbHandle owner) {
    auto& dim = static_cast<const AcDbDimension&>(e);
    arxsim::DimensionPicture pic = arxsim::DimensionAccess::Picture(&dim);
    // A part whose numbers overflow (a style's scale and sizes near the
    // largest number, each finite) is left out; the save says so.
    auto put = [&](AcDbEntity&& part) {
        part.setColorIndex(0);  // by block: the dimension's colour
        w.writeOrLeaveOut("parts of dimension pictures whose size is no number", [&] { w.madeEntity(part, owner); });
    };
    for (const auto& line : pic.lines) put(AcDbLine(line.from, line.to));
    for (const auto& arc : pic.arcs) put(AcDbArc(arc.center, pic.normal, arc.radius, arc.startAngle, arc.endAngle));
    for (const auto& arrow : pic.arrows) {
        if (arrow.size <= 0) continue;
        std::vector<AcGePoint3d> head = arrow.head();
        put(AcDbSolid(head[0], head[1], head[2], head[2]));
    }
    if (!pic.text.empty() && pic.textHeight > 0) {
        AcDbMText text;
        text.setNormal(pic.normal);
        text.setLocation(pic.textPosition);
        text.setTextHeight(pic.textHeight);
        text.setAttachment(AcDbMText::kMiddleCenter);
        text.setRotation(pic.textRotation);
        text.setContents(pic.text.c_str());
        // The style the dimension's text is set in, else the one a text read without one gets.
        AcDbObjectId style = w.database()->textstyle();
        if (auto* dimStyle = arxsim::Peek<AcDbDimStyleTableRecord>(dim.dimensionStyle()))
            if (!dimStyle->dimtxsty().isNull()) style = dimStyle->dimtxsty();
        text.setTextStyle(style);
        put(std::move(text));
    }
}

// A dimension's picture is drawn from the distances between its points:
// points so far apart that a distance is no number make a damaged file.
void CheckDimensionSpan(const Record& r) {
    double lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) lo[axis] = std::numeric_limits<double>::max(), hi[axis] = -lo[axis];
    for (const Group& g : r.withoutExtendedData()) {
        if (g.code < 10 || g.code > 36 || g.code % 10 > 6) continue;
        int axis = g.code / 10 - 1;
        lo[axis] = std::min(lo[axis], g.real), hi[axis] = std::max(hi[axis], g.real);
    }
    for (int axis = 0; axis < 3; ++axis)
        if (lo[axis] <= hi[axis] && !std::isfinite(hi[axis] - lo[axis]))
            throw FileError(r.line(), "the DIMENSION of line " + std::to_string(r.line()) +
                                          " has points whose distance lies beyond the range of numbers");
}

}  // namespace

std::vector<std::pair<int, Group>> DimstyleOverridesOf(const Record& r) {
    std::vector<std::pair<int, Group>> out;
    bool inAcad = false, inList = false;
    int code = 0;
    bool haveCode = false;
    for (const Group& g : r) {
        if (g.code == 1001) {
            inAcad = g.text == L"ACAD";
            inList = false;
            continue;
        }
        if (!inAcad) continue;
        if (g.code == 1000 && g.text == L"DSTYLE") continue;
        if (g.code == 1002) {
            inList = g.text == L"{";
            haveCode = false;
            continue;
        }
        if (!inList) continue;
        if (!haveCode && g.code == 1070) {
            code = static_cast<int>(g.integer);
            haveCode = true;
        } else if (haveCode) {
            out.emplace_back(code, g);
            haveCode = false;
        }
    }
    return out;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartEntityDimension() {
    EntityKind kind{.dxfName = L"DIMENSION",
                    .read = ReadDimension,
                    .write = WriteDimension,
                    .ownBlockPrefix = L"*D",
                    .writeOwnBlock = WriteDimensionBlock,
                    .keptOwnBlock =
                        [](const AcDbEntity& e) {
                            return arxsim::DimensionAccess::FileBlock(static_cast<const AcDbDimension*>(&e));
                        },
                    .ownApp = L"ACAD",
                    .check = CheckDimensionSpan};
    for (AcRxClass* cls : {AcDbRotatedDimension::desc(), AcDbAlignedDimension::desc(),
                           AcDbRadialDimension::desc(), AcDbDiametricDimension::desc(),
                           AcDb2LineAngularDimension::desc(), AcDb3PointAngularDimension::desc(),
                           AcDbOrdinateDimension::desc()}) {
        kind.cls = cls;
        RegisterEntityKind(kind);
    }
}

}  // namespace dxf
