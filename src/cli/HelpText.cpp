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
    text += std::string("\n"
                        "Global options (anywhere on the line):\n"
                        "  --reader SPEC   the reader: ") +
            readerSpecHelp() +
            " (default sim, the simulated reader\n"
            "                  in its default state folder)\n"
            "  --seat N        the seat, 1 to 4 (default 1)\n"
            "  --json          one JSON document on standard output instead of text\n"
            "  --quiet, -q     no progress bar, messages or text results (errors still shown)\n"
            "  --log FILE      write and gang: append one JSON line per chip processed (time,\n"
            "                  seat, the burn file's SHA-256, the chip's identification number\n"
            "                  and lot history code read back, result, reason); never a\n"
            "                  password, key or secure code\n"
            "  --records DB    write, gang and records: the record database, an SQLite file or\n"
            "                  a postgresql:// URI (default: $VELMAR_RECORDS, else\n"
            "                  $XDG_DATA_HOME/velmarreader/records.sqlite); one record per chip,\n"
            "                  never a password, key or seed\n"
            "  --lang zh|en    the language of messages: zh Chinese, en English (default: the\n"
            "                  locale's, Chinese for a zh* locale, English for any other)\n"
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
            "  130, 143  stopped by SIGINT or SIGTERM once the seat in progress was done\n"
            "In a gang run a seat whose code was refused or whose counter was guarded makes the\n"
            "exit code 4; otherwise any failed seat makes it 1.\n";
    return text;
}

}  // namespace velmar::cli
