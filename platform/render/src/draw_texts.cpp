// Single-line texts, attributes and attribute definitions, in their boxes
// of the text metric model, and multiline texts laid out by their codes.
#include <algorithm>

#include <cmath>

#include "arx/dbents2.h"
#include "arx/mtextformat.h"
#include "render/render.h"

namespace render {
namespace {

void DrawText(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& text = static_cast<const AcDbText&>(e);
    if (auto* attribute = AcDbAttribute::cast(&e); attribute && attribute->isInvisible()) return;
    AcGePoint3d box[4];
    if (!text.arxBox(box)) return;
    std::wstring shown = text.textString().kwszPtr();
    page.text(shown, box, toWorld);
}

// A line of a multiline text: its pieces from `start` along `across`, the
// baseline `up` from the box's lower edge.
void DrawMTextLine(Page& page, const arxsim::MTextLine& line, const AcGePoint3d& start, const AcGeVector3d& across,
                   const AcGeVector3d& up, int entityColor, const AcGeMatrix3d& toWorld) {
    for (const arxsim::MTextPiece& piece : line.pieces) {
        const arxsim::MTextStyle& style = piece.run->style;
        page.useColor(style.color >= 0 ? style.color : entityColor);
        double h = style.height, x = piece.x;
        // \A: runs lower than the line's tallest sit at its bottom, middle or top.
        double lift = (line.height - h) * style.valign / 2;
        AcGePoint3d at = start + across * x + up * lift;
        auto put = [&](const std::wstring& text, const AcGePoint3d& from, double height, double width) {
            if (text.empty() || !(width > 0)) return;
            AcGePoint3d corners[4];
            corners[0] = from;
            corners[1] = from + across * width;
            corners[3] = from + up * height + across * (height * std::tan(style.oblique));
            corners[2] = corners[3] + across * width;
            page.text(text, corners, toWorld);
        };
        if (piece.run->stacked) {
            const arxsim::MTextRun& run = *piece.run;
            double small = h * arxsim::kStackedScale;
            auto measure = [&](const std::wstring& t) { return acdbTextWidth(t.c_str(), small, style.widthFactor); };
            double wa = measure(run.above), wb = measure(run.below);
            if (run.stackKind == L'#') {
                put(run.above, at + up * (h * 0.45), small, wa);
                put(run.below, at + across * wa + up * (-h * 0.15), small, wb);
                page.polyline({at + across * wa + up * (-h * 0.2), at + across * wa + up * (h * 1.2)}, toWorld);
            } else {
                double w = std::max(wa, wb);
                put(run.above, at + across * ((w - wa) / 2) + up * (h * 0.6), small, wa);
                put(run.below, at + across * ((w - wb) / 2) + up * (-h * 0.3), small, wb);
                if (run.stackKind == L'/') page.polyline({at + up * (h * 0.5), at + across * w + up * (h * 0.5)}, toWorld);
            }
            continue;
        }
        double width = acdbTextWidth(piece.text.c_str(), h, style.widthFactor);
        put(piece.text, at, h, width);
        auto rule = [&](double y) { page.polyline({at + up * y, at + across * width + up * y}, toWorld); };
        if (style.underline) rule(-h * 0.2);
        if (style.overline) rule(h * 1.2);
        if (style.strike) rule(h * 0.5);
    }
}

// The contents with their codes applied, wrapped at the width and laid out
// in lines 5/3 of their tallest run apart (times the spacing factor), each
// placed left, centre or right by its paragraph or the attachment; the
// box's width is the wrapping width, or the widest line.
void DrawMText(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& mtext = static_cast<const AcDbMText&>(e);
    std::wstring contents = mtext.contents().kwszPtr();
    if (contents.empty()) return;
    auto paragraphs = arxsim::ParseMText(contents, mtext.textHeight());
    double width = mtext.width();
    auto lines = arxsim::WrapMText(paragraphs, width, [&](const std::wstring& text, const arxsim::MTextStyle& style) {
        return acdbTextWidth(text.c_str(), style.height, style.widthFactor);
    });
    if (lines.empty()) return;
    // The text's own axes.
    AcGeVector3d across = mtext.direction(), up = mtext.normal().crossProduct(across);
    if (across.isZeroLength() || up.isZeroLength()) return;
    across = across.normal();
    up = up.normal();
    AcGePoint3d location = mtext.location();
    double spacing = mtext.lineSpacingFactor();
    // Columns side by side, each as wide as the text, a gutter apart.
    int columns = lines.back().column + 1;
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    double columnWidth = width > 0 ? width : widest;
    double gutter = mtext.textHeight() * 5 / 3;
    // Each line's baseline below the top of its column.
    std::vector<double> baselines(lines.size());
    double tallest = 0;
    std::vector<double> depth(columns, 0.0);
    std::vector<bool> started(columns, false);
    for (size_t i = 0; i < lines.size(); ++i) {
        int c = lines[i].column;
        depth[c] += started[c] ? lines[i].height * 5 / 3 * spacing : lines[i].height;
        started[c] = true;
        baselines[i] = depth[c];
        tallest = std::max(tallest, depth[c]);
    }
    int attach = static_cast<int>(mtext.attachment()) - 1;
    int column = attach % 3, row = attach / 3;  // 0 left/top, 1 centre/middle, 2 right/bottom
    double boxWidth = columnWidth * columns + gutter * (columns - 1);
    double left = -boxWidth * column / 2;
    double top = row == 0 ? 0 : row == 1 ? tallest / 2 : tallest;
    int entityColor = page.penOf(e).color;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        int align = line.align >= 0 && line.align <= 2 ? line.align : line.align == 3 ? 0 : column;
        double free = columnWidth - line.width;
        double x = align == 1 ? free / 2 : align == 2 ? free : 0;
        double columnLeft = left + line.column * (columnWidth + gutter);
        AcGePoint3d start = location + across * (columnLeft + x) + up * (top - baselines[i]);
        DrawMTextLine(page, line, start, across, up, entityColor, toWorld);
    }
    page.useColor(entityColor);
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawTexts() {
    RegisterDrawer(AcDbText::desc(), DrawText);  // attributes and their definitions too
    RegisterDrawer(AcDbMText::desc(), DrawMText);
}

}  // namespace render
