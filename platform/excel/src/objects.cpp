// The automation objects: application, workbooks, workbook, worksheets,
// worksheet and range, each a dispatch interface over the workbook model.
#include "objects.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "excel/excelsim.h"
#include "sim/diag.h"
#include "sim/failures.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "win/files.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace excel {

namespace {

// The automation log as made: a workbook of thousands of rows makes a call
// per cell, so a call is kept in a few words (its texts in one arena) and
// written out as texts only when the log is read.
struct LoggedValue {
    // The kind decides where the value lives: Plain in plain, Text as start and length in the
    // arena, and Object nowhere, because an object is only ever logged as "<object>".
    enum Kind : unsigned char { Plain, Text, Object } kind = Plain;
    VARIANT plain{};               // Plain: a value that owns nothing
    size_t start = 0, length = 0;  // Text: where in the arena
};

// One logged call. Every KindName shown returns a string literal, so the object pointer stays
// valid after the object itself is released.
struct CallRecord {
    const char* object;
    DISPID member;
    WORD flags;
    // firstArg indexes CallLog::args, and the next argCount entries are this call's arguments. For
    // example, a call with 3 arguments logged when args already held 5 values uses args[5] to
    // args[7].
    size_t firstArg, argCount;  // in the argument list
    LoggedValue result;
};

// The three arrays grow together and are emptied together once DescribedLog has turned them into
// entries.
struct CallLog {
    std::vector<CallRecord> calls;
    std::vector<LoggedValue> args;
    std::wstring texts;
};

// The process-wide automation state shared by every object. The hook registered in StartObjects
// replaces it with a fresh State.
struct State {
    CallLog calls;                         // not yet described
    std::vector<excelsim::LogEntry> log;   // described
    // Workbooks still open when an Application was destroyed. Its destructor fills this and
    // OpenWorkbooks reads it.
    std::vector<excelsim::OpenWorkbook> open;
    // Maps an object's Identity to the object. Each Object adds itself in its constructor and
    // erases itself in its destructor, so FindDispatch finds only live objects.
    std::map<unsigned long long, IDispatch*> live;
};

// A function-local static, made on first use.
State& Automation() {
    static State state;
    return state;
}

// A range this large is more than the stand-in keeps cell by cell.
constexpr long long kMaxCellsPerCall = 1000000;

// Matches an argument the caller left out. Arg returns vtMissing for a position past the end, and
// vtMissing carries the same VT_ERROR and DISP_E_PARAMNOTFOUND, so both cases test alike.
bool Omitted(const _variant_t& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// A text comes back directly and a null BSTR reads as empty. Any other kind goes through
// VariantChangeType, so the number 3 gives "3". A value with no text form raises a type-mismatch
// dispatch error.
std::wstring TextOf(const _variant_t& v) {
    if (v.vt == VT_BSTR) return v.bstrVal ? v.bstrVal : L"";
    _variant_t t;
    if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR))) ThrowDispatch(L"Type mismatch.", DISP_E_TYPEMISMATCH);
    return t.bstrVal ? t.bstrVal : L"";
}

// Converts through VariantChangeType, so the text "12" gives 12, while a text that is not a number
// raises a type mismatch.
long LongOf(const _variant_t& v) {
    _variant_t t;
    if (FAILED(VariantChangeType(&t, &v, 0, VT_I4))) ThrowDispatch(L"Type mismatch.", DISP_E_TYPEMISMATCH);
    return t.lVal;
}

// Any nonzero value counts as true, so both VARIANT_TRUE (-1) and 1 read as true.
bool BoolOf(const _variant_t& v) { return LongOf(v) != 0; }

// Missing trailing arguments read as omitted, so members can test any position with Omitted
// without checking args.size().
const _variant_t& Arg(const std::vector<_variant_t>& args, size_t i) {
    static const _variant_t missing = vtMissing;
    return i < args.size() ? args[i] : missing;
}

// Log text for a value: texts are quoted, an object shows only as <object>, and a value that
// cannot become text shows as <value>.
std::string Describe(const _variant_t& v) {
    if (Omitted(v)) return "<omitted>";
    if (v.vt == VT_DISPATCH) return "<object>";
    if (v.vt == VT_EMPTY) return "<empty>";
    if (v.vt == VT_BSTR) return "\"" + win::ToUtf8(v.bstrVal ? v.bstrVal : L"") + "\"";
    _variant_t t;
    if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR))) return "<value>";
    return win::ToUtf8(t.bstrVal ? t.bstrVal : L"");
}

}  // namespace

// The failure-injection point. SetUnavailable puts "1" there or an empty value.
const char* const kUnavailablePoint = "excel.unavailable";

// True while a non-empty failure is injected at the point.
bool Unavailable() { return !sim::InjectedFailure(kUnavailablePoint).empty(); }

// Thrown by pointer, as MFC exceptions are.
[[noreturn]] void ThrowDispatch(const std::wstring& description, HRESULT sc) {
    throw new COleDispatchException(CString(description), sc);
}

// Null when no live object has this identity, for example once the object it named has been
// released.
IDispatch* FindDispatch(unsigned long long identity) {
    auto it = Automation().live.find(identity);
    return it == Automation().live.end() ? nullptr : it->second;
}

// The table is indexed by DISPID, so its order must follow the member ids. Index 0 and any id
// outside 1..kColumn give "?".
const char* MemberName(DISPID id) {
    static const char* const names[] = {
        "?", "Visible", "Workbooks", "Quit", "Add", "Open", "Close", "Count", "Item", "Worksheets", "ActiveSheet",
        "SaveAs", "Name", "Saved", "Cells", "Range", "Copy", "Value", "Value2", "Merge", "BorderAround",
        "HorizontalAlignment", "VerticalAlignment", "Row", "Column",
    };
    return id > 0 && id <= kColumn ? names[id] : names[0];
}

// Keeps a call compact: texts are appended to the shared arena and every other value is kept as
// raw VARIANT bits, so a record owns nothing to free. When the log setting is "off", nothing is
// recorded.
void LogCall(const IDispatch* object, DISPID member, WORD flags, std::vector<_variant_t> args,
             const IDispatch::Result& result) {
    auto setting = sim::Settings().values.find(excelsim::kAutomationLogSetting);
    if (setting != sim::Settings().values.end() && setting->second == "off") return;
    CallLog& log = Automation().calls;
    auto logged = [&log](const _variant_t& v) {
        LoggedValue l;
        if (v.vt == VT_BSTR) {
            l.kind = LoggedValue::Text;
            // For example, with 10 characters already in the arena, appending "abc" gives start 10
            // and length 3.
            l.start = log.texts.size();
            if (v.bstrVal) log.texts += v.bstrVal;
            l.length = log.texts.size() - l.start;
        } else {
            l.plain = v;  // only a text owns memory: the bits of any other kind are its value
        }
        return l;
    };
    // firstArg is the size of the argument list before this call's arguments are appended, so each
    // call's arguments stay contiguous.
    CallRecord c{object->KindName(), member, flags, log.args.size(), args.size(), {}};
    for (const _variant_t& a : args) log.args.push_back(logged(a));
    // An object result is logged only by its kind, and its pointer is not kept.
    if (result.dispatch)
        c.result.kind = LoggedValue::Object;
    else
        c.result = logged(result.value);
    log.calls.push_back(c);
}

namespace {
// Turns a logged value back into log text. A Plain value is rebuilt from its stored bits and goes
// through the VARIANT Describe.
std::string Describe(const CallLog& log, const LoggedValue& v) {
    switch (v.kind) {
    case LoggedValue::Object: return "<object>";
    case LoggedValue::Text: return "\"" + win::ToUtf8(log.texts.substr(v.start, v.length)) + "\"";
    default: return Describe(_variant_t(v.plain));
    }
}

// Appends an entry for each pending compact record after the entries already described, then
// empties the compact log, so each call is described once. The returned vector is the same one on
// every call.
const std::vector<excelsim::LogEntry>& DescribedLog() {
    State& s = Automation();
    const CallLog& calls = s.calls;
    for (const CallRecord& c : calls.calls) {
        excelsim::LogEntry e;
        e.object = c.object;
        // Only an exact put or an exact get gets a prefix, giving "put Value" or "get Value". A
        // method call, or a get combined with method flags, shows the bare member name.
        e.member = std::string(c.flags == DISPATCH_PROPERTYPUT ? "put " : c.flags == DISPATCH_PROPERTYGET ? "get " : "") +
                   MemberName(c.member);
        for (size_t i = 0; i < c.argCount; ++i) e.args.push_back(Describe(calls, calls.args[c.firstArg + i]));
        e.result = Describe(calls, c.result);
        s.log.push_back(std::move(e));
    }
    s.calls = CallLog();
    return s.log;
}
}  // namespace

// ---- the running application ------------------------------------------------------

struct Application {
    bool visible = false;  // an application started by automation starts hidden
    // Set by Quit. After that the destructor writes nothing.
    bool quit = false;
    // Counter for numbered workbook names such as Book1 and Book2. Add and Copy share it, so no
    // number repeats between them.
    int booksMade = 0;
    // The open workbooks in order. Workbooks.Item counts from 1 over this list.
    std::vector<std::shared_ptr<Workbook>> books;

    // The last object of the application is gone: what is still open stays
    // with the running application and is written out for the user to see.
    ~Application() {
        // After Quit, or with nothing open, nothing is left for the user to see.
        if (quit || books.empty()) return;
        if (!visible)
            sim::Advisory("excel", "left-hidden",
                          "the spreadsheet application was released hidden with " + std::to_string(books.size()) +
                              " open workbook(s)");
        // Without the setting, or with an empty one, the current directory is used.
        std::string folder = "." ;
        auto it = sim::Settings().values.find(excelsim::kOutputFolderSetting);
        if (it != sim::Settings().values.end() && !it->second.empty()) folder = it->second;
        // Made when missing, as the spool folder is; named in full in the transcript.
        std::error_code made;
        // Errors are collected rather than thrown. A folder that could not be made shows up later
        // as a failed write.
        std::filesystem::create_directories(folder, made);
        folder = std::filesystem::absolute(folder, made).lexically_normal().string();
        // Normalizing keeps a trailing separator, so "out/" becomes "<cwd>/out/". Dropping it lets
        // names join with a single "/".
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        for (const auto& book : books) {
            excelsim::OpenWorkbook open;
            open.name = win::ToUtf8(book->name);
            open.applicationVisible = visible;
            // Numbered past what the folder holds: an earlier run's workbook stays.
            open.writtenTo = folder + "/" + win::NextNumberedName(folder, open.name + ".xlsx");
            std::string error;
            if (WriteXlsx(*book, open.writtenTo, error)) {
                // The transcript names the file in its Windows form.
                sim::Transcript::Get().Write(L"\n[workbook written: " + win::ToWindowsPath(open.writtenTo) + L"]");
            } else {
                // What the user was to be shown is lost: the run must not end
                // as a success.
                sim::Misuse("excel", "workbook-not-written",
                            "the workbook " + open.name + " left open for the user cannot be written: " + error);
                // An empty writtenTo marks a workbook that was not written.
                open.writtenTo.clear();
            }
            // The application is going: its cells move to the record.
            for (const auto& sheet : book->sheets) open.sheets.emplace_back(win::ToUtf8(sheet->name), std::move(sheet->cells));
            Automation().open.push_back(std::move(open));
        }
    }
};

namespace {

using AppPtr = std::shared_ptr<Application>;

// The base of every automation object. Each object holds the shared Application, so ~Application
// runs only when the last object referring to it is destroyed.
class Object : public IDispatch {
public:
    // Registering by Identity lets an object passed back as an argument be found again, as AreaOf
    // and Copy do.
    explicit Object(AppPtr app) : m_app(std::move(app)) { Automation().live[Identity()] = this; }
    ~Object() override { Automation().live.erase(Identity()); }

protected:
    [[noreturn]] static void NoMember() { ThrowDispatch(L"Member not found.", DISP_E_MEMBERNOTFOUND); }
    // Adds one reference, which the result hands to the caller.
    static Result Object_(IDispatch* o) {
        o->AddRef();
        return Result{_variant_t(), o};
    }
    AppPtr m_app;
};

std::shared_ptr<Sheet> BlankSheet(const std::wstring& name) {
    auto s = std::make_shared<Sheet>();
    s->name = name;
    return s;
}

// Maps a Windows path to a Linux path. An empty or unresolvable path raises a dispatch error that
// names it.
std::string LinuxPathOf(const std::wstring& windowsPath) {
    std::string path;
    if (windowsPath.empty() || !win::ResolveFileName(windowsPath.c_str(), path))
        ThrowDispatch(L"The file name '" + windowsPath + L"' cannot be reached.");
    return path;
}

// The text after the last backslash or slash, so "C:\out\r.xls" gives "r.xls".
std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Drops only the last extension: "a.b.xls" gives "a.b". A name whose only dot is its first
// character, such as ".xls", is kept whole.
std::wstring BaseNameOf(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// Model errors become dispatch errors naming the path. Other exceptions pass through unchanged.
std::shared_ptr<Workbook> ReadBook(const std::wstring& windowsPath, const std::wstring& name) {
    try {
        return ReadTemplate(LinuxPathOf(windowsPath), name);
    } catch (const ModelError& e) {
        ThrowDispatch(L"'" + windowsPath + L"' cannot be opened. " + e.description);
    }
}

// A rectangle of cells on one sheet. It keeps the workbook so that every change can clear saved.
class RangeObject : public Object {
public:
    RangeObject(AppPtr app, std::shared_ptr<Workbook> book, std::shared_ptr<Sheet> sheet, Area area)
        : Object(std::move(app)), m_book(std::move(book)), m_sheet(std::move(sheet)), m_area(area) {}
    const char* KindName() const override { return "Range"; }
    const Area& AreaOf() const { return m_area; }
    const std::shared_ptr<Sheet>& SheetOf() const { return m_sheet; }

    // Item with a put writes one cell, and Item without a put returns a one-cell range. Value and
    // Value2 read only the first cell but write the whole area.
    Result Invoke(DISPID id, WORD flags, const std::vector<_variant_t>& args) override {
        switch (id) {
        case kItem:
            if (flags == DISPATCH_PROPERTYPUT) {
                CellKey k = CellAt(Arg(args, 0), Arg(args, 1));
                Put(k.first, k.second, Arg(args, 2));
                return {};
            } else {
                CellKey k = CellAt(Arg(args, 0), Arg(args, 1));
                return Object_(new RangeObject(m_app, m_book, m_sheet, Area{k.first, k.second, k.first, k.second}));
            }
        case kValue:
        case kValue2:
            if (flags == DISPATCH_PROPERTYPUT) {
                // The value is taken as the last argument, after any index arguments of the put.
                PutAll(args.empty() ? _variant_t() : args.back());
                return {};
            }
            return Result{ValueOf({m_area.row1, m_area.col1})};
        // Merge(True) merges each row on its own. An omitted or false argument merges the whole
        // area as one.
        case kMerge: Merge(!Omitted(Arg(args, 0)) && BoolOf(Arg(args, 0))); return {};
        // The border weight is the second argument. The first is not read.
        case kBorderAround: BorderAround(Arg(args, 1)); return {};
        case kHorizontalAlignment: Align(Arg(args, 0), true); return {};
        case kVerticalAlignment: Align(Arg(args, 0), false); return {};
        case kRow: return Result{_variant_t(static_cast<long>(m_area.row1))};
        case kColumn: return Result{_variant_t(static_cast<long>(m_area.col1))};
        // Capped at the largest long, although a sheet holds at most 65536 × 256 = 16777216 cells.
        case kCount: return Result{_variant_t(static_cast<long>(std::min<long long>(m_area.CellCount(), 0x7fffffff)))};
        default: NoMember();
        }
    }

private:
    // Row and column count from the range's first cell, as the application's
    // Item does; the result must lie on the sheet.
    CellKey CellAt(const _variant_t& row, const _variant_t& column) const {
        // Worked in 64 bits so that huge indexes cannot overflow before the check. For a range
        // starting at row 3, Item(2,1) is row 4, Item(0,1) is row 2, and Item(-5,1) fails.
        long long r = static_cast<long long>(m_area.row1) + LongOf(row) - 1;
        long long c = static_cast<long long>(m_area.col1) + LongOf(column) - 1;
        if (r < 1 || r > kMaxRow || c < 1 || c > kMaxColumn)
            ThrowDispatch(L"Row " + std::to_wstring(r) + L", column " + std::to_wstring(c) + L" lies outside the sheet.");
        return {static_cast<int>(r), static_cast<int>(c)};
    }

    // Cells spans 16777216 cells, above the limit, so writing the whole of Cells fails while Item
    // on it still works.
    void CheckSize() const {
        if (m_area.CellCount() > kMaxCellsPerCall) ThrowDispatch(L"The range is too large to change cell by cell.");
    }

    // Every put marks the workbook changed, even one that only empties a cell.
    void Put(int row, int column, const _variant_t& value) {
        m_book->saved = false;
        // An empty text empties the cell, as typing nothing does.
        bool emptyText = value.vt == VT_BSTR && (!value.bstrVal || !*value.bstrVal);
        if (value.vt == VT_EMPTY || value.vt == VT_NULL || Omitted(value) || emptyText) {
            m_sheet->cells.erase({row, column});
            return;
        }
        excelsim::Cell cell;
        if (value.vt == VT_BSTR) {
            cell = ParseCellText(value.bstrVal ? value.bstrVal : L"");
            if (cell.kind == excelsim::Cell::Formula)
                sim::Advisory("excel", "value-parsed-as-formula", "the text " + cell.text + " was stored as a formula");
        } else if (value.vt == VT_BOOL) {
            // A boolean is kept as the text TRUE or FALSE, with the Cell's default kind.
            cell.text = value.boolVal ? "TRUE" : "FALSE";
        } else {
            // Every other kind takes the _variant_t double conversion, which raises a COM error
            // for a kind without one. The stored text is the value's own text form.
            cell.kind = excelsim::Cell::Number;
            cell.number = static_cast<double>(value);
            cell.text = win::ToUtf8(TextOf(value));
        }
        m_sheet->cells[{row, column}] = cell;
    }

    // The size is checked first, so an oversized range changes no cell.
    void PutAll(const _variant_t& value) {
        CheckSize();
        for (int r = m_area.row1; r <= m_area.row2; ++r)
            for (int c = m_area.col1; c <= m_area.col2; ++c) Put(r, c, value);
    }

    // Number cells come back as doubles. Every other stored cell comes back as its text, and a
    // missing cell as VT_EMPTY.
    _variant_t ValueOf(const CellKey& k) const {
        auto it = m_sheet->cells.find(k);
        if (it == m_sheet->cells.end()) return _variant_t();
        if (it->second.kind == excelsim::Cell::Number) return _variant_t(it->second.number);
        return _variant_t(win::FromUtf8(it->second.text).c_str());
    }

    void Merge(bool across) {
        CheckSize();
        std::vector<Area> areas;
        if (across)
            for (int r = m_area.row1; r <= m_area.row2; ++r) areas.push_back(Area{r, m_area.col1, r, m_area.col2});
        else
            areas.push_back(m_area);
        // Compares closed intervals on both axes: areas that share a cell overlap, while areas
        // that only sit side by side do not.
        auto overlaps = [](const Area& a, const Area& b) {
            return a.row1 <= b.row2 && b.row1 <= a.row2 && a.col1 <= b.col2 && b.col1 <= a.col2;
        };
        for (const Area& a : areas) {
            // A single cell makes no merge: it neither adds an area nor removes the ones it
            // overlaps.
            if (a.row1 == a.row2 && a.col1 == a.col2) continue;
            // A new merge replaces the merges it overlaps.
            auto& m = m_sheet->merges;
            // For example, an existing A1:B2 and a new B2:C3 share B2, so A1:B2 is dropped and
            // B2:C3 is kept.
            m.erase(std::remove_if(m.begin(), m.end(), [&](const Area& old) { return overlaps(old, a); }), m.end());
            m.push_back(a);
        }
        // saved is cleared even when nothing was merged.
        m_book->saved = false;
    }

    void BorderAround(const _variant_t& weight) {
        CheckSize();
        // Every weight other than medium or thick, unknown numbers included, draws thin.
        long w = Omitted(weight) ? xlThinWeight : LongOf(weight);
        Border b = w == xlMediumWeight ? Border::Medium : w == xlThickWeight ? Border::Thick : Border::Thin;
        // Only the edge cells get a side set. Writing through the map gives a cell with no style a
        // default one first.
        for (int r = m_area.row1; r <= m_area.row2; ++r) {
            m_sheet->styles[{r, m_area.col1}].left = b;
            m_sheet->styles[{r, m_area.col2}].right = b;
        }
        for (int c = m_area.col1; c <= m_area.col2; ++c) {
            m_sheet->styles[{m_area.row1, c}].top = b;
            m_sheet->styles[{m_area.row2, c}].bottom = b;
        }
        m_book->saved = false;
    }

    void Align(const _variant_t& value, bool horizontal) {
        CheckSize();
        long v = LongOf(value);
        for (int r = m_area.row1; r <= m_area.row2; ++r)
            for (int c = m_area.col1; c <= m_area.col2; ++c) {
                CellStyle& s = m_sheet->styles[{r, c}];
                // kCenter serves both directions. An unknown constant resets to General
                // horizontally or to Bottom vertically.
                if (horizontal)
                    s.hAlign = v == kLeft ? HAlign::Left : v == kCenter ? HAlign::Center : v == kRight ? HAlign::Right : HAlign::General;
                else
                    s.vAlign = v == kTop ? VAlign::Top : v == kCenter ? VAlign::Center : VAlign::Bottom;
            }
        m_book->saved = false;
    }

    // The object model's constants for borders and alignment.
    static constexpr long xlThinWeight = 2, xlMediumWeight = -4138, xlThickWeight = 4;
    static constexpr long kLeft = -4131, kCenter = -4108, kRight = -4152, kTop = -4160;

    std::shared_ptr<Workbook> m_book;
    std::shared_ptr<Sheet> m_sheet;
    Area m_area;
};

class WorkbookObject;

// A sheet of one workbook. Cells spans the whole sheet, and Range takes address texts or range
// objects.
class WorksheetObject : public Object {
public:
    WorksheetObject(AppPtr app, std::shared_ptr<Workbook> book, std::shared_ptr<Sheet> sheet)
        : Object(std::move(app)), m_book(std::move(book)), m_sheet(std::move(sheet)) {}
    const char* KindName() const override { return "Worksheet"; }
    const std::shared_ptr<Sheet>& SheetOf() const { return m_sheet; }

    Result Invoke(DISPID id, WORD flags, const std::vector<_variant_t>& args) override {
        switch (id) {
        case kCells: return Object_(new RangeObject(m_app, m_book, m_sheet, Area{1, 1, kMaxRow, kMaxColumn}));
        case kRange: return Object_(new RangeObject(m_app, m_book, m_sheet, RangeArea(Arg(args, 0), Arg(args, 1))));
        case kCopy: Copy(Arg(args, 0), Arg(args, 1)); return {};
        case kName: return Result{_variant_t(m_sheet->name.c_str())};
        default: NoMember();
        }
    }

private:
    // A range object is found again by the identity carried in the VARIANT and must still be live
    // and on this same sheet. Any other value is read as text such as "A1" or "A1:B2".
    Area AreaOf(const _variant_t& v) const {
        if (v.vt == VT_DISPATCH) {
            auto* r = dynamic_cast<RangeObject*>(FindDispatch(static_cast<unsigned long long>(v.llVal)));
            if (!r || r->SheetOf() != m_sheet) ThrowDispatch(L"The range is not on this sheet.");
            return r->AreaOf();
        }
        Area a;
        if (!ParseArea(TextOf(v), a)) ThrowDispatch(L"'" + TextOf(v) + L"' is no cell reference.");
        return a;
    }

    // The smallest area enclosing both, so Range("B3","A1") gives A1:B3.
    Area RangeArea(const _variant_t& cell1, const _variant_t& cell2) const {
        Area a = AreaOf(cell1);
        if (Omitted(cell2)) return a;
        Area b = AreaOf(cell2);
        return Area{std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2), std::max(a.col2, b.col2)};
    }

    // The copy takes the whole sheet by value: cells, styles, merges and sizes. Its name gets "
    // (2)" whatever other sheets are called.
    void Copy(const _variant_t& before, const _variant_t& after) {
        auto copy = std::make_shared<Sheet>(*m_sheet);
        copy->name = m_sheet->name + L" (2)";
        // When both are given, Before wins.
        const _variant_t& where = Omitted(before) ? after : before;
        if (Omitted(where)) {
            // Neither given: the copy becomes a workbook of its own.
            auto book = std::make_shared<Workbook>();
            // Shares the counter with Workbooks.Add.
            book->name = L"Book" + std::to_wstring(++m_app->booksMade);
            copy->name = m_sheet->name;
            book->sheets.push_back(copy);
            m_app->books.push_back(book);
            // A copy into a new workbook leaves the source book's saved flag as it was.
            return;
        }
        auto* target = where.vt == VT_DISPATCH ? dynamic_cast<WorksheetObject*>(FindDispatch(static_cast<unsigned long long>(where.llVal))) : nullptr;
        if (!target) ThrowDispatch(L"Copy needs a worksheet to place the copy by.");
        auto& sheets = m_book->sheets;
        auto it = std::find(sheets.begin(), sheets.end(), target->SheetOf());
        if (it == sheets.end()) ThrowDispatch(L"The worksheet is not in this workbook.");
        // After inserts just past the target, and Before inserts at it.
        sheets.insert(Omitted(before) ? it + 1 : it, copy);
        m_book->saved = false;
    }

    std::shared_ptr<Workbook> m_book;
    std::shared_ptr<Sheet> m_sheet;
};

class WorksheetsObject : public Object {
public:
    WorksheetsObject(AppPtr app, std::shared_ptr<Workbook> book) : Object(std::move(app)), m_book(std::move(book)) {}
    const char* KindName() const override { return "Worksheets"; }

    // Flags are ignored, so a put to Count or Item acts as a get.
    Result Invoke(DISPID id, WORD, const std::vector<_variant_t>& args) override {
        auto& sheets = m_book->sheets;
        switch (id) {
        case kCount: return Result{_variant_t(static_cast<long>(sheets.size()))};
        case kItem: {
            const _variant_t& index = Arg(args, 0);
            // A text index matches sheet names without regard to case, and the first match wins.
            if (index.vt == VT_BSTR) {
                std::wstring name = win::FoldCase(index.bstrVal ? index.bstrVal : L"");
                for (const auto& s : sheets)
                    if (win::FoldCase(s->name) == name) return Object_(new WorksheetObject(m_app, m_book, s));
            } else {
                // A number index counts from 1.
                long i = LongOf(index);
                if (i >= 1 && i <= static_cast<long>(sheets.size()))
                    return Object_(new WorksheetObject(m_app, m_book, sheets[i - 1]));
            }
            // Reached when no sheet matched the name or the number was out of range.
            ThrowDispatch(L"Invalid index.", DISP_E_BADINDEX);
        }
        default: NoMember();
        }
    }

private:
    std::shared_ptr<Workbook> m_book;
};

class WorkbookObject : public Object {
public:
    WorkbookObject(AppPtr app, std::shared_ptr<Workbook> book) : Object(std::move(app)), m_book(std::move(book)) {}
    const char* KindName() const override { return "Workbook"; }

    Result Invoke(DISPID id, WORD, const std::vector<_variant_t>& args) override {
        switch (id) {
        case kWorksheets: return Object_(new WorksheetsObject(m_app, m_book));
        // The first sheet serves as the active sheet.
        case kActiveSheet: return Object_(new WorksheetObject(m_app, m_book, m_book->sheets.front()));
        case kName: return Result{_variant_t(m_book->name.c_str())};
        // Flags are ignored, so Saved can only be read.
        case kSaved: return Result{_variant_t(m_book->saved)};
        case kSaveAs: SaveAs(Arg(args, 0)); return {};
        case kClose: {
            auto& books = m_app->books;
            // The workbook is dropped without being written, whatever saved says. This object
            // still refers to it.
            books.erase(std::remove(books.begin(), books.end(), m_book), books.end());
            return {};
        }
        default: NoMember();
        }
    }

private:
    // The workbook is written first and renamed only on success, so a failed save leaves name and
    // saved untouched. The new name keeps the file's extension.
    void SaveAs(const _variant_t& fileName) {
        std::wstring name = TextOf(fileName);
        std::string error;
        if (!WriteXlsx(*m_book, LinuxPathOf(name), error)) ThrowDispatch(L"The workbook cannot be saved: " + win::FromUtf8(error));
        m_book->name = FileNameOf(name);
        m_book->saved = true;
    }

    std::shared_ptr<Workbook> m_book;
};

class WorkbooksObject : public Object {
public:
    using Object::Object;
    const char* KindName() const override { return "Workbooks"; }

    Result Invoke(DISPID id, WORD, const std::vector<_variant_t>& args) override {
        auto& books = m_app->books;
        switch (id) {
        case kAdd: {
            const _variant_t& templ = Arg(args, 0);
            std::shared_ptr<Workbook> book;
            if (Omitted(templ)) {
                book = std::make_shared<Workbook>();
                book->name = L"Book" + std::to_wstring(++m_app->booksMade);
                book->sheets.push_back(BlankSheet(L"Sheet1"));
            } else {
                // A workbook made from a template is named after it, numbered.
                std::wstring path = TextOf(templ);
                // For example, "C:\t\report.xlt" as the second workbook made becomes "report2".
                book = ReadBook(path, BaseNameOf(path) + std::to_wstring(++m_app->booksMade));
            }
            books.push_back(book);
            return Object_(new WorkbookObject(m_app, book));
        }
        case kOpen: {
            std::wstring path = TextOf(Arg(args, 0));
            // An opened workbook is named by its file name, extension included.
            auto book = ReadBook(path, FileNameOf(path));
            books.push_back(book);
            return Object_(new WorkbookObject(m_app, book));
        }
        // Drops every open workbook without writing any of them.
        case kClose: books.clear(); return {};
        case kCount: return Result{_variant_t(static_cast<long>(books.size()))};
        case kItem: {
            long i = LongOf(Arg(args, 0));
            if (i < 1 || i > static_cast<long>(books.size())) ThrowDispatch(L"Invalid index.", DISP_E_BADINDEX);
            return Object_(new WorkbookObject(m_app, books[i - 1]));
        }
        default: NoMember();
        }
    }
};

class ApplicationObject : public Object {
public:
    using Object::Object;
    const char* KindName() const override { return "Application"; }

    Result Invoke(DISPID id, WORD flags, const std::vector<_variant_t>& args) override {
        switch (id) {
        case kVisible:
            if (flags == DISPATCH_PROPERTYPUT) {
                m_app->visible = BoolOf(Arg(args, 0));
                return {};
            }
            return Result{_variant_t(m_app->visible)};
        case kWorkbooks: return Object_(new WorkbooksObject(m_app));
        // Clearing the books as well as setting quit leaves the destructor nothing to write.
        case kQuit:
            m_app->quit = true;
            m_app->books.clear();
            return {};
        default: NoMember();
        }
    }
};

}  // namespace

// The caller gets the one reference added here. The Application itself is held only through its
// objects.
IDispatch* StartApplication() {
    IDispatch* app = new ApplicationObject(std::make_shared<Application>());
    app->AddRef();
    return app;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartObjects() {
    // The registered hook replaces all automation state with a fresh State: the pending and
    // described logs, the open-workbook records and the live map.
    sim::RegisterModuleHooks({"excel", [] { Automation() = State(); }, nullptr});
}

}  // namespace excel

namespace excelsim {
// An empty value clears the failure, since Unavailable tests for a non-empty one.
void SetUnavailable(bool unavailable) { sim::InjectFailure(excel::kUnavailablePoint, unavailable ? "1" : ""); }
// Reading the log first describes any calls still pending.
const std::vector<LogEntry>& AutomationLog() { return excel::DescribedLog(); }
const std::vector<OpenWorkbook>& OpenWorkbooks() { return excel::Automation().open; }
}  // namespace excelsim
