/*
 * Pumps the thread's messages until a double click arrives, the dialog's window is gone, or 200 ms
 * pass.
 */
#include "ClickWait.h"

ClickWaitResult WaitForSecondClick(HWND dialog) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            if (!::IsWindow(dialog)) return kDialogEnded;
            if (msg.message == WM_LBUTTONDBLCLK) return kDoubleClick;
        }
        // DWORD subtraction keeps the elapsed time right across a tick-count wraparound.
        if (GetTickCount() - start > 200) return kSingleClick;
    }
}
