// velmar's bash completion as the build made it, run in bash with bash-completion's helpers:
// commands, options, their values and file operands complete; every command path and every
// option a command takes is offered.
#include "ProcessRunner.h"
#include "cli/Command.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace velmar;
using namespace velmar::test;
using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAreArray;

namespace {

using Words = std::vector<std::string>;

// A command line up to the cursor, and what the completion should offer there.
struct Completion {
    std::string line;
    Words offered;
    bool more = false;  // other words may be offered too
};

// The line's words as bash hands them to a completion function: split at blanks, and at each
// = and :, which are words of their own; a line that ends in a blank adds an empty word.
Words compWords(const std::string& line)
{
    Words words{""};
    for (const char c : line) {
        if (c == ' ') {
            words.emplace_back();
        } else if (c == '=' || c == ':') {
            if (!words.back().empty())
                words.emplace_back();
            words.back() = std::string(1, c);
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    if (words.size() > 1 && words.back().empty() && line.back() != ' ')
        words.pop_back();
    return words;
}

std::string quoted(const std::string& word)
{
    return "'" + word + "'";
}

// Completes each line in one bash, in a folder that holds burn.txt and keys.txt; the words
// offered for each line, in order.
std::vector<Words> complete(const std::vector<std::string>& lines)
{
    TempDir dir;
    writeFile(dir.file("burn.txt"), "");
    writeFile(dir.file("keys.txt"), "");
    std::string script = "source " + quoted(BASH_COMPLETION_HELPERS) + "\nsource " + quoted(VELMAR_BASH_COMPLETION) +
                         "\ncd " + quoted(dir.path()) + R"(
complete_line() {
    COMP_LINE=$1; COMP_POINT=${#COMP_LINE}; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _velmar velmar "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    echo @@
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
    return 0
}
)";
    for (const std::string& line : lines) {
        script += "complete_line " + quoted(line);
        for (const std::string& word : compWords(line))
            script += " " + quoted(word);
        script += "\n";
    }
    writeFile(dir.file("complete.sh"), script);
    const ProcessResult bash = runProcess("/bin/bash", {"--norc", "--noprofile", dir.file("complete.sh")});
    EXPECT_EQ(bash.exitCode, 0) << bash.err;
    std::vector<Words> offered;
    std::istringstream out(bash.out);
    for (std::string word; std::getline(out, word);) {
        if (word == "@@")
            offered.emplace_back();
        else if (!offered.empty())
            offered.back().push_back(word);
    }
    EXPECT_EQ(offered.size(), lines.size()) << bash.err;
    offered.resize(lines.size());
    return offered;
}

void expectOffered(const std::vector<Completion>& cases)
{
    std::vector<std::string> lines;
    for (const Completion& completion : cases)
        lines.push_back(completion.line);
    const std::vector<Words> offered = complete(lines);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].more)
            EXPECT_THAT(offered[i], IsSupersetOf(cases[i].offered)) << cases[i].line;
        else
            EXPECT_THAT(offered[i], UnorderedElementsAreArray(cases[i].offered)) << cases[i].line;
    }
}

}  // namespace

TEST(BashCompletion, SplitsTheLineAsBashDoes)
{
    EXPECT_EQ(compWords("velmar gang "), (Words{"velmar", "gang", ""}));
    EXPECT_EQ(compWords("velmar --seats=1,2 --y"), (Words{"velmar", "--seats", "=", "1,2", "--y"}));
    EXPECT_EQ(compWords("velmar --reader pcsc:"), (Words{"velmar", "--reader", "pcsc", ":"}));
}

TEST(BashCompletion, CompletesCommandsOptionsValuesAndFiles)
{
    expectOffered({
        {"velmar st", {"station"}},
        {"velmar -q re", {"read", "records"}},
        {"velmar records ", {"list", "stats"}, true},
        {"velmar userzone r", {"read"}},
        {"velmar sim i", {"insert"}},
        {"velmar gang --par", {"--parallel"}},
        {"velmar gang burn.txt --seats=1,2 --y", {"--yes"}},
        {"velmar --se", {"--seat"}},
        {"velmar detect --s", {}},
        {"velmar fuse blow ", {"FAB", "CMA", "PER"}},
        {"velmar --seat 2 fuse blow P", {"PER"}},
        {"velmar fuse blow PER ", {}},
        {"velmar sim fault --seat 1 refuse-writes f", {"fail-reads="}},
        {"velmar --lang ", {"zh", "en"}},
        {"velmar --reader ", {"sim", "sim:", "pcsc", "pcsc:"}},
        {"velmar gang --seats ", {"all", "1,2,3,4"}},
        {"velmar sim insert --seat ", {"1", "2", "3", "4"}},
        {"velmar sim insert --type AT88SC12", {"AT88SC12816"}},
        {"velmar write --secure-code ", {"-"}},
        {"velmar userzone read --zone ", {}},
        {"velmar write b", {"burn.txt"}},
        {"velmar write burn.txt ", {}},
        {"velmar read -o b", {"burn.txt"}},
        {"velmar gang burn.txt --diversify=k", {"keys.txt"}},
        {"velmar --reader pcsc:Reader --records r.db gang --seats all b", {"burn.txt"}},
        {"velmar write -- ", {"burn.txt", "keys.txt", "complete.sh"}},
    });
}

// Every command path, word by word, and every option each command takes, from the tables.
TEST(BashCompletion, CoversEveryCommandAndOption)
{
    std::vector<Completion> cases;
    for (const cli::Command& command : cli::commandTable()) {
        const std::string path(command.path);
        const auto lastWord = path.rfind(' ');
        const std::string start = lastWord == std::string::npos ? "" : path.substr(0, lastWord + 1);
        cases.push_back({"velmar " + start, {path.substr(start.size())}, true});
        for (const cli::OptionSpec& option : cli::optionTable())
            if (option.global ||
                std::find(command.options.begin(), command.options.end(), option.name) != command.options.end())
                cases.push_back({"velmar " + path + " " + std::string(option.name), {std::string(option.name)}, true});
        if (command.operand == cli::ValueKind::File)
            cases.push_back({"velmar " + path + " b", {"burn.txt"}});
    }
    expectOffered(cases);
}
