// Application messages, the dynamic linker and the application base classes.
#pragma once
#include <cstddef>
#include "arx/acadstrc.h"
#include "arx/rxobject.h"

namespace AcRx {
// Hosts send codes beyond the named ones; an int underneath keeps them valid.
enum AppMsgCode : int {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16,
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

typedef void (*AcRxFunctionPtr)();
class AcEdUIContext;

class AcRxDynamicLinker : public AcRxObject {
public:
    bool unlockApplication(void* appId) const;
    bool lockApplication(void* appId) const;
    bool registerAppMDIAware(void* appId) const;
    bool registerAppNotMDIAware(void* appId) const;
};
AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker (acrxDynamicLinkerPtr())

class AcRxDictionary : public AcRxObject {
public:
    AcRxObject* at(const ACHAR* key) const;
};
AcRxDictionary* acrxSysRegistry();
#define ACRX_COMMAND_DOCK L"ACAD_REGISTERED_COMMANDS"

// One command of an application's command table.
struct ArxCommandEntry {
    const ACHAR* groupName;
    const ACHAR* globalName;
    const ACHAR* localName;
    Adesk::Int32 commandFlags;
    AcRxFunctionPtr handler;
    AcEdUIContext* uiContext;
    UINT localNameId;
};

// One AutoLISP function of an application; its index is its position.
struct ArxLispEntry {
    const ACHAR* name;
    int (*function)();
    bool registerFunction;  // acedRegFunc: callable directly
    int nameStringId;       // -1: the name above is used
};

// Base of an application that lives in the drawing database only.
class AcRxDbxApp {
public:
    AcRxDbxApp();
    virtual ~AcRxDbxApp() = default;

    // The message slots, in the order the message switch reaches them.
    virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
    virtual AcRx::AppRetCode On_kLoadDwgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt);
    virtual AcRx::AppRetCode On_kInvkSubrMsg(void* pkt);
    virtual AcRx::AppRetCode On_kCfgMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kEndMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kQuitMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kSaveMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kDependencyMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kNoDependencyMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kPreQuitMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kInitDialogMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kEndDialogMsg(void* pkt) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kNullMsg(void* pkt) { return AcRx::kRetOK; }
    virtual void RegisterServerComponents() = 0;

    // The message switch behind the exported entry point.
    AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);

    HINSTANCE GetModuleInstance() const { return m_hdllInstance; }
    void SetModuleInstance(HINSTANCE instance) { m_hdllInstance = instance; }

protected:
    HINSTANCE m_hdllInstance = nullptr;
    bool m_bUnlocked;
    bool m_bMDIAware;
};

// Base of a full application: adds the command table and the LISP table.
class AcRxArxApp : public AcRxDbxApp {
public:
    AcRxArxApp(const ArxCommandEntry* commands, size_t commandCount, const ArxLispEntry* lisp, size_t lispCount);
    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kLoadDwgMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt) override;
    AcRx::AppRetCode On_kInvkSubrMsg(void* pkt) override;

protected:
    const ArxCommandEntry* m_commands;
    size_t m_commandCount;
    const ArxLispEntry* m_lisp;
    size_t m_lispCount;
};

#define QEV_ARX_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the exported entry point over the one application object.
#define IMPLEMENT_ARX_ENTRYPOINT(appObject)                                                  \
    QEV_ARX_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {        \
        return (appObject).acrxEntryPoint(msg, pkt);                                          \
    }

typedef AcRx::AppRetCode (*AcrxEntryPointFn)(AcRx::AppMsgCode, void*);
typedef int (*AcrxGetApiVersionFn)();
