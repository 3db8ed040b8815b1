// session_reference [--check] [--root DIR] [--build DIR]
// Writes the reference part of docs/session-scripts.md: every dialog of the
// plug-in with its caption, its controls and how it is opened, and each
// command with the questions it asks in order and the popup menus shown.
// The controls come from the resources the loaded plug-in registers; how a
// dialog is opened (DoModal or Create), the questions and the menus are
// what the sessions of examples/ and tests/e2e/ meet when they run, each on
// fresh copies as the main job runs them. --check writes nothing and fails when the
// document differs. DIR defaults: the working folder for the source tree,
// the tool's own build folder for the built plug-in and the sample database.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ado/adosim.h"
#include "document_section.h"
#include "afx/CMenu.h"
#include "afx/resources.h"
#include "afx/user.h"
#include "afx/windowsim.h"
#include "arx/aced.h"
#include "arx/editorsim.h"
#include "arx/session.h"
#include "excel/excelsim.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "sim/commandline.h"
#include "sim/run.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "win/unicode.h"

namespace fs = std::filesystem;

namespace {

const char* const kBegin = "<!-- reference: begin (written by tools/session_reference: build/bin/session_reference) -->";
const char* const kEnd = "<!-- reference: end -->";
const char* const kClock = "2024-03-05T09:07:02";

// Steps that name a dialog and a control at the start of their argument
// (`close` and `sendcommand` name only a dialog).
const std::set<std::string> kTargetVerbs = {
    "click", "tick", "type", "settext", "choose", "dropdown", "closeup", "dblclick-item", "key", "click-cell",
    "dblclick-cell", "click-below", "hover-cell", "dblclick-below", "check-row", "scroll", "resize-column"};

struct Question {
    std::string when;    // the user's action it comes from
    std::string answer;  // the verbs that answer it
    std::string prompt;
    bool operator==(const Question&) const = default;
};

struct Menu {
    UINT dialog;
    std::vector<std::string> items;
    bool operator==(const Menu&) const = default;
};

// A message box met: where, its text, the buttons it offers.
struct Box {
    std::string when;
    std::string text;
    std::string buttons;
    bool operator==(const Box&) const = default;
};

struct CommandSeen {
    std::vector<UINT> opens;
    std::vector<Question> questions;
    std::vector<Menu> menus;
    std::vector<Box> boxes;
};

// A dialog template and its controls, kept apart from the module that
// registered them (it is closed after each run).
struct Control {
    UINT id;
    std::wstring windowClass, text;
    DWORD style;
};
struct Dialog {
    std::wstring caption;
    std::vector<Control> controls;
};

struct DialogSeen {
    bool modal = false;
    std::string command;  // the first command it was seen under
    UINT from = 0;        // the dialog whose control opened it, when one did
};

struct Recorder {
    std::map<std::string, CommandSeen> commands;
    std::map<UINT, DialogSeen> dialogs;
    std::map<UINT, Dialog> templates;
    std::vector<std::string> commandNames;  // as registered
    // During a run.
    bool stopped = false;  // the run has ended at a refused step: nothing after it counts
    std::string command;
    std::string when;
    UINT actionDialog = 0;
    // Popup menus and file dialogs are recorded once answered: the n-th
    // asked is the n-th record.
    struct Pending {
        size_t record;
        std::string command;
        UINT dialog;
        Question question;
    };
    size_t menusAsked = 0, fileDialogsAsked = 0, boxesAsked = 0;
    std::vector<Pending> pendingMenus, pendingFileDialogs, pendingBoxes;
};

Recorder& Recorded() {
    static Recorder r;
    return r;
}

template <class T>
void AddOnce(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

std::string Utf8(const wchar_t* text) { return text ? win::ToUtf8(text) : std::string(); }

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    size_t first = s.find_first_not_of(" \n");
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The last line the command line shows: the prompt just printed.
std::string LastLine() {
    std::string text = Trim(sim::Transcript::Get().Text());
    size_t nl = text.rfind('\n');
    return Trim(nl == std::string::npos ? text : text.substr(nl + 1));
}

// An edit or a combo box has no caption: the label before it says what it holds.
bool TakesLabel(const Control& c) { return c.text.empty() && (c.windowClass == WC_EDIT || c.windowClass == WC_COMBOBOX); }

// How a control is named in this document: its caption, else the label
// before it in the template (in backquotes, empty when neither).
std::string ControlName(const Dialog& dialog, UINT id) {
    std::wstring label;
    for (const Control& c : dialog.controls) {
        if (c.id == id && c.id != 0xFFFF) {
            if (!c.text.empty()) return "`" + win::ToUtf8(c.text) + "`";
            return TakesLabel(c) && !label.empty() ? "after `" + win::ToUtf8(label) + "`" : "";
        }
        if (c.windowClass == WC_STATIC && !c.text.empty()) label = c.text;
    }
    return "";
}

void OnAction(const sim::Step& step) {
    Recorder& r = Recorded();
    if (r.stopped) return;
    r.actionDialog = 0;
    if (step.verb == "command") {
        AcEdCommand* c = acedRegCmds->lookupCmd(step.arg.c_str());
        r.command = c ? Utf8(c->globalCmdName()) : std::string();
        r.when = "the command";
        return;
    }
    r.when = "`" + step.verb + "`";
    if (!kTargetVerbs.count(step.verb)) return;
    std::wstring rest;
    HWND target = afx::user::StepTarget(step, rest);
    UINT dialog = target ? afx::TemplateOfWindow(target) : 0;
    auto t = r.templates.find(dialog);
    if (t == r.templates.end()) return;
    r.actionDialog = dialog;
    UINT id = static_cast<UINT>(GetDlgCtrlID(target));
    std::string name = ControlName(t->second, id);
    r.when = "`" + step.verb + "` " + std::to_string(id) + (name.empty() ? "" : " (" + name + ")") + " in #" +
             std::to_string(dialog);
}

void OnQuestion(const std::string& asker, const std::vector<std::string>& verbs) {
    Recorder& r = Recorded();
    bool menu = asker == "popup menu", fileDialog = asker == "file dialog";
    bool box = !verbs.empty() && verbs[0] == "msgbox";
    size_t menuIndex = menu ? r.menusAsked++ : 0, fileIndex = fileDialog ? r.fileDialogsAsked++ : 0;
    size_t boxIndex = box ? r.boxesAsked++ : 0;
    auto c = r.commands.find(r.command);
    if (r.stopped || c == r.commands.end() || verbs.empty()) return;
    if (box) {
        r.pendingBoxes.push_back({boxIndex, r.command, r.actionDialog, Question{r.when, "", ""}});
        return;
    }
    std::string answer;
    for (const std::string& v : verbs) answer += (answer.empty() ? "`" : ", `") + v + "`";
    if (verbs[0] == "select-window") answer = "a `select-...` step";
    Question q{r.when, answer, ""};
    if (asker == "acedEntSel" || asker == "acedGetPoint" || asker == "acedGetCorner") {
        q.prompt = LastLine();
    } else if (asker == "acedSSGet") {
        q.prompt = "Select objects:";
    } else if (menu) {
        q.prompt = "a popup menu (below)";
        r.pendingMenus.push_back({menuIndex, r.command, r.actionDialog, q});
    } else if (fileDialog) {
        r.pendingFileDialogs.push_back({fileIndex, r.command, r.actionDialog, q});
        return;
    }
    AddOnce(c->second.questions, q);
}

void OnDialog(UINT id, bool modal) {
    Recorder& r = Recorded();
    if (r.stopped || !r.commands.count(r.command)) return;
    DialogSeen& d = r.dialogs[id];
    if (d.command.empty()) {
        d.modal = modal;
        d.command = r.command;
        if (r.actionDialog != id) d.from = r.actionDialog;
    }
    AddOnce(r.commands[r.command].opens, id);
}

bool CopyFolder(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

// A box's lines in one table cell.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : Trim(text)) out += c == '\n' ? std::string(" ") : std::string(1, c);
    return out;
}

// The answers a message box of this type offers, as `msgbox` gives them.
std::string Buttons(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL: return "`ok`, `cancel`";
    case MB_YESNOCANCEL: return "`yes`, `no`, `cancel`";
    case MB_YESNO: return "`yes`, `no`";
    default: return "`ok`";
    }
}

// One session in a folder of its own, as the main job runs it; false when it
// fails, unless it is meant to end at a refused step.
bool RunExample(const fs::path& script, bool refused, const fs::path& root, const fs::path& build, const fs::path& sandbox,
                std::string& error) {
    fs::create_directories(sandbox / "plugin");
    fs::create_directories(sandbox / "out");
    for (const auto& entry : fs::directory_iterator(root / "support"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), sandbox / "plugin" / entry.path().filename());
    fs::copy_file(build / "plugin" / "UdqevCad.arx", sandbox / "plugin" / "UdqevCad.arx");
    if (!CopyFolder(build / "data" / "ShopServer", sandbox / "ShopServer", error)) return false;
    fs::create_directory_symlink(root / "examples", sandbox / "examples");
    fs::current_path(sandbox);

    sim::RunSettings settings;
    settings.drives[L'F'] = sim::DriveMapping{(sandbox / "out").string(), false, L""};
    settings.values[excelsim::kOutputFolderSetting] = (sandbox / "out").string();
    settings.values[excelsim::kAutomationLogSetting] = "off";
    settings.spoolFolder = (sandbox / "out" / "spool").string();
    adosim::AddServer(settings, "ShopServer", (sandbox / "ShopServer").string());
    sim::PinWallClock(settings, kClock);
    // As qevhost, the run ends at the first refused step: the rest of the
    // script is dropped and what the stand-in does on is not recorded.
    settings.endAtMisuse = [] {
        Recorded().stopped = true;
        sim::Script::Get().Clear();
    };
    sim::Run run(settings);
    Recorder& r = Recorded();
    r.stopped = false;
    r.command.clear();
    r.when.clear();
    r.menusAsked = r.fileDialogsAsked = r.boxesAsked = 0;
    r.pendingMenus.clear();
    r.pendingFileDialogs.clear();
    r.pendingBoxes.clear();
    {
        host::Host host;
        arxsim::NewDocument();
        if (!host.LoadModule((sandbox / "plugin" / "UdqevCad.arx").string(), error)) return false;
        host.StartApp();
        if (r.commandNames.empty()) {
            for (const AcEdCommand* c : acedRegCmds->commandsOfGroup(nullptr)) {
                r.commandNames.push_back(Utf8(c->globalCmdName()));
                r.commands[r.commandNames.back()];
            }
            if (const afx::ResourceTable* table = afx::RegisteredResources(host.App()->module))
                for (const afx::DialogTemplate& t : table->dialogs) {
                    Dialog& d = r.templates[t.id];
                    d.caption = t.caption ? t.caption : L"";
                    for (const afx::DialogItem& item : t.items)
                        d.controls.push_back({item.id, item.windowClass ? item.windowClass : L"",
                                              item.text ? item.text : L"", item.style});
                }
        }
        std::ifstream in(script);
        std::string scriptError;
        if (!host.RunScript(in, script.filename().string(), scriptError)) error = scriptError;
        const std::vector<afx::PopupRecord>& popups = afx::PopupMenus();
        for (const Recorder::Pending& p : r.pendingMenus) {
            if (p.record >= popups.size()) continue;
            Menu m{p.dialog, {}};
            for (const std::wstring& item : popups[p.record].items) m.items.push_back(win::ToUtf8(item));
            AddOnce(r.commands[p.command].menus, m);
        }
        const std::vector<arxsim::FileNavRecord>& files = arxsim::FileNavDialogs();
        for (Recorder::Pending& p : r.pendingFileDialogs) {
            if (p.record >= files.size()) continue;
            p.question.prompt = "a file dialog: " + win::ToUtf8(files[p.record].title);
            AddOnce(r.commands[p.command].questions, p.question);
        }
        const std::vector<win::MessageBoxRecord>& boxes = win::MessageBoxes();
        for (const Recorder::Pending& p : r.pendingBoxes) {
            if (p.record >= boxes.size()) continue;
            AddOnce(r.commands[p.command].boxes,
                    Box{p.question.when, OneLine(win::ToUtf8(boxes[p.record].text)), Buttons(boxes[p.record].type)});
        }
        host.UnloadApp();
    }
    // The sessions run clean (or end where they mean to) in the tests:
    // anything else here would leave the reference short.
    for (const sim::DiagEntry& e : run.Finish()) error += (error.empty() ? "" : "\n") + sim::FormatDiag(e);
    if (refused) error.clear();
    if (!error.empty()) error = script.string() + ": " + error;
    return error.empty();
}

std::string Kind(const Control& item) {
    const std::wstring& cls = item.windowClass;
    if (cls == WC_BUTTON) {
        switch (item.style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON: return "button (default)";
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return "check box";
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return "radio button";
        case BS_GROUPBOX: return "group box";
        default: return "button";
        }
    }
    if (cls == WC_EDIT) return "edit";
    if (cls == WC_COMBOBOX) return (item.style & 0x3) == CBS_DROPDOWNLIST ? "drop-down list" : "combo box";
    if (cls == WC_LISTBOX) return "list box";
    if (cls == WC_LISTVIEW) return "list view";
    if (cls == WC_STATIC) return "label";
    return win::ToUtf8(cls);
}

std::string Cell(std::string text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// ", from #ID" when a control of another dialog opened it.
std::string Opener(const DialogSeen& d) {
    return d.from ? ", from #" + std::to_string(d.from) : "";
}

std::string Reference() {
    Recorder& r = Recorded();
    std::ostringstream out;
    out << "## Commands\n\n"
           "What each command of the plug-in asks, in order, as the sessions of `examples/` and `tests/e2e/` meet\n"
           "it (the ones that run on the sample database, as the main job's do; `cancel` answers each as Escape):\n"
           "the dialogs it opens, then every question and the step that answers it, the popup menus its\n"
           "dialogs show, with the item ids `menu ID` chooses, and the message boxes the sessions meet with\n"
           "the answers each offers (`msgbox`; a box comes as the data has it, so its numbers are the\n"
           "session's). What each answer does is under [Message boxes](#message-boxes-and-what-their-answers-do).\n";
    for (const std::string& name : r.commandNames) {
        const CommandSeen& c = r.commands[name];
        out << "\n### `" << name << "`\n";
        if (c.opens.empty() && c.questions.empty()) out << "\nNo session asks anything of it.\n";
        if (!c.opens.empty()) out << "\n";
        for (UINT id : c.opens)
            out << "Opens #" << id << " `" << win::ToUtf8(r.templates[id].caption) << "` ("
                << (r.dialogs[id].modal ? "modal" : "modeless") << Opener(r.dialogs[id]) << ").\n";
        if (!c.questions.empty()) {
            out << "\n| asked at | answered by | prompt |\n|---|---|---|\n";
            for (const Question& q : c.questions)
                out << "| " << Cell(q.when) << " | " << q.answer << " | " << Cell(q.prompt) << " |\n";
        }
        for (const Menu& m : c.menus) {
            out << "\nA popup menu of #" << m.dialog << ":\n\n";
            for (const std::string& item : m.items) out << "    " << item << "\n";
        }
        if (!c.boxes.empty()) {
            out << "\n| message box at | text | answers |\n|---|---|---|\n";
            for (const Box& b : c.boxes)
                out << "| " << Cell(b.when) << " | " << Cell(b.text) << " | " << b.buttons << " |\n";
        }
    }
    out << "\n## Dialogs\n\n"
           "Every dialog of the plug-in's resources: `#ID`, its caption (what a step names it by), how it is\n"
           "opened (a modal dialog holds its command until it is closed; a modeless one stays open after it\n"
           "and is served by the host's loop), and its controls in tab order with the label before a control\n"
           "that has no caption of its own. A control's id names it in every step; a caption does too.\n";
    for (auto& [id, t] : r.templates) {
        out << "\n### #" << id << " `" << win::ToUtf8(t.caption) << "`\n\n";
        auto seen = r.dialogs.find(id);
        if (seen == r.dialogs.end())
            out << "No session opens it.\n";
        else
            out << (seen->second.modal ? "Modal" : "Modeless") << ", opened by `" << seen->second.command << "`"
                << Opener(seen->second) << ".\n";
        out << "\n| id | kind | caption |\n|---|---|---|\n";
        for (const Control& item : t.controls) {
            if (item.id == 0xFFFF) continue;
            std::string kind = Kind(item), caption = ControlName(t, item.id);
            if (caption.rfind("after", 0) == 0) caption = "(" + caption + ")";
            if (!(item.style & WS_VISIBLE)) kind += ", hidden";
            if (item.style & WS_DISABLED) kind += ", disabled";
            out << "| " << item.id << " | " << kind << " | " << Cell(caption) << " |\n";
        }
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string rootArg = ".", buildArg = fs::canonical("/proc/self/exe").parent_path().parent_path().string();
    sim::CommandLine line("session_reference",
                          "Writes the reference part of docs/session-scripts.md (dialogs, commands' questions, "
                          "popup menus) from the built plug-in and the sessions it runs.");
    line.Flag("--check", "write nothing; exit 1 when the document is out of date", [&] { check = true; })
        .Option("--root", "DIR", "the source tree (default: the working folder)", sim::CommandLine::Into(rootArg))
        .Option("--build", "DIR", "the build folder (default: the tool's own)", sim::CommandLine::Into(buildArg));
    if (int status = line.Parse(argc, argv); status >= 0) return status;
    const fs::path root = fs::absolute(rootArg), build = fs::absolute(buildArg);
    DocumentSection section{root / "docs" / "session-scripts.md", "session_reference", kBegin, kEnd};
    if (!section.Read()) return 2;

    host::StartPlatform();
    sim::SetScriptObserver({OnAction, OnQuestion});
    afx::SetDialogObserver(OnDialog);
    // The main job's sessions, then the test sessions that run as the main
    // job's do (NAME.expect: "sandbox:"), ending where they mean to.
    std::vector<std::pair<fs::path, bool>> scripts;  // the script, whether it ends at a refused step
    for (const char* folder : {"examples", "tests/e2e"}) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(root / folder))
            if (entry.path().extension() == ".script") found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        for (const fs::path& script : found) {
            std::ifstream expect(fs::path(script).replace_extension(".expect"));
            bool sandbox = std::string(folder) == "examples", refused = false;
            for (std::string line; std::getline(expect, line);) {
                if (line.rfind("sandbox:", 0) == 0) sandbox = true;
                if (line.rfind("exit:", 0) == 0) refused = line.find('1') != std::string::npos;
            }
            if (sandbox) scripts.push_back({script, refused});
        }
    }
    fs::path scratch = fs::temp_directory_path() / ("session-reference-" + std::to_string(getpid()));
    std::string reference, error;
    bool ok = true;
    for (auto& [script, refused] : scripts) {
        if (!RunExample(script, refused, root, build, scratch / script.stem(), error)) {
            ok = false;
            break;
        }
    }
    fs::current_path(root);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!ok) {
        std::fprintf(stderr, "session_reference: %s\n", error.c_str());
        return 2;
    }
    return section.Write(Reference(), check);
}
