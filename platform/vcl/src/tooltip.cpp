// The tooltip control as a tracking balloon, made by class name, and the
// fading of a window. Every balloon shown is logged for the tests.
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "vcl/commctrl.h"
#include "vcl_internal.h"
#include "vclsim_state.h"

namespace {

// A null pointer gives empty text.
std::wstring Ansi(LPCSTR text) { return text ? win::FromCodePage(text, sim::Settings().ansiCodePage) : std::wstring(); }

// Keeps a tracking tooltip's text, title, colours and position as they arrive, and turns them into
// one logged balloon record when tracking is switched on.
class TooltipWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case TTM_ADDTOOLA: {
            const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
            // Only the text is kept; a later add replaces the earlier text.
            if (!info || info->cbSize < TTTOOLINFOA_V1_SIZE) {
                sim::Advisory("vcl", "tooltip-size", "TTM_ADDTOOL with a tool record smaller than TTTOOLINFOA_V1_SIZE");
                return FALSE;
            }
            m_text = Ansi(info->lpszText);
            m_hasTool = true;
            return TRUE;
        }
        case TTM_SETTITLEA:
            m_icon = static_cast<int>(wParam);
            m_title = Ansi(reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        case TTM_SETTIPBKCOLOR: m_background = static_cast<COLORREF>(wParam); return 0;
        case TTM_SETTIPTEXTCOLOR: m_textColour = static_cast<COLORREF>(wParam); return 0;
        case TTM_TRACKPOSITION: m_position = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; return 0;
        case TTM_TRACKACTIVATE:
            // A window logs at most one balloon: once m_record is set, later activations log
            // nothing, and activation without a tool is ignored.
            if (wParam && m_hasTool && m_record < 0) {
                vclsim::BalloonRecord r;
                r.text = m_text;
                r.title = m_title;
                r.icon = m_icon;
                r.background = m_background;
                r.textColour = m_textColour;
                r.position = m_position;
                r.shownAt = win::ClockNow();
                r.fromWorker = win::OnWorkerThread();
                m_record = vclimpl::AddBalloon(r);
                ::ShowWindow(m_hWnd, SW_SHOWNA);
                sim::Transcript::Get().Write(L"\n[balloon: " + m_title + L"] " + m_text + L"\n");
            } else if (!wParam) {
                Hidden();
            }
            return 0;
        // Destroying a shown balloon also records its hide time.
        case WM_DESTROY: Hidden(); return 0;
        default: return CWnd::WindowProc(message, wParam, lParam);
        }
    }
    // Records the hide time in the log, if a balloon was logged, and hides a visible window.
    void Hidden() {
        if (m_record >= 0) vclimpl::BalloonHidden(m_record, win::ClockNow());
        if (m_hWnd && ::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
    }

protected:
    // The window object deletes itself once its window is gone, so after a successful creation no
    // caller deletes it.
    void PostNcDestroy() override { delete this; }

private:
    std::wstring m_text, m_title;
    int m_icon = 0;
    COLORREF m_background = 0, m_textColour = 0;
    POINT m_position{0, 0};
    bool m_hasTool = false;
    int m_record = -1;
};

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    // Only the tooltip class is created, compared case-folded; any other class records an advisory
    // and fails. Parent, menu and instance are not used.
    if (!className || win::FoldCase(Ansi(className)) != win::FoldCase(L"Tooltips_Class32")) {
        sim::Advisory("vcl", "window-class", "CreateWindowExA of a class the stand-in does not make: " + win::ToUtf8(Ansi(className)));
        return nullptr;
    }
    auto* tip = new TooltipWnd();
    RECT rect{x, y, x + width, y + height};
    // WS_VISIBLE is removed so the tip stays hidden until tracking is activated, and WS_POPUP is
    // added.
    if (!tip->CreateEx(exStyle, L"Tooltips_Class32", Ansi(windowName).c_str(), (style & ~WS_VISIBLE) | WS_POPUP, rect,
                       nullptr, 0)) {
        delete tip;
        return nullptr;
    }
    return tip->m_hWnd;
}

BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags) {
    if (!IsWindow(hwnd)) return FALSE;
    Sleep(time);  // the fade takes the calling thread's time
    // The window is checked again because it can be gone after the wait.
    if (!IsWindow(hwnd)) return FALSE;
    if (flags & AW_HIDE) {
        // A tooltip hides through Hidden so the log gets its hide time.
        if (auto* tip = dynamic_cast<TooltipWnd*>(CWnd::FromHandlePermanent(hwnd)))
            tip->Hidden();
        else
            ShowWindow(hwnd, SW_HIDE);
    } else {
        ShowWindow(hwnd, SW_SHOWNA);
    }
    return TRUE;
}
