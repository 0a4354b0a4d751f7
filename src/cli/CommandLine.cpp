/*
 * Sorts arguments into plain words and options, and reads whole numbers out of text.
 * parseArguments looks each option up through findOption, whose entry decides whether a value
 * follows, and files it under its long name, the one to ask Invocation::value for. An argument
 * that breaks the rules ends in CommandError with the usage code.
 */
#include "cli/CommandLine.h"

#include "cli/ExitCodes.h"
#include "common/Messages.h"

#include <charconv>

namespace velmar::cli {

const std::vector<OptionSpec>& knownOptions()
{
    static const std::vector<OptionSpec> options{
        {"--reader", "", true},      {"--seat", "", true},        {"--json", "", false},
        {"--quiet", "-q", false},    {"--log", "", true},         {"--help", "-h", false},
        {"--version", "", false},    {"--output", "-o", true},    {"--secure-code", "", true},
        {"--force", "", false},      {"--user-zones", "", false}, {"--seats", "", true},
        {"--blow-fuses", "", false}, {"--yes", "", false},        {"--zone", "", true},
        {"--addr", "", true},        {"--len", "", true},         {"--type", "", true},
        {"--records", "", true},     {"--station", "", true},     {"--job", "", true},
        {"--since", "", true},       {"--csv", "", false},        {"--serial-start", "", true},
        {"--serial-step", "", true}, {"--diversify", "", true},   {"--accept-risks", "", false},
        {"--parallel", "", false},   {"--lang", "", true},        {"--serial", "", true},
        {"--lost", "", false},
    };
    return options;
}

std::optional<std::string> Invocation::value(std::string_view name) const
{
    const auto found = options.find(std::string(name));
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

namespace {
const OptionSpec* findOption(std::string_view written)
{
    for (const OptionSpec& option : knownOptions())
        if (written == option.name || (!option.shortName.empty() && written == option.shortName))
            return &option;
    return nullptr;
}
}  // namespace

Invocation parseArguments(const std::vector<std::string>& arguments)
{
    Invocation call;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as words; "-5" is looked up as an option unless
        // "--" came before it.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            call.words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = argument.find('=');
        const std::string written = argument.substr(0, equals);
        const OptionSpec* option = findOption(written);
        if (!option)
            throw CommandError(exitcode::kUsage, msg::kCliUnknownOption + written);
        std::string value;
        // "--log=" gives an empty value, while "--log" takes the next argument as it stands, even
        // one that starts with a dash.
        if (option->takesValue) {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                throw CommandError(exitcode::kUsage, msg::kCliOptionNeedsValue + std::string(option->name));
        } else if (equals != std::string::npos) {
            throw CommandError(exitcode::kUsage, msg::kCliOptionTakesNoValue + std::string(option->name));
        }
        const std::string name(option->name);
        // The long name is the key, so "-o a --output b" is caught here. A repeated flag passes
        // and stays one entry.
        if (call.options.count(name) && option->takesValue)
            throw CommandError(exitcode::kUsage, msg::kCliOptionTwice + name);
        call.options[name] = value;
    }
    return call;
}

std::optional<long> parseNumber(std::string_view text, long minimum, long maximum)
{
    int base = 10;
    // std::from_chars does not accept a 0x prefix, so it is cut off first: "0x1F" gives 31. A bare
    // "0x" stays decimal and gives nothing.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Parsing stops at the first character that does not fit, so the end must be checked too, or
    // "12a" would pass as 12.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

}  // namespace velmar::cli
