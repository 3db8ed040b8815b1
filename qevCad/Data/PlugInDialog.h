// What every dialog of the plug-in shares.
#pragma once
#include "StdAfx.h"

// The close path of a modeless dialog: hide the window, destroy it through
// the global pointer, clear the pointer and free the object. A dialog that
// closes itself calls this as the last thing its handler does.
template <class TDialog>
void EndModelessDialog(TDialog*& pDialog) {
    if (!pDialog) return;
    TDialog* pObject = pDialog;
    pDialog->ShowWindow(SW_HIDE);
    pDialog->DestroyWindow();
    pDialog = NULL;
    delete pObject;
}
