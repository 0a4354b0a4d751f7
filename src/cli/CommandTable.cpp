/*
 * Holds velmar's commands as data and finds the one that a list of words names. Each entry of
 * commandTable joins the words that call a command with its help texts, its options, its operand
 * bounds and the handler to run. findCommand walks that list and hands back a pointer into it,
 * with the number of words the path took up, so that the caller can tell the operands from the
 * command. Nothing here runs a handler or checks options and operand counts; the entries only
 * state them.
 */
#include "cli/Command.h"

namespace velmar::cli {

// The list is a local static, built on the first call and shared by all later ones; the language
// makes that first build happen once even when threads race for it. The path, synopsis and summary
// are string views, which own nothing. They work because they point at string literals, which last
// as long as the program; a text put together at run time would leave a dangling view.
const std::vector<Command>& commandTable()
{
    // Designated initializers must follow the order of Command's members, so .run comes after
    // .maxOperands and .operand after .run. A member left out keeps its default: no options, both
    // operand bounds 0, ValueKind::None. So "detect" has bounds 0 and 0, "verify" sets both to 1
    // for its one file, and "sim fault" allows 1 to 4. "records resolve" sets only the upper
    // bound, because its --lost form names no file. An entry without .run would hold a null
    // handler.
    static const std::vector<Command> commands{
        {
            .path = "detect",
            .summary = "whether the reader answers; for each seat, whether a chip is there and its type",
            .run = &runDetect,
        },
        {
            .path = "read",
            .synopsis = "[-o FILE] [--secure-code HEX6] [--force]",
            .summary = "type name, lot history code and configuration text; with -o also a burn file",
            .options = {"--seat", "--output", "--secure-code", "--secure-code-file", "--force"},
            .run = &runRead,
        },
        {
            .path = "write",
            .synopsis = "FILE --secure-code HEX6 [--force] [--accept-risks] [--job NAME] [--station NAME]",
            .summary = "write the configuration lines of a burn file, then verify",
            .options = {"--seat", "--secure-code", "--secure-code-file", "--force", "--log", "--accept-risks", "--job",
                        "--station"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runWrite,
            .operand = ValueKind::File,
        },
        {
            .path = "verify",
            .synopsis = "FILE [--secure-code HEX6] [--user-zones] [--force]",
            .summary = "read the chip back and list every field that differs from a burn file",
            .options = {"--seat", "--secure-code", "--secure-code-file", "--user-zones", "--force"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runVerify,
            .operand = ValueKind::File,
        },
        {
            .path = "gang",
            .synopsis = "FILE --secure-code HEX6 --seats 1,2,4|all [--user-zones] [--blow-fuses --yes] [--force] "
                        "[--accept-risks]\n"
                        "      [--parallel] [--job NAME] [--serial-start HEX14 [--serial-step N]] [--diversify "
                        "KEYFILE] [--station NAME]",
            .summary = "program and check several seats from one burn file (with --parallel, all seats at once)",
            .options = {"--seats", "--secure-code", "--secure-code-file", "--user-zones", "--blow-fuses", "--yes",
                        "--force", "--log", "--accept-risks", "--parallel", "--job", "--station", "--serial-start",
                        "--serial-step", "--diversify"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runGang,
            .operand = ValueKind::File,
        },
        {
            .path = "station",
            .synopsis = "FILE --secure-code HEX6 --seats 1,2,4|all [--user-zones] [--blow-fuses --yes] "
                        "[--accept-risks]\n"
                        "      [--job NAME] [--serial-start HEX14 [--serial-step N]] [--diversify KEYFILE] "
                        "[--station NAME] [--program-seated]",
            .summary = "wait for chips and program each as soon as it is seated, every seat on its own, until Ctrl-C",
            .options = {"--seats", "--secure-code", "--secure-code-file", "--user-zones", "--blow-fuses", "--yes",
                        "--log", "--accept-risks", "--job", "--station", "--serial-start", "--serial-step",
                        "--diversify", "--program-seated"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runStation,
            .operand = ValueKind::File,
        },
        {
            .path = "userzone read",
            .synopsis = "--zone Z --addr A --len L",
            .summary = "read bytes of a user zone as hex text",
            .options = {"--seat", "--zone", "--addr", "--len"},
            .run = &runUserZoneRead,
        },
        {
            .path = "userzone write",
            .synopsis = "--zone Z --addr A HEX",
            .summary = "write hex text into a user zone",
            .options = {"--seat", "--zone", "--addr"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runUserZoneWrite,
            .operand = ValueKind::Word,
        },
        {
            .path = "fuse read",
            .summary = "read the fuse byte",
            .options = {"--seat"},
            .run = &runFuseRead,
        },
        {
            .path = "fuse blow",
            .synopsis = "FAB|CMA|PER --yes --secure-code HEX6 [--force]",
            .summary = "blow one fuse (cannot be undone)",
            .options = {"--seat", "--yes", "--secure-code", "--secure-code-file", "--force"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runFuseBlow,
            .operandWords = {"FAB", "CMA", "PER"},
        },
        {
            .path = "burnfile check",
            .synopsis = "FILE",
            .summary = "check a burn file's shape and list its 67 fields",
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runBurnFileCheck,
            .operand = ValueKind::File,
        },
        {
            .path = "sim list",
            .summary = "the simulated seats and their chips",
            .run = &runSimList,
        },
        {
            .path = "sim insert",
            .synopsis = "--seat N --type TYPE [--secure-code HEX6]",
            .summary = "put a fresh chip into an empty simulated seat",
            .options = {"--seat", "--type", "--secure-code", "--secure-code-file"},
            .run = &runSimInsert,
        },
        {
            .path = "sim remove",
            .synopsis = "--seat N",
            .summary = "take the chip out of a simulated seat",
            .options = {"--seat"},
            .run = &runSimRemove,
        },
        {
            .path = "sim reset",
            .summary = "every simulated seat back to a fresh AT88SC0104",
            .run = &runSimReset,
        },
        {
            .path = "sim fault",
            .synopsis = "--seat N refuse-writes|fail-reads=N|lose-chip=N|hold-fuses|none ...",
            .summary = "make a simulated seat misbehave (writes answered 69 00, every Nth read failing, the chip\n"
                       "      lost after N commands, each fuse write held until a file seatN.release appears\n"
                       "      in the state folder), for trying the error paths; none clears them",
            .options = {"--seat"},
            .minOperands = 1,
            .maxOperands = 4,
            .run = &runSimFault,
            .operandWords = {"refuse-writes", "fail-reads=", "lose-chip=", "hold-fuses", "none"},
        },
        {
            .path = "records list",
            .synopsis = "[--job J] [--since T] [--csv]",
            .summary = "the chip records of the record database, oldest first; T is YYYY-MM-DD or\n"
                       "      YYYY-MM-DDTHH:MM:SSZ (UTC)",
            .options = {"--job", "--since", "--csv"},
            .run = &runRecordsList,
        },
        {
            .path = "records unfinished",
            .synopsis = "[--job J] [--csv]",
            .summary = "the chips whose records never closed (a run that died, a database that went away): each\n"
                       "      with its last state, serial number, station, seat and time",
            .options = {"--job", "--csv"},
            .run = &runRecordsUnfinished,
        },
        {
            .path = "records stats",
            .summary = "passed, failed and unfinished chips per job and seat in the record database",
            .run = &runRecordsStats,
        },
        {
            .path = "records resolve",
            .synopsis = "FILE --secure-code HEX6 [--serial HEX14 | --row ID] [--job J] [--diversify KEYFILE]\n"
                        "      [--user-zones] [--blow-fuses --yes] | (--serial HEX14 | --row ID) --lost [--job J]",
            .summary =
                "close an unfinished chip's record from the chip in the seat: compared with the burn file\n"
                "      (its serial number, seeds derived again), it becomes passed, failed or void; --lost closes\n"
                "      the record of a chip that cannot be found; --row names a record by the ID records unfinished\n"
                "      shows (a job without serial numbers). --diversify must name the key set the job derived\n"
                "      the seeds from. Nothing is written to the chip but, with --blow-fuses --yes, the fuses\n"
                "      its run left unblown",
            .options = {"--seat", "--secure-code", "--secure-code-file", "--serial", "--row", "--job", "--diversify",
                        "--user-zones", "--blow-fuses", "--yes", "--lost"},
            .maxOperands = 1,
            .run = &runRecordsResolve,
            .operand = ValueKind::File,
        },
        {
            .path = "job create",
            .synopsis = "NAME --burn-file FILE [--user-zones] [--blow-fuses] [--serial-start HEX14 [--serial-step N]]\n"
                        "      [--diversify KEYFILE] [--quota N]",
            .summary = "define a job in the record database for every station of a line: the burn file's SHA-256\n"
                       "      (never its content), the options, the key file's path (never a key) and a quota of\n"
                       "      passed chips; gang and station runs of the job take these and refuse any other",
            .options = {"--burn-file", "--user-zones", "--blow-fuses", "--serial-start", "--serial-step", "--diversify",
                        "--quota"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runJobCreate,
            .operand = ValueKind::Word,
        },
        {
            .path = "job list",
            .synopsis = "[--csv]",
            .summary = "the jobs defined in the record database, with their passed chips and those in progress",
            .options = {"--csv"},
            .run = &runJobList,
        },
        {
            .path = "job show",
            .synopsis = "NAME",
            .summary = "a defined job's burn file SHA-256, options, quota, progress, creator and time",
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runJobShow,
            .operand = ValueKind::Word,
        },
        {
            .path = "job close",
            .synopsis = "NAME [--report-dir DIR] [--station NAME]",
            .summary = "close a job once none of its chips is unfinished: it takes no more chips, and its closure\n"
                       "      report (chips passed, failed, void and lost, whether the numbers given out balance,\n"
                       "      serial ranges, yield per station and seat, first and last chip, burn file SHA-256,\n"
                       "      the record chain's last hash) is written to DIR/NAME.closure.txt, .json and .csv\n"
                       "      (DIR: the working folder); closing a closed job writes its report again",
            .options = {"--report-dir", "--station"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runJobClose,
            .operand = ValueKind::Word,
        },
        {
            .path = "job verify",
            .synopsis = "NAME",
            .summary = "walk the hash chain of a job's records and name each record deleted, changed or\n"
                       "      inserted after the fact (exit 1); records older than the chain are counted apart",
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runJobVerify,
            .operand = ValueKind::Word,
        },
        {
            .path = "keys import",
            .synopsis = "KEYFILE --token URI",
            .summary = "put a key file's master keys into a PKCS#11 token as sensitive, non-extractable keys\n"
                       "      labelled G0…G3, each checked to give the file's HMAC",
            .options = {"--token"},
            .minOperands = 1,
            .maxOperands = 1,
            .run = &runKeysImport,
            .operand = ValueKind::File,
        },
        {
            .path = "keys generate",
            .synopsis = "--token URI --sets G0,G3",
            .summary = "generate master keys inside a PKCS#11 token (never seen outside it), labelled by set",
            .options = {"--token", "--sets"},
            .run = &runKeysGenerate,
        },
        {
            .path = "keys list",
            .synopsis = "--token URI",
            .summary = "the secret keys of a PKCS#11 token: labels, types, lengths and attributes, never values",
            .options = {"--token"},
            .run = &runKeysList,
        },
        {
            .path = "keys selftest",
            .synopsis = "--token URI",
            .summary = "check a PKCS#11 token: HMAC-SHA-256 offered, a known answer from a throw-away key, and\n"
                       "      its master keys (G0…G3, or the URI's object) sensitive and not extractable",
            .options = {"--token"},
            .run = &runKeysSelftest,
        },
        {
            .path = "dashboard",
            .synopsis = "[--listen ADDR:PORT] [--token-file FILE]",
            .summary = "serve the record database as a live web page for a screen on the line's wall, read only;\n"
                       "      ADDR:PORT is 127.0.0.1:8080 unless given, any address but this machine's own needs\n"
                       "      --token-file, a file only its owner may read, whose token every request carries",
            .options = {"--listen", "--token-file"},
            .run = &runDashboard,
        },
    };
    // Callers get a reference to the list itself, not a copy. The pointers that findCommand
    // returns lead into it and stay good because the vector is const; if entries could be added
    // later, the vector could move its elements and leave those pointers dangling.
    return commands;
}

// Compares each command's path with the start of the words and keeps the match that uses the most
// of them. For the words fuse, blow, FAB, the entry "fuse blow" matches with two words, so
// wordsUsed becomes 2 and FAB, at index 2, is the first operand. Words must be equal in full and
// in case: neither "Fuse blow" nor "fus blow" finds it. Options must already be taken out, as
// parseArguments does for Invocation::words, since one standing between two path words would break
// the match.
const Command* findCommand(const std::vector<std::string>& words, std::size_t* wordsUsed)
{
    // Stays null until a whole path has matched. An empty list of words therefore gives nullptr,
    // because each entry already fails at its first word.
    const Command* best = nullptr;
    std::size_t bestWords = 0;
    // The search does not stop at the first match, since a later entry could use more words. As
    // the table stands, no path is the beginning of another, so at most one entry matches. The
    // rule would matter if, say, "job" were added beside "job list": the words job, list would
    // match both, and the longer path has to win wherever it stands in the table.
    for (const Command& command : commandTable()) {
        // Split the path into its words and match them against the start of the words given.
        std::size_t used = 0;
        // The two positions move together: used is the index into the words given, start the
        // offset of the next word in the path. For "userzone read", start goes from 0 to 9 while
        // used goes from 0 to 1.
        std::size_t start = 0;
        bool matches = true;
        // The comparison is <= so that a path that is empty or ends in a space still has its empty
        // last word compared, rather than being taken as matched without it. start never gets
        // beyond the path's size, so the loop is left through one of its breaks.
        while (start <= command.path.size()) {
            // Each space ends a word, so the words of a path must be parted by exactly one. Two in
            // a row would ask for an empty word between them.
            const auto space = command.path.find(' ', start);
            // substr takes a length, not an end. In "fuse blow" the first word starts at 0 and has
            // the space at 4, so its length is 4; the second starts at 5, finds no further space
            // and runs to the end.
            const auto word =
                command.path.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
            // The length test must come first. When only "job" was given, the path "job list" asks
            // for a second word, and words[1] would be read past the end of the vector.
            if (used >= words.size() || words[used] != word) {
                matches = false;
                break;
            }
            ++used;
            // The path's last word has matched, so matches stays true. Words left over do not
            // count against the command; they are its operands.
            if (space == std::string_view::npos)
                break;
            start = space + 1;
        }
        // Both tests are needed. A path that failed halfway has used above 0 too, as "job list"
        // does for the lone word job, so used alone would pick a wrong command. The strict > keeps
        // the earlier entry if two had the same path.
        if (matches && used > bestWords) {
            best = &command;
            bestWords = used;
        }
    }
    // A caller that does not need the count may pass nullptr. When nothing matched, the count is
    // still written, as 0, so the variable never keeps an old value.
    if (wordsUsed)
        *wordsUsed = bestWords;
    // The result belongs to the table and must not be deleted. It is nullptr when no path matched,
    // so it has to be tested before its run member is used.
    return best;
}

}  // namespace velmar::cli
