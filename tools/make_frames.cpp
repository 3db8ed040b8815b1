// make_frames [--check] FOLDER
//
// Writes the three frame drawings of the plug-in folder (RAVO-V3.dwg,
// VOVI-A4L.dwg, VOVI-A4P.dwg; drawing files of the stand-in, whatever their
// extension) into FOLDER, or with --check tells whether the ones there are
// what this program writes. Each drawing is the sheet's border with a
// title block: labels, an attribute definition for every title-block tag
// (the mixed-case MatKind excepted: nothing reads it back), and the six
// material-kind ticks with empty defaults, so an inserted frame shows only
// the tick it is given. The base point is the sheet's centre: the border
// lies half the sheet's width left and right of it and half its height
// above and below, as BlockLocation.ini says; the border runs 10 mm inside
// the sheet and the title block, 180 x 56 mm, fills its right-bottom corner,
// which is where BlockLocation.ini's table offsets expect it.
//
// A frame is inserted at the scale max(width / 297, height / 210) of the
// window the user drags, so a drawing fills that window only when it spans
// 297 x 210 units, or 210 high for an upright sheet. The A4 landscape sheet
// is drawn 1 unit per mm; the A3 and the upright A4 sheet 210/297 unit per
// mm (A3 is 296.97 x 210 units, upright A4 148.48 x 210), so a 420 x 297
// window takes an A3 frame and a 210 x 297 window an upright A4 frame
// exactly, each printing at 1 mm per unit of the window. The same frame stands in model
// space, which becomes the block when the drawing is inserted, and as the
// drawing's block of the frame's name, for whoever opens the drawing itself.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arx/drawingsim.h"
#include "dxf/dxf.h"
#include "host/Platform.h"
#include "sim/run.h"
#include "win/unicode.h"

namespace {

struct Sheet {
    const wchar_t* block;
    double width, height;  // mm
    double unit;           // drawing units per mm
};
const double kScaleRule = 210.0 / 297.0;
const Sheet kSheets[] = {
    {L"RAVO-V3", 420, 297, kScaleRule}, {L"VOVI-A4L", 297, 210, 1}, {L"VOVI-A4P", 210, 297, kScaleRule}};

// Drawing units per mm of the sheet being drawn: every size below is in mm
// and becomes drawing units here.
double g_unit = 1;
AcGePoint3d At(double x, double y) { return AcGePoint3d(x * g_unit, y * g_unit, 0); }

// The border's distance from the sheet's edges.
constexpr double kMargin = 10;
// The title block: rows of label and value cells at the border's right-bottom
// corner, wide enough for the narrowest sheet.
constexpr double kBlockWidth = 180, kRowHeight = 4, kTextHeight = 2.5;

struct Field {
    const wchar_t* label;
    const wchar_t* tag;
};
// Rows from the top; a row of one field spans the block.
const std::vector<std::vector<Field>> kRows = {
    {{L"客户", L"CUSTOMER"}, {L"机型", L"PRODUCTNAME"}, {L"客户料号", L"C'PN"}},
    {{L"代码", L"PRODUCTNO"}, {L"版次", L"PN"}, {L"图号", L"DRAW'NO."}},
    {{L"名称", L"PART'NAME"}, {L"材质", L"MAT'L"}, {L"料厚", L"THICK"}},
    {{L"展开长度", L"LEN"}, {L"展开宽度", L"WIDTH"}, {L"单套用量", L"QTY"}},
    {{L"作图者", L"DRAW"}, {L"作图日期", L"DRAW'D"}, {L"作图比例", L"SCALE"}},
    {{L"页次", L"SHEET"}, {L"毛刺面", L"BURR"}, {L"毛刺等级", L"BURRLEVEL"}},
    {{L"外观等级", L"FACADE"}, {L"表面处理", L"FINISH"}, {L"单位", L"UNIT"}},
    {{L"标准材料", L"STDMAT"}, {L"物料类型", L"MATKIND"}, {L"条码", L"VTHCODE"}},
    {{L"折弯数", L"BENDQTY"}, {L"孔数", L"HOLEQTY"}, {L"最大长度", L"MAXLEN"}},
    {{L"变更者", L"APPR."}, {L"变更版次", L"E'REV."}, {L"变更日期", L"ECN DATE"}},
    {{L"变更内容", L"ECN'SPECIFICATION"}},
    {{L"技术要求1", L"NOTE1"}},
    {{L"技术要求2", L"NOTE2"}},
};
const Field kTicks[] = {{L"机加", L"J"}, {L"包材", L"A"}, {L"钣金", L"P"},
                        {L"外购", L"B"}, {L"装配", L"Z"}, {L"工艺", L"C"}};

void Rectangle(AcDbObjectId owner, double x1, double y1, double x2, double y2) {
    auto* pline = new AcDbPolyline();
    const double u = g_unit;
    pline->addVertexAt(0, AcGePoint2d(x1 * u, y1 * u));
    pline->addVertexAt(1, AcGePoint2d(x2 * u, y1 * u));
    pline->addVertexAt(2, AcGePoint2d(x2 * u, y2 * u));
    pline->addVertexAt(3, AcGePoint2d(x1 * u, y2 * u));
    pline->setClosed(true);
    arxsim::AddToBlock(owner, pline);
}

void Line(AcDbObjectId owner, double x1, double y1, double x2, double y2) {
    arxsim::AddToBlock(owner, new AcDbLine(At(x1, y1), At(x2, y2)));
}

// Texts stand middle-left in their cells.
AcGePoint3d CellPoint(double x, double y) { return At(x + 1, y + kRowHeight / 2); }

void Label(AcDbObjectId owner, AcDbObjectId style, double x, double y, const wchar_t* text) {
    auto* label = new AcDbText(AcGePoint3d::kOrigin, text, style, kTextHeight * g_unit);
    label->setVerticalMode(AcDb::kTextVertMid);
    label->setAlignmentPoint(CellPoint(x, y));
    arxsim::AddToBlock(owner, label);
}

void Attribute(AcDbObjectId owner, AcDbObjectId style, double x, double y, const Field& field) {
    auto* def = new AcDbAttributeDefinition(AcGePoint3d::kOrigin, L"", field.tag, field.label, style);
    def->setHeight(kTextHeight * g_unit);
    def->setVerticalMode(AcDb::kTextVertMid);
    def->setAlignmentPoint(CellPoint(x, y));
    arxsim::AddToBlock(owner, def);
}

AcDbObjectId AddTextStyle(AcDbDatabase* db) {
    auto* style = new AcDbTextStyleTableRecord();
    style->setName(L"HZ");
    style->setFileName(L"gbenor.shx");
    style->setBigFontFileName(L"gbcbig.shx");
    AcDbTextStyleTable* table = nullptr;
    db->getTextStyleTable(table, AcDb::kForWrite);
    AcDbObjectId id;
    table->add(id, style);
    style->close();
    table->close();
    return id;
}

void DrawFrame(AcDbObjectId owner, AcDbObjectId style, const Sheet& sheet) {
    double left = -sheet.width / 2, right = sheet.width / 2, bottom = -sheet.height / 2, top = sheet.height / 2;
    Rectangle(owner, left, bottom, right, top);
    double innerLeft = left + kMargin, innerRight = right - kMargin, innerBottom = bottom + kMargin;
    Rectangle(owner, innerLeft, innerBottom, innerRight, top - kMargin);

    double x0 = innerRight - kBlockWidth;
    double rows = static_cast<double>(kRows.size()) + 1;
    double blockTop = innerBottom + rows * kRowHeight;
    Rectangle(owner, x0, innerBottom, innerRight, blockTop);
    double y = blockTop;
    for (const std::vector<Field>& row : kRows) {
        y -= kRowHeight;
        Line(owner, x0, y, innerRight, y);
        double cell = kBlockWidth / static_cast<double>(row.size());
        double labelWidth = row.size() == 1 ? 22 : 20;
        for (size_t i = 0; i < row.size(); ++i) {
            double x = x0 + cell * static_cast<double>(i);
            if (i > 0) Line(owner, x, y, x, y + kRowHeight);
            Line(owner, x + labelWidth, y, x + labelWidth, y + kRowHeight);
            Label(owner, style, x, y, row[i].label);
            Attribute(owner, style, x + labelWidth, y, row[i]);
        }
    }
    // The material kinds, each with its tick box.
    y -= kRowHeight;
    double cell = kBlockWidth / 6;
    for (int i = 0; i < 6; ++i) {
        double x = x0 + cell * i;
        if (i > 0) Line(owner, x, y, x, y + kRowHeight);
        Label(owner, style, x, y, kTicks[i].label);
        double box = x + cell - kRowHeight;
        Rectangle(owner, box + 0.5, y + 0.5, box + kRowHeight - 0.5, y + kRowHeight - 0.5);
        auto* tick = new AcDbAttributeDefinition(AcGePoint3d::kOrigin, L"", kTicks[i].tag, kTicks[i].label, style);
        tick->setHeight(kTextHeight * g_unit);
        tick->setHorizontalMode(AcDb::kTextMid);
        tick->setAlignmentPoint(At(box + kRowHeight / 2, y + kRowHeight / 2));
        arxsim::AddToBlock(owner, tick);
    }
}

std::string FrameDrawing(const Sheet& sheet) {
    g_unit = sheet.unit;
    auto* db = new AcDbDatabase(true, true);
    AcDbObjectId style = AddTextStyle(db);
    DrawFrame(db->modelSpaceId(), style, sheet);
    DrawFrame(arxsim::AddBlock(db, sheet.block), style, sheet);
    std::string text = dxf::WriteDrawing(db);
    delete db;
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_frames [--check] FOLDER\n");
        return 2;
    }
    std::string folder = argv[argc - 1];
    host::StartPlatform();
    sim::Run run;
    int stale = 0;
    for (const Sheet& sheet : kSheets) {
        std::string text = FrameDrawing(sheet);
        std::string path = folder + "/" + win::ToUtf8(sheet.block) + ".dwg";
        if (check) {
            if (ReadFile(path) != text) {
                std::fprintf(stderr, "make_frames: %s is not what make_frames writes; run make_frames %s\n",
                             path.c_str(), folder.c_str());
                ++stale;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_frames: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const sim::DiagEntry& e : run.Finish()) {
        std::fprintf(stderr, "make_frames: %s\n", sim::FormatDiag(e).c_str());
        ++stale;
    }
    return stale ? 1 : 0;
}
