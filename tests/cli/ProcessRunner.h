// Runs a program as a child process with a chosen environment and captures what it writes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmar::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs program with arguments; the environment is this process's, with each variable of
// changes set (a value) or removed (nothing). Standard input is /dev/null.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& changes = {});

// The same with the child's standard output and error on a pseudo-terminal, as in an
// interactive shell; out holds everything it wrote there, err stays empty.
ProcessResult runInTerminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::optional<std::string>>& changes = {});

}  // namespace velmar::test
