// velmar-vcard: serves one emulated chip as a virtual card to vsmartcard's vpcd reader
// driver in pcscd, so that the PC/SC backend can be tried and tested without hardware.
#include "driver/ChipTypes.h"
#include "driver/sim/StateFolderLock.h"
#include "driver/vpcd/VpcdLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

using namespace velmar;

namespace {
constexpr int kFirstVpcdPort = 35963;
constexpr int kRetryMilliseconds = 250;

constexpr char kUsage[] = "usage: velmar-vcard --chip FILE [--port PORT] [--type TYPE]\n"
                          "\n"
                          "Serves the emulated chip kept in FILE (a seat file of the simulated reader) as a\n"
                          "virtual card to vpcd on 127.0.0.1:PORT (default 35963). vpcd's readers listen on\n"
                          "35963 and 35964 for \"Virtual PCD 00 00\" and \"Virtual PCD 00 01\". When FILE does\n"
                          "not exist, a fresh chip of TYPE (default AT88SC0104) is made there. Every change the\n"
                          "card's commands make is kept in FILE. The card stays until SIGTERM or SIGINT and\n"
                          "reconnects when vpcd goes away and comes back. While it runs, no program can open\n"
                          "FILE's folder as a simulated reader (exit status 3 when one already has).\n";

struct Options {
    std::string chipFile;
    int port = kFirstVpcdPort;
    // The table's first entry unless --type names another. It matters only when the chip file does
    // not exist; an existing file brings its own type.
    const chip::ChipType* newType = &chip::kChipTypes[0];
};

std::optional<int> parsePort(const std::string& text)
{
    // At most five digits keep std::stoi from overflowing, and signs or blanks are turned away.
    // "00080" gives 80, while "0" and "70000" pass here and fail the range check below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

// Nothing when the command line is not one this program takes (the reason on stderr).
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before the check for a value, since help takes none. It exits before any lock is
        // taken or file touched.
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (i + 1 >= argc) {
            std::cerr << "velmar-vcard: " << option << ": unknown option or missing value\n";
            return std::nullopt;
        }
        // From here on each option has a value: the index moves onto it, and the loop's own
        // increment then reaches the next option. An option given twice keeps its last value.
        const std::string value = argv[++i];
        if (option == "--chip") {
            options.chipFile = value;
        } else if (option == "--port") {
            const auto port = parsePort(value);
            if (!port) {
                std::cerr << "velmar-vcard: bad port " << value << "\n";
                return std::nullopt;
            }
            options.port = *port;
        } else if (option == "--type") {
            options.newType = chip::chipTypeByName(value);
            if (!options.newType) {
                std::cerr << "velmar-vcard: unknown chip type " << value << "\n";
                return std::nullopt;
            }
        } else {
            std::cerr << "velmar-vcard: unknown option " << option << "\n";
            return std::nullopt;
        }
    }
    // Checked after the loop because options come in any order. An empty value counts as missing.
    if (options.chipFile.empty()) {
        std::cerr << "velmar-vcard: --chip FILE is needed\n";
        return std::nullopt;
    }
    return options;
}

// Also handed to serveCard as its log, so the card's warnings get the same prefix.
void say(const std::string& text)
{
    std::cerr << "velmar-vcard: " << text << std::endl;
}

// Returns the exit status: 0 after a stop signal, 1 when the signals cannot be watched. A lost
// link ends nothing: the same card object is served again on the next connection, with its memory
// as it was.
int serve(const Options& options, vpcd::VirtualCard& card)
{
    // One object for the whole loop, so a stop that arrives while connecting or between two
    // connections is still pending at the next wait.
    const vpcd::StopSignal stop;
    if (stop.fd() < 0) {
        say(std::string("cannot watch for stop signals: ") + std::strerror(errno));
        return 1;
    }
    const std::string where = "127.0.0.1:" + std::to_string(options.port);
    bool waiting = false;
    while (true) {
        const int socket = vpcd::connectToVpcd(options.port);
        if (socket < 0) {
            // One message for each outage; at a try every 250 ms there would otherwise be about
            // four lines a second.
            if (!waiting)
                say("waiting for vpcd on " + where + " (" + std::strerror(errno) + ")");
            waiting = true;
            // The pause between tries is also the check for a stop, so a stop ends it early.
            if (stop.wait(kRetryMilliseconds))
                return 0;
            continue;
        }
        waiting = false;
        say(std::string(card.chip().type().name) + " connected to vpcd on " + where);
        const vpcd::LinkEnd end = vpcd::serveCard(socket, stop, card, say);
        ::close(socket);
        if (end == vpcd::LinkEnd::Stopped)
            return 0;
        say("vpcd closed the connection; reconnecting");
    }
}
}  // namespace

int main(int argc, char** argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    std::string error;
    // The chip file's folder may be a simulated reader's: not while a program has it open.
    sim::StateFolderLock lock;
    const auto slash = options->chipFile.rfind('/');
    // "cards/seat1.chip" has its slash at 5 and gives "cards". "/seat1.chip" has it at 0, where
    // the added 1 keeps the slash itself and gives "/" rather than an empty name.
    const std::string folder = slash == std::string::npos ? "." : options->chipFile.substr(0, slash + (slash == 0));
    // Taken before the load, which reads the file and may create it. The lock object lives in
    // main, so the folder stays held until serve returns.
    if (lock.acquire(folder, &error, sim::StateFolderLock::Mode::Shared) != sim::StateFolderLock::Result::Held) {
        say(error);
        return 3;
    }
    auto card = vpcd::VirtualCard::load(options->chipFile, *options->newType, error);
    if (!card) {
        say(error);
        return 2;
    }
    return serve(*options, *card);
}
