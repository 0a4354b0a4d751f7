// A small JSON value for the command line's --json output: null, true/false, integers,
// strings, arrays and objects whose keys keep the order in which they were set. The text is
// written by nlohmann-json.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmar::cli::json {

class Value;
using Array = std::vector<Value>;
using Object = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool flag) : m_data(flag) {}
    Value(int number) : m_data(static_cast<std::int64_t>(number)) {}
    Value(std::int64_t number) : m_data(number) {}
    Value(const char* text) : m_data(std::string(text)) {}
    Value(std::string text) : m_data(std::move(text)) {}
    Value(std::string_view text) : m_data(std::string(text)) {}
    Value(Array items) : m_data(std::move(items)) {}
    Value(Object members) : m_data(std::move(members)) {}

    static Value array() { return Value(Array{}); }
    static Value object() { return Value(Object{}); }

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_data); }
    bool isBool() const { return std::holds_alternative<bool>(m_data); }
    bool isNumber() const { return std::holds_alternative<std::int64_t>(m_data); }
    bool isString() const { return std::holds_alternative<std::string>(m_data); }
    bool isArray() const { return std::holds_alternative<Array>(m_data); }
    bool isObject() const { return std::holds_alternative<Object>(m_data); }

    // Accessors; each throws std::bad_variant_access for a value of another kind.
    bool asBool() const { return std::get<bool>(m_data); }
    std::int64_t asNumber() const { return std::get<std::int64_t>(m_data); }
    const std::string& asString() const { return std::get<std::string>(m_data); }
    const Array& asArray() const { return std::get<Array>(m_data); }
    Array& asArray() { return std::get<Array>(m_data); }
    const Object& asObject() const { return std::get<Object>(m_data); }

    // Sets a member of an object, replacing one of the same key in its place.
    Value& set(std::string_view key, Value value);
    // The member of an object, or nullptr when there is none (or this is no object).
    const Value* find(std::string_view key) const;
    // The member of an object; throws std::out_of_range when there is none.
    const Value& at(std::string_view key) const;
    // Appends to an array.
    void push(Value value) { asArray().push_back(std::move(value)); }

    // Compact JSON text, always valid UTF-8: control characters escaped, UTF-8 kept as it
    // is, and a byte that is no UTF-8 replaced by U+FFFD.
    std::string dump() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, std::string, Array, Object> m_data;
};

}  // namespace velmar::cli::json
