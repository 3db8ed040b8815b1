// Single-line texts, attributes and attribute definitions, in their boxes
// of the text metric model, and multiline texts laid out by their codes.
#include <algorithm>
#include <cmath>
#include <memory>

#include "arx/dbents2.h"
#include "arxinner/entity.h"
#include "arxinner/mtextformat.h"
#include "render/render.h"
#include "shared_drawing.h"

namespace render {
namespace {

MTextPlace PlaceOf(const AcDbMText& mtext) {
    MTextPlace place;
    place.height = mtext.textHeight();
    place.width = mtext.width();
    place.spacing = mtext.lineSpacingFactor();
    place.attachment = static_cast<int>(mtext.attachment());
    place.location = mtext.location();
    place.direction = mtext.direction();
    place.normal = mtext.normal();
    return place;
}

void DrawText(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& text = static_cast<const AcDbText&>(e);
    if (auto* attribute = AcDbAttribute::cast(&e); attribute && attribute->isInvisible()) return;
    // A definition standing in a space (not a block) shows its tag, placed
    // as its default would be: what a user looks for is the tag.
    auto* def = AcDbAttributeDefinition::cast(&e);
    if (def && e.database() && e.ownerId() == e.database()->modelSpaceId()) {
        std::unique_ptr<AcDbAttributeDefinition> tagged(static_cast<AcDbAttributeDefinition*>(def->clone()));
        tagged->setTextString(def->tag().kwszPtr());
        AcGePoint3d box[4];
        if (arxsim::EntityAccess::Box(tagged.get(), box)) page.text(tagged->textString().kwszPtr(), box, toWorld);
        return;
    }
    // One of several lines shows every line, as the multiline text it holds lays them out.
    if (const AcDbMText* lines = arxsim::EntityAccess::MTextOf(&text))
        return DrawMTextContents(page, arxsim::EntityAccess::Contents(lines), PlaceOf(*lines), page.penOf(e), toWorld);
    AcGePoint3d box[4];
    if (!arxsim::EntityAccess::Box(&text, box)) return;
    std::wstring shown = text.textString().kwszPtr();
    page.text(shown, box, toWorld);
}

// A line of a multiline text: its pieces from `start` along `across`, the
// baseline `up` from the box's lower edge.
void DrawMTextLine(Page& page, const arxsim::MTextLine& line, const AcGePoint3d& start, const AcGeVector3d& across,
                   const AcGeVector3d& up, const Page::Pen& pen, const AcGeMatrix3d& toWorld) {
    for (const arxsim::MTextPiece& piece : line.pieces) {
        const arxsim::MTextStyle& style = piece.run->style;
        if (style.color >= 0) page.useColor(style.color);
        else page.useColor(pen);
        double h = style.height, x = piece.x;
        // \A: runs lower than the line's tallest sit at its bottom, middle or top.
        double lift = (line.height - h) * style.valign / 2;
        AcGePoint3d at = start + across * x + up * lift;
        auto put = [&](std::wstring_view text, const AcGePoint3d& from, double height, double width) {
            if (text.empty() || !(width > 0)) return;
            AcGePoint3d corners[4];
            corners[0] = from;
            corners[1] = from + across * width;
            corners[3] = from + up * height;
            if (style.oblique != 0) corners[3] += across * (height * std::tan(style.oblique));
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
        double width = piece.width;  // by the text metric model, as the layout measured it
        put(piece.text, at, h, width);
        auto rule = [&](double y) { page.polyline({at + up * y, at + across * width + up * y}, toWorld); };
        if (style.underline) rule(-h * 0.2);
        if (style.overline) rule(h * 1.2);
        if (style.strike) rule(h * 0.5);
    }
}

// The contents with their codes applied, laid out as their extents are
// (arxsim::LayoutMText), each piece measured by the text metric model
// whose box its glyphs fill.
void DrawMText(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& mtext = static_cast<const AcDbMText&>(e);
    DrawMTextContents(page, arxsim::EntityAccess::Contents(&mtext), PlaceOf(mtext), page.penOf(e), toWorld);
}

}  // namespace

void DrawMTextContents(Page& page, const std::wstring& contents, const MTextPlace& place, const Page::Pen& pen,
                       const AcGeMatrix3d& toWorld) {
    arxsim::MTextLayout layout = arxsim::LayoutMText(contents, place.height, place.width, place.spacing, place.attachment);
    if (layout.lines.empty()) return;
    // The text's own axes.
    AcGeVector3d across = place.direction, up = place.normal.crossProduct(across);
    if (across.isZeroLength() || up.isZeroLength()) return;
    across = across.normal();
    up = up.normal();
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        AcGePoint3d start = place.location + across * layout.x[i] + up * layout.y[i];
        DrawMTextLine(page, layout.lines[i], start, across, up, pen, toWorld);
    }
    page.useColor(pen);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawTexts() {
    RegisterDrawer(AcDbText::desc(), DrawText);  // attributes and their definitions too
    RegisterDrawer(AcDbMText::desc(), DrawMText);
}

}  // namespace render
