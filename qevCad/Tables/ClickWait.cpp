/*
 * Polls the queue in a busy loop with no sleep between PeekMessage rounds. The dialog check and
 * the double-click check come after each dispatch, because the dispatched message itself may be
 * the double click or the one that destroys the dialog.
 */
#include "ClickWait.h"

ClickWaitResult WaitForSecondClick(HWND dialog, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The host's own loop must still see it.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return kClickQuit;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            if (!::IsWindow(dialog)) return kClickDialogGone;
            if (msg.message == WM_LBUTTONDBLCLK) return kClickDouble;
        }
        if (GetTickCount() - start > ms) return kClickSingle;
    }
}
