// velmar's entry: parses the arguments, runs one command and returns its exit code.
#pragma once

#include "cli/Command.h"

#include <cstdio>
#include <string>
#include <vector>

namespace velmar::cli {

// arguments: without the program name. terminal: where progress bars are drawn, or nullptr.
int runVelmar(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err, std::FILE* terminal);

// The whole help text, and one command's.
std::string helpText();
std::string commandHelpText(const Command& command);

// The version line.
std::string versionText();

}  // namespace velmar::cli
