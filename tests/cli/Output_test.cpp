// The JSON document with a list streamed into it item by item: whole and valid whether the
// command ends well or with an error after some items, and nothing of it without --json.
#include "JsonReader.h"
#include "cli/Output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace velmar::cli;

namespace {
// Rewinds first, since a stream that was just written must be repositioned before it may be read.
std::string contentOf(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    // c stays an int until it is compared, so that a 0xFF byte is not mistaken for EOF.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}
}  // namespace

TEST(OutputStreamedList, DocumentStaysWholeWithOrWithoutAnError)
{
    struct Case {
        int items;
        int exitCode;
        std::string error;
    };
    // An empty list, a full one, and a failure after two items have already been written.
    const Case cases[] = {{0, 0, ""}, {3, 0, ""}, {2, 3, "Record database error: disk I/O error"}};
    for (const Case& c : cases) {
        // The temporary file disappears when fclose runs. Declared before output, both streams
        // outlive the object that writes to them.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
        Output output({.json = true}, out.get(), err.get());
        output.beginStreamedList("records");
        for (int i = 0; i < c.items; ++i) {
            json::Value item = json::Value::object();
            item.set("seat", i + 1);
            output.streamItem(item);
        }
        // The text is parsed only after this call; until then the document is still open and
        // parseJson would refuse it.
        output.finish("records list", c.exitCode, c.error);
        const auto document = velmar::test::parseJson(contentOf(out.get()));
        const auto& records = document.at("records").asArray();
        // Fatal on a mismatch, so that back() below is not called on a list that came out empty.
        ASSERT_EQ(records.size(), static_cast<std::size_t>(c.items)) << c.items;
        if (c.items > 0) {
            // Seats were numbered from 1, so the last one equals the count: with three items it is
            // 3. This shows that order was kept.
            EXPECT_EQ(records.back().at("seat").asNumber(), c.items);
        }
        EXPECT_EQ(document.at("ok").asBool(), c.exitCode == 0);
        EXPECT_EQ(document.at("command").asString(), "records list");
        if (!c.error.empty()) {
            EXPECT_EQ(document.at("error").asString(), c.error);
        }
    }
}

TEST(OutputStreamedList, NothingWithoutJson)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    // One file serves as both streams, so stray text on either would show in the comparison.
    Output output({}, out.get(), out.get());
    output.beginStreamedList("records");
    output.streamItem(json::Value("row"));
    output.line("a line");
    output.finish("records list", 0, "");
    // The list, its item and the closing call leave no trace; only the plain line is there, with
    // its newline.
    EXPECT_EQ(contentOf(out.get()), "a line\n");
}
