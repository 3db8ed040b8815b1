// Multiline texts, regions and hatches.
#include <cmath>

#include "arx/dbcurves2.h"
#include "arx/dbents2.h"
#include "arxinner/entity.h"
#include "arxinner/outline.h"
#include "dxfimpl.h"

namespace dxf {

namespace {

// ---- multiline text ---------------------------------------------------------------------

// Texts longer than a group holds go in 250-character pieces (3), the rest in 1.
constexpr size_t kTextPiece = 250;

}  // namespace

void WriteMTextData(const AcDbMText& mtext, Writer& w, bool drawingDirection) {
    w.point(10, mtext.location());
    w.real(40, mtext.textHeight());
    w.real(41, mtext.width());
    w.integer(71, mtext.attachment());
    if (drawingDirection) w.integer(72, 1);
    std::wstring text = mtext.contents().GetString();
    size_t at = 0;
    for (; text.size() - at > kTextPiece; at += kTextPiece) w.text(3, text.substr(at, kTextPiece));
    w.text(1, text.substr(at));
    if (!mtext.textStyle().isNull()) w.text(7, Writer::NameOf(mtext.textStyle()));
    w.normal(mtext.normal());
    AcGeVector3d dir = arxsim::EntityAccess::FileDirection(&mtext);
    if (dir.isZeroLength()) dir = mtext.direction();
    w.point(11, AcGePoint3d(dir.x, dir.y, dir.z));
    if (mtext.lineSpacingFactor() != 1.0) w.real(44, mtext.lineSpacingFactor());
}

void ReadMTextData(AcDbMText* mtext, const Record& d, const AcGeVector3d& n, const Record& user, ReadContext& c) {
    mtext->setNormal(n);
    mtext->setLocation(d.point(10));
    if (d.real(40) > 0) mtext->setTextHeight(d.real(40));
    if (d.real(41) > 0) mtext->setWidth(d.real(41));
    long long attachment = d.integer(71, 1);
    mtext->setAttachment(static_cast<AcDbMText::AttachmentPoint>(attachment >= 1 && attachment <= 9 ? attachment : 1));
    // The chunks (3) and the last part (1) make one text.
    std::vector<const Group*> chunks;
    for (const Group& g : d)
        if (g.code == 3) chunks.push_back(&g);
    if (const Group* last = d.find(1)) chunks.push_back(last);
    mtext->setContents(c.joinedText(chunks).c_str());
    if (d.has(7)) mtext->setTextStyle(c.textStyle(d.text(7), user));
    if (d.has(44)) mtext->setLineSpacingFactor(d.real(44));
    // The x axis of the text in world coordinates. Files leave it out where
    // it is the world's X turned by the angle of group 50 (a note mirrored
    // to -Z without one runs along +X).
    if (d.has(11)) {
        arxsim::EntityAccess::SetFileDirection(mtext, d.point(11).asVector());
    } else {
        mtext->setRotation(d.angle(50));  // in a plane the world's X stands across
        arxsim::EntityAccess::SetFileDirection(mtext, AcGeVector3d(std::cos(d.angle(50)), std::sin(d.angle(50)), 0));
    }
}

namespace {

void WriteMText(const AcDbEntity& e, Writer& w) {
    auto& mtext = static_cast<const AcDbMText&>(e);
    w.subclass("AcDbMText");
    WriteMTextData(mtext, w, true);
    if (const auto* embedded = w.kept(mtext))
        for (const auto& [code, value] : *embedded) w.verbatim(code, value);
}

AcDbEntity* ReadMText(const Record& r, const std::vector<Record>&, ReadContext& c) {
    Record all = r.subclass(L"AcDbMText");
    if (!all.size()) all = r.withoutExtendedData();
    // Newer files close the text's groups with an embedded object ("101
    // Embedded Object") that repeats some of them, its own group 11 the
    // insertion point: only the groups before it are the text's; it is kept
    // as read.
    const Group* embedded = std::find_if(all.begin(), all.end(), [](const Group& g) { return g.code == 101; });
    Record d = embedded == all.end() ? all : Record(std::vector<Group>(all.begin(), embedded));
    auto* mtext = new AcDbMText();
    if (embedded != all.end()) {
        ReadContext::Kept kept;
        for (const Group* g = embedded; g != all.end(); ++g) kept.push_back(Kept(*g));
        c.keep(mtext, std::move(kept));
    }
    ReadMTextData(mtext, d, r.normal(), r, c);
    return mtext;
}

// ---- bulged loops in the stand-in's data ----------------------------------------------------

// A region's loop has no group in the file: its plane, area and vertices go
// to the stand-in's data under "REGION".
void WriteRegion(const AcDbEntity& e, Writer& w) {
    auto& region = static_cast<const AcDbRegion&>(e);
    w.subclass("AcDbModelerGeometry");
    w.integer(70, 1);
    double area = 0;
    region.getArea(area);
    w.standin(L"REGION", [&](Writer& x) {
        AcGeVector3d n = arxsim::EntityAccess::Normal(&region);
        x.point(1010, AcGePoint3d(n.x, n.y, n.z));
        x.real(1040, arxsim::EntityAccess::Elevation(&region));
        x.real(1040, area);
        x.integer(1070, static_cast<long long>(arxsim::EntityAccess::Loop(&region).size()));
        for (const AcDbPolyline::Vertex& v : arxsim::EntityAccess::Loop(&region)) {
            x.point(1010, AcGePoint3d(v.point.x, v.point.y, 0));
            x.real(1040, v.bulge);
        }
    });
}

AcDbEntity* ReadRegion(const Record& r, const std::vector<Record>& followers, ReadContext& c) {
    // Another program's region is an ACIS body, like a 3D solid: kept as read.
    if (!r.hasStandin(L"REGION")) return KeepEntity(r, followers, "REGION entities of ACIS data");
    std::vector<Group> data = r.standin(L"REGION");
    // Points come as 1010/1020/1030 triples, the rest one group each.
    std::vector<double> reals;
    std::vector<AcGePoint3d> points;
    long long count = -1;
    for (size_t i = 0; i < data.size(); ++i) {
        const Group& g = data[i];
        if (g.code == 1010) {
            AcGePoint3d p(g.real, 0, 0);
            if (i + 1 < data.size() && data[i + 1].code == 1020) p.y = data[++i].real;
            if (i + 1 < data.size() && data[i + 1].code == 1030) p.z = data[++i].real;
            points.push_back(p);
        } else if (g.code == 1040) {
            reals.push_back(g.real);
        } else if (g.code == 1070 && count < 0) {
            count = g.integer;
        }
    }
    if (count < 2 || points.size() != static_cast<size_t>(count) + 1 || reals.size() != static_cast<size_t>(count) + 2) {
        c.advisory(r, "a region whose boundary the file does not carry is passed over");
        return nullptr;
    }
    std::vector<AcDbPolyline::Vertex> loop(static_cast<size_t>(count));
    for (size_t i = 0; i < loop.size(); ++i) {
        loop[i].point = AcGePoint2d(points[i + 1].x, points[i + 1].y);
        loop[i].bulge = reals[i + 2];
    }
    auto* region = new AcDbRegion();
    arxsim::EntityAccess::SetLoop(region, loop, points[0].asVector(), reals[0], reals[1]);
    return region;
}

// ---- hatch -----------------------------------------------------------------------------------------

void WriteEdge(const arxsim::HatchEdge& e, Writer& w);

// The pattern's lines, so that other programs draw what we draw.
void WritePatternLines(const AcDbHatch& hatch, Writer& w) {
    std::vector<arxsim::HatchPatternLine> lines = arxsim::EntityAccess::PatternLines(&hatch);
    w.integer(78, static_cast<long long>(lines.size()));
    for (const arxsim::HatchPatternLine& line : lines) {
        // In degrees alone: the lines repeat the code, so no radians ride
        // along in extended data, and a turned hatch's angle settles on its
        // nearest degrees at the first save.
        bool exact = false;
        w.real(53, DegreesFor(line.angle, exact));
        w.real(43, line.base.x);
        w.real(44, line.base.y);
        w.real(45, line.offset.x);
        w.real(46, line.offset.y);
        w.integer(79, static_cast<long long>(line.dashes.size()));
        for (double d : line.dashes) w.real(49, d);
    }
}

void WriteHatch(const AcDbEntity& e, Writer& w) {
    auto& hatch = static_cast<const AcDbHatch&>(e);
    w.subclass("AcDbHatch");
    w.point(10, AcGePoint3d(0, 0, hatch.elevation()));
    w.normal(hatch.normal());
    w.text(2, hatch.patternName());
    w.integer(70, hatch.isSolidFill() ? 1 : 0);
    w.integer(71, hatch.associative() ? 1 : 0);
    w.integer(91, static_cast<long long>(arxsim::EntityAccess::Loops(&hatch).size()));
    for (const arxsim::HatchLoop& loop : arxsim::EntityAccess::Loops(&hatch)) {
        if (!loop.edges.empty()) {
            w.integer(92, loop.type & ~AcDbHatch::kPolyline);
            w.integer(93, static_cast<long long>(loop.edges.size()));
            for (const arxsim::HatchEdge& edge : loop.edges) WriteEdge(edge, w);
        } else {
            bool bulged = std::any_of(loop.vertices.begin(), loop.vertices.end(),
                                      [](const AcDbPolyline::Vertex& v) { return v.bulge != 0; });
            w.integer(92, loop.type | AcDbHatch::kPolyline);
            w.integer(72, bulged ? 1 : 0);
            w.integer(73, 1);
            w.integer(93, static_cast<long long>(loop.vertices.size()));
            for (const AcDbPolyline::Vertex& v : loop.vertices) {
                w.point2d(10, v.point);
                if (bulged) w.real(42, v.bulge);
            }
        }
        // Boundaries that are gone from the drawing are not named.
        std::vector<AcDbObjectId> sources;
        for (AcDbObjectId id : loop.sources) {
            AcDbObject* source = arxsim::PeekObject(id);
            if (source && source->database() == w.database() && !source->isErased()) sources.push_back(id);
        }
        w.integer(97, static_cast<long long>(sources.size()));
        for (AcDbObjectId id : sources) w.handle(330, id);
    }
    w.integer(75, hatch.hatchStyle());
    w.integer(76, hatch.patternType());
    if (!hatch.isSolidFill()) {
        w.angle(52, hatch.patternAngle());
        w.real(41, hatch.patternScale());
        w.integer(77, 0);
        WritePatternLines(hatch, w);
    }
    bool seeds = false;
    if (const auto* kept = w.kept(hatch))
        for (const auto& [code, value] : *kept) {
            w.verbatim(code, value);
            seeds = seeds || code == 98;
        }
    if (!seeds) w.integer(98, 0);
    if (const arxsim::HatchGradient* g = arxsim::EntityAccess::Gradient(&hatch)) {
        w.integer(450, g->on ? 1 : 0);
        w.integer(451, g->reserved);
        w.real(460, g->angle);
        w.real(461, g->shift);
        w.integer(452, g->oneColor ? 1 : 0);
        w.real(462, g->tint);
        w.integer(453, static_cast<long long>(g->colors.size()));
        for (const arxsim::HatchGradient::Color& color : g->colors) {
            w.real(463, color.value);
            if (color.indexGiven) w.integer(63, color.color.colorIndex());
            if (long long rgb = TrueColorGroup(color.color); rgb >= 0) w.integer(421, rgb);
        }
        if (g->named) w.text(470, g->name);
    }
}

// Walks a hatch's groups in file order.
class Cursor {
public:
    explicit Cursor(const Record& r) : m_r(r) {}
    bool done() const { return m_i >= m_r.size(); }
    const Group* peek() const { return done() ? nullptr : &m_r[m_i]; }
    // The next group when it has this code.
    const Group* take(int code) {
        if (done() || m_r[m_i].code != code) return nullptr;
        return &m_r[m_i++];
    }
    double real(int code, double fallback = 0) {
        const Group* g = take(code);
        return g ? g->real : fallback;
    }
    long long integer(int code, long long fallback = 0) {
        const Group* g = take(code);
        return g ? g->integer : fallback;
    }
    AcGePoint2d point(int code) {
        double x = real(code);
        return AcGePoint2d(x, real(code + 10));
    }
    void skipTo(int code) {
        while (!done() && m_r[m_i].code != code) ++m_i;
    }
    // Up to `code`, unless one of `stops` comes first; whether it was found.
    bool skipTo(int code, std::initializer_list<int> stops) {
        for (; !done() && m_r[m_i].code != code; ++m_i)
            if (std::find(stops.begin(), stops.end(), m_r[m_i].code) != stops.end()) return false;
        return !done();
    }

private:
    const Record& m_r;
    size_t m_i = 0;
};

// An angle in [0, 2pi).
double Turn(double a) {
    a = std::fmod(a, 2 * PI);
    if (a < 0) a += 2 * PI;
    return a < 2 * PI ? a : 0.0;
}

AcDbPolyline::Vertex VertexAt(const AcGePoint2d& p, double bulge = 0) {
    AcDbPolyline::Vertex v;
    v.point = p;
    v.bulge = bulge;
    return v;
}

// The outline of an edge as bulged vertices from its start up to (not
// including) its end: a circular arc one bulged segment (two past half a
// turn), an elliptic arc in chords of about a degree, a spline in the
// chords of its curve.
void EdgeOutline(const arxsim::HatchEdge& e, std::vector<AcDbPolyline::Vertex>& out) {
    using Edge = arxsim::HatchEdge;
    if (e.type == Edge::kLine) {
        out.push_back(VertexAt(e.start));
        return;
    }
    if (e.type == Edge::kSpline) {
        AcDbSpline spline;
        AcGePoint3dArray fit;
        for (const AcGePoint2d& p : e.fitPoints) fit.append(AcGePoint3d(p.x, p.y, 0));
        if (fit.length() >= 2) spline.setFitData(fit, std::max(1, e.degree), 0.0, AcGeVector3d(), AcGeVector3d());
        arxsim::SplineFileForm form;
        form.degree = e.degree;
        form.flags = (e.periodic ? 2 : 0) | (e.rational ? 4 : 0) | 8;
        for (const AcGePoint2d& p : e.controlPoints) form.control.push_back(AcGePoint3d(p.x, p.y, 0));
        form.knots = e.knots;
        if (e.rational && e.weights.size() == e.controlPoints.size()) form.weights = e.weights;
        if (!form.control.empty() && arxsim::EntityAccess::SetFileForm(&spline, form) != Acad::eOk &&
            fit.length() < 2) {
            // A curve its data cannot make: its control polygon stands for it.
            for (const AcGePoint2d& p : e.controlPoints) out.push_back(VertexAt(p));
            if (!out.empty() && e.controlPoints.size() > 1) out.pop_back();
            return;
        }
        std::vector<AcGePoint3d> points;
        bool closed = false;
        arxsim::EntityAccess::PathPoints(&spline, points, closed);
        if (!closed && !points.empty()) points.pop_back();
        for (const AcGePoint3d& p : points) out.push_back(VertexAt(AcGePoint2d(p.x, p.y)));
        return;
    }
    // Clockwise edges give their angles measured clockwise.
    double start = e.startAngle * PI / 180, end = e.endAngle * PI / 180;
    if (!e.ccw) {
        start = -start;
        end = -end;
    }
    double sweep = e.ccw ? Turn(end - start) : -Turn(start - end);
    if (sweep == 0) sweep = e.ccw ? 2 * PI : -2 * PI;
    AcGeVector2d x = e.type == Edge::kCircularArc ? AcGeVector2d(e.radius, 0) : e.majorAxis;
    double ratio = e.type == Edge::kCircularArc ? 1.0 : e.ratio;
    AcGeVector2d y(-x.y * ratio, x.x * ratio);
    auto at = [&](double t) { return e.center + x * std::cos(t) + y * std::sin(t); };
    if (e.type == Edge::kCircularArc) {
        int pieces = std::fabs(sweep) > PI ? 2 : 1;
        for (int i = 0; i < pieces; ++i)
            out.push_back(VertexAt(at(start + sweep * i / pieces), std::tan(sweep / pieces / 4)));
    } else {
        int n = std::max(8, static_cast<int>(std::ceil(std::fabs(sweep) / (PI / 180))));
        for (int i = 0; i < n; ++i) out.push_back(VertexAt(at(start + sweep * i / n)));
    }
}

// One edge of a boundary path as its groups give it; false for a type no
// edge has.
bool ReadEdge(Cursor& in, arxsim::HatchEdge& e) {
    using Edge = arxsim::HatchEdge;
    long long type = in.integer(72);
    if (type < Edge::kLine || type > Edge::kSpline) return false;
    e.type = static_cast<Edge::Type>(type);
    if (type == Edge::kLine) {
        e.start = in.point(10);
        e.end = in.point(11);
    } else if (type == Edge::kCircularArc || type == Edge::kEllipticArc) {
        e.center = in.point(10);
        if (type == Edge::kEllipticArc) {
            AcGePoint2d major = in.point(11);
            e.majorAxis = AcGeVector2d(major.x, major.y);
            e.ratio = in.real(40);
        } else {
            e.radius = in.real(40);
        }
        e.startAngle = in.real(50);
        e.endAngle = in.real(51);
        e.ccw = in.integer(73, 1) != 0;
    } else {
        e.degree = static_cast<int>(in.integer(94, 3));
        e.rational = in.integer(73) != 0;
        e.periodic = in.integer(74) != 0;
        long long knots = in.integer(95), control = in.integer(96);
        for (long long i = 0; i < knots && in.peek() && in.peek()->code == 40; ++i) e.knots.push_back(in.real(40));
        for (long long i = 0; i < control && in.peek() && in.peek()->code == 10; ++i) {
            e.controlPoints.push_back(in.point(10));
            if (const Group* weight = in.take(42)) e.weights.push_back(weight->real);
        }
        if (const Group* fit = in.take(97)) {
            e.fitCounted = true;
            for (long long i = 0; i < fit->integer && in.peek() && in.peek()->code == 11; ++i)
                e.fitPoints.push_back(in.point(11));
        }
        if (in.peek() && in.peek()->code == 12) {
            AcGePoint2d t = in.point(12);
            e.hasStartTangent = true;
            e.startTangent = AcGeVector2d(t.x, t.y);
        }
        if (in.peek() && in.peek()->code == 13) {
            AcGePoint2d t = in.point(13);
            e.hasEndTangent = true;
            e.endTangent = AcGeVector2d(t.x, t.y);
        }
    }
    return true;
}

void WriteEdge(const arxsim::HatchEdge& e, Writer& w) {
    using Edge = arxsim::HatchEdge;
    w.integer(72, e.type);
    auto vector = [&](int code, const AcGeVector2d& v) { w.point2d(code, AcGePoint2d(v.x, v.y)); };
    if (e.type == Edge::kLine) {
        w.point2d(10, e.start);
        w.point2d(11, e.end);
    } else if (e.type == Edge::kCircularArc || e.type == Edge::kEllipticArc) {
        w.point2d(10, e.center);
        if (e.type == Edge::kEllipticArc) vector(11, e.majorAxis);
        w.real(40, e.type == Edge::kEllipticArc ? e.ratio : e.radius);
        w.real(50, e.startAngle);
        w.real(51, e.endAngle);
        w.integer(73, e.ccw ? 1 : 0);
    } else {
        bool weighted = e.rational && e.weights.size() == e.controlPoints.size();
        w.integer(94, e.degree);
        w.integer(73, e.rational ? 1 : 0);
        w.integer(74, e.periodic ? 1 : 0);
        w.integer(95, static_cast<long long>(e.knots.size()));
        w.integer(96, static_cast<long long>(e.controlPoints.size()));
        for (double k : e.knots) w.real(40, k);
        for (size_t i = 0; i < e.controlPoints.size(); ++i) {
            w.point2d(10, e.controlPoints[i]);
            if (weighted) w.real(42, e.weights[i]);
        }
        if (e.fitCounted || !e.fitPoints.empty()) {
            w.integer(97, static_cast<long long>(e.fitPoints.size()));
            for (const AcGePoint2d& p : e.fitPoints) w.point2d(11, p);
        }
        if (e.hasStartTangent) vector(12, e.startTangent);
        if (e.hasEndTangent) vector(13, e.endTangent);
    }
}

// A hatch's boundaries as its groups give them.
struct Boundary {
    arxsim::HatchLoop loop;
    std::vector<std::wstring> sources;
};

// Every count of the boundaries must be met by the groups that follow it: a
// count that runs past them is a damaged file, never a loop of made-up points.
std::vector<Boundary> ReadBoundaries(const Record& r, const Record& d) {
    auto damaged = [&](const Group* at, const std::string& what) {
        throw FileError(at ? at->line : r.line(), "the HATCH of line " + std::to_string(r.line()) + " " + what);
    };
    Cursor in(d);
    in.skipTo(91);
    const Group* loopsGroup = in.take(91);
    std::vector<Boundary> out;
    if (!loopsGroup) return out;
    for (long long k = 0; k < loopsGroup->integer; ++k) {
        in.skipTo(92);
        const Group* flagsGroup = in.take(92);
        if (!flagsGroup)
            damaged(loopsGroup, "gives " + std::to_string(loopsGroup->integer) + " boundaries (group 91) but holds " +
                                    std::to_string(k));
        Boundary b;
        long long flags = flagsGroup->integer;
        b.loop.type = static_cast<Adesk::Int32>(flags & ~AcDbHatch::kPolyline);
        if (flags & AcDbHatch::kPolyline) {
            bool bulged = in.integer(72) != 0;
            in.integer(73);
            const Group* n = in.take(93);
            long long count = n ? n->integer : 0;
            for (long long i = 0; i < count; ++i) {
                if (!in.peek() || in.peek()->code != 10)
                    damaged(n, "gives " + std::to_string(count) + " boundary vertices (group 93) but holds " +
                                   std::to_string(i));
                AcGePoint2d p = in.point(10);
                b.loop.vertices.push_back(VertexAt(p, bulged ? in.real(42) : 0));
            }
        } else {
            const Group* n = in.take(93);
            long long count = n ? n->integer : 0;
            for (long long i = 0; i < count; ++i) {
                if (!in.peek() || in.peek()->code != 72)
                    damaged(n, "gives " + std::to_string(count) + " boundary edges (group 93) but holds " +
                                   std::to_string(i));
                arxsim::HatchEdge edge;
                if (!ReadEdge(in, edge))
                    damaged(n, "gives a boundary edge of type " + std::to_string(edge.type) + ", which no edge has");
                b.loop.edges.push_back(std::move(edge));
            }
            for (const arxsim::HatchEdge& edge : b.loop.edges) EdgeOutline(edge, b.loop.vertices);
        }
        // Older files give no source count: the next boundary (92) or the
        // hatch's style (75) follows the edges.
        const Group* sources = in.skipTo(97, {92, 75}) ? in.take(97) : nullptr;
        long long count = sources ? sources->integer : 0;
        for (long long i = 0; i < count; ++i) {
            const Group* g = in.take(330);
            if (!g)
                damaged(sources, "gives " + std::to_string(count) + " source objects (group 97) but holds " +
                                     std::to_string(i));
            b.sources.push_back(g->text);
        }
        out.push_back(std::move(b));
    }
    return out;
}

// The pattern's lines after the count of group 78: angle (53), base point
// (43, 44), offset (45, 46) and the dashes (79 of them, 49). A count that
// runs past the groups keeps the lines that are whole.
std::vector<arxsim::HatchPatternLine> ReadPatternLines(const Record& d) {
    std::vector<arxsim::HatchPatternLine> lines;
    Cursor in(d);
    in.skipTo(78);
    const Group* count = in.take(78);
    for (long long k = 0; count && k < count->integer && k < 10000; ++k) {
        in.skipTo(53);
        const Group* angle = in.take(53);
        if (!angle) break;
        arxsim::HatchPatternLine line;
        line.angle = RadiansOf(angle->real);
        line.base.x = in.real(43);
        line.base.y = in.real(44);
        line.offset.x = in.real(45);
        line.offset.y = in.real(46);
        long long dashes = in.integer(79);
        for (long long i = 0; i < dashes; ++i) {
            const Group* dash = in.take(49);
            if (!dash) break;
            line.dashes.push_back(dash->real);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// What follows the pattern: the pixel size (47) and the seed points (98
// and their 10/20) are kept as read; the gradient's groups (from 450 on)
// give the hatch's gradient.
void ReadHatchTail(AcDbHatch* hatch, const Record& d, ReadContext& c) {
    ReadContext::Kept kept;
    if (const Group* pixel = d.find(47)) kept.push_back(Kept(*pixel));
    // The seeds' count is the last 98 (boundaries count their sources with 97).
    size_t seeds = d.size();
    for (size_t i = d.size(); i-- > 0;)
        if (d[i].code == 98) {
            seeds = i;
            break;
        }
    // No seeds, written as the writer writes them, need no keeping: most
    // hatches have none, and a drawing holds hatches by the thousand.
    if (seeds < d.size() && d[seeds].raw != "0") {
        kept.push_back(Kept(d[seeds]));
        long long count = std::max(0LL, d[seeds].integer);
        for (size_t i = seeds + 1; i < d.size() && (d[i].code == 10 || d[i].code == 20) &&
                                   static_cast<long long>(i - seeds) <= 2 * count;
             ++i)
            kept.push_back(Kept(d[i]));
    }
    if (!kept.empty()) c.keep(hatch, std::move(kept));

    size_t at = 0;
    while (at < d.size() && d[at].code != 450) ++at;
    if (at == d.size()) return;
    arxsim::HatchGradient g;
    for (; at < d.size(); ++at) {
        const Group& x = d[at];
        switch (x.code) {
        case 450: g.on = x.integer == 1; break;
        case 451: g.reserved = x.integer; break;
        case 452: g.oneColor = x.integer != 0; break;
        case 460: g.angle = x.real; break;
        case 461: g.shift = x.real; break;
        case 462: g.tint = x.real; break;
        case 463: g.colors.push_back({AcCmColor(), x.real, false}); break;
        case 63:
            if (!g.colors.empty()) {
                g.colors.back().color.setColorIndex(static_cast<Adesk::UInt16>(std::clamp<long long>(x.integer, 0, 256)));
                g.colors.back().indexGiven = true;
            }
            break;
        case 421:
            if (!g.colors.empty()) g.colors.back().color = TrueColor(g.colors.back().color, x.integer);
            break;
        case 470:
            g.name = x.text;
            g.named = true;
            break;
        default: break;
        }
    }
    arxsim::EntityAccess::SetGradient(hatch, g);
}

Record HatchData(const Record& r) {
    Record d = r.subclass(L"AcDbHatch");
    return d.size() ? d : r.withoutExtendedData();
}

AcDbEntity* ReadHatch(const Record& r, const std::vector<Record>&, ReadContext& c) {
    Record d = HatchData(r);
    auto* hatch = new AcDbHatch();
    hatch->setNormal(r.normal());
    hatch->setElevation(d.point(10).z);
    std::wstring pattern = d.text(2, L"SOLID");
    hatch->setPattern(static_cast<AcDbHatch::HatchPatternType>(std::clamp<long long>(d.integer(76, 1), 0, 2)),
                      pattern.empty() ? L"SOLID" : pattern.c_str());
    hatch->setAssociative(d.integer(71) != 0);
    hatch->setHatchStyle(static_cast<AcDbHatch::HatchStyle>(std::clamp<long long>(d.integer(75), 0, 2)));
    if (d.has(52)) hatch->setPatternAngle(d.angle(52));
    if (d.real(41) > 0) hatch->setPatternScale(d.real(41));

    std::vector<std::vector<std::wstring>> sourceHandles;
    arxsim::EntityAccess::SetSolidFill(hatch, d.integer(70, hatch->isSolidFill() ? 1 : 0) == 1);
    if (!hatch->isSolidFill()) arxsim::EntityAccess::SetPatternLines(hatch, ReadPatternLines(d));
    ReadHatchTail(hatch, d, c);
    for (Boundary& b : ReadBoundaries(r, d)) {
        if (b.loop.vertices.size() < 2 && b.loop.edges.empty()) {
            c.advisory(r, "a hatch boundary without vertices or edges is passed over");
            continue;
        }
        arxsim::EntityAccess::AddLoop(hatch, b.loop);
        sourceHandles.push_back(std::move(b.sources));
    }
    // The boundaries are named by handle, known once the whole file is in;
    // the hatch is found again by its own handle.
    std::wstring own = r.text(5);
    bool named = std::any_of(sourceHandles.begin(), sourceHandles.end(), [](const auto& h) { return !h.empty(); });
    if (named && !own.empty()) {
        c.later([&c, own, sourceHandles] {
            AcDbHatch* h = nullptr;
            if (acdbOpenObject(h, c.objectOfHandle(own), AcDb::kForWrite) != Acad::eOk) return;
            for (size_t k = 0; k < sourceHandles.size(); ++k) {
                AcDbObjectIdArray ids;
                for (const std::wstring& handle : sourceHandles[k]) {
                    AcDbObjectId source = c.objectOfHandle(handle);
                    if (!source.isNull()) ids.append(source);
                }
                arxsim::EntityAccess::SetLoopSources(h, static_cast<int>(k), ids);
            }
            h->close();
        });
    }
    return hatch;
}

}  // namespace

}  // namespace dxf

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace dxf {
void StartEntityAreas() {
    RegisterEntityKind({.dxfName = L"MTEXT", .cls = AcDbMText::desc(), .read = ReadMText, .write = WriteMText});
    RegisterEntityKind({.dxfName = L"REGION", .cls = AcDbRegion::desc(), .read = ReadRegion, .write = WriteRegion});
    RegisterEntityKind({.dxfName = L"HATCH",
                        .cls = AcDbHatch::desc(),
                        .read = ReadHatch,
                        .write = WriteHatch,
                        .check = [](const Record& r) { ReadBoundaries(r, HatchData(r)); }});
}
}  // namespace dxf
