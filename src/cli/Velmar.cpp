/*
 * Turns a list of command-line arguments into one command run and its exit code. runVelmar works
 * in two stages: parsing and checking come first, where a CommandError goes to reportEarlyError
 * because the command's Output does not exist yet. Then the command runs, and its exit code and
 * error text go to a single finish call. A LanguageChoice spans both stages, so errors from either
 * follow --lang and the caller's language returns at the end.
 */
#include "cli/Velmar.h"

#include "cli/ExitCodes.h"
#include "common/Language.h"
#include "common/Messages.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace velmar::cli {

namespace {
// An option that every command takes.
bool isGlobal(const std::string& option)
{
    const OptionSpec* spec = findOption(option);
    return spec && spec->global;
}

// An option that findOption does not know is not global, so it passes only if the command lists
// it.
void checkOptions(const Command& command, const Invocation& call)
{
    for (const auto& [option, value] : call.options) {
        if (isGlobal(option))
            continue;
        if (std::find(command.options.begin(), command.options.end(), option) == command.options.end())
            throw CommandError(exitcode::kUsage, msg::kCliOptionNotForCommand + option);
    }
}

int seatOption(const Invocation& call)
{
    const auto text = call.value("--seat");
    if (!text)
        return 1;
    // Without --seat the seat is 1, but a value that does not parse as 1 to 4, such as 5, is a
    // usage error and never falls back to 1.
    const auto seat = parseNumber(*text, 1, 4);
    if (!seat)
        throw CommandError(exitcode::kUsage, msg::kCliBadSeat);
    return static_cast<int>(*seat);
}

// The value of --lang as written ("--lang en" or "--lang=en"), looked for before the arguments
// are parsed so that every message of the run, a usage error included, is in that language.
std::optional<std::string> languageArgument(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        // The first --lang wins. One that is the last argument has no value to take and matches
        // neither form.
        if (arguments[i] == "--lang" && i + 1 < arguments.size())
            return arguments[i + 1];
        // The prefix is 7 characters long, so "--lang=en" gives "en".
        if (arguments[i].starts_with("--lang="))
            return arguments[i].substr(7);
    }
    return std::nullopt;
}

// Sets the language --lang asks for while velmar runs; velmar's caller chose the one before
// (main: the locale's), which is restored at the end. A value that is not a language is a
// usage error.
class LanguageChoice {
public:
    // An unknown language leaves the current one in place and is not reported here, because the
    // object is built outside runVelmar's try block; check() raises the error inside it.
    explicit LanguageChoice(const std::vector<std::string>& arguments)
        : m_before(currentLanguage()), m_written(languageArgument(arguments))
    {
        if (m_written && parseLanguage(*m_written))
            setCurrentLanguage(*parseLanguage(*m_written));
    }
    ~LanguageChoice() { setCurrentLanguage(m_before); }
    LanguageChoice(const LanguageChoice&) = delete;
    LanguageChoice& operator=(const LanguageChoice&) = delete;

    void check() const
    {
        if (m_written && !parseLanguage(*m_written))
            throw CommandError(exitcode::kUsage, msg::kCliBadLanguage + *m_written);
    }

private:
    Language m_before;
    std::optional<std::string> m_written;
};

// Usage errors found before the command's output exists still honour --json when it was given.
bool asksForJson(const std::vector<std::string>& arguments)
{
    // Searches the raw arguments, since parseArguments may have thrown before there was an
    // Invocation to ask.
    return std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
}

int reportEarlyError(const std::vector<std::string>& arguments, const Command* command, std::FILE* out, std::FILE* err,
                     const CommandError& error)
{
    Output output(OutputMode{asksForJson(arguments), false}, out, err);
    // The command is null when the error came before the lookup or the lookup found nothing; the
    // path is then empty.
    output.finish(command ? command->path : "", error.exitCode(), error.what());
    return error.exitCode();
}
}  // namespace

int runVelmar(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, std::FILE* terminal)
{
    Invocation call;
    const Command* command = nullptr;
    std::size_t wordsUsed = 0;
    int seat = 1;
    // Declared before the try block so that it outlives the catch handler, which still reports in
    // the chosen language.
    const LanguageChoice language(arguments);
    try {
        call = parseArguments(arguments);
        language.check();
        if (call.has("--version")) {
            std::fprintf(out, "%s\n", versionText().c_str());
            return exitcode::kSuccess;
        }
        command = findCommand(call.words, &wordsUsed);
        // Tested before the checks below, so --help works without a command, and with an unknown
        // one it prints the general help.
        if (call.has("--help")) {
            std::fputs(command ? commandHelpText(*command).c_str() : helpText().c_str(), out);
            return exitcode::kSuccess;
        }
        // Must precede the next check, whose message reads words.front().
        if (call.words.empty())
            throw CommandError(exitcode::kUsage, msg::kCliNoCommand);
        if (!command)
            throw CommandError(exitcode::kUsage, msg::kCliUnknownCommand + call.words.front());
        checkOptions(*command, call);
        // The words left after the command's own are its operands: 3 words with 2 used leave 1.
        const std::size_t operands = call.words.size() - wordsUsed;
        if (operands < command->minOperands || operands > command->maxOperands)
            throw CommandError(exitcode::kUsage, msg::kCliUsage + commandHelpText(*command));
        seat = seatOption(call);
    } catch (const CommandError& error) {
        return reportEarlyError(arguments, command, out, err, error);
    }

    const OutputMode mode{call.has("--json"), call.has("--quiet")};
    Output output(mode, out, err);
    int exitCode = exitcode::kSuccess;
    std::string error;
    {
        // The inner block destroys the operator before output.finish runs. With --quiet it gets no
        // terminal, so no progress bars are drawn.
        TerminalOperator op(output, mode.quiet ? nullptr : terminal);
        CommandContext context{call,
                               {call.words.begin() + static_cast<std::ptrdiff_t>(wordsUsed), call.words.end()},
                               call.value("--reader").value_or("sim"),
                               seat,
                               output,
                               op};
        try {
            exitCode = command->run(context);
        } catch (const CommandError& failure) {
            exitCode = failure.exitCode();
            error = failure.what();
        } catch (const std::exception& failure) {
            // Exceptions other than CommandError carry no exit code and count as reader failures.
            exitCode = exitcode::kReader;
            error = failure.what();
        }
    }
    output.finish(command->path, exitCode, error);
    return exitCode;
}

}  // namespace velmar::cli
