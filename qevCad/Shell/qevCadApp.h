// The application object: what happens at load and unload, and the LISP table.
#pragma once
#include "StdAfx.h"

class CqevCadApp : public AcRxArxApp {
public:
    CqevCadApp();
    AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
    AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
    void RegisterServerComponents() override;
};

extern CqevCadApp g_App;
extern const ArxLispEntry g_LispTable[];
extern const size_t g_LispCount;

// Prints an 8-bit text on the command line after widening it.
void PrintAnsi(const char* text);
