// velmar: the command line of VelmarReader.
#include "cli/TerminalOperator.h"
#include "cli/TerminalPin.h"
#include "cli/Velmar.h"
#include "common/Language.h"
#include "common/NoCoreDumps.h"
#include "token/TokenPin.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    velmar::forbidCoreDumps();  // before any secure code, key file or password is read
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    velmar::setCurrentLanguage(velmar::languageOfLocale(velmar::localeFromEnvironment()));  // --lang overrides it
    velmar::token::setPinPrompt(&velmar::cli::terminalPin);
    return velmar::cli::runVelmar(arguments, stdout, stderr, velmar::cli::progressTerminal());
}
