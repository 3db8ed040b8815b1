/*
 * Turns test-script text into Steps and hands them, in order, to code that asks for input. Verbs
 * are registered with an argument shape. ParseScriptLine trims a line, skips blanks and #
 * comments, folds the verb and checks the argument against that shape. Script::Get is one shared
 * queue: Load and PushLine append to it, Take and Next hand steps out, and TakeAnswer serves
 * prompts, performing queued instant verbs first. StartScript registers the base verbs and a hook
 * pair that clears the queue on reset and reports unused steps at finish.
 */
#include "sim/script.h"

#include <cstdlib>
#include <cwctype>
#include <map>
#include <stdexcept>

#include "sim/diag.h"
#include "sim/run.h"
#include "win/unicode.h"

namespace sim {
namespace {

std::map<std::string, VerbInfo>& Verbs() {
    static std::map<std::string, VerbInfo> verbs;
    return verbs;
}

std::map<std::string, std::function<void(const Step&)>>& InstantVerbs() {
    static std::map<std::string, std::function<void(const Step&)>> verbs;
    return verbs;
}

// The verbs of the host's command line and of every prompt of the editor and
// message boxes; later modules add theirs.

std::wstring TrimBlanks(const std::wstring& s) {
    // Trims only spaces, tabs and carriage returns; any other whitespace is kept.
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == L' ' || s[b] == L'\t' || s[b] == L'\r')) ++b;
    while (e > b && (s[e - 1] == L' ' || s[e - 1] == L'\t' || s[e - 1] == L'\r')) --e;
    return s.substr(b, e - b);
}

// Splits on commas and trims each part. An empty part, as in "1,,2" or an empty text, fails, and
// so does trailing junk: "1, 2.5" gives {1, 2.5}, while "1x" fails.
bool ParseNumbers(const std::wstring& text, std::vector<double>& nums) {
    nums.clear();
    std::string s = win::ToUtf8(text);
    size_t pos = 0;
    while (true) {
        size_t comma = s.find(',', pos);
        std::string part = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        size_t b = part.find_first_not_of(" \t");
        size_t e = part.find_last_not_of(" \t");
        if (b == std::string::npos) return false;
        part = part.substr(b, e - b + 1);
        char* end = nullptr;
        double v = std::strtod(part.c_str(), &end);
        if (end == part.c_str() || *end != '\0') return false;
        nums.push_back(v);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return true;
}

}  // namespace

// Registering a verb again replaces the earlier entry.
void RegisterVerb(const VerbInfo& info) { Verbs()[info.verb] = info; }

void RegisterInstantVerb(const std::string& verb, std::function<void(const Step& step)> perform) {
    // Instant verbs also go into the verb table with a Text shape, so the parser accepts them and
    // they always need an argument.
    RegisterVerb({verb, ArgShape::Text, false, {}});
    InstantVerbs()[verb] = std::move(perform);
}

bool IsInstantVerb(const std::string& verb) { return InstantVerbs().count(verb) != 0; }

bool PerformInstant(const Step& step) {
    auto it = InstantVerbs().find(step.verb);
    if (it == InstantVerbs().end()) return false;
    it->second(step);
    return true;
}

// Line numbers count every physical line, blanks and comments included. Loading stops at the first
// bad line, and steps from earlier lines stay queued.
bool Script::Load(std::istream& in, const std::string& origin, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::optional<Step> step;
        std::string parseError;
        if (!ParseScriptLine(win::FromUtf8(line), number, origin, step, parseError)) {
            error = "line " + std::to_string(number) + ": " + parseError;
            return false;
        }
        if (step) Push(std::move(*step));
    }
    return true;
}

const VerbInfo* FindVerb(const std::string& verb) {
    auto it = Verbs().find(verb);
    return it == Verbs().end() ? nullptr : &it->second;
}

std::vector<VerbInfo> AllVerbs() {
    std::vector<VerbInfo> out;
    for (auto& [k, v] : Verbs()) out.push_back(v);
    return out;
}

bool ParseScriptLine(const std::wstring& raw, int line, const std::string& origin, std::optional<Step>& step,
                     std::string& error) {
    step.reset();
    std::wstring text = TrimBlanks(raw);
    // A # marks a comment only after leading blanks have been trimmed.
    if (text.empty() || text[0] == L'#') return true;
    size_t sp = text.find_first_of(L" \t");
    std::wstring verbW = text.substr(0, sp);
    std::wstring arg = sp == std::wstring::npos ? L"" : TrimBlanks(text.substr(sp + 1));
    // Verbs match case-insensitively through ASCII folding, while the error message quotes the
    // verb as typed.
    std::string verb = win::AsciiFold(win::ToUtf8(verbW));
    const VerbInfo* info = FindVerb(verb);
    if (!info) {
        error = "unknown verb '" + win::ToUtf8(verbW) + "'";
        return false;
    }
    Step s;
    s.verb = verb;
    s.line = line;
    s.origin = origin;
    switch (info->shape) {
    case ArgShape::None:
        if (!arg.empty()) {
            error = "'" + verb + "' takes no argument";
            return false;
        }
        break;
    case ArgShape::Text:
        if (arg.empty()) {
            error = "'" + verb + "' needs an argument";
            return false;
        }
        s.arg = arg;
        break;
    case ArgShape::Word: {
        std::string w = win::AsciiFold(win::ToUtf8(arg));
        // With no allowed words listed, any nonempty word is accepted; otherwise only a listed
        // word is. The stored argument is the folded word.
        bool ok = info->words.empty() ? !w.empty() : false;
        for (const std::string& allowed : info->words)
            if (w == allowed) ok = true;
        if (!ok) {
            std::string list;
            for (const std::string& allowed : info->words) list += (list.empty() ? "" : "|") + allowed;
            error = "'" + verb + "' takes " + (list.empty() ? std::string("a word") : list);
            return false;
        }
        s.arg = win::FromUtf8(w);
        break;
    }
    case ArgShape::Point2or3:
    case ArgShape::Point2:
    case ArgShape::Numbers: {
        bool ok = ParseNumbers(arg, s.nums);
        size_t n = s.nums.size();
        if (info->shape == ArgShape::Point2or3) ok = ok && (n == 2 || n == 3);
        if (info->shape == ArgShape::Point2) ok = ok && n == 2;
        if (!ok) {
            error = "'" + verb + "' needs " +
                    (info->shape == ArgShape::Point2 ? std::string("X,Y")
                     : info->shape == ArgShape::Point2or3 ? std::string("X,Y[,Z]")
                                                          : std::string("numbers separated by commas"));
            return false;
        }
        // A missing Z becomes 0, so "3,4" gives {3, 4, 0}; the raw text is also kept as the
        // argument.
        if (info->shape == ArgShape::Point2or3 && n == 2) s.nums.push_back(0.0);
        s.arg = arg;
        break;
    }
    }
    step = std::move(s);
    return true;
}

Script& Script::Get() {
    static Script script;
    return script;
}

void Script::Push(Step step) {
    if (step.origin.empty()) step.origin = "test";
    m_steps.push_back(std::move(step));
}

void Script::PushLine(const std::wstring& text) {
    std::optional<Step> step;
    std::string error;
    // Lines pushed this way get line number 0 and origin test, and a bad line throws instead of
    // returning an error.
    if (!ParseScriptLine(text, 0, "test", step, error))
        throw std::invalid_argument("bad script line '" + win::ToUtf8(text) + "': " + error);
    if (step) Push(std::move(*step));
}

namespace {
ScriptObserver& Observer() {
    static ScriptObserver observer;
    return observer;
}
}  // namespace

void SetScriptObserver(ScriptObserver observer) { Observer() = std::move(observer); }

std::optional<Step> Script::Take() {
    std::optional<Step> s = Next();
    if (s) ++m_actions;
    // Every step taken counts as an action, but the observer is not told about instant verbs.
    if (s && Observer().action && !IsInstantVerb(s->verb)) Observer().action(*s);
    return s;
}

std::optional<Step> Script::Next() {
    if (Empty()) return std::nullopt;
    // Steps are copied out and stay in the vector; only Clear removes them.
    Step s = m_steps[m_pos++];
    SetCurrent(s);
    return s;
}

// Instant verbs queued ahead of the answer are performed first. The next step is then returned
// only if it is cancel or one of the wanted verbs. Otherwise it stays queued, a misuse is reported
// and nothing is returned. Answers go through Next rather than Take, so they are not counted as
// actions and are not passed to the observer's action callback.
std::optional<Step> Script::TakeAnswer(std::initializer_list<const char*> verbs, const std::string& asker) {
    std::string wanted;
    for (const char* v : verbs) wanted += (wanted.empty() ? "" : "|") + std::string(v);
    if (Observer().question) Observer().question(asker, std::vector<std::string>(verbs.begin(), verbs.end()));
    const Step* next = Peek();
    while (next && IsInstantVerb(next->verb)) {
        std::optional<Step> instant = Take();
        PerformInstant(*instant);
        next = Peek();
    }
    if (next) {
        bool ok = next->verb == "cancel";
        for (const char* v : verbs)
            if (next->verb == v) ok = true;
        if (ok) return Next();
        Misuse("win", "unscripted-prompt",
               asker + " asked for " + wanted + " but script line " + std::to_string(next->line) + " is '" +
                   next->verb + "'");
    } else {
        Misuse("win", "unscripted-prompt", asker + " asked for " + wanted + " but the script is empty");
    }
    return std::nullopt;
}

void Script::Clear() {
    m_steps.clear();
    m_pos = 0;
    m_actions = 0;
    m_currentLine = 0;
    m_currentOrigin.clear();
}

}  // namespace sim

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
namespace sim {
void StartScript() {
    RegisterVerb({"command", ArgShape::Text, true, {}});
    RegisterVerb({"point", ArgShape::Point2or3, false, {}});
    RegisterVerb({"pick", ArgShape::Point2, false, {}});
    RegisterVerb({"text", ArgShape::Text, false, {}});
    RegisterVerb({"cancel", ArgShape::None, false, {}});
    RegisterVerb({"msgbox", ArgShape::Word, false, {"ok", "cancel", "yes", "no"}});
    RegisterVerb({"open", ArgShape::Text, true, {}});
    RegisterVerb({"save", ArgShape::Text, true, {}});
    // On each reset the queue is cleared. At finish, any step not taken is reported as a misuse
    // that names the first one and its line.
    RegisterModuleHooks({"script", [] { Script::Get().Clear(); },
                         [] {
                             Script& s = Script::Get();
                             if (!s.Empty()) {
                                 const Step* next = s.Peek();
                                 Misuse("win", "input-left-over",
                                        std::to_string(s.Remaining()) + " script step(s) left over, the first '" +
                                            next->verb + "' at line " + std::to_string(next->line));
                             }
                         }});
}
}  // namespace sim
