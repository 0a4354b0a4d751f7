// The command line's operator: the progress bar on a terminal, silence elsewhere, messages, and the log line.
#include "JsonReader.h"
#include "cli/ExitCodes.h"
#include "cli/TerminalOperator.h"
#include "station/ChipLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace velmar::cli;
using velmar::station::ChipLog;
using velmar::station::ChipLogEntry;

namespace {
// A memory stream standing in for a terminal or a pipe.
struct MemoryStream {
    char* data = nullptr;
    std::size_t size = 0;
    // The stream keeps the addresses of data and size and updates both, so they are declared, and
    // thereby initialised, before it. For the same reason an object of this type must not be
    // copied or moved.
    std::FILE* file = ::open_memstream(&data, &size);
    ~MemoryStream()
    {
        // Closing may still write to the buffer, so it comes before the free; the buffer of
        // open_memstream belongs to the caller.
        std::fclose(file);
        std::free(data);
    }
    std::string text()
    {
        // The buffer pointer and size are only up to date after a flush. The result is a copy, so
        // later writes leave it unchanged.
        std::fflush(file);
        return std::string(data, size);
    }
};
}  // namespace

TEST(TerminalOperator, RendersBarsToScale)
{
    // The bar is 30 cells wide: 5 of 10 fills 15 of them.
    EXPECT_EQ(TerminalOperator::renderBar("座子1", 0, 10, 5),
              "座子1 [" + std::string(15, '#') + std::string(15, ' ') + "] 5/10");
    EXPECT_EQ(TerminalOperator::renderBar("x", 0, 5, 5), "x [" + std::string(30, '#') + "] 5/5");
    // A position beyond the range is held at its end, so 99 is drawn as 10/10.
    EXPECT_EQ(TerminalOperator::renderBar("x", 0, 10, 99), "x [" + std::string(30, '#') + "] 10/10");
    // An empty range is drawn as 0/1, which leaves no division by zero.
    EXPECT_EQ(TerminalOperator::renderBar("x", 0, 0, 0), "x [" + std::string(30, ' ') + "] 0/1");
}

TEST(TerminalOperator, DrawsOnATerminalAndClearsBeforeAMessage)
{
    // Three separate streams show where each piece of text goes: results, messages and the bar.
    MemoryStream out, err, terminal;
    Output output(OutputMode{}, out.file, err.file);
    TerminalOperator op(output, terminal.file);
    op.nameBar(1170, "座子2配置区");
    op.progressRange(1170, 0, 10);
    op.progress(1170, 3);
    // Kept as a copy, so that whatever the next calls add can be cut out by its length.
    const std::string drawn = terminal.text();
    EXPECT_NE(drawn.find("\r\033[K座子2配置区 ["), std::string::npos);
    EXPECT_NE(drawn.find("] 3/10"), std::string::npos);
    op.message("校验错误", "座子2");
    EXPECT_EQ(terminal.text().substr(drawn.size()), "\r\033[K");  // the bar goes before the message
    EXPECT_EQ(err.text(), "velmar: 校验错误（座子2）\n");
    op.progress(1170, 0);  // back at the start: nothing left to clear
    // The four bytes are the single clearing sequence from the message: carriage return, escape,
    // "[" and "K". Going back to 0 added nothing.
    EXPECT_EQ(terminal.text().size(), drawn.size() + 4);
}

TEST(TerminalOperator, SilentWithoutATerminalAndAnswersNoFileDialogs)
{
    MemoryStream out, err;
    {
        // The inner scope ends before the streams are read, so anything written on destruction
        // would be noticed too.
        Output output(OutputMode{}, out.file, err.file);
        TerminalOperator op(output, nullptr);
        op.progressRange(1169, 0, 5);
        for (int position : {1, 2, 3, 0})
            op.progress(1169, position);
        EXPECT_EQ(op.chooseOpenFile({}), std::nullopt);
        EXPECT_EQ(op.chooseSaveFile({}), std::nullopt);
        // The file named on the command line answers one open-file dialog, and only one.
        op.answerOpenFile("/tmp/burn.txt");
        // A save dialog neither receives the prepared answer nor uses it up; the open dialog after
        // it still gets the path.
        EXPECT_EQ(op.chooseSaveFile({}), std::nullopt);
        EXPECT_EQ(op.chooseOpenFile({}), "/tmp/burn.txt");
        EXPECT_EQ(op.chooseOpenFile({}), std::nullopt);
    }
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "");
}

TEST(TerminalOperator, JsonModeKeepsMessagesInTheDocument)
{
    MemoryStream out, err;
    Output output(OutputMode{true, false}, out.file, err.file);
    TerminalOperator op(output, nullptr);
    op.message("读完成");
    // Plain text has no place in the JSON document, so it is dropped in this mode.
    output.line("not in JSON mode");
    output.set("seat", 2);
    // Writes the collected document to standard output and the error to standard error; the exit
    // code 3 goes with ok being false.
    output.finish("read", 3, "Chip_Power_On 失败");
    const auto document = velmar::test::parseJson(out.text());
    EXPECT_EQ(document.at("command").asString(), "read");
    EXPECT_FALSE(document.at("ok").asBool());
    EXPECT_EQ(document.at("exitCode").asNumber(), 3);
    EXPECT_EQ(document.at("seat").asNumber(), 2);
    EXPECT_EQ(document.at("messages").asArray().at(0).at("text").asString(), "读完成");
    EXPECT_EQ(err.text(), "velmar: Chip_Power_On 失败\n");  // errors reach people in every mode
}

TEST(TerminalOperator, HeldMessagesBecomeTheErrorOrAreShownAfterwards)
{
    MemoryStream out, err;
    Output output(OutputMode{}, out.file, err.file);
    TerminalOperator op(output, nullptr);
    {
        // Messages are kept back while this object lives; if its scope ends without fail, they are
        // shown then.
        HeldMessages held(op);
        op.message("读完成");
        EXPECT_EQ(err.text(), "");
    }
    EXPECT_EQ(err.text(), "velmar: 读完成\n");
    try {
        HeldMessages held(op);
        op.message("Read_Fuse 失败", "状态 -2");
        op.message("第二条");
        // Throws a CommandError whose text joins the held messages with "；", each detail in
        // full-width brackets.
        held.fail(3);
    } catch (const CommandError& error) {
        EXPECT_EQ(error.exitCode(), 3);
        EXPECT_STREQ(error.what(), "Read_Fuse 失败（状态 -2）；第二条");
    }
    EXPECT_EQ(err.text(), "velmar: 读完成\n");  // the failure's messages are not shown twice
}

TEST(ChipLog, LineHoldsTheAgreedFieldsOnly)
{
    ChipLogEntry entry{
        "gang", 3,         std::string(64, 'a'), std::string("0123456789abcd"), std::string("2026121600000001"),
        false,  "校验错误"};
    // 86400 seconds is one day after the epoch and 3661 is 1 hour, 1 minute and 1 second, hence
    // 01:01:01 on 2 January in UTC.
    const auto line = velmar::test::parseJson(ChipLog::formatLine(entry, 86400 + 3661));
    EXPECT_EQ(line.at("time").asString(), "1970-01-02T01:01:01Z");
    EXPECT_EQ(line.at("seat").asNumber(), 3);
    EXPECT_EQ(line.at("burnFileSha256").asString(), std::string(64, 'a'));
    EXPECT_EQ(line.at("chipId").asString(), "0123456789abcd");
    EXPECT_EQ(line.at("lotHistoryCode").asString(), "2026121600000001");
    EXPECT_EQ(line.at("result").asString(), "failed");
    EXPECT_EQ(line.at("reason").asString(), "校验错误");
    // An identifier that could not be read is written as null, which keeps it distinct from an
    // empty text.
    entry.chipId.reset();
    entry.lotHistoryCode.reset();
    const auto unread = velmar::test::parseJson(ChipLog::formatLine(entry, 0));
    EXPECT_TRUE(unread.at("chipId").isNull());
    EXPECT_TRUE(unread.at("lotHistoryCode").isNull());
}
