#include "cli/Command.h"

namespace velmar::cli {

const std::vector<Command>& commandTable()
{
    static const std::vector<Command> commands{
        {"detect",
         "",
         "whether the reader answers; for each seat, whether a chip is there and its type",
         {},
         0,
         0,
         &runDetect},
        {"read",
         "[-o FILE] [--secure-code HEX6] [--force]",
         "type name, lot history code and configuration text; with -o also a burn file",
         {"--seat", "--output", "--secure-code", "--force"},
         0,
         0,
         &runRead},
        {"write",
         "FILE --secure-code HEX6 [--force] [--accept-risks] [--job NAME] [--station NAME]",
         "write the configuration lines of a burn file, then verify",
         {"--seat", "--secure-code", "--force", "--log", "--accept-risks", "--job", "--station"},
         1,
         1,
         &runWrite},
        {"verify",
         "FILE [--secure-code HEX6] [--user-zones] [--force]",
         "read the chip back and list every field that differs from a burn file",
         {"--seat", "--secure-code", "--user-zones", "--force"},
         1,
         1,
         &runVerify},
        {"gang",
         "FILE --secure-code HEX6 --seats 1,2,4|all [--user-zones] [--blow-fuses --yes] [--force] [--accept-risks]\n"
         "      [--parallel] [--job NAME] [--serial-start HEX14 [--serial-step N]] [--diversify KEYFILE] [--station "
         "NAME]",
         "program and check several seats from one burn file (with --parallel, all seats at once)",
         {"--seats", "--secure-code", "--user-zones", "--blow-fuses", "--yes", "--force", "--log", "--accept-risks",
          "--parallel", "--job", "--station", "--serial-start", "--serial-step", "--diversify"},
         1,
         1,
         &runGang},
        {"station",
         "FILE --secure-code HEX6 --seats 1,2,4|all [--user-zones] [--blow-fuses --yes] [--accept-risks]\n"
         "      [--job NAME] [--serial-start HEX14 [--serial-step N]] [--diversify KEYFILE] [--station NAME]",
         "wait for chips and program each as soon as it is seated, every seat on its own, until Ctrl-C",
         {"--seats", "--secure-code", "--user-zones", "--blow-fuses", "--yes", "--log", "--accept-risks", "--job",
          "--station", "--serial-start", "--serial-step", "--diversify"},
         1,
         1,
         &runStation},
        {"userzone read",
         "--zone Z --addr A --len L",
         "read bytes of a user zone as hex text",
         {"--seat", "--zone", "--addr", "--len"},
         0,
         0,
         &runUserZoneRead},
        {"userzone write",
         "--zone Z --addr A HEX",
         "write hex text into a user zone",
         {"--seat", "--zone", "--addr"},
         1,
         1,
         &runUserZoneWrite},
        {"fuse read", "", "read the fuse byte", {"--seat"}, 0, 0, &runFuseRead},
        {"fuse blow",
         "FAB|CMA|PER --yes --secure-code HEX6 [--force]",
         "blow one fuse (cannot be undone)",
         {"--seat", "--yes", "--secure-code", "--force"},
         1,
         1,
         &runFuseBlow},
        {"burnfile check", "FILE", "check a burn file's shape and list its 67 fields", {}, 1, 1, &runBurnFileCheck},
        {"sim list", "", "the simulated seats and their chips", {}, 0, 0, &runSimList},
        {"sim insert",
         "--seat N --type TYPE [--secure-code HEX6]",
         "put a fresh chip into an empty simulated seat",
         {"--seat", "--type", "--secure-code"},
         0,
         0,
         &runSimInsert},
        {"sim remove", "--seat N", "take the chip out of a simulated seat", {"--seat"}, 0, 0, &runSimRemove},
        {"sim reset", "", "every simulated seat back to a fresh AT88SC0104", {}, 0, 0, &runSimReset},
        {"sim fault",
         "--seat N refuse-writes|fail-reads=N|lose-chip=N|none ...",
         "make a simulated seat misbehave (writes answered 69 00, every Nth read failing, the chip\n"
         "      lost after N commands), for trying the error paths; none clears them",
         {"--seat"},
         1,
         3,
         &runSimFault},
        {"records list",
         "[--job J] [--since T] [--csv]",
         "the chip records of the record database, oldest first; T is YYYY-MM-DD or\n"
         "      YYYY-MM-DDTHH:MM:SSZ (UTC)",
         {"--job", "--since", "--csv"},
         0,
         0,
         &runRecordsList},
        {"records unfinished",
         "[--job J] [--csv]",
         "the chips whose records never closed (a run that died, a database that went away): each\n"
         "      with its last state, serial number, station, seat and time",
         {"--job", "--csv"},
         0,
         0,
         &runRecordsUnfinished},
        {"records stats",
         "",
         "passed, failed and unfinished chips per job and seat in the record database",
         {},
         0,
         0,
         &runRecordsStats},
        {"records resolve",
         "FILE --secure-code HEX6 [--serial HEX14] [--job J] [--diversify KEYFILE] [--user-zones]\n"
         "      [--blow-fuses --yes] | --serial HEX14 --lost [--job J]",
         "close an unfinished chip's record from the chip in the seat: compared with the burn file\n"
         "      (its serial number, seeds derived again), it becomes passed, failed or void; --lost closes\n"
         "      the record of a chip that cannot be found. Nothing is written to the chip but, with\n"
         "      --blow-fuses --yes, the fuses its run left unblown",
         {"--seat", "--secure-code", "--serial", "--job", "--diversify", "--user-zones", "--blow-fuses", "--yes",
          "--lost"},
         0,
         1,
         &runRecordsResolve},
    };
    return commands;
}

const Command* findCommand(const std::vector<std::string>& words, std::size_t* wordsUsed)
{
    const Command* best = nullptr;
    std::size_t bestWords = 0;
    for (const Command& command : commandTable()) {
        // Split the path into its words and match them against the start of the words given.
        std::size_t used = 0;
        std::size_t start = 0;
        bool matches = true;
        while (start <= command.path.size()) {
            const auto space = command.path.find(' ', start);
            const auto word =
                command.path.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
            if (used >= words.size() || words[used] != word) {
                matches = false;
                break;
            }
            ++used;
            if (space == std::string_view::npos)
                break;
            start = space + 1;
        }
        if (matches && used > bestWords) {
            best = &command;
            bestWords = used;
        }
    }
    if (wordsUsed)
        *wordsUsed = bestWords;
    return best;
}

}  // namespace velmar::cli
