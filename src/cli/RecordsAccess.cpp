#include "cli/RecordsAccess.h"

#include "cli/ExitCodes.h"
#include "records/RecordLocation.h"
#include "records/RecordMessages.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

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
            notices->warning(msg::kRecordsFileCreated.str() + *chosen);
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

std::string utcText(long long unixTime)
{
    const std::time_t when = static_cast<std::time_t>(unixTime);
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::optional<long long> parseUtc(const std::string& text)
{
    std::tm parts{};
    int consumed = 0;
    if (text.size() == 10) {
        if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &consumed) != 3)
            return std::nullopt;
    } else if (text.size() == 20) {
        if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                        &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6)
            return std::nullopt;
    }
    if (consumed != static_cast<int>(text.size()))
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    const long long time = static_cast<long long>(::timegm(&parts));
    // timegm carries a day or second that is out of range into the next; the text must come
    // back as it was given, so that such a date is refused.
    const std::string back = utcText(time);
    if (back.compare(0, text.size(), text) != 0)
        return std::nullopt;
    return time;
}

}  // namespace velmar::cli
