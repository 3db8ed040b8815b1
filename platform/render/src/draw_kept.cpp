// Kinds the drawing keeps as a file gave them (arxinner/kept.h), drawn from
// their groups: wipeouts, multileaders, tables and arc-length dimensions.
// Any other kept kind is counted as not drawn, so the job names it.
#include <cmath>
#include <cwchar>
#include <memory>

#include "arxinner/kept.h"
#include "arxinner/drawing.h"
#include "arxinner/entity.h"
#include "arxinner/outline.h"
#include "arxinner/symtab.h"
#include "render/render.h"
#include "shared_drawing.h"

namespace render {
namespace {

using Groups = arxsim::KeptGroupList;

double Number(const std::wstring& value) {
    double n = std::wcstod(value.c_str(), nullptr);
    return std::isfinite(n) ? n : 0;
}

long long Integer(const std::wstring& value) { return static_cast<long long>(Number(value)); }

// The point whose x is group i, its y and z the groups 10 and 20 codes on
// when they follow.
AcGePoint3d PointAt(const Groups& g, size_t i) {
    double xyz[3] = {Number(g[i].second), 0, 0};
    for (size_t k = 1; k <= 2 && i + k < g.size() && g[i + k].first == g[i].first + 10 * static_cast<int>(k); ++k)
        xyz[k] = Number(g[i + k].second);
    return AcGePoint3d(xyz[0], xyz[1], xyz[2]);
}

AcGeVector3d VectorAt(const Groups& g, size_t i) { return PointAt(g, i) - AcGePoint3d::kOrigin; }

// The object a handle group names (null when the drawing has none).
AcDbObjectId ByHandle(const AcDbEntity& e, const std::wstring& hex) {
    AcDbObjectId id;
    if (e.database() && !hex.empty() && hex != L"0") e.database()->getAcDbObjectId(id, false, AcDbHandle(hex.c_str()));
    return id;
}

// A block definition by name, as the file spelled it.
AcDbObjectId BlockNamed(const AcDbEntity& e, const std::wstring& name) {
    if (!e.database() || name.empty()) return AcDbObjectId();
    auto* table = arxsim::Peek<AcDbSymbolTable>(e.database()->blockTableId());
    if (!table) return AcDbObjectId();
    for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(table))
        if (auto* record = arxsim::Peek<AcDbSymbolTableRecord>(id); record && arxsim::SymbolTableAccess::Name(record) == name)
            return id;
    return AcDbObjectId();
}

bool HoldsEntities(AcDbObjectId block) {
    auto* record = arxsim::Peek<AcDbBlockTableRecord>(block);
    return record && !arxsim::SymbolTableAccess::EntityIds(record).isEmpty();
}

// A colour as a multileader stores it (the kind in the top byte: by
// layer, by block, true colour, index); by block and by layer draw as the
// entity itself.
Page::Pen PenOfRawColour(Page& page, const AcDbEntity& e, long long raw) {
    Page::Pen pen = page.penOf(e);
    unsigned long long bits = static_cast<unsigned long long>(raw) & 0xFFFFFFFFull;
    unsigned kind = static_cast<unsigned>(bits >> 24);
    if (kind == 0xC2) pen.rgb = static_cast<int>(bits & 0xFFFFFF);
    else if (kind == 0xC3 && (bits & 0xFF) >= 1 && (bits & 0xFF) <= 255) pen.color = static_cast<int>(bits & 0xFF), pen.rgb = -1;
    return pen;
}

// ---- wipeouts --------------------------------------------------------------------------------

// Whether the drawing frames its wipeouts: its WIPEOUTVARIABLES say so,
// and a drawing without them frames them, as the host does by default.
bool WipeoutFramed(AcDbDatabase* db) {
    for (const Groups* g : arxsim::KeptObjectsOfType(db, L"WIPEOUTVARIABLES"))
        for (const auto& [code, value] : *g)
            if (code == 70) return Integer(value) != 0;
    return true;
}

// The paper's colour over its boundary, hiding what was drawn before it;
// its frame in its own pen when the drawing shows frames. The boundary is
// in the image's pixels (y down from the top row's centres), the image
// placed by its origin and one pixel's vectors.
void DrawWipeout(Page& page, const arxsim::KeptEntity& e, const AcGeMatrix3d& toWorld) {
    const Groups& g = e.groups();
    AcGePoint3d origin;
    AcGeVector3d u(1, 0, 0), v(0, 1, 0);
    double width = 1, height = 1;
    long long clip = 2;
    std::vector<AcGePoint3d> pixels;
    for (size_t i = 0; i < g.size(); ++i) {
        switch (g[i].first) {
        case 10: origin = PointAt(g, i); break;
        case 11: u = VectorAt(g, i); break;
        case 12: v = VectorAt(g, i); break;
        case 13: {
            AcGePoint3d size = PointAt(g, i);
            width = size.x, height = size.y;
            break;
        }
        case 71: clip = Integer(g[i].second); break;
        case 14: pixels.push_back(PointAt(g, i)); break;
        default: break;
        }
    }
    if (pixels.size() == 2 && clip == 1) {
        AcGePoint3d a = pixels[0], b = pixels[1];
        pixels = {a, AcGePoint3d(b.x, a.y, 0), b, AcGePoint3d(a.x, b.y, 0)};
    }
    if (pixels.size() < 3)
        pixels = {{-0.5, -0.5, 0}, {width - 0.5, -0.5, 0}, {width - 0.5, height - 0.5, 0}, {-0.5, height - 0.5, 0}};
    std::vector<AcGePoint3d> loop;
    for (const AcGePoint3d& p : pixels) loop.push_back(origin + u * (p.x + 0.5) + v * (height - (p.y + 0.5)));
    page.usePaper();
    page.fill({loop}, toWorld);
    page.useColor(page.penOf(e));
    if (WipeoutFramed(e.database())) {
        page.solidLines();
        page.polyline(loop, toWorld, true);
    }
}

// ---- multileaders ----------------------------------------------------------------------------

struct LeaderBranch {
    AcGePoint3d landing;
    bool hasLanding = false;
    AcGeVector3d dogleg;
    bool hasDogleg = false;
    double doglegLength = 0;
    std::vector<std::vector<AcGePoint3d>> lines;
};

struct MLeader {
    // Content (the context's).
    double textHeight = 1, arrowSize = 0, scale = 1;
    bool hasText = false, hasBlock = false;
    std::wstring text;
    MTextPlace place;
    long long textColour = 0xC1000000LL;
    std::wstring blockHandle;
    AcGePoint3d blockAt;
    AcGeVector3d blockNormal = AcGeVector3d::kZAxis;
    double blockScale[3] = {1, 1, 1}, blockRotation = 0;
    long long blockColour = 0xC1000000LL;
    std::vector<LeaderBranch> branches;
    // The entity's own.
    long long leaderType = 1, leaderColour = 0xC1000000LL;
    bool dogleg = true;
    std::wstring arrowHandle;
    double arrowSizeOwn = 0;
    struct Attribute {
        std::wstring definition, text;
    };
    std::vector<Attribute> attributes;
};

// The groups by the sections their markers open and close: the context
// (300 "CONTEXT_DATA{" to 301), its leaders (302 "LEADER{" to 303) and
// their lines (304 "LEADER_LINE{" to 305); the entity's own around them.
MLeader ReadMLeader(const Groups& g) {
    MLeader m;
    enum Level { kEntity, kContext, kLeader, kLine } level = kEntity;
    bool contextSeen = false;
    for (size_t i = 0; i < g.size(); ++i) {
        const int code = g[i].first;
        const std::wstring& value = g[i].second;
        if (code == 1001) break;  // extended data
        switch (level) {
        case kEntity:
            if (code == 300) level = kContext, contextSeen = true;
            else if (!contextSeen) break;
            else if (code == 170) m.leaderType = Integer(value);
            else if (code == 91) m.leaderColour = Integer(value);
            else if (code == 291) m.dogleg = Integer(value) != 0;
            else if (code == 342) m.arrowHandle = value;
            else if (code == 42) m.arrowSizeOwn = Number(value);
            else if (code == 330) m.attributes.push_back({value, L""});
            else if (code == 302 && !m.attributes.empty()) m.attributes.back().text = value;
            break;
        case kContext:
            if (code == 301) level = kEntity;
            else if (code == 302) level = kLeader, m.branches.emplace_back();
            else if (code == 40) m.scale = Number(value);
            else if (code == 41) m.textHeight = Number(value);
            else if (code == 140) m.arrowSize = Number(value);
            else if (code == 290) m.hasText = Integer(value) != 0;
            else if (code == 304) m.text = value;
            else if (code == 11) m.place.normal = VectorAt(g, i);
            else if (code == 12) m.place.location = PointAt(g, i);
            else if (code == 13) m.place.direction = VectorAt(g, i);
            else if (code == 43) m.place.width = Number(value);
            else if (code == 45) m.place.spacing = Number(value);
            else if (code == 90) m.textColour = Integer(value);
            else if (code == 171) m.place.attachment = static_cast<int>(Integer(value));
            else if (code == 296) m.hasBlock = Integer(value) != 0;
            else if (code == 341) m.blockHandle = value;
            else if (code == 14) m.blockNormal = VectorAt(g, i);
            else if (code == 15) m.blockAt = PointAt(g, i);
            else if (code == 16) {
                AcGePoint3d s = PointAt(g, i);
                m.blockScale[0] = s.x, m.blockScale[1] = s.y, m.blockScale[2] = s.z;
            } else if (code == 46) m.blockRotation = Number(value);
            else if (code == 93) m.blockColour = Integer(value);
            break;
        case kLeader: {
            LeaderBranch& b = m.branches.back();
            if (code == 303) level = kContext;
            else if (code == 304) level = kLine, b.lines.emplace_back();
            else if (code == 290) b.hasLanding = Integer(value) != 0;
            else if (code == 291) b.hasDogleg = Integer(value) != 0;
            else if (code == 10) b.landing = PointAt(g, i);
            else if (code == 11) b.dogleg = VectorAt(g, i);
            else if (code == 40) b.doglegLength = Number(value);
            break;
        }
        case kLine:
            if (code == 305) level = kLeader;
            else if (code == 10) m.branches.back().lines.back().push_back(PointAt(g, i));
            break;
        }
    }
    return m;
}

// Each leader's lines from their arrowheads to the landing, the dogleg
// along its vector, and the content: the note's text, or the block with
// the attribute values the multileader gives its definitions.
void DrawMLeader(Page& page, const arxsim::KeptEntity& e, const AcGeMatrix3d& toWorld) {
    const MLeader m = ReadMLeader(e.groups());
    const Page::Pen lines = PenOfRawColour(page, e, m.leaderColour);
    double arrow = m.arrowSize > 0 ? m.arrowSize : m.arrowSizeOwn * m.scale;
    AcDbObjectId arrowBlock = ByHandle(e, m.arrowHandle);
    AcGeVector3d normal = m.place.normal.isZeroLength() ? AcGeVector3d::kZAxis : m.place.normal;
    if (m.leaderType != 0)
        for (const LeaderBranch& b : m.branches) {
            page.useColor(lines);
            for (const auto& line : b.lines) {
                std::vector<AcGePoint3d> path = line;
                if (b.hasLanding) path.push_back(b.landing);
                page.polyline(path, toWorld);
                if (path.size() >= 2) DrawArrowhead(page, arrowBlock, path[0], path[0] - path[1], normal, arrow, e, lines, toWorld);
                page.useColor(lines);
            }
            if (m.dogleg && b.hasLanding && b.hasDogleg && !b.dogleg.isZeroLength() && b.doglegLength > 0)
                page.polyline({b.landing, b.landing + b.dogleg.normal() * b.doglegLength}, toWorld);
        }
    if (m.hasText && !m.text.empty()) {
        MTextPlace place = m.place;
        place.height = m.textHeight;
        place.width *= m.scale;
        place.normal = normal;
        DrawMTextContents(page, m.text, place, PenOfRawColour(page, e, m.textColour), toWorld);
    }
    if (!m.hasBlock) return;
    AcDbObjectId block = ByHandle(e, m.blockHandle);
    if (!HoldsEntities(block)) return;
    AcGeMatrix3d place = AcGeMatrix3d::translation(m.blockAt - AcGePoint3d::kOrigin) *
                         AcGeMatrix3d::rotation(m.blockRotation, AcGeVector3d::kZAxis) *
                         AcGeMatrix3d::scaling(AcGeScale3d(m.blockScale[0], m.blockScale[1], m.blockScale[2]));
    auto* record = arxsim::Peek<AcDbBlockTableRecord>(block);
    if (record) place = place * AcGeMatrix3d::translation(AcGePoint3d::kOrigin - record->origin());
    const Page::Pen pen = PenOfRawColour(page, e, m.blockColour);
    page.blockContents(block, toWorld * place, e, pen);
    for (const MLeader::Attribute& a : m.attributes) {
        auto* definition = arxsim::Peek<AcDbAttributeDefinition>(ByHandle(e, a.definition));
        if (!definition || definition->isInvisible()) continue;
        AcDbAttribute attribute;
        attribute.setAttributeFromBlock(definition, place);
        attribute.setTextString(a.text.c_str());
        AcGePoint3d box[4];
        if (!arxsim::EntityAccess::Box(&attribute, box)) continue;
        page.useColor(pen);
        page.text(attribute.textString().kwszPtr(), box, toWorld);
    }
}

// ---- tables ----------------------------------------------------------------------------------

// The table's block (group 2, or its handle 343) placed at its insertion
// point along its direction; a table whose file gave no block draws its
// grid from its rows' heights and columns' widths, down and to the right
// of that point, and each cell's text (group 1) in its middle.
void DrawTable(Page& page, const arxsim::KeptEntity& e, const AcGeMatrix3d& toWorld) {
    const Groups& g = e.groups();
    AcGePoint3d at;
    AcGeVector3d direction(1, 0, 0);
    std::wstring name, handle;
    std::vector<double> heights, widths;
    std::vector<std::wstring> cells;
    std::vector<double> cellHeights;
    bool inCells = false;
    for (size_t i = 0; i < g.size(); ++i) {
        const auto& [code, value] = g[i];
        if (code == 1001) break;
        if (code == 2 && name.empty()) name = value;
        else if (code == 343) handle = value;
        else if (code == 10 && !inCells) at = PointAt(g, i);
        else if (code == 11 && !inCells) direction = VectorAt(g, i);
        else if (code == 141) heights.push_back(Number(value));
        else if (code == 142) widths.push_back(Number(value));
        else if (code == 171) inCells = true, cells.emplace_back(), cellHeights.push_back(0);
        else if (inCells && (code == 1 || code == 2 || code == 3) && !cells.empty()) cells.back() += value;
        else if (inCells && code == 140 && !cellHeights.empty()) cellHeights.back() = Number(value);
    }
    if (direction.isZeroLength()) direction = AcGeVector3d::kXAxis;
    direction = direction.normal();
    AcGeVector3d down = AcGeVector3d::kZAxis.crossProduct(direction) * -1;
    const AcGeMatrix3d place = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, at, direction,
        -down, AcGeVector3d::kZAxis);
    AcDbObjectId block = BlockNamed(e, name);
    if (!HoldsEntities(block)) block = ByHandle(e, handle);
    if (HoldsEntities(block)) {
        auto* record = arxsim::Peek<AcDbBlockTableRecord>(block);
        return page.blockContents(block, toWorld * place * AcGeMatrix3d::translation(AcGePoint3d::kOrigin - record->origin()), e);
    }
    if (heights.empty() || widths.empty()) return;
    double totalWidth = 0, totalHeight = 0;
    for (double w : widths) totalWidth += w;
    for (double h : heights) totalHeight += h;
    page.solidLines();
    const AcGeMatrix3d through = toWorld * place;
    double y = 0;
    for (size_t r = 0; r <= heights.size(); ++r) {
        page.polyline({AcGePoint3d(0, -y, 0), AcGePoint3d(totalWidth, -y, 0)}, through);
        if (r < heights.size()) y += heights[r];
    }
    double x = 0;
    for (size_t c = 0; c <= widths.size(); ++c) {
        page.polyline({AcGePoint3d(x, 0, 0), AcGePoint3d(x, -totalHeight, 0)}, through);
        if (c < widths.size()) x += widths[c];
    }
    const Page::Pen pen = page.penOf(e);
    y = 0;
    for (size_t r = 0, k = 0; r < heights.size(); y += heights[r++]) {
        x = 0;
        for (size_t c = 0; c < widths.size(); x += widths[c++], ++k) {
            if (k >= cells.size() || cells[k].empty()) continue;
            MTextPlace text;
            text.height = cellHeights[k] > 0 ? cellHeights[k] : heights[r] * 0.4;
            text.attachment = 5;  // middle centre
            text.location = AcGePoint3d(x + widths[c] / 2, -y - heights[r] / 2, 0);
            DrawMTextContents(page, cells[k], text, pen, through);
        }
    }
}

// ---- arc-length dimensions -------------------------------------------------------------------

// From the block the file gave it (group 2), as the file's program drew
// it; else from its points: the arc about the centre (15) through the
// dimension line's point (10) between the extension lines' points (13,
// 14), its extension lines out to it, arrowheads at its ends and the
// text (1; "<>" or none: the measured length) at the text's point (11).
void DrawArcDimension(Page& page, const arxsim::KeptEntity& e, const AcGeMatrix3d& toWorld) {
    const Groups& g = e.groups();
    std::wstring name, text, style;
    AcGePoint3d line, textAt, first, second, centre;
    bool haveText = false;
    for (size_t i = 0; i < g.size(); ++i) {
        const auto& [code, value] = g[i];
        if (code == 1001) break;
        if (code == 2) name = value;
        else if (code == 1) text = value;
        else if (code == 3) style = value;
        else if (code == 10) line = PointAt(g, i);
        else if (code == 11) textAt = PointAt(g, i), haveText = true;
        else if (code == 13) first = PointAt(g, i);
        else if (code == 14) second = PointAt(g, i);
        else if (code == 15) centre = PointAt(g, i);
    }
    if (AcDbObjectId block = BlockNamed(e, name); HoldsEntities(block)) return page.blockContents(block, toWorld, e);
    double radius = line.distanceTo(centre);
    if (!(radius > 0) || first.distanceTo(centre) == 0 || second.distanceTo(centre) == 0) return;
    // Counter-clockwise from `first` to `second`, the shorter way round.
    double a0 = std::atan2(first.y - centre.y, first.x - centre.x), a1 = std::atan2(second.y - centre.y, second.x - centre.x);
    double sweep = std::remainder(a1 - a0, 2 * PI);
    if (sweep < 0) std::swap(a0, a1), std::swap(first, second), sweep = -sweep;
    if (!(sweep > 0)) return;
    // The dimension style's sizes.
    double arrow = 2.5, height = 2.5;
    if (auto* table = e.database() ? arxsim::Peek<AcDbSymbolTable>(e.database()->dimStyleTableId()) : nullptr)
        for (AcDbObjectId id : arxsim::SymbolTableAccess::RecordIds(table))
            if (auto* s = arxsim::Peek<AcDbDimStyleTableRecord>(id); s && arxsim::SymbolTableAccess::Name(s) == (style.empty() ? L"Standard" : style)) {
                double scale = s->dimscale() > 0 ? s->dimscale() : 1;
                arrow = s->dimasz() * scale, height = s->dimtxt() * scale;
            }
    page.solidLines();
    auto on = [&](double a, double r) { return centre + AcGeVector3d(std::cos(a), std::sin(a), 0) * r; };
    if (!page.arc(centre, AcGeVector3d::kZAxis, radius, a0, a0 + sweep, toWorld))
        page.polyline(arxsim::ArcPoints(centre, AcGeVector3d::kZAxis, radius, a0, a0 + sweep), toWorld);
    // Extension lines from the arc's ends to a little past the dimension line.
    double over = arrow / 2 * (radius > first.distanceTo(centre) ? 1 : -1);
    page.polyline({first, on(a0, radius + over)}, toWorld);
    page.polyline({second, on(a0 + sweep, radius + over)}, toWorld);
    const Page::Pen pen = page.penOf(e);
    for (double a : {a0, a0 + sweep}) {
        // Each tip points out of the arc along its tangent.
        AcGeVector3d out = AcGeVector3d(-std::sin(a), std::cos(a), 0) * (a == a0 ? -1 : 1);
        DrawArrowhead(page, AcDbObjectId(), on(a, radius), out, AcGeVector3d::kZAxis, arrow, e, pen, toWorld);
    }
    page.useColor(pen);
    wchar_t measured[64];
    std::swprintf(measured, 64, L"%.2f", radius * sweep);
    std::wstring shown = text.empty() || text == L"<>" ? std::wstring(L"\u2312") + measured : text;
    size_t slot = shown.find(L"<>");
    if (slot != std::wstring::npos) shown.replace(slot, 2, measured);
    MTextPlace place;
    place.height = height;
    place.attachment = 5;
    double mid = a0 + sweep / 2;
    place.location = haveText ? textAt : on(mid, radius + height);
    place.direction = AcGeVector3d(-std::sin(mid), std::cos(mid), 0) * -1;
    DrawMTextContents(page, shown, place, pen, toWorld);
}

bool Meets(const AcDbExtents& box, const AcDbExtents& window) {
    return box.minPoint().x <= window.maxPoint().x && box.maxPoint().x >= window.minPoint().x &&
           box.minPoint().y <= window.maxPoint().y && box.maxPoint().y >= window.minPoint().y;
}

// What the window holds of a kept kind not drawn here (or of no extents) is counted.
void DrawKept(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& kept = static_cast<const arxsim::KeptEntity&>(e);
    const std::wstring& type = kept.typeName();
    if (type == L"WIPEOUT") DrawWipeout(page, kept, toWorld);
    else if (type == L"MULTILEADER" || type == L"MLEADER") DrawMLeader(page, kept, toWorld);
    else if (type == L"ACAD_TABLE") DrawTable(page, kept, toWorld);
    else if (type == L"ARC_DIMENSION") DrawArcDimension(page, kept, toWorld);
    else {
        AcDbExtents box;
        bool meets = e.getGeomExtents(box) != Acad::eOk;
        if (!meets) {
            box.transformBy(toWorld);
            meets = Meets(box, page.window());
        }
        if (meets) page.notDrawn(type);
    }
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawKept() { RegisterDrawer(arxsim::KeptEntity::desc(), DrawKept); }

}  // namespace render
