// The make and view commands of the configuration dialog, driven through the operator seam.
#include "SampleImages.h"
#include "burnfile/BurnFileCommands.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

using namespace velmar;
using velmar::test::fullWidthImage;
using velmar::test::fullWidthText;
using velmar::test::readFile;
using velmar::test::RecordingOperator;
using velmar::test::TempDir;
using velmar::test::Transcript;
using velmar::test::writeFile;

namespace {

// The operator stands in for file dialogs and messages: it takes paths from fileChoices in order,
// acts as if cancelled when there are none, and logs each step. log is declared before op because
// op is built from it.
class BurnFileCommandsTest : public ::testing::Test {
protected:
    std::shared_ptr<Transcript> log = std::make_shared<Transcript>();
    RecordingOperator op{log};
    TempDir dir;

    // Looks at the last dialog opened, so it has to be called after the command. Saving and
    // opening share the same extension and filter.
    void expectBurnFileDialog() const
    {
        EXPECT_EQ(op.lastFileDialog.defaultExtension, "TXT");
        EXPECT_EQ(op.lastFileDialog.filter, "Text file(*.txt)|*.TXT|");
    }
};

}  // namespace

TEST_F(BurnFileCommandsTest, CancelledSaveWritesNothing)
{
    EXPECT_FALSE(makeBurnFileCommand(fullWidthImage(), op));
    // With no file choice set, the cancelled dialog still ends in the error message and a false
    // result.
    EXPECT_EQ(*log, (Transcript{"save-file", "message Openning file error"}));
    expectBurnFileDialog();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(BurnFileCommandsTest, MakeSavesTheFieldsButNotTheLotHistoryCode)
{
    BurnImage image = fullWidthImage();
    image.config[ConfigFieldId::LotHistoryCode] = "0011223344556677";
    op.fileChoices = {dir.file("a.txt"), dir.file("b.txt")};
    EXPECT_TRUE(makeBurnFileCommand(image, op));
    EXPECT_TRUE(makeBurnFileCommand(image, op));
    // Each save asks for its own path. The two files must be equal, so the first save may not
    // change what the second one writes.
    EXPECT_EQ(*log, (Transcript{"save-file", "message ok! save successfully!", "save-file",
                                "message ok! save successfully!"}));
    expectBurnFileDialog();
    EXPECT_EQ(readFile(dir.file("a.txt")), fullWidthText());
    EXPECT_EQ(readFile(dir.file("b.txt")), readFile(dir.file("a.txt")));
}

TEST_F(BurnFileCommandsTest, MakeReplacesAnExistingFileWithoutAsking)
{
    // Longer than the 58 bytes that replace it, so a file overwritten without being cut would
    // still show a tail of x.
    writeFile(dir.file("a.txt"), std::string(1000, 'x'));
    op.fileChoices = {dir.file("a.txt")};
    EXPECT_TRUE(makeBurnFileCommand(BurnImage{}, op));
    EXPECT_EQ(readFile(dir.file("a.txt")), composeBurnFile(BurnImage{}));
    EXPECT_EQ(readFile(dir.file("a.txt")).size(), 58u);
}

TEST_F(BurnFileCommandsTest, FailedMakeLeavesTheExistingFile)
{
    // The chosen name runs through a plain file: no save can succeed, not even as root.
    writeFile(dir.file("a.txt"), "old content");
    op.fileChoices = {dir.file("a.txt") + "/b.txt"};
    EXPECT_FALSE(makeBurnFileCommand(fullWidthImage(), op));
    ASSERT_EQ(log->size(), 2u);
    // rfind with position 0 can match only at the start, so this checks the beginning and leaves
    // the rest of the details open.
    EXPECT_EQ(log->back().rfind("message Openning file error | 无法建立 ", 0), 0u) << log->back();
    EXPECT_EQ(readFile(dir.file("a.txt")), "old content");
}

TEST_F(BurnFileCommandsTest, CancelledOpenChangesNothing)
{
    EXPECT_FALSE(viewBurnFileCommand(op));
    EXPECT_EQ(*log, (Transcript{"open-file", "message Openning file error"}));
    expectBurnFileDialog();
}

TEST_F(BurnFileCommandsTest, ViewGivesBackWhatMakeSaved)
{
    BurnImage image = fullWidthImage();
    image.config[ConfigFieldId::LotHistoryCode] = "0011223344556677";
    op.fileChoices = {dir.file("a.txt"), dir.file("a.txt")};
    ASSERT_TRUE(makeBurnFileCommand(image, op));
    log->clear();

    const auto viewed = viewBurnFileCommand(op);
    ASSERT_TRUE(viewed);
    // A file of the regular shape is read without any message.
    EXPECT_EQ(*log, Transcript{"open-file"});
    image.config[ConfigFieldId::LotHistoryCode].clear();  // never carried by the file
    EXPECT_EQ(*viewed, image);
}

TEST_F(BurnFileCommandsTest, ViewCarriesUpperCaseAndWarnsOfOddShapes)
{
    std::string upper = fullWidthText();
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    writeFile(dir.file("upper.txt"), upper);
    writeFile(dir.file("empty.txt"), "");
    op.fileChoices = {dir.file("upper.txt"), dir.file("empty.txt"), dir.file("missing.txt")};

    const auto viewedUpper = viewBurnFileCommand(op);
    ASSERT_TRUE(viewedUpper);
    EXPECT_EQ(viewedUpper->config[ConfigFieldId::AnswerToReset], upper.substr(0, 16));
    // Zone 3 takes the 64 characters from offset 664. Upper case must come through unchanged, not
    // folded to lower case.
    EXPECT_EQ(viewedUpper->userZones[3], upper.substr(664, 64));

    const auto viewedEmpty = viewBurnFileCommand(op);
    ASSERT_TRUE(viewedEmpty);
    // An empty file is not a failure: it gives an empty image together with a warning.
    EXPECT_EQ(*viewedEmpty, BurnImage{});

    EXPECT_FALSE(viewBurnFileCommand(op));
    // The upper-case file adds one line, the empty and the missing file two each. Entry 1 being
    // the second open-file shows that upper case alone causes no warning.
    ASSERT_EQ(log->size(), 5u);
    EXPECT_EQ(log->at(0), "open-file");
    EXPECT_EQ(log->at(1), "open-file");
    EXPECT_EQ(log->at(2).rfind("message 烧录文件格式不规范：文件是空的", 0), 0u);
    EXPECT_EQ(log->at(4).rfind("message Openning file error", 0), 0u);
}
