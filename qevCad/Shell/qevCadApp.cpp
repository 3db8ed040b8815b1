#include "qevCadApp.h"

#include "Commands.h"
#include "DialogRegistry.h"
#include "LispFunctions.h"
#include "PlugInFiles.h"
#include "Resources.h"
#include "SharedTexts.h"

// The host calls this before the first application message and, to detach,
// after the unload message.
QEV_ARX_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_hdllInstance = instance;
        AfxSetInstanceHandle(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // The handle dies with the module: nothing in the process may go on
        // naming it, nor take it for a later load's.
        if (AfxGetInstanceHandle() == instance) AfxSetInstanceHandle(NULL);
        g_hdllInstance = NULL;
    }
    return TRUE;
}

const ArxLispEntry g_LispTable[] = {
    {L"getfilepathname", LispGetFilePathName, true, -1},
};
const size_t g_LispCount = sizeof(g_LispTable) / sizeof(g_LispTable[0]);

CqevCadApp::CqevCadApp() : AcRxArxApp(g_CommandTable, g_CommandCount, g_LispTable, g_LispCount) {}

AcRx::AppRetCode CqevCadApp::On_kInitAppMsg(void* pkt) {
    m_hdllInstance = g_hdllInstance;
    RegisterPlugInResources(m_hdllInstance);
    RegisterPlugInDialogs();  // before the commands that open them exist
    AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(pkt);
    CWnd* frame = acedGetAcadFrame();
    CString title;
    title.Format(L"%s软件开发---%s", L"Ostrel", g_szSlogan);
    frame->SetWindowText(title);
    frame->UpdateWindow();
    acutPrintf(L"%s", g_szLoadMessage);
    return result;
}

AcRx::AppRetCode CqevCadApp::On_kUnloadAppMsg(void* pkt) {
    AcRx::AppRetCode result = AcRxArxApp::On_kUnloadAppMsg(pkt);
    UnregisterPlugInDialogs();
    UnregisterPlugInResources(m_hdllInstance);
    return result;
}

void CqevCadApp::RegisterServerComponents() {}

void PrintAnsi(const char* text) { acutPrintf(L"%s", CString(text).GetString()); }

CqevCadApp g_App;

IMPLEMENT_ARX_ENTRYPOINT(g_App)
