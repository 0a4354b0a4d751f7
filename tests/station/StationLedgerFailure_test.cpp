// The station when its record database fails at one moment of a chip's life: for every call
// the ledger makes for one chip, the database fails on that call and only that one. No chip
// is written before its row says writing, no fuse is blown before it says fusing, the seat
// says what happened, and the station takes no new chip.
#include "station/StationEngine.h"

#include "StationFixture.h"
#include "driver/DriverFactory.h"
#include "driver/ForwardingReaderDriver.h"
#include "records/RecordMessages.h"
#include "records/RecordStore.h"
#include "support/WaitFor.h"

#include <chrono>
#include <mutex>
#include <set>

namespace velmar::test {
namespace {

using records::ChipState;
using station::StationBoard;
using station::StationEngine;

constexpr auto kGenerous = std::chrono::minutes(2);
constexpr const char* kDatabaseGone = "the database went away";

// What the ledger made durable and what reached the chip, in the order it happened.
struct LedgerWitness {
    std::mutex lock;
    std::set<ChipState> durable;
    std::vector<std::string> calls;
    std::vector<std::string> outOfOrder;  // a write or fuse before its state was durable
    bool wrote = false;
    bool fused = false;

    bool isDurable(ChipState state)
    {
        const std::lock_guard held(lock);
        return durable.count(state) > 0;
    }
    void touched(bool& what, ChipState needed, const char* step)
    {
        const std::lock_guard held(lock);
        what = true;
        if (durable.count(needed) == 0)
            outOfOrder.emplace_back(step);
    }
};

// The real store, failing its n-th call as the real one fails when its database goes away.
class FailingStore : public records::RecordStore {
public:
    FailingStore(std::unique_ptr<RecordStore> inner, int failOn, LedgerWitness& witness)
        : m_inner(std::move(inner)), m_failOn(failOn), m_witness(witness)
    {
    }

    std::optional<records::SerialSeries> beginSeries(const std::string& job, std::optional<std::uint64_t> start,
                                                     std::uint64_t step) override
    {
        call("beginSeries");
        return m_inner->beginSeries(job, start, step);
    }
    std::uint64_t takeSerial(const std::string& job, const std::string& station) override
    {
        call("takeSerial");
        return m_inner->takeSerial(job, station);
    }
    records::ChipTicket openChip(const records::ChipStart& start) override
    {
        call("openChip");
        return m_inner->openChip(start);
    }
    void advance(long long id, ChipState state) override
    {
        call("advance " + std::string(records::stateName(state)));
        m_inner->advance(id, state);
        const std::lock_guard held(m_witness.lock);
        m_witness.durable.insert(state);
    }
    void close(long long id, const records::ChipClosing& closing) override
    {
        call("close");
        m_inner->close(id, closing);
    }
    void append(const records::ChipRecord& record) override
    {
        call("append");
        m_inner->append(record);
    }
    std::vector<records::ChipRecord> list(const records::RecordFilter& filter) override
    {
        call("list");
        return m_inner->list(filter);
    }
    std::vector<records::ChipRecord> unfinished(const records::RecordFilter& filter) override
    {
        call("unfinished");
        return m_inner->unfinished(filter);
    }
    std::vector<records::SeatStats> stats() override
    {
        call("stats");
        return m_inner->stats();
    }
    std::optional<records::JobClosure> closure(const std::string& job) override
    {
        call("closure");
        return m_inner->closure(job);
    }
    records::JobClosure closeJob(const std::string& job, const std::string& closedBy, bool* closedNow) override
    {
        call("closeJob");
        return m_inner->closeJob(job, closedBy, closedNow);
    }
    records::JobChain chain(const std::string& job) override
    {
        call("chain");
        return m_inner->chain(job);
    }
    std::vector<std::uint64_t> serialsGivenOut(const std::string& job) override
    {
        call("serialsGivenOut");
        return m_inner->serialsGivenOut(job);
    }
    void probeWritable(const records::ChipStart& like) override
    {
        call("probeWritable");
        m_inner->probeWritable(like);
    }
    // Job definitions are not part of a chip's ledger steps: passed through uncounted.
    void defineJob(const records::JobDefinition& definition) override { m_inner->defineJob(definition); }
    std::optional<records::JobDefinition> jobDefinition(const std::string& job) override
    {
        return m_inner->jobDefinition(job);
    }
    std::vector<records::JobDefinition> jobDefinitions() override { return m_inner->jobDefinitions(); }
    records::JobProgress jobProgress(const std::string& job) override { return m_inner->jobProgress(job); }

private:
    void call(const std::string& name)
    {
        const std::lock_guard held(m_witness.lock);
        m_witness.calls.push_back(name);
        if (static_cast<int>(m_witness.calls.size()) == m_failOn)
            throw records::RecordStoreError(kDatabaseGone);
    }

    std::unique_ptr<RecordStore> m_inner;
    const int m_failOn;
    LedgerWitness& m_witness;
};

// The seat's driver, telling the witness of every write and fuse.
class WitnessedDriver : public ForwardingReaderDriver {
public:
    WitnessedDriver(std::unique_ptr<ReaderDriver> inner, LedgerWitness& witness)
        : ForwardingReaderDriver(*inner), m_inner(std::move(inner)), m_witness(witness)
    {
    }

    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                          const std::uint8_t* data) override
    {
        m_witness.touched(m_witness.wrote, ChipState::Writing, "Write_Config_Zone");
        return ForwardingReaderDriver::Write_Config_Zone(address, length, zero1, zero2, data);
    }
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                        const std::uint8_t* data) override
    {
        m_witness.touched(m_witness.wrote, ChipState::Writing, "Write_User_Zone");
        return ForwardingReaderDriver::Write_User_Zone(address, length, encrypted, zero, data);
    }
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1, std::uint8_t zero2,
                              const std::uint8_t* data) override
    {
        m_witness.touched(m_witness.wrote, ChipState::Writing, "Small_Write_User_Zone");
        return ForwardingReaderDriver::Small_Write_User_Zone(address, length, zero1, zero2, data);
    }
    int Write_Fuse(std::uint8_t code) override
    {
        m_witness.touched(m_witness.fused, ChipState::Fusing, "Write_Fuse");
        return ForwardingReaderDriver::Write_Fuse(code);
    }

private:
    std::unique_ptr<ReaderDriver> m_inner;
    LedgerWitness& m_witness;
};

// One chip's life in a station with a serial series that blows fuses, call by call.
struct StoreFailure {
    const char* name;
    int failOn;              // the store's call that fails, counted from 1
    const char* failedCall;  // what that call is
    bool written;            // the chip was written
    bool fused;
    StationBoard::State shown;
    std::string detail;                 // part of the seat's line
    std::optional<ChipState> rowAfter;  // nothing: the chip got no row
};

class StationLedgerFailureTest : public StationFixture, public ::testing::WithParamInterface<StoreFailure> {
protected:
    // Seat 1 with fuses, its chip seated before the start; the store fails at its call failOn.
    station::StationSetup setup(int failOn)
    {
        station::StationSetup setup = stationSetup("lot9", dir.file("records.sqlite"), {1}, true);
        setup.job.store = std::make_unique<FailingStore>(std::move(setup.job.store), failOn, witness);
        setup.request.blowFuses = true;
        setup.request.fusesConfirmed = true;
        return setup;
    }

    LedgerWitness witness;
};

TEST_P(StationLedgerFailureTest, NoStepBeforeItsStateIsDurableAndTheStationStops)
{
    const StoreFailure& failure = GetParam();
    auto drivers = createSeatDrivers(*m_reader);
    drivers.front() = std::make_unique<WitnessedDriver>(std::move(drivers.front()), witness);
    StationEngine engine(std::move(drivers));
    engine.start(setup(failure.failOn));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto state = engine.board().state(1);
            return state == StationBoard::State::Passed || state == StationBoard::State::Failed;
        },
        120));

    // The station takes no new chip: its seats end without being asked to stop.
    const bool fails = failure.failedCall[0] != '\0';
    if (fails) {
        ASSERT_TRUE(engine.waitFinished(kGenerous));
    }
    engine.requestStop();
    ASSERT_TRUE(engine.waitFinished(kGenerous));

    const std::lock_guard held(witness.lock);
    if (fails) {
        ASSERT_GE(witness.calls.size(), static_cast<std::size_t>(failure.failOn));
        EXPECT_EQ(witness.calls[failure.failOn - 1], failure.failedCall);
    } else {
        EXPECT_LT(witness.calls.size(), static_cast<std::size_t>(failure.failOn));
    }
    EXPECT_TRUE(witness.outOfOrder.empty()) << witness.outOfOrder.front();
    EXPECT_EQ(witness.wrote, failure.written);
    EXPECT_EQ(witness.fused, failure.fused);
    const StationBoard::SeatView seat = engine.board().view(1);
    EXPECT_EQ(seat.state, failure.shown) << seat.detail;
    EXPECT_NE(seat.detail.find(failure.detail), std::string::npos) << seat.detail;

    // A row whose fuses were held waits at verified, for its chip to be fused when seated again.
    const auto store = records::openRecordStore(dir.file("records.sqlite"));
    auto rows = store->unfinished({});
    for (const records::ChipRecord& row : store->list({}))
        rows.push_back(row);
    ASSERT_EQ(rows.size(), failure.rowAfter ? 1u : 0u);
    if (failure.rowAfter) {
        EXPECT_EQ(rows.front().state, *failure.rowAfter) << rows.front().reason;
    }
}

const std::string kStoreError = msg::kRecordsFailed.str() + kDatabaseGone;

INSTANTIATE_TEST_SUITE_P(
    EveryCallOfOneChip, StationLedgerFailureTest,
    ::testing::Values(StoreFailure{"LookingForTheChipsRows", 1, "unfinished", false, false, StationBoard::State::Failed,
                                   kStoreError, std::nullopt},
                      StoreFailure{"LookingForItsPassedRows", 2, "list", false, false, StationBoard::State::Failed,
                                   kStoreError, std::nullopt},
                      StoreFailure{"OpeningItsRow", 3, "openChip", false, false, StationBoard::State::Failed,
                                   kStoreError, std::nullopt},
                      StoreFailure{"Writing", 4, "advance writing", false, false, StationBoard::State::Failed,
                                   msg::kLedgerWritesHeld.str(), ChipState::Void},
                      StoreFailure{"Verified", 5, "advance verified", true, false, StationBoard::State::Failed,
                                   msg::kLedgerFusesHeld.str(), ChipState::Verified},
                      StoreFailure{"Fusing", 6, "advance fusing", true, false, StationBoard::State::Failed,
                                   msg::kLedgerFusesHeld.str(), ChipState::Verified},
                      StoreFailure{"ClosingItsRow", 7, "close", true, true, StationBoard::State::Failed, kStoreError,
                                   ChipState::Fusing},
                      StoreFailure{"NoCallFails", 8, "", true, true, StationBoard::State::Passed, "0a000000000001",
                                   ChipState::Passed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmar::test
