#include "VirtualCardRig.h"

#include "common/AtomicFile.h"
#include "driver/Status.h"
#include "driver/pcsc/PcscTransport.h"
#include "driver/sim/SeatStateFile.h"
#include "support/TempDir.h"

#include <winscard.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmar::test {

namespace {
// pcscd notices a virtual card coming or going within about a second, also on a busy machine.
// The rig waits for the events themselves (the card's connection, pcscd's reader state); this
// limit only ends a wait that would otherwise hang, and stays well inside ctest's time-out.
constexpr auto kEventLimit = std::chrono::seconds(60);
constexpr DWORD kPollSliceMs = 250;

// What a card process writes to its log once its connection to vpcd is made.
constexpr char kCardConnected[] = "connected to vpcd";
constexpr auto kLogPollInterval = std::chrono::milliseconds(20);

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// pcscd's count of cards put into and taken out of a reader, in the high word of its state.
DWORD eventCount(DWORD state)
{
    return (state >> 16) & 0xFFFF;
}

std::string stateText(DWORD state)
{
    std::ostringstream text;
    text << "0x" << std::hex << state;
    return text.str();
}

// A context of the tests' pcscd with the states of the seats' readers, asked afresh.
class ReaderWatch {
public:
    explicit ReaderWatch(std::initializer_list<int> seats)
    {
        m_result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &m_context);
        for (const int seat : seats) {
            SCARD_READERSTATE state{};
            state.szReader = kVirtualReaders[static_cast<std::size_t>(seat - 1)].c_str();
            state.dwCurrentState = SCARD_STATE_UNAWARE;
            m_states.push_back(state);
        }
    }
    ~ReaderWatch()
    {
        if (m_result == SCARD_S_SUCCESS)
            SCardReleaseContext(m_context);
    }
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

    // Why the states cannot be asked; empty when they can.
    std::string failure() const
    {
        return m_result == SCARD_S_SUCCESS ? std::string()
                                           : std::string("no PC/SC context: ") + pcsc_stringify_error(m_result);
    }
    // Waits up to timeoutMs for a reader's state to change from the one last given.
    LONG wait(DWORD timeoutMs)
    {
        const LONG result =
            SCardGetStatusChange(m_context, timeoutMs, m_states.data(), static_cast<DWORD>(m_states.size()));
        if (result == SCARD_S_SUCCESS || result == SCARD_E_TIMEOUT) {
            for (SCARD_READERSTATE& state : m_states)
                state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
        }
        return result;
    }
    const std::vector<SCARD_READERSTATE>& states() const { return m_states; }

private:
    SCARDCONTEXT m_context = 0;
    LONG m_result = SCARD_S_SUCCESS;
    std::vector<SCARD_READERSTATE> m_states;
};

// Waits until every reader of the seats shows a card (present) or none and, when counts are
// given, pcscd's own watch of the reader has counted so many changes since then; false on
// time-out, or at once when giveUp has a reason.
//
// The count matters for a card taken out while a program holds it: that program's disconnect
// finds the card gone and pcscd marks the reader empty before its watch of the reader has seen
// the card go. A card put in before the watch looks again is then never seen: the watch finds
// a card, as it did before, and the reader stays empty for every program.
::testing::AssertionResult waitForReaders(std::initializer_list<int> seats, bool present,
                                          const std::vector<DWORD>& countsBefore = {}, DWORD changes = 1,
                                          const std::function<std::string()>& giveUp = {})
{
    ReaderWatch watch(seats);
    if (const std::string failure = watch.failure(); !failure.empty())
        return ::testing::AssertionFailure() << failure;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + kEventLimit;
    const auto settled = [&](std::size_t index) {
        const DWORD state = watch.states()[index].dwEventState;
        const bool hasCard = (state & SCARD_STATE_PRESENT) != 0;
        const bool counted = countsBefore.empty() || ((eventCount(state) - countsBefore[index]) & 0xFFFF) >= changes;
        return (state & SCARD_STATE_UNKNOWN) == 0 && hasCard == present && counted;
    };
    bool done = false;
    std::string reason;
    std::string lastError;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (giveUp && !(reason = giveUp()).empty())
            break;
        if (const LONG result = watch.wait(kPollSliceMs); result != SCARD_S_SUCCESS && result != SCARD_E_TIMEOUT) {
            // pcscd may refuse a moment while a reader's card comes or goes: ask again.
            lastError = pcsc_stringify_error(result);
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
            continue;
        }
        done = true;
        for (std::size_t i = 0; i < watch.states().size(); ++i)
            done = done && settled(i);
    }
    if (done)
        return ::testing::AssertionSuccess();
    if (!reason.empty())
        return ::testing::AssertionFailure() << reason;
    auto failure = ::testing::AssertionFailure();
    failure << "within " << secondsSince(start) << " s pcscd did not see " << (present ? "a card" : "no card")
            << (countsBefore.empty() ? "" : " come or go") << " in:";
    if (!lastError.empty())
        failure << " (last refusal: " << lastError << ")";
    for (std::size_t i = 0; i < watch.states().size(); ++i) {
        failure << " \"" << watch.states()[i].szReader << "\" (state " << stateText(watch.states()[i].dwEventState);
        if (!countsBefore.empty())
            failure << ", count before " << countsBefore[i];
        failure << ")";
    }
    return failure;
}

// Waits until no program holds the seat's card.
::testing::AssertionResult waitUntilFree(int seat)
{
    ReaderWatch watch({seat});
    if (const std::string failure = watch.failure(); !failure.empty())
        return ::testing::AssertionFailure() << failure;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < start + kEventLimit) {
        const LONG result = watch.wait(kPollSliceMs);
        const DWORD state = watch.states().front().dwEventState;
        if (result == SCARD_S_SUCCESS && (state & (SCARD_STATE_EXCLUSIVE | SCARD_STATE_INUSE)) == 0)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "within " << secondsSince(start) << " s the card of seat " << seat
                                         << " was not let go";
}

// pcscd's counts for the seats' readers now.
std::vector<DWORD> eventCounts(std::initializer_list<int> seats)
{
    ReaderWatch watch(seats);
    std::vector<DWORD> counts;
    if (watch.failure().empty() && watch.wait(0) == SCARD_S_SUCCESS) {
        for (const SCARD_READERSTATE& state : watch.states())
            counts.push_back(eventCount(state.dwEventState));
    }
    return counts;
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

std::string VirtualCardRig::cardLog(int seat) const
{
    return m_folder + "/seat" + std::to_string(seat) + ".log";
}

std::string VirtualCardRig::cardThatEnded(std::initializer_list<int> seats)
{
    for (const int seat : seats) {
        if (const auto exit = m_cards[static_cast<std::size_t>(seat - 1)].waitForExit(0))
            return "the card of seat " + std::to_string(seat) + " ended (exit " + std::to_string(*exit) +
                   "); its log: " + readFile(cardLog(seat));
    }
    return {};
}

::testing::AssertionResult VirtualCardRig::waitForConnections(std::initializer_list<int> seats)
{
    const auto start = std::chrono::steady_clock::now();
    while (true) {
        if (const std::string ended = cardThatEnded(seats); !ended.empty())
            return ::testing::AssertionFailure() << ended;
        const bool connected = std::all_of(seats.begin(), seats.end(), [&](int seat) {
            const std::string log = readFile(cardLog(seat));
            const std::size_t since = m_logStarts[static_cast<std::size_t>(seat - 1)];
            return log.size() > since && log.find(kCardConnected, since) != std::string::npos;
        });
        if (connected)
            return ::testing::AssertionSuccess();
        if (secondsSince(start) > std::chrono::duration<double>(kEventLimit).count())
            return ::testing::AssertionFailure()
                   << "within " << secondsSince(start) << " s not every card connected to vpcd" << cardLogs(seats);
        std::this_thread::sleep_for(kLogPollInterval);
    }
}

std::string VirtualCardRig::cardLogs(std::initializer_list<int> seats) const
{
    std::string logs;
    for (const int seat : seats)
        logs += "\nthe log of seat " + std::to_string(seat) + "'s card: " + readFile(cardLog(seat));
    return logs;
}

bool VirtualCardRig::startCard(int seat)
{
    const std::vector<std::string> arguments{"--chip", chipFile(seat), "--port",
                                             std::to_string(kFirstVirtualReaderPort + seat - 1)};
    // The log keeps every card the seat had: this card's lines are the ones after its start.
    m_logStarts[static_cast<std::size_t>(seat - 1)] = readFile(cardLog(seat)).size();
    return m_cards[static_cast<std::size_t>(seat - 1)].start(VELMAR_VCARD_PROGRAM, arguments, cardLog(seat));
}

::testing::AssertionResult VirtualCardRig::insert(std::initializer_list<int> seats)
{
    // A card of an earlier test that ended abruptly may still be going away.
    if (auto empty = waitForReaders(seats, false); !empty)
        return empty;
    const std::vector<DWORD> counts = eventCounts(seats);
    for (const int seat : seats) {
        if (!startCard(seat))
            return ::testing::AssertionFailure() << "cannot start " << VELMAR_VCARD_PROGRAM;
    }
    // First the cards' own event (connected to vpcd), then pcscd's: on a busy machine a card
    // process may take a while to start, and the two waits tell apart where a card got stuck.
    // A card that ends at once (a bad chip file, say) is reported with its log.
    if (auto connected = waitForConnections(seats); !connected)
        return connected;
    auto seen = waitForReaders(seats, true, counts, 1, [&] { return cardThatEnded(seats); });
    if (!seen)
        seen << cardLogs(seats);
    return seen;
}

::testing::AssertionResult VirtualCardRig::pull(int seat)
{
    ChildProcess& card = m_cards[static_cast<std::size_t>(seat - 1)];
    if (!card.running())
        return ::testing::AssertionFailure() << "no card in seat " << seat;
    const std::vector<DWORD> counts = eventCounts({seat});
    if (const int exit = card.stop(); exit != 0) {
        return ::testing::AssertionFailure()
               << "the card of seat " << seat << " did not end cleanly (exit " << exit
               << "); its log: " << readFile(m_folder + "/seat" + std::to_string(seat) + ".log");
    }
    return waitForReaders({seat}, false, counts);
}

::testing::AssertionResult VirtualCardRig::swap(int seat, const sim::EmulatedChip& next)
{
    const auto index = static_cast<std::size_t>(seat - 1);
    if (!m_cards[index].running())
        return ::testing::AssertionFailure() << "no card in seat " << seat;
    if (auto free = waitUntilFree(seat); !free)
        return free;
    const std::vector<DWORD> counts = eventCounts({seat});
    if (const int exit = m_cards[index].stop(); exit != 0)
        return ::testing::AssertionFailure() << "the card of seat " << seat << " did not end cleanly (exit " << exit
                                             << "); its log: " << readFile(cardLog(seat));
    putChip(seat, next);
    if (!startCard(seat))
        return ::testing::AssertionFailure() << "cannot start " << VELMAR_VCARD_PROGRAM;
    if (auto connected = waitForConnections({seat}); !connected)
        return connected;
    return waitForReaders({seat}, true, counts, 2, [&] { return cardThatEnded({seat}); });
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
