#include "common/UtcTime.h"

#include <cstdio>
#include <ctime>

namespace velmar {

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

}  // namespace velmar
