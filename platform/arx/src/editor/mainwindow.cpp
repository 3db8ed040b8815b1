// The host's side of the window system: its main frame and drawing view, the
// resource module current at each dispatch and command, the window system's
// own dispatches taken as the session's, and the plug-in windows an unload
// must not leave.
#include "windowhooks.h"

#include "afx/afx.h"
#include "afx/user.h"
#include "arx/aced.h"
#include "sim/diag.h"

namespace arxsim {
namespace {

struct MainWindow {
    CMDIFrameWnd frame;
    CWnd view;
};

MainWindow& HostWindows() {
    static MainWindow* windows = new MainWindow();  // outlives every module's static objects
    return *windows;
}

CMDIFrameWnd& Frame() {
    MainWindow& w = HostWindows();
    if (!w.frame.m_hWnd) {
        w.frame.CreateBare(nullptr, L"AutoCAD");
        w.view.CreateBare(&w.frame, L"Drawing");
        afx::SetMainWindow(w.frame.m_hWnd, w.view.m_hWnd);
    }
    return w.frame;
}

// The host's resources are current at every dispatch and command.
void BeginDispatch() { AfxSetResourceHandle(nullptr); }
void EndingDispatch() { afx::EndTopLevelDispatch(); }
void EndedDispatch(const std::string& what) {
    if (AfxGetResourceHandle() != nullptr) {
        sim::Misuse("arx", "resource-not-restored", what + " left another resource module current");
        AfxSetResourceHandle(nullptr);
    }
}

HINSTANCE EnterCommand() {
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(nullptr);
    return previous;
}
void LeaveCommand(HINSTANCE previous) { AfxSetResourceHandle(previous); }

bool PluginWindowsLeft() {
    size_t hostWindows = (HostWindows().frame.m_hWnd ? 1 : 0) + (HostWindows().view.m_hWnd ? 1 : 0);
    return afx::LiveWindowCount() > hostWindows;
}

}  // namespace

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartMainWindow() {
    SetWindowSystemHooks({BeginDispatch, EndingDispatch, EndedDispatch, EnterCommand, LeaveCommand, PluginWindowsLeft});
    // Messages the host's main loop dispatches are top-level dispatches too.
    // Their handlers (modeless dialogs) run in application context, where
    // writing to a drawing needs the code's own document lock.
    afx::SetTopLevelDispatchHooks({BeginApplicationDispatch, EndApplicationDispatch});
}

}  // namespace arxsim

CMDIFrameWnd* acedGetAcadFrame() { return &arxsim::Frame(); }

CAcModuleResourceOverride::CAcModuleResourceOverride(HINSTANCE module) : m_previous(AfxGetResourceHandle()) {
    AfxSetResourceHandle(module ? module : AfxGetInstanceHandle());
}
CAcModuleResourceOverride::~CAcModuleResourceOverride() { AfxSetResourceHandle(m_previous); }
