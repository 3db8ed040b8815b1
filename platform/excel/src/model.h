// The workbook model behind the automation objects: sheets of cells with
// their styles, merged areas and column widths; read from the template
// format (XML Spreadsheet 2003) and written as Office Open XML.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "excel/excelsim.h"

namespace excel {

// The limits of the template's file type.
constexpr int kMaxRow = 65536;
constexpr int kMaxColumn = 256;

struct Area {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    long long CellCount() const { return static_cast<long long>(row2 - row1 + 1) * (col2 - col1 + 1); }
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Top, Center };
enum class Border { None, Thin, Medium, Thick };

struct CellStyle {
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    Border left = Border::None, top = Border::None, right = Border::None, bottom = Border::None;
    bool bold = false;
    double fontSize = 0;  // 0: the default
    bool operator<(const CellStyle& o) const;
    bool operator==(const CellStyle& o) const { return !(*this < o) && !(o < *this); }
};

using CellKey = std::pair<int, int>;  // row, column from 1

struct Sheet {
    std::wstring name;
    std::map<CellKey, excelsim::Cell> cells;
    std::map<CellKey, CellStyle> styles;
    std::vector<Area> merges;
    std::map<int, double> columnWidths;  // column -> width in points
    std::map<int, double> rowHeights;    // row -> height in points
};

struct Workbook {
    std::wstring name;
    std::vector<std::shared_ptr<Sheet>> sheets;
    bool saved = true;  // no change since it was made, opened or saved
};

// Thrown by the model; the automation layer turns it into the object
// model's exception.
struct ModelError {
    std::wstring description;
};

// Reads a workbook in the template format from a Linux path.
std::shared_ptr<Workbook> ReadTemplate(const std::string& linuxPath, const std::wstring& workbookName);
// Writes the workbook as .xlsx; false with the reason.
bool WriteXlsx(const Workbook& book, const std::string& linuxPath, std::string& error);

// A value put into a cell, parsed as the application parses typed text:
// a leading apostrophe marks literal text, "=" a formula, a number a number.
excelsim::Cell ParseCellText(const std::wstring& text);

// "A1" -> row 1, column 1; false when the text is no cell reference.
bool ParseA1(const std::wstring& text, int& row, int& column);
// "A1" or "A1:B2".
bool ParseArea(const std::wstring& text, Area& area);

}  // namespace excel
