#include "cli/Json.h"

#include <nlohmann/json.hpp>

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

namespace {
// The same value as nlohmann's, members in the order they were set.
nlohmann::ordered_json toLibraryValue(const Value& value)
{
    if (value.isNull())
        return nullptr;
    if (value.isBool())
        return value.asBool();
    if (value.isNumber())
        return value.asNumber();
    if (value.isString())
        return value.asString();
    if (value.isArray()) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const Value& item : value.asArray())
            items.push_back(toLibraryValue(item));
        return items;
    }
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    for (const auto& [key, member] : value.asObject())
        members[key] = toLibraryValue(member);
    return members;
}
}  // namespace

std::string Value::dump() const
{
    // Paths and field bytes need not be UTF-8; strict readers refuse anything else, so a
    // byte that is no UTF-8 becomes U+FFFD.
    return toLibraryValue(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace velmar::cli::json
