// Who may read the dashboard: listen addresses, the token file, the token's comparison, and
// the page's language.
#include "dashboard/DashboardAccess.h"
#include "dashboard/PageLanguage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmar::dashboard {
namespace {

TEST(ListenAddress, ReadsHostAndPortAndRefusesTheRest)
{
    const struct {
        const char* text;
        std::string host;
        int port;
    } good[] = {
        {.text = "127.0.0.1:8080", .host = "127.0.0.1", .port = 8080},
        {.text = "0.0.0.0:80", .host = "0.0.0.0", .port = 80},
        {.text = "[::1]:9000", .host = "::1", .port = 9000},
        {.text = ":8081", .host = "127.0.0.1", .port = 8081},
        {.text = "wall.local:0", .host = "wall.local", .port = 0},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const ListenAddress address = parseListenAddress(c.text);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
    }
    // 65536 is one above the largest port. An IPv6 host without brackets is refused because its
    // last colon could belong to the address or to the port.
    for (const char* bad : {"8080", "127.0.0.1:", "127.0.0.1:http", "127.0.0.1:65536", "::1:8080", "host:-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseListenAddress(bad), AccessError);
    }
}

TEST(ListenAddress, LoopbackIsThisMachineOnly)
{
    // The whole 127.x.x.x range counts, not just 127.0.0.1.
    for (const char* loopback : {"127.0.0.1", "127.1.2.3", "::1", "localhost"})
        EXPECT_TRUE(isLoopback(loopback)) << loopback;
    for (const char* open : {"0.0.0.0", "::", "192.168.1.5", "127.0.0.1.evil.example", "127.0.0", "127.0.0.256", ""})
        EXPECT_FALSE(isLoopback(open)) << open;
}

TEST(TokenFile, IsReadOnlyWhenItsOwnerAloneMayReadIt)
{
    test::TempDir dir;
    const std::string path = dir.file("token");
    // The spaces and the line end are there to be trimmed: the token read back is "s3cret".
    test::writeFile(path, "  s3cret\n");
    // Any permission for group or others refuses the file, even the lone execute bit in 0610.
    const struct {
        mode_t mode;
        bool accepted;
    } cases[] = {{.mode = 0600, .accepted = true},
                 {.mode = 0400, .accepted = true},
                 {.mode = 0640, .accepted = false},
                 {.mode = 0604, .accepted = false},
                 {.mode = 0610, .accepted = false}};
    for (const auto& c : cases) {
        // The trace prints the mode in decimal, so 0600 shows as 384.
        SCOPED_TRACE(c.mode);
        ::chmod(path.c_str(), c.mode);
        if (c.accepted)
            EXPECT_EQ(readTokenFile(path), "s3cret");
        else
            EXPECT_THROW(readTokenFile(path), AccessError);
    }
    EXPECT_THROW(readTokenFile(dir.file("missing")), AccessError);
    EXPECT_THROW(readTokenFile(dir.path()), AccessError);
    // Only a line end, so nothing is left after trimming. The mode is set to 0600 again because
    // the loop ended on 0610, which would be refused before the content mattered.
    test::writeFile(path, "\n");
    ::chmod(path.c_str(), 0600);
    EXPECT_THROW(readTokenFile(path), AccessError) << "an empty token";
}

TEST(Token, MatchesOnlyItselfAndIsFoundWhereverItIsCarried)
{
    EXPECT_TRUE(tokenMatches("abc", "abc"));
    // A prefix, a longer text, a changed last letter and another case must all fail.
    for (const char* other : {"", "ab", "abcd", "abd", "ABC"})
        EXPECT_FALSE(tokenMatches(other, "abc")) << other;

    // The bearer header wins over the cookie, and the cookie over the third argument. A header of
    // another scheme or a cookie of another name is passed over, and with nothing carried the
    // result is nullopt.
    EXPECT_EQ(carriedToken("Bearer t1", "velmar_token=t2", "t3"), "t1");
    EXPECT_EQ(carriedToken("", "x=y; velmar_token=t2", "t3"), "t2");
    EXPECT_EQ(carriedToken("Basic dTpw", "other=1", "t3"), "t3");
    EXPECT_EQ(carriedToken("", "", ""), std::nullopt);
}

TEST(PageLanguage, FollowsThePreferredOfChineseAndEnglish)
{
    // The highest q wins wherever it stands, and a missing q counts as 1. In "en;q=0.5,
    // zh-TW;q=0.8" the later zh wins. Other languages are ignored, so "de-DE,en;q=0.7" gives en.
    // Chinese is the fallback, and "eng" or "zhx" does not count as a match by prefix.
    const struct {
        const char* header;
        const char* language;
    } cases[] = {
        {.header = "", .language = "zh"},
        {.header = "en-US,en;q=0.9", .language = "en"},
        {.header = "zh-CN,zh;q=0.9,en;q=0.8", .language = "zh"},
        {.header = "en;q=0.5, zh-TW;q=0.8", .language = "zh"},
        {.header = "de-DE,en;q=0.7", .language = "en"},
        {.header = "fr", .language = "zh"},
        {.header = "eng, zhx", .language = "zh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageLanguage(c.header), c.language) << c.header;
}

}  // namespace
}  // namespace velmar::dashboard
