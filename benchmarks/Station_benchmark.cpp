// Chips per hour on the simulated reader in real time (every command sleeps its modelled
// hardware time, every pause is slept), for a four-seat job with user zones and fuses: the
// gang run one seat after another, all four seats at once (as velmar gang --parallel runs
// them), the same with one seat failing, and velmar station itself for 16 chips put in and
// taken out by a quick operator. Each is measured against its floor, the modelled time of
// what must happen: one seat's modelled command time and pauses, counted without sleeping;
// summed over the seats for the sequential run, the slowest seat's for the parallel ones.
#include "BenchmarkSupport.h"

#include "driver/DriverFactory.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/SimulatedTransport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <numeric>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmar;
using namespace velmar::bench;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int kSeats = 4;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

GangRunRequest oneSeat(int seat)
{
    GangRunRequest request = fourSeatsBothOptions();
    request.allSeats = false;
    request.seats[static_cast<std::size_t>(seat - 1)] = true;
    return request;
}

// Each seat's floor in seconds: its run's modelled hardware time and its pauses.
std::array<double, kSeats> seatFloors(const GangBurnFields& fields)
{
    std::array<double, kSeats> floors{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        TempFolder folder;
        auto transport = std::make_unique<sim::SimulatedTransport>(folder.path);
        sim::TimingModel counting;
        counting.enabled = true;
        transport->setTimingModel(counting);
        auto& counted = *transport;
        HostReaderDriver reader(std::move(transport));
        reader.Open_Device();
        reader.SelectSeat(seat);
        reader.Chip_Power_On();
        PauseRecorder op;
        GangRunRequest request = oneSeat(seat);
        const GangRunReport result = OnStartBurn(reader, op, fields, request);
        if (result.refused || result.seats.size() != 1 || !result.seats[0].passed())
            throw std::runtime_error("the floor's run failed on seat " + std::to_string(seat) + ": " + op.lastMessage);
        floors[static_cast<std::size_t>(seat - 1)] =
            std::chrono::duration<double>(counted.hardwareTime()).count() + static_cast<double>(op.pausedMs) / 1000.0;
    }
    return floors;
}

struct Reader {
    TempFolder folder;
    sim::SimulatedTransport* transport = nullptr;
    std::unique_ptr<HostReaderDriver> driver;

    Reader()
    {
        auto owned = std::make_unique<sim::SimulatedTransport>(folder.path);
        owned->setTimingModel(sim::TimingModel::realTimeModel());
        transport = owned.get();
        driver = std::make_unique<HostReaderDriver>(std::move(owned));
        driver->Open_Device();
    }
};

void report(benchmark::State& state, double wall, double floor, int chips)
{
    state.counters["wall_s"] = wall;
    state.counters["floor_s"] = floor;
    state.counters["wall_over_floor"] = wall / floor;
    state.counters["chips_per_hour"] = chips * 3600.0 / wall;
}

void BM_SequentialGang(benchmark::State& state)
{
    PauseRecorder loader;
    TempFolder burn;
    const GangBurnFields fields = loadSample(loader, burn);
    const auto floors = seatFloors(fields);
    for (auto _ : state) {
        Reader reader;
        PauseRecorder op;
        op.sleeps = true;
        GangRunRequest request = fourSeatsBothOptions();
        const auto start = Clock::now();
        reader.driver->Chip_Power_On();
        OnStartBurn(*reader.driver, op, fields, request);
        report(state, secondsSince(start), std::accumulate(floors.begin(), floors.end(), 0.0), kSeats);
    }
}
BENCHMARK(BM_SequentialGang)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Every seat on its own thread with its own driver; with failingSeat, that seat refuses
// every write. Reports the slowest passing seat against its own floor.
void parallelGang(benchmark::State& state, int failingSeat)
{
    PauseRecorder loader;
    TempFolder burn;
    const GangBurnFields fields = loadSample(loader, burn);
    const auto floors = seatFloors(fields);
    for (auto _ : state) {
        Reader reader;
        if (failingSeat)
            reader.transport->setSeatFaults(failingSeat, sim::SeatFaults{true, 0, 0}, nullptr);
        auto seats = createSeatDrivers(*reader.driver);
        std::array<double, kSeats> seatWall{};
        std::array<bool, kSeats> passed{};
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (int seat = 1; seat <= kSeats; ++seat) {
            threads.emplace_back([&, seat] {
                const auto index = static_cast<std::size_t>(seat - 1);
                PauseRecorder op;
                op.sleeps = true;
                GangRunRequest request = oneSeat(seat);
                seats[index]->SelectSeat(seat);
                seats[index]->Chip_Power_On();
                const GangRunReport result = OnStartBurn(*seats[index], op, fields, request);
                passed[index] = result.seats.size() == 1 && result.seats[0].passed() && result.seats[0].fusesBlown;
                seatWall[index] = secondsSince(start);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        report(state, secondsSince(start), *std::max_element(floors.begin(), floors.end()), kSeats);
        double worst = 0;
        int passedSeats = 0;
        for (std::size_t i = 0; i < kSeats; ++i) {
            if (!passed[i])
                continue;
            ++passedSeats;
            worst = std::max(worst, seatWall[i] / floors[i]);
        }
        state.counters["passed_seats"] = passedSeats;
        state.counters["slowest_passing_seat_over_its_floor"] = worst;
    }
}

void BM_ParallelGang(benchmark::State& state)
{
    parallelGang(state, 0);
}
BENCHMARK(BM_ParallelGang)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_ParallelGangOneSeatFailing(benchmark::State& state)
{
    parallelGang(state, 2);
}
BENCHMARK(BM_ParallelGangOneSeatFailing)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// velmar as a process; its output goes to outFile. Waits for it unless wait is false.
pid_t startVelmar(const std::vector<std::string>& arguments, const std::string& outFile)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(VELMAR_EXECUTABLE)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(VELMAR_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    return pid;
}

void runVelmar(const std::vector<std::string>& arguments, const std::string& outFile)
{
    int status = 0;
    ::waitpid(startVelmar(arguments, outFile), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("velmar failed: see " + outFile);
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// The station for 16 chips: the operator puts the first chips in half a second apart, and
// then takes each chip out as soon as its record is written and puts the next one in as soon
// as the seat shows it waits. Floor: the slowest seat's first insert and its four chips.
void BM_Station(benchmark::State& state)
{
    constexpr int kChipsPerSeat = 4;
    constexpr double kStaggerSeconds = 0.5;
    PauseRecorder loader;
    TempFolder burn;
    const GangBurnFields fields = loadSample(loader, burn);
    const auto floors = seatFloors(fields);
    for (auto _ : state) {
        TempFolder folder;
        const std::string reader = "sim:" + folder.path;
        const std::string log = folder.path + "/station.log";
        const std::string output = folder.path + "/station.txt";
        const std::string quiet = folder.path + "/hands.txt";
        for (int seat = 1; seat <= kSeats; ++seat)
            runVelmar({"--reader", reader, "sim", "remove", "--seat", std::to_string(seat)}, quiet);
        const pid_t station =
            startVelmar({"--reader", reader + "?timing=real", "station", loader.file, "--seats", "all", "--user-zones",
                         "--blow-fuses", "--yes", "--accept-risks", "--secure-code", "dd4297", "--log", log,
                         "--records", folder.path + "/records.sqlite", "--job", "bench"},
                        output);
        while (occurrences(readText(output), "：等待芯片") < kSeats) {
            if (::waitpid(station, nullptr, WNOHANG) == station)
                throw std::runtime_error("the station ended: see " + output);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }

        const auto waitingLine = [](int seat) { return "座子" + std::to_string(seat) + "：等待芯片"; };
        const auto recordsOf = [&](int seat) {
            return occurrences(readText(log), "\"seat\":" + std::to_string(seat) + ",");
        };
        std::array<int, kSeats> inserted{};
        std::array<std::size_t, kSeats> waitingSeen{};
        std::array<bool, kSeats> inSeat{};
        const auto start = Clock::now();
        int done = 0;
        while (done < kSeats * kChipsPerSeat) {
            const std::string shown = readText(output);
            for (int seat = 1; seat <= kSeats; ++seat) {
                const auto i = static_cast<std::size_t>(seat - 1);
                if (inSeat[i] && recordsOf(seat) == static_cast<std::size_t>(inserted[i])) {
                    runVelmar({"--reader", reader, "sim", "remove", "--seat", std::to_string(seat)}, quiet);
                    inSeat[i] = false;
                    ++done;
                    continue;
                }
                const bool firstDue =
                    inserted[i] == 0 && secondsSince(start) >= kStaggerSeconds * static_cast<double>(i);
                const bool seatWaits = inserted[i] > 0 && occurrences(shown, waitingLine(seat)) > waitingSeen[i];
                if (!inSeat[i] && inserted[i] < kChipsPerSeat && (firstDue || seatWaits)) {
                    waitingSeen[i] = occurrences(shown, waitingLine(seat));
                    runVelmar(
                        {"--reader", reader, "sim", "insert", "--seat", std::to_string(seat), "--type", "AT88SC0104"},
                        quiet);
                    inSeat[i] = true;
                    ++inserted[i];
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const double wall = secondsSince(start);
        ::kill(station, SIGINT);
        ::waitpid(station, nullptr, 0);
        double floor = 0;
        for (std::size_t i = 0; i < kSeats; ++i)
            floor = std::max(floor, kStaggerSeconds * static_cast<double>(i) + kChipsPerSeat * floors[i]);
        report(state, wall, floor, kSeats * kChipsPerSeat);
        state.counters["passed"] = static_cast<double>(occurrences(readText(log), "\"result\":\"passed\""));
    }
}
BENCHMARK(BM_Station)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
