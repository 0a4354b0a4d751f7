// Whole-file writes: owner-only new files, an existing file untouched by a failed write.
#include "common/AtomicFile.h"
#include "support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmar;
using velmar::test::TempDir;

TEST(AtomicFile, NewFileIsOwnerOnlyAndHoldsTheBytes)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir.file("a.txt"), "abc\r\n", &error)) << error;
    // The CR LF must come back unchanged: the bytes are written without any line end translation.
    EXPECT_EQ(velmar::test::readFile(dir.file("a.txt")), "abc\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailedWriteLeavesExistingFileAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const std::string path = dir.file("a.txt");
    velmar::test::writeFile(path, "old");
    ::chmod(dir.path().c_str(), 0500);
    std::string error;
    // The folder is now 0500, so no new file can be created beside a.txt or renamed over it. a.txt
    // itself was not made read-only, which is why this catches a write done in place.
    EXPECT_FALSE(writeFileAtomically(path, "new", &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.path().c_str(), 0700);
    // Read only after the folder's permissions are restored, which also lets the folder be cleaned
    // up.
    EXPECT_EQ(velmar::test::readFile(path), "old");
}

TEST(AtomicFile, ReadRefusesFilesOverTheLimit)
{
    TempDir dir;
    velmar::test::writeFile(dir.file("big"), std::string(100, 'x'));
    std::string bytes, error;
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(readWholeFile(dir.file("big"), 99, bytes, &error));
    EXPECT_TRUE(readWholeFile(dir.file("big"), 100, bytes, &error));
    EXPECT_EQ(bytes.size(), 100u);
}

namespace {
// Returns an empty string when the path is not a link, because readlink fails there. A link
// replaced by a regular file therefore fails the comparison with its old target.
std::string linkTarget(const std::string& link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink adds no terminating zero, so the string is built from the returned length.
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}
}  // namespace

// A link is written through: the file it points to gets the bytes, atomically in its own
// folder, and the link stays a link. A link to nothing yet creates its target.
TEST(AtomicFile, WritesThroughSymbolicLinks)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
    const std::string target = dir.file("real/burn.txt");
    velmar::test::writeFile(target, "old");
    ::chmod(target.c_str(), 0400 | 0200);
    struct Case {
        const char* link;
        // Null stands for the target's full path, which is known only at run time.
        const char* pointsTo;
    };
    // The order matters: "chain" points to "relative", which the case before it has created and
    // must have left as a link.
    const Case cases[] = {
        {"absolute", nullptr},          // the target's full path
        {"relative", "real/burn.txt"},  // taken from the link's own folder
        {"chain", "relative"},          // a link to a link
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = dir.file(c.link);
        ASSERT_EQ(::symlink(c.pointsTo ? c.pointsTo : target.c_str(), link.c_str()), 0);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(link, std::string("via ") + c.link, &error)) << error;
        // Each case writes its own text, such as "via chain", so bytes left by the case before
        // cannot pass.
        EXPECT_EQ(velmar::test::readFile(target), std::string("via ") + c.link);
        EXPECT_EQ(linkTarget(link), c.pointsTo ? c.pointsTo : target);
    }
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string dangling = dir.file("dangling");
    // The folder "real" exists but new.txt does not, so the link points to nothing until the
    // write.
    ASSERT_EQ(::symlink("real/new.txt", dangling.c_str()), 0);
    // The error pointer may be null when the caller wants no message.
    ASSERT_TRUE(writeFileAtomically(dangling, "new", static_cast<std::string*>(nullptr)));
    EXPECT_EQ(velmar::test::readFile(dir.file("real/new.txt")), "new");
    EXPECT_EQ(linkTarget(dangling), "real/new.txt");
}

// A folder, a pipe, or a link to one is never replaced by a regular file.
TEST(AtomicFile, RefusesTargetsThatAreNotRegularFiles)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("fifo", dir.file("to-fifo").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.file("to-null").c_str()), 0);
    // A link to itself never resolves to a file.
    ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
    // "loop" is checked apart from these because it fails while the path is being resolved, before
    // there is a target whose type could be judged.
    for (const char* name : {"fifo", "folder", "to-fifo", "to-null"}) {
        SCOPED_TRACE(name);
        FileWriteFailure failure;
        EXPECT_FALSE(writeFileAtomically(dir.file(name), "keys", failure));
        EXPECT_EQ(failure.step, FileWriteStep::NotRegular);
    }
    FileWriteFailure failure;
    EXPECT_FALSE(writeFileAtomically(dir.file("loop"), "keys", failure));
    EXPECT_EQ(failure.error, ELOOP);
    struct stat info {};
    // lstat looks at the entry itself without following links, so a regular file put in its place
    // would be seen.
    ASSERT_EQ(::lstat(dir.file("fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat(dir.file("folder").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(linkTarget(dir.file("to-fifo")), "fifo");
}
