#include "cli/RecordsAccess.h"

#include "cli/ExitCodes.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"
#include "records/ShownLocation.h"

#include <cstdlib>

namespace velmar::cli {

namespace {
std::optional<std::string> optionOrVariable(const Invocation& call, std::string_view option, const char* variable)
{
    if (auto value = call.value(option))
        return value;
    const char* text = std::getenv(variable);
    if (text && *text)
        return std::string(text);
    return std::nullopt;
}

std::unique_ptr<records::RecordStore> openRecords(const Invocation& call, records::IfMissing ifMissing, Output* notices)
{
    const auto location = recordLocationFor(call);
    const auto chosen = location ? location : records::defaultRecordLocation();
    if (!chosen)
        throw CommandError(exitcode::kReader, msg::kRecordsNoDataFolder.str());
    try {
        bool created = false;
        auto store = records::openRecordStore(*chosen, ifMissing, &created);
        if (created && notices)
            notices->warning(msg::kRecordsFileCreated.str() + records::shownLocation(*chosen));
        return store;
    } catch (const records::RecordLocationError& error) {
        throw CommandError(exitcode::kUsage, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    } catch (const records::RecordStoreError& error) {
        throw CommandError(exitcode::kReader, msg::kRecordsOpenFailed.str() + std::string(error.what()));
    }
}
}  // namespace

std::unique_ptr<records::RecordStore> openRecordsFor(const Invocation& call, Output* notices)
{
    return openRecords(call, records::IfMissing::CreateFile, notices);
}

std::unique_ptr<records::RecordStore> openRecordsToRead(const Invocation& call)
{
    return openRecords(call, records::IfMissing::Refuse, nullptr);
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
