// A single click on a table opens a menu or the query panel, a double click
// opens a cell editor: a click handler waits up to 200 ms for the second
// half, dispatching whatever else arrives meanwhile. Something dispatched in
// that wait may end the dialog itself (the insert button, the close box);
// the handler must then return without touching the dialog again.
#pragma once
#include "StdAfx.h"

enum ClickWaitResult {
    kSingleClick,   // 200 ms passed without a double click
    kDoubleClick,   // a WM_LBUTTONDBLCLK was dispatched
    kDialogEnded,   // a dispatched message destroyed the dialog's window
};

// Dispatches the thread's pending messages for up to 200 ms (by the tick
// count) and tells what ended the wait. `dialog` is the window whose end
// stops the wait.
ClickWaitResult WaitForSecondClick(HWND dialog);
