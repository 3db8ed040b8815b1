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

// Walks a command's answers one prompt at a time. A misfit records the
// Misuse that names the command's prompts so far, all the answers and the
// position where they parted.
class AnswerWalk {
public:
    // `answers` starts with the command's name, which counts as answer 1.
    AnswerWalk(std::string command, const std::vector<Answer>& answers)
        : m_command(std::move(command)), m_answers(answers), m_prompts{"Command"}, m_pos(1) {}
    // The next answer for `prompt` (null when the answers ran out: a misfit).
    const Answer* next(const std::string& prompt);
    bool atEnd() const { return m_pos >= m_answers.size(); }
    // Answers left after the last prompt: a misfit.
    bool checkNoneLeft();
    // Records the misfit at the current answer; `why` ends up in the message.
    void misfit(const std::string& why);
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
int RunZoom(AnswerWalk& walk);
int RunPlot(AnswerWalk& walk);

}  // namespace arxsim
