#include "host/Host.h"

#include "ado/comdef.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cwctype>
#include <filesystem>
#include <istream>

#include "afx/user.h"
#include "afx/windowsim.h"
#include "arx/dbmain.h"
#include "arx/drawingsim.h"
#include "dxf/dxf.h"
#include "picture/picture.h"
#include "render/snapshot.h"
#include "sim/diag.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "win/unicode.h"
#include "win/windows.h"

namespace host {
namespace {

// The drawing's view is what the user sees when no dialog is shown.
bool SnapshotOfView(const std::string& linuxPath, std::string& error) {
    AcApDocument* doc = acDocManager->curDocument();
    if (!doc || !arxsim::DatabaseOf(doc)) return error = "no dialog and no drawing to show", false;
    return render::SnapshotView(arxsim::DatabaseOf(doc), linuxPath, error);
}
}  // namespace

Host::~Host() {
    if (m_app && m_app->loaded) UnloadApp();
    if (m_handle) dlclose(m_handle);
}

bool Host::LoadModule(const std::string& linuxPath, std::string& error) {
    void* handle = dlopen(linuxPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = "cannot load module " + linuxPath + ": " + dlerror();
        return false;
    }
    auto entry = reinterpret_cast<AcrxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
    auto version = reinterpret_cast<AcrxGetApiVersionFn>(dlsym(handle, "acrxGetApiVersion"));
    if (!entry || !version) {
        error = "module " + linuxPath + " does not export acrxEntryPoint and acrxGetApiVersion";
        dlclose(handle);
        return false;
    }
    // The module's own file, as the loader found it.
    Dl_info info{};
    std::string file = linuxPath;
    if (dladdr(reinterpret_cast<void*>(entry), &info) && info.dli_fname) file = info.dli_fname;
    char resolved[PATH_MAX];
    if (realpath(file.c_str(), resolved)) file = resolved;
    std::wstring windowsPath = win::ToWindowsPath(file);
    HMODULE module = win::RegisterModule(windowsPath);
    auto dllMain = reinterpret_cast<int (*)(HINSTANCE, DWORD, void*)>(dlsym(handle, "DllMain"));
    if (dllMain) dllMain(module, DLL_PROCESS_ATTACH, nullptr);
    m_dllMain = dllMain;
    m_handle = handle;
    m_app = arxsim::RegisterApp(windowsPath, entry, module, version());
    return true;
}

bool Host::LoadLinked(AcrxEntryPointFn entry, const std::wstring& windowsPath,
                      int (*dllMain)(HINSTANCE, DWORD, void*), std::string& error) {
    if (!entry) {
        error = "no entry point";
        return false;
    }
    HMODULE module = win::RegisterModule(windowsPath);
    if (dllMain) dllMain(module, DLL_PROCESS_ATTACH, nullptr);
    m_dllMain = dllMain;
    m_app = arxsim::RegisterApp(windowsPath, entry, module, 0);
    return true;
}

void Host::StartApp() {
    if (!m_app) return;
    // The CAD host's main thread runs with OLE initialised, so a plug-in may
    // start automation servers without initialising it itself.
    AfxOleInit();
    arxsim::BeginDispatch();
    arxsim::LoadApp(m_app);
    arxsim::EndDispatch("the load message");
}

void Host::UnloadApp() {
    if (!m_app || !m_app->loaded) return;
    arxsim::BeginDispatch();
    bool unloaded = arxsim::UnloadApp(m_app);
    arxsim::EndDispatch("the unload message");
    if (!unloaded) return;
    HMODULE module = m_app->module;
    arxsim::ForgetApp(m_app);
    m_app = nullptr;
    // A linked plug-in is detached too: what its DllMain set up for the
    // process must not outlive the unload in either case.
    if (m_dllMain) m_dllMain(module, DLL_PROCESS_DETACH, nullptr);
    m_dllMain = nullptr;
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
    win::UnregisterModule(module);
}

bool Host::CheckNewMisuses(std::string& error) {
    std::vector<sim::DiagEntry> misuses = sim::UnexpectedMisuses();
    if (misuses.size() <= m_misusesSeen) return true;
    error.clear();
    for (size_t i = m_misusesSeen; i < misuses.size(); ++i) {
        if (!error.empty()) error += "\n";
        error += sim::FormatStepError(misuses[i]);
    }
    m_misusesSeen = misuses.size();
    return false;
}

bool Host::Dispatch(const sim::Step& step, std::string& error) {
    const sim::VerbInfo* info = sim::FindVerb(step.verb);
    if (!info || !info->hostAction) {
        error = "line " + std::to_string(step.line) + ": '" + step.verb +
                "' answers a question, but nothing is asking here";
        return false;
    }
    if (step.verb == "command") {
        arxsim::BeginDispatch();
        arxsim::RunCommand(step.arg);
        arxsim::EndDispatch("command " + win::ToUtf8(step.arg));
        return CheckNewMisuses(error);
    }
    if (step.verb == "lisp") {
        arxsim::BeginDispatch();
        int result = arxsim::CallLisp(acDocManager->curDocument(), step.arg);
        arxsim::EndDispatch("LISP function " + win::ToUtf8(step.arg));
        if (result == RTERROR) {
            error = "line " + std::to_string(step.line) + ": no LISP function '" + win::ToUtf8(step.arg) + "'";
            return false;
        }
        return CheckNewMisuses(error);
    }
    // A drawing that cannot be opened ends the run like any step refused:
    // every later step would act on the drawing the host still holds, and a
    // save would write it over the file the user meant to open.
    if (step.verb == "open") {
        std::wstring path = win::ScriptFilePath(step.arg);
        std::string why;
        if (!OpenDrawing(path, why)) {
            sim::Transcript::Get().Write(L"\n[drawing not opened: " + path + L"] " + win::FromUtf8(why));
            sim::Misuse("host", "drawing-not-opened", "the drawing " + win::ToUtf8(path) + " was not opened: " + why);
        }
        return CheckNewMisuses(error);
    }
    // A drawing that cannot be saved is the user's trouble: the transcript
    // says why, the drawing stays open and the session goes on.

    if (step.verb == "save") {
        std::wstring path = win::ScriptFilePath(step.arg);
        AcApDocument* doc = acDocManager->curDocument();
        AcDbDatabase* db = doc ? doc->database() : nullptr;
        Acad::ErrorStatus es = db ? db->saveAs(path.c_str()) : Acad::eNoDatabase;
        if (es == Acad::eOk) {
            arxsim::SetDocumentFile(doc, path);
        } else {
            std::wstring why = acadErrorStatusText(es);
            if (!dxf::LastWriteError().empty()) why += L": " + win::FromUtf8(dxf::LastWriteError());
            sim::Transcript::Get().Write(L"\n[drawing not saved: " + path + L"] " + why);
        }
        return CheckNewMisuses(error);
    }
    error = "line " + std::to_string(step.line) + ": the host has no action '" + step.verb + "'";
    return false;
}

bool Host::OpenDrawing(const std::wstring& windowsPath, std::string& error) {
    Acad::ErrorStatus es = Acad::eOk;
    if (arxsim::OpenDocument(windowsPath, &es)) return true;
    error = win::ToUtf8(acadErrorStatusText(es));
    if (es == Acad::eBadDwgFile) error += ": " + dxf::LastReadError();
    if (es == Acad::eFileNotFound) error = "no such file";
    return false;
}

bool Host::RunQueued(std::string& error) {
    sim::Script& script = sim::Script::Get();
    while (!script.Empty()) {
        // What the user does in dialogs is taken by the main loop, which
        // also dispatches what the last action posted.
        if (afx::user::IsInputVerb(script.Peek()->verb)) {
            afx::RunHostLoop();
            if (!CheckNewMisuses(error)) return false;
            continue;
        }
        std::optional<sim::Step> step = script.Take();
        if (!Dispatch(*step, error)) return false;
        afx::RunHostLoop();
        if (!CheckNewMisuses(error)) return false;
    }
    return CheckNewMisuses(error);
}

bool Host::RunScript(std::istream& in, const std::string& origin, std::string& error) {
    if (!sim::Script::Get().Load(in, origin, error)) return false;
    return RunQueued(error);
}

}  // namespace host

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace host {
void StartHost() {
    sim::RegisterVerb({"lisp", sim::ArgShape::Text, true, {}});
    picture::RegisterSnapshotVerb(afx::PictureOfCurrentDialog, SnapshotOfView);
}
}  // namespace host
