// The dashboard page in headless Chromium over a database the test fills: its tiles, yield,
// Pareto and drift flag, a name holding markup shown as text, a record written while it is
// open shown within two seconds, and not one console error. The screenshot stays in the
// build folder (dashboard-screenshot.png).
#include "DashboardFixture.h"
#include "HeadlessBrowser.h"

#include <cstdlib>
#include <ctime>

namespace velmar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kHostileStation[] = "<script>window.hit=1</script><img src=x onerror=\"window.hit=1\">";

std::string tileSelector(const std::string& station, int seat)
{
    return "[...document.querySelectorAll('#tiles .tile')].find(t => t.dataset.station === " +
           nlohmann::json(station).dump() + " && t.dataset.seat === '" + std::to_string(seat) + "')";
}

class DashboardBrowserTest : public DashboardTest {
protected:
    void SetUp() override
    {
        // "Today" and the hours on the chart are in UTC, as kNow is.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        DashboardTest::SetUp();
        open()->append(chipRecord(kHostileStation, 4, "J1", kNow - 30, true));
    }
};

TEST_P(DashboardBrowserTest, ShowsTheLineLiveWithoutAConsoleError)
{
    const int port = serve();
    TempDir profile;
    HeadlessBrowser browser(profile.path());
    browser.open("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(browser.waitUntil("Number(document.body.dataset.updates || 0) >= 1", 30s));

    EXPECT_EQ(
        browser.evaluate("[...document.querySelectorAll('#tiles .tile')].map(t => t.dataset.station + '/' + "
                         "t.dataset.seat)"),
        nlohmann::json({"<script>window.hit=1</script><img src=x onerror=\"window.hit=1\">/4", "A/1", "A/2", "A/3"}));
    EXPECT_EQ(browser.evaluate(tileSelector("A", 3) + ".classList.contains('drift')"), true);
    EXPECT_EQ(browser.evaluate(tileSelector("A", 2) + ".classList.contains('drift')"), false);
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#drift li.seat').length"), 1);
    EXPECT_EQ(browser.evaluate("document.querySelector('#jobs tr[data-job=\"J1\"] .yield').textContent"), "53.8%")
        << "7 chips of 13 passed the first time";
    EXPECT_EQ(browser.evaluate("[...document.querySelectorAll('#pareto .count')].map(c => c.textContent)"),
              nlohmann::json({"5", "1"}));
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#chart polyline').length"), 3) << "one line a station";

    // A name holding markup is text on the page and runs nothing.
    EXPECT_EQ(browser.evaluate(tileSelector(kHostileStation, 4) + ".querySelector('.name').textContent"),
              std::string(kHostileStation) + " · seat 4");
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('main script, main img').length"), 0);
    EXPECT_EQ(browser.evaluate("typeof window.hit"), "undefined");

    // The switch changes the language.
    browser.evaluate("document.getElementById('lang-zh').click()");
    EXPECT_EQ(browser.evaluate("document.getElementById('title').textContent"), "产线看板");

    // A record written now shows without a reload.
    open()->append(chipRecord("C", 2, "J1", kNow - 1, false));
    EXPECT_TRUE(browser.waitUntil(tileSelector("C", 2) + " !== undefined", 2s));

    writeFile(VELMAR_SCREENSHOT, browser.screenshot());
    EXPECT_TRUE(browser.errors().empty()) << browser.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Databases, DashboardBrowserTest, ::testing::Values("sqlite", "postgres"), backendName);

}  // namespace
}  // namespace velmar::test
