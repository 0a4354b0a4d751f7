// What every velmar command gets to work with, and the table of commands.
#pragma once

#include "cli/CommandLine.h"
#include "cli/Option.h"
#include "cli/Output.h"
#include "cli/TerminalOperator.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmar::cli {

struct CommandContext {
    const Invocation& call;
    std::vector<std::string> operands;  // the words after the command's own
    std::string readerSpec;             // --reader, "sim" when not given
    int seat = 1;                       // --seat, 1 when not given
    Output& out;
    TerminalOperator& op;
};

struct Command {
    std::string_view path{};                  // "userzone read"
    std::string_view synopsis{};              // operands and options after the path, for the help
    std::string_view summary{};               // one line on what it does
    std::vector<std::string_view> options{};  // options of its own, besides the global ones
    std::size_t minOperands = 0;
    std::size_t maxOperands = 0;
    int (*run)(CommandContext&) = nullptr;  // returns the exit code, or throws CommandError
    // What its operands are, for the shell's completion; operandWords when each is one of a few words.
    ValueKind operand = ValueKind::None;
    std::vector<std::string_view> operandWords{};
};

const std::vector<Command>& commandTable();

// The command that the words name, taking the longest match; nullptr when none does.
const Command* findCommand(const std::vector<std::string>& words, std::size_t* wordsUsed);

// The commands, one handler each, in the files of this folder.
int runDetect(CommandContext& context);
int runRead(CommandContext& context);
int runWrite(CommandContext& context);
int runVerify(CommandContext& context);
int runGang(CommandContext& context);
int runStation(CommandContext& context);
int runUserZoneRead(CommandContext& context);
int runUserZoneWrite(CommandContext& context);
int runFuseRead(CommandContext& context);
int runFuseBlow(CommandContext& context);
int runBurnFileCheck(CommandContext& context);
int runSimList(CommandContext& context);
int runSimInsert(CommandContext& context);
int runSimRemove(CommandContext& context);
int runSimReset(CommandContext& context);
int runSimFault(CommandContext& context);
int runRecordsList(CommandContext& context);
int runRecordsUnfinished(CommandContext& context);
int runRecordsStats(CommandContext& context);
int runRecordsResolve(CommandContext& context);
int runJobCreate(CommandContext& context);
int runJobList(CommandContext& context);
int runJobShow(CommandContext& context);
int runJobClose(CommandContext& context);
int runJobVerify(CommandContext& context);
int runKeysImport(CommandContext& context);
int runKeysGenerate(CommandContext& context);
int runKeysList(CommandContext& context);
int runKeysSelftest(CommandContext& context);
int runDashboard(CommandContext& context);

}  // namespace velmar::cli
