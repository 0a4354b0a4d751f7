/*
 * Turns a Reason into a compact JSON text and back: an array with one inner array per part,
 * holding the part's code first and its arguments after it. Writing appends to a single string,
 * while reading moves one position through the text and stops at the first thing the writer would
 * not produce. The reader is therefore no general JSON parser, and a change to the form must be
 * made on both sides. Malformed text yields nothing instead of an exception.
 */
#include "records/RecordReason.h"

#include <cstdio>

namespace velmar::records {

Reason& Reason::operator+=(const Reason& more)
{
    parts.insert(parts.end(), more.parts.begin(), more.parts.end());
    return *this;
}

namespace {
void appendString(std::string& json, std::string_view text)
{
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    json += '"';
}

// Reads what reasonJson writes: arrays of strings in an array, nothing else.
class ReasonReader {
public:
    explicit ReasonReader(std::string_view json) : m_json(json) {}

    std::optional<Reason> reason()
    {
        Reason reason;
        if (!take('['))
            return std::nullopt;
        while (!take(']')) {
            // A comma is required before each part but the first. After a trailing comma an inner
            // array must follow, so "[["a"],]" is refused.
            if (!reason.parts.empty() && !take(','))
                return std::nullopt;
            auto strings = stringArray();
            // The first string becomes the code, so an empty inner array has no meaning. The check
            // also protects front() and begin() + 1 below.
            if (!strings || strings->empty())
                return std::nullopt;
            ReasonPart part{.code = strings->front()};
            part.args.assign(strings->begin() + 1, strings->end());
            reason.parts.push_back(std::move(part));
        }
        skipSpace();
        // Anything but spaces and line feeds after the closing bracket makes the whole text
        // invalid.
        if (m_at != m_json.size())
            return std::nullopt;
        return reason;
    }

private:
    std::optional<std::vector<std::string>> stringArray()
    {
        std::vector<std::string> strings;
        if (!take('['))
            return std::nullopt;
        while (!take(']')) {
            if (!strings.empty() && !take(','))
                return std::nullopt;
            auto text = string();
            if (!text)
                return std::nullopt;
            strings.push_back(std::move(*text));
        }
        return strings;
    }

    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string text;
        while (m_at < m_json.size()) {
            const char c = m_json[m_at++];
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (m_at >= m_json.size())
                return std::nullopt;
            const char escaped = m_json[m_at++];
            if (escaped == 'u') {
                // Only control characters are written this way.
                if (m_at + 4 > m_json.size())
                    return std::nullopt;
                const unsigned code = std::stoul(std::string(m_json.substr(m_at, 4)), nullptr, 16);
                if (code >= 0x20)
                    return std::nullopt;
                text += static_cast<char>(code);
                m_at += 4;
            } else if (escaped == '"' || escaped == '\\' || escaped == '/') {
                text += escaped;
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Moves on only when the wanted character is there. A failed call has at most skipped space,
    // so the caller can try another character at the same place.
    bool take(char wanted)
    {
        skipSpace();
        if (m_at < m_json.size() && m_json[m_at] == wanted) {
            ++m_at;
            return true;
        }
        return false;
    }

    void skipSpace()
    {
        while (m_at < m_json.size() && (m_json[m_at] == ' ' || m_json[m_at] == '\n'))
            ++m_at;
    }

    std::string_view m_json;
    std::size_t m_at = 0;
};
}  // namespace

std::string reasonJson(const Reason& reason)
{
    // An empty reason is stored as an empty string, not as "[]". parseReasonJson gives nothing for
    // an empty string, so a caller has to tell that case apart itself.
    if (reason.empty())
        return {};
    std::string json = "[";
    for (const ReasonPart& part : reason.parts) {
        // Beyond the opening bracket means that a part is already there. Code a with arguments b
        // and c, then code d alone, gives [["a","b","c"],["d"]].
        json += json.size() > 1 ? ",[" : "[";
        appendString(json, part.code);
        for (const std::string& arg : part.args) {
            json += ',';
            appendString(json, arg);
        }
        json += ']';
    }
    return json + "]";
}

std::optional<Reason> parseReasonJson(std::string_view json)
{
    try {
        return ReasonReader(json).reason();
    } catch (const std::exception&) {  // a \u escape that is not hex
        return std::nullopt;
    }
}

}  // namespace velmar::records
