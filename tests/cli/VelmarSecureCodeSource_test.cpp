// Where velmar takes the secure code from: a private file, the environment, a prompt that does
// not echo, or the command line with a warning; and what it refuses.
#include "VelmarFixture.h"
#include "cli/ExitCodes.h"
#include "common/Language.h"
#include "common/Messages.h"
#include "driver/sim/SeatStateFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmar;
using namespace velmar::test;

namespace {
class VelmarSecureCodeSource : public VelmarMasterTest {
protected:
    std::string codeFile(const std::string& text, mode_t mode) const
    {
        const std::string path = dir.file("code-" + std::to_string(++m_files));
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    ProcessResult write(std::vector<std::string> codeArguments,
                        std::map<std::string, std::optional<std::string>> environment = {}) const
    {
        std::vector<std::string> arguments{"--lang", "en", "write", master};
        arguments.insert(arguments.end(), codeArguments.begin(), codeArguments.end());
        return velmar(arguments, std::move(environment));
    }

private:
    mutable int m_files = 0;
};

const std::string kWarning = msg::kCliSecureCodeOnCommandLine.in(Language::English);
}  // namespace

TEST_F(VelmarSecureCodeSource, EachSourceGivesTheCodeAndOnlyTheCommandLineWarns)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments{};
        std::map<std::string, std::optional<std::string>> environment{};
        bool warns = false;
    };
    const std::vector<Case> cases = {
        {.name = "private file", .arguments = {"--secure-code-file", codeFile("DD4297\n", 0600)}, .warns = false},
        {.name = "variable", .environment = {{"VELMAR_SECURE_CODE", kFactorySecureCode}}, .warns = false},
        {.name = "dash and variable",
         .arguments = {"--secure-code", "-"},
         .environment = {{"VELMAR_SECURE_CODE", kFactorySecureCode}},
         .warns = false},
        {.name = "command line", .arguments = {"--secure-code", kFactorySecureCode}, .warns = true},
    };
    for (const Case& c : cases) {
        const ProcessResult result = write(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.err.find(kWarning) != std::string::npos, c.warns) << c.name << ": " << result.err;
    }
}

TEST_F(VelmarSecureCodeSource, BadSourcesAreRefusedBeforeTheChipIsTouched)
{
    const std::string open = codeFile("dd4297\n", 0644);
    const std::string tooLong = codeFile(std::string(100, 'd'), 0600);
    std::ignore = ::symlink(codeFile("dd4297", 0600).c_str(), dir.file("link").c_str());
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"readable by others",
         {"--secure-code-file", open},
         std::string(msg::kCliSecureCodeFileRefused.in(Language::English)) + open + ": " +
             msg::kPrivateFileNotPrivate.in(Language::English)},
        {"a symbolic link",
         {"--secure-code-file", dir.file("link")},
         msg::kPrivateFileNotRegular.in(Language::English)},
        {"too large", {"--secure-code-file", tooLong}, msg::kPrivateFileTooLarge.in(Language::English)},
        {"missing", {"--secure-code-file", dir.file("none")}, "No such file"},
        {"not six digits",
         {"--secure-code-file", codeFile("dd42\n", 0600)},
         msg::kCliSecureCodeFormat.in(Language::English)},
        {"both options",
         {"--secure-code", kFactorySecureCode, "--secure-code-file", codeFile("dd4297", 0600)},
         msg::kCliSecureCodeTwoSources.in(Language::English)},
        {"none, and no terminal to ask on", {}, msg::kCliSecureCodeMissing.in(Language::English)},
    };
    const std::string before = sim::formatSeatState(seatState(1), 1);
    for (const Case& c : cases) {
        const ProcessResult result = write(c.arguments);
        EXPECT_EQ(result.exitCode, cli::exitcode::kUsage) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.name << ": " << result.err;
    }
    EXPECT_EQ(sim::formatSeatState(seatState(1), 1), before) << "the chip was touched";
}

namespace {
// velmar on a pseudo-terminal: everything it printed there, and its exit code.
struct TerminalRun {
    std::string screen;
    int exitCode = -1;
};

// Reads what the child prints until `until` appears (or the child closes the terminal).
bool readUntil(int terminal, std::string& screen, const std::string& until)
{
    char buffer[512];
    while (until.empty() || screen.find(until) == std::string::npos) {
        pollfd ready{.fd = terminal, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 120'000) <= 0)
            return false;
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            return until.empty();
        screen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

TerminalRun runOnTerminal(const std::vector<std::string>& arguments, const std::string& typed)
{
    std::vector<char*> argv{const_cast<char*>(VELMAR_EXECUTABLE)};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::unsetenv("VELMAR_SECURE_CODE");
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (child < 0)
        return run;
    if (readUntil(terminal, run.screen, msg::kCliSecureCodePrompt.in(Language::English)))
        std::ignore = ::write(terminal, typed.data(), typed.size());
    readUntil(terminal, run.screen, "");
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}  // namespace

TEST_F(VelmarSecureCodeSource, OnATerminalTheCodeIsAskedForWithoutEcho)
{
    const TerminalRun run = runOnTerminal({"--reader=sim:" + simFolder, "--lang", "en", "write", master},
                                          std::string(kFactorySecureCode) + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_NE(run.screen.find(msg::kCliSecureCodePrompt.in(Language::English)), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find(kFactorySecureCode), std::string::npos) << "the code was echoed: " << run.screen;
}
