// qevhost: loads a plug-in module, opens drawings and runs a session script.
// Tests use the same class to drive a statically linked plug-in.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>
#include "arx/session.h"
#include "sim/run.h"
#include "sim/script.h"

namespace host {

class Host {
public:
    Host() = default;
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads a module from a Linux path with the dynamic loader.
    bool LoadModule(const std::string& linuxPath, std::string& error);
    // Registers a plug-in linked into the calling program.
    bool LoadLinked(AcrxEntryPointFn entry, const std::wstring& windowsPath, int (*dllMain)(HINSTANCE, DWORD, void*),
                    std::string& error);
    // Sends the load message and the drawing-loaded messages.
    void StartApp();
    // Sends drawing-unloaded for every drawing and the unload message, then
    // detaches (DllMain) and closes the module.
    void UnloadApp();
    arxsim::App* App() const { return m_app; }

    // Runs a script to its end. Returns false at the first error, with the
    // message naming the script line.
    bool RunScript(std::istream& in, const std::string& origin, std::string& error);
    // Runs the host-action steps already queued on the script.
    bool RunQueued(std::string& error);

    // Opens a drawing file as a new, current document; false with the reason.
    static bool OpenDrawing(const std::wstring& windowsPath, std::string& error);

private:
    bool Dispatch(const sim::Step& step, std::string& error);
    bool CheckNewMisuses(std::string& error);

    void* m_handle = nullptr;
    int (*m_dllMain)(HINSTANCE, DWORD, void*) = nullptr;  // the loaded module's, loaded or linked
    arxsim::App* m_app = nullptr;
    size_t m_misusesSeen = 0;
};

}  // namespace host
