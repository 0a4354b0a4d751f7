#include "records/ShownLocation.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace velmar::records {

namespace {
constexpr std::string_view kHidden = "****";
constexpr auto npos = std::string::npos;

// Where a password sits in a location: [begin, end), and whether a backslash escapes the
// next character in it (a quoted value in key=value form).
struct Span {
    std::size_t begin;
    std::size_t end;
    bool backslashEscapes = false;
};

bool isUri(std::string_view location)
{
    return location.find("://") != npos;
}

// The password of a URI's user information: from the first ':' after "://" to the last '@'
// before the query. A password with an unencoded '@' or '/' is still covered whole.
std::optional<Span> userInfoPassword(std::string_view location)
{
    const std::size_t start = location.find("://") + 3;
    const std::size_t query = location.find('?', start);
    const std::size_t at = location.substr(0, query).rfind('@');
    if (at == npos || at < start)
        return std::nullopt;
    const std::size_t colon = location.find(':', start);
    if (colon == npos || colon >= at)
        return std::nullopt;
    return Span{.begin = colon + 1, .end = at};
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The value after a "password" key at 'at': a URI query's up to the next '&'; in key=value
// form up to the next blank, or a quoted one up to its closing quote.
std::optional<Span> passwordValue(std::string_view location, std::size_t at, bool uri)
{
    std::size_t i = at + std::string_view("password").size();
    while (!uri && i < location.size() && isSpace(location[i]))
        ++i;
    if (i >= location.size() || location[i] != '=')
        return std::nullopt;
    ++i;
    if (uri)
        return Span{.begin = i, .end = std::min(location.find('&', i), location.size())};
    while (i < location.size() && isSpace(location[i]))
        ++i;
    if (i < location.size() && location[i] == '\'') {
        std::size_t end = i + 1;
        while (end < location.size() && location[end] != '\'')
            end += location[end] == '\\' ? 2 : 1;
        return Span{.begin = i + 1, .end = std::min(end, location.size()), .backslashEscapes = true};
    }
    std::size_t end = i;
    while (end < location.size() && !isSpace(location[end]))
        ++end;
    return Span{.begin = i, .end = end};
}

// Every "password" key: after '?' or '&' in a URI, at the start or after a blank otherwise.
std::vector<Span> passwordParameters(std::string_view location)
{
    const bool uri = isUri(location);
    std::vector<Span> found;
    for (std::size_t at = location.find("password"); at != npos; at = location.find("password", at + 1)) {
        const char before = at == 0 ? ' ' : location[at - 1];
        const bool keyStarts = uri ? (before == '?' || before == '&') : isSpace(before);
        if (const auto value = keyStarts ? passwordValue(location, at, uri) : std::nullopt)
            found.push_back(*value);
    }
    return found;
}

// The passwords of a location, in order, none empty.
std::vector<Span> passwordSpans(std::string_view location)
{
    std::vector<Span> spans;
    if (isUri(location))
        if (const auto userInfo = userInfoPassword(location))
            spans.push_back(*userInfo);
    for (const Span& parameter : passwordParameters(location))
        spans.push_back(parameter);
    std::erase_if(spans, [](const Span& span) { return span.begin >= span.end; });
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    return spans;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A password as the server is given it: %XX decoded in a URI, backslashes taken away in a
// quoted value. What cannot be decoded stays as written.
std::string decoded(std::string_view raw, bool backslashEscapes)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (backslashEscapes && raw[i] == '\\' && i + 1 < raw.size()) {
            out += raw[++i];
        } else if (!backslashEscapes && raw[i] == '%' && i + 2 < raw.size() && hexValue(raw[i + 1]) >= 0 &&
                   hexValue(raw[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with)
{
    if (what.empty())
        return;
    for (std::size_t at = text.find(what); at != npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}
}  // namespace

std::string shownLocation(const std::string& location)
{
    std::string shown;
    std::size_t copied = 0;
    for (const Span& span : passwordSpans(location)) {
        if (span.begin < copied)
            continue;
        shown.append(location, copied, span.begin - copied).append(kHidden);
        copied = span.end;
    }
    return shown.append(location, copied, npos);
}

std::string withoutPassword(std::string text, const std::string& location)
{
    const std::string shown = shownLocation(location);
    if (shown == location)
        return text;
    replaceAll(text, location, shown);
    for (const Span& span : passwordSpans(location)) {
        const std::string_view raw = std::string_view(location).substr(span.begin, span.end - span.begin);
        replaceAll(text, raw, kHidden);
        replaceAll(text, decoded(raw, span.backslashEscapes), kHidden);
    }
    return text;
}

}  // namespace velmar::records
