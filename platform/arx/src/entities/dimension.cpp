// Dimensions: their measurements, default text positions, transforms,
// extents and what they show.
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <algorithm>

#include "arx/dbdim.h"
#include "arx/dbsymtb.h"
#include "arxinner/dimension.h"
#include "arxinner/mtextformat.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Implements seven dimension kinds on a shared base. Each kind keeps its own defining points and
// supplies measured(), draw() and the transform and extents hooks. The base turns these into a
// DimensionPicture of lines, arcs, arrows and formatted text, and reads extents and outlines from
// that picture. Style values are looked up in the dimension's own overrides first, then its
// assigned or the database's current style, then a default-constructed style record. Every setter
// goes through QEV_CHECK_DIMENSION_CHANGE, which needs the object open for write and erases any
// block the dimension got from a file. The text position is either stored by setTextPosition or
// recomputed from the current points on every call.
ACRX_DEFINE_MEMBERS(AcDbDimension, AcDbEntity, L"DIMENSION")
ACRX_DEFINE_MEMBERS(AcDbRotatedDimension, AcDbDimension, L"")
ACRX_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbRotatedDimension, L"")
ACRX_DEFINE_MEMBERS(AcDbRadialDimension, AcDbDimension, L"")
ACRX_DEFINE_MEMBERS(AcDbDiametricDimension, AcDbDimension, L"")
ACRX_DEFINE_MEMBERS(AcDb2LineAngularDimension, AcDbDimension, L"")
ACRX_DEFINE_MEMBERS(AcDb3PointAngularDimension, AcDbDimension, L"")
ACRX_DEFINE_MEMBERS(AcDbOrdinateDimension, AcDbDimension, L"")

// Every setter of a dimension: it must be open for write, and what it
// changes makes the block a file gave it stale.
#define QEV_CHECK_DIMENSION_CHANGE() \
    QEV_CHECK_WRITE();               \
    dropFileBlock()

namespace {

// Group codes of the style variables a dimension may override.
constexpr int kDimscale = 40, kDimasz = 41, kDimexe = 44, kDimtxt = 140, kDimtmove = 279, kDimdec = 271,
              kDimlfac = 144, kDimzin = 78;

// Falls back instead of normalizing a zero vector, so coincident points still give a usable
// direction. An aligned dimension whose two points meet measures along X, and a rotated one whose
// projections meet keeps its rotation direction for the arrows.
AcGeVector3d Unit(const AcGeVector3d& v, const AcGeVector3d& fallback = AcGeVector3d::kXAxis) {
    return v.isZeroLength() ? fallback : v.normal();
}

// The angle of a direction in the XY plane, turned so text along it reads
// from left to right.
double ReadableAngle(const AcGeVector3d& u) {
    // atan2 gives (-pi, pi], and the two folds bring the angle into about (-pi/2, pi/2]; the
    // tolerance keeps exact vertical at pi/2. Example: (-1, 0) gives pi, folded to 0; (0, -1)
    // gives -pi/2, folded to pi/2, so both vertical directions read upward.
    double a = std::atan2(u.y, u.x);
    if (a > PI / 2 + 1e-9) a -= PI;
    if (a <= -PI / 2 + 1e-9) a += PI;
    return a;
}

// A length as dimensions show it: `decimals` places, zeros suppressed by
// the DIMZIN bits (4 leading, 8 trailing).
std::wstring FormatDimensionNumber(double v, int decimals, int zeros) {
    // Decimals outside 0..8 are clamped: a style value of 12 prints 8 places and a negative one
    // prints none.
    decimals = std::clamp(decimals, 0, 8);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Bit 8 strips trailing zeros only when there is a decimal point, so 1200 with no decimals
    // keeps its zeros. With a point, 12.5000 becomes 12.5 and 3.0000 becomes 3.
    if ((zeros & 8) && s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // Bit 4 drops the zero before the point: 0.25 becomes .25 and -0.25 becomes -.25.
    if (zeros & 4) {
        if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
        else if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
    }
    // Rounding can leave a negative zero. For example, -0.00001 at 4 places prints -0.0000, bit 8
    // trims it to -0, and it is shown as 0.
    if (s == "-0" || s.empty() || s == "-") return L"0";
    return std::wstring(s.begin(), s.end());
}

// The measurement as a dimension shows it: up to four decimals, no trailing zeros.
std::wstring FormatNumber(double v) {
    // Used for angles in degrees: 90.0000 prints as 90, while 33.3333 keeps all four places.
    return FormatDimensionNumber(v, 4, 8);
}

// An arc in the XY plane at `center` through the sector from `a` to `b`
// (counter-clockwise) that holds the direction `through`, or the other one.
void SectorContaining(double a, double b, double through, double& start, double& sweep) {
    // s is the counter-clockwise sweep from a to b, in [0, 2pi). Example: with a = 0 and b = pi/2,
    // a through direction of pi/4 gives start 0 and sweep pi/2. A through direction of pi gives
    // start pi/2 and sweep 3pi/2, running on from b back round to a. Equal a and b give sweep 0
    // only when through equals them too; otherwise the result is a full turn.
    double s = Norm2Pi(b - a);
    if (Norm2Pi(through - a) <= s) {
        start = a;
        sweep = s;
    } else {
        start = b;
        sweep = kTwoPi - s;
    }
}

void DrawAngle(DimensionPicture& pic, const AcGePoint3d& center, double start, double sweep, double radius,
               const AcGePoint3d& from1, const AcGePoint3d& from2, double arrow) {
    // A zero radius means the arc point sits on the center, and then nothing at all is drawn, not
    // even the extension lines.
    if (radius <= 0) return;
    pic.arcs.push_back({center, radius, start, start + sweep});
    AcGePoint3d e1 = center + AcGeVector3d(std::cos(start), std::sin(start), 0) * radius;
    AcGePoint3d e2 = center + AcGeVector3d(std::cos(start + sweep), std::sin(start + sweep), 0) * radius;
    // Extension lines run from the given points to the arc's ends, so from1 must be the point on
    // the ray at start and from2 the one on the ray at start + sweep.
    pic.lines.push_back({from1, e1});
    pic.lines.push_back({from2, e2});
    // Arrows along the arc, pointing outwards from its middle.
    pic.arrows.push_back({e1, AcGeVector3d(std::sin(start), -std::cos(start), 0), arrow});
    // The start arrow uses the clockwise tangent (sin, -cos) and this one the counter-clockwise
    // tangent (-sin, cos) at the end, so the two face away from each other.
    pic.arrows.push_back(
        {e2, AcGeVector3d(-std::sin(start + sweep), std::cos(start + sweep), 0), arrow});
}

}  // namespace

// ---- the common part -----------------------------------------------------------------------------

AcDbDimension::AcDbDimension(const ACHAR* text, AcDbObjectId style) : m_text(text ? text : L""), m_style(style) {}

// With onlyUnset false, the database's current dimension style always replaces m_style. With it
// true, only a null style or one from another database is replaced. db is dereferenced, so it must
// not be null.
void AcDbDimension::kindDefaults(AcDbDatabase* db, bool onlyUnset) {
    if (!onlyUnset || m_style.isNull() || m_style.database() != db) m_style = db->dimstyle();
}

Acad::ErrorStatus AcDbDimension::measurement(double& value) const {
    assertReadEnabled();
    // measured() is each kind's raw reading, in radians for the angular kinds. No length factor,
    // decimals, zero suppression or postfix apply here, unlike the shown text.
    value = measured();
    return Acad::eOk;
}

AcString AcDbDimension::dimensionText() const {
    assertReadEnabled();
    return AcString(m_text.c_str());
}

Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* text) {
    QEV_CHECK_DIMENSION_CHANGE();
    // Null text is stored as empty, and picture() shows empty text as the measurement alone.
    m_text = text ? text : L"";
    return Acad::eOk;
}

AcGePoint3d AcDbDimension::shownTextPosition() const {
    // The stored position counts only after setTextPosition. Otherwise the kind's default is
    // recomputed from the current points on each call, so it follows later point edits.
    return m_userText ? m_textPosition : defaultTextPosition();
}

AcGePoint3d AcDbDimension::textPosition() const {
    assertReadEnabled();
    return shownTextPosition();
}

Acad::ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_textPosition = p;
    m_userText = true;
    return Acad::eOk;
}

bool AcDbDimension::isUsingDefaultTextPosition() const {
    assertReadEnabled();
    return !m_userText;
}

Acad::ErrorStatus AcDbDimension::useDefaultTextPosition() {
    QEV_CHECK_DIMENSION_CHANGE();
    // The stored position is kept, and transformBy still moves it, but it is ignored until
    // setTextPosition is called again.
    m_userText = false;
    return Acad::eOk;
}

double AcDbDimension::textRotation() const {
    assertReadEnabled();
    return m_textRotation;
}

Acad::ErrorStatus AcDbDimension::setTextRotation(double angle) {
    QEV_CHECK_DIMENSION_CHANGE();
    // Zero means no rotation of its own; picture() then keeps the angle the kind's draw() chose,
    // which this getter does not report.
    m_textRotation = angle;
    return Acad::eOk;
}

AcDbObjectId AcDbDimension::dimensionStyle() const {
    assertReadEnabled();
    return m_style;
}

Acad::ErrorStatus AcDbDimension::setDimensionStyle(AcDbObjectId style) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_style = style;
    return Acad::eOk;
}

AcGeVector3d AcDbDimension::normal() const {
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbDimension::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_DIMENSION_CHANGE();
    // A zero normal is rejected and the old one kept; any other normal is stored at unit length.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

double AcDbDimension::variable(int code) const {
    // Lookup order is the dimension's own override, then its style (the database's current one
    // when none is set), then a default-constructed style record. Example: after setDimtxt(2.5),
    // DIMTXT reads 2.5 whatever the style says.
    auto it = m_overrides.find(code);
    if (it != m_overrides.end()) return it->second;
    AcDbObjectId styleId = m_style;
    if (styleId.isNull())
        if (AcDbDatabase* db = database()) styleId = db->dimstyle();
    InternalAccess internal;
    if (auto* style = Peek<AcDbDimStyleTableRecord>(styleId)) {
        switch (code) {
        case kDimscale: return style->dimscale();
        case kDimasz: return style->dimasz();
        case kDimexe: return style->dimexe();
        case kDimtxt: return style->dimtxt();
        case kDimtmove: return style->dimtmove();
        case kDimdec: return style->dimdec();
        case kDimlfac: return style->dimlfac();
        case kDimzin: return style->dimzin();
        default: break;
        }
    }
    // Reached when Peek gives no style record. Codes without a case here, DIMTMOVE among them,
    // read 0.
    AcDbDimStyleTableRecord defaults;
    switch (code) {
    case kDimscale: return defaults.dimscale();
    case kDimasz: return defaults.dimasz();
    case kDimexe: return defaults.dimexe();
    case kDimtxt: return defaults.dimtxt();
    case kDimdec: return defaults.dimdec();
    case kDimlfac: return defaults.dimlfac();
    case kDimzin: return defaults.dimzin();
    default: return 0;
    }
}

std::wstring AcDbDimension::postfix() const {
    // Same style resolution as variable(); with no style record found the postfix is empty.
    AcDbObjectId styleId = m_style;
    if (styleId.isNull())
        if (AcDbDatabase* db = database()) styleId = db->dimstyle();
    InternalAccess internal;
    auto* style = Peek<AcDbDimStyleTableRecord>(styleId);
    return style ? std::wstring(style->dimpost().GetString()) : std::wstring();
}

AcDbObjectId AcDbDimension::fileBlock() const {
    // A block is reported only if it still exists, is not erased and lives in this dimension's
    // database. Otherwise the result is null even though m_fileBlock may still hold an id.
    if (m_fileBlock.id.isNull()) return AcDbObjectId::kNull;
    InternalAccess internal;
    auto* block = Peek<AcDbBlockTableRecord>(m_fileBlock.id);
    if (!block || block->isErased() || block->database() != database()) return AcDbObjectId::kNull;
    return m_fileBlock.id;
}

void AcDbDimension::dropFileBlock() {
    // The id is cleared whether or not the block is then erased, so later changes skip this work.
    // A block already erased, or one in another database, is left alone.
    AcDbObjectId id = m_fileBlock.id;
    if (id.isNull()) return;
    m_fileBlock.id = AcDbObjectId::kNull;
    InternalAccess internal;
    if (auto* block = Peek<AcDbBlockTableRecord>(id); block && !block->isErased() && block->database() == database())
        block->erase();
}

void AcDbDimension::subErase(bool erasing) {
    // Erasing or unerasing the dimension does the same to its file block, keeping the two in step.
    // Unlike dropFileBlock, the id is kept here, so an unerase brings the block back.
    if (m_fileBlock.id.isNull()) return;
    if (AcDbObject* block = PeekObject(m_fileBlock.id); block && block->database() == database())
        ObjectAccess::SetErased(block, erasing);
}

Acad::ErrorStatus AcDbDimension::setOverride(int code, double value) {
    QEV_CHECK_DIMENSION_CHANGE();
    // No range check is made here; the typed setters below validate first. A repeated code
    // replaces its earlier value.
    m_overrides[code] = value;
    return Acad::eOk;
}

int AcDbDimension::dimtmove() const {
    assertReadEnabled();
    return static_cast<int>(variable(kDimtmove));
}
Acad::ErrorStatus AcDbDimension::setDimtmove(int v) {
    // Only 0, 1 and 2 are accepted; picture() draws a leader back to the default place for 1.
    if (v < 0 || v > 2) return Acad::eInvalidInput;
    return setOverride(kDimtmove, v);
}
double AcDbDimension::dimscale() const {
    assertReadEnabled();
    return variable(kDimscale);
}
Acad::ErrorStatus AcDbDimension::setDimscale(double v) {
    // Written as !(v >= 0) so NaN is rejected along with negatives. Zero is allowed, and picture()
    // and each draw() then use a scale of 1.
    if (!(v >= 0)) return Acad::eInvalidInput;
    return setOverride(kDimscale, v);
}
double AcDbDimension::dimtxt() const {
    assertReadEnabled();
    return variable(kDimtxt);
}
Acad::ErrorStatus AcDbDimension::setDimtxt(double v) {
    // Text height must be strictly positive; NaN fails as well.
    if (!(v > 0)) return Acad::eInvalidInput;
    return setOverride(kDimtxt, v);
}
double AcDbDimension::dimasz() const {
    assertReadEnabled();
    return variable(kDimasz);
}
Acad::ErrorStatus AcDbDimension::setDimasz(double v) {
    if (!(v >= 0)) return Acad::eInvalidInput;
    return setOverride(kDimasz, v);
}
double AcDbDimension::dimexe() const {
    assertReadEnabled();
    return variable(kDimexe);
}
Acad::ErrorStatus AcDbDimension::setDimexe(double v) {
    if (!(v >= 0)) return Acad::eInvalidInput;
    return setOverride(kDimexe, v);
}

int AcDbDimension::typeFlags() const {
    // Bit 32 is always set, 64 marks an ordinate measuring along X, and 128 marks moved text.
    // Example: kind 4 with moved text gives 4 | 32 | 128 = 164.
    int flags = kind() | 32;
    if (auto* ordinate = AcDbOrdinateDimension::cast(this); ordinate && DimensionAccess::UsesXAxis(ordinate))
        flags |= 64;
    if (m_userText) flags |= 128;
    return flags;
}

Acad::ErrorStatus AcDbDimension::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_DIMENSION_CHANGE();
    // Kind points move first, then the stored text position, even while it is unused, so it stays
    // with the geometry if shown again.
    transformPoints(m);
    m_textPosition.transformBy(m);
    // A projection that flattens the normal to zero keeps the old normal.
    AcGeVector3d n = m * m_normal;
    if (!n.isZeroLength()) m_normal = n.normal();
    return Acad::eOk;
}

DimensionPicture AcDbDimension::picture() const {
    DimensionPicture pic;
    pic.normal = m_normal;
    // draw() runs first to fill the lines, arrows and text angle, which the rotation set below may
    // override.
    draw(pic);
    double scale = variable(kDimscale);
    // A zero or negative DIMSCALE counts as 1, the same rule each draw() applies.
    if (scale <= 0) scale = 1;
    // A height past the range of numbers (two sizes near the largest) is the largest.
    pic.textHeight = std::min(variable(kDimtxt) * scale, std::numeric_limits<double>::max());
    // A length: times the length factor, to the style's decimals, its zeros
    // suppressed, inside the style's prefix and suffix; angles in degrees.
    std::wstring value;
    // Kinds 2 and 5 are shown in degrees, e.g. a quarter turn prints as 90°. They use no length
    // factor, style decimals, zero bits or postfix.
    if (kind() == 2 || kind() == 5) {
        value = FormatNumber(measured() * 180 / PI) + L"\u00B0";
    } else {
        // A zero or non-finite factor counts as 1, and a negative one counts by its magnitude.
        // Example: 25.4 measured with factor 0.5, DIMDEC 1 and DIMZIN 8 gives 12.7.
        double factor = variable(kDimlfac);
        value = FormatDimensionNumber(measured() * (factor != 0 && std::isfinite(factor) ? std::fabs(factor) : 1),
                                      static_cast<int>(variable(kDimdec)), static_cast<int>(variable(kDimzin)));
        if (kind() == 3) value = L"\u00D8" + value;
        else if (kind() == 4) value = L"R" + value;
        std::wstring post = postfix();
        if (!post.empty()) {
            // The postfix may hold <> to place the number: with 12.7, [<>] mm gives [12.7] mm.
            // Without <> the postfix is simply appended, so mm gives 12.7mm.
            size_t at = post.find(L"<>");
            value = at == std::wstring::npos ? value + post : post.substr(0, at) + value + post.substr(at + 2);
        }
    }
    // A single space shows no text; the text's own codes are applied.
    std::wstring text = m_text;
    // Empty text means the value alone. A single space is cleared after that check, so it is not
    // refilled and the dimension shows no text.
    if (text.empty()) text = L"<>";
    if (text == L" ") text.clear();
    // Each search resumes after the inserted value, so a value that itself contains <> is not
    // expanded again. Example: L=<> becomes L=12.7.
    for (size_t at = text.find(L"<>"); at != std::wstring::npos; at = text.find(L"<>", at + value.size()))
        text.replace(at, 2, value);
    // Only text holding a backslash, brace or percent sign goes through MTextPlainText; other text
    // is kept as is.
    if (text.find_first_of(L"\\{%") != std::wstring::npos) text = MTextPlainText(text);
    pic.text = text;
    pic.textPosition = shownTextPosition();
    // A rotation set on the dimension wins over the one draw() picked.
    if (m_textRotation != 0) pic.textRotation = m_textRotation;
    // Text moved away with DIMTMOVE 1 gets a leader back to its default place.
    if (m_userText && static_cast<int>(variable(kDimtmove)) == 1 &&
        !m_textPosition.isEqualTo(defaultTextPosition()))
        pic.lines.push_back({defaultTextPosition(), m_textPosition});
    return pic;
}

Acad::ErrorStatus AcDbDimension::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // Extents start empty and grow by the kind's defining points and the four corners of the text
    // box; the drawn lines and arcs themselves are not added.
    extents = AcDbExtents();
    std::vector<AcGePoint3d> points;
    definingPoints(points);
    for (const AcGePoint3d& p : points) extents.addPoint(p);
    DimensionPicture pic = picture();
    // These are the half width and half height of a text box centered on the text position. u runs
    // along the text and v across it, so the corners follow the text rotation.
    double w = acdbTextWidth(pic.text.c_str(), pic.textHeight, 1.0) / 2, h = pic.textHeight / 2;
    AcGeVector3d u(std::cos(pic.textRotation), std::sin(pic.textRotation), 0), v(-u.y, u.x, 0);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) extents.addPoint(pic.textPosition + u * (w * sx) + v * (h * sy));
    return Acad::eOk;
}

void AcDbDimension::getOutline(Outline& outline) const {
    DimensionPicture pic = picture();
    // Lines become two-point paths and arcs become sampled paths around the dimension's normal;
    // arrowheads and the text box become faces.
    for (const auto& l : pic.lines) outline.addPath({l.from, l.to});
    for (const auto& a : pic.arcs) outline.addPath(ArcPoints(a.center, pic.normal, a.radius, a.startAngle, a.endAngle));
    for (const auto& a : pic.arrows) outline.addFace(a.head());
    double w = acdbTextWidth(pic.text.c_str(), pic.textHeight, 1.0) / 2, h = pic.textHeight / 2;
    AcGeVector3d u(std::cos(pic.textRotation), std::sin(pic.textRotation), 0), v(-u.y, u.x, 0);
    AcGePoint3d c = pic.textPosition;
    // This is the same centered, rotated box as in getGeomExtents, with its corners in order round
    // the box.
    outline.addFace({c - u * w - v * h, c + u * w - v * h, c + u * w + v * h, c - u * w + v * h});
}

// ---- rotated and aligned -------------------------------------------------------------------------

AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& x1, const AcGePoint3d& x2,
                                           const AcGePoint3d& dimLine, const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_x1(x1), m_x2(x2), m_dimLine(dimLine), m_rotation(rotation) {}

double AcDbRotatedDimension::rotation() const {
    assertReadEnabled();
    return m_rotation;
}
Acad::ErrorStatus AcDbRotatedDimension::setRotation(double angle) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_rotation = angle;
    return Acad::eOk;
}
AcGePoint3d AcDbRotatedDimension::xLine1Point() const {
    assertReadEnabled();
    return m_x1;
}
Acad::ErrorStatus AcDbRotatedDimension::setXLine1Point(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_x1 = p;
    return Acad::eOk;
}
AcGePoint3d AcDbRotatedDimension::xLine2Point() const {
    assertReadEnabled();
    return m_x2;
}
Acad::ErrorStatus AcDbRotatedDimension::setXLine2Point(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_x2 = p;
    return Acad::eOk;
}
AcGePoint3d AcDbRotatedDimension::dimLinePoint() const {
    assertReadEnabled();
    return m_dimLine;
}
Acad::ErrorStatus AcDbRotatedDimension::setDimLinePoint(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_dimLine = p;
    return Acad::eOk;
}
double AcDbRotatedDimension::oblique() const {
    assertReadEnabled();
    return m_oblique;
}
Acad::ErrorStatus AcDbRotatedDimension::setOblique(double angle) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_oblique = angle;
    return Acad::eOk;
}

AcGeVector3d AcDbRotatedDimension::direction() const {
    // The rotation is an angle about Z in the XY plane, whatever the normal.
    return AcGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0);
}

// Measures the extent of x1 to x2 along the rotation direction. Example: rotation 0, x1 (0,0) and
// x2 (3,4) give 3; the aligned kind gives 5 for the same points.
double AcDbRotatedDimension::measured() const { return std::fabs((m_x2 - m_x1).dotProduct(direction())); }

AcGePoint3d AcDbRotatedDimension::defaultTextPosition() const {
    AcGeVector3d u = direction();
    // Both points are projected onto the dimension line, the line through m_dimLine along u, and
    // the text sits midway. Example: rotation 0, dimLine (0,10), x1 (0,0), x2 (3,4) give p1
    // (0,10), p2 (3,10) and text at (1.5,10).
    AcGePoint3d p1 = m_dimLine + u * (m_x1 - m_dimLine).dotProduct(u);
    AcGePoint3d p2 = m_dimLine + u * (m_x2 - m_dimLine).dotProduct(u);
    return p1 + (p2 - p1) * 0.5;
}

void AcDbRotatedDimension::transformPoints(const AcGeMatrix3d& m) {
    // The direction is mapped before the points move, and the new rotation is read from its XY
    // angle. A mapping that flattens the direction keeps the old rotation.
    AcGeVector3d u = m * direction();
    m_x1.transformBy(m);
    m_x2.transformBy(m);
    m_dimLine.transformBy(m);
    if (!u.isZeroLength()) m_rotation = Norm2Pi(std::atan2(u.y, u.x));
}

void AcDbRotatedDimension::definingPoints(std::vector<AcGePoint3d>& points) const {
    points.insert(points.end(), {m_x1, m_x2, m_dimLine});
}

void AcDbRotatedDimension::draw(DimensionPicture& pic) const {
    AcGeVector3d u = direction();
    AcGePoint3d p1 = m_dimLine + u * (m_x1 - m_dimLine).dotProduct(u);
    AcGePoint3d p2 = m_dimLine + u * (m_x2 - m_dimLine).dotProduct(u);
    double scale = variable(40) > 0 ? variable(40) : 1;
    // Both the extension-line overshoot and the arrow size scale with DIMSCALE.
    double exe = variable(44) * scale, arrow = variable(41) * scale;
    for (auto [from, to] : {std::pair{m_x1, p1}, std::pair{m_x2, p2}}) {
        AcGeVector3d out = to - from;
        // Each extension line goes from its point to the dimension line and DIMEXE past it. When
        // the point already lies on the line there is no direction, so the line ends there without
        // overshoot.
        pic.lines.push_back({from, out.isZeroLength() ? to : to + out.normal() * exe});
    }
    pic.lines.push_back({p1, p2});
    // Equal projections give a zero-length dimension line; the fallback to u still gives the
    // arrows a direction.
    AcGeVector3d along = Unit(p2 - p1, u);
    // The two arrows point opposite ways along the line, with the one at p1 facing away from p2.
    pic.arrows.push_back({p1, -along, arrow});
    pic.arrows.push_back({p2, along, arrow});
    // The text follows the rotation direction, folded so it reads left to right.
    pic.textRotation = ReadableAngle(u);
}

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& x1, const AcGePoint3d& x2, const AcGePoint3d& dimLine,
                                           const ACHAR* text, AcDbObjectId style)
    : AcDbRotatedDimension(0, x1, x2, dimLine, text, style) {}

// The direction follows x1 to x2, so it changes with the points; coincident points give X.
AcGeVector3d AcDbAlignedDimension::direction() const { return Unit(m_x2 - m_x1); }

double AcDbAlignedDimension::measured() const { return m_x1.distanceTo(m_x2); }

// ---- radial and diametric ------------------------------------------------------------------------

AcDbRadialDimension::AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chord, double leader,
                                         const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_center(center), m_chord(chord), m_leader(leader) {}

AcGePoint3d AcDbRadialDimension::center() const {
    assertReadEnabled();
    return m_center;
}
Acad::ErrorStatus AcDbRadialDimension::setCenter(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_center = p;
    return Acad::eOk;
}
AcGePoint3d AcDbRadialDimension::chordPoint() const {
    assertReadEnabled();
    return m_chord;
}
Acad::ErrorStatus AcDbRadialDimension::setChordPoint(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_chord = p;
    return Acad::eOk;
}
double AcDbRadialDimension::leaderLength() const {
    assertReadEnabled();
    return m_leader;
}
Acad::ErrorStatus AcDbRadialDimension::setLeaderLength(double length) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_leader = length;
    return Acad::eOk;
}
double AcDbRadialDimension::measured() const { return m_center.distanceTo(m_chord); }
AcGePoint3d AcDbRadialDimension::defaultTextPosition() const { return m_chord; }
void AcDbRadialDimension::transformPoints(const AcGeMatrix3d& m) {
    // The leader is a length, so it is multiplied by the matrix's single scale factor, while the
    // points are mapped.
    m_leader *= m.scale();
    m_center.transformBy(m);
    m_chord.transformBy(m);
}
void AcDbRadialDimension::definingPoints(std::vector<AcGePoint3d>& points) const {
    points.insert(points.end(), {m_center, m_chord});
}
void AcDbRadialDimension::draw(DimensionPicture& pic) const {
    double scale = variable(40) > 0 ? variable(40) : 1;
    // Coincident center and chord point fall back to the X direction.
    AcGeVector3d out = Unit(m_chord - m_center);
    // A single line runs from the center through the chord point and continues by the leader
    // length.
    pic.lines.push_back({m_center, m_chord + out * m_leader});
    // One arrow sits at the chord point, facing outwards from the center.
    pic.arrows.push_back({m_chord, out, variable(41) * scale});
    pic.textRotation = ReadableAngle(out);
}

AcDbDiametricDimension::AcDbDiametricDimension(const AcGePoint3d& chord, const AcGePoint3d& far, double leader,
                                               const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_chord(chord), m_far(far), m_leader(leader) {}

AcGePoint3d AcDbDiametricDimension::chordPoint() const {
    assertReadEnabled();
    return m_chord;
}
Acad::ErrorStatus AcDbDiametricDimension::setChordPoint(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_chord = p;
    return Acad::eOk;
}
AcGePoint3d AcDbDiametricDimension::farChordPoint() const {
    assertReadEnabled();
    return m_far;
}
Acad::ErrorStatus AcDbDiametricDimension::setFarChordPoint(const AcGePoint3d& p) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_far = p;
    return Acad::eOk;
}
double AcDbDiametricDimension::leaderLength() const {
    assertReadEnabled();
    return m_leader;
}
Acad::ErrorStatus AcDbDiametricDimension::setLeaderLength(double length) {
    QEV_CHECK_DIMENSION_CHANGE();
    m_leader = length;
    return Acad::eOk;
}
double AcDbDiametricDimension::measured() const { return m_chord.distanceTo(m_far); }
AcGePoint3d AcDbDiametricDimension::defaultTextPosition() const { return m_chord; }
void AcDbDiametricDimension::transformPoints(const AcGeMatrix3d& m) {
    m_leader *= m.scale();
    m_chord.transformBy(m);
    m_far.transformBy(m);
}
void AcDbDiametricDimension::definingPoints(std::vector<AcGePoint3d>& points) const {
    points.insert(points.end(), {m_chord, m_far});
}
void AcDbDiametricDimension::draw(DimensionPicture& pic) const {
    double scale = variable(40) > 0 ? variable(40) : 1;
    // The direction runs from the far point to the chord point. The line spans the whole diameter
    // and continues past the chord point by the leader length.
    AcGeVector3d out = Unit(m_chord - m_far);
    pic.lines.push_back({m_far, m_chord + out * m_leader});
    pic.arrows.push_back({m_chord, out, variable(41) * scale});
    // Arrows sit at both ends, each facing away from the other.
    pic.arrows.push_back({m_far, -out, variable(41) * scale});
    pic.textRotation = ReadableAngle(out);
}

// ---- angular -------------------------------------------------------------------------------------

AcDb2LineAngularDimension::AcDb2LineAngularDimension(const AcGePoint3d& l1s, const AcGePoint3d& l1e,
                                                     const AcGePoint3d& l2s, const AcGePoint3d& l2e,
                                                     const AcGePoint3d& arc, const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_l1s(l1s), m_l1e(l1e), m_l2s(l2s), m_l2e(l2e), m_arc(arc) {}

// Generates a read-checked getter and a setter that goes through the change check, so each of
// these point setters also drops the file block.
#define QEV_POINT_MEMBER(CLASS, GET, SET, MEMBER) \
    AcGePoint3d CLASS::GET() const {               \
        assertReadEnabled();                       \
        return MEMBER;                             \
    }                                              \
    Acad::ErrorStatus CLASS::SET(const AcGePoint3d& p) { \
        QEV_CHECK_DIMENSION_CHANGE();                         \
        MEMBER = p;                                \
        return Acad::eOk;                          \
    }

QEV_POINT_MEMBER(AcDb2LineAngularDimension, xLine1Start, setXLine1Start, m_l1s)
QEV_POINT_MEMBER(AcDb2LineAngularDimension, xLine1End, setXLine1End, m_l1e)
QEV_POINT_MEMBER(AcDb2LineAngularDimension, xLine2Start, setXLine2Start, m_l2s)
QEV_POINT_MEMBER(AcDb2LineAngularDimension, xLine2End, setXLine2End, m_l2e)
QEV_POINT_MEMBER(AcDb2LineAngularDimension, arcPoint, setArcPoint, m_arc)
QEV_POINT_MEMBER(AcDb3PointAngularDimension, centerPoint, setCenterPoint, m_center)
QEV_POINT_MEMBER(AcDb3PointAngularDimension, xLine1Point, setXLine1Point, m_x1)
QEV_POINT_MEMBER(AcDb3PointAngularDimension, xLine2Point, setXLine2Point, m_x2)
QEV_POINT_MEMBER(AcDb3PointAngularDimension, arcPoint, setArcPoint, m_arc)
QEV_POINT_MEMBER(AcDbOrdinateDimension, origin, setOrigin, m_origin)
QEV_POINT_MEMBER(AcDbOrdinateDimension, definingPoint, setDefiningPoint, m_defining)
QEV_POINT_MEMBER(AcDbOrdinateDimension, leaderEndPoint, setLeaderEndPoint, m_leaderEnd)

namespace {

// The two lines' crossing in the XY plane; false when they are parallel.
bool Crossing(const AcGePoint3d& a0, const AcGePoint3d& a1, const AcGePoint3d& b0, const AcGePoint3d& b1,
              AcGePoint3d& at) {
    AcGeVector3d d1 = a1 - a0, d2 = b1 - b0;
    // den is the 2D cross product of the two directions, and z is ignored. The tolerance is
    // relative to their lengths, and the 1e-300 term makes a zero-length line count as parallel.
    double den = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(den) < 1e-12 * (d1.length() * d2.length() + 1e-300)) return false;
    AcGeVector3d w = b0 - a0;
    // t solves a0 + d1 t = b0 + d2 s by crossing both sides with d2. Example: a (0,0)-(1,0) and b
    // (2,-1)-(2,1) give den 2, w (2,-1), t 2 and a crossing at (2,0). The result's z follows the
    // first line.
    double t = (w.x * d2.y - w.y * d2.x) / den;
    at = a0 + d1 * t;
    return true;
}

// The sector between the two lines (each taken either way) that holds the arc point.
bool LineSector(const AcGePoint3d& l1s, const AcGePoint3d& l1e, const AcGePoint3d& l2s, const AcGePoint3d& l2e,
                const AcGePoint3d& arc, AcGePoint3d& center, double& start, double& sweep) {
    if (!Crossing(l1s, l1e, l2s, l2e, center)) return false;
    double a1 = std::atan2(l1e.y - l1s.y, l1e.x - l1s.x), a2 = std::atan2(l2e.y - l2s.y, l2e.x - l2s.x);
    double through = std::atan2(arc.y - center.y, arc.x - center.x);
    // Each line taken either way bounds four sectors; the one holding the arc point counts.
    for (double s1 : {0.0, PI})
        for (double s2 : {0.0, PI})
            for (bool firstStarts : {true, false}) {
                // The first candidate whose counter-clockwise sweep is at most a half turn and
                // holds the arc point wins, so the result never exceeds 180 degrees. Example:
                // lines along X and Y crossing at the origin with arc point (-1,1) give the sector
                // from pi/2 to pi, sweep pi/2.
                double b1 = Norm2Pi(a1 + s1), b2 = Norm2Pi(a2 + s2);
                if (!firstStarts) std::swap(b1, b2);
                double s = Norm2Pi(b2 - b1);
                if (s <= PI + 1e-12 && Norm2Pi(through - b1) <= s) {
                    start = b1;
                    sweep = s;
                    return true;
                }
            }
    // Reached when no candidate holds the arc point; callers treat this like parallel lines.
    return false;
}

}  // namespace

double AcDb2LineAngularDimension::measured() const {
    AcGePoint3d c;
    double start = 0, sweep = 0;
    // Parallel lines, or no sector found, measure 0.
    return LineSector(m_l1s, m_l1e, m_l2s, m_l2e, m_arc, c, start, sweep) ? sweep : 0;
}
void AcDb2LineAngularDimension::transformPoints(const AcGeMatrix3d& m) {
    for (AcGePoint3d* p : {&m_l1s, &m_l1e, &m_l2s, &m_l2e, &m_arc}) p->transformBy(m);
}
void AcDb2LineAngularDimension::definingPoints(std::vector<AcGePoint3d>& points) const {
    points.insert(points.end(), {m_l1s, m_l1e, m_l2s, m_l2e, m_arc});
}
void AcDb2LineAngularDimension::draw(DimensionPicture& pic) const {
    AcGePoint3d c;
    double start = 0, sweep = 0;
    // For parallel lines the kind adds no lines, arcs or arrows.
    if (!LineSector(m_l1s, m_l1e, m_l2s, m_l2e, m_arc, c, start, sweep)) return;
    double scale = variable(40) > 0 ? variable(40) : 1;
    // nearer returns whichever endpoint lies at least as far from the crossing as the other, a on
    // a tie. The extension lines start from those points.
    auto nearer = [&](const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(c) >= b.distanceTo(c) ? a : b; };
    // The radius is the arc point's distance from the crossing, so the arc passes through that
    // point.
    DrawAngle(pic, c, start, sweep, c.distanceTo(m_arc), nearer(m_l1s, m_l1e), nearer(m_l2s, m_l2e),
              variable(41) * scale);
}

AcDb3PointAngularDimension::AcDb3PointAngularDimension(const AcGePoint3d& center, const AcGePoint3d& x1,
                                                       const AcGePoint3d& x2, const AcGePoint3d& arc,
                                                       const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_center(center), m_x1(x1), m_x2(x2), m_arc(arc) {}

double AcDb3PointAngularDimension::measured() const {
    double start = 0, sweep = 0;
    // Uses the angles of x1, x2 and the arc point seen from the center, and the sector may exceed
    // a half turn. Example: center at the origin, x1 (1,0), x2 (0,1) and arc point (-1,-1) take
    // the sector from pi/2 round to 0, 3pi/2, shown as 270°.
    SectorContaining(std::atan2(m_x1.y - m_center.y, m_x1.x - m_center.x),
                     std::atan2(m_x2.y - m_center.y, m_x2.x - m_center.x),
                     std::atan2(m_arc.y - m_center.y, m_arc.x - m_center.x), start, sweep);
    return sweep;
}
void AcDb3PointAngularDimension::transformPoints(const AcGeMatrix3d& m) {
    for (AcGePoint3d* p : {&m_center, &m_x1, &m_x2, &m_arc}) p->transformBy(m);
}
void AcDb3PointAngularDimension::definingPoints(std::vector<AcGePoint3d>& points) const {
    points.insert(points.end(), {m_center, m_x1, m_x2, m_arc});
}
void AcDb3PointAngularDimension::draw(DimensionPicture& pic) const {
    double a = std::atan2(m_x1.y - m_center.y, m_x1.x - m_center.x);
    double b = std::atan2(m_x2.y - m_center.y, m_x2.x - m_center.x);
    double start = 0, sweep = 0;
    SectorContaining(a, b, std::atan2(m_arc.y - m_center.y, m_arc.x - m_center.x), start, sweep);
    double scale = variable(40) > 0 ? variable(40) : 1;
    // The sector starts at x1's angle unless SectorContaining chose the one starting at x2; the
    // extension points are swapped to match DrawAngle's order.
    bool fromFirst = Norm2Pi(start - a) < 1e-9;
    DrawAngle(pic, m_center, start, sweep, m_center.distanceTo(m_arc), fromFirst ? m_x1 : m_x2,
              fromFirst ? m_x2 : m_x1, variable(41) * scale);
}

// ---- ordinate ------------------------------------------------------------------------------------

AcDbOrdinateDimension::AcDbOrdinateDimension(bool useX, const AcGePoint3d& defining, const AcGePoint3d& leaderEnd,
                                             const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_xAxis(useX), m_defining(defining), m_leaderEnd(leaderEnd) {}

bool AcDbOrdinateDimension::isUsingXAxis() const {
    assertReadEnabled();
    return m_xAxis;
}
Acad::ErrorStatus AcDbOrdinateDimension::useXAxis() {
    QEV_CHECK_DIMENSION_CHANGE();
    m_xAxis = true;
    return Acad::eOk;
}
Acad::ErrorStatus AcDbOrdinateDimension::useYAxis() {
    QEV_CHECK_DIMENSION_CHANGE();
    m_xAxis = false;
    return Acad::eOk;
}
double AcDbOrdinateDimension::measured() const {
    // Measures the distance from the origin along one axis only, as a magnitude.
    return std::fabs(m_xAxis ? m_defining.x - m_origin.x : m_defining.y - m_origin.y);
}
void AcDbOrdinateDimension::transformPoints(const AcGeMatrix3d& m) {
    // The origin moves with the other points, so the measured offset stays tied to the geometry.
    for (AcGePoint3d* p : {&m_origin, &m_defining, &m_leaderEnd}) p->transformBy(m);
}
void AcDbOrdinateDimension::definingPoints(std::vector<AcGePoint3d>& points) const {
    // The origin is left out of the extents.
    points.insert(points.end(), {m_defining, m_leaderEnd});
}
void AcDbOrdinateDimension::draw(DimensionPicture& pic) const {
    double scale = variable(40) > 0 ? variable(40) : 1;
    AcGeVector3d out = m_leaderEnd - m_defining;
    double gap = variable(44) * scale;
    // The leader starts DIMEXE times the scale from the defining point, towards its end. A leader
    // no longer than that gap starts at the defining point itself. Example: with a gap of 0.5, a
    // leader of length 3 is drawn over its last 2.5.
    AcGePoint3d from = out.length() > gap ? m_defining + out.normal() * gap : m_defining;
    pic.lines.push_back({from, m_leaderEnd});
    // The text runs along the leader: vertical for an X ordinate.
    pic.textRotation = m_xAxis ? PI / 2 : 0;
}
