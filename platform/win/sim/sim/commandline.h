// The command line of the stand-in's programs (the host, the forms
// library's launcher, the database tool), read in one place each: a table of
// options ("--name VALUE", flags, lists of values up to the next option) and
// operands, from which the usage and --help are written. -h/--help prints
// the usage on standard output, --version the project's version; an option
// or value the table refuses is named on standard error.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sim {

// The project's version, as the build states it.
const char* ProjectVersion();

class CommandLine {
public:
    // Takes a value; false refuses it (the message names the option and value).
    using Take = std::function<bool(const std::string&)>;
    enum Shape {
        kOptional = 0,
        kRequired = 1,  // must be given
        kRepeated = 2,  // may be given again (usage shows "..."); otherwise the last one counts
        kList = 4,      // takes every argument up to the next option
    };

    // A Take that keeps the value in TARGET.
    static Take Into(std::string& target);

    CommandLine(std::string program, std::string summary);
    // "--name VALUE", VALUE as usage shows it.
    CommandLine& Option(const std::string& name, const std::string& value, const std::string& help, Take take,
                        int shape = kOptional);
    CommandLine& Flag(const std::string& name, const std::string& help, std::function<void()> set);
    // Arguments that are no option, in order.
    CommandLine& Operand(const std::string& name, const std::string& help, Take take, bool required = false);

    // Reads argv[1..argc): -1 when the program is to run with what was
    // taken, else its exit status (0 after --help or --version, 2 after a
    // refusal, which is told on standard error).
    int Parse(int argc, char** argv) const;
    // "PROGRAM: TEXT" and where the options are listed, on standard error;
    // the exit status of a usage error (2), for checks the program makes
    // after Parse.
    int Refuse(const std::string& text) const;
    std::string Usage() const;
    std::string Help() const;

private:
    struct Entry {
        std::string name, value, help;
        Take take;
        int shape = kOptional;
    };
    std::string m_program, m_summary;
    std::vector<Entry> m_options, m_operands;
};

}  // namespace sim
