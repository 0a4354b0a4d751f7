// The record database as velmar uses it: which one (--records, else the environment
// variable VELMAR_RECORDS, else the SQLite file in the data folder), the station's name
// (--station, else VELMAR_STATION, else the host name), and UTC times as text.
#pragma once

#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "cli/Output.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"

#include <memory>
#include <optional>
#include <string>

namespace velmar::cli {

inline constexpr char kRecordsVariable[] = "VELMAR_RECORDS";
inline constexpr char kStationVariable[] = "VELMAR_STATION";

// For a command that writes records: a new SQLite file is created (only in a folder that
// exists), and said so on notices when given. Throws CommandError: a usage error for a
// location refused as written, a reader failure when the database cannot be opened.
std::unique_ptr<records::RecordStore> openRecordsFor(const Invocation& call, Output* notices = nullptr);

// For a command that writes to records that must exist already: a file that does not exist is
// refused, not created.
std::unique_ptr<records::RecordStore> openExistingRecords(const Invocation& call);

// For a command that only reads records: a file that does not exist is refused, and the
// database is neither written nor locked against writers (a read-only file will do).
std::unique_ptr<records::RecordStore> openRecordsToRead(const Invocation& call);

// Where the database is, when --records or the variable names it; nothing for the default.
std::optional<std::string> recordLocationFor(const Invocation& call);

std::string stationFor(const Invocation& call);

// What action returns; a database failure becomes a reader failure (exit 3) naming it.
template <typename Action>
auto fromDatabase(Action action)
{
    try {
        return action();
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsFailed.str() + std::string(error.what()));
    }
}

}  // namespace velmar::cli
