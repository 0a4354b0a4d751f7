// The dashboard's answers over plain HTTP, on SQLite and on PostgreSQL.
#include "DashboardFixture.h"

#include "support/TempDir.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

namespace velmar::test {
namespace {

using nlohmann::json;

// Sends the bytes as they are and returns the status code of the answer (0 for none).
int rawStatus(int port, const std::string& request)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection gives 0, the same as no answer, so a test comparing with a real status
    // fails in both cases.
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return 0;
    }
    // send may take only part of a long request, so the loop continues from the first byte not yet
    // sent.
    for (std::size_t sent = 0; sent < request.size();) {
        // Without MSG_NOSIGNAL, writing to a connection the server has already closed would raise
        // SIGPIPE and end the test program; with it, send returns -1 and the loop stops.
        const auto n = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;  // the server may close before taking everything
        sent += static_cast<std::size_t>(n);
    }
    // The buffer starts zeroed and recv gets one byte less than its size, so the text is always
    // terminated when atoi reads it.
    char answer[64] = {};
    const auto got = ::recv(socket, answer, sizeof answer - 1, 0);
    ::close(socket);
    // "HTTP/1.1 " takes 9 characters and the status code 3 more, so fewer than 12 bytes cannot
    // hold a complete code.
    if (got < 12)
        return 0;
    // Offset 9 is the first digit of the code, and atoi stops at the space after it.
    return std::atoi(answer + 9);  // "HTTP/1.1 200 OK"
}

json summaryOf(httplib::Client& client, const std::string& query = "")
{
    const auto answer = client.Get("/api/summary" + query);
    // A request that got no answer converts to false and must be tested before its status is read.
    // The exception fails the calling test at once, so no caller works on a missing summary.
    if (!answer || answer->status != 200)
        throw std::runtime_error("no summary");
    return json::parse(answer->body);
}

const json* tileOf(const json& summary, const std::string& station, int seat)
{
    // The result points into the summary passed in, so the caller must keep that summary in a
    // variable for as long as it uses the tile. A seat without a tile gives nullptr.
    for (const json& tile : summary["tiles"])
        if (tile["station"] == station && tile["seat"] == seat)
            return &tile;
    return nullptr;
}

TEST_P(DashboardTest, AnswersThePageItsFilesAndTheSummary)
{
    httplib::Client client("127.0.0.1", serve());
    const struct {
        const char* path;
        int status;
        const char* type;
    } cases[] = {
        {.path = "/", .status = 200, .type = "text/html; charset=utf-8"},
        {.path = "/dashboard.js", .status = 200, .type = "text/javascript; charset=utf-8"},
        {.path = "/dashboard.css", .status = 200, .type = "text/css; charset=utf-8"},
        {.path = "/api/summary", .status = 200, .type = "application/json"},
        {.path = "/api/summary?since=yesterday", .status = 400, .type = "text/plain; charset=utf-8"},
        {.path = "/etc/passwd", .status = 404, .type = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = client.Get(c.path);
        // This one must be an ASSERT, because the lines after it dereference the answer.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // A header that is absent reads as an empty string, so the 404 case expects no
        // Content-Type at all.
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
    }
    const auto page = client.Get("/");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
    // The check is stricter than its purpose: the letters "http" anywhere in the page, even in
    // plain text or a comment, make it fail.
    EXPECT_EQ(page->body.find("http"), std::string::npos) << "the page loads nothing from another host";
}

TEST_P(DashboardTest, SummaryShowsTilesJobsYieldParetoAndDrift)
{
    httplib::Client client("127.0.0.1", serve());
    // since=0 reaches back to the start of the epoch, so every row of the fixture is counted.
    const json summary = summaryOf(client, "?since=0");

    ASSERT_EQ(summary["tiles"].size(), 3u) << "station B worked two hours ago: no tile";
    const json& seat3 = *tileOf(summary, "A", 3);
    EXPECT_EQ(seat3["result"], "passed");
    // Both outcomes count towards today: 4 configuration mismatches, 1 fuse failure and 1 pass
    // make 6.
    EXPECT_EQ(seat3["today"], 6);
    // The seat's newest row lies at kNow - 100, and the server's clock stands still at kNow.
    EXPECT_EQ(seat3["idleSeconds"], 100);
    // Seat 3 failed 5 of its 6 rows while seats 1 and 2 together failed 1 of 6, which is more than
    // 3 failures and far above twice the others' rate.
    EXPECT_EQ(seat3["drift"], true);
    const json& seat2 = *tileOf(summary, "A", 2);
    EXPECT_EQ(seat2["drift"], false);
    // The tile shows the newest row. Seat 2 failed at kNow - 500 but passed at kNow - 400, so no
    // reason remains.
    EXPECT_EQ(seat2["reason"]["en"], "");

    ASSERT_EQ(summary["jobs"].size(), 1u);
    const json& job = summary["jobs"][0];
    EXPECT_EQ(job["job"], "J1");
    EXPECT_EQ(job["passed"], 7);
    EXPECT_EQ(job["failed"], 6);
    EXPECT_EQ(job["chips"], 12) << "the chip failed and passed under one Nc counts once";
    EXPECT_EQ(job["firstPassFailures"], 6);
    EXPECT_DOUBLE_EQ(job["firstPassYield"].get<double>(), 6.0 / 12.0);

    // The most frequent reason comes first: 1 mismatch from seat 2 and 4 from seat 3 give 5, ahead
    // of the single fuse failure.
    ASSERT_EQ(summary["pareto"].size(), 2u);
    EXPECT_EQ(summary["pareto"][0]["count"], 5);
    EXPECT_EQ(summary["pareto"][1]["count"], 1);
    // Equal texts would mean that one of the two languages was filled with the other's wording.
    EXPECT_NE(summary["pareto"][0]["reason"]["zh"], summary["pareto"][0]["reason"]["en"]);

    ASSERT_EQ(summary["drift"].size(), 1u);
    EXPECT_EQ(summary["drift"][0]["station"], "A");
    EXPECT_EQ(summary["drift"][0]["seat"], 3);

    const json& hours = summary["throughput"]["hours"];
    ASSERT_EQ(hours.size(), 8u);
    EXPECT_LE(hours.back().get<long long>(), kNow);
    // Station B's pass of two hours ago falls within the eight hours, so B appears here although
    // it has no tile.
    ASSERT_EQ(summary["throughput"]["stations"].size(), 2u);
    EXPECT_EQ(summary["throughput"]["stations"][1]["station"], "B");
    EXPECT_EQ(summary["throughput"]["stations"][1]["counts"].size(), 8u);
}

TEST_P(DashboardTest, JobAndSinceNarrowTheParetoAndTheCounts)
{
    httplib::Client client("127.0.0.1", serve());
    // The cut at kNow - 250 drops the mismatches around kNow - 300 and seat 2's failure at kNow -
    // 500. The fuse failure at kNow - 200 and the pass at kNow - 100 remain.
    const json later = summaryOf(client, "?since=" + std::to_string(kNow - 250));
    ASSERT_EQ(later["pareto"].size(), 1u) << "only the fuse failure is that recent";
    EXPECT_EQ(later["pareto"][0]["count"], 1);
    EXPECT_EQ(later["jobs"][0]["failed"], 1);
    // A job without records gives an empty list with status 200, not an error; summaryOf would
    // throw on any other status.
    EXPECT_EQ(summaryOf(client, "?job=J2&since=0")["pareto"].size(), 0u);
}

TEST_P(DashboardTest, HostileNamesComeBackAsTheyWereWritten)
{
    // The quote and parenthesis would close a string pasted into an SQL statement and the rest
    // would run as a second one, so the name survives only if it is handled as a value.
    const std::string job = "x'); DROP TABLE velmar_chips; --";
    const std::string station = "<script>window.hit=1</script>";
    auto record = chipRecord(station, 1, job, kNow - 10, false);
    record.reason = "<img src=x onerror=alert(1)>";
    // The record is written before serve starts, through a separate store on the same database.
    open()->append(record);
    httplib::Client client("127.0.0.1", serve());
    // The name contains a quote, spaces and a semicolon, so it is percent-encoded to arrive as one
    // query parameter.
    const json summary = summaryOf(client, "?since=0&job=" + httplib::detail::encode_query_param(job));
    ASSERT_TRUE(tileOf(summary, station, 1));
    EXPECT_EQ((*tileOf(summary, station, 1))["job"], job);
    // The API returns text exactly as stored. Escaping it for HTML here would change the value and
    // fail this comparison.
    EXPECT_EQ((*tileOf(summary, station, 1))["reason"]["en"], record.reason);
    ASSERT_EQ(summary["pareto"].size(), 1u);
    EXPECT_EQ(summary["pareto"][0]["count"], 1);
    // The fixture writes 13 rows and this test one more. An empty filter lists them all.
    EXPECT_EQ(open()->list({}).size(), 14u) << "the table is still there";
}

TEST_P(DashboardTest, RefusesEveryMethodButGet)
{
    const int port = serve();
    // HEAD needs its own place in the list because cpp-httplib answers it through the GET handlers
    // unless the server refuses it first.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(rawStatus(port, std::string(method) + " /api/summary HTTP/1.1\r\nHost: x\r\n\r\n"), 405);
    }
}

TEST_P(DashboardTest, RefusesOversizedRequests)
{
    const int port = serve();
    // The first request announces 100000 bytes but sends only 1000, so the refusal has to come
    // from the announced length. The chunked one is a POST and still expects 413, not 405: the
    // body check comes before the method check, and even 5 bytes are refused when no length is
    // announced.
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {.what = "a body",
         .request = "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" + std::string(1000, 'a'),
         .status = 413},
        {.what = "a chunked body",
         .request = "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         .status = 413},
        {.what = "many headers",
         .request =
             [] {
                 // Each filler line is only about 115 bytes long, so what goes over the limit is
                 // the header block as a whole, at roughly 11 kB, and not a single line.
                 std::string request = "GET / HTTP/1.1\r\nHost: x\r\n";
                 for (int i = 0; i < 100; ++i)
                     request += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'f') + "\r\n";
                 // The empty line ends the header block; without it the request would be
                 // incomplete.
                 return request + "\r\n";
             }(),
         .status = 431},
        {.what = "a long target",
         .request = "GET /api/summary?job=" + std::string(4000, 'j') + " HTTP/1.1\r\nHost: x\r\n\r\n",
         .status = 414},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rawStatus(port, c.request), c.status);
    }
}

TEST_P(DashboardTest, NoRequestChangesTheDatabase)
{
    const auto before = open()->list({});
    const int port = serve();
    httplib::Client client("127.0.0.1", port);
    summaryOf(client, "?since=0&job=J1");
    // The statuses are ignored here, since other tests check them; only the effect on the database
    // matters.
    rawStatus(port, "POST /api/summary HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
    rawStatus(port, "DELETE /api/summary HTTP/1.1\r\nHost: x\r\n\r\n");
    // A newly opened store reads what is really in the database, not something an earlier store
    // object may have kept.
    const auto after = open()->list({});
    // The sizes must match before the loop indexes both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].time, before[i].time);
    EXPECT_TRUE(open()->unfinished({}).empty());
}

TEST_P(DashboardTest, WithATokenEveryRequestMustCarryIt)
{
    httplib::Client client("127.0.0.1", serve(std::string("s3cret-token")));
    // The two near misses pin down a comparison of the whole value: "s3cret" is a beginning of the
    // token, and "s3cret-token-" begins with it. The cookie case puts another cookie first, so the
    // server has to find its own by name.
    const struct {
        const char* what;
        std::string path;
        httplib::Headers headers{};
        int status;
    } cases[] = {
        {.what = "none", .path = "/api/summary", .status = 401},
        {.what = "the page without", .path = "/", .status = 401},
        {.what = "a wrong one", .path = "/api/summary?token=s3cret", .status = 401},
        {.what = "a longer one", .path = "/api/summary?token=s3cret-token-", .status = 401},
        {.what = "in the address", .path = "/api/summary?token=s3cret-token", .status = 200},
        {.what = "as bearer",
         .path = "/api/summary",
         .headers = {{"Authorization", "Bearer s3cret-token"}},
         .status = 200},
        {.what = "as cookie",
         .path = "/dashboard.js",
         .headers = {{"Cookie", "a=b; velmar_token=s3cret-token"}},
         .status = 200},
        {.what = "a wrong bearer", .path = "/", .headers = {{"Authorization", "Bearer nope"}}, .status = 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = client.Get(c.path, c.headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
    }
    const auto first = client.Get("/?token=s3cret-token");
    // rfind with position 0 tests only the start of the header, and the semicolon in the pattern
    // makes sure the cookie's value ends where the token does.
    EXPECT_EQ(first->get_header_value("Set-Cookie").rfind("velmar_token=s3cret-token;", 0), 0u)
        << "the page's own requests carry the token as a cookie from then on";
}

// Each TEST_P above runs once for each value, with the backend's name at the end of the test name.
INSTANTIATE_TEST_SUITE_P(Databases, DashboardTest, ::testing::Values("sqlite", "postgres"), backendName);

}  // namespace
}  // namespace velmar::test
