#include "JsonReader.h"

#include <charconv>
#include <string>

namespace velmar::test {

namespace {
using cli::json::Value;

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    Value document()
    {
        Value value = parseValue();
        skipSpace();
        if (m_at != m_text.size())
            fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw JsonError(what + " at offset " + std::to_string(m_at));
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r'))
            ++m_at;
    }

    char peek()
    {
        skipSpace();
        if (m_at >= m_text.size())
            fail("unexpected end");
        return m_text[m_at];
    }

    void expect(char c)
    {
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++m_at;
    }

    bool literal(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    Value parseValue()
    {
        const char c = peek();
        if (c == '{')
            return parseObject();
        if (c == '[')
            return parseArray();
        if (c == '"')
            return Value(parseString());
        if (literal("true"))
            return Value(true);
        if (literal("false"))
            return Value(false);
        if (literal("null"))
            return Value(nullptr);
        return parseNumber();
    }

    Value parseObject()
    {
        expect('{');
        Value object = Value::object();
        if (peek() == '}') {
            ++m_at;
            return object;
        }
        for (;;) {
            if (peek() != '"')
                fail("expected a key");
            const std::string key = parseString();
            if (object.find(key))
                fail("key \"" + key + "\" twice");
            expect(':');
            object.set(key, parseValue());
            if (peek() == '}') {
                ++m_at;
                return object;
            }
            expect(',');
        }
    }

    Value parseArray()
    {
        expect('[');
        Value array = Value::array();
        if (peek() == ']') {
            ++m_at;
            return array;
        }
        for (;;) {
            array.push(parseValue());
            if (peek() == ']') {
                ++m_at;
                return array;
            }
            expect(',');
        }
    }

    static void appendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string parseString()
    {
        expect('"');
        std::string out;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                break;
            const char escaped = m_text[m_at++];
            switch (escaped) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                const auto digits = m_text.substr(m_at, 4);
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
                if (digits.size() != 4 || error != std::errc{} || end != digits.data() + 4)
                    fail("bad \\u escape");
                m_at += 4;
                appendUtf8(out, code);
                break;
            }
            default: fail("bad escape");
            }
        }
        fail("unterminated string");
    }

    Value parseNumber()
    {
        const std::size_t start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-')
            ++m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(m_text.data() + start, m_text.data() + m_at, number);
        if (m_at == start || error != std::errc{} || end != m_text.data() + m_at)
            fail("expected a value");
        if (m_at < m_text.size() && (m_text[m_at] == '.' || m_text[m_at] == 'e' || m_text[m_at] == 'E'))
            fail("fractions are not expected");
        return Value(number);
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};
}  // namespace

cli::json::Value parseJson(std::string_view text)
{
    return Parser(text).document();
}

}  // namespace velmar::test
