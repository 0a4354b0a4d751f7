#include "VirtualCardRig.h"

#include "common/AtomicFile.h"
#include "driver/Status.h"
#include "driver/pcsc/PcscTransport.h"
#include "driver/sim/SeatStateFile.h"
#include "support/TempDir.h"

#include <winscard.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmar::test {

namespace {
// pcscd notices a virtual card coming or going about 0.6 s after it does.
constexpr auto kReaderStateTimeout = std::chrono::seconds(10);
constexpr DWORD kPollSliceMs = 250;

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Waits until every reader of the seats shows a card (present) or none; false on time-out,
// or at once when giveUp has a reason.
::testing::AssertionResult waitForReaders(std::initializer_list<int> seats, bool present,
                                          const std::function<std::string()>& giveUp = {})
{
    SCARDCONTEXT context = 0;
    if (const LONG result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
        result != SCARD_S_SUCCESS)
        return ::testing::AssertionFailure() << "no PC/SC context: " << pcsc_stringify_error(result);
    std::vector<SCARD_READERSTATE> states;
    for (const int seat : seats) {
        SCARD_READERSTATE state{};
        state.szReader = kVirtualReaders[static_cast<std::size_t>(seat - 1)].c_str();
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        states.push_back(state);
    }
    const auto deadline = std::chrono::steady_clock::now() + kReaderStateTimeout;
    bool done = false;
    std::string reason;
    std::string lastError;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (giveUp && !(reason = giveUp()).empty())
            break;
        const LONG result =
            SCardGetStatusChange(context, kPollSliceMs, states.data(), static_cast<DWORD>(states.size()));
        if (result != SCARD_S_SUCCESS && result != SCARD_E_TIMEOUT) {
            // pcscd may refuse a moment while a reader's card comes or goes: ask again.
            lastError = pcsc_stringify_error(result);
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
            continue;
        }
        done = true;
        for (SCARD_READERSTATE& state : states) {
            const bool hasCard = (state.dwEventState & SCARD_STATE_PRESENT) != 0;
            done = done && (state.dwEventState & SCARD_STATE_UNKNOWN) == 0 && hasCard == present;
            state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
        }
    }
    SCardReleaseContext(context);
    if (done)
        return ::testing::AssertionSuccess();
    if (!reason.empty())
        return ::testing::AssertionFailure() << reason;
    auto failure = ::testing::AssertionFailure();
    failure << "within 10 s pcscd did not see " << (present ? "a card" : "no card") << " in:";
    if (!lastError.empty())
        failure << " (last refusal: " << lastError << ")";
    for (const SCARD_READERSTATE& state : states)
        failure << " \"" << state.szReader << "\" (state 0x" << std::hex << state.dwEventState << std::dec << ")";
    return failure;
}
}  // namespace

std::string pcscTestServiceUnavailable()
{
    const std::string status = trimmed(readFile(VELMAR_PCSC_RIG_DIR "/status"));
    if (status == "running")
        return {};
    if (status.rfind("skipped: ", 0) == 0)
        return status.substr(9);
    if (status.rfind("failed: ", 0) == 0)
        return "the tests' pcscd could not be started: " + status.substr(8);
    return "the tests' pcscd is not running; run these tests through ctest, whose pcsc.start_pcscd "
           "test starts it";
}

VirtualCardRig::VirtualCardRig(std::string folder) : m_folder(std::move(folder))
{
}

VirtualCardRig::~VirtualCardRig()
{
    pullAll();
}

std::string VirtualCardRig::chipFile(int seat) const
{
    return m_folder + "/seat" + std::to_string(seat) + ".chip";
}

void VirtualCardRig::putChip(int seat, const sim::EmulatedChip& chip)
{
    sim::SeatState state;
    state.chip = chip;
    writeFile(chipFile(seat), sim::formatSeatState(state, seat));
}

sim::EmulatedChip VirtualCardRig::chipInFile(int seat) const
{
    sim::SeatState state;
    std::string error;
    if (!sim::parseSeatState(readFile(chipFile(seat)), state, &error) || !state.chip) {
        ADD_FAILURE() << chipFile(seat) << ": " << error;
        return sim::EmulatedChip(chip::kChipTypes[0]);
    }
    return *state.chip;
}

::testing::AssertionResult VirtualCardRig::insert(std::initializer_list<int> seats)
{
    // A card of an earlier test that ended abruptly may still be going away.
    if (auto empty = waitForReaders(seats, false); !empty)
        return empty;
    for (const int seat : seats) {
        const std::vector<std::string> arguments{"--chip", chipFile(seat), "--port",
                                                 std::to_string(kFirstVirtualReaderPort + seat - 1)};
        const std::string log = m_folder + "/seat" + std::to_string(seat) + ".log";
        if (!m_cards[static_cast<std::size_t>(seat - 1)].start(VELMAR_VCARD_PROGRAM, arguments, log))
            return ::testing::AssertionFailure() << "cannot start " << VELMAR_VCARD_PROGRAM;
    }
    // A card that ends at once (a bad chip file, say) is reported with its log.
    return waitForReaders(seats, true, [&]() -> std::string {
        for (const int seat : seats) {
            if (const auto exit = m_cards[static_cast<std::size_t>(seat - 1)].waitForExit(0))
                return "the card of seat " + std::to_string(seat) + " ended (exit " + std::to_string(*exit) +
                       "); its log: " + readFile(m_folder + "/seat" + std::to_string(seat) + ".log");
        }
        return {};
    });
}

::testing::AssertionResult VirtualCardRig::pull(int seat)
{
    ChildProcess& card = m_cards[static_cast<std::size_t>(seat - 1)];
    if (!card.running())
        return ::testing::AssertionFailure() << "no card in seat " << seat;
    if (const int exit = card.stop(); exit != 0) {
        return ::testing::AssertionFailure()
               << "the card of seat " << seat << " did not end cleanly (exit " << exit
               << "); its log: " << readFile(m_folder + "/seat" + std::to_string(seat) + ".log");
    }
    return waitForReaders({seat}, false);
}

::testing::AssertionResult VirtualCardRig::pullAll()
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int seat = 1; seat <= 4; ++seat) {
        if (m_cards[static_cast<std::size_t>(seat - 1)].running()) {
            if (auto pulled = pull(seat); !pulled && result)
                result = pulled;
        }
    }
    return result;
}

void VirtualCardTest::SetUp()
{
    if (const std::string why = pcscTestServiceUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    rig = std::make_unique<VirtualCardRig>(dir.path());
    for (int seat = 1; seat <= 4; ++seat)
        rig->putChip(seat, chipFor(seat));
    ASSERT_TRUE(rig->insert({1, 2, 3, 4}));
    reader = std::make_unique<HostReaderDriver>(std::make_unique<pcsc::PcscTransport>());
    ASSERT_EQ(reader->Open_Device(), status::kOk);
}

void VirtualCardTest::TearDown()
{
    if (reader)
        reader->Close_Serial_Port(1);
    reader.reset();
    if (rig) {
        EXPECT_TRUE(rig->pullAll());
    }
}

}  // namespace velmar::test
