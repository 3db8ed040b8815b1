// The programs' command lines, from their tables (sim/commandline.h).
#include "sim/commandline.h"

#include <cstdio>
#include <utility>

#ifndef QEV_VERSION
#error "the build states the project's version as QEV_VERSION"
#endif

namespace sim {

namespace {

// Usage starts a new line before a word that would pass this width, but only once the line holds a
// word besides the "usage: program" lead.
constexpr size_t kWidth = 100;  // columns of the usage before it wraps

// A name with its value word, or the bare name when the value is empty; e.g. "--out" with "FILE"
// gives "--out FILE".
std::string Shown(const std::string& name, const std::string& value) {
    return value.empty() ? name : name + " " + value;
}

}  // namespace

const char* ProjectVersion() { return QEV_VERSION; }

// The returned Take holds a reference to target, so target must outlive parsing; it accepts every
// value, and the last one given wins.
CommandLine::Take CommandLine::Into(std::string& target) {
    return [&target](const std::string& value) {
        target = value;
        return true;
    };
}

CommandLine::CommandLine(std::string program, std::string summary)
    : m_program(std::move(program)), m_summary(std::move(summary)) {}

// Options keep the order they were added in, which sets their place in usage and help; with
// duplicate names, Parse matches the first.
CommandLine& CommandLine::Option(const std::string& name, const std::string& value, const std::string& help,
                                 Take take, int shape) {
    m_options.push_back({name, value, help, std::move(take), shape});
    return *this;
}

// A flag is an option with no value word; Parse calls its take with an empty string, so set runs
// once each time the flag appears.
CommandLine& CommandLine::Flag(const std::string& name, const std::string& help, std::function<void()> set) {
    m_options.push_back({name, "", help, [set = std::move(set)](const std::string&) {
                             set();
                             return true;
                         }});
    return *this;
}

// Parse fills operands by position, in the order they were added.
CommandLine& CommandLine::Operand(const std::string& name, const std::string& help, Take take, bool required) {
    m_operands.push_back({name, "", help, std::move(take), required ? kRequired : kOptional});
    return *this;
}

std::string CommandLine::Usage() const {
    std::vector<std::string> words;
    for (const Entry& o : m_options) {
        std::string word = Shown(o.name, o.value) + (o.shape & kList ? "..." : "");
        if (!(o.shape & kRequired)) word = "[" + word + "]";
        words.push_back(word + (o.shape & kRepeated ? "..." : ""));
    }
    for (const Entry& o : m_operands) words.push_back(o.shape & kRequired ? o.name : "[" + o.name + "]");
    std::string lead = "usage: " + m_program;
    std::string out = lead, line = lead;
    for (const std::string& word : words) {
        // Example: with lead "usage: prog" (11 characters), a word that would end past column 100
        // goes on a new line indented by 11 spaces. The second test keeps an overlong first word
        // on the lead's line.
        if (line.size() + 1 + word.size() > kWidth && line.size() > lead.size()) {
            out += "\n" + std::string(lead.size(), ' ');
            line = std::string(lead.size(), ' ');
        }
        out += " " + word;
        line += " " + word;
    }
    return out + "\n";
}

std::string CommandLine::Help() const {
    std::string out = Usage() + "\n" + m_summary + "\n";
    auto row = [&out](const std::string& left, const std::string& help) {
        std::string l = "  " + left;
        // Help text starts at column 32; a left part of 30 or more characters, after its two-space
        // indent, puts the text on the next line, indented by 32 spaces.
        out += l.size() < 32 ? l + std::string(32 - l.size(), ' ') + help + "\n" : l + "\n" + std::string(32, ' ') + help + "\n";
    };
    if (!m_operands.empty()) out += "\n";
    for (const Entry& o : m_operands) row(o.name, o.help);
    out += "\noptions:\n";
    for (const Entry& o : m_options) row(Shown(o.name, o.value) + (o.shape & kList ? "..." : ""), o.help);
    row("-h, --help", "this text");
    row("--version", "the version");
    return out;
}

// Writes the message and the usage to stderr and returns 2 as the exit status.
int CommandLine::Refuse(const std::string& text) const {
    std::fprintf(stderr, "%s: %s\n%s", m_program.c_str(), text.c_str(), Usage().c_str());
    return 2;
}

// Arguments are handled in order: -1 means go on with the run, 0 follows help or version, and 2 a
// refusal. A refusal met before -h is returned first.
int CommandLine::Parse(int argc, char** argv) const {
    std::vector<bool> given(m_options.size(), false);
    size_t operands = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", m_program.c_str(), ProjectVersion());
            return 0;
        }
        // "-" alone, and any argument not starting with a dash, is an operand.
        if (arg.size() < 2 || arg[0] != '-') {
            if (operands == m_operands.size()) return Refuse("unexpected argument '" + arg + "'");
            const Entry& o = m_operands[operands++];
            if (!o.take(arg)) return Refuse(o.name + " expected, not '" + arg + "'");
            continue;
        }
        size_t k = 0;
        while (k < m_options.size() && m_options[k].name != arg) ++k;
        if (k == m_options.size()) return Refuse("unknown option " + arg);
        const Entry& o = m_options[k];
        given[k] = true;
        // An option without a value word is a flag; its result is ignored.
        if (o.value.empty()) {
            o.take("");
            continue;
        }
        int taken = 0;
        // A list ends at the next option; a single value may look like one.
        while (i + 1 < argc && (!(o.shape & kList) || std::string(argv[i + 1]).rfind("--", 0) != 0)) {
            // Example: a list option given "a b --out x" takes a and b and stops before "--out"; a
            // single-value option takes exactly the next argument, even "-x".
            std::string value = argv[++i];
            if (!o.take(value)) return Refuse(o.name + " takes " + o.value + ", not '" + value + "'");
            ++taken;
            if (!(o.shape & kList)) break;
        }
        // Reached when the option is the last argument, or when a list option is followed directly
        // by another "--" option.
        if (taken == 0) return Refuse(o.name + " needs " + o.value);
    }
    // Required options are checked only after every argument is read, so they may come in any
    // order.
    for (size_t k = 0; k < m_options.size(); ++k)
        if ((m_options[k].shape & kRequired) && !given[k])
            return Refuse(Shown(m_options[k].name, m_options[k].value) + " is missing");
    for (size_t k = operands; k < m_operands.size(); ++k)
        if (m_operands[k].shape & kRequired) return Refuse(m_operands[k].name + " is missing");
    // -1 tells the caller to go on with the run.
    return -1;
}

}  // namespace sim
