// Single-line texts, attributes and attribute definitions, and multiline
// texts, each filling its box of the text metric model.
#include <algorithm>

#include "arx/dbents2.h"
#include "render/render.h"

namespace render {
namespace {

void DrawText(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& text = static_cast<const AcDbText&>(e);
    if (auto* attribute = AcDbAttribute::cast(&e); attribute && attribute->isInvisible()) return;
    AcGePoint3d box[4];
    if (text.arxBox(box)) page.text(text.textString().kwszPtr(), box, toWorld);
}

// Lines split at "\P" or a line feed; each line sits in its own band of the
// box, 5/3 of the height apart, placed left, centre or right by the attachment.
void DrawMText(Page& page, const AcDbEntity& e, const AcGeMatrix3d& toWorld) {
    const auto& mtext = static_cast<const AcDbMText&>(e);
    AcGePoint3d box[4];
    if (!mtext.arxBox(box)) return;
    std::wstring contents = mtext.contents().kwszPtr();
    std::vector<std::wstring> lines(1);
    for (size_t i = 0; i < contents.size(); ++i) {
        if (contents.compare(i, 2, L"\\P") == 0) {
            lines.emplace_back();
            ++i;
        } else if (contents[i] == L'\n') {
            lines.emplace_back();
        } else {
            lines.back() += contents[i];
        }
    }
    AcGeVector3d across = box[1] - box[0], up = box[3] - box[0];
    double boxWidth = across.length(), boxHeight = up.length();
    if (!(boxWidth > 0) || !(boxHeight > 0)) return;
    across = across * (1 / boxWidth);
    up = up * (1 / boxHeight);
    double h = mtext.textHeight();
    int column = (static_cast<int>(mtext.attachment()) - 1) % 3;  // 0 left, 1 centre, 2 right
    for (size_t i = 0; i < lines.size(); ++i) {
        double width = acdbTextWidth(lines[i].c_str(), h, 1.0);
        if (!(width > 0)) continue;
        double x = column == 0 ? 0 : column == 1 ? (boxWidth - width) / 2 : boxWidth - width;
        double y = boxHeight - h - static_cast<double>(i) * h * 5 / 3;
        AcGePoint3d corners[4];
        corners[0] = box[0] + across * x + up * y;
        corners[1] = corners[0] + across * width;
        corners[2] = corners[1] + up * h;
        corners[3] = corners[0] + up * h;
        page.text(lines[i], corners, toWorld);
    }
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartDrawTexts() {
    RegisterDrawer(AcDbText::desc(), DrawText);  // attributes and their definitions too
    RegisterDrawer(AcDbMText::desc(), DrawMText);
}

}  // namespace render
