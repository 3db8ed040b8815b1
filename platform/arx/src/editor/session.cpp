// Applications, documents, the command stack, LISP functions and the
// command line of the stand-in host. What the window system adds to them
// comes through the hooks mainwindow.cpp installs.
#include "arx/session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>

#include "builtin.h"
#include "documentaccess.h"
#include "documents.h"
#include "arx/dbmain.h"
#include "arx/resbufsim.h"
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/transcript.h"
#include "win/unicode.h"
#include "windowhooks.h"

namespace arxsim {
namespace {

// Command names are ASCII keywords; the host shows and looks them up in upper case.
std::wstring Upper(const std::wstring& s) { return win::AsciiUpper(s); }

// One LISP invocation in progress: the code acedGetFunCode reports and the list acedGetArgs
// returns. CallLisp pushes it with args left null.
struct LispCall {
    int functionCode = RTERROR;
    resbuf* args = nullptr;
};

// Every piece of session state lives here, reached only through Session(). ResetState puts each
// field back between runs.
struct State {
    std::vector<std::unique_ptr<App>> apps;
    // CurrentApp is the top of this stack, so acedDefun and acedRegFunc credit whichever
    // application's entry point or direct function is running.
    std::vector<App*> dispatching;  // stack of applications being sent a message
    std::vector<std::unique_ptr<AcApDocument>> documents;
    AcApDocument* current = nullptr;
    AcEdCommandStack commands;
    std::vector<AcApDocManagerReactor*> docReactors;
    std::vector<AcRxEventReactor*> eventReactors;
    std::vector<LispCall> lispCalls;
    bool forceLispMessage = false;
    int commandDepth = 0;
    unsigned long long documentCounter = 0;
    // Snapshot of each open document's lock count, taken by BeginDispatch and compared by
    // EndDispatch.
    std::vector<std::pair<AcApDocument*, int>> dispatchLocks;
    // Stack of execution contexts; CurrentContext reads its top, or Context::None when it is
    // empty.
    std::vector<Context> contexts;
    WindowSystemHooks windowSystem;
};

State& Session() {
    static State* state = new State();  // outlives every module's static objects
    return *state;
}

// Releases the database and the held LISP symbol values, but not the AcApDocument itself, which
// the caller must erase from documents afterwards.
void FreeDocument(AcApDocument* doc) {
    delete DocumentAccess::Database(doc);
    DocumentAccess::Database(doc) = nullptr;
    for (auto& [name, value] : DocumentAccess::LispSymbols(doc)) ReleaseHeldResbufs(value);
    DocumentAccess::LispSymbols(doc).clear();
}

void ResetState() {
    State& s = Session();
    for (auto& doc : s.documents) FreeDocument(doc.get());
    s.documents.clear();
    s.current = nullptr;
    s.apps.clear();
    s.dispatching.clear();
    // commandsOfGroup(nullptr) returns a separate vector of every command, so removeCmd can delete
    // entries while the loop walks it.
    for (const AcEdCommand* c : s.commands.commandsOfGroup(nullptr)) s.commands.removeCmd(c->groupName.c_str(), c->globalName.c_str());
    s.docReactors.clear();
    s.eventReactors.clear();
    s.lispCalls.clear();
    s.forceLispMessage = false;
    s.commandDepth = 0;
    s.documentCounter = 0;
    s.dispatchLocks.clear();
    s.contexts.clear();
}

// Runs at the end of a run; any reactor still registered then is reported.
void FinishChecks() {
    State& s = Session();
    if (!s.docReactors.empty() || !s.eventReactors.empty())
        sim::Misuse("arx", "reactor-left", "reactors still registered at the end of the run");
}

// Deep copy: each node gets the source value, and a string type gets its own malloc'd copy, so the
// copy can be released independently. tail always points at the link to fill next, which keeps the
// order. For example, (RTSTR "a") -> (RTSHORT 3) gives two new nodes in that order, with only the
// first holding a new string; null input returns null.
resbuf* CopyResbufList(const resbuf* rb) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (; rb; rb = rb->rbnext) {
        resbuf* n = acutNewRb(rb->restype);
        n->resval = rb->resval;
        if (acutRbHoldsString(rb->restype) && rb->resval.rstring) {
            size_t len = std::wcslen(rb->resval.rstring);
            n->resval.rstring = static_cast<ACHAR*>(std::malloc((len + 1) * sizeof(ACHAR)));
            std::wmemcpy(n->resval.rstring, rb->resval.rstring, len + 1);
        }
        *tail = n;
        tail = &n->rbnext;
    }
    return head;
}

}  // namespace

// ---- applications --------------------------------------------------------------

App* RegisterApp(const std::wstring& path, AcrxEntryPointFn entry, HMODULE module, int apiVersion) {
    auto app = std::make_unique<App>();
    app->path = path;
    app->entry = entry;
    app->module = module;
    app->apiVersion = apiVersion;
    Session().apps.push_back(std::move(app));
    return Session().apps.back().get();
}

std::vector<App*> Apps() {
    std::vector<App*> out;
    for (auto& a : Session().apps) out.push_back(a.get());
    return out;
}

// Null whenever no application is being dispatched to.
App* CurrentApp() { return Session().dispatching.empty() ? nullptr : Session().dispatching.back(); }

// A null app or entry returns kRetError without any call. Otherwise the app is on the dispatching
// stack and in Document context for exactly the duration of its entry call.
AcRx::AppRetCode SendAppMessage(App* app, AcRx::AppMsgCode code) {
    if (!app || !app->entry) return AcRx::kRetError;
    ContextScope context(Context::Document);
    Session().dispatching.push_back(app);
    AcRx::AppRetCode r = app->entry(code, app);
    Session().dispatching.pop_back();
    return r;
}

AcRx::AppRetCode LoadApp(App* app) {
    // loaded is set whatever init returns. Each document is then made current directly, without
    // activation reactors, so acedDefun calls from kLoadDwgMsg land in it. The previous current
    // document is restored afterwards.
    AcRx::AppRetCode r = SendAppMessage(app, AcRx::kInitAppMsg);
    app->loaded = true;
    // Every drawing already open learns the application's LISP functions.
    AcApDocument* was = Session().current;
    for (auto& doc : Session().documents) {
        Session().current = doc.get();
        SendAppMessage(app, AcRx::kLoadDwgMsg);
    }
    Session().current = was;
    return r;
}

// A locked app is refused and stays loaded. Otherwise it gets unload-drawing messages per document
// and then the unload message. Leftover commands, LISP functions, windows or reactors are
// reported, but the unload still succeeds. Commands are matched only through a non-null module
// handle.
bool UnloadApp(App* app) {
    if (!app->unlocked) {
        sim::Advisory("arx", "app-locked", "the application was not unlocked and stays loaded");
        return false;
    }
    AcApDocument* was = Session().current;
    for (auto& doc : Session().documents) {
        Session().current = doc.get();
        SendAppMessage(app, AcRx::kUnloadDwgMsg);
    }
    Session().current = was;
    SendAppMessage(app, AcRx::kUnloadAppMsg);
    app->loaded = false;
    // Nothing of the application may outlive it.
    for (const AcEdCommand* c : Session().commands.commandsOfGroup(nullptr))
        if (c->resourceInstance == app->module && app->module)
            sim::Misuse("arx", "command-left", "command " + win::ToUtf8(c->globalName) + " still registered after unload");
    // Every open document is searched for functions still credited to this app.
    for (auto& doc : Session().documents)
        for (auto& [name, fn] : DocumentAccess::LispFunctions(doc.get()))
            if (fn.app == app)
                sim::Misuse("arx", "lisp-left", "LISP function " + win::ToUtf8(name) + " still defined after unload");
    if (Session().windowSystem.pluginWindowsLeft && Session().windowSystem.pluginWindowsLeft())
        sim::Misuse("arx", "window-left", "plug-in windows still alive after unload");
    if (!Session().docReactors.empty() || !Session().eventReactors.empty())
        sim::Misuse("arx", "reactor-left", "reactors still registered at unload");
    return true;
}

// Destroys the App; any pointer from RegisterApp or Apps to it dangles afterwards.
void ForgetApp(App* app) {
    auto& apps = Session().apps;
    apps.erase(std::remove_if(apps.begin(), apps.end(), [app](auto& a) { return a.get() == app; }), apps.end());
}

// ---- documents -------------------------------------------------------------------

AcDbDatabase* DatabaseOf(AcApDocument* doc) { return doc ? DocumentAccess::Database(doc) : nullptr; }

AcApDocument* NewDocument(const std::wstring& windowsPath, AcDbDatabase* database) {
    auto doc = std::make_unique<AcApDocument>();
    // The counter is pre-incremented, so the first document gets serial 1, and an unnamed one is
    // titled "Drawing1.dwg".
    DocumentAccess::Serial(doc.get()) = ++Session().documentCounter;
    DocumentAccess::FileName(doc.get()) = windowsPath;
    if (windowsPath.empty()) {
        DocumentAccess::Title(doc.get()) = L"Drawing" + std::to_wstring(DocumentAccess::Serial(doc.get())) + L".dwg";
    } else {
        // Both separators count: "C:\\a\\b.dwg" gives the title "b.dwg".
        size_t slash = windowsPath.find_last_of(L"\\/");
        DocumentAccess::Title(doc.get()) = slash == std::wstring::npos ? windowsPath : windowsPath.substr(slash + 1);
    }
    AcApDocument* raw = doc.get();
    Session().documents.push_back(std::move(doc));
    // Without a database passed in, an empty new one is created; the document owns it from here
    // and FreeDocument deletes it.
    DocumentAccess::Database(raw) = database ? database : new AcDbDatabase(true, false);
    // A copy of the reactor list is iterated, so a reactor may add or remove reactors inside its
    // callback.
    for (AcApDocManagerReactor* r : std::vector<AcApDocManagerReactor*>(Session().docReactors)) r->documentCreated(raw);
    // The new document becomes current before loaded apps get kLoadDwgMsg, so their LISP
    // definitions land in it.
    ActivateDocument(raw);
    for (App* app : Apps())
        if (app->loaded) SendAppMessage(app, AcRx::kLoadDwgMsg);
    return raw;
}

// On a read failure the database is deleted, null is returned, and status, if given, receives the
// error.
AcApDocument* OpenDocument(const std::wstring& windowsPath, Acad::ErrorStatus* status) {
    auto* db = new AcDbDatabase(false, true);
    Acad::ErrorStatus es = db->readDwgFile(windowsPath.c_str());
    if (status) *status = es;
    if (es != Acad::eOk) {
        delete db;
        return nullptr;
    }
    return NewDocument(windowsPath, db);
}

void ActivateDocument(AcApDocument* doc) {
    // A dead or already current document triggers no reactor calls.
    if (!IsLiveDocument(doc) || Session().current == doc) return;
    for (AcApDocManagerReactor* r : std::vector<AcApDocManagerReactor*>(Session().docReactors)) r->documentToBeActivated(doc);
    Session().current = doc;
    for (AcApDocManagerReactor* r : std::vector<AcApDocManagerReactor*>(Session().docReactors)) r->documentActivated(doc);
}

// doc is made current while loaded apps get kUnloadDwgMsg, and reactors hear documentToBeDestroyed
// before anything is freed. Afterwards the previous current document is kept unless it was the one
// closed. In that case the last remaining document, or null, becomes current without activation
// callbacks.
void CloseDocument(AcApDocument* doc) {
    if (!IsLiveDocument(doc)) return;
    AcApDocument* was = Session().current;
    Session().current = doc;
    for (App* app : Apps())
        if (app->loaded) SendAppMessage(app, AcRx::kUnloadDwgMsg);
    for (AcApDocManagerReactor* r : std::vector<AcApDocManagerReactor*>(Session().docReactors)) r->documentToBeDestroyed(doc);
    FreeDocument(doc);
    auto& docs = Session().documents;
    docs.erase(std::remove_if(docs.begin(), docs.end(), [doc](auto& d) { return d.get() == doc; }), docs.end());
    Session().current = (was != doc) ? was : (docs.empty() ? nullptr : docs.back().get());
}

std::vector<AcApDocument*> Documents() {
    std::vector<AcApDocument*> out;
    for (auto& d : Session().documents) out.push_back(d.get());
    return out;
}

int DocumentLockCount(AcApDocument* doc) { return DocumentAccess::LockCount(doc); }

void SetDocumentFile(AcApDocument* doc, const std::wstring& windowsPath) {
    DocumentAccess::FileName(doc) = windowsPath;
    // Only a backslash separates here. With none, npos + 1 wraps to 0, so the whole path becomes
    // the title.
    DocumentAccess::Title(doc) = windowsPath.substr(windowsPath.find_last_of(L'\\') + 1);
}

// Linear pointer search; callers use it to skip documents closed during a call.
bool IsLiveDocument(const AcApDocument* doc) {
    for (auto& d : Session().documents)
        if (d.get() == doc) return true;
    return false;
}

// ---- dispatch checks ----------------------------------------------------------------

Context CurrentContext() { return Session().contexts.empty() ? Context::None : Session().contexts.back(); }
// Pushed on construction and popped in the destructor, so a context lasts exactly one scope.
ContextScope::ContextScope(Context context) { Session().contexts.push_back(context); }
ContextScope::~ContextScope() {
    if (!Session().contexts.empty()) Session().contexts.pop_back();
}

void BeginDispatch() {
    sim::BeginDispatchChecks();
    Session().dispatchLocks.clear();
    // The counts are snapshotted before the window hook runs, for each document open at this
    // moment.
    for (auto& d : Session().documents) Session().dispatchLocks.push_back({d.get(), DocumentAccess::LockCount(d.get())});
    if (Session().windowSystem.beginDispatch) Session().windowSystem.beginDispatch();
}

// Order: window ending hook, generic checks, lock comparison, then the ended hook. Documents
// closed meanwhile are skipped, and ones opened meanwhile have no snapshot. An unbalanced count is
// reset to its snapshot: a handler that locks twice and unlocks once from 0 is reported as "1 (was
// 0)" and set back to 0.
void EndDispatch(const std::string& what) {
    if (Session().windowSystem.endingDispatch) Session().windowSystem.endingDispatch();
    sim::EndDispatchChecks(what);
    for (auto& [doc, count] : Session().dispatchLocks)
        if (IsLiveDocument(doc) && DocumentAccess::LockCount(doc) != count) {
            sim::Misuse("arx", "lock-unbalanced", what + " left a document lock count of " +
                                                      std::to_string(DocumentAccess::LockCount(doc)) + " (was " +
                                                      std::to_string(count) + ")");
            DocumentAccess::LockCount(doc) = count;
        }
    if (Session().windowSystem.endedDispatch) Session().windowSystem.endedDispatch(what);
}

void SetWindowSystemHooks(const WindowSystemHooks& hooks) { Session().windowSystem = hooks; }

// The Application context is pushed before the dispatch starts and popped after it ends, so
// writeLacksLock sees it throughout.
void BeginApplicationDispatch() {
    Session().contexts.push_back(Context::Application);
    BeginDispatch();
}

void EndApplicationDispatch(const std::string& what) {
    EndDispatch(what);
    if (!Session().contexts.empty()) Session().contexts.pop_back();
}

// ---- commands -------------------------------------------------------------------------

bool InCommand() { return Session().commandDepth > 0; }

CommandResult RunCommand(const std::wstring& name) {
    sim::Transcript::Get().Write(L"\nCommand: " + name);
    AcEdCommand* cmd = Session().commands.lookupCmd(name.c_str());
    // A registered command shadows a typed built-in of the same name; the built-in is looked up
    // only when none is registered.
    TypedCommand builtin = cmd ? nullptr : FindTypedCommand(name);
    if (!cmd && !builtin) {
        sim::Transcript::Get().Write(L"\nUnknown command \"" + Upper(name) + L"\".  Press F1 for help.");
        return CommandResult::Unknown;
    }
    // Inside another command, only registered commands flagged ACRX_CMD_TRANSPARENT may run;
    // built-ins are always refused there.
    if (InCommand() && !(cmd && (cmd->flags & ACRX_CMD_TRANSPARENT))) {
        sim::Advisory("arx", "command-refused", "non-transparent command started inside another");
        return CommandResult::Refused;
    }
    AcApDocument* doc = Session().current;
    AcRxFunctionPtr fn = cmd ? cmd->function : builtin;
    // enterCommand returns the resource handle that was current, so it can be put back later.
    HINSTANCE saved = Session().windowSystem.enterCommand ? Session().windowSystem.enterCommand() : nullptr;
    if (doc) ++DocumentAccess::LockCount(doc);  // the host write-locks the drawing for the handler
    ++Session().commandDepth;
    {
        ContextScope context(Context::Document);
        if (fn) fn();
    }
    --Session().commandDepth;
    // The handler may have closed the drawing, so the count is decremented only if the document
    // still exists.
    if (doc && IsLiveDocument(doc)) --DocumentAccess::LockCount(doc);
    if (Session().commandDepth > 0 && Session().windowSystem.leaveCommand) Session().windowSystem.leaveCommand(saved);
    return CommandResult::Ran;
}

// ---- LISP -------------------------------------------------------------------------------

bool IsLispDefined(AcApDocument* doc, const std::wstring& name) {
    // Names are case-folded, so lookups ignore case just as acedDefun stores them.
    return IsLiveDocument(doc) && DocumentAccess::LispFunctions(doc).count(win::FoldCase(name)) > 0;
}

void SetForceLispMessagePath(bool force) { Session().forceLispMessage = force; }

// The function must be defined in doc and its defining app still registered, or RTERROR results.
// It is called directly when its code indexes a non-null registeredFunctions entry, unless
// forceLispMessage is set. For example, code 2 with three slots and [2] set runs directly, while
// code 5 goes through kInvkSubrMsg. The result stays RSRSLT on the message path.
int CallLisp(AcApDocument* doc, const std::wstring& name) {
    if (!IsLiveDocument(doc)) return RTERROR;
    auto it = DocumentAccess::LispFunctions(doc).find(win::FoldCase(name));
    if (it == DocumentAccess::LispFunctions(doc).end()) return RTERROR;
    App* app = nullptr;
    for (App* a : Apps())
        if (a == it->second.app) app = a;
    if (!app) return RTERROR;
    AcApDocument* was = Session().current;
    Session().current = doc;
    int code = it->second.functionCode;
    ContextScope context(Context::Document);
    Session().lispCalls.push_back({code, nullptr});
    int result = RSRSLT;
    int (*direct)() = (code >= 0 && static_cast<size_t>(code) < app->registeredFunctions.size())
                          ? app->registeredFunctions[code]
                          : nullptr;
    if (direct && !Session().forceLispMessage) {
        Session().dispatching.push_back(app);
        result = direct();
        Session().dispatching.pop_back();
    } else {
        SendAppMessage(app, AcRx::kInvkSubrMsg);
    }
    Session().lispCalls.pop_back();
    // If the call closed the previous document, current stays where CloseDocument left it.
    if (IsLiveDocument(was)) Session().current = was;
    return result;
}

size_t DocManagerReactorCount() { return Session().docReactors.size(); }
size_t EventReactorCount() { return Session().eventReactors.size(); }

// Accessors for the global API below.
AcEdCommandStack& CommandStack() { return Session().commands; }
AcApDocument* CurrentDocument() { return Session().current; }
std::vector<AcApDocManagerReactor*>& DocReactors() { return Session().docReactors; }
std::vector<AcRxEventReactor*>& EventReactors() { return Session().eventReactors; }
// The pointer stays valid only until lispCalls is pushed to again.
LispCall* CurrentLispCall() { return Session().lispCalls.empty() ? nullptr : &Session().lispCalls.back(); }
resbuf* CopyList(const resbuf* rb) { return CopyResbufList(rb); }

}  // namespace arxsim

// ---- the global API ---------------------------------------------------------------------

using namespace arxsim;

namespace arxsim {
AcEdCommandStack& CommandStack();
AcApDocument* CurrentDocument();
std::vector<AcApDocManagerReactor*>& DocReactors();
std::vector<AcRxEventReactor*>& EventReactors();
resbuf* CopyList(const resbuf* rb);
}  // namespace arxsim

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
    // Only the command-dock key resolves, to the session's command stack; every other key gives
    // null.
    if (key && std::wstring(key) == ACRX_COMMAND_DOCK) return &CommandStack();
    return nullptr;
}

AcRxDictionary* acrxSysRegistry() {
    static AcRxDictionary registry;
    return &registry;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                                               Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* uiContext,
                                               int functionCode, HINSTANCE resourceInstance, void*) {
    // All three names must be non-null and non-empty. The global name must be unique ignoring
    // case, across all groups; local names are not checked. The stack owns each command allocated
    // here, and removeCmd and removeGroup delete it.
    if (!groupName || !*groupName || !globalName || !*globalName || !localName || !*localName)
        return Acad::eInvalidInput;
    std::wstring key = win::FoldCase(globalName);
    for (AcEdCommand* c : m_commands)
        if (win::FoldCase(c->globalName) == key) return Acad::eDuplicateKey;
    auto* cmd = new AcEdCommand();
    cmd->groupName = groupName;
    cmd->globalName = globalName;
    cmd->localName = localName;
    cmd->flags = flags;
    cmd->function = function;
    cmd->uiContext = uiContext;
    cmd->functionCode = functionCode;
    cmd->resourceInstance = resourceInstance;
    m_commands.push_back(cmd);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* groupName, const ACHAR* globalName) {
    // Null names are treated as empty. Group and global name must both match ignoring case, and
    // only the first match is deleted.
    std::wstring g = win::FoldCase(groupName ? groupName : L""), n = win::FoldCase(globalName ? globalName : L"");
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it)
        if (win::FoldCase((*it)->groupName) == g && win::FoldCase((*it)->globalName) == n) {
            delete *it;
            m_commands.erase(it);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// Deletes every command in the group; eKeyNotFound means none matched.
Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
    std::wstring g = win::FoldCase(groupName ? groupName : L"");
    bool any = false;
    for (auto it = m_commands.begin(); it != m_commands.end();) {
        if (win::FoldCase((*it)->groupName) == g) {
            delete *it;
            it = m_commands.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any ? Acad::eOk : Acad::eKeyNotFound;
}

AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* name) const {
    std::wstring n = win::FoldCase(name ? name : L"");
    // One leading underscore is stripped, so "_line" finds "LINE". All global names are tried
    // before any local name, so a global match wins over another command's equal local name.
    if (!n.empty() && n[0] == L'_') n.erase(0, 1);
    for (AcEdCommand* c : m_commands)
        if (win::FoldCase(c->globalName) == n) return c;
    for (AcEdCommand* c : m_commands)
        if (win::FoldCase(c->localName) == n) return c;
    return nullptr;
}

std::vector<const AcEdCommand*> AcEdCommandStack::commandsOfGroup(const ACHAR* groupName) const {
    // A null group means every command; the result is a snapshot of pointers.
    std::vector<const AcEdCommand*> out;
    for (AcEdCommand* c : m_commands)
        if (!groupName || win::FoldCase(c->groupName) == win::FoldCase(groupName)) out.push_back(c);
    return out;
}

int acedDefun(const ACHAR* name, int functionCode) {
    AcApDocument* doc = CurrentDocument();
    if (!doc || !name || !*name) return RTERROR;
    // Redefining a name overwrites it. The credited app is whatever is being dispatched to, and
    // null outside dispatch.
    DocumentAccess::LispFunctions(doc)[win::FoldCase(name)] = {functionCode, CurrentApp()};
    return RTNORM;
}

int acedUndef(const ACHAR* name, int functionCode) {
    AcApDocument* doc = CurrentDocument();
    if (!doc || !name) return RTERROR;
    auto it = DocumentAccess::LispFunctions(doc).find(win::FoldCase(name));
    // Removal needs both the name and the same function code; a mismatch leaves the definition in
    // place.
    if (it == DocumentAccess::LispFunctions(doc).end() || it->second.functionCode != functionCode) return RTERROR;
    DocumentAccess::LispFunctions(doc).erase(it);
    return RTNORM;
}

int acedRegFunc(int (*function)(), int functionCode) {
    App* app = CurrentApp();
    if (!app || functionCode < 0) return RTERROR;
    // The table grows with null slots: code 4 into a table of size 2 gives size 5, with slots 2
    // and 3 null.
    if (app->registeredFunctions.size() <= static_cast<size_t>(functionCode))
        app->registeredFunctions.resize(functionCode + 1, nullptr);
    app->registeredFunctions[functionCode] = function;
    return RTNORM;
}

int acedGetFunCode() {
    auto* call = arxsim::CurrentLispCall();
    return call ? call->functionCode : RTERROR;
}

resbuf* acedGetArgs() {
    auto* call = arxsim::CurrentLispCall();
    return call ? call->args : nullptr;
}

int acedGetSym(const ACHAR* name, resbuf** value) {
    if (!value) return RTERROR;
    *value = nullptr;
    AcApDocument* doc = CurrentDocument();
    if (!doc || !name) return RTERROR;
    auto it = DocumentAccess::LispSymbols(doc).find(win::FoldCase(name));
    // A missing symbol still returns RTNORM with *value null. A found one is copied, so the caller
    // owns the result.
    if (it != DocumentAccess::LispSymbols(doc).end()) *value = CopyList(it->second);
    return RTNORM;
}

int acedPutSym(const ACHAR* name, resbuf* value) {
    AcApDocument* doc = CurrentDocument();
    if (!doc || !name) return RTERROR;
    resbuf*& slot = DocumentAccess::LispSymbols(doc)[win::FoldCase(name)];
    // The old value is released before the copy is stored and held; a null value leaves the symbol
    // null.
    ReleaseHeldResbufs(slot);
    slot = CopyList(value);
    HoldResbufs(slot);
    return RTNORM;
}

// The return functions record nothing and only report RTNORM.
int acedRetVoid() { return RTNORM; }
int acedRetNil() { return RTNORM; }
int acedRetStr(const ACHAR*) { return RTNORM; }
int acedRetInt(int) { return RTNORM; }
int acedRetReal(ads_real) { return RTNORM; }

namespace arx {
void PrintToCommandLine(const std::wstring& text) { sim::Transcript::Get().Write(text); }
}  // namespace arx

// ---- document manager ----------------------------------------------------------------------

AcApDocManager* acDocManagerPtr() {
    static AcApDocManager manager;
    return &manager;
}

AcApDocument* AcApDocManager::curDocument() const { return CurrentDocument(); }
AcApDocument* AcApDocManager::mdiActiveDocument() const { return CurrentDocument(); }
AcApDocument* AcApDocManager::document(const AcDbDatabase* database) const {
    for (AcApDocument* d : Documents())
        if (DocumentAccess::Database(d) == database && database) return d;
    return nullptr;
}
int AcApDocManager::documentCount() const { return static_cast<int>(Documents().size()); }
// The iterator walks a snapshot of the open documents; the caller owns the returned object.
AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() const { return new AcApDocumentIterator(Documents()); }

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode, const ACHAR*, const ACHAR*, bool) {
    if (!IsLiveDocument(doc)) return Acad::eInvalidInput;
    // Lock mode and the other arguments are ignored; locking here is only a count.
    ++DocumentAccess::LockCount(doc);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc) {
    if (!IsLiveDocument(doc)) return Acad::eInvalidInput;
    // An unlock that would drop the count below zero is reported and refused.
    if (DocumentAccess::LockCount(doc) <= 0) {
        sim::Misuse("arx", "unlock-without-lock", "unlockDocument of a document that is not locked");
        return Acad::eNotApplicable;
    }
    --DocumentAccess::LockCount(doc);
    return Acad::eOk;
}

void AcApDocManager::addReactor(AcApDocManagerReactor* reactor) {
    auto& v = DocReactors();
    // Null and already-registered reactors are ignored, so each appears once.
    if (reactor && std::find(v.begin(), v.end(), reactor) == v.end()) v.push_back(reactor);
}

// std::erase removes every entry equal to the reactor; a missing one is a no-op.
void AcApDocManager::removeReactor(AcApDocManagerReactor* reactor) { std::erase(DocReactors(), reactor); }

AcDbDatabase* acdbCurDwg() {
    AcApDocument* doc = CurrentDocument();
    return doc ? DocumentAccess::Database(doc) : nullptr;
}

AcRxEvent* acrxEventPtr() {
    static AcRxEvent event;
    return &event;
}

void AcRxEvent::addReactor(AcRxEventReactor* reactor) {
    auto& v = EventReactors();
    if (reactor && std::find(v.begin(), v.end(), reactor) == v.end()) v.push_back(reactor);
}

void AcRxEvent::removeReactor(AcRxEventReactor* reactor) { std::erase(EventReactors(), reactor); }

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace arxsim {
void StartSession() {
    // Registers ResetState to run between runs and FinishChecks to run when a run ends.
    sim::RegisterModuleHooks({"arx", ResetState, FinishChecks});
    // What the drawing database asks about documents, answered here.
    SetDocumentQueries({.documentOf = [](const AcDbDatabase* db) { return acDocManager->document(db); },
                        .current = [] { return Session().current; },
                        .currentDrawing = [] { return DatabaseOf(Session().current); },
                        .writeLacksLock = [](AcApDocument* doc) {
                            // A write counts as unlocked only in Application context with no lock
                            // held. Inside commands, the lock RunCommand takes covers the handler.
                            return CurrentContext() == Context::Application && DocumentAccess::LockCount(doc) <= 0;
                        }});
}
}  // namespace arxsim
