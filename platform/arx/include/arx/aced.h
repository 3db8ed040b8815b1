// The editor side of the CAD host: command stack, LISP functions, the
// command line, the main window and document locks.
#pragma once
#include <string>
#include <vector>
#include "arx/resbuf.h"
#include "arx/rxapp.h"

class CMDIFrameWnd;

// ---- command stack ---------------------------------------------------------
#define ACRX_CMD_MODAL 0x00000000
// Flags are OR-ed bits; ACRX_CMD_MODAL is zero, so a modal command is one with none of the other
// bits set.
#define ACRX_CMD_TRANSPARENT 0x00000001
#define ACRX_CMD_USEPICKSET 0x00000002
#define ACRX_CMD_REDRAW 0x00000004
#define ACRX_CMD_SESSION 0x00200000

// A command record with public fields. The name accessors return c_str() of the members, so the
// pointers stay valid only while the command lives and its names are unchanged.
class AcEdCommand : public AcRxObject {
public:
    std::wstring groupName;
    std::wstring globalName;
    std::wstring localName;
    Adesk::Int32 flags = 0;
    AcRxFunctionPtr function = nullptr;
    AcEdUIContext* uiContext = nullptr;
    // -1 when the command has no function code.
    int functionCode = -1;
    HINSTANCE resourceInstance = nullptr;
    const ACHAR* globalCmdName() const { return globalName.c_str(); }
    const ACHAR* localCmdName() const { return localName.c_str(); }
    Adesk::Int32 commandFlags() const { return flags; }
    AcRxFunctionPtr functionAddr() const { return function; }
};

class AcEdCommandStack : public AcRxObject {
public:
    // Only the group, the names, the flags and the function are required; the UI context, function
    // code, resource module and command object default to null or -1.
    Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                                 Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* uiContext = nullptr,
                                 int functionCode = -1, HINSTANCE resourceInstance = nullptr,
                                 void* commandObject = nullptr);
    Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName);
    Acad::ErrorStatus removeGroup(const ACHAR* groupName);
    // Look-up as the command line does it: global or local name, case
    // ignored, with or without a leading "_".
    AcEdCommand* lookupCmd(const ACHAR* name) const;
    // Returns const pointers to the commands the stack itself holds.
    std::vector<const AcEdCommand*> commandsOfGroup(const ACHAR* groupName) const;
    // Counts the commands registered across all groups.
    size_t count() const { return m_commands.size(); }

private:
    std::vector<AcEdCommand*> m_commands;
    friend struct ArxCommandStackAccess;
};
// Fetches the ACRX_COMMAND_DOCK entry from the system registry on each use and static_casts it
// without checking its type.
#define acedRegCmds (static_cast<AcEdCommandStack*>(acrxSysRegistry()->at(ACRX_COMMAND_DOCK)))

// ---- LISP functions ----------------------------------------------------------
int acedDefun(const ACHAR* name, int functionCode);
int acedUndef(const ACHAR* name, int functionCode);
// Pairs a C function with a code that acedDefun gives a LISP name; acedGetFunCode then tells which
// code was called.
int acedRegFunc(int (*function)(), int functionCode);
int acedGetFunCode();
resbuf* acedGetArgs();
int acedGetSym(const ACHAR* name, resbuf** value);
int acedPutSym(const ACHAR* name, resbuf* value);
// Each acedRet function sets the result the calling LISP function returns.
int acedRetVoid();
int acedRetNil();
int acedRetStr(const ACHAR* text);
int acedRetInt(int value);
int acedRetReal(ads_real value);

// ---- command line --------------------------------------------------------------
namespace arx {
void PrintToCommandLine(const std::wstring& text);
}

// Formats with afx::FormatW, prints the whole text in one call and returns RTNORM whatever the
// format produced.
template <typename... Args>
int acutPrintf(const ACHAR* format, const Args&... args) {
    arx::PrintToCommandLine(afx::FormatW(format, args...));
    return RTNORM;
}

// ---- main window ------------------------------------------------------------------
CMDIFrameWnd* acedGetAcadFrame();
// The window message number the host uses to keep focus.
#define WM_ACAD_KEEPFOCUS 0x7101

// ---- resource modules -----------------------------------------------------------------
class CAcModuleResourceOverride {
public:
    // Copying is deleted, so each saved m_previous belongs to exactly one object and one
    // destructor.
    explicit CAcModuleResourceOverride(HINSTANCE module = nullptr);
    ~CAcModuleResourceOverride();
    CAcModuleResourceOverride(const CAcModuleResourceOverride&) = delete;
    CAcModuleResourceOverride& operator=(const CAcModuleResourceOverride&) = delete;

private:
    HINSTANCE m_previous;
};

// ---- file navigation dialog ---------------------------------------------------------
// A prompt: answered by a `filenav PATH`, `filenav cancel` or `filenav error` step.
int acedGetFileNavDialog(const ACHAR* title, const ACHAR* defaultName, const ACHAR* extensions,
                         const ACHAR* dialogName, int flags, resbuf** result);
