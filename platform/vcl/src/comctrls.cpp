// Page control and rich edit.
#include <algorithm>
#include <cwctype>

#include "sim/diag.h"
#include "vcl/ComCtrls.h"
#include "vcl_internal.h"

// ---- page control -------------------------------------------------------------------------

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

// Searches the parent page control's pages in order, so a sheet whose parent is not a
// TPageControl, or that is not in its list, gives -1.
int TTabSheet::PageIndex() const {
    TPageControl* pc = PageControl();
    if (!pc) return -1;
    for (int i = 0; i < pc->PageCount(); ++i)
        if (pc->Pages(i) == this) return i;
    return -1;
}

// Setting ActivePageIndex goes straight to ShowPage, so it fires neither OnChanging nor OnChange,
// and an out-of-range value is ignored.
TPageControl::TPageControl(TComponent* owner)
    : TWinControl(owner),
      ActivePageIndex([this] { return m_active; }, [this](const int& v) { ShowPage(v); }) {}

TTabSheet* TPageControl::AddPage(const String& caption) {
    // The sheet is owned by the page control's owner when it has one, otherwise by the page
    // control itself.
    auto* sheet = new TTabSheet(Owner() ? Owner() : this);
    sheet->Caption = caption;
    // Tested before the push_back, so only the first page added starts visible and every later
    // page starts hidden.
    sheet->Visible = m_pages.empty();
    sheet->SetParent(this);
    sheet->Align = alClient;
    m_pages.push_back(sheet);
    // The first page added becomes active; later additions leave the active page unchanged.
    if (m_active < 0) m_active = 0;
    return sheet;
}

TTabSheet* TPageControl::ActivePage() const {
    // Gives nullptr while no page exists.
    return m_active >= 0 && m_active < PageCount() ? m_pages[static_cast<size_t>(m_active)] : nullptr;
}

// Exactly one page ends up visible; an index outside 0..PageCount()-1 changes nothing.
void TPageControl::ShowPage(int index) {
    if (index < 0 || index >= PageCount()) return;
    m_active = index;
    for (int i = 0; i < PageCount(); ++i) m_pages[static_cast<size_t>(i)]->Visible = i == index;
}

void TPageControl::WndProc(TMessage& message) {
    // A simulated tab click: clicking the active tab fires no events, OnChanging may veto by
    // clearing allow, and OnChange comes only after the page has switched.
    if (message.Msg == vclimpl::WM_VCL_CLICKTAB) {
        int index = static_cast<int>(message.WParam);
        if (index == m_active) return;
        bool allow = true;
        if (OnChanging) OnChanging(this, allow);
        if (!allow) return;
        ShowPage(index);
        if (OnChange) OnChange(this);
        return;
    }
    TWinControl::WndProc(message);
}

// ---- rich edit: text and formats ------------------------------------------------------------

void RichEditState::Replace(LONG from, LONG to, const std::wstring& with) {
    // Clamps the range to the text; for example, from = -3 becomes 0 and a `to` below `from`
    // becomes `from`. A reversed range therefore deletes nothing.
    LONG n = static_cast<LONG>(text.size());
    from = std::clamp<LONG>(from, 0, n);
    to = std::clamp<LONG>(to, from, n);
    // Line breaks are stored as a single '\n': "\r\n" and a lone '\r' both become '\n', so
    // "a\r\nb\rc" is stored as "a\nb\nc".
    std::wstring clean;
    for (size_t i = 0; i < with.size(); ++i) {
        if (with[i] == L'\r') {
            clean += L'\n';
            if (i + 1 < with.size() && with[i + 1] == L'\n') ++i;
        } else {
            clean += with[i];
        }
    }
    text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), clean);
    // formats holds one entry per character of text. The replaced characters' entries are dropped,
    // and each inserted character takes the current insertion format.
    formats.erase(formats.begin() + from, formats.begin() + to);
    formats.insert(formats.begin() + from, clean.size(), insertion);
    // The selection collapses to a caret just after the inserted text.
    selStart = selEnd = from + static_cast<LONG>(clean.size());
}

// Gives each stored '\n' back as "\r\n", so "a\nb" (3 characters) reads as 4.
std::wstring RichEditState::CrLfText() const {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

std::vector<CHARRANGE> RichEditState::Links() const {
    std::vector<CHARRANGE> links;
    LONG n = static_cast<LONG>(text.size());
    // First pass: each maximal run of characters carrying CFE_LINK becomes one half-open range [i,
    // j).
    for (LONG i = 0; i < n;) {
        if (!(formats[static_cast<size_t>(i)].effects & CFE_LINK)) {
            ++i;
            continue;
        }
        LONG j = i;
        while (j < n && (formats[static_cast<size_t>(j)].effects & CFE_LINK)) ++j;
        links.push_back(CHARRANGE{i, j});
        i = j;
    }
    if (autoUrl) {
        static const wchar_t* const starts[] = {L"http://", L"https://", L"www.", L"file:", L"mailto:"};
        for (LONG i = 0; i < n; ++i) {
            // A URL may start only at the text's beginning or right after whitespace or '['. The
            // prefix match is case-sensitive.
            if (i > 0 && !std::iswspace(text[static_cast<size_t>(i - 1)]) && text[static_cast<size_t>(i - 1)] != L'[') continue;
            bool match = false;
            for (const wchar_t* s : starts)
                match = match || text.compare(static_cast<size_t>(i), std::wcslen(s), s) == 0;
            if (!match) continue;
            LONG j = i;
            while (j < n && !std::iswspace(text[static_cast<size_t>(j)]) && !std::wcschr(L"[]<>\"'", text[static_cast<size_t>(j)])) ++j;
            bool covered = false;
            // Half-open overlap test: an automatic URL that touches an explicit link run is not
            // reported twice.
            for (const CHARRANGE& r : links) covered = covered || (r.cpMin < j && i < r.cpMax);
            if (!covered) links.push_back(CHARRANGE{i, j});
            i = j;
        }
        // Automatic URLs are appended after the explicit runs, so sorting restores text order.
        std::sort(links.begin(), links.end(), [](const CHARRANGE& a, const CHARRANGE& b) { return a.cpMin < b.cpMin; });
    }
    return links;
}

// The lines of a rich edit: each line ends in a line break.
class RichEditLines : public TStrings {
public:
    explicit RichEditLines(TRichEdit* edit) : m_edit(edit) {}
    RichEditState& Edit() const { return *m_edit->m_state; }
    // Start positions of the lines.
    std::vector<LONG> Starts() const {
        std::vector<LONG> starts;
        const std::wstring& t = Edit().text;
        if (t.empty()) return starts;
        starts.push_back(0);
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == L'\n' && i + 1 < t.size()) starts.push_back(static_cast<LONG>(i + 1));
        return starts;
    }
    int Count() const override { return static_cast<int>(Starts().size()); }
    // Returns the characters up to the next '\n' or the end, without the break.
    String Get(int index) const override {
        std::vector<LONG> starts = Starts();
        if (index < 0 || index >= static_cast<int>(starts.size())) throw Exception(L"List index out of bounds");
        size_t b = static_cast<size_t>(starts[static_cast<size_t>(index)]);
        size_t e = Edit().text.find(L'\n', b);
        return Edit().text.substr(b, e == std::wstring::npos ? std::wstring::npos : e - b);
    }
    // Replaces only the line's characters and keeps its break. A text containing breaks becomes
    // several lines, because Replace turns each "\r\n" or '\r' into '\n'.
    void Put(int index, const String& text) override {
        std::vector<LONG> starts = Starts();
        if (index < 0 || index >= static_cast<int>(starts.size())) throw Exception(L"List index out of bounds");
        LONG b = starts[static_cast<size_t>(index)];
        LONG e = b + static_cast<LONG>(Get(index).size());
        Edit().Replace(b, e, text);
    }
    // An index equal to Count appends. If the last line has no break, one is added first; for
    // example, inserting "X" at 1 into "a" gives "a\nX\n".
    void Insert(int index, const String& text) override {
        std::vector<LONG> starts = Starts();
        if (index < 0 || index > static_cast<int>(starts.size())) throw Exception(L"List index out of bounds");
        RichEditState& s = Edit();
        LONG at = index < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(index)] : static_cast<LONG>(s.text.size());
        if (at == static_cast<LONG>(s.text.size()) && !s.text.empty() && s.text.back() != L'\n') {
            s.Replace(at, at, L"\n");
            ++at;
        }
        s.Replace(at, at, text + L"\n");
    }
    void Delete(int index) override {
        std::vector<LONG> starts = Starts();
        if (index < 0 || index >= static_cast<int>(starts.size())) throw Exception(L"List index out of bounds");
        LONG b = starts[static_cast<size_t>(index)];
        LONG e = b + static_cast<LONG>(Get(index).size());
        if (e < static_cast<LONG>(Edit().text.size())) ++e;
        Edit().Replace(b, e, L"");
    }
    // Resets text, formats and selection directly, bypassing Replace; the insertion format is kept
    // for later text.
    void Clear() override {
        Edit().text.clear();
        Edit().formats.clear();
        Edit().selStart = Edit().selEnd = 0;
    }

private:
    TRichEdit* m_edit;
};

RichEditState& RichEditAccess::Of(TRichEdit* edit) { return *edit->m_state; }

// ---- TRichEdit -------------------------------------------------------------------------------------

TRichEdit::TRichEdit(TComponent* owner)
    : TWinControl(owner),
      Text([this] { return m_state->CrLfText(); },
           [this](const String& v) {
               // Replace leaves the caret after the new text, so the setter moves it back to the
               // start.
               m_state->Replace(0, static_cast<LONG>(m_state->text.size()), v);
               m_state->selStart = m_state->selEnd = 0;
           }),
      SelStart([this] { return static_cast<int>(std::min(m_state->selStart, m_state->selEnd)); },
               [this](const int& v) {
                   // Setting SelStart collapses any selection to a caret at v.
                   CHARRANGE r{v, v};
                   Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
               }),
      SelLength([this] { return static_cast<int>(std::abs(m_state->selEnd - m_state->selStart)); },
                [this](const int& v) {
                    // Setting SelLength keeps the selection's lower end and sets the end to start
                    // + v.
                    LONG a = std::min(m_state->selStart, m_state->selEnd);
                    CHARRANGE r{a, a + v};
                    Perform(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
                }),
      SelText([this] {
                  LONG a = std::min(m_state->selStart, m_state->selEnd), b = std::max(m_state->selStart, m_state->selEnd);
                  String t = m_state->text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
                  // Each break reads as a single '\r' here, unlike Text, which uses "\r\n".
                  std::replace(t.begin(), t.end(), L'\n', L'\r');
                  return t;
              },
              [this](const String& v) {
                  LONG a = std::min(m_state->selStart, m_state->selEnd), b = std::max(m_state->selStart, m_state->selEnd);
                  m_state->Replace(a, b, v);
              }),
      ReadOnly([this] { return m_state->readOnly; }, [this](const bool& v) { m_state->readOnly = v; }),
      m_state(std::make_unique<RichEditState>()) {
    m_lines = std::make_unique<RichEditLines>(this);
    Color = clWindow;
}

TRichEdit::~TRichEdit() = default;

TWinControl::WindowSpec TRichEdit::Spec() const {
    return {L"RichEdit20W", static_cast<DWORD>(WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE), 0};
}

int TRichEdit::FindText(const String& text, int start, int length, TSearchTypes options) {
    // A negative length searches to the end of the text (cpMax -1). The search always runs
    // downward, and the result is the match's position or -1.
    FINDTEXTW find{CHARRANGE{start, length < 0 ? -1 : start + length}, text.c_str()};
    WPARAM flags = FR_DOWN | ((options & stMatchCase) ? FR_MATCHCASE : 0) | ((options & stWholeWord) ? FR_WHOLEWORD : 0);
    return static_cast<int>(Perform(EM_FINDTEXTW, flags, reinterpret_cast<LPARAM>(&find)));
}

namespace {

void ApplyFormat(RichFormat& f, DWORD mask, const CHARFORMAT2W& c) {
    const DWORD styles = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
    // Only style bits named in mask change. For example, effects BOLD|ITALIC with mask
    // BOLD|UNDERLINE and dwEffects UNDERLINE gives ITALIC|UNDERLINE.
    f.effects = (f.effects & ~(mask & styles)) | (c.dwEffects & mask & styles);
    if (mask & CFM_COLOR) f.color = c.crTextColor;
    if (mask & CFM_SIZE) f.heightTwips = c.yHeight;
    if (mask & CFM_CHARSET) f.charset = c.bCharSet;
    if (mask & CFM_FACE) f.face = c.szFaceName;
}

// Case-insensitive comparison lowers both characters with towlower.
wchar_t Fold(wchar_t c, bool matchCase) { return matchCase ? c : static_cast<wchar_t>(std::towlower(c)); }

}  // namespace

void TRichEdit::WndProc(TMessage& m) {
    RichEditState& s = *m_state;
    LONG n = static_cast<LONG>(s.text.size());
    switch (m.Msg) {
    case WM_SETTEXT:
        // A null text clears the control, and the caret returns to the start.
        s.Replace(0, n, m.LParam ? reinterpret_cast<const wchar_t*>(m.LParam) : L"");
        s.selStart = s.selEnd = 0;
        m.Result = TRUE;
        return;
    case WM_GETTEXT: {
        std::wstring t = s.CrLfText();
        auto* out = reinterpret_cast<wchar_t*>(m.LParam);
        // WParam is the buffer size in characters, including the terminator. With no buffer or a
        // size of 0, nothing is copied and Result is left as it was.
        if (!out || m.WParam == 0) return;
        // At most WParam-1 characters are copied; for example, WParam 4 on "a\r\nb" gives "a\r\n"
        // with Result 3.
        size_t k = std::min(t.size(), static_cast<size_t>(m.WParam) - 1);
        std::copy(t.begin(), t.begin() + static_cast<long>(k), out);
        out[k] = 0;
        m.Result = static_cast<LRESULT>(k);
        return;
    }
    case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(s.CrLfText().size()); return;
    case EM_EXSETSEL: {
        const auto* r = reinterpret_cast<const CHARRANGE*>(m.LParam);
        if (!r) return;
        // {0, -1} selects everything. Any other negative cpMax collapses the selection to cpMin.
        if (r->cpMin == 0 && r->cpMax == -1) {
            s.selStart = 0;
            s.selEnd = n;
        } else {
            // cpMin may exceed cpMax, which is why other code takes min and max of selStart and
            // selEnd.
            s.selStart = std::clamp<LONG>(r->cpMin, 0, n);
            s.selEnd = r->cpMax < 0 ? s.selStart : std::clamp<LONG>(r->cpMax, 0, n);
        }
        m.Result = s.selEnd;
        return;
    }
    case EM_EXGETSEL:
        if (auto* r = reinterpret_cast<CHARRANGE*>(m.LParam)) *r = CHARRANGE{std::min(s.selStart, s.selEnd), std::max(s.selStart, s.selEnd)};
        return;
    case EM_GETSELTEXT: {
        // The caller's buffer must hold the whole selection plus a terminator, since no size is
        // passed. Breaks come out as a single '\r'.
        String t = SelText;
        if (auto* out = reinterpret_cast<wchar_t*>(m.LParam)) {
            std::copy(t.begin(), t.end(), out);
            out[t.size()] = 0;
        }
        m.Result = static_cast<LRESULT>(t.size());
        return;
    }
    case EM_REPLACESEL: {
        LONG a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
        s.Replace(a, b, m.LParam ? reinterpret_cast<const wchar_t*>(m.LParam) : L"");
        return;
    }
    case EM_SETCHARFORMAT: {
        const auto* c = reinterpret_cast<const CHARFORMAT2W*>(m.LParam);
        // Only selection formatting is handled. An empty selection sets the insertion format for
        // text inserted next, and a non-empty one sets each selected character's format.
        if (!c || !(m.WParam & SCF_SELECTION)) return;
        LONG a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
        if (a == b) ApplyFormat(s.insertion, c->dwMask, *c);
        for (LONG i = a; i < b; ++i) ApplyFormat(s.formats[static_cast<size_t>(i)], c->dwMask, *c);
        m.Result = TRUE;
        return;
    }
    case EM_GETEVENTMASK: m.Result = s.eventMask; return;
    case EM_SETEVENTMASK:
        // The previous mask is returned before the new one is stored.
        m.Result = s.eventMask;
        s.eventMask = static_cast<DWORD>(m.LParam);
        return;
    case EM_AUTOURLDETECT: s.autoUrl = m.WParam != 0; return;
    case EM_SETREADONLY: s.readOnly = m.WParam != 0; m.Result = TRUE; return;
    case EM_GETTEXTLENGTHEX: {
        // Without GTL_USECRLF (or with no GETTEXTLENGTHEX at all), each break counts as one
        // character.
        const auto* how = reinterpret_cast<const GETTEXTLENGTHEX*>(m.WParam);
        bool crlf = how && (how->flags & GTL_USECRLF);
        m.Result = static_cast<LRESULT>(crlf ? s.CrLfText().size() : s.text.size());
        return;
    }
    case EM_FINDTEXTW: {
        const auto* find = reinterpret_cast<const FINDTEXTW*>(m.LParam);
        m.Result = -1;
        // An empty or missing search text finds nothing (-1).
        if (!find || !find->lpstrText || !*find->lpstrText) return;
        std::wstring what = find->lpstrText;
        bool matchCase = (m.WParam & FR_MATCHCASE) != 0;
        LONG from = std::clamp<LONG>(find->chrg.cpMin, 0, n);
        LONG to = find->chrg.cpMax < 0 ? n : std::clamp<LONG>(find->chrg.cpMax, 0, n);
        // Only matches lying wholly inside [from, to) count, and the first is returned; for
        // example, "LL" without FR_MATCHCASE in "Hello" gives 2.
        for (LONG i = from; i + static_cast<LONG>(what.size()) <= to; ++i) {
            bool hit = true;
            for (size_t k = 0; k < what.size() && hit; ++k)
                hit = Fold(s.text[static_cast<size_t>(i) + k], matchCase) == Fold(what[k], matchCase);
            if (hit) {
                m.Result = i;
                return;
            }
        }
        return;
    }
    case WM_CHAR:
        if (s.readOnly) return;
        // Control characters are dropped except Enter, whose '\r' Replace stores as '\n'.
        if (m.WParam >= 0x20 || m.WParam == L'\r') {
            LONG a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
            s.Replace(a, b, std::wstring(1, static_cast<wchar_t>(m.WParam)));
        }
        return;
    case vclimpl::WM_VCL_CLICKLINK: {
        std::vector<CHARRANGE> links = s.Links();
        size_t i = static_cast<size_t>(m.WParam);
        // WParam indexes the ranges from Links(); nothing is sent unless the event mask includes
        // ENM_LINK.
        if (i >= links.size() || !(s.eventMask & ENM_LINK)) return;
        HWND self = Handle();
        // Each click sends two EN_LINK notifications to the parent: button down, then button up.
        for (UINT mouse : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONUP)}) {
            // The handler of the first notification may destroy the control, so the window is
            // checked again before each send.
            if (!IsWindow(self)) return;
            ENLINK link{};
            link.nmhdr = NMHDR{self, static_cast<UINT_PTR>(GetDlgCtrlID(self)), EN_LINK};
            link.msg = mouse;
            link.chrg = links[i];
            HWND parent = GetParent(self);
            if (parent) ::SendMessage(parent, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link));
        }
        return;
    }
    default: break;
    }
    TWinControl::WndProc(m);
}

// ---- attributes of the selection ------------------------------------------------------------------------

TTextAttributes::TTextAttributes(TRichEdit* edit)
    : Name([this] { return Current().face; },
           [this](const String& v) {
               CHARFORMAT2W c{};
               // At most LF_FACESIZE-1 characters are copied; the zero-initialised structure
               // supplies the terminator.
               std::wcsncpy(c.szFaceName, v.c_str(), LF_FACESIZE - 1);
               Apply(CFM_FACE, c);
           }),
      Charset([this] { return static_cast<int>(Current().charset); },
              [this](const int& v) {
                  CHARFORMAT2W c{};
                  c.bCharSet = static_cast<BYTE>(v);
                  Apply(CFM_CHARSET, c);
              }),
      Color([this] { return static_cast<TColor>(Current().color); },
            [this](const TColor& v) {
                CHARFORMAT2W c{};
                c.crTextColor = static_cast<COLORREF>(v);
                Apply(CFM_COLOR, c);
            }),
      Size([this] { return static_cast<int>(Current().heightTwips / 20); },
           [this](const int& v) {
               CHARFORMAT2W c{};
               c.yHeight = v * 20;
               Apply(CFM_SIZE, c);
           }),
      Style([this] {
                DWORD e = Current().effects;
                // Only bold, italic and underline are reported. The setter's mask leaves CFM_LINK
                // out, so it never clears a link.
                return static_cast<TFontStyles>(((e & CFE_BOLD) ? fsBold : 0) | ((e & CFE_ITALIC) ? fsItalic : 0) |
                                                ((e & CFE_UNDERLINE) ? fsUnderline : 0));
            },
            [this](const TFontStyles& v) {
                CHARFORMAT2W c{};
                c.dwEffects = ((v & fsBold) ? CFE_BOLD : 0) | ((v & fsItalic) ? CFE_ITALIC : 0) | ((v & fsUnderline) ? CFE_UNDERLINE : 0);
                Apply(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE, c);
            }),
      m_edit(edit) {}

void TTextAttributes::Apply(DWORD mask, const CHARFORMAT2W& format) {
    CHARFORMAT2W c = format;
    c.cbSize = sizeof c;
    c.dwMask = mask;
    // With a window, the format goes through EM_SETCHARFORMAT, to the selection or the insertion
    // format. Without one, only the insertion format changes.
    if (m_edit->HandleAllocated())
        m_edit->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&c));
    else
        ApplyFormat(m_edit->m_state->insertion, mask, c);
}

const RichFormat& TTextAttributes::Current() const {
    const RichEditState& s = *m_edit->m_state;
    LONG a = std::min(s.selStart, s.selEnd), b = std::max(s.selStart, s.selEnd);
    // Reports the first selected character's format, or the insertion format when the selection is
    // empty.
    return a < b ? s.formats[static_cast<size_t>(a)] : s.insertion;
}
