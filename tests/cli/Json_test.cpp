// The JSON writer of --json output and the tests' reader: escapes, key order, and reading back.
#include "JsonReader.h"
#include "cli/Json.h"

#include <gtest/gtest.h>

using velmar::cli::json::Value;
using velmar::test::JsonError;
using velmar::test::parseJson;

TEST(Json, WritesCompactTextInKeyOrder)
{
    Value document = Value::object();
    document.set("b", 1);
    document.set("a", Value::array());
    document.set("c", Value(velmar::cli::json::Array{Value(true), Value(nullptr), Value(-5)}));
    // Setting a key again replaces its value but keeps its first position, so "b" still leads the
    // expected text.
    document.set("b", "replaced");
    EXPECT_EQ(document.dump(), R"({"b":"replaced","a":[],"c":[true,null,-5]})");
}

TEST(Json, EscapesWhatMustBeEscapedAndKeepsUtf8)
{
    EXPECT_EQ(Value("q\"b\\n\nt\tc\x01").dump(), R"("q\"b\\n\nt\tc\u0001")");
    EXPECT_EQ(Value("校验错误").dump(), "\"校验错误\"");
}

TEST(Json, ReplacesBytesThatAreNoUtf8)
{
    // A path or a field's bytes from a file: Latin-1, a lone continuation byte, a cut sequence.
    EXPECT_EQ(Value("caf\xe9/\x80x\xe6\xa0").dump(), "\"caf\uFFFD/\uFFFDx\uFFFD\"");
    // The replacement is made while writing, so the reader gets valid text: EF BF BD is U+FFFD in
    // UTF-8.
    EXPECT_EQ(parseJson(Value("\xff").dump()).asString(), "\xef\xbf\xbd");
}

TEST(Json, ReadsBackWhatItWrites)
{
    Value document = Value::object();
    document.set("text", "写密码7\r\n\"x\"\x1f");
    // 1 << 40 does not fit in 32 bits, so it shows a number cut short on either the way out or the
    // way back.
    document.set("list", Value(velmar::cli::json::Array{Value(0), Value(std::int64_t{1} << 40), Value(false)}));
    Value inner = Value::object();
    inner.set("empty", Value::object());
    document.set("inner", inner);
    EXPECT_EQ(parseJson(document.dump()), document);
}

TEST(Json, ReaderRefusesMalformedText)
{
    // The repeated key and 1.5 are valid JSON that the builder itself refuses; the other texts
    // fail in the parser.
    for (const char* text : {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\":1}x", "\"open", "{\"a\":1,\"a\":2}", "1.5", "tru",
                             "\"bad \\q\"", "{a:1}"})
        EXPECT_THROW(parseJson(text), JsonError) << text;
}

TEST(Json, ReaderTakesWhitespaceAndUnicodeEscapes)
{
    const Value value = parseJson(" {\n \"a\" : [ 1 , \"\\u00e9\\u6821\" ] }\n");
    EXPECT_EQ(value.at("a").asArray()[0].asNumber(), 1);
    EXPECT_EQ(value.at("a").asArray()[1].asString(), "é校");
}
