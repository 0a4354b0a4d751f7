#include "records/RecordLocation.h"

#include <cstdlib>
#include <unistd.h>

namespace velmar::records {

namespace {
std::optional<std::string> absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}
}  // namespace

std::optional<std::string> defaultRecordLocation()
{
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
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return "localhost";
    return host;
}

}  // namespace velmar::records
