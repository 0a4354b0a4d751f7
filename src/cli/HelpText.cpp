#include "cli/SecureCode.h"
#include "cli/Velmar.h"
#include "driver/DriverFactory.h"

#include <algorithm>

#ifndef VELMAR_VERSION
#define VELMAR_VERSION "0"
#endif

namespace velmar::cli {

namespace {
std::string usageLine(const Command& command)
{
    std::string line = "velmar ";
    line += command.path;
    if (!command.synopsis.empty()) {
        line += " ";
        line += command.synopsis;
    }
    return line;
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
    for (const Command& command : commandTable())
        text += "  " + usageLine(command) + "\n      " + std::string(command.summary) + "\n";
    text += std::string(
                "\n"
                "Global options (anywhere on the line):\n"
                "  --reader SPEC   the reader: ") +
            kReaderSpecHelp +
            " (default sim, the simulated reader\n"
            "                  in its default state folder)\n"
            "  --seat N        the seat, 1 to 4 (default 1)\n"
            "  --json          one JSON document on standard output instead of text\n"
            "  --quiet, -q     no progress bar, messages or text results (errors still shown)\n"
            "  --log FILE      write and gang: append one JSON line per chip processed (time,\n"
            "                  seat, the burn file's SHA-256, the chip's identification number\n"
            "                  and lot history code read back, result, reason); never a\n"
            "                  password, key or secure code\n"
            "  --help, -h      this text; velmar COMMAND --help for one command\n"
            "  --version       the version\n"
            "\n"
            "The command opens the reader's port, selects the seat and powers the chip, and\n"
            "powers the chip off and closes the port when it is done, also after a failure.\n"
            "\n"
            "Secure code (write password 7): HEX6 is exactly six hex digits. To keep it out of\n"
            "shell history and process lists, put it in the environment variable " +
            kSecureCodeVariable +
            "\n"
            "and give --secure-code - ; write, gang and fuse blow also take it from there when\n"
            "--secure-code is absent. Before presenting it, velmar reads its attempts counter\n"
            "and refuses (exit 4) when the chip has one attempt or none left; --force presents\n"
            "it all the same.\n"
            "\n"
            "Exit codes:\n"
            "  0  success\n"
            "  1  a verify mismatch; in a gang run, some seats failed\n"
            "  2  bad usage or a bad file\n"
            "  3  a reader or chip failure\n"
            "  4  a refused secure code, or an attempts counter with one attempt or none left\n"
            "In a gang run a seat whose code was refused or whose counter was guarded makes the\n"
            "exit code 4; otherwise any failed seat makes it 1.\n";
    return text;
}

}  // namespace velmar::cli
