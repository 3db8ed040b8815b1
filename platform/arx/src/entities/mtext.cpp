// Multiline texts with their box under the text metric model.
#include "arx/dbents2.h"
#include "arxinner/mtextformat.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

ACRX_DEFINE_MEMBERS(AcDbMText, AcDbEntity, L"MTEXT")

void AcDbMText::kindDefaults(AcDbDatabase* db, bool onlyUnset) {
    // With onlyUnset false the database's text style is always assigned; with it true, only when
    // no style is set yet or the current one belongs to another database.
    if (!onlyUnset || m_style.isNull() || m_style.database() != db) m_style = db->textstyle();
}

AcString AcDbMText::contents() const {
    assertReadEnabled();
    return AcString(m_contents);
}
Acad::ErrorStatus AcDbMText::setContents(const ACHAR* text) {
    QEV_CHECK_WRITE();
    // A null pointer stores an empty text, which boxCorners then treats as having no box and
    // whyDegenerate reports.
    m_contents = text ? text : L"";
    return Acad::eOk;
}
AcGePoint3d AcDbMText::location() const {
    assertReadEnabled();
    return m_location;
}
Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& p) {
    QEV_CHECK_WRITE();
    m_location = p;
    return Acad::eOk;
}
double AcDbMText::textHeight() const {
    assertReadEnabled();
    return m_height;
}
Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
    QEV_CHECK_WRITE();
    // The negated test refuses NaN as well as zero and negative heights.
    if (!(h > 0)) return Acad::eInvalidInput;
    m_height = h;
    return Acad::eOk;
}
double AcDbMText::width() const {
    assertReadEnabled();
    return m_width;
}
Acad::ErrorStatus AcDbMText::setWidth(double w) {
    QEV_CHECK_WRITE();
    // Zero is allowed and means no wrapping: WrapMText only breaks lines for a positive width, and
    // LayoutMText then sizes each column by its widest line. NaN and negatives fail the test.
    if (!(w >= 0)) return Acad::eInvalidInput;
    m_width = w;
    return Acad::eOk;
}
AcDbMText::AttachmentPoint AcDbMText::attachment() const {
    assertReadEnabled();
    return m_attachment;
}
Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint a) {
    QEV_CHECK_WRITE();
    // Only values from kTopLeft to kBottomRight are stored; LayoutMText still clamps what it
    // receives into 1..9.
    if (a < kTopLeft || a > kBottomRight) return Acad::eInvalidInput;
    m_attachment = a;
    return Acad::eOk;
}
double AcDbMText::rotation() const {
    assertReadEnabled();
    return m_rotation;
}
Acad::ErrorStatus AcDbMText::setRotation(double angle) {
    QEV_CHECK_WRITE();
    // Any stored file direction is dropped because it would no longer agree with the new angle.
    m_rotation = Norm2Pi(angle);
    m_fileDirection = AcGeVector3d(0, 0, 0);
    return Acad::eOk;
}
// Takes the rotation from a vector by projecting it on the plane axes of the current normal. For
// example, if PlaneAxes gives the world X and Y axes, dir (0,1,0) yields atan2(1,0) = pi/2. A
// vector along the normal leaves both rotation and stored direction unchanged.
void AcDbMText::setFileDirection(const AcGeVector3d& dir) {
    AcGeVector3d x, y;
    PlaneAxes(m_normal, x, y);
    double along = dir.dotProduct(x), across = dir.dotProduct(y);
    if (along == 0 && across == 0) return;
    m_rotation = Norm2Pi(std::atan2(across, along));
    m_fileDirection = dir;
}
AcGeVector3d AcDbMText::normal() const {
    assertReadEnabled();
    return m_normal;
}
Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    // A zero vector has no direction to normalise, so it is refused and the old normal stays.
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    m_fileDirection = AcGeVector3d(0, 0, 0);
    return Acad::eOk;
}
AcGeVector3d AcDbMText::direction() const {
    assertReadEnabled();
    AcGeVector3d x, y;
    PlaneAxes(m_normal, x, y);
    // Rebuilds the reading direction from the stored angle over the plane axes, so rotation 0
    // gives PlaneAxes' x axis.
    return x * std::cos(m_rotation) + y * std::sin(m_rotation);
}
AcDbObjectId AcDbMText::textStyle() const {
    assertReadEnabled();
    return m_style;
}
Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
    QEV_CHECK_WRITE();
    // A null id is accepted and clears the style; any other id must name an existing text style
    // record.
    if (!style.isNull()) {
        AcDbObject* rec = PeekObject(style);
        if (!rec || !rec->isKindOf(AcDbTextStyleTableRecord::desc())) return Acad::eInvalidInput;
    }
    m_style = style;
    return Acad::eOk;
}
double AcDbMText::lineSpacingFactor() const {
    assertReadEnabled();
    return m_spacing;
}
Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double factor) {
    QEV_CHECK_WRITE();
    // Factors from 0.25 to 4 inclusive are kept; the negated test also refuses NaN.
    if (!(factor >= 0.25 && factor <= 4.0)) return Acad::eInvalidInput;
    m_spacing = factor;
    return Acad::eOk;
}
double AcDbMText::actualHeight() const {
    assertReadEnabled();
    // The layout is worked out again on each call from the current fields.
    return LayoutMText(m_contents, m_height, m_width, m_spacing, m_attachment).height;
}
double AcDbMText::actualWidth() const {
    assertReadEnabled();
    double w = 0;
    MTextLayout layout = LayoutMText(m_contents, m_height, m_width, m_spacing, m_attachment);
    // The widest single line, which can be less than the wrap width and leaves out column gutters,
    // unlike the layout width that boxCorners uses.
    for (const MTextLine& line : layout.lines) w = std::max(w, line.width);
    return w;
}

bool AcDbMText::boxCorners(AcGePoint3d corners[4]) const {
    if (m_contents.empty()) return false;
    InternalAccess internal;
    MTextLayout layout = LayoutMText(m_contents, m_height, m_width, m_spacing, m_attachment);
    if (layout.lines.empty()) return false;
    // up is normal × direction, so it lies in the text plane at right angles to the reading
    // direction; layout y values grow along it.
    AcGeVector3d dir = direction(), up = m_normal.crossProduct(dir);
    auto at = [&](double x, double y) { return m_location + dir * x + up * y; };
    double x0 = layout.left, y0 = layout.bottom, w = layout.width, h = layout.height;
    // Corners go bottom-left, bottom-right, top-right, top-left in the text's own axes. For
    // example, layout left -5, bottom -2, width 10 and height 2 put corners[1] 10 units along dir
    // from corners[0] and corners[3] 2 units along up.
    corners[0] = at(x0, y0);
    corners[1] = at(x0 + w, y0);
    corners[2] = at(x0 + w, y0 + h);
    corners[3] = at(x0, y0 + h);
    return true;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    AcGeVector3d dir = direction(), up = m_normal.crossProduct(dir);
    // The in-plane axes are carried as vectors so that the stretch along each can be read off; the
    // location is transformed as a point.
    AcGeVector3d dir2 = m * dir, up2 = m * up;
    AcGeVector3d normal2 = m * m_normal;
    // A matrix that collapses the normal or either axis leaves every field unchanged.
    if (normal2.isZeroLength() || dir2.isZeroLength() || up2.isZeroLength()) return Acad::eInvalidInput;
    m_location = m * m_location;
    // Height follows the stretch of the up axis and width that of the reading axis, so a
    // non-uniform scale changes them separately; a uniform scale by 2 doubles both.
    m_height *= up2.length();
    m_width *= dir2.length();
    m_normal = normal2.normal();
    AcGeVector3d x, y;
    PlaneAxes(m_normal, x, y);
    // A multiline text stays readable under a mirror.
    AcGeVector3d read = m.det() < 0 ? -dir2 : dir2;
    // The new angle is the transformed, possibly reversed, direction measured in the new normal's
    // plane axes.
    m_rotation = Norm2Pi(std::atan2(read.dotProduct(y), read.dotProduct(x)));
    m_fileDirection = AcGeVector3d(0, 0, 0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    AcGePoint3d box[4];
    // The box array is filled only when boxCorners returns true, and that result is passed along
    // with it.
    return BoxExtents(boxCorners(box), box, extents);
}

void AcDbMText::getOutline(Outline& outline) const {
    assertReadEnabled();
    AcGePoint3d box[4];
    BoxOutline(boxCorners(box), box, outline);
}

// Empty contents are the only case this reports as degenerate.
const char* AcDbMText::whyDegenerate() const { return m_contents.empty() ? "an empty text" : ""; }
