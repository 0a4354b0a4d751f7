// velmar-vcard as a program: its command line, and its link to a stand-in for vpcd on the
// loopback interface (framing, reconnecting, ending on SIGTERM).
#include "ChildProcess.h"
#include "driver/sim/SeatStateFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <vector>

using namespace velmar;
using velmar::test::ChildProcess;
using velmar::test::TempDir;
using Bytes = std::vector<std::uint8_t>;

namespace {
constexpr int kTimeoutMs = 10000;

// The side of vpcd that a virtual card talks to: a listening socket on 127.0.0.1.
class FakeVpcd {
public:
    FakeVpcd()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        m_port = ntohs(address.sin_port);
    }
    ~FakeVpcd()
    {
        dropCard();
        ::close(m_listener);
    }

    int port() const { return m_port; }

    bool acceptCard()
    {
        pollfd fd{m_listener, POLLIN, 0};
        if (::poll(&fd, 1, kTimeoutMs) != 1)
            return false;
        m_card = ::accept(m_listener, nullptr, nullptr);
        return m_card >= 0;
    }

    void dropCard()
    {
        if (m_card >= 0)
            ::close(m_card);
        m_card = -1;
    }

    void send(const Bytes& payload)
    {
        Bytes frame{static_cast<std::uint8_t>(payload.size() >> 8), static_cast<std::uint8_t>(payload.size())};
        frame.insert(frame.end(), payload.begin(), payload.end());
        ASSERT_EQ(::send(m_card, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    }

    // The next frame's payload; nothing when none comes in time.
    std::optional<Bytes> receive()
    {
        std::uint8_t header[2];
        if (!readExactly(header, 2))
            return std::nullopt;
        Bytes payload(static_cast<std::size_t>(header[0] << 8 | header[1]));
        if (!readExactly(payload.data(), payload.size()))
            return std::nullopt;
        return payload;
    }

    std::optional<Bytes> exchange(const Bytes& payload)
    {
        send(payload);
        return receive();
    }

private:
    bool readExactly(std::uint8_t* buffer, std::size_t size)
    {
        for (std::size_t done = 0; done < size;) {
            pollfd fd{m_card, POLLIN, 0};
            if (::poll(&fd, 1, kTimeoutMs) != 1)
                return false;
            const ssize_t got = ::recv(m_card, buffer + done, size - done, 0);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    int m_listener = -1;
    int m_card = -1;
    int m_port = 0;
};

struct VirtualCardProgram : ::testing::Test {
    TempDir dir;
    ChildProcess card;
    std::string chipFile = dir.file("seat2.chip");
    std::string log = dir.file("vcard.log");

    bool start(const std::vector<std::string>& arguments) { return card.start(VELMAR_VCARD_PROGRAM, arguments, log); }

    // The exit code of a program that should end by itself.
    int exitCode() { return card.waitForExit(kTimeoutMs).value_or(-100); }
};

const Bytes kReadWholeConfig{0x00, 0xB6, 0x00, 0x00, 0x00};  // P3 = 0: 256 bytes
}  // namespace

TEST_F(VirtualCardProgram, ServesItsChipReconnectsAndEndsCleanlyOnSigterm)
{
    FakeVpcd vpcd;
    ASSERT_TRUE(start({"--chip", chipFile, "--port", std::to_string(vpcd.port()), "--type", "AT88SC0204"}));
    ASSERT_TRUE(vpcd.acceptCard()) << test::readFile(log);

    const auto atr = vpcd.exchange({0x04});
    const auto& type = chip::kChipTypes[1];
    ASSERT_TRUE(atr);
    EXPECT_EQ(*atr, Bytes(type.answerToReset.begin(), type.answerToReset.end()));
    vpcd.send({0x01});
    const auto whole = vpcd.exchange(kReadWholeConfig);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 258u);  // a length that needs both bytes of the frame's header
    EXPECT_EQ((Bytes{(*whole)[256], (*whole)[257]}), (Bytes{0x90, 0x00}));

    // vpcd gone and back: the card comes again, powered off as a card newly put in.
    vpcd.dropCard();
    ASSERT_TRUE(vpcd.acceptCard()) << test::readFile(log);
    EXPECT_EQ(vpcd.exchange(kReadWholeConfig), (Bytes{0x6F, 0x00}));
    EXPECT_EQ(vpcd.exchange({0x04}), atr);

    EXPECT_EQ(card.stop(), 0) << test::readFile(log);
    // The new chip was made in the simulated reader's format.
    sim::SeatState state;
    std::string error;
    ASSERT_TRUE(sim::parseSeatState(test::readFile(chipFile), state, &error)) << error;
    ASSERT_TRUE(state.chip);
    EXPECT_EQ(state.chip->type().name, "AT88SC0204");
}

TEST_F(VirtualCardProgram, WaitsForVpcdAndEndsOnSigtermWhileWaiting)
{
    int port = 0;
    {
        FakeVpcd closed;  // a port nobody listens on once it is gone
        port = closed.port();
    }
    ASSERT_TRUE(start({"--chip", chipFile, "--port", std::to_string(port)}));
    // The signal goes only once the card says it waits: on a loaded machine its start-up
    // can take longer than any fixed pause.
    const std::string waiting = "waiting for vpcd on 127.0.0.1:" + std::to_string(port);
    for (int waited = 0; waited < kTimeoutMs && test::readFile(log).find(waiting) == std::string::npos; waited += 20)
        ::usleep(20000);
    EXPECT_TRUE(card.running());
    EXPECT_EQ(card.stop(), 0) << test::readFile(log);
    EXPECT_NE(test::readFile(log).find(waiting), std::string::npos);
}

TEST_F(VirtualCardProgram, RefusesWhatItCannotServe)
{
    sim::SeatState empty;
    test::writeFile(dir.file("empty.chip"), sim::formatSeatState(empty, 1));
    test::writeFile(dir.file("broken.chip"), "type AT88SC0104\nconfig zz\n");
    const std::vector<std::vector<std::string>> cases{
        {"--port", "35963"},                           // no chip file
        {"--chip", dir.file("empty.chip")},            // a seat without a chip
        {"--chip", dir.file("broken.chip")},           // not a seat file
        {"--chip", chipFile, "--port", "70000"},       // no such port
        {"--chip", chipFile, "--type", "AT88SC9999"},  // no such type
        {"--chip", chipFile, "--colour"},              // no such option
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        ASSERT_TRUE(start(arguments));
        EXPECT_EQ(exitCode(), 2) << test::readFile(log);
    }
}
