// Dimensions: from the block a drawing file gave each, as the file's
// program drew it; otherwise from the defining points and the style:
// extension and dimension lines, arcs, filled arrowheads and the measured
// (or overriding) text, all in the dimension's colour. Leaders: their path
// and arrowhead in the colour of their style's lines.
#include <cmath>

#include "arx/dbcurves2.h"
#include "arx/dbdim.h"
#include "arxinner/dimension.h"
#include "arxinner/drawing.h"
#include "arxinner/outline.h"
#include "arxinner/symtab.h"
#include "render/render.h"
#include "shared_drawing.h"
#include "win/unicode.h"

namespace render {
namespace {

void DrawDimension(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& dim = static_cast<const AcDbDimension&>(e);
    // The block a drawing file gave it holds what that drawing shows.
    if (AcDbObjectId block = arxsim::DimensionAccess::FileBlock(&dim); !block.isNull())
        return page.blockContents(block, toWorld, dim);
    const arxsim::DimensionPicture pic = arxsim::DimensionAccess::Picture(&dim);
    for (const auto& line : pic.lines) page.polyline({line.from, line.to}, toWorld);
    for (const auto& arc : pic.arcs)
        if (!page.arc(arc.center, pic.normal, arc.radius, arc.startAngle, arc.endAngle, toWorld))
            page.polyline(arxsim::ArcPoints(arc.center, pic.normal, arc.radius, arc.startAngle, arc.endAngle), toWorld);
    for (const auto& arrow : pic.arrows)
        if (arrow.size > 0) page.fill({arrow.head()}, toWorld);
    // The text is centred on its position, along its rotation.
    if (pic.text.empty() || !(pic.textHeight > 0)) return;
    double width = acdbTextWidth(pic.text.c_str(), pic.textHeight, 1.0);
    if (!(width > 0)) return;
    AcGeVector3d across(std::cos(pic.textRotation), std::sin(pic.textRotation), 0);
    AcGeVector3d up(-across.y, across.x, 0);
    AcGePoint3d corners[4];
    corners[0] = pic.textPosition - across * (width / 2) - up * (pic.textHeight / 2);
    corners[1] = corners[0] + across * width;
    corners[2] = corners[1] + up * pic.textHeight;
    corners[3] = corners[0] + up * pic.textHeight;
    page.text(pic.text, corners, toWorld);
}

// The standard arrowheads by their blocks' names, a unit long with the tip
// at the origin pointing along +X: filled, lines or a filled disc.
struct Arrowhead {
    std::vector<AcGePoint3d> fill, lines;
    bool closed = false;  // the lines close
    double disc = 0;      // radius, about the tip
};
Arrowhead StandardArrowhead(const std::wstring& name) {
    auto open = [](double degrees) {
        double a = degrees / 2 * PI / 180;
        return std::vector<AcGePoint3d>{{-std::cos(a), std::sin(a), 0}, {0, 0, 0}, {-std::cos(a), -std::sin(a), 0}};
    };
    const std::vector<AcGePoint3d> closed{{0, 0, 0}, {-1, 1.0 / 6, 0}, {-1, -1.0 / 6, 0}};
    Arrowhead head;
    std::wstring n = win::FoldCase(name);
    if (n == L"_none") return head;
    if (n == L"_open") head.lines = open(2 * std::atan(1.0 / 6) * 180 / PI);
    else if (n == L"_open30") head.lines = open(30);
    else if (n == L"_open90") head.lines = open(90);
    else if (n == L"_closedblank" || n == L"_closed") head.lines = closed, head.closed = true;
    else if (n == L"_dot") head.disc = 0.5;
    else if (n == L"_dotsmall") head.disc = 0.25;
    else if (n == L"_oblique" || n == L"_archtick") head.lines = {{-0.5, -0.5, 0}, {0.5, 0.5, 0}};
    else head.fill = closed;  // the closed filled one, and any name unknown here
    return head;
}

// A leader: its path, and at its first vertex, when it has one, the
// arrowhead of its style (DIMLDRBLK: a block of the drawing that holds
// entities, else the standard shape of its name) DIMASZ times DIMSCALE
// long, pointing from the second vertex; lines and arrowhead in DIMCLRD
// (ByBlock: the leader's own colour).
void DrawLeader(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& leader = static_cast<const AcDbLeader&>(e);
    Page::Pen pen = page.penOf(e);
    if (AcCmColor lines = leader.dimclrd(); !lines.isByBlock()) pen = page.penOf(e, lines);
    page.useColor(pen);
    std::vector<AcGePoint3d> path;
    for (int i = 0; i < leader.numVertices(); ++i) path.push_back(leader.vertexAt(i));
    page.polyline(path, toWorld);
    if (path.size() < 2 || !leader.hasArrowHead()) return;
    double scale = leader.dimscale() > 0 ? leader.dimscale() : 1;
    DrawArrowhead(page, leader.dimldrblk(), path[0], path[0] - path[1], leader.normal(), leader.dimasz() * scale, e, pen,
                  toWorld);
}

}  // namespace

void DrawArrowhead(Page& page, AcDbObjectId block, const AcGePoint3d& tip, AcGeVector3d along, AcGeVector3d normal,
                   double size, const AcDbEntity& holder, const Page::Pen& pen, const AcGeMatrix3d& toWorld) {
    if (!(size > 0) || along.isZeroLength() || normal.isZeroLength()) return;
    along = along.normal();
    AcGeVector3d side = normal.normal().crossProduct(along);
    // The arrowhead's own coordinates onto the plane, `size` to a unit.
    AcGeMatrix3d place = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                     AcGeVector3d::kZAxis, tip, along * size, side * size,
                                                     normal.normal() * size);
    AcGeMatrix3d through = toWorld * place;
    std::wstring name;
    if (auto* record = arxsim::Peek<AcDbBlockTableRecord>(block)) {
        if (!arxsim::SymbolTableAccess::EntityIds(record).isEmpty()) return page.blockContents(block, through, holder, pen);
        name = arxsim::SymbolTableAccess::Name(record);
    }
    page.solidLines();
    Arrowhead head = StandardArrowhead(name);
    if (!head.fill.empty()) page.fill({head.fill}, through);
    if (!head.lines.empty()) page.polyline(head.lines, through, head.closed);
    if (head.disc > 0) {
        std::vector<AcGePoint3d> disc;
        for (int i = 0; i < 48; ++i)
            disc.emplace_back(head.disc * std::cos(i * PI / 24), head.disc * std::sin(i * PI / 24), 0);
        page.fill({disc}, through);
    }
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawDimensions() {
    RegisterDrawer(AcDbDimension::desc(), DrawDimension);
    RegisterDrawer(AcDbLeader::desc(), DrawLeader);
}

}  // namespace render
