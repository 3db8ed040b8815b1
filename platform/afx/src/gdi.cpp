// Fonts: handles with their logical description; the height decides the
// row height of list views.
#include "afx/gdi.h"

#include <cwchar>
#include <map>

#include "sim/diag.h"
#include "sim/run.h"
#include "wnd.h"

namespace {

// Record kept for each font handle: the logical description it was created from, plus two flags
// that let a deleted handle still be told apart from an unknown one.
struct Font {
    LOGFONTW log{};
    // DeleteObject sets this instead of erasing the record, so later lookups can still recognise
    // the handle and report its use.
    bool deleted = false;
    // Set the first time FontHeight sees the deleted font in use, so each font is reported at most
    // once.
    bool reportedInUse = false;
};

// Shared GDI state: font records keyed by handle, and the wrappers FromHandle hands out. The
// wrappers are owned here, so their pointers stay valid until the reset hook replaces the whole
// state.
struct GdiState {
    std::map<HFONT, Font> fonts;
    std::map<HGDIOBJ, std::unique_ptr<CFont>> temporaries;
};

GdiState& GdiObjects() {
    // Allocated once and never destroyed, so it stays usable even while other static objects are
    // being torn down.
    static GdiState* state = new GdiState();
    return *state;
}

// End-of-run check. It first counts fonts never deleted. It then walks every descendant of each
// top-level window and reports one window still pointing at a deleted font.
void FinishFonts() {
    size_t left = 0;
    for (auto& [h, f] : GdiObjects().fonts)
        if (!f.deleted) ++left;
    if (left) sim::Misuse("afx", "font-left", std::to_string(left) + " font(s) never deleted");
    for (HWND top : afx::wnd::TopLevelWindows())
        for (HWND h : afx::wnd::Descendants(top))
            if (afx::wnd::Window* w = afx::wnd::Find(h); w && w->font && GdiObjects().fonts.count(w->font) && GdiObjects().fonts[w->font].deleted) {
                sim::Misuse("afx", "font-deleted-in-use", "a window still uses a deleted font at the end of the run");
                // A single report is enough, so the walk stops at the first window found.
                return;
            }
}

HFONT NewFont(const LOGFONTW& log) {
    // Every font gets a fresh handle value, even for an identical description, and starts live and
    // unreported.
    HFONT h = reinterpret_cast<HFONT>(sim::NewHandleValue());
    GdiObjects().fonts[h] = Font{log, false, false};
    return h;
}

}  // namespace

namespace afx {

// Height in pixels used for list view rows. A null handle or one this registry never made falls
// back to the default 13.
LONG FontHeight(HFONT font) {
    if (!font) return 13;  // the default control font
    auto it = GdiObjects().fonts.find(font);
    if (it == GdiObjects().fonts.end()) return 13;
    // A deleted font still returns its height; the misuse is only recorded, and only once.
    if (it->second.deleted && !it->second.reportedInUse) {
        it->second.reportedInUse = true;
        sim::Misuse("afx", "font-deleted-in-use", "a window uses a font that was deleted");
    }
    LONG h = it->second.log.lfHeight;
    // Both signs of lfHeight become a magnitude, and 0 falls back to 13. For example, -12 and 12
    // both give 12.
    return h < 0 ? -h : (h == 0 ? 13 : h);
}

}  // namespace afx

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = static_cast<BYTE>(italic);
    log.lfUnderline = static_cast<BYTE>(underline);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // At most LF_FACESIZE - 1 characters are copied, and the zero-initialised LOGFONTW supplies
    // the terminator even when the face name is longer.
    if (face) std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return NewFont(log);
}

// A null description creates no font and returns null.
HFONT CreateFontIndirect(const LOGFONTW* font) { return font ? NewFont(*font) : nullptr; }

// Only font handles are known here, so any other handle, or a font already deleted, gives FALSE.
// Deleting only marks the record, so the handle is never reused or forgotten.
BOOL DeleteObject(HGDIOBJ object) {
    auto it = GdiObjects().fonts.find(static_cast<HFONT>(object));
    if (it == GdiObjects().fonts.end() || it->second.deleted) return FALSE;
    it->second.deleted = true;
    return TRUE;
}

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CGdiObject::~CGdiObject() {
    // Temporary wrappers from FromHandle don't own their handle and leave it alone.
    if (!m_temporary && m_hObject) ::DeleteObject(m_hObject);
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL ok = ::DeleteObject(m_hObject);
    // The handle is dropped even if the delete failed, so the destructor never deletes it a second
    // time.
    m_hObject = nullptr;
    return ok;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // Fails rather than overwrite a held handle, and refuses a null handle.
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCWSTR face) {
    // A font object holds one handle; creating over an existing one fails and keeps the old
    // handle.
    if (m_hObject) return FALSE;
    m_hObject = ::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                             outPrecision, clipPrecision, quality, pitchAndFamily, face);
    return m_hObject ? TRUE : FALSE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    if (m_hObject || !font) return FALSE;
    m_hObject = ::CreateFontIndirect(font);
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCWSTR face) {
    LOGFONTW log{};
    // Converts tenths of a point to pixels at 96 per inch, negated into a character height. For
    // example, 100 (10 pt) gives -MulDiv(100, 96, 720) = -13.
    log.lfHeight = -MulDiv(pointSizeTenths, 96, 720);
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = DEFAULT_CHARSET;
    if (face) std::wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&log);
}

int CFont::GetLogFont(LOGFONT* font) const {
    auto it = GdiObjects().fonts.find(static_cast<HFONT>(m_hObject));
    if (!font || it == GdiObjects().fonts.end()) return 0;
    *font = it->second.log;
    // Returns the number of bytes copied, or 0 for a null buffer or unknown handle. Deleted fonts
    // keep their record, so their description is still returned.
    return sizeof(LOGFONT);
}

// Each handle maps to one wrapper, reused on later calls and owned by the registry, not the
// caller. The wrapper is marked temporary so its destructor never deletes the handle.
CFont* CFont::FromHandle(HFONT font) {
    if (!font) return nullptr;
    auto& temps = GdiObjects().temporaries;
    auto it = temps.find(font);
    if (it != temps.end()) return it->second.get();
    auto t = std::make_unique<CFont>();
    t->m_hObject = font;
    t->m_temporary = true;
    CFont* raw = t.get();
    temps[font] = std::move(t);
    return raw;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartGdi() {
    // The reset hook clears the wrappers' handles and then replaces the whole state with an empty
    // one, dropping every font record and wrapper. FinishFonts runs as the end-of-run check.
    sim::RegisterModuleHooks({"afx-gdi",
                              [] {
                                  for (auto& [h, t] : GdiObjects().temporaries) t->m_hObject = nullptr;
                                  GdiObjects() = GdiState();
                              },
                              FinishFonts});
}
