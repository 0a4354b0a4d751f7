// Loading and saving burn files: the operator's messages for each failure, the shape warning,
// atomic owner-only saving and an existing file left as it was after any failed save.
#include "SampleImages.h"
#include "burnfile/BurnFileStore.h"
#include "support/RecordingOperator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmar;
using velmar::test::fullWidthImage;
using velmar::test::fullWidthText;
using velmar::test::readFile;
using velmar::test::RecordingOperator;
using velmar::test::TempDir;
using velmar::test::Transcript;
using velmar::test::writeFile;

namespace {

// The operator writes what it is told into the shared log, which the tests then compare. The log
// is declared before the operator because the operator's initializer uses it.
class BurnFileStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<Transcript> log = std::make_shared<Transcript>();
    RecordingOperator op{log};
    TempDir dir;

    // The one message shown, without its details.
    std::string onlyMessage() const
    {
        // Returns a sentence no expectation matches, so a wrong number of log lines shows up in
        // the failure output instead of front() being called on an empty log.
        if (log->size() != 1)
            return "expected one line, got " + std::to_string(log->size());
        // Without a separator find gives npos and the whole line is returned.
        return log->front().substr(0, log->front().find(" | "));
    }
    std::string details() const
    {
        // Empty when nothing was logged or the line has no separator; otherwise the text after the
        // three characters of the separator.
        const auto bar = log->empty() ? std::string::npos : log->front().find(" | ");
        return bar == std::string::npos ? std::string() : log->front().substr(bar + 3);
    }
};

mode_t modeOf(const std::string& path)
{
    // The word struct is needed because a function of the same name hides the type. The mask keeps
    // the permission and special bits and drops the file type; a failed stat gives 0.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(BurnFileStoreTest, CanonicalFileLoadsWithoutAWord)
{
    writeFile(dir.file("a.txt"), fullWidthText());
    const auto image = loadBurnFileWithMessages(dir.file("a.txt"), op);
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, fullWidthImage());
    EXPECT_TRUE(log->empty());
}

TEST_F(BurnFileStoreTest, MalformedFileLoadsByPositionAfterOneWarning)
{
    // 466 characters are the 25 configuration lines with their line ends; the user zones are
    // absent.
    writeFile(dir.file("a.txt"), fullWidthText().substr(0, 466));
    const auto image = loadBurnFileWithMessages(dir.file("a.txt"), op);
    // A malformed shape is a warning and not a failure: the caller still gets an image, with the
    // absent zones empty.
    ASSERT_TRUE(image);
    BurnImage expected = fullWidthImage();
    expected.userZones = {};
    EXPECT_EQ(*image, expected);
    EXPECT_EQ(*log,
              Transcript{"message 烧录文件格式不规范：第26行 用户区0：文件在此结束（共 466 字节，应为 730 字节） | "
                         "各字段仍按固定位置读取，其后的字段可能错位，请核对。共发现 1 处问题。"});
}

TEST_F(BurnFileStoreTest, EmptyFileEmptiesEveryField)
{
    writeFile(dir.file("empty.txt"), "");
    const auto image = loadBurnFileWithMessages(dir.file("empty.txt"), op);
    ASSERT_TRUE(image);
    // An empty file is loaded too, as an image with all fields empty, and not treated as a failure
    // to read.
    EXPECT_EQ(*image, BurnImage{});
    EXPECT_EQ(onlyMessage(), "message 烧录文件格式不规范：文件是空的");
}

TEST_F(BurnFileStoreTest, FilesThatCannotBeOpened)
{
    EXPECT_FALSE(loadBurnFileWithMessages("", op));
    // With no path to name, the message has no details part.
    EXPECT_EQ(*log, Transcript{"message Openning file error"});

    // Cleared between attempts because onlyMessage() accepts exactly one line.
    log->clear();
    EXPECT_FALSE(loadBurnFileWithMessages(dir.file("missing.txt"), op));
    EXPECT_EQ(onlyMessage(), "message Openning file error");
    EXPECT_EQ(details(), "无法打开 " + dir.file("missing.txt") + "：No such file or directory");

    log->clear();
    EXPECT_FALSE(loadBurnFileWithMessages(dir.path(), op));
    EXPECT_EQ(onlyMessage(), "message Openning file error");
    EXPECT_EQ(details(), dir.path() + " 不是普通文件");

    // A pipe is refused at once rather than waited on.
    log->clear();
    // Nothing opens the writing end, so an ordinary blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(loadBurnFileWithMessages(dir.file("pipe"), op));
    EXPECT_EQ(onlyMessage(), "message Openning file error");
}

TEST_F(BurnFileStoreTest, FilesOverOneMebibyteAreRefusedUnread)
{
    std::string big = fullWidthText();
    // Pads the 730 characters up to exactly the limit of 1048576 bytes, which is still accepted.
    big.resize(kMaxBurnFileBytes, 'f');
    writeFile(dir.file("limit.txt"), big);
    EXPECT_TRUE(loadBurnFileWithMessages(dir.file("limit.txt"), op));  // with the shape warning

    // Drops the shape warning the padded file caused, so that the refusal is the one line in the
    // log.
    log->clear();
    // One byte over the limit, 1048577, is enough to be refused.
    big += 'f';
    writeFile(dir.file("big.txt"), big);
    EXPECT_FALSE(loadBurnFileWithMessages(dir.file("big.txt"), op));
    EXPECT_EQ(onlyMessage(), "message 文件太大，不是烧录文件");
    EXPECT_EQ(details(), dir.file("big.txt") + " 有 1048577 字节，烧录文件不超过 1048576 字节");
}

TEST_F(BurnFileStoreTest, ReadErrorIsReported)
{
    // The process's own memory file is a regular file whose first page cannot be read.
    const char* memory = "/proc/self/mem";
    char byte = 0;
    // Tries the read directly first, since whether this file opens and fails depends on the
    // system. The test goes on if the open succeeds and the read fails.
    const int fd = ::open(memory, O_RDONLY);
    const bool readFails = fd >= 0 && ::read(fd, &byte, 1) < 0;
    if (fd >= 0)
        ::close(fd);
    if (!readFails)
        GTEST_SKIP() << "no file here fails to read";
    EXPECT_FALSE(loadBurnFileWithMessages(memory, op));
    EXPECT_EQ(onlyMessage(), "message Reading file error");
    // A search from the end limited to position 0 is a test for the start of the text. The
    // system's reason after it is left open.
    EXPECT_EQ(details().rfind("读取 /proc/self/mem 时出错：", 0), 0u) << details();
}

TEST_F(BurnFileStoreTest, SaveCreatesAnOwnerOnlyFileThenSaysSo)
{
    const std::string path = dir.file("new.txt");
    EXPECT_TRUE(saveBurnFileWithMessages(path, fullWidthImage(), op));
    EXPECT_EQ(*log, Transcript{"message ok! save successfully!"});
    EXPECT_EQ(readFile(path), fullWidthText());
    // The mode is exactly owner read and write.
    EXPECT_EQ(modeOf(path), 0600u);
    // The folder holds the saved file and nothing else, so no temporary file remains after a
    // successful save.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"new.txt"});
}

TEST_F(BurnFileStoreTest, SaveReplacesTheWholeOfAnExistingFile)
{
    const std::string path = dir.file("old.txt");
    // 2000 bytes are far more than the 58 an empty image takes, so a save that overwrote from the
    // start without shortening the file would leave a tail of x.
    writeFile(path, std::string(2000, 'x'));
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(saveBurnFileWithMessages(path, BurnImage{}, op));
    EXPECT_EQ(readFile(path), composeBurnFile(BurnImage{}));
    EXPECT_EQ(modeOf(path), 0600u);  // never readable by others once it holds keys
}

// A target that cannot be saved to, with the message expected. The target is a function because
// its pipes, links and folders must be made inside the temporary folder of the running test.
struct FailedSaveCase {
    const char* name;
    std::function<std::string(const TempDir&)> target;  // prepares and returns the path
    const char* message;
    const char* detailsStart;  // after the path
};

// Prints the case by its name in test output instead of as raw bytes.
void PrintTo(const FailedSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

// Each of these fails also for root, for whom permission bits do not stop a write.
TEST_P(FailedSave, NamesTheCauseAndLeavesEverythingAsItWas)
{
    const FailedSaveCase& c = GetParam();
    auto log = std::make_shared<Transcript>();
    RecordingOperator op(log);
    TempDir dir;
    // Written before the target is prepared, since one case uses this file as if it were a folder.
    writeFile(dir.file("keep.txt"), "old content");
    const std::string path = c.target(dir);
    // Listed after the target is prepared, so that a pipe, link or folder made for the case is not
    // taken for a leftover of the save.
    const auto before = filesIn(dir.path());

    EXPECT_FALSE(saveBurnFileWithMessages(path, fullWidthImage(), op));
    ASSERT_EQ(log->size(), 1u);
    // The message is compared in full, the details below just for the part that follows the path.
    EXPECT_EQ(log->front().substr(0, log->front().find(" | ")), std::string("message ") + c.message);
    EXPECT_NE(log->front().find(c.detailsStart), std::string::npos) << log->front();
    EXPECT_EQ(filesIn(dir.path()), before);  // no temporary file left behind
    // A bystander file in the same folder must keep its content, also when the path ran through
    // it.
    EXPECT_EQ(readFile(dir.file("keep.txt")), "old content");
}

// The cases fall into two groups. A path that cannot be reached gives the opening error with the
// system's reason. A path that exists but is a folder or pipe gives the saving error, because
// replacing such a thing with a regular file would destroy it.
INSTANTIATE_TEST_SUITE_P(
    BurnFileStore, FailedSave,
    ::testing::Values(FailedSaveCase{"MissingFolder", [](const TempDir& d) { return d.file("no/such/folder/a.txt"); },
                                     "Openning file error", "：No such file or directory"},
                      FailedSaveCase{"PathThroughAFile", [](const TempDir& d) { return d.file("keep.txt") + "/a.txt"; },
                                     "Openning file error", "：Not a directory"},
                      FailedSaveCase{"TargetIsAFolder",
                                     [](const TempDir& d) {
                                         std::filesystem::create_directory(d.file("folder"));
                                         writeFile(d.file("folder/inside"), "x");
                                         return d.file("folder");
                                     },
                                     "保存烧录文件失败", "已存在但不是普通文件（目录、设备或管道），没有保存"},
                      FailedSaveCase{"TargetIsAPipe",
                                     [](const TempDir& d) {
                                         ::mkfifo(d.file("pipe").c_str(), 0600);
                                         return d.file("pipe");
                                     },
                                     "保存烧录文件失败", "已存在但不是普通文件"},
                      FailedSaveCase{"LinkToAPipe",
                                     [](const TempDir& d) {
                                         ::mkfifo(d.file("pipe").c_str(), 0600);
                                         // The link's text is relative, so it resolves from the
                                         // folder the link is in.
                                         std::filesystem::create_symlink("pipe", d.file("link"));
                                         // The path names the link, so the save has to look at
                                         // what the link points to in order to see the pipe.
                                         return d.file("link");
                                     },
                                     "保存烧录文件失败", "已存在但不是普通文件"},
                      FailedSaveCase{"EmptyPath", [](const TempDir&) { return std::string(); }, "Openning file error",
                                     ""}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.name); });

TEST_F(BurnFileStoreTest, SaveWritesThroughALinkAndKeepsIt)
{
    std::filesystem::create_directory(dir.file("files"));
    writeFile(dir.file("files/master.txt"), "old");
    // The target is relative to the link's own folder, so it must be resolved from there and not
    // from the working directory.
    std::filesystem::create_symlink("files/master.txt", dir.file("master.txt"));
    EXPECT_TRUE(saveBurnFileWithMessages(dir.file("master.txt"), fullWidthImage(), op));
    EXPECT_EQ(readFile(dir.file("files/master.txt")), fullWidthText());
    // Renaming a finished file onto the link's path would replace the link and leave the old
    // content in the target. These checks rule that out: the target has the new text and the link
    // still points to it.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("master.txt")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("master.txt")), "files/master.txt");
}

TEST_F(BurnFileStoreTest, FailedWriteLeavesTheExistingFileAsItWas)
{
    // A file size limit makes the write itself fail, whoever runs the test.
    const std::string path = dir.file("a.txt");
    writeFile(path, "old content");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises this signal, which by default ends the process. Ignored, it
    // lets the write fail with the error File too large, which the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit and keeps the hard one, so an ordinary user can raise it again
    // afterwards.
    rlimit small = saved;
    // Below the 730 bytes of the image, so the write cannot complete.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal handling are restored
    // first and do not affect the test's own output or later tests.
    const bool saved730 = saveBurnFileWithMessages(path, fullWidthImage(), op);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restored after the limit, so that no moment exists in which the small limit meets the
    // default, fatal handling.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved730);
    EXPECT_EQ(onlyMessage(), "message 保存烧录文件失败");
    // Besides the path and the reason, the operator is told that the old file is unchanged; the
    // next check proves it.
    EXPECT_EQ(details(), "写入 " + path + " 时出错：File too large\n原有文件未被改动。");
    EXPECT_EQ(readFile(path), "old content");
    // The partly written data must not stay behind under another name.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"a.txt"});
}

TEST_F(BurnFileStoreTest, PermissionsGuardTheFileAndTheFolder)
{
    // For root both saves could succeed, so the expectations hold for other users alone.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    // The folder is writable, so the system would allow this file to be replaced by a rename. The
    // save must still refuse, because the file itself denies writing.
    const std::string readOnly = dir.file("read-only.txt");
    writeFile(readOnly, "old content");
    ::chmod(readOnly.c_str(), 0400);
    EXPECT_FALSE(saveBurnFileWithMessages(readOnly, fullWidthImage(), op));
    EXPECT_EQ(onlyMessage(), "message Openning file error");
    EXPECT_EQ(readFile(readOnly), "old content");

    log->clear();
    // The reverse case: the file is writable, but the folder lets no new file be created beside
    // it.
    const std::string inLockedFolder = dir.file("a.txt");
    writeFile(inLockedFolder, "old content");
    ::chmod(dir.path().c_str(), 0500);
    // The folder is locked just for this call. It is made writable again before the checks, so
    // that its content can be deleted afterwards.
    EXPECT_FALSE(saveBurnFileWithMessages(inLockedFolder, fullWidthImage(), op));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(onlyMessage(), "message Openning file error");
    EXPECT_EQ(readFile(inLockedFolder), "old content");
}

TEST_F(BurnFileStoreTest, PlainReadAndSaveForOtherFrontEnds)
{
    // These two functions take no operator: the caller passes a failure object and decides itself
    // what to show.
    FileWriteFailure writeFailure;
    ASSERT_TRUE(saveBurnFile(dir.file("a.txt"), fullWidthImage(), writeFailure));
    FileReadFailure readFailure;
    const auto loaded = readBurnFile(dir.file("a.txt"), readFailure);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image, fullWidthImage());
    // The shape problems come back with the image instead of as a warning, so a caller has to look
    // at them itself.
    EXPECT_TRUE(loaded->problems.empty());

    EXPECT_FALSE(readBurnFile(dir.file("missing.txt"), readFailure));
    EXPECT_EQ(readFailure.step, FileReadStep::Open);
    EXPECT_FALSE(saveBurnFile(dir.file("no/a.txt"), fullWidthImage(), writeFailure));
    // The failure names the step that went wrong. With the folder absent, the save already stops
    // at creating the file, before anything is written.
    EXPECT_EQ(writeFailure.step, FileWriteStep::Create);
    EXPECT_TRUE(log->empty());
}
