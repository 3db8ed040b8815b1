// What the window system adds to the session. The session (applications,
// documents, commands and contexts: what the drawing database asks about)
// knows no windows; mainwindow.cpp installs these at start.
#pragma once
#include <string>
#include "win/types.h"

namespace arxsim {

struct WindowSystemHooks {
    void (*beginDispatch)() = nullptr;                       // a top-level dispatch starts
    void (*endingDispatch)() = nullptr;                      // it ends, before the end checks
    void (*endedDispatch)(const std::string& what) = nullptr;  // after them: what it left
    HINSTANCE (*enterCommand)() = nullptr;                   // a command starts; the resources it replaced
    void (*leaveCommand)(HINSTANCE previous) = nullptr;      // a nested command ended
    bool (*pluginWindowsLeft)() = nullptr;                   // an application was unloaded
};
void SetWindowSystemHooks(const WindowSystemHooks& hooks);

// A dispatch of the window system's own main loop (a modeless dialog's
// handler), which runs in application context.
void BeginApplicationDispatch();
void EndApplicationDispatch(const std::string& what);

}  // namespace arxsim
