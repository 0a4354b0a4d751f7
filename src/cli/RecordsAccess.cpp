/*
 * Finds which record database and station name a command uses, and opens the database in one of
 * three ways: creating a missing file, refusing one, or for reading only. Each open settles the
 * location first and then runs through opened, which gives all three the same exit codes.
 */
#include "cli/RecordsAccess.h"

#include "cli/ExitCodes.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/ShownLocation.h"

#include <cstdlib>

namespace velmar::cli {

namespace {
// The option wins over the variable. A variable set to empty text counts as not set, so the
// caller's default applies; an option given with empty text is passed on as it is.
std::optional<std::string> optionOrVariable(const Invocation& call, std::string_view option, const char* variable)
{
    if (auto value = call.value(option))
        return value;
    const char* text = std::getenv(variable);
    if (text && *text)
        return std::string(text);
    return std::nullopt;
}

std::string chosenLocation(const Invocation& call)
{
    const auto location = recordLocationFor(call);
    const auto chosen = location ? location : records::defaultRecordLocation();
    // The default location is asked for only when neither option nor variable names one, so a
    // missing data folder does not stop a command that was told where its records are.
    if (!chosen)
        throw CommandError(exitcode::kReader, msg::kRecordsNoDataFolder.str());
    return *chosen;
}

// What open returns; a location refused as written is a usage error, a database that cannot
// be opened a reader failure.
template <typename Open>
std::unique_ptr<records::RecordStore> opened(Open open)
{
    try {
        return open();
    } catch (const records::RecordLocationError& error) {
        throw CommandError(exitcode::kUsage, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    }
}
}  // namespace

std::unique_ptr<records::RecordStore> openRecordsFor(const Invocation& call, Output* notices)
{
    const std::string location = chosenLocation(call);
    return opened([&] {
        bool created = false;
        auto store = records::openRecordStore(location, records::IfMissing::CreateFile, &created);
        // The notice comes only after the open has succeeded, and a caller that passes no notices
        // gets the file without a word.
        if (created && notices)
            notices->warning(msg::kRecordsFileCreated.str() + records::shownLocation(location));
        return store;
    });
}

std::unique_ptr<records::RecordStore> openExistingRecords(const Invocation& call)
{
    const std::string location = chosenLocation(call);
    return opened([&] { return records::openRecordStore(location, records::IfMissing::Refuse); });
}

std::unique_ptr<records::RecordStore> openRecordsToRead(const Invocation& call)
{
    const std::string location = chosenLocation(call);
    return opened([&] { return records::openRecordStoreToRead(location); });
}

std::optional<std::string> recordLocationFor(const Invocation& call)
{
    return optionOrVariable(call, "--records", kRecordsVariable);
}

std::string stationFor(const Invocation& call)
{
    return records::stationName(optionOrVariable(call, "--station", kStationVariable));
}

}  // namespace velmar::cli
