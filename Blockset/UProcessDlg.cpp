/*
 * A stay-on-top log window, made on first use by ShowProcessDlg and kept afterwards. AddProcessMsg
 * appends each line, sets the progress bar, and numbers red lines as errors, and MarkBracketLinks
 * turns the bracketed text of new lines into rich-edit links. EnableLinkClicks makes the edit
 * report link clicks, which WndProc receives as WM_NOTIFY and opens only for web addresses.
 * Closing clears the log and the error count, and holding Escape while the application handles a
 * message closes the window.
 */
#include "UProcessDlg.h"

TFProcessDlg* FProcessDlg = nullptr;

TFProcessDlg::TFProcessDlg(TComponent* owner) : TForm(owner) {
    Name = L"FProcessDlg";
    Caption = L"正在处理数据...";
    SetBounds(0, 0, 655, 407);
    Color = RGBColor(128, 255, 255);
    FormStyle = fsStayOnTop;
    KeyPreview = true;
    Position = poOwnerFormCenter;
    Font()->Name = L"Tahoma";
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };

    Panel1 = new TPanel(this);
    Panel1->Name = L"Panel1";
    Panel1->SetBounds(0, 0, 649, 65);
    Panel1->SetParent(this);
    Panel1->Align = alTop;
    // Copies the form's colour, so it has to come after Color is set above.
    Panel1->Color = Color;
    Label1 = new TLabel(this);
    Label1->Name = L"Label1";
    Label1->Caption = L"请稍候，系统正在处理数据...";
    Label1->Font()->Color = clBlue;
    Label1->Font()->Style = fsBold;
    Label1->Font()->Height = -21;
    Label1->SetBounds(16, 20, 400, 25);
    Label1->SetParent(Panel1);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->Name = L"StatusBar1";
    StatusBar1->SetBounds(0, 0, 649, 19);
    StatusBar1->SetParent(this);
    StatusBar1->Align = alBottom;

    Panel3 = new TPanel(this);
    Panel3->Name = L"Panel3";
    Panel3->SetBounds(0, 0, 649, 65);
    Panel3->SetParent(this);
    Panel3->Align = alBottom;
    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->Name = L"ProgressBar1";
    ProgressBar1->SetBounds(0, 0, 649, 17);
    ProgressBar1->SetParent(Panel3);
    ProgressBar1->Align = alTop;
    ProgressBar1->Position = 30;
    ProgressBar1->Step = 1;
    Panel2 = new TPanel(this);
    Panel2->Name = L"Panel2";
    Panel2->SetParent(Panel3);
    Panel2->Align = alClient;
    Panel2->Color = RGBColor(128, 255, 255);
    Bt_Exit = new TBitBtn(this);
    Bt_Exit->Name = L"Bt_Exit";
    Bt_Exit->Caption = L"关闭";
    Bt_Exit->Kind = bkCancel;
    // Escape presses the button while the form is active; the click handler closes the form even
    // when it is not shown modally.
    Bt_Exit->Cancel = true;
    Bt_Exit->ModalResult = mrCancel;
    Bt_Exit->SetBounds(540, 8, 90, 28);
    Bt_Exit->SetParent(Panel2);
    Bt_Exit->OnClick = [this](TObject* s) { Bt_ExitClick(s); };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Name = L"PopupMenu1";
    N1 = new TMenuItem(this);
    N1->Name = L"N1";
    N1->Caption = L"保存系统反馈信息";
    N1->OnClick = [this](TObject* s) { N1Click(s); };
    PopupMenu1->Add(N1);

    Re_Msg = new TRichEdit(this);
    Re_Msg->Name = L"Re_Msg";
    Re_Msg->SetParent(this);
    Re_Msg->Align = alClient;
    Re_Msg->PlainText = true;
    Re_Msg->ReadOnly = true;
    Re_Msg->ScrollBars = ssBoth;
    Re_Msg->HideSelection = false;
    Re_Msg->Font()->Name = L"Tahoma";
    Re_Msg->Font()->Charset = GB2312_CHARSET;
    Re_Msg->PopupMenu = PopupMenu1;

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Name = L"SaveDialog1";
    SaveDialog1->DefaultExt = L".rft";
    SaveDialog1->Filter = L"*.rtf";

    ApplicationEvents1 = new TApplicationEvents(this);
    ApplicationEvents1->Name = L"ApplicationEvents1";
    ApplicationEvents1->OnMessage = [this](MSG& m, bool& h) { ApplicationEvents1Message(m, h); };
}

void TFProcessDlg::FormCreate(TObject*) {
    EnableLinkClicks(Re_Msg);
    // Error numbers start again from 1 in a new window and, through FormClose, after each close.
    ErrorCount = 0;
}

void TFProcessDlg::FormClose(TObject*, TCloseAction&) {
    // A reopened window starts with an empty log.
    Re_Msg->Lines()->Clear();
    ErrorCount = 0;
}

void TFProcessDlg::Bt_ExitClick(TObject*) { Close(); }

void TFProcessDlg::BitBtn1Click(TObject*) { Hide(); }

void TFProcessDlg::ApplicationEvents1Message(MSG&, bool&) {
    // Runs for every message the application dispatches; a negative GetKeyState means Escape is
    // down, whichever window has focus.
    if (GetKeyState(VK_ESCAPE) < 0) Close();
}

void TFProcessDlg::N1Click(TObject*) {
    // The suggested file name comes from the current time; nothing is written unless the dialog is
    // confirmed.
    SaveDialog1->FileName = FormatDateTime(L"yyyyMMDD-hhmmss", Now());
    if (SaveDialog1->Execute()) Re_Msg->Lines()->SaveToFile(SaveDialog1->FileName);
}

void TFProcessDlg::WndProc(TMessage& message) {
    if (message.Msg == WM_NOTIFY) {
        // Every WM_NOTIFY carries an NMHDR, but only an EN_LINK notification is an ENLINK, so that
        // cast waits until the code is checked.
        const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
        if (header && header->code == EN_LINK) {
            const auto* link = reinterpret_cast<const ENLINK*>(message.LParam);
            // Only a left-button press on a link in Re_Msg acts; mouse moves and notices from
            // other controls pass through.
            if (link->msg == WM_LBUTTONDOWN && header->hwndFrom == Re_Msg->Handle()) {
                try {
                    // Selecting the link's character range makes SelText the link text.
                    Re_Msg->SelStart = link->chrg.cpMin;
                    Re_Msg->SelLength = link->chrg.cpMax - link->chrg.cpMin;
                    String target = Re_Msg->SelText;
                    // Log lines carry data and error texts: only web
                    // addresses are opened, never a program or a file.
                    if (target.rfind(L"http://", 0) == 0 || target.rfind(L"https://", 0) == 0) {
                        // ShellExecuteA takes ANSI text, hence the conversion.
                        AnsiString a = ToAnsi(target);
                        ShellExecuteA(Handle(), "open", a.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
                    }
                } catch (...) {
                }
            }
        }
    }
    // Every message still reaches the form's own handling, acted on or not.
    TForm::WndProc(message);
}

void ShowProcessDlg(const String& caption, const String& label) {
    // Empty caption or label keep the current texts, so AddProcessMsg's empty arguments only make
    // sure the window exists and is visible.
    if (!FProcessDlg) Application->CreateForm(FProcessDlg);
    if (!caption.empty()) FProcessDlg->Caption = caption;
    if (!label.empty()) FProcessDlg->Label1->Caption = label;
    FProcessDlg->Show();
}

void AddProcessMsg(const String& text, TColor colour, double fraction) {
    ShowProcessDlg(L"", L"");
    // Lets the window repaint and handle clicks during a long loop; an Escape handled here can
    // close and clear the window before the line is added.
    Application->ProcessMessages();
    TFProcessDlg* dlg = FProcessDlg;
    try {
        // A fraction of 0.25 sets position 25; a fraction of 0 hides the bar.
        dlg->ProgressBar1->Position = Round(fraction * 100);
        dlg->ProgressBar1->Visible = fraction > 0;
        TTextAttributes* attributes = dlg->Re_Msg->SelAttributes();
        attributes->Name = L"Tahoma";
        attributes->Charset = GB2312_CHARSET;
        attributes->Color = colour;
        attributes->Size = 8;
        String line = text;
        // Only clRed counts as an error: the line adds to ErrorCount, gets its number unless it is
        // the summary line, and is drawn at size 10 instead of 8.
        if (colour == clRed) {
            ++dlg->ErrorCount;
            if (text.find(L"执行过程中共发生") == String::npos) line = L"第" + IntToStr(dlg->ErrorCount) + L"处错误:" + text;
            attributes->Size = 10;
        }
        // In character positions (one per line break), the unit the marking
        // below searches in.
        GETTEXTLENGTHEX how{GTL_NUMCHARS, 1200};
        // Code page 1200 is UTF-16; start is the length before the new line is added, so the link
        // marking covers only that line.
        int start = static_cast<int>(dlg->Re_Msg->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how)));
        dlg->Re_Msg->Lines()->Add(line);
        dlg->Re_Msg->SelStart = static_cast<int>(dlg->Re_Msg->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how)));
        MarkBracketLinks(dlg->Re_Msg, start);
        dlg->Re_Msg->SetFocus();
    } catch (const Exception&) {
        // The line may be missing; the caller's work goes on.
    }
}

void MarkBracketLinks(TRichEdit* edit, int start) {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, 1200};
    int length = static_cast<int>(edit->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how)));
    // FindText returns the match position or a negative value, and searches only from `start` to
    // the end.
    int open = edit->FindText(L"[", start, length - start, 0);
    while (open >= 0) {
        // Brackets are not nested: in "a[b[c]d]" the link covers "b[c", and the next search starts
        // after the first "]".
        int close = edit->FindText(L"]", open + 1, length - open - 1, 0);
        if (close < 0) break;
        // "[]" has nothing to mark; an empty selection would turn the text
        // typed next into a link.
        if (close > open + 1) {
            edit->SelStart = open + 1;
            edit->SelLength = close - open - 1;
            // Clears any bold or other style before colouring the range.
            edit->SelAttributes()->Style = 0;
            edit->SelAttributes()->Color = clRed;
            CHARFORMAT2W format{};
            format.cbSize = sizeof format;
            format.dwMask = CFM_LINK;
            format.dwEffects = CFE_LINK;
            edit->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        }
        open = edit->FindText(L"[", close + 1, length - close - 1, 0);
    }
    // Leaves no selection; when nothing was marked, the caret stays where the caller put it.
    edit->SelLength = 0;
}

void EnableLinkClicks(TRichEdit* edit) {
    LRESULT mask = edit->Perform(EM_GETEVENTMASK);
    // ENM_LINK is added to the events already reported rather than replacing them.
    edit->Perform(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask | ENM_LINK));
    edit->Perform(EM_AUTOURLDETECT, TRUE);
}
