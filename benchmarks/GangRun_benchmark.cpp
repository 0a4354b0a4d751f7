// A four-seat gang run with user zones and fuses, pauses recorded instead of slept: the
// time the program itself adds per seat, and the run's wall time against its pauses.
#include "burnfile/BurnFileLayout.h"
#include "common/AtomicFile.h"
#include "common/HexText.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"

#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace velmar;
using namespace velmar::bench;

namespace {
// Sizes the chip array below and turns a run's time into a time per seat.
constexpr int kSeats = 4;

// Four chips held in memory: the procedures' own cost, without the simulated reader's
// command encoding and its durable saves.
class MemoryReader : public ReaderDriver {
public:
    // A new chip has every configuration byte at 0xFF, user zones of zeros and fuses at 0x07.
    MemoryReader()
    {
        for (auto& chip : m_chips)
            chip.config.fill(0xFF);
    }
    int Open_Device() override { return 0; }
    int Close_Serial_Port(int) override { return 0; }
    // Seats count from 1, so seat 4 is m_chips[3]. Later reads, writes and fuse calls go to this
    // chip until the next call. m_zone is left as it was, so the selected zone carries over to the
    // new seat.
    int SelectSeat(int seat) override
    {
        m_chip = &m_chips[static_cast<std::size_t>(seat - 1)];
        return 0;
    }
    int Chip_Power_On() override { return 0; }
    int Chip_Power_Off() override { return 0; }
    int IfDevice() override { return 0; }
    // Copies straight out of the array, so address + length must stay within the chip's 256 bytes.
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t, std::uint8_t* out) override
    {
        std::copy_n(m_chip->config.begin() + address, length, out);
        return 0;
    }
    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t, std::uint8_t,
                          const std::uint8_t* data) override
    {
        std::copy_n(data, length, m_chip->config.begin() + address);
        return 0;
    }
    // The number is used directly as an index by the user zone calls, so it must be 0 to 3.
    int Select_Zone(std::uint8_t, std::uint8_t zone) override
    {
        m_zone = zone;
        return 0;
    }
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t, std::uint8_t* out) override
    {
        std::copy_n(m_chip->zones[m_zone].begin() + address, length, out);
        return 0;
    }
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t, std::uint8_t,
                        const std::uint8_t* data) override
    {
        std::copy_n(data, length, m_chip->zones[m_zone].begin() + address);
        return 0;
    }
    // Memory has no separate small write, so this is the ordinary one; the two zeros fill
    // arguments it ignores.
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t, std::uint8_t,
                              const std::uint8_t* data) override
    {
        return Write_User_Zone(address, length, 0, 0, data);
    }
    int Read_Fuse(std::uint8_t* out) override
    {
        *out = m_chip->fuses;
        return 0;
    }
    // Each call shifts out one bit whichever fuse is named: 0x07, 0x03, 0x01, then 0x00 after the
    // third call.
    int Write_Fuse(std::uint8_t) override
    {
        m_chip->fuses >>= 1;
        return 0;
    }
    // Accepts any password for any set, and reports a counter of 0xFF each time.
    int Verify_Password(std::uint8_t, std::uint8_t, const std::uint8_t*, std::uint8_t* counter) override
    {
        *counter = 0xFF;
        return 0;
    }
    // Reports success and leaves the output buffer untouched, as the authentication calls below
    // also do.
    int ComputeGc(std::uint8_t, const std::uint8_t*, std::uint8_t*) override { return 0; }
    int Init_Auth(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*) override { return 0; }
    int Authenticate_op(std::uint8_t, const std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*) override
    {
        return 0;
    }
    int Reset_Crypto(std::uint8_t*) override { return 0; }

private:
    // A zone's 32 bytes match the sample image, whose zone text is 32 + 4 + 28 = 64 hex digits.
    struct Chip {
        std::array<std::uint8_t, 256> config{};
        std::array<std::array<std::uint8_t, 32>, 4> zones{};
        std::uint8_t fuses = 0x07;
    };
    std::array<Chip, kSeats> m_chips;
    // Starts at seat 1, so calls made before SelectSeat have a chip to work on.
    Chip* m_chip = &m_chips[0];
    std::uint8_t m_zone = 0;
};

// Both totals cover all iterations, so they are divided by the run count first. For 20 runs with
// 0.4 s of program time and 40000 ms of pauses, a run takes 20 ms, a seat 5 ms, the wall time is
// 2020 ms and wall_over_pauses is 1.01. Call it after the loop, with at least one pause recorded.
void reportCounters(benchmark::State& state, double programSeconds, long long pausedMs, int failedSeats)
{
    const double runs = static_cast<double>(state.iterations());
    const double programMsPerRun = 1000.0 * programSeconds / runs;
    const double pauseMsPerRun = static_cast<double>(pausedMs) / runs;
    state.counters["program_ms_per_seat"] = programMsPerRun / kSeats;
    state.counters["program_ms_per_run"] = programMsPerRun;
    state.counters["pauses_ms_per_run"] = pauseMsPerRun;
    state.counters["wall_ms_per_run"] = programMsPerRun + pauseMsPerRun;
    state.counters["wall_over_pauses"] = (programMsPerRun + pauseMsPerRun) / pauseMsPerRun;
    state.counters["failed_seats"] = failedSeats;
}

// A seat must both pass and have its fuses blown, or it counts as failed. Seats that the report
// does not list add nothing.
int countFailed(const GangRunReport& report)
{
    int failed = 0;
    for (const GangSeatResult& seat : report.seats)
        failed += seat.passed() && seat.fusesBlown ? 0 : 1;
    return failed;
}

// On the simulated reader: fresh chips for every run, as fused chips take no second one.
void BM_GangRunSimulatedReader(benchmark::State& state)
{
    PauseRecorder op;
    TempFolder folder;
    const GangBurnFields fields = loadSample(op, folder);
    double programSeconds = 0;
    int failed = 0;
    int run = 0;
    for (auto _ : state) {
        // Building and powering the reader stays out of the measured time. The run number gives
        // each simulated reader its own folder: sim0, sim1 and so on.
        state.PauseTiming();
        auto reader = std::make_unique<HostReaderDriver>(
            std::make_unique<sim::SimulatedTransport>(folder.path + "/sim" + std::to_string(run++)));
        reader->Open_Device();
        reader->Chip_Power_On();
        GangRunRequest request = fourSeatsBothOptions();
        state.ResumeTiming();

        // A separate clock brackets OnStartBurn alone, as the counters need the summed seconds.
        const auto start = std::chrono::steady_clock::now();
        const GangRunReport report = OnStartBurn(*reader, op, fields, request);
        programSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        failed += countFailed(report);
        // Destroyed while timing is paused, so its teardown is not measured either.
        reader.reset();
        state.ResumeTiming();
    }
    reportCounters(state, programSeconds, op.pausedMs, failed);
}
BENCHMARK(BM_GangRunSimulatedReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// On chips in memory: the procedures alone.
void BM_GangRunProceduresOnly(benchmark::State& state)
{
    PauseRecorder op;
    TempFolder folder;
    const GangBurnFields fields = loadSample(op, folder);
    double programSeconds = 0;
    int failed = 0;
    for (auto _ : state) {
        // A new reader each time restores fuses to 0x07. Its construction falls inside the
        // library's own timing but outside programSeconds.
        MemoryReader reader;
        GangRunRequest request = fourSeatsBothOptions();
        const auto start = std::chrono::steady_clock::now();
        const GangRunReport report = OnStartBurn(reader, op, fields, request);
        programSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        failed += countFailed(report);
    }
    reportCounters(state, programSeconds, op.pausedMs, failed);
}
// No iteration count is given, so the library chooses how many runs it needs.
BENCHMARK(BM_GangRunProceduresOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
