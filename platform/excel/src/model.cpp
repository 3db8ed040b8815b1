// Workbook model: reading the template format and writing .xlsx.
#include "model.h"

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <tuple>

#include "win/unicode.h"
#include "win/windows.h"

namespace excel {

// Compares all eight fields in a fixed order so that CellStyle can key a std::map. Two styles
// equal in every field share one format in FormatCache.
bool CellStyle::operator<(const CellStyle& o) const {
    return std::tie(hAlign, vAlign, left, top, right, bottom, bold, fontSize) <
           std::tie(o.hAlign, o.vAlign, o.left, o.top, o.right, o.bottom, o.bold, o.fontSize);
}

// ---- cell references and typed text -------------------------------------------

bool ParseA1(const std::wstring& text, int& row, int& column) {
    // Reads letters as a column in base 26, with A as 1, then digits as the row. For "ab12" the
    // column is 1*26+2 = 28 and the row is 12. row and column are written only on success.
    size_t i = 0;
    long col = 0;
    while (i < text.size() && ((text[i] >= L'A' && text[i] <= L'Z') || (text[i] >= L'a' && text[i] <= L'z'))) {
        col = col * 26 + (std::towupper(text[i]) - L'A' + 1);
        // The bound is checked after each letter, so a long run of letters fails before col can
        // overflow.
        if (col > kMaxColumn) return false;
        ++i;
    }
    // i == 0 means there were no letters, and i == size means no digits follow them, as in "AB".
    if (i == 0 || i == text.size()) return false;
    long r = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        r = r * 10 + (text[i] - L'0');
        // The row is bounded after each digit, like the column. "A0" passes this loop and is
        // rejected below, since rows start at 1.
        if (r > kMaxRow) return false;
    }
    if (r < 1) return false;
    row = static_cast<int>(r);
    column = static_cast<int>(col);
    return true;
}

bool ParseArea(const std::wstring& text, Area& area) {
    size_t colon = text.find(L':');
    // A text with no colon is a single cell and gives a one-cell area.
    if (colon == std::wstring::npos) {
        if (!ParseA1(text, area.row1, area.col1)) return false;
        area.row2 = area.row1;
        area.col2 = area.col1;
        return true;
    }
    // Both corners are read into a temporary, so area is unchanged when either fails. "B5:A2" is
    // stored as rows 2 to 5 and columns 1 to 2. A second colon makes the right part fail, since
    // ':' is not a digit.
    Area a;
    if (!ParseA1(text.substr(0, colon), a.row1, a.col1) || !ParseA1(text.substr(colon + 1), a.row2, a.col2))
        return false;
    area = Area{std::min(a.row1, a.row2), std::min(a.col1, a.col2), std::max(a.row1, a.row2), std::max(a.col1, a.col2)};
    return true;
}

namespace {

// Plain decimal numbers as a user types them: sign, digits, point, exponent,
// with blanks around.
bool ReadsAsNumber(const std::string& s, double& value) {
    // Only spaces are trimmed, and an empty or all-blank text is not a number.
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    std::string t = s.substr(b, e - b + 1);
    // from_chars accepts no leading '+', so it is dropped first: " +1.5e3 " reads as 1500.
    if (t[0] == '+') t.erase(0, 1);
    // The first character must be a digit, '-' or '.', which keeps words such as "inf" or "nan"
    // from reading as numbers.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '.')) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    // The whole text must be consumed, so "12abc" stays text. An out-of-range value fails on ec,
    // and isfinite rejects "-inf" and "-nan", which pass the first-character check.
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(value);
}

}  // namespace

excelsim::Cell ParseCellText(const std::wstring& text) {
    excelsim::Cell cell;
    // A leading apostrophe forces text and is dropped, so "'007" is stored as the text "007".
    if (!text.empty() && text[0] == L'\'') {
        cell.text = win::ToUtf8(text.substr(1));
        return cell;
    }
    cell.text = win::ToUtf8(text);
    // A formula keeps its whole text, including the '='.
    if (!text.empty() && text[0] == L'=') {
        cell.kind = excelsim::Cell::Formula;
        return cell;
    }
    // A number keeps its text as written beside its value, so "1e3" becomes the number 1000 with
    // the text "1e3". Anything else, the empty text included, stays text.
    if (ReadsAsNumber(cell.text, cell.number)) cell.kind = excelsim::Cell::Number;
    return cell;
}

// ---- the template format ------------------------------------------------------

namespace {

// Names compare without their namespace prefix ("ss:Row" is "Row").
const char* LocalName(const char* name) {
    // Only the first colon counts, and a name without one is its own local name.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& n, const char* local) { return std::strcmp(LocalName(n.name()), local) == 0; }

// The first attribute with the local name wins. When none matches, the empty attribute returned
// reads as each as_ call's default.
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_attribute a : n.attributes())
        if (std::strcmp(LocalName(a.name()), local) == 0) return a;
    return pugi::xml_attribute();
}

// The first matching child wins, and later children of the same name are ignored.
pugi::xml_node Child(const pugi::xml_node& n, const char* local) {
    for (pugi::xml_node c : n.children())
        if (Is(c, local)) return c;
    return pugi::xml_node();
}

[[noreturn]] void Damaged(const std::string& what) {
    // Every reading error in the template reaches the caller as a ModelError with this prefix.
    throw ModelError{L"The template is damaged: " + win::FromUtf8(what)};
}

// A positive index attribute, bounded by the file type's limit.
int IndexAttr(const pugi::xml_node& n, const char* local, int next, int limit) {
    // An absent attribute continues the running position next. A present one must lie between 1
    // and limit; it is read wide so that a huge value is rejected rather than wrapped, and an
    // empty value reads as 0 and is rejected.
    pugi::xml_attribute a = Attr(n, local);
    if (!a) return next;
    long long v = a.as_llong(0);
    if (v < 1 || v > limit)
        Damaged(std::string(local) + " " + a.value() + " is out of range (1 to " + std::to_string(limit) + ")");
    return static_cast<int>(v);
}

// A count attribute (a span, a merge), 0 when absent; read wide, and
// compared with the room left past an index rather than added to it, so that
// no count overflows.
long long CountAttr(const pugi::xml_node& n, const char* local) {
    pugi::xml_attribute a = Attr(n, local);
    // An absent count gives 0, so the element covers only its own position; a negative count is
    // rejected.
    long long v = a ? a.as_llong(-1) : 0;
    if (v < 0) Damaged(std::string(local) + " " + a.value() + " is not a count");
    return v;
}

// Message texts naming the last row and column, built once from the limits.
const std::string kLastRow = "the last row (" + std::to_string(kMaxRow) + ")";
const std::string kLastColumn = "the last column (" + std::to_string(kMaxColumn) + ")";

Border BorderOf(const pugi::xml_node& border) {
    // A border without LineStyle counts as a continuous line. Only "None" removes it, and any
    // other line style is drawn by weight alone.
    std::string line = Attr(border, "LineStyle").as_string("Continuous");
    if (line == "None") return Border::None;
    int weight = Attr(border, "Weight").as_int(1);
    // A weight of 3 or more is thick and 2 is medium. Anything else, including the default 1 and
    // 0, is thin.
    return weight >= 3 ? Border::Thick : weight == 2 ? Border::Medium : Border::Thin;
}

CellStyle ReadStyle(const pugi::xml_node& style) {
    CellStyle s;
    // Without an Alignment element, both alignments keep their defaults.
    if (pugi::xml_node al = Child(style, "Alignment")) {
        std::string h = Attr(al, "Horizontal").as_string();
        std::string v = Attr(al, "Vertical").as_string();
        // Unknown or absent values give General horizontally and Bottom vertically, and
        // FormatCache sets no alignment for either.
        s.hAlign = h == "Left" ? HAlign::Left : h == "Center" ? HAlign::Center : h == "Right" ? HAlign::Right : HAlign::General;
        s.vAlign = v == "Top" ? VAlign::Top : v == "Center" ? VAlign::Center : VAlign::Bottom;
    }
    if (pugi::xml_node borders = Child(style, "Borders")) {
        for (pugi::xml_node b : borders.children()) {
            // Positions other than the four sides are ignored, and a later Border for the same
            // side replaces an earlier one.
            if (!Is(b, "Border")) continue;
            std::string pos = Attr(b, "Position").as_string();
            Border w = BorderOf(b);
            if (pos == "Left") s.left = w;
            else if (pos == "Top") s.top = w;
            else if (pos == "Right") s.right = w;
            else if (pos == "Bottom") s.bottom = w;
        }
    }
    if (pugi::xml_node font = Child(style, "Font")) {
        s.bold = Attr(font, "Bold").as_int(0) != 0;
        // A size of 0, as when Size is absent, keeps the default font size, since FormatCache sets
        // a size only above 0.
        s.fontSize = Attr(font, "Size").as_double(0);
    }
    return s;
}

void ReadTable(const pugi::xml_node& table, Sheet& sheet, const std::map<std::string, CellStyle>& styles) {
    // column and row are cursors starting at 1. An Index attribute moves them, and each element
    // advances them past what it covers.
    int column = 1;
    int row = 1;
    for (pugi::xml_node n : table.children()) {
        if (Is(n, "Column")) {
            column = IndexAttr(n, "Index", column, kMaxColumn);
            // IndexAttr bounds an explicit Index, but the cursor can pass the last column through
            // earlier entries. For example, a Column after one whose span ends at the last column
            // is caught here.
            if (column > kMaxColumn) Damaged("a column lies past " + kLastColumn);
            const long long span = CountAttr(n, "Span");
            // The span is compared with the room left rather than added to column, so a huge span
            // cannot overflow. At column kMaxColumn - 1, a span of 1 is allowed and a span of 2 is
            // rejected.
            if (span > kMaxColumn - column) Damaged("a column span reaches past " + kLastColumn);
            double width = Attr(n, "Width").as_double(0);
            // Column Index="3" Span="2" Width="40" sets columns 3, 4 and 5 to 40 points and moves
            // the cursor to 6. Without a positive width, the columns only advance the cursor.
            for (int c = column; c <= column + span; ++c)
                if (width > 0) sheet.columnWidths[c] = width;
            column += static_cast<int>(span) + 1;
        } else if (Is(n, "Row")) {
            row = IndexAttr(n, "Index", row, kMaxRow);
            // As with columns, a row that the cursor has moved past the last row is rejected here.
            if (row > kMaxRow) Damaged("row " + std::to_string(row) + " lies past " + kLastRow);
            if (double h = Attr(n, "Height").as_double(0); h > 0) sheet.rowHeights[row] = h;
            // The cell cursor restarts at column 1 in each row.
            int col = 1;
            for (pugi::xml_node c : n.children()) {
                if (!Is(c, "Cell")) continue;
                col = IndexAttr(c, "Index", col, kMaxColumn);
                if (col > kMaxColumn) Damaged("a cell of row " + std::to_string(row) + " lies past " + kLastColumn);
                const long long across = CountAttr(c, "MergeAcross"), down = CountAttr(c, "MergeDown");
                // Both spans are checked against the room left, so the area's last row and column
                // stay within the limits and the int casts below cannot overflow.
                if (across > kMaxColumn - col) Damaged("a merged area of row " + std::to_string(row) + " reaches past " + kLastColumn);
                if (down > kMaxRow - row) Damaged("a merged area of row " + std::to_string(row) + " reaches past " + kLastRow);
                std::string styleId = Attr(c, "StyleID").as_string();
                // The style is copied to every cell of the merged area, so its borders and
                // alignment cover the whole area. A StyleID that names no defined style is damage.
                if (!styleId.empty()) {
                    auto it = styles.find(styleId);
                    if (it == styles.end()) Damaged("the style " + styleId + " is not defined");
                    for (int r = row; r <= row + down; ++r)
                        for (int cc = col; cc <= col + across; ++cc) sheet.styles[{r, cc}] = it->second;
                }
                // Only an area of more than one cell is recorded as a merge.
                if (across > 0 || down > 0)
                    sheet.merges.push_back(Area{row, col, row + static_cast<int>(down), col + static_cast<int>(across)});
                std::string formula = Attr(c, "Formula").as_string();
                pugi::xml_node data = Child(c, "Data");
                // A Formula attribute wins over Data and is stored as its raw text.
                if (!formula.empty()) {
                    sheet.cells[{row, col}] = excelsim::Cell{excelsim::Cell::Formula, formula, 0};
                } else if (data) {
                    // Data without a Type is text. Only Number is parsed, and other types keep
                    // their text.
                    std::string type = Attr(data, "Type").as_string("String");
                    excelsim::Cell cell{excelsim::Cell::Text, data.text().as_string(), 0};
                    if (type == "Number") {
                        cell.kind = excelsim::Cell::Number;
                        // A Number that is not a plain decimal, such as "1,5", marks the template
                        // damaged rather than becoming text.
                        if (!ReadsAsNumber(cell.text, cell.number)) Damaged("the number '" + cell.text + "' cannot be read");
                    }
                    sheet.cells[{row, col}] = cell;
                }
                // The cursor skips the merged columns, so after a cell at column 2 with
                // MergeAcross="2", the next cell without Index lands in column 5.
                col += static_cast<int>(across) + 1;
            }
            // The row cursor advances by one even after a MergeDown, so the next Row without Index
            // is the row directly below.
            ++row;
        }
    }
}

}  // namespace

std::shared_ptr<Workbook> ReadTemplate(const std::string& linuxPath, const std::wstring& workbookName) {
    pugi::xml_document doc;
    // A missing or unreadable file is reported apart from a damaged one. Every other parse failure
    // reports pugixml's description.
    pugi::xml_parse_result parsed = doc.load_file(linuxPath.c_str());
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
        throw ModelError{L"The file cannot be opened."};
    if (!parsed) Damaged(parsed.description());
    pugi::xml_node root = doc.document_element();
    // The root may carry any namespace prefix, since names are compared by local name.
    if (!Is(root, "Workbook")) Damaged("it holds no workbook");
    std::map<std::string, CellStyle> styles;
    // Styles are read before any sheet because cells name them by ID, and a repeated ID keeps its
    // last definition.
    if (pugi::xml_node list = Child(root, "Styles"))
        for (pugi::xml_node s : list.children())
            if (Is(s, "Style")) styles[Attr(s, "ID").as_string()] = ReadStyle(s);
    auto book = std::make_shared<Workbook>();
    book->name = workbookName;
    for (pugi::xml_node ws : root.children()) {
        if (!Is(ws, "Worksheet")) continue;
        auto sheet = std::make_shared<Sheet>();
        sheet->name = win::FromUtf8(Attr(ws, "Name").as_string());
        // A sheet without a name is named by its position among all sheets, so an unnamed sheet
        // after one named sheet becomes "Sheet2".
        if (sheet->name.empty()) sheet->name = L"Sheet" + std::to_wstring(book->sheets.size() + 1);
        // A Worksheet without a Table gives an empty sheet.
        if (pugi::xml_node table = Child(ws, "Table")) ReadTable(table, *sheet, styles);
        book->sheets.push_back(sheet);
    }
    // A workbook with no Worksheet element is damage, so a returned book always holds at least one
    // sheet.
    if (book->sheets.empty()) Damaged("it holds no worksheet");
    return book;
}

// ---- .xlsx ----------------------------------------------------------------------

namespace {

// None, and any value not listed, writes no border.
uint8_t LxwBorder(Border b) {
    switch (b) {
    case Border::Thin: return LXW_BORDER_THIN;
    case Border::Medium: return LXW_BORDER_MEDIUM;
    case Border::Thick: return LXW_BORDER_THICK;
    default: return LXW_BORDER_NONE;
    }
}

// Keeps one lxw_format per distinct CellStyle. The formats belong to the workbook, so the cache
// never frees them and must not outlive the workbook.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}
    lxw_format* Get(const CellStyle& s) {
        // An equal style returns the format made for the first one, so cells sharing a style share
        // one format in the file.
        auto it = m_formats.find(s);
        if (it != m_formats.end()) return it->second;
        lxw_format* f = workbook_add_format(m_wb);
        // General horizontal and Bottom vertical alignment set nothing and leave the format's
        // defaults.
        if (s.hAlign == HAlign::Left) format_set_align(f, LXW_ALIGN_LEFT);
        if (s.hAlign == HAlign::Center) format_set_align(f, LXW_ALIGN_CENTER);
        if (s.hAlign == HAlign::Right) format_set_align(f, LXW_ALIGN_RIGHT);
        if (s.vAlign == VAlign::Top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (s.vAlign == VAlign::Center) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_left(f, LxwBorder(s.left));
        format_set_top(f, LxwBorder(s.top));
        format_set_right(f, LxwBorder(s.right));
        format_set_bottom(f, LxwBorder(s.bottom));
        if (s.bold) format_set_bold(f);
        if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
        m_formats[s] = f;
        return f;
    }

private:
    lxw_workbook* m_wb;
    std::map<CellStyle, lxw_format*> m_formats;
};

// Column widths are kept in points; the file wants characters of the
// default font (7 pixels each, 5 pixels of padding).
double WidthInCharacters(double points) { return std::max(0.0, (points * 96.0 / 72.0 - 5.0) / 7.0); }

lxw_error WriteCell(lxw_worksheet* ws, int row, int col, const excelsim::Cell& cell, lxw_format* f) {
    // Rows and columns are kept from 1 but written from 0, so the model's cell (1, 1) becomes A1.
    lxw_row_t r = static_cast<lxw_row_t>(row - 1);
    lxw_col_t c = static_cast<lxw_col_t>(col - 1);
    switch (cell.kind) {
    // A number writes its value, not its text, and a formula writes its text including the '='.
    case excelsim::Cell::Number: return worksheet_write_number(ws, r, c, cell.number, f);
    case excelsim::Cell::Formula: return worksheet_write_formula(ws, r, c, cell.text.c_str(), f);
    default: return worksheet_write_string(ws, r, c, cell.text.c_str(), f);
    }
}

bool WriteSheet(lxw_workbook* wb, FormatCache& formats, const Sheet& sheet, std::string& error) {
    // The library gives null for a sheet name it refuses, and the error then names that sheet.
    lxw_worksheet* ws = workbook_add_worksheet(wb, win::ToUtf8(sheet.name).c_str());
    if (!ws) {
        error = "the sheet name '" + win::ToUtf8(sheet.name) + "' cannot be written";
        return false;
    }
    for (auto& [col, width] : sheet.columnWidths)
        worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), WidthInCharacters(width), nullptr);
    for (auto& [row, height] : sheet.rowHeights) worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr);
    // A default-constructed style. Cells with this style get a null format, so the file's default
    // applies and no format is added for them.
    static const CellStyle plain;
    auto styleOf = [&](const CellKey& k) -> lxw_format* {
        auto it = sheet.styles.find(k);
        return it == sheet.styles.end() || it->second == plain ? nullptr : formats.Get(it->second);
    };
    // Merges are written first, with empty text in the format of their top-left cell. The cell
    // loop below then writes the real value to that same cell.
    for (const Area& m : sheet.merges) {
        lxw_error e = worksheet_merge_range(ws, m.row1 - 1, m.col1 - 1, m.row2 - 1, m.col2 - 1, "", styleOf({m.row1, m.col1}));
        if (e != LXW_NO_ERROR) {
            error = std::string("a merged area cannot be written: ") + lxw_strerror(e);
            return false;
        }
    }
    // Styled cells without content are written blank so that borders and alignment still show on
    // them, including the rest of a merged area.
    for (auto& [key, style] : sheet.styles)
        if (!sheet.cells.count(key) && !(style == plain))
            worksheet_write_blank(ws, key.first - 1, key.second - 1, formats.Get(style));
    // The first cell that cannot be written stops the sheet, and the library's message is
    // reported.
    for (auto& [key, cell] : sheet.cells) {
        lxw_error e = WriteCell(ws, key.first, key.second, cell, styleOf(key));
        if (e != LXW_NO_ERROR) {
            error = std::string("a cell cannot be written: ") + lxw_strerror(e);
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteXlsx(const Workbook& book, const std::string& linuxPath, std::string& error) {
    // Written beside the target and renamed, so a failed write leaves any
    // earlier file whole.
    std::string temp = linuxPath + ".part";
    // Null means the workbook could not be set up, and the error names the target rather than the
    // .part file.
    lxw_workbook* wb = workbook_new(temp.c_str());
    if (!wb) {
        error = "cannot create " + linuxPath;
        return false;
    }
    // Created at the run's clock, so a pinned clock gives the same file.
    lxw_doc_properties properties{};
    // Milliseconds are truncated to whole seconds.
    properties.created = static_cast<time_t>(win::WallClockUtcMs() / 1000);
    workbook_set_properties(wb, &properties);
    FormatCache formats(wb);
    bool ok = true;
    // The first sheet that fails stops the loop, and error keeps that sheet's message.
    for (const auto& sheet : book.sheets)
        if (!(ok = WriteSheet(wb, formats, *sheet, error))) break;
    // workbook_close runs even after a sheet has failed, since it also frees the workbook. Its own
    // error is reported only when none came before, so the first message survives.
    lxw_error closed = workbook_close(wb);
    if (ok && closed != LXW_NO_ERROR) {
        error = std::string("cannot write ") + linuxPath + ": " + lxw_strerror(closed);
        ok = false;
    }
    // The rename replaces any earlier file at the target in one step.
    if (ok && std::rename(temp.c_str(), linuxPath.c_str()) != 0) {
        error = "cannot write " + linuxPath;
        ok = false;
    }
    // On any failure the .part file is removed, and the target keeps what it held before.
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace excel
