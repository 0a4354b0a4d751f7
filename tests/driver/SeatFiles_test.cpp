// The simulated reader's seat files: damaged files refused with the file and line and left
// as they are, links read and written through, and the folder held by one reader at a time.
#include "driver/DriverFactory.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/sim/SimulatedTransport.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmar;
using ::testing::HasSubstr;
using velmar::test::TempDir;

namespace {

// Cuts out the first line that begins with start, together with its line end. The search includes
// the preceding newline, so text in mid-line doesn't match and the file's first line can't be
// found. In "a\nconfig a0 x\nb\n" the match is at 1 and the line ends at 13, which leaves
// "a\nb\n". The line must be present: without a match, at + 1 wraps to 0 and the first line goes
// instead.
std::string withoutLine(const std::string& text, const std::string& start)
{
    const auto at = text.find("\n" + start);
    const auto end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + text.substr(end + 1);
}

struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    const char* cause;  // part of the refusal
};

const DamageCase kDamages[] = {
    {"cut at a line end", [](const std::string& text) { return text.substr(0, text.find("config 60")); },
     "配置区不完整，缺少地址 60"},
    {"cut inside a line", [](const std::string& text) { return text.substr(0, text.find("config 60") + 12); },
     "最后一行没有行尾"},
    {"one configuration line deleted", [](const std::string& text) { return withoutLine(text, "config a0"); },
     "缺少地址 a0"},
    {"fuse line deleted", [](const std::string& text) { return withoutLine(text, "fuses"); }, "缺少熔丝行"},
    {"user zone line deleted", [](const std::string& text) { return withoutLine(text, "zone 2"); }, "用户区 2 不完整"},
    {"second type line", [](const std::string& text) { return text + "type AT88SC0104\n"; },
     "第20行：芯片类型给了两次"},
    {"configuration line twice", [](const std::string& text) { return text + text.substr(text.find("config 20"), 75); },
     "已由前面的行给出"},
    {"unknown line", [](const std::string& text) { return text + "fusse 00\n"; }, "不认识的行：fusse"},
};
}  // namespace

class SeatFileTest : public ::testing::Test {
protected:
    // Must stay declared before seat1, whose initializer uses it.
    TempDir dir;
    std::string seat1 = dir.file("seat1.chip");

    // A folder whose seat 1 holds a chip written through the reader (fuses 06: FAB blown).
    void SetUp() override
    {
        sim::SimulatedTransport transport(dir.path());
        std::string error;
        ASSERT_TRUE(transport.load(&error)) << error;
        // Differs from a fresh chip's 07, so tests can tell the saved chip from a new one.
        transport.seat(1).chip->fuses() = 0x06;
        ASSERT_TRUE(transport.save(1, &error)) << error;
    }

    // Opens a reader on the folder: its status and the cause it gives.
    std::pair<int, std::string> openReader() const
    {
        // The reader is gone when this returns, so a later call starts again from the files on
        // disk; the returned pair owns its text.
        HostReaderDriver reader(std::make_unique<sim::SimulatedTransport>(dir.path()));
        const int opened = reader.Open_Device();
        return {opened, openFailureCause(reader)};
    }
};

TEST_F(SeatFileTest, DamagedFileIsRefusedWithItsLineAndNeverRewritten)
{
    const std::string whole = test::readFile(seat1);
    for (const DamageCase& c : kDamages) {
        // Damage is applied to the intact text, so cases don't build on one another.
        const std::string damaged = c.damage(whole);
        test::writeFile(seat1, damaged);
        const auto [opened, cause] = openReader();
        EXPECT_EQ(opened, status::kTransportError) << c.name;
        EXPECT_THAT(cause, HasSubstr(seat1)) << c.name << ": " << cause;
        EXPECT_THAT(cause, HasSubstr(c.cause)) << c.name << ": " << cause;
        // Compared after the reader is destroyed, so a write during its cleanup would show up too.
        EXPECT_EQ(test::readFile(seat1), damaged) << c.name;
    }
}

TEST_F(SeatFileTest, OneLineFormGivesAFreshChipOrAnEmptySeat)
{
    test::writeFile(seat1, "type AT88SC0104\n");
    test::writeFile(dir.file("seat2.chip"), "# emptied\ntype none\nfault-refuse-writes yes\n");
    sim::SimulatedTransport transport(dir.path());
    std::string error;
    ASSERT_TRUE(transport.load(&error)) << error;
    // 07 instead of the 06 saved in SetUp shows that the one-line file replaced that chip.
    EXPECT_EQ(transport.seat(1).chip->fuses(), 0x07);
    EXPECT_FALSE(transport.seat(2).chip.has_value());
    EXPECT_TRUE(transport.seat(2).faults.refuseWrites);
}

TEST_F(SeatFileTest, LinkedSeatFileIsReadAndWrittenThroughItsTarget)
{
    const std::string target = dir.file("kept/chip1.txt");
    ASSERT_EQ(::mkdir(dir.file("kept").c_str(), 0700), 0);
    ASSERT_EQ(::rename(seat1.c_str(), target.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), seat1.c_str()), 0);

    sim::SimulatedTransport transport(dir.path());
    std::string error;
    ASSERT_TRUE(transport.load(&error)) << error;
    EXPECT_EQ(transport.seat(1).chip->fuses(), 0x06);
    // Neither the stored 06 nor a fresh 07, so finding 04 in the target proves that this save
    // reached it.
    transport.seat(1).chip->fuses() = 0x04;
    ASSERT_TRUE(transport.save(1, &error)) << error;

    struct stat info {};
    // lstat examines the link itself; a save that put a regular file in its place would fail here.
    ASSERT_EQ(::lstat(seat1.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_THAT(test::readFile(target), HasSubstr("fuses 04"));
}

TEST_F(SeatFileTest, LinkToNothingOrInALoopIsRefusedAndKept)
{
    // Both targets are relative to the link's folder: the first doesn't exist there, the second is
    // the link itself.
    for (const char* to : {"missing.chip", "seat1.chip"}) {
        ::unlink(seat1.c_str());
        ASSERT_EQ(::symlink(to, seat1.c_str()), 0);
        const auto [opened, cause] = openReader();
        EXPECT_EQ(opened, status::kTransportError) << to;
        EXPECT_THAT(cause, HasSubstr(seat1));
        // readlink adds no terminator; the zeroed buffer and the spared last byte supply it.
        char link[64] = {};
        ASSERT_GT(::readlink(seat1.c_str(), link, sizeof link - 1), 0);
        EXPECT_STREQ(link, to);
    }
}

TEST_F(SeatFileTest, ASecondReaderOnTheFolderIsBusyUntilTheFirstCloses)
{
    HostReaderDriver first(std::make_unique<sim::SimulatedTransport>(dir.path()));
    ASSERT_EQ(first.Open_Device(), status::kOk);
    const auto [opened, cause] = openReader();
    EXPECT_EQ(opened, status::kReaderBusy);
    EXPECT_THAT(cause, HasSubstr(dir.path()));
    // Both readers live in this process, so the holder named is the test's own process id.
    EXPECT_THAT(cause, HasSubstr("（进程 " + std::to_string(::getpid()) + "）"));

    sim::SimulatedTransport byHand(dir.path());
    EXPECT_FALSE(byHand.setRefuseWrites(2, true, nullptr));

    ASSERT_EQ(first.Close_Serial_Port(1), status::kOk);
    // The first reader still exists here, so it is closing the port that frees the folder, not
    // destruction.
    EXPECT_EQ(openReader().first, status::kOk);
}
