// The simulated user: one ordered input script per run. Every question the
// platform asks (command line, picks, points, message boxes, dialog input)
// takes its answer from here; the stand-in never invents input.
#pragma once
#include <functional>
#include <initializer_list>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Step {
    std::string verb;          // "command", "point", "pick", "text", "cancel", "msgbox", ...
    std::wstring arg;          // the rest of the line, or the word of a word verb
    std::vector<double> nums;  // numbers of point-like verbs
    int line = 0;              // script line (1-based), 0 when pushed by a test
    std::string origin;        // script file name or "test"
};

// How a verb's argument is read from a script line.
enum class ArgShape { None, Text, Word, Point2or3, Point2, Numbers };

struct VerbInfo {
    std::string verb;
    ArgShape shape;
    bool hostAction;           // consumed by the host's main loop, not by a prompt
    std::vector<std::string> words;  // allowed words for ArgShape::Word (empty: any)
};

// Modules register the verbs they understand; the parser knows nothing else.
void RegisterVerb(const VerbInfo& info);
const VerbInfo* FindVerb(const std::string& verb);
std::vector<VerbInfo> AllVerbs();

// Steps performed the moment they are met, wherever the script stands: by
// the loops waiting for input and by every question before it takes its
// answer (a picture of the screen while a message box waits, for instance).
// Registering one registers its verb, with a text argument.
void RegisterInstantVerb(const std::string& verb, std::function<void(const Step& step)> perform);
bool IsInstantVerb(const std::string& verb);
// Performs the instant step; false when its verb is not one.
bool PerformInstant(const Step& step);

// Parses one script line. Returns false with a message on a malformed line.
// Blank lines and lines whose first non-blank character is '#' give no step.
bool ParseScriptLine(const std::wstring& text, int line, const std::string& origin,
                     std::optional<Step>& step, std::string& error);

// What a tool that lists a program's questions is told: each step taken as
// the user's own action (not an instant one), and each question as it is
// asked (who asks, the verbs that answer it). Nothing changes for the run.
struct ScriptObserver {
    std::function<void(const Step& step)> action;
    std::function<void(const std::string& asker, const std::vector<std::string>& verbs)> question;
};
void SetScriptObserver(ScriptObserver observer);

class Script {
public:
    static Script& Get();

    void Push(Step step);
    void PushLine(const std::wstring& text);  // for tests: parse and push, aborting on error
    // Reads a whole script (UTF-8 lines) and pushes its steps. False at the
    // first malformed line, with the error naming it.
    bool Load(std::istream& in, const std::string& origin, std::string& error);
    bool Empty() const { return m_pos >= m_steps.size(); }
    const Step* Peek() const { return Empty() ? nullptr : &m_steps[m_pos]; }
    // Takes the next step unconditionally (the host's main loop).
    std::optional<Step> Take();
    // A prompt takes its answer: instant steps before it are performed, then
    // the next step must be one of `verbs`, or "cancel". Otherwise (or with no step left) records the Misuse
    // "unscripted prompt", consumes nothing and returns nullopt; the caller
    // then answers as cancel.
    std::optional<Step> TakeAnswer(std::initializer_list<const char*> verbs, const std::string& asker);
    // How many steps were taken as the user's own actions (Take), not as
    // answers to a question (TakeAnswer): what happens between two of them
    // is one action of the user's.
    unsigned long long Actions() const { return m_actions; }
    // The line of the step served last, for diagnostics.
    int CurrentLine() const { return m_currentLine; }
    const std::string& CurrentOrigin() const { return m_currentOrigin; }
    void SetCurrent(const Step& step) { m_currentLine = step.line; m_currentOrigin = step.origin; }
    size_t Remaining() const { return m_steps.size() - m_pos; }
    void Clear();

private:
    std::optional<Step> Next();
    std::vector<Step> m_steps;
    size_t m_pos = 0;
    unsigned long long m_actions = 0;
    int m_currentLine = 0;
    std::string m_currentOrigin;
};

}  // namespace sim
