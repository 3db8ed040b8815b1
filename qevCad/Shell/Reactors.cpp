/*
 * Document and event reactors that attach themselves only when built with autoAttach and detach in
 * their destructors only if they attached. saveComplete prints a line on every save. For a path
 * containing "AutoSave" whose last four characters are not ".SV$" in any case, it shows those
 * characters in a message box.
 */
#include "Reactors.h"

rdk_DocReactor::rdk_DocReactor(bool autoAttach) {
    if (autoAttach) {
        acDocManager->addReactor(this);
        m_attached = true;
    }
}

rdk_DocReactor::~rdk_DocReactor() {
    if (m_attached) acDocManager->removeReactor(this);
}

void rdk_DocReactor::documentCreated(AcApDocument*) {}

void rdk_DocReactor::documentToBeActivated(AcApDocument*) {
    acutPrintf(L"\nOARXWIZDEBUG - rdk_DocReactor::documentToBeActivated() called.");
}

rdk_EventReactor::rdk_EventReactor(bool autoAttach) {
    if (autoAttach) {
        acrxEvent->addReactor(this);
        m_attached = true;
    }
}

rdk_EventReactor::~rdk_EventReactor() {
    if (m_attached) acrxEvent->removeReactor(this);
}

void rdk_EventReactor::saveComplete(AcDbDatabase*, const ACHAR* actualName) {
    acutPrintf(L"\n保存");
    CString path(actualName);
    if (path.Find(L"AutoSave") >= 0) {
        CString tail = path.Right(4);
        CString upper = tail;
        // The upper-cased copy makes the extension test case-insensitive, while the box shows the
        // original text.
        if (upper.MakeUpper() != L".SV$") MessageBoxW(nullptr, tail, nullptr, MB_OK);
    }
}
