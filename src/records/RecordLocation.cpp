/*
 * Decides where chip records are kept and what the station is called. A configured location is
 * sorted into a PostgreSQL address, an SQLite file path, or an error for anything that resembles
 * another address. Without configuration, the environment supplies a default file and the system's
 * host name the station name.
 */
#include "records/RecordLocation.h"

#include "records/RecordMessages.h"
#include "records/RecordStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace velmar::records {

namespace {
// Unset, empty and relative values all count as absent.
std::optional<std::string> absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}
bool isLetter(char c)
{
    // The cast is needed because isalpha is undefined for negative char values, which bytes of
    // UTF-8 text can be.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The scheme of "scheme://...": a letter, then letters, digits, '+', '-' or '.'.
std::optional<std::string> schemeOf(const std::string& location)
{
    const auto end = location.find("://");
    if (end == std::string::npos || end == 0 || !isLetter(location[0]))
        return std::nullopt;
    const bool valid = std::all_of(location.begin(), location.begin() + static_cast<long>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    return valid ? std::optional(location.substr(0, end)) : std::nullopt;
}

// "postgres" in any case, more letters or none, then ':' ("postgressql:", "PostgreSQL:").
bool looksLikePostgres(const std::string& location)
{
    const auto colon = location.find(':');
    // 8 is the length of "postgres", so an earlier colon cannot follow that word.
    if (colon == std::string::npos || colon < 8)
        return false;
    std::string head = location.substr(0, colon);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.starts_with("postgres") && std::all_of(head.begin(), head.end(), isLetter);
}

// The location up to its scheme's end, so that a password in the rest is never shown.
std::string schemePart(const std::string& location)
{
    const auto slashes = location.find("://");
    const auto end = slashes != std::string::npos ? slashes + 3 : location.find(':') + 1;
    return location.substr(0, end) + "…";
}
}  // namespace

bool isPostgresLocation(const std::string& location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::optional<std::string> sqliteFileOf(const std::string& location)
{
    if (location.empty())
        throw RecordLocationError(msg::kRecordsLocationEmpty.str());
    // Must precede the scheme check, which would reject a valid PostgreSQL address too.
    if (isPostgresLocation(location))
        return std::nullopt;
    if (looksLikePostgres(location) || schemeOf(location))
        throw RecordLocationError(msg::kRecordsNotAnAddress.str() + schemePart(location));
    // The "./" also keeps SQLite from giving a name a special meaning: ":memory:" becomes the
    // ordinary file "./:memory:".
    return location.front() == '/' ? location : "./" + location;
}

std::optional<std::string> defaultRecordLocation()
{
    // With only HOME set to /home/op, the result is
    // /home/op/.local/share/velmarreader/records.sqlite. Nothing is created here.
    std::optional<std::string> dataHome = absoluteVariable("XDG_DATA_HOME");
    if (!dataHome) {
        const auto home = absoluteVariable("HOME");
        if (!home)
            return std::nullopt;
        dataHome = *home + "/.local/share";
    }
    return *dataHome + "/velmarreader/records.sqlite";
}

std::string stationName(const std::optional<std::string>& configured)
{
    if (configured && !configured->empty())
        return *configured;
    char host[256] = {};
    // The last byte is held back and stays zero, so a truncated name is still terminated.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return "localhost";
    return host;
}

}  // namespace velmar::records
