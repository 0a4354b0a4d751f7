// The station engine on the simulated reader: its state from start to stop, the board and
// totals as data, each chip's record, and a seat that cannot be selected for a while.
#include "station/StationEngine.h"

#include "driver/DriverFactory.h"
#include "driver/ForwardingReaderDriver.h"
#include "driver/Status.h"
#include "gang/GangFixture.h"
#include "production/JobOpening.h"
#include "records/RecordStore.h"
#include "support/WaitFor.h"

#include <atomic>
#include <chrono>
#include <set>

namespace velmar::test {
namespace {

using station::StationBoard;
using station::StationEngine;

constexpr auto kGenerous = std::chrono::minutes(2);

// A seat's driver whose SelectSeat the test can make fail, counting every call.
class FlakySeatDriver : public ForwardingReaderDriver {
public:
    explicit FlakySeatDriver(std::unique_ptr<ReaderDriver> inner)
        : ForwardingReaderDriver(inner.get()), m_inner(std::move(inner))
    {
    }

    int SelectSeat(int seat) override
    {
        ++selects;
        return failSelect ? status::kTransportError : ForwardingReaderDriver::SelectSeat(seat);
    }

    std::atomic<bool> failSelect = false;
    std::atomic<int> selects = 0;

private:
    std::unique_ptr<ReaderDriver> m_inner;
};

class StationEngineFixture : public GangFixture {
protected:
    StationEngineFixture() { load(sampleBurnFile()); }

    station::StationSetup setup(std::initializer_list<int> seats)
    {
        production::OpenedJob opened = production::openJob({.job = "burn.txt",
                                                            .station = "station-1",
                                                            .reader = "sim",
                                                            .records = records(),
                                                            .serialStart = 0x0a000000000001});
        station::StationSetup setup{.fields = fields,
                                    .request =
                                        GangRunRequest{.adminPassword = kFactorySecureCode, .attemptsChecked = true},
                                    .job = std::move(opened.job),
                                    .log = nullptr,
                                    .burnFileSha256 = fields.sha256,
                                    .shared = op};
        for (int seat : seats)
            setup.seats[chip::seatIndex(seat)] = true;
        return setup;
    }

    std::string records() const { return dir.file("records.sqlite"); }

    std::vector<records::ChipRecord> stored() const { return records::openRecordStore(records())->list({}); }

    static bool settled(StationEngine& engine, int seat)
    {
        const auto state = engine.board().state(seat);
        return state == StationBoard::State::Passed || state == StationBoard::State::Failed;
    }
};

TEST_F(StationEngineFixture, RunsFromStartToStopAndGivesTotalsAndRecords)
{
    std::string error;
    auto& simulated = dynamic_cast<sim::SimulatedTransport&>(m_reader->transport());
    ASSERT_TRUE(simulated.setSeatFaults(3, sim::SeatFaults{true, 0, 0}, &error)) << error;
    StationEngine engine(*m_reader);
    ASSERT_TRUE(engine.seatsWorkAlone());
    EXPECT_EQ(engine.state(), StationEngine::State::Ready);
    engine.start(setup({1, 2, 3, 4}));
    EXPECT_EQ(engine.state(), StationEngine::State::Running);
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        ASSERT_TRUE(waitFor([&] { return settled(engine, seat); }, 120)) << seat;

    const station::StationTotals totals = engine.totals();
    EXPECT_EQ(totals.passed, 3);
    EXPECT_EQ(totals.failed, 1);
    EXPECT_EQ(engine.board().state(3), StationBoard::State::Failed);
    // The seats wait for their chips to be taken out until the stop.
    EXPECT_EQ(engine.state(), StationEngine::State::Running);
    engine.requestStop();
    EXPECT_EQ(engine.state(), StationEngine::State::Stopping);
    ASSERT_TRUE(engine.waitFinished(kGenerous));
    EXPECT_EQ(engine.state(), StationEngine::State::Finished);

    // Each chip that passed is named by its own number; the failed chip never took its number.
    const auto records = stored();
    ASSERT_EQ(records.size(), 4u);
    std::set<std::string> numbers;
    for (const records::ChipRecord& record : records) {
        EXPECT_EQ(record.command, "station");
        EXPECT_EQ(record.passed, record.seat != 3) << record.seat;
        if (record.passed)
            numbers.insert(record.nc.value_or(""));
        else
            EXPECT_EQ(record.nc, std::nullopt) << record.reason;
    }
    EXPECT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers.count(""), 0u);
}

// The station cannot tell whether a seat it cannot select still holds its chip: it waits,
// and never programs the chip a second time (a new number, and the secure code again).
TEST_F(StationEngineFixture, ASeatThatCannotBeSelectedForAWhileLeavesItsChipAlone)
{
    auto drivers = createSeatDrivers(*m_reader);
    auto flaky = std::make_unique<FlakySeatDriver>(std::move(drivers.front()));
    FlakySeatDriver& seat1 = *flaky;
    drivers.front() = std::move(flaky);
    StationEngine engine(std::move(drivers));
    engine.start(setup({1}));
    ASSERT_TRUE(waitFor([&] { return settled(engine, 1); }, 120));
    ASSERT_EQ(engine.board().state(1), StationBoard::State::Passed);

    seat1.failSelect = true;
    const int failing = seat1.selects;
    ASSERT_TRUE(waitFor([&] { return seat1.selects >= failing + 5; }, 120));
    seat1.failSelect = false;
    const int working = seat1.selects;
    ASSERT_TRUE(waitFor([&] { return seat1.selects >= working + 5; }, 120));

    EXPECT_EQ(engine.board().state(1), StationBoard::State::Passed);
    EXPECT_EQ(engine.totals().passed, 1);
    engine.requestStop();
    ASSERT_TRUE(engine.waitFinished(kGenerous));
    EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
}  // namespace velmar::test
