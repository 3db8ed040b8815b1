// The host's built-in commands: run by acedCommandS with typed answers, and
// ZOOM as a user types it on the command line.
#include "builtin.h"

#include <cmath>
#include <cstdarg>
#include <cwctype>
#include <deque>
#include <sstream>

#include "arx/aced.h"
#include "arx/acedads.h"
#include "arx/drawingsim.h"
#include "arx/editorsim.h"
#include "arx/session.h"
#include "sim/diag.h"
#include "sim/script.h"
#include "sim/transcript.h"
#include "win/unicode.h"

namespace arxsim {
namespace {

std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool CmdEcho() {
    resbuf rb{};
    return acedGetVar(L"CMDECHO", &rb) == RTNORM && rb.resval.rint != 0;
}

// The point halfway between two: halves first where the sum has no number
// (corners at either end of the numbers).
double Halfway(double a, double b) {
    double m = (a + b) / 2;
    return std::isfinite(m) ? m : a / 2 + b / 2;
}

// What a zoom did; all but kShown leave the view as it was.
enum class Zoomed { kShown, kEmpty, kNoArea, kCannotShow };

// The view that shows a world window, as acedSetCurrentView places it.
Zoomed ZoomToWindow(const AcGePoint3d& a, const AcGePoint3d& b) {
    double w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    if (!(w > 0) || !(h > 0)) return Zoomed::kNoArea;
    View v;
    v.center = AcGePoint2d(Halfway(a.x, b.x), Halfway(a.y, b.y));
    v.height = std::max(h, w * kScreenHeight / kScreenWidth);
    return SetView(DatabaseOf(acDocManager->curDocument()), v) ? Zoomed::kShown : Zoomed::kCannotShow;
}

}  // namespace

std::string DescribeAnswer(const Answer& a) {
    switch (a.type) {
        case RTSTR: return "\"" + win::ToUtf8(a.text) + "\"";
        case RTPOINT: return "(" + Number(a.point.x) + "," + Number(a.point.y) + ")";
        case RT3DPOINT: return "(" + Number(a.point.x) + "," + Number(a.point.y) + "," + Number(a.point.z) + ")";
        case RTREAL: return Number(a.real);
        case RTSHORT: return "short " + Number(a.real);
        default: return "type " + std::to_string(a.type);
    }
}

const Answer* AnswerWalk::next(const std::string& prompt) {
    m_prompts.push_back(prompt);
    if (m_pos >= m_answers.size()) {
        misfit("the answers ended before \"" + prompt + "\"");
        return nullptr;
    }
    const Answer* a = &m_answers[m_pos++];
    if (CmdEcho()) HostLogWrite(win::FromUtf8(prompt + ": " + DescribeAnswer(*a)));
    return a;
}

bool AnswerWalk::checkNoneLeft() {
    if (atEnd()) return true;
    ++m_pos;
    misfit("answer " + std::to_string(m_pos) + " " + DescribeAnswer(m_answers[m_pos - 1]) + " is left after the command ended");
    return false;
}

void AnswerWalk::misfit(const std::string& why) {
    m_reason = why;
    std::string prompts, answers;
    for (size_t i = 0; i < m_prompts.size(); ++i) prompts += (i ? " | " : "") + m_prompts[i];
    for (size_t i = 0; i < m_answers.size(); ++i) answers += (i ? ", " : "") + DescribeAnswer(m_answers[i]);
    sim::Misuse("arx", "command-answers",
                m_command + ": " + why + " (answer " + std::to_string(m_pos) + "; prompts: " + prompts +
                    "; answers: " + answers + ")");
}

bool IsWord(const Answer& answer, std::initializer_list<const wchar_t*> words) {
    if (!answer.isText()) return false;
    for (const wchar_t* w : words)
        if (win::FoldCase(answer.text) == win::FoldCase(w)) return true;
    return false;
}

AcGePoint3d AnswerToWorld(const Answer& answer) {
    ads_point u = {answer.point.x, answer.point.y, answer.type == RT3DPOINT ? answer.point.z : 0.0}, w;
    acdbUcs2Wcs(u, w, 0);
    return {w[0], w[1], w[2]};
}

namespace {

// The view that shows the drawing's extents.
Zoomed ZoomToExtents(AcDbDatabase* db) {
    AcGePoint3d lo = db->extmin(), hi = db->extmax();
    if (lo.x > hi.x || lo.y > hi.y) return Zoomed::kEmpty;
    Zoomed zoomed = ZoomToWindow(lo, hi);
    if (zoomed != Zoomed::kNoArea) return zoomed;
    // A drawing of one point or one line along an axis still shows.
    View v = GetView(db);
    v.center = AcGePoint2d(Halfway(lo.x, hi.x), Halfway(lo.y, hi.y));
    return SetView(db, v) ? Zoomed::kShown : Zoomed::kCannotShow;
}

// What the user reads when a zoom leaves the view, and what it returns.
int ViewStays(AnswerSource& answers, Zoomed zoomed, const char* what) {
    if (zoomed == Zoomed::kShown) return RTNORM;
    if (zoomed == Zoomed::kEmpty) {
        answers.nothingToDo("the drawing is empty; the view stays");
    } else if (zoomed == Zoomed::kNoArea) {
        sim::Advisory("arx", "zoom-empty-window", "ZOOM Window: the window has no width or height");
        answers.nothingToDo("the window has no width or height; the view stays");
    } else {
        // Past the largest number, or so small that its scale is: a view of
        // it could not be drawn.
        const std::string why = std::string(what) + " too large or too small for a view to show";
        sim::Advisory("arx", "zoom-not-shown", "ZOOM: " + why);
        answers.nothingToDo(why + "; the view stays");
    }
    return RTERROR;
}

}  // namespace

int RunZoom(AnswerSource& answers) {
    // The prompt offers only what the host takes: a window, All (as Extents) and real time.
    const Answer* option = answers.next("Specify corner of window or [All/Extents/Window] <real time>");
    if (!option) return answers.stopped();
    AcDbDatabase* db = DatabaseOf(acDocManager->curDocument());
    // A window: its two corners after "W", or a first corner given at once.
    if (IsWord(*option, {L"W", L"Window"}) || option->isPoint()) {
        const Answer* p1 = option->isPoint() ? option : answers.next("Specify first corner");
        if (!p1) return answers.stopped();
        if (!p1->isPoint()) return answers.misfit("a corner must be a point"), RTERROR;
        const Answer* p2 = answers.next("Specify opposite corner");
        if (!p2) return answers.stopped();
        if (!p2->isPoint()) return answers.misfit("a corner must be a point"), RTERROR;
        if (!answers.checkNoneLeft()) return RTERROR;
        return ViewStays(answers, ZoomToWindow(AnswerToWorld(*p1), AnswerToWorld(*p2)), "the window is");
    }
    // The stand-in keeps no drawing limits, so All shows what Extents does.
    if (IsWord(*option, {L"E", L"Extents", L"A", L"All"})) {
        if (!answers.checkNoneLeft()) return RTERROR;
        return ViewStays(answers, ZoomToExtents(db), "the drawing's extents are");
    }
    if (IsWord(*option, {L""})) {
        if (!answers.checkNoneLeft()) return RTERROR;
        // Real time: the user moves the view until the command ends.
        for (;;) {
            std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"zoom-view", "zoom-end"}, "ZOOM (real time)");
            if (!step || step->verb == "cancel") return RTCAN;
            sim::Script::Get().SetCurrent(*step);
            if (step->verb == "zoom-end") return RTNORM;
            View v;
            if (step->nums.size() == 3) {
                v.center = AcGePoint2d(step->nums[0], step->nums[1]);
                v.height = step->nums[2];
            }
            if (step->nums.size() != 3 || !SetView(db, v)) {
                sim::Misuse("arx", "zoom-view",
                            "zoom-view takes the view's centre X,Y and its height (above 0), a view the screen can show");
                return RTCAN;
            }
        }
    }
    answers.misfit("ZOOM has no option " + DescribeAnswer(*option));
    return RTERROR;
}

namespace {

// The answers a user types at the host's prompts: `text` for an option,
// `point` for a corner (drawing coordinates, handed on in the current UCS),
// `enter` for the default. Each prompt and answer shows on the command line,
// and so does what stops the command: the user sees it and tries again.
class TypedAnswers : public AnswerSource {
public:
    explicit TypedAnswers(std::string command) : m_command(std::move(command)) {}
    const Answer* next(const std::string& prompt) override {
        std::wstring line = L"\n" + win::FromUtf8(prompt) + L": ";
        std::optional<sim::Step> step = sim::Script::Get().TakeAnswer({"text", "point", "enter"}, m_command);
        if (!step || step->verb == "cancel") {
            sim::Transcript::Get().Write(line + L"*Cancel*");
            return nullptr;
        }
        sim::Script::Get().SetCurrent(*step);
        Answer& a = m_taken.emplace_back();
        if (step->verb == "point") {
            ads_point world = {step->nums[0], step->nums[1], step->nums[2]}, ucs;
            acdbWcs2Ucs(world, ucs, 0);
            a.type = RT3DPOINT;
            a.point = AcGePoint3d(ucs[0], ucs[1], ucs[2]);
            line += win::FromUtf8(Number(step->nums[0]) + "," + Number(step->nums[1]));
        } else {
            a.type = RTSTR;
            a.text = step->verb == "text" ? step->arg : L"";
            line += a.text;
        }
        sim::Transcript::Get().Write(line);
        return &a;
    }
    int stopped() const override { return RTCAN; }
    bool checkNoneLeft() override { return true; }
    void misfit(const std::string& why) override { Say(why); }
    void nothingToDo(const std::string& why) override { Say(why); }

private:
    void Say(const std::string& why) { sim::Transcript::Get().Write(L"\n" + win::FromUtf8(m_command + ": " + why)); }
    std::string m_command;
    std::deque<Answer> m_taken;  // the answers handed out stay where they are
};

void TypedZoom() {
    TypedAnswers answers("ZOOM");
    RunZoom(answers);
}

}  // namespace

TypedCommand FindTypedCommand(const std::wstring& typed) {
    std::wstring name = typed;
    while (!name.empty() && (name[0] == L'_' || name[0] == L'.' || name[0] == L'-' || name[0] == L'\'')) name.erase(0, 1);
    name = win::FoldCase(name);
    if (name == L"zoom" || name == L"z") return TypedZoom;
    return nullptr;
}

// Start-up: what this file adds to the stand-in (called from the module's StartModule).
void StartBuiltin() {
    // The real-time zoom: the user moves the view, then ends the command.
    sim::RegisterVerb({"zoom-view", sim::ArgShape::Numbers, false, {}});
    sim::RegisterVerb({"zoom-end", sim::ArgShape::None, false, {}});
}

}  // namespace arxsim

using namespace arxsim;

int acedCommandS(int type, ...) {
    std::vector<Answer> answers;
    bool badType = false;
    va_list args;
    va_start(args, type);
    for (int t = type; t != RTNONE && t != 0; t = va_arg(args, int)) {
        Answer a;
        a.type = t;
        if (t == RTSTR) {
            const ACHAR* s = va_arg(args, const ACHAR*);
            a.text = s ? s : L"";
        } else if (t == RTPOINT || t == RT3DPOINT) {
            const double* p = va_arg(args, const double*);
            if (p) a.point = AcGePoint3d(p[0], p[1], t == RT3DPOINT ? p[2] : 0.0);
        } else if (t == RTREAL) {
            a.real = va_arg(args, double);
        } else if (t == RTSHORT) {
            a.real = va_arg(args, int);
        } else {
            badType = true;  // the rest of the list cannot be read safely
            break;
        }
        answers.push_back(a);
    }
    va_end(args);

    if (badType) {
        sim::Misuse("arx", "command-answers", "acedCommandS: an answer of a type it does not take");
        return RTERROR;
    }
    if (answers.empty() || !answers[0].isText()) {
        sim::Misuse("arx", "unknown-command", "acedCommandS without a command name");
        return RTERROR;
    }
    std::wstring name = answers[0].text;
    while (!name.empty() && (name[0] == L'_' || name[0] == L'.' || name[0] == L'-')) name.erase(0, 1);
    name = win::FoldCase(name);
    if (name != L"zoom" && name != L"plot") {
        sim::Misuse("arx", "unknown-command", "acedCommandS: the host has no command " + DescribeAnswer(answers[0]));
        return RTERROR;
    }
    if (!acDocManager->curDocument() || !DatabaseOf(acDocManager->curDocument())) return RTERROR;
    if (CurrentContext() == Context::Application)
        sim::Advisory("arx", "command-from-application",
                      "acedCommandS " + win::ToUtf8(name) + " from application context runs in the current drawing");
    AnswerWalk walk(name == L"zoom" ? "ZOOM" : "PLOT", answers);
    return name == L"zoom" ? RunZoom(walk) : RunPlot(walk);
}
