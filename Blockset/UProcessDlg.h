// The progress and message window: a log of coloured lines whose bracketed
// parts are links, a progress bar and a close button; the log can be saved.
#pragma once
#include "vcl/AppEvnts.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"

class TFProcessDlg : public TForm {
public:
    explicit TFProcessDlg(TComponent* owner);

    TPanel* Panel1;
    TLabel* Label1;
    TRichEdit* Re_Msg;
    TPanel* Panel3;
    TProgressBar* ProgressBar1;
    TPanel* Panel2;
    TBitBtn* Bt_Exit;
    TStatusBar* StatusBar1;
    TSaveDialog* SaveDialog1;
    TApplicationEvents* ApplicationEvents1;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;

    // Red lines added since the window was made or last closed.
    int ErrorCount = 0;

    void FormCreate(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void Bt_ExitClick(TObject* sender);
    void BitBtn1Click(TObject* sender);
    void ApplicationEvents1Message(MSG& msg, bool& handled);
    void N1Click(TObject* sender);
    // Opens a clicked web link of the log.
    void WndProc(TMessage& message) override;
};

extern TFProcessDlg* FProcessDlg;

// Makes the window on first use, sets the texts that are given, shows it.
void ShowProcessDlg(const String& caption, const String& label);
// Appends one line in the colour and sets the progress (0 to 1).
void AddProcessMsg(const String& text, TColor colour, double fraction);
// Every bracketed part from `start` on becomes a red link.
void MarkBracketLinks(TRichEdit* edit, int start);
// The rich edit reports link clicks and detects addresses itself.
void EnableLinkClicks(TRichEdit* edit);
