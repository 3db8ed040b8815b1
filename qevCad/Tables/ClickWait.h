// The table dialogs tell a single click on their table from a double click
// by waiting a short while for the second click, dispatching whatever
// arrives meanwhile. A message dispatched in the wait may end the dialog
// (its insert or its close): the caller must then touch nothing of it.
#pragma once
#include "StdAfx.h"

enum ClickWaitResult {
    kClickSingle,       // the time passed without a second click
    kClickDouble,       // a WM_LBUTTONDBLCLK was dispatched
    kClickDialogGone,   // the dialog's window was destroyed meanwhile
    kClickQuit,         // the application is quitting; its WM_QUIT is posted again
};

// Takes, translates and dispatches every pending message of the thread until
// more than `ms` milliseconds have passed since the call (unsigned tick
// difference), a double click was dispatched, `dialog` stopped being a
// window, or WM_QUIT arrived.
ClickWaitResult WaitForSecondClick(HWND dialog, DWORD ms = 200);
