/*
 * Builds the whole bash script as one string from the command and option tables. The small helpers
 * turn table entries into word lists, which become case patterns and quoted lists in the script.
 * The list of command paths is used twice: as the pattern by which the script recognises a
 * command's words, and for one case branch per path. When completing, the script first settles the
 * value of a preceding option, then walks the typed words to find the path and the number of
 * operands, and finally offers what that path's branch set.
 */
#include "cli/BashCompletion.h"

#include "cli/Command.h"
#include "driver/ChipFacts.h"
#include "driver/ChipTypes.h"
#include "driver/DriverFactory.h"

#include <algorithm>
#include <vector>

namespace velmar::cli {

namespace {
using Words = std::vector<std::string>;

// The separator goes between words only, so an empty list gives an empty text and a single word
// stands as it is.
std::string joined(const Words& words, std::string_view separator = " ")
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : std::string(separator)) + words[i];
    return text;
}

// Keeps the first occurrence, so lists built with it stay in the table's order.
void addOnce(Words& words, std::string_view word)
{
    if (std::find(words.begin(), words.end(), word) == words.end())
        words.emplace_back(word);
}

// A word of a case pattern: quoted when it holds a space ("userzone read").
std::string patternWord(const std::string& word)
{
    return word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
}

// Gives the alternatives of one case branch: userzone and userzone read become userzone |
// "userzone read". An empty list gives an empty pattern, which bash does not accept in a case
// branch.
std::string pattern(const Words& words)
{
    Words quoted;
    for (const std::string& word : words)
        quoted.push_back(patternWord(word));
    return joined(quoted, " | ");
}

Words seatNumbers()
{
    Words seats;
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        seats.push_back(std::to_string(seat));
    return seats;
}

// Each backend's name; one that takes an argument after a colon also with the colon.
Words readerNames()
{
    Words names;
    for (const ReaderBackend& backend : readerBackends()) {
        names.emplace_back(backend.name);
        // A colon in the help text is the sign that the backend takes an argument. Both forms are
        // offered, and _velmar_offer leaves out the space after the one ending in a colon once it
        // is the sole match.
        if (backend.help.find(':') != std::string_view::npos)
            names.push_back(std::string(backend.name) + ":");
    }
    return names;
}

Words chipTypeNames()
{
    Words names;
    for (const chip::ChipType& type : chip::kChipTypes)
        names.emplace_back(type.name);
    return names;
}

// The words the shell offers for a value of this kind; none for a file or free text.
Words valueWords(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Seat: return seatNumbers();
    // The full list is one word: compgen splits at white space, not at commas. With three seats
    // the offers would be all and 1,2,3.
    case ValueKind::SeatList: return {"all", joined(seatNumbers(), ",")};
    case ValueKind::Reader: return readerNames();
    case ValueKind::Language: return {"zh", "en"};
    case ValueKind::ChipType: return chipTypeNames();
    case ValueKind::SecureCode: return {"-"};
    case ValueKind::None:
    case ValueKind::Word:
    case ValueKind::File: return {};
    }
    // Reached only for a value outside the cases above.
    return {};
}

// An option's long name and its short one, if any.
Words namesOf(const OptionSpec& option)
{
    Words names{std::string(option.name)};
    if (!option.shortName.empty())
        names.emplace_back(option.shortName);
    return names;
}

// Here the options come as names, as a command lists them. A name that findOption does not know is
// passed over, and an option listed under both its names still gives each spelling once.
Words namesOf(const std::vector<std::string_view>& options)
{
    Words names;
    for (const std::string_view name : options)
        if (const OptionSpec* option = findOption(name))
            for (const std::string& written : namesOf(*option))
                addOnce(names, written);
    return names;
}

// The names, long and short, of the options that pass the test, in the table's order.
template <typename Test>
Words optionNames(Test test)
{
    Words names;
    for (const OptionSpec& option : optionTable())
        if (test(option))
            for (const std::string& written : namesOf(option))
                names.push_back(written);
    return names;
}

// The case branches on the option before the word: what its value may be.
std::string optionValueBranches()
{
    std::string branches;
    // ValueKind::None is left out: after an option without a value, the word being completed is an
    // ordinary one and must reach the rest of the script.
    for (const ValueKind kind : {ValueKind::Seat, ValueKind::SeatList, ValueKind::Reader, ValueKind::Language,
                                 ValueKind::ChipType, ValueKind::SecureCode, ValueKind::File, ValueKind::Word}) {
        const Words names = optionNames([kind](const OptionSpec& option) { return option.value == kind; });
        // A kind that no option uses gets no branch, as its pattern would be empty and break the
        // script.
        if (names.empty())
            continue;
        // The words go in double quotes so that they reach _velmar_offer as its single argument,
        // which compgen then splits.
        std::string action = "            _velmar_offer \"" + joined(valueWords(kind)) + "\"\n";
        if (kind == ValueKind::File)
            action = "            _filedir\n";
        else if (kind == ValueKind::Word)
            action = "";  // free text: nothing to offer
        // The return ends the completion even where nothing is offered. Without it, the value of a
        // free text option would be completed as if it were a command's word.
        branches += "        " + pattern(names) + ")\n" + action + "            return ;;\n";
    }
    return branches;
}

// Every command's path and each shorter start of one ("userzone" of "userzone read"), the
// empty start first, in the table's order.
Words pathsAndStarts()
{
    // The empty start must stay first: bashCompletionScript drops the first entry to get the paths
    // that have words.
    Words paths{""};
    for (const Command& command : commandTable()) {
        const std::string path(command.path);
        // For "userzone read" the space is at 8, which gives "userzone"; the search from 9 finds
        // no other, and the full path is added after the loop.
        for (auto space = path.find(' '); space != std::string::npos; space = path.find(' ', space + 1))
            addOnce(paths, path.substr(0, space));
        addOnce(paths, path);
    }
    return paths;
}

// The words that may follow a start: the next word of every path that begins with it.
Words nextWords(const std::string& start)
{
    Words next;
    // The space at the end makes the match stop at a whole word: the start "userzone" does not
    // match a path such as "userzones".
    const std::string prefix = start.empty() ? "" : start + " ";
    for (const Command& command : commandTable()) {
        const std::string path(command.path);
        if (!path.starts_with(prefix) || path.size() == prefix.size())
            continue;
        const auto end = path.find(' ', prefix.size());
        // With the empty start, "userzone read" gives "userzone", cut at the space at 8. With the
        // start "userzone" the prefix is 9 long, no further space is found, and the rest, "read",
        // is taken. Paths sharing a word give it once.
        addOnce(next, path.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size()));
    }
    return next;
}

// Returns null for a start that is not itself a command, which pathBranch relies on to tell the
// two apart.
const Command* commandAt(const std::string& path)
{
    for (const Command& command : commandTable())
        if (command.path == path)
            return &command;
    return nullptr;
}

// The case branch for the words typed so far: the words that may follow, the options, and
// what the command's operands are.
std::string pathBranch(const std::string& path)
{
    std::string settings;
    const Words next = nextWords(path);
    // What is not set here keeps the empty or zero value that the script gives it just before its
    // case on the path.
    if (!next.empty())
        settings += " next=\"" + joined(next) + "\"";
    const Command* command = commandAt(path);
    // A mere start has no options of its own, so the options the help lists are offered. A command
    // gets the global ones and its own. Both $listed and $global are expanded when the script
    // runs, so they must be assigned before this branch.
    if (!command) {
        settings += " options=\"$listed\"";
    } else {
        const Words own = namesOf(command->options);
        settings += " options=\"$global" + (own.empty() ? "" : " " + joined(own)) + "\"";
        // Without this, most stays 0 and the script offers nothing for an operand.
        if (command->maxOperands > 0)
            settings += " most=" + std::to_string(command->maxOperands);
        // Words that the command names itself take precedence over those of its operand's kind.
        // The script also looks at choices before files, so a file operand with such words offers
        // the words and not file names.
        Words choices(command->operandWords.begin(), command->operandWords.end());
        if (choices.empty())
            choices = valueWords(command->operand);
        if (!choices.empty())
            settings += " choices=\"" + joined(choices) + "\"";
        if (command->operand == ValueKind::File)
            settings += " files=1";
    }
    // The empty path is written as a pair of quotes, since a pattern cannot be blank. If
    // "userzone" is no command and only "read" follows it, its branch is: userzone) next="read"
    // options="$listed" ;;
    return "        " + (path.empty() ? std::string("\"\"") : patternWord(path)) + ")" + settings + " ;;\n";
}

}  // namespace

std::string bashCompletionScript()
{
    const Words paths = pathsAndStarts();
    std::string pathBranches;
    for (const std::string& path : paths)
        pathBranches += pathBranch(path);
    // Without the empty start, which would put a blank alternative into the pattern of
    // _velmar_is_path. The list has at least that one entry, so stepping past it is valid.
    const Words named(paths.begin() + 1, paths.end());

    // In the word loop the order of the cases matters: options that take a value must be tested
    // before -?*, which would match them too, and their i++ skips the value so that it is not
    // counted as an operand. The path grows word by word, which is why _velmar_is_path accepts
    // starts as well as commands. Once a word counts as an operand, no later word can extend the
    // path. Keeping colons inside words with -n : goes together with __ltrim_colon_completions,
    // which trims the part before the colon that bash itself treats as a separate word.
    return "# bash completion for velmar, the command line of VelmarReader.\n"
           "# Made from velmar's command and option tables when velmar is built: change those, not this.\n"
           "\n"
           "# Offers the words that begin as the word being completed does (a colon is part of a word\n"
           "# here, not a break); a sole one that ends in : or = wants the rest typed right after it.\n"
           "_velmar_offer()\n"
           "{\n"
           "    COMPREPLY=($(compgen -W \"$1\" -- \"$cur\"))\n"
           "    __ltrim_colon_completions \"$cur\"\n"
           "    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *[:=] ]] && compopt -o nospace 2>/dev/null\n"
           "    return 0\n"
           "}\n"
           "\n"
           "# Whether the words name a command or begin the name of one.\n"
           "_velmar_is_path()\n"
           "{\n"
           "    case $1 in\n"
           "        " +
           pattern(named) +
           ") return 0 ;;\n"
           "    esac\n"
           "    return 1\n"
           "}\n"
           "\n"
           "_velmar()\n"
           "{\n"
           "    local cur prev words cword\n"
           "    _init_completion -s -n : || return\n"
           "\n"
           "    case $prev in\n" +
           optionValueBranches() +
           "    esac\n"
           "\n"
           "    # The command's words typed so far, without the options and their values, and the\n"
           "    # number of operands after them.\n"
           "    local i word path=\"\" operands=0 options_ended=\"\"\n"
           "    for ((i = 1; i < cword; i++)); do\n"
           "        word=${words[i]}\n"
           "        if [[ ! $options_ended ]]; then\n"
           "            case $word in\n"
           "                --) options_ended=1; continue ;;\n"
           "                " +
           pattern(optionNames([](const OptionSpec& option) { return option.takesValue(); })) +
           ") ((i++)); continue ;;\n"
           "                -?*) continue ;;\n"
           "            esac\n"
           "        fi\n"
           "        if ((operands == 0)) && _velmar_is_path \"${path:+$path }$word\"; then\n"
           "            path+=\"${path:+ }$word\"\n"
           "        else\n"
           "            operands=$((operands + 1))\n"
           "        fi\n"
           "    done\n"
           "\n"
           "    # The options every command takes, and those the help lists (offered before a command).\n"
           "    local global=\"" +
           joined(optionNames([](const OptionSpec& option) { return option.global; })) +
           "\"\n"
           "    local listed=\"" +
           joined(optionNames([](const OptionSpec& option) { return !option.help.empty(); })) +
           "\"\n"
           "    local next=\"\" options=\"\" most=0 choices=\"\" files=\"\"\n"
           "    case $path in\n" +
           pathBranches +
           "    esac\n"
           "\n"
           "    if [[ $cur == -* && ! $options_ended ]]; then\n"
           "        _velmar_offer \"$options\"\n"
           "    elif [[ $next ]]; then\n"
           "        _velmar_offer \"$next\"\n"
           "    elif ((operands < most)); then\n"
           "        if [[ $choices ]]; then\n"
           "            _velmar_offer \"$choices\"\n"
           "        elif [[ $files ]]; then\n"
           "            _filedir\n"
           "        fi\n"
           "    fi\n"
           "} &&\n"
           "    complete -F _velmar velmar\n";
}

}  // namespace velmar::cli
