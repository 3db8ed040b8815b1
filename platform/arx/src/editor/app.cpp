// Application base classes, the dynamic linker and the message switch.
#include "afx/CWnd.h"
#include "arx/session.h"
#include "sim/diag.h"

namespace {
// The one linker for the whole program; it lives in an unnamed namespace, so other files reach it
// only through acrxDynamicLinkerPtr.
AcRxDynamicLinker g_linker;
}

// Every call returns the same address.
AcRxDynamicLinker* acrxDynamicLinkerPtr() { return &g_linker; }

// The appId is taken to be an arxsim::App, and its unlocked flag is set. A null id changes nothing
// and returns false. The three methods that follow work the same way on their own flag.
bool AcRxDynamicLinker::unlockApplication(void* appId) const {
    if (auto* app = static_cast<arxsim::App*>(appId)) app->unlocked = true;
    return appId != nullptr;
}

bool AcRxDynamicLinker::lockApplication(void* appId) const {
    if (auto* app = static_cast<arxsim::App*>(appId)) app->unlocked = false;
    return appId != nullptr;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) const {
    if (auto* app = static_cast<arxsim::App*>(appId)) app->mdiAware = true;
    return appId != nullptr;
}

bool AcRxDynamicLinker::registerAppNotMDIAware(void* appId) const {
    if (auto* app = static_cast<arxsim::App*>(appId)) app->mdiAware = false;
    return appId != nullptr;
}

// Both flags start true, so On_kInitAppMsg unlocks the app and registers it as MDI-aware unless a
// derived class clears a flag before that message arrives.
AcRxDbxApp::AcRxDbxApp() : m_bUnlocked(true), m_bMDIAware(true) {}

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
    // The instance handle is known from the module's start-up.
    if (!m_hdllInstance) m_hdllInstance = AfxGetInstanceHandle();
    // The message packet is passed on as the linker's appId.
    if (m_bUnlocked) acrxDynamicLinker->unlockApplication(pkt);
    if (m_bMDIAware) acrxDynamicLinker->registerAppMDIAware(pkt);
    // Runs after the flags have been applied to the linker.
    RegisterServerComponents();
    return AcRx::kRetOK;
}

// These default handlers do nothing and report success; AcRxArxApp overrides each of them to
// register and remove its commands and LISP functions.
AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }

// Each code is handed to its own handler along with the packet, and the handler's return value is
// passed back unchanged.
AcRx::AppRetCode AcRxDbxApp::acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
    switch (msg) {
    case AcRx::kInitAppMsg: return On_kInitAppMsg(pkt);
    case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(pkt);
    case AcRx::kLoadDwgMsg: return On_kLoadDwgMsg(pkt);
    case AcRx::kUnloadDwgMsg: return On_kUnloadDwgMsg(pkt);
    case AcRx::kInvkSubrMsg: return On_kInvkSubrMsg(pkt);
    case AcRx::kCfgMsg: return On_kCfgMsg(pkt);
    case AcRx::kEndMsg: return On_kEndMsg(pkt);
    case AcRx::kQuitMsg: return On_kQuitMsg(pkt);
    case AcRx::kSaveMsg: return On_kSaveMsg(pkt);
    case AcRx::kDependencyMsg: return On_kDependencyMsg(pkt);
    case AcRx::kNoDependencyMsg: return On_kNoDependencyMsg(pkt);
    case AcRx::kOleUnloadAppMsg: return On_kOleUnloadAppMsg(pkt);
    case AcRx::kPreQuitMsg: return On_kPreQuitMsg(pkt);
    case AcRx::kInitDialogMsg: return On_kInitDialogMsg(pkt);
    case AcRx::kEndDialogMsg: return On_kEndDialogMsg(pkt);
    case AcRx::kNullMsg: return On_kNullMsg(pkt);
    default: return AcRx::kRetOK;  // codes above 15 reach no slot
    }
}

AcRxArxApp::AcRxArxApp(const ArxCommandEntry* commands, size_t commandCount, const ArxLispEntry* lisp,
                       size_t lispCount)
    : m_commands(commands), m_commandCount(commandCount), m_lisp(lisp), m_lispCount(lispCount) {}

// The base runs first so that m_hdllInstance is already set before addCommand passes it on.
AcRx::AppRetCode AcRxArxApp::On_kInitAppMsg(void* pkt) {
    AcRx::AppRetCode result = AcRxDbxApp::On_kInitAppMsg(pkt);
    for (size_t i = 0; i < m_commandCount; ++i) {
        const ArxCommandEntry& e = m_commands[i];
        acedRegCmds->addCommand(e.groupName, e.globalName, e.localName, e.commandFlags, e.handler, e.uiContext, -1,
                                m_hdllInstance);
    }
    return result;
}

AcRx::AppRetCode AcRxArxApp::On_kUnloadAppMsg(void* pkt) {
    AcRx::AppRetCode result = AcRxDbxApp::On_kUnloadAppMsg(pkt);
    // Each command is removed by the same group and global name it was added under, which undoes
    // the init loop.
    for (size_t i = 0; i < m_commandCount; ++i) acedRegCmds->removeCmd(m_commands[i].groupName, m_commands[i].globalName);
    return result;
}

AcRx::AppRetCode AcRxArxApp::On_kLoadDwgMsg(void* pkt) {
    AcRxDbxApp::On_kLoadDwgMsg(pkt);
    for (size_t i = 0; i < m_lispCount; ++i) {
        // The table index i becomes the function code. On_kInvkSubrMsg reads it back with
        // acedGetFunCode, so the order of m_lisp must not change between load and invoke.
        acedDefun(m_lisp[i].name, static_cast<int>(i));
        // acedRegFunc is called only for entries that ask for it; every entry is defined either
        // way.
        if (m_lisp[i].registerFunction) acedRegFunc(m_lisp[i].function, static_cast<int>(i));
    }
    return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxArxApp::On_kUnloadDwgMsg(void* pkt) {
    // The base's result is dropped, and this handler always returns kRetOK.
    AcRxDbxApp::On_kUnloadDwgMsg(pkt);
    for (size_t i = 0; i < m_lispCount; ++i) acedUndef(m_lisp[i].name, static_cast<int>(i));
    return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxArxApp::On_kInvkSubrMsg(void* pkt) {
    AcRxDbxApp::On_kInvkSubrMsg(pkt);
    int code = acedGetFunCode();
    // The code is checked against the table before the call. A negative code, one at or past
    // m_lispCount (code 3 when there are three entries), or an entry with no function is ignored.
    if (code >= 0 && static_cast<size_t>(code) < m_lispCount && m_lisp[code].function) m_lisp[code].function();
    return AcRx::kRetOK;
}
