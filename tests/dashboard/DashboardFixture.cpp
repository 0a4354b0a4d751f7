/*
 * Builds the fixed records the dashboard tests count on and runs a dashboard over them. SetUp
 * chooses the database from the test parameter and fills it; serve then opens a store of its own
 * on the same location, binds a port and runs the server on a second thread until TearDown stops
 * it. Record times are offsets from kNow, and the server's clock returns kNow as well, so ages and
 * time windows come out the same on every run.
 */
#include "DashboardFixture.h"

#include "PrivatePostgres.h"
#include "records/ReasonCodes.h"

namespace velmar::test {

using records::ChipRecord;
using records::ReasonCode;

ChipRecord chipRecord(const std::string& station, int seat, const std::string& job, long long time, bool passed)
{
    ChipRecord record;
    record.time = time;
    record.station = station;
    record.seat = seat;
    record.reader = "sim";
    record.command = "station";
    record.job = job;
    record.burnFileSha256 = std::string(64, 'a');
    record.passed = passed;
    return record;
}

namespace {
ChipRecord withChip(ChipRecord record, const std::string& nc, const std::string& lotHistoryCode)
{
    record.nc = nc;
    record.lotHistoryCode = lotHistoryCode;
    return record;
}

ChipRecord failedWith(ChipRecord record, ReasonCode code)
{
    record.reasonCodes = records::reasonOf(code);
    // The text is derived from the codes just set, so the two fields describe the same failure.
    record.reason = records::reasonText(record.reasonCodes);
    return record;
}
}  // namespace

void fillLine(records::RecordStore& store)
{
    // Chips 1 to 4 get Nc values ending in 1 to 4 and times from kNow - 599 to kNow - 596, so they
    // count as four separate chips.
    for (int chip = 1; chip <= 4; ++chip)
        store.append(withChip(chipRecord("A", 1, "J1", kNow - 600 + chip, true), "0000000000000" + std::to_string(chip),
                              "100000000000000" + std::to_string(chip)));
    store.append(failedWith(withChip(chipRecord("A", 2, "J1", kNow - 500, false), "00000000000010", "2000000000000001"),
                            ReasonCode::ConfigMismatch));
    store.append(withChip(chipRecord("A", 2, "J1", kNow - 400, true), "00000000000010", "2000000000000001"));
    // No Nc is set on these rows, so nothing ties them together and each counts as a chip of its
    // own. With the fuse failure below, the chips add up to 4 + 1 + 5 + 1 + 1 = 12.
    for (int chip = 0; chip < 4; ++chip)
        store.append(failedWith(chipRecord("A", 3, "J1", kNow - 300 + chip, false), ReasonCode::ConfigMismatch));
    store.append(failedWith(chipRecord("A", 3, "J1", kNow - 200, false), ReasonCode::FuseFailed));
    store.append(withChip(chipRecord("A", 3, "J1", kNow - 100, true), "00000000000020", "3000000000000001"));
    store.append(withChip(chipRecord("B", 1, "J1", kNow - 2 * 3600, true), "00000000000030", "4000000000000001"));
}

void DashboardTest::SetUp()
{
    // The parameter is a C string; wrapping it in std::string compares the text and not the
    // pointers.
    location = std::string(GetParam()) == "postgres" ? freshPostgresDatabase() : dir.file("records.sqlite");
    fillLine(*open());
}

void DashboardTest::TearDown()
{
    // A test that never called serve has neither server nor thread, hence both checks. The stop
    // must come before the join, since the thread stays inside run until then, and destroying a
    // thread that is still joinable would end the whole test program.
    if (server)
        server->stop();
    if (serving.joinable())
        serving.join();
}

std::unique_ptr<records::RecordStore> DashboardTest::open() const
{
    return records::openRecordStore(location);
}

int DashboardTest::serve(std::optional<std::string> token, const std::string& host)
{
    server = std::make_unique<dashboard::DashboardServer>(open(), std::move(token), [] { return kNow; });
    // Port 0 lets the system pick a free port. Binding happens on the calling thread, so the port
    // is known before run starts on the other one.
    const int port = server->bind({.host = host, .port = 0});
    serving = std::thread([this] { server->run(); });
    return port;
}

// GoogleTest appends this to the test name and accepts only letters, digits and underscores there,
// so a new parameter value must keep to them.
std::string backendName(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}

}  // namespace velmar::test
