/*
 * Builds the texts velmar prints about itself: its version, the usage of one command, and the full
 * help. The command and option lines are generated from commandTable() and optionTable(), so a
 * command added to the table shows up without a change here. The prose on secure codes, burn files
 * and exit codes is written out by hand and has to be kept in step with the behaviour it
 * describes. The functions only return strings and leave the printing to their caller.
 */
#include "cli/SecureCode.h"
#include "cli/Velmar.h"

#include <algorithm>

#ifndef VELMAR_VERSION
// Fallback for a build that does not define the version itself. A definition from the build must
// expand to a quoted string, because versionText() appends it to a std::string.
#define VELMAR_VERSION "0"
#endif

namespace velmar::cli {

namespace {
// Shared by the help of one command and the full help, so that both show the same syntax.
std::string usageLine(const Command& command)
{
    std::string line = "velmar ";
    line += command.path;
    // Without a synopsis the line ends at the path, with no trailing blank.
    if (!command.synopsis.empty()) {
        line += " ";
        line += command.synopsis;
    }
    return line;
}

// Where an option's help starts, after its name and value.
constexpr std::size_t kOptionHelpColumn = 18;

// An option's lines in the help: its names and value, then its help in a column of its own;
// nothing for an option that only its commands' synopses show.
std::string optionHelpLines(const OptionSpec& option)
{
    if (option.help.empty())
        return {};
    std::string label = "  " + std::string(option.name);
    if (!option.shortName.empty())
        label += ", " + std::string(option.shortName);
    if (!option.valueName.empty())
        label += " " + std::string(option.valueName);
    // At least two blanks follow the label, and a short label is padded to column 18. One of 8
    // characters grows to 18; one of 17 grows to 19, so its help starts a column late rather than
    // touching the name.
    label.resize(std::max(label.size() + 2, kOptionHelpColumn), ' ');
    std::string lines = label;
    // A line break inside the help text is followed by 18 blanks, so the next line starts in the
    // help column even when a long label pushed the first one further right.
    for (const char c : option.help)
        lines += c == '\n' ? "\n" + std::string(kOptionHelpColumn, ' ') : std::string(1, c);
    return lines + "\n";
}
}  // namespace

std::string versionText()
{
    return std::string("velmar ") + VELMAR_VERSION;
}

std::string commandHelpText(const Command& command)
{
    return "Usage: " + usageLine(command) + "\n  " + std::string(command.summary) +
           "\nGlobal options and exit codes: velmar --help\n";
}

std::string helpText()
{
    std::string text =
        "velmar: the command line of VelmarReader, for AT88SC CryptoMemory chips in a four-seat reader.\n"
        "\n"
        "Usage: velmar [global options] COMMAND [arguments]\n"
        "\n"
        "Commands:\n";
    // Commands appear in the order of the table.
    for (const Command& command : commandTable())
        text += "  " + usageLine(command) + "\n      " + std::string(command.summary) + "\n";
    text += "\nGlobal options (anywhere on the line):\n";
    for (const OptionSpec& option : optionTable())
        text += optionHelpLines(option);
    // Starting from a std::string makes each + below a concatenation. The variable's name comes
    // from its constant, so renaming it there also changes the help.
    text += std::string("\n"
                        "The command opens the reader's port, selects the seat and powers the chip, and\n"
                        "powers the chip off and closes the port when it is done, also after a failure.\n"
                        "\n"
                        "Secure code (write password 7): HEX6 is exactly six hex digits. Other users see\n"
                        "--secure-code HEX6 in the process list, so velmar warns about it. Keep it off the\n"
                        "command line: --secure-code-file FILE (a file only its owner can read), or the\n"
                        "environment variable ") +
            kSecureCodeVariable +
            " (also with --secure-code -); a command that needs the\n"
            "code and has none asks for it on a terminal, without showing what is typed.\n"
            "Before presenting it, velmar reads its attempts counter\n"
            "and refuses (exit 4) when the chip has one attempt or none left; --force presents\n"
            "it all the same.\n"
            "\n"
            "Burn files: write and gang refuse (exit 2) a file whose shape check finds a\n"
            "problem other than its line ends (LF without CR, no line end after the last line),\n"
            "naming its line and field; a file whose only fault is its line ends is programmed\n"
            "as its canonical form. They also refuse (exit 2) a file that would lock or re-key\n"
            "every chip: a write attempts counter of 00, the secure code's counter below ff, or\n"
            "passwords and keys holding the fuse byte (a chip read without its secure code);\n"
            "--accept-risks programs it all the same. A lowered counter of another password is\n"
            "only a warning. burnfile check warns of all of these.\n"
            "\n"
            "Exit codes:\n"
            "  0  success\n"
            "  1  a verify mismatch; in a gang run, some seats failed\n"
            "  2  bad usage or a bad file (also a burn file that may not be programmed), or a log\n"
            "     line that could not be written\n"
            "  3  a reader or chip failure, or the reader in use by another program\n"
            "  4  a refused secure code, or an attempts counter with one attempt or none left\n"
            "  5  a chip ended without its log line or its database record (named on stderr)\n"
            "  6  a second SIGINT or SIGTERM ended the run with chips at work: fuses being blown\n"
            "     were finished and recorded first; stderr names every chip whose record is open\n"
            "  130, 143  stopped by SIGINT or SIGTERM once the seat in progress was done\n"
            "In a gang run a seat whose code was refused or whose counter was guarded makes the\n"
            "exit code 4; otherwise any failed seat makes it 1.\n";
    return text;
}

}  // namespace velmar::cli
