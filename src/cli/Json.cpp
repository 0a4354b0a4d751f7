#include "cli/Json.h"

#include <cstdio>
#include <stdexcept>

namespace velmar::cli::json {

Value& Value::set(std::string_view key, Value value)
{
    auto& members = std::get<Object>(m_data);
    for (auto& [name, member] : members) {
        if (name == key) {
            member = std::move(value);
            return member;
        }
    }
    members.emplace_back(std::string(key), std::move(value));
    return members.back().second;
}

const Value* Value::find(std::string_view key) const
{
    if (!isObject())
        return nullptr;
    for (const auto& [name, member] : asObject())
        if (name == key)
            return &member;
    return nullptr;
}

const Value& Value::at(std::string_view key) const
{
    if (const Value* member = find(key))
        return *member;
    throw std::out_of_range("no member \"" + std::string(key) + "\"");
}

std::string quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Value::dump() const
{
    struct Writer {
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(const std::string& text) const { return quote(text); }
        std::string operator()(const Array& items) const
        {
            std::string out = "[";
            for (std::size_t i = 0; i < items.size(); ++i) {
                out += i ? "," : "";
                out += items[i].dump();
            }
            return out + "]";
        }
        std::string operator()(const Object& members) const
        {
            std::string out = "{";
            for (std::size_t i = 0; i < members.size(); ++i) {
                out += i ? "," : "";
                out += quote(members[i].first) + ":" + members[i].second.dump();
            }
            return out + "}";
        }
    };
    return std::visit(Writer{}, m_data);
}

}  // namespace velmar::cli::json
