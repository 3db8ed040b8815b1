// Message boxes are prompts: each takes a `msgbox` answer from the script.
#include "sim/diag.h"
#include "sim/run.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "win/windows.h"

namespace {

std::vector<win::MessageBoxRecord>& Records() {
    static std::vector<win::MessageBoxRecord> records;
    return records;
}

// The boxes waiting for their answers, innermost last.
std::vector<const win::MessageBoxRecord*>& Waiting() {
    static std::vector<const win::MessageBoxRecord*> waiting;
    return waiting;
}

win::MessageBoxHooks& Hooks() {
    static win::MessageBoxHooks hooks;
    return hooks;
}

struct ButtonSet {
    std::vector<int> answers;
    bool hasCancel;
};

ButtonSet Buttons(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, true};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, true};
    case MB_YESNO: return {{IDYES, IDNO}, false};
    default: return {{IDOK}, false};
    }
}

int DefaultButton(UINT type) {
    ButtonSet set = Buttons(type);
    size_t index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    return index < set.answers.size() ? set.answers[index] : set.answers.front();
}

const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "?";
    }
}

// A program run for a user stops at the box, with no answer acted on; the
// transcript shows the box it stopped at, then the held end comes.
void ShowUnansweredBox(const win::MessageBoxRecord& rec) {
    if (!sim::Settings().endAtMisuse) return;
    sim::Transcript::Get().Write(L"\n[message box: " + rec.caption + L"] " + rec.text + L" -> (no answer)\n");
}

}  // namespace

namespace win {

const std::vector<MessageBoxRecord>& MessageBoxes() { return Records(); }

const MessageBoxRecord* WaitingMessageBox() { return Waiting().empty() ? nullptr : Waiting().back(); }

void SetMessageBoxHooks(const MessageBoxHooks& hooks) { Hooks() = hooks; }

}  // namespace win

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    win::MessageBoxRecord rec;
    rec.text = text ? text : L"";
    rec.caption = caption ? caption : L"Error";
    rec.type = type;
    rec.owner = owner;
    if (!owner && Hooks().activeWindow) rec.owner = Hooks().activeWindow();

    // The box takes the focus before its answer, as the real one does, so an
    // open in-place editor commits first.
    HWND hadFocus = Hooks().takeFocus ? Hooks().takeFocus() : nullptr;

    ButtonSet set = Buttons(type);
    int answer;
    Waiting().push_back(&rec);
    sim::HoldEndAtMisuse();
    std::optional<sim::Step> step =
        sim::Script::Get().TakeAnswer({"msgbox"}, "message box \"" + win::ToUtf8(rec.text) + "\"");
    Waiting().pop_back();
    if (!step) {
        sim::Misuse("win", "unexpected-message-box", "message box without an answer: " + win::ToUtf8(rec.text));
        ShowUnansweredBox(rec);
        answer = set.hasCancel ? IDCANCEL : DefaultButton(type);
    } else {
        std::wstring word = step->verb == "cancel" ? L"cancel" : step->arg;
        answer = word == L"ok" ? IDOK : word == L"cancel" ? IDCANCEL : word == L"yes" ? IDYES : IDNO;
        bool offered = false;
        for (int a : set.answers) offered = offered || a == answer;
        if (!offered) {
            sim::Misuse("win", "answer-not-offered",
                        std::string("message box does not offer '") + AnswerName(answer) + "': " +
                            win::ToUtf8(rec.text));
            ShowUnansweredBox(rec);
            answer = set.hasCancel && answer == IDCANCEL ? IDCANCEL : DefaultButton(type);
        }
    }
    sim::ReleaseEndAtMisuse();
    rec.answer = answer;
    Records().push_back(rec);
    sim::Transcript::Get().Write(L"\n[message box: " + rec.caption + L"] " + rec.text + L" -> " +
                                 win::FromUtf8(AnswerName(answer)) + L"\n");
    if (Hooks().restoreFocus) Hooks().restoreFocus(hadFocus);
    return answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    unsigned cp = sim::Settings().ansiCodePage;
    std::wstring t = text ? win::FromCodePage(text, cp) : L"";
    std::wstring c = caption ? win::FromCodePage(caption, cp) : L"";
    return MessageBoxW(owner, t.c_str(), caption ? c.c_str() : nullptr, type);
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartMsgbox() {
    sim::RegisterModuleHooks({"msgbox", [] { Records().clear(); Waiting().clear(); }, nullptr});
}
