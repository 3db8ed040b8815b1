// The forms library in session scripts: its input verbs (tabs, right clicks,
// links), the save dialog's answer, windows named by component name, and the
// records the tests read.
#include "afx/user.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "vcl/Forms.h"
#include "vcl_internal.h"
#include "vclsim_state.h"

namespace {

// The log is allocated once and never destroyed, so it stays usable from code that runs at process
// exit; AddBalloon hands out positions in it as record handles.
std::vector<vclsim::BalloonRecord>& BalloonLog() {
    static auto* log = new std::vector<vclsim::BalloonRecord>();
    return *log;
}

// Searches the ownership tree depth first, checking each component before descending into the ones
// it owns, with names compared case-folded; the first match wins.
TComponent* FindByName(const TComponent* scope, const std::wstring& name) {
    for (int i = 0; i < scope->ComponentCount(); ++i) {
        TComponent* c = scope->Components(i);
        if (win::FoldCase(c->Name) == win::FoldCase(name)) return c;
        if (TComponent* inner = FindByName(c, name)) return inner;
    }
    return nullptr;
}

// A form by its Name, or a windowed component of the form inside `scope`.
HWND NameWindow(HWND scope, const std::wstring& name) {
    if (!Application) return nullptr;
    if (!scope) {
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            auto* form = dynamic_cast<TCustomForm*>(Application->Components(i));
            if (form && win::FoldCase(form->Name) == win::FoldCase(name)) return form->Handle();
        }
        return nullptr;
    }
    TWinControl* control = FindControl(scope);
    TCustomForm* form = control ? control->ParentForm() : nullptr;
    auto* found = form ? dynamic_cast<TWinControl*>(FindByName(form, name)) : nullptr;
    // A component without a window yet gives no handle rather than creating one.
    if (!found || !found->HandleAllocated()) return nullptr;
    return found->Handle() == scope || IsChild(scope, found->Handle()) ? found->Handle() : nullptr;
}

// Client coordinates of the middle, e.g. a 200 by 100 client area gives (100, 50).
POINT Centre(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

// `rest` is the step text after the target: a tab caption, or "#i" as ClickTab writes it. The
// click reaches the control as a private message carrying the page index.
void ClickTabStep(const sim::Step& step, unsigned long long delay) {
    std::wstring rest;
    HWND h = afx::user::StepTarget(step, rest);
    if (!h || !afx::user::StepCanReach(step, h)) return;
    auto* pages = dynamic_cast<TPageControl*>(FindControl(h));
    if (!pages) return afx::user::RefuseStep(step, "the control is not a page control");
    int index = -1;
    // The loop does not stop at a match, so when several pages match the last one is used.
    for (int i = 0; i < pages->PageCount(); ++i)
        if (String(pages->Pages(i)->Caption) == rest || L"#" + std::to_wstring(i) == rest) index = i;
    if (index < 0) return afx::user::RefuseStep(step, "no tab \"" + win::ToUtf8(rest) + "\"");
    // The cursor goes to an estimated tab position, 80 units per tab: index 2 lands at (200, 10).
    afx::user::MoveCursorTo(h, POINT{40 + 80 * index, 10});
    afx::user::QueueInput(h, vclimpl::WM_VCL_CLICKTAB, static_cast<WPARAM>(index), 0, delay);
}

void RightClickStep(const sim::Step& step, unsigned long long delay) {
    std::wstring rest;
    HWND h = afx::user::StepTarget(step, rest);
    if (!h || !afx::user::StepCanReach(step, h)) return;
    POINT pt = Centre(h);
    afx::user::MoveCursorTo(h, pt);
    // Both button messages use the control's centre and the same delay; only the down message
    // carries MK_RBUTTON.
    afx::user::QueueInput(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y), delay);
    afx::user::QueueInput(h, WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y), delay);
}

void ClickLinkStep(const sim::Step& step, unsigned long long delay) {
    std::wstring rest;
    HWND h = afx::user::StepTarget(step, rest);
    if (!h || !afx::user::StepCanReach(step, h)) return;
    auto* edit = dynamic_cast<TRichEdit*>(FindControl(h));
    if (!edit) return afx::user::RefuseStep(step, "the control is not a rich edit");
    long long index = -1;
    // Text that does not parse leaves the index at -1, which the range check below refuses.
    try {
        index = std::stoll(rest);
    } catch (const std::exception&) {
    }
    if (index < 0 || index >= static_cast<long long>(vclsim::Links(edit).size()))
        return afx::user::RefuseStep(step, "the rich edit has no link " + win::ToUtf8(rest));
    afx::user::QueueInput(h, vclimpl::WM_VCL_CLICKLINK, static_cast<WPARAM>(index), 0, delay);
}

}  // namespace

namespace vclimpl {

// The returned index is the record's handle for BalloonHidden.
int AddBalloon(const vclsim::BalloonRecord& record) {
    BalloonLog().push_back(record);
    return static_cast<int>(BalloonLog().size()) - 1;
}

// Out-of-range handles are ignored, and only the first hide time is kept, so a later hide of the
// same balloon does not overwrite it.
void BalloonHidden(int index, unsigned long long at) {
    if (index >= 0 && index < static_cast<int>(BalloonLog().size()) && !BalloonLog()[static_cast<size_t>(index)].hiddenAt)
        BalloonLog()[static_cast<size_t>(index)].hiddenAt = at;
}

}  // namespace vclimpl

namespace vclsim {

const std::vector<BalloonRecord>& Balloons() { return BalloonLog(); }

std::vector<CHARRANGE> Links(TRichEdit* edit) { return RichEditAccess::Of(edit).Links(); }

// A position outside the text reports the insertion format. Height converts from twips to points
// with truncation: 160 gives 8, 170 also gives 8.
CharFormat FormatAt(TRichEdit* edit, int position) {
    const RichEditState& s = RichEditAccess::Of(edit);
    const RichFormat& f = position >= 0 && position < static_cast<int>(s.formats.size()) ? s.formats[static_cast<size_t>(position)]
                                                                                          : s.insertion;
    return CharFormat{f.effects, f.color, static_cast<int>(f.heightTwips / 20), f.charset, f.face};
}

namespace {
void Push(const std::wstring& line) { sim::Script::Get().PushLine(line); }
// Writes the target reference followed by " -", the separator between target and arguments that
// the step verbs read back as `rest`.
std::wstring On(HWND h) { return afx::user::Ref(h) + L" -"; }
}  // namespace

// Writes "#index", the form ClickTabStep matches against page numbers.
void ClickTab(HWND pageControl, int index) {
    Push(L"click-tab " + On(pageControl) + L" #" + std::to_wstring(index));
}
void RightClick(HWND control) {
    Push(L"right-click " + On(control));
}
void ClickLink(HWND richEdit, int index) {
    Push(L"click-link " + On(richEdit) + L" " + std::to_wstring(index));
}
void SaveDialogAnswer(const std::wstring& path) {
    Push(L"savedialog " + path);
}

// Moves the clock to each next worker wake time until no worker is waiting, capped at 100000
// rounds. A wake time already passed advances the clock by zero.
void EndWorkers() {
    unsigned long long wake = 0;
    for (int guard = 0; guard < 100000 && win::NextWorkerWake(wake); ++guard)
        win::AdvanceClock(wake > win::ClockNow() ? wake - win::ClockNow() : 0);
}

}  // namespace vclsim

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace vcl {
void StartScripting() {
    // The hook registered under "vcl" empties the balloon log. The three input verbs are handled
    // by the step functions above, while "savedialog" is registered as a plain verb taking text.
    sim::RegisterModuleHooks({"vcl", [] { BalloonLog().clear(); }, nullptr});
    afx::user::RegisterInputVerb("click-tab", ClickTabStep);
    afx::user::RegisterInputVerb("right-click", RightClickStep);
    afx::user::RegisterInputVerb("click-link", ClickLinkStep);
    sim::RegisterVerb({"savedialog", sim::ArgShape::Text, false, {}});
    afx::user::SetWindowNamer(NameWindow);
}
}  // namespace vcl
