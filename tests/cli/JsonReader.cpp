/*
 * Turns JSON text into a cli::json::Value tree by letting nlohmann's SAX parser drive a builder.
 * Each event places a value in the innermost open container, and containers stay on a stack of
 * pointers until their end event. For {"a":[1]} the object becomes the root, the key is kept, the
 * array is set under it and opened, and 1 is pushed into that array. Refusals leave as JsonError
 * exceptions, never as a false return.
 */
#include "JsonReader.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace velmar::test {

namespace {
using cli::json::Value;

// Builds a Value from nlohmann's SAX events, refusing what velmar never writes: fractions
// and a key twice in one object.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Empties the builder, so it is called once, after the parse has ended.
    Value take() { return std::move(m_root); }

    bool null() override { return add(Value()); }
    bool boolean(bool flag) override { return add(Value(flag)); }
    bool number_integer(number_integer_t number) override { return add(Value(static_cast<std::int64_t>(number))); }
    bool number_unsigned(number_unsigned_t number) override { return add(Value(static_cast<std::int64_t>(number))); }
    bool number_float(number_float_t, const string_t&) override { throw JsonError("fractions are not expected"); }
    bool string(string_t& text) override { return add(Value(text)); }
    bool binary(binary_t&) override { throw JsonError("binary values are not JSON text"); }
    bool start_object(std::size_t) override { return open(Value::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override
    {
        // A key event comes only inside an object, so the stack is not empty here and its top is
        // that object.
        if (m_open.back()->find(key))
            throw JsonError("key \"" + key + "\" twice");
        // Kept until the value's own event arrives, when place() uses it.
        m_key = key;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override
    {
        throw JsonError(std::string(error.what()) + " at offset " + std::to_string(position));
    }

private:
    // Places a value in the open array or object, or as the document.
    Value* place(Value value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Value& parent = *m_open.back();
        if (parent.isArray()) {
            parent.push(std::move(value));
            // The pointer goes into the parent's own storage. It stays good while the child is
            // open, because the parent gets its next element only after close() has popped the
            // child.
            return &parent.asArray().back();
        }
        return &parent.set(m_key, std::move(value));
    }
    bool add(Value value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Value container)
    {
        // Placed first and then opened: the stack must point at the value inside the tree, not at
        // the argument, which is gone on return.
        m_open.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    Value m_root;
    std::vector<Value*> m_open;
    std::string m_key;
};
}  // namespace

Value parseJson(std::string_view text)
{
    ValueBuilder builder;
    // The result can be ignored, since each refusal throws. Text after the value is an error as
    // well, as sax_parse is strict by default.
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

}  // namespace velmar::test
