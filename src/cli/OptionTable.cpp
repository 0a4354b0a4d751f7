/*
 * Holds the command line's options in one constant list and finds an option by the name as
 * written. The list is built on first use, and findOption() searches that same list, so a new
 * entry can be looked up without further code. The pointers it hands out refer to entries of the
 * list, which stays in place until the program ends. Whether a command accepts an option is not
 * decided here.
 */
#include "cli/Option.h"

#include "driver/DriverFactory.h"

namespace velmar::cli {

// The static list is built once, on the first call, and C++ makes that safe when several threads
// call at once. readerSpecHelp() is asked only then, so the help text of --reader stays as it was
// at that moment. Being const, the list never reallocates, and references to its entries stay
// valid.
const std::vector<OptionSpec>& optionTable()
{
    // Designated initializers must follow the order of the fields in OptionSpec: name, shortName,
    // value, global, valueName, help. A field left out keeps its default, so {.name = "--force"}
    // is a flag that is not global and has no short form or help lines. An option that takes a
    // value must name its kind, or takesValue() returns false for it.
    static const std::vector<OptionSpec> options{
        {
            .name = "--reader",
            .value = ValueKind::Reader,
            .global = true,
            .valueName = "SPEC",
            .help = "the reader: " + readerSpecHelp() +
                    " (default sim, the simulated reader\n"
                    "in its default state folder)",
        },
        {
            .name = "--seat",
            .value = ValueKind::Seat,
            .valueName = "N",
            .help = "the seat, 1 to 4 (default 1)",
        },
        {
            .name = "--json",
            .global = true,
            .help = "one JSON document on standard output instead of text",
        },
        {
            .name = "--quiet",
            .shortName = "-q",
            .global = true,
            .help = "no progress bar, messages or text results (errors still shown)",
        },
        {
            .name = "--log",
            .value = ValueKind::File,
            .valueName = "FILE",
            .help = "write and gang: append one JSON line per chip processed (time,\n"
                    "seat, the burn file's SHA-256, the chip's identification number\n"
                    "and lot history code read back, result, reason); never a\n"
                    "password, key or secure code",
        },
        {
            .name = "--records",
            .value = ValueKind::File,
            .global = true,
            .valueName = "DB",
            .help = "write, gang and records: the record database, an SQLite file or\n"
                    "a postgresql:// URI (default: $VELMAR_RECORDS, else\n"
                    "$XDG_DATA_HOME/velmarreader/records.sqlite); one record per chip,\n"
                    "never a password, key or seed",
        },
        {
            .name = "--lang",
            .value = ValueKind::Language,
            .global = true,
            .valueName = "zh|en",
            .help = "the language of messages: zh Chinese, en English (default: the\n"
                    "locale's, Chinese for a zh* locale, English for any other)",
        },
        {
            .name = "--help",
            .shortName = "-h",
            .global = true,
            .help = "this text; velmar COMMAND --help for one command",
        },
        {
            .name = "--version",
            .global = true,
            .help = "the version",
        },
        {.name = "--output", .shortName = "-o", .value = ValueKind::File},
        {.name = "--secure-code", .value = ValueKind::SecureCode},
        {.name = "--secure-code-file", .value = ValueKind::File},
        {.name = "--force"},
        {.name = "--user-zones"},
        {.name = "--seats", .value = ValueKind::SeatList},
        {.name = "--blow-fuses"},
        {.name = "--yes"},
        {.name = "--zone", .value = ValueKind::Word},
        {.name = "--addr", .value = ValueKind::Word},
        {.name = "--len", .value = ValueKind::Word},
        {.name = "--type", .value = ValueKind::ChipType},
        {.name = "--station", .value = ValueKind::Word},
        {.name = "--job", .value = ValueKind::Word},
        {.name = "--since", .value = ValueKind::Word},
        {.name = "--csv"},
        {.name = "--serial-start", .value = ValueKind::Word},
        {.name = "--serial-step", .value = ValueKind::Word},
        {.name = "--serial", .value = ValueKind::Word},
        {.name = "--row", .value = ValueKind::Word},
        {.name = "--lost"},
        {.name = "--diversify", .value = ValueKind::File},
        {.name = "--accept-risks"},
        {.name = "--parallel"},
        {.name = "--program-seated"},
        {.name = "--burn-file", .value = ValueKind::File},
        {.name = "--quota", .value = ValueKind::Word},
        {.name = "--report-dir", .value = ValueKind::File},
        {.name = "--token", .value = ValueKind::Word},
        {.name = "--sets", .value = ValueKind::Word},
        {.name = "--listen", .value = ValueKind::Word},
        {.name = "--token-file", .value = ValueKind::File},
    };
    return options;
}

// Compares the whole text, so "--seat" does not find "--seats", and "--seat=2" finds nothing: a
// value must be split off before the call. The first match wins, so names and short names have to
// be unique.
const OptionSpec* findOption(std::string_view written)
{
    // Most entries have an empty short name. Without the check for that, an empty argument would
    // equal the short name of the first entry and return --reader.
    for (const OptionSpec& option : optionTable())
        if (written == option.name || (!option.shortName.empty() && written == option.shortName))
            return &option;
    return nullptr;
}

}  // namespace velmar::cli
