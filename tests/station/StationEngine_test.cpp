// The station engine on the simulated reader: its state from start to stop, the board and
// totals as data, each chip's record, and a seat that cannot be selected for a while.
#include "station/StationEngine.h"

#include "StationFixture.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "common/Punctuation.h"
#include "driver/DriverFactory.h"
#include "driver/ForwardingReaderDriver.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/sim/SeatHand.h"
#include "driver/sim/SimSeatTransport.h"
#include "production/ChipResolution.h"
#include "production/MasterKeyFile.h"
#include "records/RecordStore.h"
#include "support/WaitFor.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace velmar::test {
namespace {

using station::StationBoard;
using station::StationEngine;

constexpr auto kGenerous = std::chrono::minutes(2);
constexpr int kSecureCodeCounter = 0xE8;  // write password 7's attempts counter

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

// A simulated seat whose count of chip changes the test can take away, as a PC/SC reader's
// when it is unplugged or pcscd stops.
class SeatThatStopsCounting : public sim::SimSeatTransport {
public:
    using SimSeatTransport::SimSeatTransport;

    std::optional<std::uint32_t> seatEvents(std::uint32_t seen, int timeoutMs) override
    {
        if (counting)
            return SimSeatTransport::seatEvents(seen, timeoutMs);
        ++refused;
        return std::nullopt;
    }

    std::atomic<bool> counting = true;
    std::atomic<int> refused = 0;  // calls answered without a count
};

class StationEngineFixture : public StationFixture {
protected:
    // A run on these seats; programSeated also programs the chips seated before the start.
    station::StationSetup setup(std::initializer_list<int> seats, bool programSeated = false)
    {
        return stationSetup("burn.txt", records(), seats, programSeated);
    }

    std::string records() const { return dir.file("records.sqlite"); }

    std::vector<records::ChipRecord> stored() const { return records::openRecordStore(records())->list({}); }
    std::vector<records::ChipRecord> unfinished() const { return records::openRecordStore(records())->unfinished({}); }

    static bool settled(StationEngine& engine, int seat)
    {
        const auto state = engine.board().state(seat);
        return state == StationBoard::State::Passed || state == StationBoard::State::Failed;
    }

    // Waits for the seat's chip to settle, then stops the station. False when either did not come.
    [[nodiscard]] static bool settleAndStop(StationEngine& engine, int seat)
    {
        const bool settledInTime = waitFor([&] { return settled(engine, seat); }, 120);
        engine.requestStop();
        return engine.waitFinished(kGenerous) && settledInTime;
    }

    // The seat's chip taken out and a fresh one put in, as the reader sees it in one go.
    void swapChip(int seat) const
    {
        std::string error;
        ASSERT_TRUE(sim::requestRemove(dir.file("sim"), seat, &error)) << error;
        ASSERT_TRUE(sim::requestInsert(dir.file("sim"), seat, freshChip(), &error)) << error;
        takeSeatChanges(*m_reader);
    }

    // The seat's chip taken out, the seat seen waiting, and a fresh chip put in.
    void replaceChip(StationEngine& engine, int seat) const
    {
        std::string error;
        ASSERT_TRUE(sim::requestRemove(dir.file("sim"), seat, &error)) << error;
        takeSeatChanges(*m_reader);
        ASSERT_TRUE(waitFor([&] { return engine.board().state(seat) == StationBoard::State::Waiting; }, 120));
        ASSERT_TRUE(sim::requestInsert(dir.file("sim"), seat, freshChip(), &error)) << error;
        takeSeatChanges(*m_reader);
    }

    static sim::SeatState freshChip()
    {
        sim::SeatState fresh;
        fresh.chip.emplace(chip::kChipTypes[0]);
        return fresh;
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
    engine.start(setup({1, 2, 3, 4}, true));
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
    engine.start(setup({1}, true));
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

// A chip whose run died: its row opened in the station's job, the chip in seat 1 programmed
// from the row's image (or from one that differs in its issuer code), fused or not, and the
// row left in state, as the run left it.
struct UnfinishedChip {
    const char* name;
    records::ChipState rowState;
    bool chipFused;
    bool chipDiffers;
    bool stationBlowsFuses;
    StationBoard::State shown;
    records::ChipState rowAfter;
    std::uint8_t fusesAfter;  // the chip's FAB, CMA and PER bits
};

class UnfinishedRowFixture : public StationEngineFixture {
protected:
    // The row's number, now on the chip in seat 1; with keys, the row's run derived the
    // chip's seeds from them.
    std::string seatChipOfUnfinishedRow(const UnfinishedChip& chip,
                                        std::unique_ptr<production::MasterKeys> keys = nullptr)
    {
        production::OpenedJob opened = production::openJob({.job = "burn.txt",
                                                            .station = "station-1",
                                                            .reader = "sim",
                                                            .records = records(),
                                                            .serialStart = 0x0a000000000001});
        opened.job.keys = std::move(keys);
        std::string error;
        const auto identity = opened.job.openChip(
            fields.image, {.seat = 1, .command = "station", .burnFileSha256 = fields.sha256}, error);
        EXPECT_TRUE(identity) << error;
        BurnImage written = identity->image;
        if (chip.chipDiffers)
            written.config[ConfigFieldId::IssuerCode] = "00112233445566778899aabbccddeeff";
        GangRunRequest request = seatsRequest({1}, false, chip.chipFused);
        request.imageFor = [&](int) { return written; };
        EXPECT_TRUE(run(request).seats.at(0).passed());
        for (const records::ChipState step : production::stepsTo(records::ChipState::Taken, chip.rowState))
            opened.job.advance(identity->row, step);
        return identity->nc;
    }

    std::uint8_t chipFuses() { return fuseByte(1) & chip::kOurFuseBits; }
};

class StationRecoveryTest : public UnfinishedRowFixture, public ::testing::WithParamInterface<UnfinishedChip> {};

// The chip is not programmed as a new one: no new number is taken, and its own row closes as
// the chip shows it (compared with the row's image; fuses finished only when the station
// blows fuses; a fused chip is never written).
TEST_P(StationRecoveryTest, TheRowClosesFromTheChipAndNoNewNumberIsTaken)
{
    const UnfinishedChip& chip = GetParam();
    const std::string nc = seatChipOfUnfinishedRow(chip);
    station::StationSetup started = setup({1});
    started.request.blowFuses = chip.stationBlowsFuses;
    started.request.fusesConfirmed = chip.stationBlowsFuses;
    StationEngine engine(*m_reader);
    engine.start(std::move(started));
    ASSERT_TRUE(settleAndStop(engine, 1));

    const StationBoard::SeatView seat = engine.board().view(1);
    EXPECT_EQ(seat.state, chip.shown) << seat.detail;
    // The station leaves its seats powered off.
    ASSERT_EQ(m_reader->SelectSeat(1), 0);
    ASSERT_EQ(m_reader->Chip_Power_On(), 0);
    EXPECT_EQ(configByte(1, 0x19), 0x0a) << "the chip keeps its number";
    EXPECT_EQ(chipFuses(), chip.fusesAfter);
    const auto open = unfinished();
    const auto closed = stored();
    ASSERT_EQ(open.size() + closed.size(), 1u) << "no new row: no number taken";
    const records::ChipRecord& row = open.empty() ? closed.front() : open.front();
    EXPECT_EQ(row.state, chip.rowAfter) << row.reason;
    if (chip.rowAfter == records::ChipState::Passed) {
        EXPECT_EQ(row.nc, nc);
        EXPECT_NE(seat.detail.find(nc), std::string::npos) << seat.detail;
    }
    if (chip.rowAfter == records::ChipState::Failed) {
        EXPECT_NE(row.reason.find("00112233445566778899aabbccddeeff"), std::string::npos) << row.reason;
    }
    EXPECT_EQ(engine.totals().passed, chip.shown == StationBoard::State::Passed ? 1 : 0);
}

using records::ChipState;
constexpr std::uint8_t kUnfused = chip::kOurFuseBits;
INSTANTIATE_TEST_SUITE_P(
    Cases, StationRecoveryTest,
    ::testing::Values(UnfinishedChip{"WrittenChipPasses", ChipState::Writing, false, false, false,
                                     StationBoard::State::Passed, ChipState::Passed, kUnfused},
                      UnfinishedChip{"VerifiedChipIsFusedWhenTheStationBlowsFuses", ChipState::Verified, false, false,
                                     true, StationBoard::State::Passed, ChipState::Passed, 0},
                      UnfinishedChip{"ChipThatDiffersFails", ChipState::Writing, false, true, true,
                                     StationBoard::State::Failed, ChipState::Failed, kUnfused},
                      UnfinishedChip{"FusedChipPassesWithNothingWritten", ChipState::Fusing, true, false, false,
                                     StationBoard::State::Passed, ChipState::Passed, 0},
                      UnfinishedChip{"UnfusedChipOfAFusingRowWaitsForAStationThatBlowsFuses", ChipState::Fusing, false,
                                     false, false, StationBoard::State::Failed, ChipState::Fusing, kUnfused}),
    [](const auto& info) { return std::string(info.param.name); });

// A key set: seeds derived from kMasterKeyA (or B) for key group 0.
constexpr char kMasterKeyA[] = "G0 000102030405060708090a0b0c0d0e0f\n";
constexpr char kMasterKeyB[] = "G0 f0e0d0c0b0a090807060504030201000\n";

std::unique_ptr<production::MasterKeys> keysOf(const char* text)
{
    return text ? production::MasterKeys::parse(text, "keys.txt") : nullptr;
}

// The row's run derived the chip's seeds from one key set (or none), the station from another
// (or none).
struct RecoveryKeySet {
    const char* name;
    const char* rowKeys;
    const char* stationKeys;
    StationBoard::State shown;
    records::ChipState rowAfter;
};

class StationRecoveryKeySetTest : public UnfinishedRowFixture, public ::testing::WithParamInterface<RecoveryKeySet> {
protected:
    // The seat's line for a station that refuses the row's key set.
    static std::string refusal(const RecoveryKeySet& keys)
    {
        if (!keys.stationKeys)
            return msg::kStationRecoveryNeedsKeySet.str();
        if (!keys.rowKeys)
            return msg::kStationRecoveryNoKeySet.str();
        return fillPlaceholders(msg::kStationRecoveryOtherKeySet.view(),
                                {keysOf(keys.stationKeys)->fingerprint(), keysOf(keys.rowKeys)->fingerprint()});
    }
};

// The chip is compared only with the image the row's own key set derives: under other keys
// the seat fails with the reason, and the row stays open, as it was.
TEST_P(StationRecoveryKeySetTest, TheRowClosesOnlyUnderItsOwnKeySet)
{
    const RecoveryKeySet& keys = GetParam();
    const UnfinishedChip written{
        "Written", ChipState::Writing, false, false, false, StationBoard::State::Passed, ChipState::Passed, kUnfused};
    seatChipOfUnfinishedRow(written, keysOf(keys.rowKeys));
    station::StationSetup started = setup({1});
    started.job.keys = keysOf(keys.stationKeys);
    StationEngine engine(*m_reader);
    engine.start(std::move(started));
    ASSERT_TRUE(settleAndStop(engine, 1));

    const StationBoard::SeatView seat = engine.board().view(1);
    EXPECT_EQ(seat.state, keys.shown) << seat.detail;
    if (keys.shown == StationBoard::State::Failed) {
        EXPECT_EQ(seat.detail, refusal(keys));
    }
    const auto open = unfinished();
    const auto closed = stored();
    ASSERT_EQ(open.size() + closed.size(), 1u) << "no new row: no number taken";
    EXPECT_EQ((open.empty() ? closed.front() : open.front()).state, keys.rowAfter);
    ASSERT_EQ(m_reader->SelectSeat(1), 0);
    ASSERT_EQ(m_reader->Chip_Power_On(), 0);
    EXPECT_EQ(chipFuses(), kUnfused) << "nothing fused";
}

INSTANTIATE_TEST_SUITE_P(Cases, StationRecoveryKeySetTest,
                         ::testing::Values(RecoveryKeySet{"SameKeySetPasses", kMasterKeyA, kMasterKeyA,
                                                          StationBoard::State::Passed, ChipState::Passed},
                                           RecoveryKeySet{"NoKeySetEitherPasses", nullptr, nullptr,
                                                          StationBoard::State::Passed, ChipState::Passed},
                                           RecoveryKeySet{"StationWithoutTheRowsKeySet", kMasterKeyA, nullptr,
                                                          StationBoard::State::Failed, ChipState::Writing},
                                           RecoveryKeySet{"StationWithKeysTheRowNeverHad", nullptr, kMasterKeyA,
                                                          StationBoard::State::Failed, ChipState::Writing},
                                           RecoveryKeySet{"StationWithAnotherKeySet", kMasterKeyA, kMasterKeyB,
                                                          StationBoard::State::Failed, ChipState::Writing}),
                         [](const auto& info) { return std::string(info.param.name); });

// A chip whose number's row passed already is shown as such, not counted, and not
// programmed again.
TEST_F(StationEngineFixture, AChipThatPassedBeforeIsLeftAlone)
{
    {
        StationEngine first(*m_reader);
        first.start(setup({1}, true));
        ASSERT_TRUE(settleAndStop(first, 1));
        ASSERT_EQ(first.board().state(1), StationBoard::State::Passed);
    }
    StationEngine again(*m_reader);
    again.start(setup({1}, true));
    ASSERT_TRUE(waitFor([&] { return again.board().state(1) == StationBoard::State::AlreadyPassed; }, 120));
    EXPECT_EQ(again.board().view(1).detail, "0a000000000001");
    EXPECT_EQ(again.board().lines().front(),
              msg::kCliSeat.str() + "1" + punct::kColon.str() + "0a000000000001 " + msg::kStationAlreadyPassed.str());
    again.requestStop();
    ASSERT_TRUE(again.waitFinished(kGenerous));
    EXPECT_EQ(again.totals().passed, 0);
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_TRUE(unfinished().empty());
}

// Chips seated before the start are nobody's order: each seat waits for its chip to be taken
// out, and the chips stay as they were (no number, no secure code presented, no fuse). The
// next chip put in is programmed.
TEST_F(StationEngineFixture, ChipsSeatedAtTheStartWaitToBeTakenOut)
{
    StationEngine engine(*m_reader);
    engine.start(setup({1, 2, 3, 4}));
    for (int seat = 1; seat <= chip::kSeatCount; ++seat)
        ASSERT_TRUE(waitFor([&] { return engine.board().state(seat) == StationBoard::State::SeatedBefore; }, 120))
            << seat;
    EXPECT_EQ(engine.board().lines().front(),
              msg::kCliSeat.str() + "1" + punct::kColon.str() + msg::kStationSeatedBefore.str());

    ASSERT_NO_FATAL_FAILURE(replaceChip(engine, 2));
    ASSERT_TRUE(waitFor([&] { return settled(engine, 2); }, 120));
    EXPECT_EQ(engine.board().state(2), StationBoard::State::Passed);
    engine.requestStop();
    ASSERT_TRUE(engine.waitFinished(kGenerous));

    EXPECT_EQ(engine.totals().passed, 1);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().front().seat, 2);
    EXPECT_TRUE(unfinished().empty());
    for (int seat : {1, 3, 4}) {
        EXPECT_EQ(engine.board().state(seat), StationBoard::State::SeatedBefore) << seat;
        ASSERT_EQ(m_reader->SelectSeat(seat), 0);
        ASSERT_EQ(m_reader->Chip_Power_On(), 0);
        EXPECT_EQ(configByte(seat, 0x19), 0xff) << seat << ": no number";
        EXPECT_EQ(configByte(seat, kSecureCodeCounter), 0xff) << seat << ": no attempt spent";
        EXPECT_EQ(fuseByte(seat) & chip::kOurFuseBits, chip::kOurFuseBits) << seat;
    }
}

// A chip swapped for the next one faster than the seat could look (the removal and the
// insertion taken in one go) is seen as taken out: the reader counts the seat's changes, and
// the next chip is programmed with the next number.
TEST_F(StationEngineFixture, AQuickSwapIsSeen)
{
    StationEngine engine(*m_reader);
    engine.start(setup({2}, true));
    ASSERT_TRUE(waitFor([&] { return settled(engine, 2); }, 120));
    ASSERT_EQ(engine.board().state(2), StationBoard::State::Passed);

    ASSERT_NO_FATAL_FAILURE(swapChip(2));
    ASSERT_TRUE(waitFor([&] { return engine.totals().passed == 2; }, 120)) << engine.board().lines().front();
    engine.requestStop();
    ASSERT_TRUE(engine.waitFinished(kGenerous));

    ASSERT_EQ(stored().size(), 2u);
    ASSERT_EQ(m_reader->SelectSeat(2), 0);
    ASSERT_EQ(m_reader->Chip_Power_On(), 0);
    EXPECT_EQ(configByte(2, 0x1F), 0x02) << "the new chip carries the second number";
}

// A seat waiting for its chip to be taken out by the count, whose reader stops counting,
// looks at the seat instead: the chip taken out is seen, and the next one is programmed.
TEST_F(StationEngineFixture, ASeatWhoseReaderStopsCountingLooksForItsChipInstead)
{
    auto& simulated = dynamic_cast<sim::SimulatedTransport&>(m_reader->transport());
    auto transport = std::make_unique<SeatThatStopsCounting>(simulated, 2);
    SeatThatStopsCounting& seat2 = *transport;
    auto drivers = createSeatDrivers(*m_reader);
    drivers.at(1) = std::make_unique<HostReaderDriver>(std::move(transport));
    StationEngine engine(std::move(drivers));
    engine.start(setup({2}, true));
    ASSERT_TRUE(waitFor([&] { return settled(engine, 2); }, 120));
    ASSERT_EQ(engine.board().state(2), StationBoard::State::Passed);

    // The count stops before the chip goes: no wait under way may see it go by the count.
    seat2.counting = false;
    ASSERT_TRUE(waitFor([&] { return seat2.refused > 0; }, 120));
    ASSERT_NO_FATAL_FAILURE(replaceChip(engine, 2));
    ASSERT_TRUE(waitFor([&] { return engine.totals().passed == 2; }, 120)) << engine.board().lines().front();
    engine.requestStop();
    ASSERT_TRUE(engine.waitFinished(kGenerous));
    EXPECT_EQ(stored().size(), 2u);
}

// The simulated reader counts each chip put in or taken out, and a seat waiting for the
// count wakes as soon as it moves, not at the end of its wait.
TEST_F(StationEngineFixture, TheSimulatedSeatCountsItsChangesAndWakesItsWaiter)
{
    auto& simulated = dynamic_cast<sim::SimulatedTransport&>(m_reader->transport());
    const std::uint32_t before = simulated.seatEventsOf(3, 0, 0);
    std::atomic<std::uint32_t> seen = before;
    // Woken by each change: the removal and the insertion may be applied one at a time.
    std::jthread waiter([&] {
        std::uint32_t count = before;
        while (count < before + 2)
            count = simulated.seatEventsOf(3, count, 600000);
        seen = count;
    });
    ASSERT_NO_FATAL_FAILURE(swapChip(3));
    waiter.join();
    EXPECT_EQ(seen, before + 2);
    EXPECT_EQ(simulated.seatEventsOf(4, 0, 0), 0u);
}

}  // namespace
}  // namespace velmar::test
