// Virtual cards in the four vpcd readers of the tests' pcscd: each seat's emulated chip is
// kept in a seat file and served by its own velmar-vcard process.
#pragma once

#include "ChildProcess.h"
#include "driver/HostReaderDriver.h"
#include "driver/sim/EmulatedChip.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

namespace velmar::test {

// The readers of the tests' pcscd in name order: seats 1 to 4 of the "pcsc" reader.
inline const std::array<std::string, 4> kVirtualReaders{"Virtual PCD 00 00", "Virtual PCD 00 01", "Virtual PCD B 00 00",
                                                        "Virtual PCD B 00 01"};
inline constexpr int kFirstVirtualReaderPort = 35963;

// Why the tests' pcscd is not there to use; empty when it runs.
std::string pcscTestServiceUnavailable();

class VirtualCardRig {
public:
    explicit VirtualCardRig(std::string folder);
    ~VirtualCardRig();
    VirtualCardRig(const VirtualCardRig&) = delete;
    VirtualCardRig& operator=(const VirtualCardRig&) = delete;

    std::string chipFile(int seat) const;
    void putChip(int seat, const sim::EmulatedChip& chip);
    // The chip as its file keeps it now.
    sim::EmulatedChip chipInFile(int seat) const;

    // Starts the cards of these seats and waits until pcscd sees every one of them.
    ::testing::AssertionResult insert(std::initializer_list<int> seats);
    // Stops a card's process, which must end cleanly, and waits until pcscd sees its reader empty.
    ::testing::AssertionResult pull(int seat);
    // Takes the seat's card out and puts a card of next in at once, as an operator swaps chips,
    // once no program holds the card; waits until pcscd has counted both changes.
    ::testing::AssertionResult swap(int seat, const sim::EmulatedChip& next);
    // Pulls every card still in.
    ::testing::AssertionResult pullAll();

private:
    std::string cardLog(int seat) const;
    std::string cardLogs(std::initializer_list<int> seats) const;
    // Why one of these seats' card processes has ended; empty while they all run.
    std::string cardThatEnded(std::initializer_list<int> seats);
    // Starts the process of the card in the seat's chip file.
    bool startCard(int seat);
    // Waits until every card's process says it is connected to vpcd.
    ::testing::AssertionResult waitForConnections(std::initializer_list<int> seats);

    std::string m_folder;
    std::array<ChildProcess, 4> m_cards;
    std::array<std::size_t, 4> m_logStarts{};  // each seat's log size when its card started
};

// A test on the real-card path with a card of chipFor(seat) in each of the four readers and
// the host side's driver open on them; skipped when the tests' pcscd is not running.
class VirtualCardTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<VirtualCardRig> rig;
    std::unique_ptr<HostReaderDriver> reader;

    // The chip that goes into a seat's reader.
    virtual sim::EmulatedChip chipFor(int seat) const = 0;

    void SetUp() override;
    // Closes the driver, then pulls every card.
    void TearDown() override;
};

}  // namespace velmar::test
