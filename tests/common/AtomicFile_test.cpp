// Whole-file writes: owner-only new files, an existing file untouched by a failed write.
#include "common/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmar;
using velmar::test::TempDir;

TEST(AtomicFile, NewFileIsOwnerOnlyAndHoldsTheBytes)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir.file("a.txt"), "abc\r\n", &error)) << error;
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
    EXPECT_FALSE(writeFileAtomically(path, "new", &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(velmar::test::readFile(path), "old");
}

TEST(AtomicFile, ReadRefusesFilesOverTheLimit)
{
    TempDir dir;
    velmar::test::writeFile(dir.file("big"), std::string(100, 'x'));
    std::string bytes, error;
    EXPECT_FALSE(readWholeFile(dir.file("big"), 99, bytes, &error));
    EXPECT_TRUE(readWholeFile(dir.file("big"), 100, bytes, &error));
    EXPECT_EQ(bytes.size(), 100u);
}
