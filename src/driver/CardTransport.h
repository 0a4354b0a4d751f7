// The card transport under the host side of every reader: select a seat, power its card
// on and off, and carry the chips' own commands (T=0 form: CLA INS P1 P2 P3 data) with
// the answer and its status word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

struct Apdu {
    std::uint8_t cla = 0x00;
    std::uint8_t ins = 0;
    std::uint8_t p1 = 0;
    std::uint8_t p2 = 0;
    std::uint8_t p3 = 0;
    std::vector<std::uint8_t> data;  // command data (writes and verifies); empty for reads
};

struct CardAnswer {
    std::vector<std::uint8_t> data;  // answer data (reads)
    std::uint16_t sw = 0;            // status word, 0x9000 for success
};

class CardTransport {
public:
    virtual ~CardTransport() = default;

    // Status codes of Status.h.
    virtual int open() = 0;
    virtual int close() = 0;
    virtual int readerPresent() = 0;  // 0 present, status::kNoReader otherwise
    virtual int selectSeat(int seat) = 0;
    virtual int powerOn(std::vector<std::uint8_t>& answerToReset) = 0;
    virtual int powerOff() = 0;
    // Sends one command to the card in the selected seat; the answer's sw is the card's.
    virtual int transmit(const Apdu& command, CardAnswer& answer) = 0;
    // Whether a card is in the selected seat, waiting up to timeoutMs for it to be present
    // (or gone, when present is false); nothing when the transport cannot watch its seats,
    // whose callers then learn it by powering the card.
    virtual std::optional<bool> waitForCard(bool present, int timeoutMs)
    {
        (void)present;
        (void)timeoutMs;
        return std::nullopt;
    }
    // How many times a chip has been put into or taken out of the selected seat, as the reader
    // counts them, waiting up to timeoutMs for the count to differ from seen (0: answers at
    // once). Counting sees a chip swapped faster than anyone could sample its presence;
    // nothing when the transport does not count.
    virtual std::optional<std::uint32_t> seatEvents(std::uint32_t seen, int timeoutMs)
    {
        (void)seen;
        (void)timeoutMs;
        return std::nullopt;
    }
    // Why the last open failed, in words for the operator; empty when the status says it all.
    virtual std::string failureCause() const { return {}; }
};

}  // namespace velmar
