// Texts, attribute definitions and attributes, with the text metric model
// that gives them their extents.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>

#include "arx/dbents2.h"
#include "arxinner/entity.h"
#include "arxinner/mtextformat.h"
#include "arxinner/outline.h"
#include "dbimpl.h"
#include "planegeometry.h"
#include "win/unicode.h"

using namespace arxsim;

// Implements the single-line text entity and its two attribute kinds, with a width model that
// charges each character a fixed advance in units of text height. Setters that change anything
// placement depends on call place(). Except for left-baseline, aligned and fitted text, place()
// recomputes the insertion position from the alignment point; boxCorners, and the extents and
// outline built from it, read those fields back. transformText maps the geometry through a matrix,
// folding a flipped plane into the mirrored flag, then places the text again. An optional
// multi-line copy, held through a shared pointer, takes over extents and outline when present and
// is cloned before any change, because setAttributeFromBlock shares it between a definition and
// its attribute.
ACRX_DEFINE_MEMBERS(AcDbText, AcDbEntity, L"TEXT")
ACRX_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, L"ATTDEF")
ACRX_DEFINE_MEMBERS(AcDbAttribute, AcDbText, L"ATTRIB")

double arxsim::TextAdvance(const wchar_t* begin, const wchar_t* end) {
    // Advances are in units of text height: a space costs 0.5, a character IsWideCharacter accepts
    // costs 1.0 and any other 0.6, so "ab c" gives 0.6 + 0.6 + 0.5 + 0.6 = 2.3.
    double advance = 0;
    for (const wchar_t* p = begin; p < end; ++p) {
        // A %% followed by C, D, P or a third % in either case counts as one 0.6 glyph, and the
        // loop skips its two extra characters. The end - p > 2 test keeps p[2] inside the range.
        // Any other %% charges each % separately, so "%%d5" gives 1.2.
        if (p[0] == L'%' && end - p > 2 && p[1] == L'%') {
            wchar_t code = win::AsciiUpper(p[2]);
            if (code == L'C' || code == L'D' || code == L'P' || code == L'%') {
                advance += 0.6;
                p += 2;
                continue;
            }
        }
        advance += IsWideCharacter(*p) ? 1.0 : *p == L' ' ? 0.5 : 0.6;
    }
    return advance;
}

// Scales the advance by height and width factor: "ab" at height 2.5 and factor 0.8 is 1.2 × 2.5 ×
// 0.8 = 2.4. A null text has zero width.
double acdbTextWidth(const ACHAR* text, double height, double widthFactor) {
    if (!text) return 0;
    return TextAdvance(text, text + std::wcslen(text)) * height * widthFactor;
}

// ---- text ----------------------------------------------------------------------------------

AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : m_text(text ? text : L""), m_position(position), m_height(height), m_rotation(rotation), m_style(style) {}

// With onlyUnset false the database's current style always replaces the entity's; otherwise only a
// null style, or one belonging to another database, is replaced.
void AcDbText::kindDefaults(AcDbDatabase* db, bool onlyUnset) {
    if (!onlyUnset || m_style.isNull() || m_style.database() != db) m_style = db->textstyle();
}

bool AcDbText::isDefaultAlignment() const {
    assertReadEnabled();
    return m_hmode == AcDb::kTextLeft && m_vmode == AcDb::kTextBase;
}

// Keeps m_position consistent with m_alignment for the modes anchored at the alignment point.
// Every setter that changes text, height, width factor, rotation, modes, mirroring or normal calls
// it after storing the new value.
void AcDbText::place() {
    // Left-baseline text is anchored at its position, and aligned and fitted text run from
    // position to alignment point, so none of them is moved here.
    if ((m_hmode == AcDb::kTextLeft && m_vmode == AcDb::kTextBase) || m_hmode == AcDb::kTextAlign ||
        m_hmode == AcDb::kTextFit)
        return;
    double w = acdbTextWidth(m_text.c_str(), m_height, m_widthFactor);
    double dx = 0, dy = 0;
    // Center and Mid anchor at half the width and Right at the full width; Left and any other mode
    // leave dx at 0.
    switch (m_hmode) {
    case AcDb::kTextCenter:
    case AcDb::kTextMid: dx = w / 2; break;
    case AcDb::kTextRight: dx = w; break;
    default: break;
    }
    switch (m_vmode) {
    case AcDb::kTextVertMid: dy = m_height / 2; break;
    case AcDb::kTextTop: dy = m_height; break;
    default: break;
    }
    // Mid centres on the height whatever the vertical mode, overriding the switch above; Bottom
    // and Baseline leave dy at 0.
    if (m_hmode == AcDb::kTextMid) dy = m_height / 2;
    // A mirrored text extends the other way from its anchor, so the offset changes sign.
    if (m_mirrorX) dx = -dx;
    if (m_mirrorY) dy = -dy;
    AcGeVector3d x, y;
    PlaneAxes(m_normal, x, y);
    double c = std::cos(m_rotation), s = std::sin(m_rotation);
    // The offset (dx, dy) is turned by m_rotation and laid into the plane axes that PlaneAxes
    // gives for the normal.
    AcGeVector3d offset = x * (c * dx - s * dy) + y * (s * dx + c * dy);
    // Example: "ab" at height 1 and factor 1 is 1.2 wide. Right with Top, rotation 0 and normal +Z
    // gives offset (1.2, 1, 0), so alignment (10, 5, 0) puts the position at (8.8, 4, 0).
    m_position = m_alignment - offset;
    if (std::isfinite(m_position.x) && std::isfinite(m_position.y) && std::isfinite(m_position.z)) return;
    // A height and width factor each finite whose width is past the range of
    // numbers: worked out again in a wider range and brought back to the
    // largest number, so the text still places at a number.
    using Wide = long double;
    // The width is taken at unit size and scaled in long double, where it stays finite. The offset
    // is then rebuilt as above: half the width for Center and Mid, all of it for Right, with its
    // sign following dx.
    Wide wide = static_cast<Wide>(acdbTextWidth(m_text.c_str(), 1.0, 1.0)) * m_height * m_widthFactor;
    Wide wx = dx == 0 ? 0 : (dx < 0 ? -wide : wide) / (m_hmode == AcDb::kTextRight ? 1 : 2);
    Wide wy = dy;
    Wide along = c * wx - s * wy, across = s * wx + c * wy;
    constexpr Wide kMost = std::numeric_limits<double>::max();
    auto at = [&](double alignment, double xi, double yi) {
        // Each coordinate is worked out in long double and clamped to plus or minus the largest
        // double before narrowing, so the overflowing width stores no infinity.
        return static_cast<double>(std::clamp(alignment - (xi * along + yi * across), -kMost, kMost));
    };
    m_position.set(at(m_alignment.x, x.x, y.x), at(m_alignment.y, x.y, y.y), at(m_alignment.z, x.z, y.z));
}

// Fills the box corners in the order position, end of baseline, top at the end, top above the
// position. For an empty text it returns false and leaves the corners untouched; BoxExtents and
// BoxOutline receive that flag.
bool AcDbText::boxCorners(AcGePoint3d corners[4]) const {
    if (m_text.empty()) return false;
    double w = acdbTextWidth(m_text.c_str(), m_height, m_widthFactor), h = m_height;
    AcGeVector3d x, y;
    PlaneAxes(m_normal, x, y);
    double c = std::cos(m_rotation), s = std::sin(m_rotation);
    AcGeVector3d along = x * c + y * s;
    // Aligned and fitted texts run from their position to their alignment
    // point; an aligned one keeps its proportions, so its height follows.
    if (m_hmode == AcDb::kTextAlign || m_hmode == AcDb::kTextFit) {
        AcGeVector3d span = m_alignment - m_position;
        // The span is projected into the text's plane, so an alignment point lying off the plane
        // does not lengthen it.
        span = span - m_normal * span.dotProduct(m_normal);
        // Only a span longer than 1e-12 with a nonzero width replaces the measured box. Example:
        // width 1.2 over a span of 2.4 doubles an aligned text's height, while a fitted text keeps
        // its height and only stretches.
        if (span.length() > 1e-12 && w > 0) {
            if (m_hmode == AcDb::kTextAlign) h *= span.length() / w;
            w = span.length();
            along = span.normal();
            // Negating along here cancels the negated width below, so a mirrored aligned text
            // still spans from position to alignment point.
            if (m_mirrorX) along = -along;
        }
    }
    // up is the in-plane direction at right angles to the reading direction: the normal crossed
    // with it.
    AcGeVector3d up = m_normal.crossProduct(along);
    AcGeVector3d u = along * (m_mirrorX ? -w : w);
    // An oblique angle slants the upright sides forward along the reading direction.
    AcGeVector3d v = up * (m_mirrorY ? -h : h) + u * (h * std::tan(m_oblique) / (w > 0 ? w : 1));
    corners[0] = m_position;
    corners[1] = m_position + u;
    corners[2] = m_position + u + v;
    corners[3] = m_position + v;
    return true;
}

// Rebuilds height, width factor, rotation and mirroring from how the matrix stretches and turns
// the text's reading and up directions. setAttributeFromBlock also uses it to carry a definition
// into block space.
void AcDbText::transformText(const AcGeMatrix3d& given) {
    // A half turn about a line in the text's plane (a mirror in a line)
    // turns the text over; seen along its normal that is a mirror in the
    // plane, which keeps the normal and sets the mirrored flag.
    AcGeMatrix3d m = given;
    // After this composition m maps the normal to the same side, and m's determinant changes sign,
    // which the determinant test below reads as a mirror.
    if ((given * m_normal).dotProduct(m_normal) < 0)
        m = given * AcGeMatrix3d::mirroring(AcGePlane(m_position, m_normal));
    AcGeVector3d x, y;
    PlaneAxes(m_normal, x, y);
    double c = std::cos(m_rotation), s = std::sin(m_rotation);
    AcGeVector3d dir = x * c + y * s, up = x * -s + y * c;
    AcGeVector3d dir2 = m * dir, up2 = m * up;
    // A negative determinant of the 3x3 part marks a change of handedness, which becomes a toggled
    // mirrored-in-X flag rather than a reversed normal.
    bool mirrored = m.det() < 0;
    AcGeVector3d normal2 = (m * m_normal).normal();
    // A matrix that collapses the normal keeps the old normal, so the text's plane stays defined.
    if (normal2.isZeroLength()) normal2 = m_normal;
    m_position = m * m_position;
    m_alignment = m * m_alignment;
    // Height scales with the stretch of the up direction, and the width factor with the ratio of
    // the two stretches. Scaling X by 2 at rotation 0 leaves the height alone and doubles the
    // width factor. A zero up stretch leaves both unchanged.
    double scaleUp = up2.length(), scaleDir = dir2.length();
    if (scaleUp > 0) {
        m_height *= scaleUp;
        m_widthFactor *= scaleDir / scaleUp;
    }
    // The normal must be stored before PlaneAxes below and before place(), because both read it.
    m_normal = normal2;
    AcGeVector3d x2, y2;
    PlaneAxes(m_normal, x2, y2);
    // A mirrored text keeps reading along its rotation; the flag turns its glyphs.
    AcGeVector3d read = mirrored ? -dir2 : dir2;
    // The rotation is the reading direction's angle in the new plane axes, brought into [0, 2π).
    m_rotation = std::atan2(read.dotProduct(y2), read.dotProduct(x2));
    if (m_rotation < 0) m_rotation += 2 * PI;
    if (mirrored) m_mirrorX = !m_mirrorX;
    // For anchored modes, place() derives the position again from the mapped alignment point,
    // overriding the mapped position.
    place();
    if (m_mtext) {
        // Lines that cannot follow (a transform flattening them) stay as they were.
        std::shared_ptr<AcDbMText> lines(static_cast<AcDbMText*>(m_mtext->clone()));
        if (lines->transformBy(given) == Acad::eOk) m_mtext = std::move(lines);
    }
}

AcString AcDbText::textString() const {
    assertReadEnabled();
    return AcString(m_text);
}
// A null text is stored as empty. The width changes, so place() anchors the text again.
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
    QEV_CHECK_WRITE();
    m_text = text ? text : L"";
    place();
    if (m_mtext) {
        // The lines show the value set: a text set from outside replaces them.
        std::shared_ptr<AcDbMText> lines(static_cast<AcDbMText*>(m_mtext->clone()));
        lines->setContents(m_text.c_str());
        m_mtext = std::move(lines);
    }
    return Acad::eOk;
}
AcGePoint3d AcDbText::position() const {
    assertReadEnabled();
    return m_position;
}
Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_position = p;
    place();  // the alignment point rules where it is authoritative
    return Acad::eOk;
}
AcGePoint3d AcDbText::alignmentPoint() const {
    assertReadEnabled();
    return m_alignment;
}
// Left-baseline, aligned and fitted text store the point without moving the position; for the
// other modes the position follows it.
Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_alignment = p;
    place();
    return Acad::eOk;
}
double AcDbText::height() const {
    assertReadEnabled();
    return m_height;
}
Acad::ErrorStatus AcDbText::setHeight(double h) {
    QEV_CHECK_WRITE();
    // The negated test rejects zero, negative and NaN heights and leaves the old height in place.
    if (!(h > 0)) return Acad::eInvalidInput;
    m_height = h;
    place();
    return Acad::eOk;
}
double AcDbText::widthFactor() const {
    assertReadEnabled();
    return m_widthFactor;
}
Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
    QEV_CHECK_WRITE();
    // Same rule as the height: zero, negative and NaN factors are refused.
    if (!(w > 0)) return Acad::eInvalidInput;
    m_widthFactor = w;
    place();
    return Acad::eOk;
}
double AcDbText::rotation() const {
    assertReadEnabled();
    return m_rotation;
}
Acad::ErrorStatus AcDbText::setRotation(double r) {
    QEV_CHECK_WRITE();
    m_rotation = r;
    place();
    return Acad::eOk;
}
double AcDbText::oblique() const {
    assertReadEnabled();
    return m_oblique;
}
// Oblique angle and thickness do not enter place(), so these setters leave the position alone.
Acad::ErrorStatus AcDbText::setOblique(double a) {
    QEV_CHECK_WRITE();
    m_oblique = a;
    return Acad::eOk;
}
AcDbObjectId AcDbText::textStyle() const {
    assertReadEnabled();
    return m_style;
}
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
    QEV_CHECK_WRITE();
    // A null id is accepted and stored. Any other id must resolve to a text style record;
    // otherwise eInvalidInput is returned and the style is unchanged.
    if (!style.isNull()) {
        AcDbObject* rec = PeekObject(style);
        if (!rec || !rec->isKindOf(AcDbTextStyleTableRecord::desc())) return Acad::eInvalidInput;
    }
    m_style = style;
    return Acad::eOk;
}
AcDb::TextHorzMode AcDbText::horizontalMode() const {
    assertReadEnabled();
    return m_hmode;
}
Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode) {
    QEV_CHECK_WRITE();
    m_hmode = mode;
    place();
    return Acad::eOk;
}
AcDb::TextVertMode AcDbText::verticalMode() const {
    assertReadEnabled();
    return m_vmode;
}
Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode) {
    QEV_CHECK_WRITE();
    m_vmode = mode;
    place();
    return Acad::eOk;
}
bool AcDbText::isMirroredInX() const {
    assertReadEnabled();
    return m_mirrorX;
}
Acad::ErrorStatus AcDbText::mirrorInX(bool mirror) {
    QEV_CHECK_WRITE();
    m_mirrorX = mirror;
    place();
    return Acad::eOk;
}
bool AcDbText::isMirroredInY() const {
    assertReadEnabled();
    return m_mirrorY;
}
Acad::ErrorStatus AcDbText::mirrorInY(bool mirror) {
    QEV_CHECK_WRITE();
    m_mirrorY = mirror;
    place();
    return Acad::eOk;
}
AcGeVector3d AcDbText::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    // A zero normal is refused. Any other is stored at unit length, which the in-plane projection
    // in boxCorners relies on.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    place();
    return Acad::eOk;
}
double AcDbText::thickness() const {
    assertReadEnabled();
    return m_thickness;
}
Acad::ErrorStatus AcDbText::setThickness(double t) {
    QEV_CHECK_WRITE();
    m_thickness = t;
    return Acad::eOk;
}
// The database argument is not consulted; the call only runs place() again.
Acad::ErrorStatus AcDbText::adjustAlignment(const AcDbDatabase*) {
    QEV_CHECK_WRITE();
    place();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    transformText(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    // Lines, when present, define the extents. Otherwise the single-line box does, and BoxExtents
    // receives boxCorners' result so an empty text is reported through it.
    if (m_mtext) return m_mtext->getGeomExtents(extents);
    AcGePoint3d box[4];
    return BoxExtents(boxCorners(box), box, extents);
}

void AcDbText::getOutline(Outline& outline) const {
    assertReadEnabled();
    if (m_mtext) return EntityAccess::GetOutline(m_mtext.get(), outline);
    AcGePoint3d box[4];
    BoxOutline(boxCorners(box), box, outline);
}

// An empty reason is returned for a text that is not degenerate.
const char* AcDbText::whyDegenerate() const { return m_text.empty() ? "an empty text" : ""; }

// ---- attribute definitions -----------------------------------------------------------------

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const ACHAR* text, const ACHAR* tag,
                                                 const ACHAR* prompt, AcDbObjectId style)
    : AcDbText(position, text, style), m_tag(tag ? tag : L""), m_prompt(prompt ? prompt : L"") {}

AcString AcDbAttributeDefinition::tag() const {
    assertReadEnabled();
    return AcString(m_tag);
}
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* tag) {
    QEV_CHECK_WRITE();
    m_tag = tag ? tag : L"";
    return Acad::eOk;
}
AcString AcDbAttributeDefinition::prompt() const {
    assertReadEnabled();
    return AcString(m_prompt);
}
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* prompt) {
    QEV_CHECK_WRITE();
    m_prompt = prompt ? prompt : L"";
    return Acad::eOk;
}
// Generates a getter that checks read access and a setter that checks write access, stores the
// flag and always returns eOk.
#define QEV_FLAG(CLASS, GET, SET, MEMBER) \
    bool CLASS::GET() const {             \
        assertReadEnabled();              \
        return MEMBER;                    \
    }                                     \
    Acad::ErrorStatus CLASS::SET(bool v) { \
        QEV_CHECK_WRITE();                \
        MEMBER = v;                       \
        return Acad::eOk;                 \
    }
QEV_FLAG(AcDbAttributeDefinition, isInvisible, setInvisible, m_invisible)
QEV_FLAG(AcDbAttributeDefinition, isConstant, setConstant, m_constant)
QEV_FLAG(AcDbAttributeDefinition, isVerifiable, setVerifiable, m_verifiable)
QEV_FLAG(AcDbAttributeDefinition, isPreset, setPreset, m_preset)
QEV_FLAG(AcDbAttribute, isInvisible, setInvisible, m_invisible)
QEV_FLAG(AcDbAttribute, isConstant, setConstant, m_constant)
QEV_FLAG(AcDbAttribute, isVerifiable, setVerifiable, m_verifiable)
QEV_FLAG(AcDbAttribute, isPreset, setPreset, m_preset)

// ---- attributes and definitions of several lines --------------------------------------------------

namespace {
// Hands the caller a fresh clone rather than the stored object, or nullptr when there are no
// lines.
AcDbMText* LinesCopy(const std::shared_ptr<const AcDbMText>& lines) {
    return lines ? static_cast<AcDbMText*>(lines->clone()) : nullptr;
}
// Stores a clone, so later changes to the caller's object do not reach the entity; a null pointer
// clears the lines.
std::shared_ptr<const AcDbMText> LinesOf(const AcDbMText* mtext) {
    return std::shared_ptr<const AcDbMText>(mtext ? static_cast<AcDbMText*>(mtext->clone()) : nullptr);
}
}  // namespace

bool AcDbAttributeDefinition::isMTextAttributeDefinition() const {
    assertReadEnabled();
    return m_mtext != nullptr;
}
AcDbMText* AcDbAttributeDefinition::getMTextAttributeDefinition() const {
    assertReadEnabled();
    return LinesCopy(m_mtext);
}
// Setting lines does not run place() or change m_text.
Acad::ErrorStatus AcDbAttributeDefinition::setMTextAttributeDefinition(const AcDbMText* mtext) {
    QEV_CHECK_WRITE();
    m_mtext = LinesOf(mtext);
    return Acad::eOk;
}
bool AcDbAttribute::isMTextAttribute() const {
    assertReadEnabled();
    return m_mtext != nullptr;
}
AcDbMText* AcDbAttribute::getMTextAttribute() const {
    assertReadEnabled();
    return LinesCopy(m_mtext);
}
Acad::ErrorStatus AcDbAttribute::setMTextAttribute(const AcDbMText* mtext) {
    QEV_CHECK_WRITE();
    m_mtext = LinesOf(mtext);
    return Acad::eOk;
}

// ---- attributes -------------------------------------------------------------------------------

AcString AcDbAttribute::tag() const {
    assertReadEnabled();
    return AcString(m_tag);
}
Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* tag) {
    QEV_CHECK_WRITE();
    m_tag = tag ? tag : L"";
    return Acad::eOk;
}

// Copies a definition's tag, flags and every text field into this attribute, then maps them
// through the block transform.
Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def,
                                                       const AcGeMatrix3d& blockTransform) {
    // The null check comes before the write check, so a null definition returns
    // eNullObjectPointer.
    if (!def) return Acad::eNullObjectPointer;
    QEV_CHECK_WRITE();
    {
        InternalAccess internal;  // the definition's data is read whether it is open or not
        m_tag = def->tag().Str();
        m_invisible = def->isInvisible();
        m_constant = def->isConstant();
        m_verifiable = def->isVerifiable();
        m_preset = def->isPreset();
    }
    // The text fields are read directly through the AcDbText base, so no open check applies to
    // them.
    const AcDbText& src = *def;
    // The attribute starts from the definition's default value.
    m_text = src.m_text;
    m_position = src.m_position;
    m_alignment = src.m_alignment;
    m_height = src.m_height;
    m_widthFactor = src.m_widthFactor;
    m_rotation = src.m_rotation;
    m_oblique = src.m_oblique;
    m_thickness = src.m_thickness;
    m_style = src.m_style;
    m_hmode = src.m_hmode;
    m_vmode = src.m_vmode;
    m_mirrorX = src.m_mirrorX;
    m_mirrorY = src.m_mirrorY;
    m_normal = src.m_normal;
    // The lines pointer is shared, not cloned; setTextString and transformText clone before
    // changing it, so those calls do not alter the definition's lines.
    m_mtext = src.m_mtext;
    // transformText maps the copied geometry and lines and places the text again in block space.
    transformText(blockTransform);
    return Acad::eOk;
}

// An invisible attribute adds nothing to the outline.
void AcDbAttribute::getOutline(Outline& outline) const {
    assertReadEnabled();
    if (!m_invisible) AcDbText::getOutline(outline);
}
