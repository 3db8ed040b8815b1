// The host's side of the application interface, used by qevhost and by
// tests: loaded applications, documents, commands and LISP calls.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "arx/acdocman.h"
#include "sim/run.h"

namespace arxsim {

struct App {
    std::wstring path;          // Windows path of the module
    AcrxEntryPointFn entry = nullptr;
    HMODULE module = nullptr;
    int apiVersion = 0;
    bool unlocked = false;
    bool mdiAware = false;
    bool loaded = false;        // kInitAppMsg sent
    std::vector<int (*)()> registeredFunctions;  // acedRegFunc by function code
};

// Applications -----------------------------------------------------------------
App* RegisterApp(const std::wstring& path, AcrxEntryPointFn entry, HMODULE module, int apiVersion);
// Sends kInitAppMsg, then kLoadDwgMsg for every open document.
AcRx::AppRetCode LoadApp(App* app);
// Sends kUnloadDwgMsg for every open document, then kUnloadAppMsg; checks
// that nothing of the application is left. Returns false when the
// application refuses to be unloaded (not unlocked).
bool UnloadApp(App* app);
void ForgetApp(App* app);
AcRx::AppRetCode SendAppMessage(App* app, AcRx::AppMsgCode code);
std::vector<App*> Apps();
App* CurrentApp();  // the application being dispatched, or null

// Documents ------------------------------------------------------------------
// A new document; it takes `database` when given (a drawing read from its
// file), else a default drawing.
AcApDocument* NewDocument(const std::wstring& windowsPath = L"", AcDbDatabase* database = nullptr);
// Reads a drawing file and opens it as a new, current document. On failure
// nothing changes: no document, the current one stays current; `status`
// tells why (eFileNotFound, eBadDwgFile, ...).
AcApDocument* OpenDocument(const std::wstring& windowsPath, Acad::ErrorStatus* status = nullptr);
void CloseDocument(AcApDocument* doc);
void ActivateDocument(AcApDocument* doc);
std::vector<AcApDocument*> Documents();
bool IsLiveDocument(const AcApDocument* doc);
// How many locks a document holds now.
int DocumentLockCount(AcApDocument* doc);
// The document's drawing was saved as a file: it takes the file's path and name.
void SetDocumentFile(AcApDocument* doc, const std::wstring& windowsPath);

// Commands ----------------------------------------------------------------------
enum class CommandResult { Ran, Unknown, Refused };
// Runs a command as if typed on the command line: echoes it, looks it up and
// calls its handler in document context with the current document
// write-locked. An unknown name prints the host's unknown-command line.
CommandResult RunCommand(const std::wstring& name);
bool InCommand();
// Called around every top-level dispatch: checks what must balance.
void BeginDispatch();
void EndDispatch(const std::string& what);
// Modules add what they compare between the start and the end of a
// dispatch through the run's registry.
using sim::DispatchCheck;
using sim::RegisterDispatchCheck;

// The context code runs in: a command handler, a LISP call or an
// application message runs in document context; handlers of modeless
// dialogs reached from the host's main loop run in application context,
// where writing to a drawing needs a document lock. Code of the host or of
// a test outside both is in neither.
enum class Context { None, Document, Application };
Context CurrentContext();
class ContextScope {
public:
    explicit ContextScope(Context context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

// LISP ----------------------------------------------------------------------------
bool IsLispDefined(AcApDocument* doc, const std::wstring& name);
// Calls a LISP function of a document; returns RSRSLT, RSERR, or RTERROR when undefined.
int CallLisp(AcApDocument* doc, const std::wstring& name);
void SetForceLispMessagePath(bool force);

// Reactors registered, for the end checks.
size_t DocManagerReactorCount();
size_t EventReactorCount();

}  // namespace arxsim
