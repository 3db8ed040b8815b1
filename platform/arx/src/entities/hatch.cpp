// Hatches: a pattern over the loops taken from boundary curves.
#include "arx/dbents2.h"
#include "arxinner/entity.h"
#include "dbimpl.h"
#include "planegeometry.h"

using namespace arxsim;

// Registers AcDbHatch under AcDbEntity with the name HATCH.
ACRX_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, L"HATCH")

// Here, where the loops' and pattern lines' types are complete.
AcDbHatch::AcDbHatch() = default;
// A member-wise copy; transformBy builds a new gradient instead of editing m_gradient in place, so
// copies that hold the same gradient are not changed by each other's transforms.
AcDbHatch::AcDbHatch(const AcDbHatch&) = default;
AcDbHatch::~AcDbHatch() = default;
// Uses the copy constructor; the caller owns the returned object, as getTransformedCopy does when
// it deletes a clone that fails to transform.
AcDbObject* AcDbHatch::clone() const { return new AcDbHatch(*this); }

AcGeVector3d AcDbHatch::normal() const {
    assertReadEnabled();
    return m_normal;
}
// Zero vectors are rejected; the normal is stored at unit length because Plane and TransformPlanar
// receive it as the hatch plane.
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
    QEV_CHECK_WRITE();
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}
double AcDbHatch::elevation() const {
    assertReadEnabled();
    return m_elevation;
}
Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
    QEV_CHECK_WRITE();
    m_elevation = elevation;
    return Acad::eOk;
}
bool AcDbHatch::associative() const {
    assertReadEnabled();
    return m_associative;
}
Acad::ErrorStatus AcDbHatch::setAssociative(bool on) {
    QEV_CHECK_WRITE();
    m_associative = on;
    return Acad::eOk;
}
// Null and empty names are rejected. Clearing m_patternLines makes patternLines rebuild the lines
// from the predefined table with the current angle and scale.
Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
    QEV_CHECK_WRITE();
    if (!name || !*name) return Acad::eInvalidInput;
    m_patternType = type;
    m_pattern = name;
    m_solid = NamesEqual(m_pattern, L"SOLID");
    m_patternLines.clear();
    return Acad::eOk;
}
AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
    assertReadEnabled();
    return m_patternType;
}
const ACHAR* AcDbHatch::patternName() const {
    assertReadEnabled();
    return m_pattern.c_str();
}
bool AcDbHatch::isSolidFill() const {
    assertReadEnabled();
    return m_solid;
}
double AcDbHatch::patternAngle() const {
    assertReadEnabled();
    return m_angle;
}
// The angle is normalised by Norm2Pi, and the line cache is dropped so the next patternLines call
// uses the new angle.
Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
    QEV_CHECK_WRITE();
    m_angle = Norm2Pi(angle);
    m_patternLines.clear();
    return Acad::eOk;
}
double AcDbHatch::patternScale() const {
    assertReadEnabled();
    return m_scale;
}
// Zero, negative and NaN scales are rejected; a valid scale drops the cached lines.
Acad::ErrorStatus AcDbHatch::setPatternScale(double scale) {
    QEV_CHECK_WRITE();
    if (!(scale > 0)) return Acad::eInvalidInput;
    m_scale = scale;
    m_patternLines.clear();
    return Acad::eOk;
}
AcDbHatch::HatchStyle AcDbHatch::hatchStyle() const {
    assertReadEnabled();
    return m_style;
}
Acad::ErrorStatus AcDbHatch::setHatchStyle(HatchStyle style) {
    QEV_CHECK_WRITE();
    m_style = style;
    return Acad::eOk;
}

// A gradient that exists but is switched off still reports an ordinary hatch.
AcDbHatch::HatchObjectType AcDbHatch::hatchObjectType() const {
    assertReadEnabled();
    return m_gradient && m_gradient->on ? kGradientObject : kHatchObject;
}
const ACHAR* AcDbHatch::gradientName() const {
    assertReadEnabled();
    // Falls back to LINEAR when there is no gradient or it carries no name of its own.
    return m_gradient && m_gradient->named ? m_gradient->name.c_str() : L"LINEAR";
}
double AcDbHatch::gradientAngle() const {
    assertReadEnabled();
    return m_gradient ? m_gradient->angle : 0.0;
}
double AcDbHatch::gradientShift() const {
    assertReadEnabled();
    return m_gradient ? m_gradient->shift : 0.0;
}
bool AcDbHatch::getGradientOneColorMode() const {
    assertReadEnabled();
    return m_gradient && m_gradient->oneColor;
}
double AcDbHatch::getShadeTintValue() const {
    assertReadEnabled();
    return m_gradient ? m_gradient->tint : 0.0;
}
// Both outputs are cleared first and filled in step, so colors[i] pairs with values[i]; without a
// gradient both are empty and the call still succeeds.
Acad::ErrorStatus AcDbHatch::getGradientColors(std::vector<AcCmColor>& colors, std::vector<double>& values) const {
    assertReadEnabled();
    colors.clear();
    values.clear();
    if (m_gradient)
        for (const HatchGradient::Color& c : m_gradient->colors) {
            colors.push_back(c.color);
            values.push_back(c.value);
        }
    return Acad::eOk;
}

// Every id is checked as a live curve before anything changes, so one bad id, or an empty array,
// adds no loop at all. LoopsFromCurves may chain the curves into several loops in the hatch plane;
// each loop gets loopType and the ids of the curves it was built from, which sources gives as
// indices into ids.
Acad::ErrorStatus AcDbHatch::appendLoop(Adesk::Int32 loopType, const AcDbObjectIdArray& ids) {
    QEV_CHECK_WRITE();
    std::vector<const AcDbCurve*> curves;
    for (int i = 0; i < ids.length(); ++i) {
        const AcDbCurve* curve = Peek<AcDbCurve>(ids[i]);
        if (!curve || curve->isErased()) return Acad::eInvalidInput;
        curves.push_back(curve);
    }
    if (curves.empty()) return Acad::eInvalidInput;
    std::vector<std::vector<AcDbPolyline::Vertex>> loops;
    std::vector<std::vector<int>> sources;
    if (!LoopsFromCurves(curves, Plane(m_normal, m_elevation), loops, &sources)) return Acad::eInvalidInput;
    for (size_t i = 0; i < loops.size(); ++i) {
        HatchLoop loop;
        loop.type = loopType;
        loop.vertices = std::move(loops[i]);
        for (int k : sources[i]) loop.sources.append(ids[k]);
        m_loops.push_back(std::move(loop));
    }
    return Acad::eOk;
}

int AcDbHatch::numLoops() const {
    assertReadEnabled();
    return static_cast<int>(m_loops.size());
}
// An out-of-range index yields 0 rather than an error.
Adesk::Int32 AcDbHatch::loopTypeAt(int index) const {
    assertReadEnabled();
    return index >= 0 && index < numLoops() ? m_loops[static_cast<size_t>(index)].type : 0;
}
Acad::ErrorStatus AcDbHatch::getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& ids) const {
    assertReadEnabled();
    if (loopIndex < 0 || loopIndex >= numLoops()) return Acad::eInvalidIndex;
    ids = m_loops[static_cast<size_t>(loopIndex)].sources;
    return Acad::eOk;
}
// Later loops move down by one index.
Acad::ErrorStatus AcDbHatch::removeLoopAt(int index) {
    QEV_CHECK_WRITE();
    if (index < 0 || index >= static_cast<int>(m_loops.size())) return Acad::eInvalidIndex;
    m_loops.erase(m_loops.begin() + index);
    return Acad::eOk;
}
// Loops are already stored as vertices, so there is nothing more to compute here.
Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) {
    QEV_CHECK_WRITE();
    return Acad::eOk;
}

namespace {
// Whether loop a lies inside loop b (its first vertex inside b's outline).
bool Inside(const std::vector<AcDbPolyline::Vertex>& a, const std::vector<AcDbPolyline::Vertex>& b) {
    // Only a's first vertex is tested, and z is dropped, so the test works in the hatch plane's 2D
    // coordinates. distanceTo returning 0 counts a point on b's boundary as inside. A loop is
    // never inside itself.
    if (a.empty() || &a == &b) return false;
    Plane xy(AcGeVector3d::kZAxis);
    std::vector<AcGePoint3d> poly = LoopPoints(b, true, xy);
    AcGePoint3d p(a[0].point.x, a[0].point.y, 0);
    Outline o;
    o.addFace(poly);
    return o.distanceTo(p) == 0;
}
}  // namespace

// Each loop's area is added or subtracted by how many other loops contain it: even depth adds, odd
// depth subtracts. For example, a 10×10 outer loop (+100) around a 2×2 hole (−4) gives 96, and an
// island inside the hole (depth 2) adds back.
Acad::ErrorStatus AcDbHatch::getArea(double& area) const {
    assertReadEnabled();
    area = 0;
    for (const HatchLoop& loop : m_loops) {
        int depth = 0;
        for (const HatchLoop& other : m_loops)
            if (&other != &loop && Inside(loop.vertices, other.vertices)) ++depth;
        double a = std::fabs(SignedLoopArea(loop.vertices));
        area += depth % 2 == 0 ? a : -a;
    }
    return Acad::eOk;
}

namespace {

// Moves a loop's edges as TransformPlanar moves its points: when the move is
// a similarity in the plane (turn, uniform scale, mirror), each edge keeps
// its kind; otherwise false, and the edges are let go for the outline.
bool TransformEdges(std::vector<arxsim::HatchEdge>& edges, const AcGeVector3d& normal, double elevation,
                    const AcGeMatrix3d& m) {
    // The origin and the two unit points are passed through the same TransformPlanar as the loop,
    // so o, u and w give the image of the plane's frame in the new plane.
    std::vector<AcDbPolyline::Vertex> basis(3);
    basis[1].point = AcGePoint2d(1, 0);
    basis[2].point = AcGePoint2d(0, 1);
    AcGeVector3d n = normal;
    double e = elevation;
    if (TransformPlanar(basis, n, e, m) != Acad::eOk) return false;
    AcGePoint2d o = basis[0].point;
    AcGeVector2d u = basis[1].point - o, w = basis[2].point - o;
    double s = u.length();
    // The map counts as a similarity when u and w have the same length and are perpendicular, to a
    // relative tolerance of 1e-9. A stretch of (2,1) gives lengths 2 and 1 and returns false; the
    // caller then drops the edges.
    if (!(s > 0) || std::fabs(w.length() - s) > 1e-9 * s || std::fabs(u.dotProduct(w)) > 1e-9 * s * s) return false;
    // A negative cross product means the new frame is reflected.
    bool mirror = u.x * w.y - u.y * w.x < 0;
    // In degrees, because the arc start and end angles it is added to are in degrees.
    double turn = std::atan2(u.y, u.x) * 180 / PI;
    auto vec = [&](const AcGeVector2d& v) { return u * v.x + w * v.y; };
    auto pt = [&](const AcGePoint2d& p) { return o + vec(AcGeVector2d(p.x, p.y)); };
    for (arxsim::HatchEdge& edge : edges) {
        edge.start = pt(edge.start);
        edge.end = pt(edge.end);
        edge.center = pt(edge.center);
        // Radii grow with the uniform scale s; the vector form of the map turns and scales the
        // major axis.
        edge.radius *= s;
        edge.majorAxis = vec(edge.majorAxis);
        for (AcGePoint2d& p : edge.controlPoints) p = pt(p);
        for (AcGePoint2d& p : edge.fitPoints) p = pt(p);
        edge.startTangent = vec(edge.startTangent);
        edge.endTangent = vec(edge.endTangent);
        if (edge.type == arxsim::HatchEdge::kCircularArc) {
            // Angles of a clockwise arc are measured clockwise; a mirror
            // turns the arc's sense and measures from the mirrored axis.
            double delta = (edge.ccw ? turn : -turn) * (mirror ? -1 : 1);
            edge.startAngle += delta;
            edge.endAngle += delta;
        }
        // An elliptic arc's parameters stay; a mirror runs them backwards.
        if (mirror && (edge.type == arxsim::HatchEdge::kCircularArc || edge.type == arxsim::HatchEdge::kEllipticArc))
            edge.ccw = !edge.ccw;
    }
    return true;
}

}  // namespace

Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& m) {
    QEV_CHECK_WRITE();
    // The plane's origin tells the new plane; every loop follows it.
    std::vector<AcDbPolyline::Vertex> probe(1);
    AcGeVector3d normal = m_normal;
    double elevation = m_elevation;
    if (Acad::ErrorStatus es = TransformPlanar(probe, normal, elevation, m); es != Acad::eOk) return es;
    std::vector<HatchLoop> loops = m_loops;
    for (HatchLoop& loop : loops) {
        AcGeVector3d n = m_normal;
        double e = m_elevation;
        if (Acad::ErrorStatus es = TransformPlanar(loop.vertices, n, e, m); es != Acad::eOk) return es;
        // Vertices are always moved; edges that cannot keep their kind under the map are cleared
        // rather than left in the old plane.
        if (!loop.edges.empty() && !TransformEdges(loop.edges, m_normal, m_elevation, m)) loop.edges.clear();
    }
    // The pattern's lines follow the plane's points: where the plane's
    // origin and unit axes go tells the map of every line.
    std::vector<AcDbPolyline::Vertex> frame(3);
    frame[1].point = AcGePoint2d(1, 0);
    frame[2].point = AcGePoint2d(0, 1);
    AcGeVector3d n = m_normal;
    double e = m_elevation;
    if (Acad::ErrorStatus es = TransformPlanar(frame, n, e, m); es != Acad::eOk) return es;
    // ax and ay are the images of the unit axes, so map is the linear part of the transform within
    // the plane.
    AcGeVector2d ax = frame[1].point - frame[0].point, ay = frame[2].point - frame[0].point;
    auto map = [&](const AcGeVector2d& v) { return ax * v.x + ay * v.y; };
    for (HatchPatternLine& line : m_patternLines) {
        // stretch is the length of the image of a unit step along the line. For example, a uniform
        // scale of 2 gives a stretch of 2 and doubles every dash, while base and offset are mapped
        // as a point and a vector.
        AcGeVector2d along = map(AcGeVector2d(std::cos(line.angle), std::sin(line.angle)));
        double stretch = along.length();
        line.base = frame[0].point + map(line.base.asVector());
        line.offset = map(line.offset);
        line.angle = std::atan2(along.y, along.x);
        for (double& d : line.dashes) d *= stretch;
    }
    // A gradient turns with the plane (its angle kept where the axes stay).
    if (m_gradient && (ax != AcGeVector2d(1, 0) || ay != AcGeVector2d(0, 1))) {
        auto gradient = std::make_shared<HatchGradient>(*m_gradient);
        AcGeVector2d along = map(AcGeVector2d(std::cos(gradient->angle), std::sin(gradient->angle)));
        gradient->angle = std::atan2(along.y, along.x);
        m_gradient = std::move(gradient);
    }
    m_loops = std::move(loops);
    m_normal = normal;
    m_elevation = elevation;
    // The scale also grows by the matrix's scale(), so lines rebuilt later from the predefined
    // table match the moved loops.
    m_scale *= m.scale();
    return Acad::eOk;
}

namespace {

// The common predefined patterns in millimetres, as pattern files write
// them: angle (degrees), base point, offset (along the line, then across
// it), dashes.
struct PatternDefinition {
    // Each row of lines holds the angle, base x, base y, offset along, offset across, and then the
    // dashes, in the pattern-file convention where positive values draw and negative values skip.
    const wchar_t* name;
    std::vector<std::vector<double>> lines;
};
const std::vector<PatternDefinition>& PredefinedPatterns() {
    // A function-local static, so the table is built on the first call and shared after that.
    static const std::vector<PatternDefinition> patterns = {
        {L"ANSI31", {{45, 0, 0, 0, 3.175}}},
        {L"ANSI32", {{45, 0, 0, 0, 9.525}, {45, 4.490128, 0, 0, 9.525}}},
        {L"ANSI33", {{45, 0, 0, 0, 6.35}, {45, 4.490128, 0, 0, 6.35, 3.175, -1.5875}}},
        {L"ANSI34",
         {{45, 0, 0, 0, 19.05}, {45, 4.490128, 0, 0, 19.05}, {45, 8.980256, 0, 0, 19.05}, {45, 13.470384, 0, 0, 19.05}}},
        {L"ANSI35", {{45, 0, 0, 0, 6.35}, {45, 4.490128, 0, 0, 6.35, 7.9375, -1.5875, 0, -1.5875}}},
        {L"ANSI36", {{45, 0, 0, 5.55625, 3.175, 7.9375, -1.5875, 0, -1.5875}}},
        {L"ANSI37", {{45, 0, 0, 0, 3.175}, {135, 0, 0, 0, 3.175}}},
        {L"ANSI38", {{45, 0, 0, 0, 3.175}, {135, 0, 0, 6.35, 3.175, 7.9375, -4.7625}}},
        {L"LINE", {{0, 0, 0, 0, 3.175}}},
        {L"NET", {{0, 0, 0, 0, 3.175}, {90, 0, 0, 0, 3.175}}},
    };
    return patterns;
}

}  // namespace

// Cached lines are returned when present. A solid fill with no cache yields an empty list.
// Otherwise the lines are built from the table on each call without being stored, since the method
// is const; an unknown name yields no lines.
std::vector<arxsim::HatchPatternLine> AcDbHatch::patternLines() const {
    assertReadEnabled();
    if (!m_patternLines.empty() || isSolidFill()) return m_patternLines;
    std::vector<HatchPatternLine> lines;
    for (const PatternDefinition& p : PredefinedPatterns()) {
        if (!NamesEqual(m_pattern, p.name)) continue;
        double c = std::cos(m_angle), s = std::sin(m_angle);
        auto turn = [&](double x, double y) { return AcGeVector2d(x * c - y * s, x * s + y * c) * m_scale; };
        for (const std::vector<double>& d : p.lines) {
            HatchPatternLine line;
            // The row's angle is in degrees; the line's angle adds the hatch angle, in radians.
            double a = d[0] * PI / 180;
            line.angle = Norm2Pi(a + m_angle);
            // turn rotates by the hatch angle and applies m_scale, so base, offset and dashes all
            // scale together.
            line.base = AcGePoint2d::kOrigin + turn(d[1], d[2]);
            // The offset runs along and across the line's own direction.
            line.offset = turn(d[3] * std::cos(a) - d[4] * std::sin(a), d[3] * std::sin(a) + d[4] * std::cos(a));
            // Rows with only five values add no dashes, which leaves the line continuous.
            for (size_t k = 5; k < d.size(); ++k) line.dashes.push_back(d[k] * m_scale);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Segment extents add points beyond the vertices where a segment bulges outward; all points are
// then placed in the hatch plane. With no loops the extents stay empty and eInvalidExtents is
// returned.
Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents = AcDbExtents();
    Plane plane(m_normal, m_elevation);
    for (const HatchLoop& loop : m_loops) {
        std::vector<AcGePoint2d> pts;
        for (const AcDbPolyline::Vertex& v : loop.vertices) pts.push_back(v.point);
        for (const Segment& s : Segments(loop.vertices, true)) s.addExtents(pts);
        AddPoints(extents, plane, pts);
    }
    return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

// Solid fills add each loop as a face; pattern hatches add only the boundary paths, without the
// pattern lines.
void AcDbHatch::getOutline(Outline& outline) const {
    assertReadEnabled();
    Plane plane(m_normal, m_elevation);
    for (const HatchLoop& loop : m_loops) {
        std::vector<AcGePoint3d> pts = LoopPoints(loop.vertices, true, plane);
        if (isSolidFill())
            outline.addFace(std::move(pts));
        else
            outline.addPath(std::move(pts));
    }
}

// Returns an empty string when the hatch has at least one loop.
const char* AcDbHatch::whyDegenerate() const { return m_loops.empty() ? "a hatch without loops" : ""; }
