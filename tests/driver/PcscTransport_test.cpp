// The PC/SC card transport against a stand-in for the PC/SC library: seats, power, the T=0
// form of commands, and what each PC/SC failure becomes; the reader names the factory takes.
#include "common/HexText.h"
#include "driver/DriverFactory.h"
#include "driver/Status.h"
#include "driver/pcsc/PcscTransport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>

using namespace velmar;
using velmar::pcsc::PcscTransport;
using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;

namespace {
const Bytes kAtr{0x3B, 0xB2, 0x11, 0x00, 0x10, 0x80, 0x00, 0x01};

// A card in a reader, as far as power on concerns it: whether it is powered, and whether its
// secure code was presented since its last power-up reset. Powered cards keep that state
// across connections, as pcscd keeps a card that a program left with SCARD_LEAVE_CARD.
struct FakeCard {
    bool powered = false;
    bool secureCode = false;

    void reset()
    {
        powered = true;
        secureCode = false;
    }
};

// What the stand-in knows and what it was asked, kept by the test after the transport
// takes the stand-in.
struct PcscWorld {
    std::vector<std::string> readers;
    std::map<std::string, FakeCard> cards;       // by reader
    std::map<std::string, LONG> connectResults;  // absent: the card connects
    LONG resetResult = SCARD_S_SUCCESS;
    LONG establishResult = SCARD_S_SUCCESS;
    DWORD protocol = SCARD_PROTOCOL_T0;
    std::deque<std::pair<LONG, Bytes>> answers;  // one per transmit; when none left, 90 00
    LONG stateResult = SCARD_S_SUCCESS;          // the card's state after a failed transmit
    std::string arrivesWhileWaiting;             // a reader whose card is put in during a wait
    // When not empty, the reader state calls answer these in turn instead of the cards above,
    // and the states they were given as known are kept.
    std::deque<std::pair<LONG, DWORD>> readerStates;
    std::vector<DWORD> knownStates;
    Log log;
};

class FakePcscApi : public pcsc::PcscApi {
public:
    explicit FakePcscApi(PcscWorld& world) : m_world(world) {}

    LONG establishContext(SCARDCONTEXT& context) override
    {
        m_world.log.push_back("establish");
        context = 7;
        return m_world.establishResult;
    }
    LONG releaseContext(SCARDCONTEXT) override
    {
        m_world.log.push_back("release");
        return SCARD_S_SUCCESS;
    }
    LONG listReaders(SCARDCONTEXT, std::vector<std::string>& readers) override
    {
        readers = m_world.readers;
        return readers.empty() ? SCARD_E_NO_READERS_AVAILABLE : SCARD_S_SUCCESS;
    }
    LONG connect(SCARDCONTEXT, const std::string& reader, DWORD shareMode, DWORD protocols, SCARDHANDLE& card,
                 DWORD& activeProtocol) override
    {
        m_world.log.push_back("connect " + reader + (shareMode == SCARD_SHARE_EXCLUSIVE ? " exclusive" : " shared") +
                              (protocols == SCARD_PROTOCOL_T0 ? " T0" : " other"));
        m_transmitFailed = false;
        if (const auto found = m_world.connectResults.find(reader); found != m_world.connectResults.end())
            return found->second;
        if (std::find(m_world.readers.begin(), m_world.readers.end(), reader) == m_world.readers.end())
            return SCARD_E_UNKNOWN_READER;
        m_handles.push_back(reader);
        card = static_cast<SCARDHANDLE>(m_handles.size());
        activeProtocol = m_world.protocol;
        if (FakeCard& inserted = m_world.cards[reader]; !inserted.powered)
            inserted.reset();
        return SCARD_S_SUCCESS;
    }
    LONG reconnect(SCARDHANDLE card, DWORD, DWORD, DWORD initialization, DWORD& activeProtocol) override
    {
        m_world.log.push_back("reset " + readerOf(card) +
                              (initialization == SCARD_UNPOWER_CARD ? " unpower" : " other"));
        if (m_world.resetResult != SCARD_S_SUCCESS)
            return m_world.resetResult;
        if (initialization == SCARD_UNPOWER_CARD || initialization == SCARD_RESET_CARD)
            cardOf(card).reset();
        activeProtocol = m_world.protocol;
        return SCARD_S_SUCCESS;
    }
    LONG disconnect(SCARDHANDLE card, DWORD disposition) override
    {
        m_world.log.push_back("disconnect " + readerOf(card) +
                              (disposition == SCARD_UNPOWER_CARD ? " unpower"
                               : disposition == SCARD_LEAVE_CARD ? " leave"
                                                                 : " other"));
        if (disposition == SCARD_UNPOWER_CARD)
            cardOf(card) = FakeCard{};
        else if (disposition == SCARD_RESET_CARD)
            cardOf(card).reset();
        return SCARD_S_SUCCESS;
    }
    LONG answerToReset(SCARDHANDLE card, std::vector<std::uint8_t>& atr) override
    {
        m_world.log.push_back("state " + readerOf(card));
        atr = kAtr;
        return m_transmitFailed ? m_world.stateResult : SCARD_S_SUCCESS;
    }
    LONG transmit(SCARDHANDLE card, const std::vector<std::uint8_t>& command,
                  std::vector<std::uint8_t>& response) override
    {
        m_world.log.push_back("transmit " + readerOf(card) + " " + toHex(command));
        LONG result = SCARD_S_SUCCESS;
        response = cardAnswer(cardOf(card), command);
        if (!m_world.answers.empty()) {
            std::tie(result, response) = m_world.answers.front();
            m_world.answers.pop_front();
        }
        m_transmitFailed = result != SCARD_S_SUCCESS;
        return result;
    }

    // A reader holds a card when the world has one for it; a card can arrive during a wait.
    LONG waitForStateChange(SCARDCONTEXT, const std::string& reader, DWORD knownState, DWORD timeoutMs,
                            DWORD& state) override
    {
        m_world.log.push_back("wait " + reader + " " + std::to_string(timeoutMs));
        if (!m_world.readerStates.empty()) {
            m_world.knownStates.push_back(knownState);
            LONG result = SCARD_S_SUCCESS;
            std::tie(result, state) = m_world.readerStates.front();
            m_world.readerStates.pop_front();
            return result;
        }
        const auto now = [&] {
            return m_world.cards.count(reader) ? DWORD{SCARD_STATE_PRESENT} : DWORD{SCARD_STATE_EMPTY};
        };
        if (knownState == SCARD_STATE_UNAWARE || (knownState & SCARD_STATE_PRESENT) != (now() & SCARD_STATE_PRESENT)) {
            state = now() | SCARD_STATE_CHANGED;
            return SCARD_S_SUCCESS;
        }
        if (m_world.arrivesWhileWaiting == reader) {
            m_world.cards[reader];
            state = now() | SCARD_STATE_CHANGED;
            return SCARD_S_SUCCESS;
        }
        state = knownState;
        return SCARD_E_TIMEOUT;
    }

private:
    std::string readerOf(SCARDHANDLE card) const { return m_handles.at(static_cast<std::size_t>(card - 1)); }
    FakeCard& cardOf(SCARDHANDLE card) { return m_world.cards[readerOf(card)]; }

    // Unscripted answers: presenting write password 7 opens configuration writes.
    static Bytes cardAnswer(FakeCard& card, const Bytes& command)
    {
        if (command.size() >= 3 && command[1] == 0xBA && command[2] == 0x07)
            card.secureCode = true;
        const bool configWrite = command.size() >= 3 && command[1] == 0xB4 && command[2] == 0x00;
        return configWrite && !card.secureCode ? Bytes{0x69, 0x00} : Bytes{0x90, 0x00};
    }

    PcscWorld& m_world;
    std::vector<std::string> m_handles;
    bool m_transmitFailed = false;
};

struct PcscTransportTest : ::testing::Test {
    PcscWorld world;

    PcscTransportTest() { world.readers = {"Reader C", "Reader A", "Reader B"}; }

    std::unique_ptr<PcscTransport> transport(std::vector<std::string> names = {})
    {
        return std::make_unique<PcscTransport>(std::move(names), std::make_unique<FakePcscApi>(world));
    }

    // A transport opened and powered on seat 1, with the log cleared.
    std::unique_ptr<PcscTransport> powered()
    {
        auto t = transport();
        Bytes atr;
        EXPECT_EQ(t->open(), status::kOk);
        EXPECT_EQ(t->powerOn(atr), status::kOk);
        world.log.clear();
        return t;
    }
};

Apdu read(std::uint8_t address, std::uint8_t length)
{
    return Apdu{0x00, 0xB6, 0x00, address, length, {}};
}
}  // namespace

TEST_F(PcscTransportTest, SeatsAreTheFirstFourReadersInNameOrderOrTheNamedOnes)
{
    world.readers = {"E", "C", "A", "D", "B"};
    auto automatic = transport();
    ASSERT_EQ(automatic->open(), status::kOk);
    EXPECT_EQ(automatic->seatReaders(), (std::array<std::string, 4>{"A", "B", "C", "D"}));

    auto named = transport({"D", "X"});
    EXPECT_EQ(named->seatReaders(), (std::array<std::string, 4>{"D", "X", "", ""}));
    ASSERT_EQ(named->open(), status::kOk);
    Bytes atr;
    const struct {
        int seat;
        int powerOn;
    } seats[] = {{1, status::kOk}, {2, status::kNoReader}, {3, status::kNoReader}, {4, status::kNoReader}};
    for (const auto& seat : seats) {
        SCOPED_TRACE(seat.seat);
        ASSERT_EQ(named->selectSeat(seat.seat), status::kOk);
        EXPECT_EQ(named->powerOn(atr), seat.powerOn);
    }
    EXPECT_EQ(named->selectSeat(0), status::kBadArgument);
    EXPECT_EQ(named->selectSeat(5), status::kBadArgument);
}

TEST_F(PcscTransportTest, TheContextLivesFromOpenToClose)
{
    auto t = transport();
    EXPECT_EQ(t->readerPresent(), status::kOk);  // before open: a context of its own
    EXPECT_EQ(world.log, (Log{"establish", "release"}));
    world.log.clear();

    ASSERT_EQ(t->open(), status::kOk);
    EXPECT_EQ(t->readerPresent(), status::kOk);
    Bytes atr;
    ASSERT_EQ(t->powerOn(atr), status::kOk);
    EXPECT_EQ(atr, kAtr);
    ASSERT_EQ(t->close(), status::kOk);
    EXPECT_EQ(world.log, (Log{"establish", "connect Reader A exclusive T0", "reset Reader A unpower", "state Reader A",
                              "disconnect Reader A unpower", "release"}));
}

TEST_F(PcscTransportTest, OpenFailsWithoutServiceOrReaders)
{
    world.establishResult = SCARD_E_NO_SERVICE;
    EXPECT_EQ(transport()->open(), status::kNoService);
    EXPECT_EQ(transport()->readerPresent(), status::kNoReader);

    world.establishResult = SCARD_S_SUCCESS;
    world.readers = {};
    world.log.clear();
    EXPECT_EQ(transport()->open(), status::kNoReader);
    EXPECT_EQ(world.log, (Log{"establish", "release"}));
    EXPECT_EQ(transport()->readerPresent(), status::kNoReader);

    world.readers = {"Reader A"};
    EXPECT_EQ(transport({"Reader Z"})->open(), status::kNoReader);
    EXPECT_EQ(transport({"Reader Z"})->readerPresent(), status::kNoReader);
    EXPECT_EQ(transport({"Reader Z", "Reader A"})->readerPresent(), status::kOk);
}

TEST_F(PcscTransportTest, PowerOnStartsEveryCardFromResetAndPowerOffUnpowersThem)
{
    // Another program presented the secure code and left both cards powered.
    world.cards["Reader A"] = FakeCard{true, true};
    world.cards["Reader B"] = FakeCard{true, true};
    const Apdu presentCode{0x00, 0xBA, 0x07, 0x00, 0x03, {0xDD, 0x42, 0x97}};
    const Apdu writeConfig{0x00, 0xB4, 0x00, 0x40, 0x01, {0x12}};
    auto t = transport();
    ASSERT_EQ(t->open(), status::kOk);
    Bytes atr;
    ASSERT_EQ(t->powerOn(atr), status::kOk);
    CardAnswer answer;
    ASSERT_EQ(t->transmit(writeConfig, answer), status::kOk);
    EXPECT_EQ(answer.sw, 0x6900) << "seat 1 kept the other program's secure code";
    ASSERT_EQ(t->selectSeat(2), status::kOk);  // seat 2 is reached when first addressed
    ASSERT_EQ(t->transmit(writeConfig, answer), status::kOk);
    EXPECT_EQ(answer.sw, 0x6900) << "seat 2 kept the other program's secure code";

    ASSERT_EQ(t->transmit(presentCode, answer), status::kOk);
    ASSERT_EQ(t->transmit(writeConfig, answer), status::kOk);
    ASSERT_EQ(answer.sw, 0x9000);
    ASSERT_EQ(t->powerOn(atr), status::kOk);  // again: the code presented now is forgotten too
    ASSERT_EQ(t->transmit(writeConfig, answer), status::kOk);
    EXPECT_EQ(answer.sw, 0x6900);

    ASSERT_EQ(t->powerOff(), status::kOk);
    EXPECT_EQ(t->transmit(writeConfig, answer), status::kNotPowered);
    EXPECT_FALSE(world.cards["Reader A"].powered);
    EXPECT_FALSE(world.cards["Reader B"].powered);
}

TEST_F(PcscTransportTest, CommandsGoOutInTheirT0Form)
{
    auto t = powered();
    const struct {
        Apdu command;
        std::string sent;
    } cases[] = {
        {read(0x19, 7), "00b6001907"},                                     // a read: P3 is the length expected
        {Apdu{0x00, 0xB4, 0x00, 0x19, 3, {1, 2, 3}}, "00b4001903010203"},  // a write: P3 is the data's length
        {Apdu{0x00, 0xB4, 0x01, 0x06, 0, {}}, "00b4010600"},               // no data either way: P3 = 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        world.log.clear();
        CardAnswer answer;
        ASSERT_EQ(t->transmit(c.command, answer), status::kOk);
        EXPECT_EQ(world.log, Log{"transmit Reader A " + c.sent});
    }
    // Data that P3 does not describe cannot be sent in T=0.
    world.log.clear();
    CardAnswer answer;
    EXPECT_EQ(t->transmit(Apdu{0x00, 0xB4, 0x00, 0x19, 2, {1, 2, 3}}, answer), status::kBadArgument);
    EXPECT_TRUE(world.log.empty());
}

TEST_F(PcscTransportTest, TheAnswerKeepsTheCardsStatusWordIncludingABufferedWrite)
{
    auto t = powered();
    world.answers = {{SCARD_S_SUCCESS, {0xAA, 0xBB, 0x90, 0x00}},
                     {SCARD_S_SUCCESS, {0x62, 0x00}},
                     {SCARD_S_SUCCESS, {0x90, 0x00}},
                     {SCARD_S_SUCCESS, {0x69}}};
    CardAnswer answer;
    ASSERT_EQ(t->transmit(read(0x00, 2), answer), status::kOk);
    EXPECT_EQ(answer.data, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(answer.sw, 0x9000);
    ASSERT_EQ(t->transmit(Apdu{0x00, 0xB0, 0x00, 0x00, 2, {1, 2}}, answer), status::kOk);
    EXPECT_TRUE(answer.data.empty());
    EXPECT_EQ(answer.sw, 0x6200);  // buffered: the checksum follows
    ASSERT_EQ(t->transmit(Apdu{0x00, 0xB4, 0x02, 0x00, 2, {0x12, 0x34}}, answer), status::kOk);
    EXPECT_EQ(answer.sw, 0x9000);
    EXPECT_EQ(world.log.at(2), "transmit Reader A 00b40200021234");
    EXPECT_EQ(t->transmit(read(0x00, 1), answer), status::kUnexpectedAnswer);  // no whole status word
}

TEST_F(PcscTransportTest, CommandsNeedAnOpenPortAndPower)
{
    auto t = transport();
    CardAnswer answer;
    EXPECT_EQ(t->transmit(read(0, 1), answer), status::kPortNotOpen);
    Bytes atr;
    EXPECT_EQ(t->powerOn(atr), status::kPortNotOpen);
    ASSERT_EQ(t->open(), status::kOk);
    EXPECT_EQ(t->transmit(read(0, 1), answer), status::kNotPowered);
}

TEST_F(PcscTransportTest, ATransmitFailureNamesWhatHappenedToTheCard)
{
    const struct {
        LONG transmit;
        LONG state;  // the card's state asked afterwards
        int expected;
        bool seatLost;  // later commands are not sent until the next power on
    } cases[] = {
        {SCARD_W_REMOVED_CARD, SCARD_S_SUCCESS, status::kCardRemoved, true},
        {SCARD_F_COMM_ERROR, SCARD_W_REMOVED_CARD, status::kCardRemoved, true},
        {SCARD_E_NOT_TRANSACTED, SCARD_E_READER_UNAVAILABLE, status::kReaderRemoved, true},
        {SCARD_E_READER_UNAVAILABLE, SCARD_S_SUCCESS, status::kReaderRemoved, true},
        {SCARD_W_RESET_CARD, SCARD_S_SUCCESS, status::kNotPowered, true},
        {SCARD_E_NO_SERVICE, SCARD_S_SUCCESS, status::kNoService, true},
        {SCARD_F_COMM_ERROR, SCARD_S_SUCCESS, status::kTransportError, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto t = powered();
        world.answers = {{c.transmit, {}}};
        world.stateResult = c.state;
        CardAnswer answer;
        EXPECT_EQ(t->transmit(read(0, 1), answer), c.expected);
        world.log.clear();
        EXPECT_EQ(t->transmit(read(0, 1), answer), c.seatLost ? c.expected : status::kOk);
        EXPECT_EQ(world.log.empty(), c.seatLost);
        Bytes atr;
        ASSERT_EQ(t->powerOn(atr), status::kOk);
        EXPECT_EQ(t->transmit(read(0, 1), answer), status::kOk);
    }
}

TEST_F(PcscTransportTest, AFailedPowerOnNamesTheCause)
{
    const struct {
        LONG connect;
        int expected;
    } cases[] = {
        {SCARD_E_NO_SMARTCARD, status::kNoChip},
        {SCARD_E_SHARING_VIOLATION, status::kReaderBusy},
        {SCARD_E_UNKNOWN_READER, status::kReaderRemoved},  // it was there when the port was opened
        {SCARD_E_PROTO_MISMATCH, status::kProtocolMismatch},
        {SCARD_W_UNRESPONSIVE_CARD, status::kUnexpectedAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        world.connectResults = {{"Reader A", c.connect}};
        auto t = transport();
        ASSERT_EQ(t->open(), status::kOk);
        Bytes atr;
        EXPECT_EQ(t->powerOn(atr), c.expected);
        CardAnswer answer;
        EXPECT_EQ(t->transmit(read(0, 1), answer), c.expected);
    }

    // A card that does not speak T=0 is let go.
    world.connectResults.clear();
    world.protocol = SCARD_PROTOCOL_T1;
    auto t = transport();
    ASSERT_EQ(t->open(), status::kOk);
    world.log.clear();
    Bytes atr;
    EXPECT_EQ(t->powerOn(atr), status::kProtocolMismatch);
    EXPECT_EQ(world.log,
              (Log{"connect Reader A exclusive T0", "reset Reader A unpower", "disconnect Reader A unpower"}));

    // A card that cannot be reset is let go too, and never used as it was found.
    world.protocol = SCARD_PROTOCOL_T0;
    world.resetResult = SCARD_W_REMOVED_CARD;
    world.log.clear();
    EXPECT_EQ(t->powerOn(atr), status::kCardRemoved);
    EXPECT_EQ(world.log,
              (Log{"connect Reader A exclusive T0", "reset Reader A unpower", "disconnect Reader A unpower"}));
}

TEST(PcscStatus, EveryPcscFailureHasAStatusThatSaysWhatToDo)
{
    const struct {
        LONG result;
        int status;
    } cases[] = {
        {SCARD_S_SUCCESS, status::kOk},
        {SCARD_E_NO_SERVICE, status::kNoService},
        {SCARD_E_SERVICE_STOPPED, status::kNoService},
        {SCARD_E_NO_READERS_AVAILABLE, status::kNoReader},
        {SCARD_E_READER_UNAVAILABLE, status::kReaderRemoved},
        {SCARD_E_NO_SMARTCARD, status::kNoChip},
        {SCARD_W_REMOVED_CARD, status::kCardRemoved},
        {SCARD_E_PROTO_MISMATCH, status::kProtocolMismatch},
        {SCARD_E_SHARING_VIOLATION, status::kReaderBusy},
        {SCARD_E_TIMEOUT, status::kTransportError},
        {static_cast<LONG>(0x80100FFF), status::kTransportError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(pcsc::statusForPcscResult(c.result), c.status);
        EXPECT_NE(statusText(c.status), statusText(12345));
    }
}

TEST(PcscService, WithoutPcscdOpenSaysTheServiceIsNotRunning)
{
    // The PC/SC library takes its socket's name once per process, on first use; nothing
    // else in this program uses the real library.
    velmar::test::TempDir dir;
    ::setenv("PCSCLITE_CSOCK_NAME", dir.file("no-pcscd.comm").c_str(), 1);
    PcscTransport transport;
    EXPECT_EQ(transport.open(), status::kNoService);
    EXPECT_EQ(transport.readerPresent(), status::kNoReader);
    ::unsetenv("PCSCLITE_CSOCK_NAME");
}

TEST(ReaderFactory, TakesPcscWithOrWithoutReaderNames)
{
    std::string error;
    EXPECT_TRUE(createReaderDriver("pcsc", error));
    EXPECT_TRUE(createReaderDriver("pcsc:ACS ACR38U 00 00,Reader Two", error));
    EXPECT_EQ(readerSpecHelp(), "sim[:DIR][?timing=count|real] | pcsc | pcsc:NAME1,NAME2,...");
    const struct {
        const char* spec;
        const char* cause;
    } refused[] = {
        {"pcsc:", "empty reader name"},
        {"pcsc:A,,B", "empty reader name"},
        {"pcsc:A,B,C,D,E", "more than 4 readers"},
        {"pcsc:A,B,A", "\"A\" named for two seats"},
        {"pcscd", "unknown reader"},
        {"sim:", "unknown reader"},
    };
    for (const auto& spec : refused) {
        SCOPED_TRACE(spec.spec);
        error.clear();
        EXPECT_FALSE(createReaderDriver(spec.spec, error));
        EXPECT_NE(error.find(spec.cause), std::string::npos) << error;
    }
}

// Whether a card is in the selected seat comes from the service's reader states: at once
// when the state is already the one wanted, else after waiting for a change.
TEST_F(PcscTransportTest, WaitsForACardThroughTheReadersState)
{
    const struct {
        const char* name;
        bool cardIn;
        bool arrives;
        bool wanted;
        bool answer;
        Log calls;
    } cases[] = {
        {"already in", true, false, true, true, {"wait Reader A 0"}},
        {"put in while waiting", false, true, true, true, {"wait Reader A 0", "wait Reader A 250"}},
        {"still empty", false, false, true, false, {"wait Reader A 0", "wait Reader A 250"}},
        {"still not taken out", true, false, false, true, {"wait Reader A 0", "wait Reader A 250"}},
        {"already out", false, false, false, false, {"wait Reader A 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.cards.clear();
        if (c.cardIn)
            world.cards["Reader A"];
        world.arrivesWhileWaiting = c.arrives ? "Reader A" : "";
        auto t = transport();
        ASSERT_EQ(t->open(), status::kOk);
        world.log.clear();
        EXPECT_EQ(t->waitForCard(c.wanted, 250), std::optional<bool>(c.answer));
        EXPECT_EQ(world.log, c.calls);
    }
    // A seat without a reader holds no card; nothing is asked.
    auto t = transport({"Reader A"});
    ASSERT_EQ(t->open(), status::kOk);
    ASSERT_EQ(t->selectSeat(2), status::kOk);
    world.log.clear();
    EXPECT_EQ(t->waitForCard(true, 250), std::optional<bool>(false));
    EXPECT_TRUE(world.log.empty());
}

namespace {
// A reader state as pcscd gives it: the state bits and its count of cards put in and taken out.
DWORD readerState(DWORD bits, DWORD count)
{
    return bits | count << 16;
}

constexpr DWORD kPresent = SCARD_STATE_PRESENT;
constexpr DWORD kGone = SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE;
}  // namespace

// The seat's count of changes is pcscd's count in the high word of the reader's state: given
// to the service as known so that it answers when the count moves, however soon the card is
// back; asked afresh after every wait, as the service compares no count of 0.
TEST_F(PcscTransportTest, CountsTheSeatsChangesAsPcscdDoes)
{
    const DWORD asked = SCARD_STATE_UNAWARE;
    const struct {
        const char* name;
        std::uint32_t seen;
        std::vector<std::pair<LONG, DWORD>> states;  // the service's answers in turn
        std::optional<std::uint32_t> count;
        std::vector<DWORD> known;  // the states given to the service as known
    } cases[] = {
        {"swapped while waiting: present before and after, two changes",
         5,
         {{SCARD_S_SUCCESS, readerState(kPresent, 5)},
          {SCARD_S_SUCCESS, readerState(kPresent | SCARD_STATE_CHANGED, 7)},
          {SCARD_S_SUCCESS, readerState(kPresent, 7)}},
         7,
         {asked, readerState(kPresent, 5), asked}},
        {"moved on before the call: no wait",
         5,
         {{SCARD_S_SUCCESS, readerState(kPresent | SCARD_STATE_CHANGED, 6)}},
         6,
         {asked}},
        {"time-out: the count as it was",
         5,
         {{SCARD_S_SUCCESS, readerState(kPresent, 5)},
          {SCARD_E_TIMEOUT, readerState(kPresent, 5)},
          {SCARD_S_SUCCESS, readerState(kPresent, 5)}},
         5,
         {asked, readerState(kPresent, 5), asked}},
        {"another change of state (the card taken exclusively): waits on",
         5,
         {{SCARD_S_SUCCESS, readerState(kPresent, 5)},
          {SCARD_S_SUCCESS, readerState(kPresent | SCARD_STATE_EXCLUSIVE | SCARD_STATE_CHANGED, 5)},
          {SCARD_S_SUCCESS, readerState(kPresent | SCARD_STATE_EXCLUSIVE, 5)},
          {SCARD_E_TIMEOUT, readerState(kPresent | SCARD_STATE_EXCLUSIVE, 5)},
          {SCARD_S_SUCCESS, readerState(kPresent, 5)}},
         5,
         {asked, readerState(kPresent, 5), asked, readerState(kPresent | SCARD_STATE_EXCLUSIVE, 5), asked}},
        {"wrapped from 0xFFFF to 0",
         0xFFFF,
         {{SCARD_S_SUCCESS, readerState(kPresent, 0xFFFF)},
          {SCARD_S_SUCCESS, readerState(SCARD_STATE_EMPTY | SCARD_STATE_CHANGED, 0)},
          {SCARD_S_SUCCESS, readerState(SCARD_STATE_EMPTY, 0)}},
         0,
         {asked, readerState(kPresent, 0xFFFF), asked}},
        {"a count of 0 the service did not compare: the change shows after the time-out",
         0,
         {{SCARD_S_SUCCESS, readerState(kPresent, 0)},
          {SCARD_E_TIMEOUT, readerState(kPresent, 0)},
          {SCARD_S_SUCCESS, readerState(kPresent, 2)}},
         2,
         {asked, readerState(kPresent, 0), asked}},
        {"reader unknown to the service", 5, {{SCARD_E_UNKNOWN_READER, 0}}, std::nullopt, {asked}},
        {"reader unplugged", 5, {{SCARD_S_SUCCESS, readerState(kGone, 0)}}, std::nullopt, {asked}},
        {"reader unplugged while waiting",
         5,
         {{SCARD_S_SUCCESS, readerState(kPresent, 5)},
          {SCARD_S_SUCCESS, kGone | SCARD_STATE_CHANGED},
          {SCARD_E_UNKNOWN_READER, 0}},
         std::nullopt,
         {asked, readerState(kPresent, 5), asked}},
        {"service stopped while waiting",
         5,
         {{SCARD_S_SUCCESS, readerState(kPresent, 5)}, {SCARD_E_NO_SERVICE, 0}},
         std::nullopt,
         {asked, readerState(kPresent, 5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = transport();
        ASSERT_EQ(t->open(), status::kOk);
        world.readerStates.assign(c.states.begin(), c.states.end());
        world.knownStates.clear();
        world.log.clear();
        EXPECT_EQ(t->seatEvents(c.seen, 250), c.count);
        EXPECT_EQ(world.knownStates, c.known);
        EXPECT_TRUE(world.readerStates.empty()) << "answers left: " << world.readerStates.size();
        for (const std::string& call : world.log)
            EXPECT_TRUE(call == "wait Reader A 0" || call.find("wait Reader A 2") == 0) << call;
    }

    // Answering at once asks once; a seat without a reader, or a closed port, asks nothing.
    auto t = transport({"Reader A"});
    world.readerStates = {{SCARD_S_SUCCESS, readerState(kPresent, 5)}};
    EXPECT_EQ(t->seatEvents(5, 250), std::nullopt);
    ASSERT_EQ(t->open(), status::kOk);
    world.log.clear();
    EXPECT_EQ(t->seatEvents(5, 0), std::optional<std::uint32_t>(5));
    ASSERT_EQ(t->selectSeat(2), status::kOk);
    EXPECT_EQ(t->seatEvents(5, 250), std::nullopt);
    EXPECT_EQ(world.log, Log{"wait Reader A 0"});
}

// A reader the service no longer knows holds no card it can tell of: the seat is left to be
// looked at by powering its card, which fails and waits, instead of being asked in a loop.
TEST_F(PcscTransportTest, AReaderThatCannotBeAskedIsNotWaitedOn)
{
    const struct {
        const char* name;
        std::vector<std::pair<LONG, DWORD>> states;
    } cases[] = {
        {"unknown", {{SCARD_E_UNKNOWN_READER, 0}}},
        {"unplugged", {{SCARD_S_SUCCESS, kGone}}},
        {"unplugged while waiting", {{SCARD_S_SUCCESS, SCARD_STATE_EMPTY}, {SCARD_S_SUCCESS, kGone}}},
        {"no service", {{SCARD_E_NO_SERVICE, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = transport();
        ASSERT_EQ(t->open(), status::kOk);
        world.readerStates.assign(c.states.begin(), c.states.end());
        EXPECT_EQ(t->waitForCard(true, 250), std::nullopt);
        EXPECT_TRUE(world.readerStates.empty());
    }
}
