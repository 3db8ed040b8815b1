// The settings program's shared routines: error reports through the outside
// error library, the balloon tip that confirms a save, and list splitting.
#pragma once
#include "vcl/Controls.h"

// Shows an error through FaultBook.dll beside the executable.
void CallAddErrorMsgDlg(const String& title, const String& message, int colour, bool flag);
// An empty message shows nothing.
void ShowErrorMsg(const String& message);

// Shows a balloon for `seconds` without blocking the caller: at the centre of
// the control, or at the mouse pointer when there is none. Icons: 0 none,
// 1 information, 2 warning, 3 error (others count as none).
void ShowBalloonTip(TWinControl* control, const String& text, const String& title, int icon, double seconds);
DWORD WINAPI BalloonTipThread(LPVOID parameter);

// Fills the target with the pieces of the text between the delimiters:
// pieces are kept as they are, an empty piece between two delimiters stays,
// a delimiter at the end adds none; at most 1,001 pieces. A blank text gives
// none. Returns the number of pieces.
int SplitString(const String& text, const String& delimiter, TStrings* target);
