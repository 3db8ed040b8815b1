// The host's built-in commands run by acedCommandS: their typed answers and
// the walk of an answer list against a command's prompts.
#pragma once
#include <string>
#include <vector>
#include "arx/dbmain.h"
#include "arx/resbuf.h"

namespace arxsim {

struct Answer {
    int type = RTNONE;
    std::wstring text;    // RTSTR
    AcGePoint3d point;    // RTPOINT, RT3DPOINT: as given (UCS)
    double real = 0;      // RTREAL, RTSHORT
    bool isText() const { return type == RTSTR; }
    bool isPoint() const { return type == RTPOINT || type == RT3DPOINT; }
};
std::string DescribeAnswer(const Answer& answer);

// Where a command's answers come from, one prompt at a time.
class AnswerSource {
public:
    virtual ~AnswerSource() = default;
    // The answer to `prompt`; null when there is none (the command ends).
    virtual const Answer* next(const std::string& prompt) = 0;
    // What the command returns when `next` gave no answer: RTERROR when the
    // answers ran out, RTCAN when the user pressed Escape.
    virtual int stopped() const = 0;
    // After the last prompt: false when answers are left over.
    virtual bool checkNoneLeft() = 0;
    // An answer that does not fit; `why` ends up in the message.
    virtual void misfit(const std::string& why) = 0;
    // The answers fit, but there is nothing to do (an empty drawing's extents).
    virtual void nothingToDo(const std::string& why) = 0;
};

// Walks the answers a program passed all at once. A misfit records the
// Misuse that names the command's prompts so far, all the answers and the
// position where they parted.
class AnswerWalk : public AnswerSource {
public:
    // `answers` starts with the command's name, which counts as answer 1.
    AnswerWalk(std::string command, const std::vector<Answer>& answers)
        : m_command(std::move(command)), m_answers(answers), m_prompts{"Command"}, m_pos(1) {}
    const Answer* next(const std::string& prompt) override;
    int stopped() const override { return RTERROR; }
    bool atEnd() const { return m_pos >= m_answers.size(); }
    bool checkNoneLeft() override;
    void misfit(const std::string& why) override;
    void nothingToDo(const std::string&) override {}
    const std::string& reason() const { return m_reason; }
    size_t position() const { return m_pos; }  // 1-based number of the answer taken last

private:
    std::string m_command;
    const std::vector<Answer>& m_answers;
    std::vector<std::string> m_prompts;
    size_t m_pos;
    std::string m_reason;
};

// Case-insensitive match of an answer's text against a list of words.
bool IsWord(const Answer& answer, std::initializer_list<const wchar_t*> words);
// A point answer in world coordinates.
AcGePoint3d AnswerToWorld(const Answer& answer);

// The commands: RTNORM, RTCAN or RTERROR.
int RunZoom(AnswerSource& answers);
int RunPlot(AnswerWalk& walk);

// The host's own command typed on the command line under NAME (its aliases
// and prefixes taken), or null when the host has none of that name.
using TypedCommand = void (*)();
TypedCommand FindTypedCommand(const std::wstring& name);

}  // namespace arxsim
