// velmar's options: one table that the parser, the help, the command table and the shell
// completion all take them from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar::cli {

// What an option's value or a command's operand is: whether there is one, and what the
// shell's completion offers for it.
enum class ValueKind {
    None,        // no value: the option is a flag, the command takes no operand
    Word,        // free text (a number, a name, hex): nothing to offer
    File,        // a file name
    Seat,        // one seat number
    SeatList,    // seat numbers joined by commas, or all
    Reader,      // a reader backend
    Language,    // a language of the messages
    ChipType,    // a type name of the chip family
    SecureCode,  // six hex digits, or - for the environment variable
};

struct OptionSpec {
    std::string_view name{};       // long form, "--seat"
    std::string_view shortName{};  // "-o", or empty
    ValueKind value = ValueKind::None;
    bool global = false;           // every command takes it
    std::string_view valueName{};  // the value as the help names it, "N"
    // Its lines under the options of velmar --help, broken where they wrap; empty for an
    // option that only the synopses of its commands show.
    std::string help{};

    bool takesValue() const { return value != ValueKind::None; }
};

// Every option velmar knows, in the order the help lists them; which command takes which
// is the command table's business.
const std::vector<OptionSpec>& optionTable();

// The option written as its long or short name; nullptr when there is none.
const OptionSpec* findOption(std::string_view written);

}  // namespace velmar::cli
