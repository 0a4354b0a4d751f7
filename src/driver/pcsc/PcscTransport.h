// The card transport over PC/SC: each seat is one smart-card reader, the card in it is
// reached in T=0, and every PC/SC error becomes a status of Status.h.
#pragma once

#include "driver/CardTransport.h"
#include "driver/ChipFacts.h"
#include "driver/pcsc/PcscApi.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velmar::pcsc {

using chip::kSeatCount;

// The status for a PC/SC result code.
int statusForPcscResult(LONG result);

class PcscTransport : public CardTransport {
public:
    // Seats 1 to 4 are the readers named here in order; with no names, the first four
    // readers the service lists, in name order, when the port is opened.
    explicit PcscTransport(std::vector<std::string> seatReaderNames = {},
                           std::unique_ptr<PcscApi> api = makeSystemPcscApi());
    ~PcscTransport() override;
    PcscTransport(const PcscTransport&) = delete;
    PcscTransport& operator=(const PcscTransport&) = delete;

    int open() override;
    int close() override;
    int readerPresent() override;
    int selectSeat(int seat) override;
    int powerOn(std::vector<std::uint8_t>& answerToReset) override;
    int powerOff() override;
    int transmit(const Apdu& command, CardAnswer& answer) override;
    // Asks the service (SCardGetStatusChange) about the selected seat's reader; nothing when
    // the reader cannot be asked (gone, or no service), whose callers then power the card.
    std::optional<bool> waitForCard(bool present, int timeoutMs) override;
    // pcscd's count of cards put into and taken out of the selected seat's reader (the high
    // word of its state, counting modulo 0x10000); nothing when the reader cannot be asked.
    std::optional<std::uint32_t> seatEvents(std::uint32_t seen, int timeoutMs) override;

    // The reader of each seat, seat 1 first; empty for a seat without one. Set when the
    // port is opened (the named readers also before).
    std::array<std::string, kSeatCount> seatReaders() const;
    // Every reader the service lists now, in name order.
    int listReaders(std::vector<std::string>& readers);

private:
    enum class CardState { Idle, Connected, Failed };
    struct Seat {
        std::string reader;
        bool listedAtOpen = false;  // the reader was there when the port was opened
        CardState state = CardState::Idle;
        SCARDHANDLE card = 0;
        int failure = 0;  // the status a failed seat keeps reporting until power on
    };

    int connectSeat(Seat& seat, std::vector<std::uint8_t>* answerToReset);
    void disconnectAll();
    int assignSeats(const std::vector<std::string>& listed);
    // The selected seat's reader state now; nothing when the reader cannot be asked.
    std::optional<DWORD> readerStateNow();
    // A transmit that failed for an unclear reason: asks the card's state for a better one.
    int explainFailure(Seat& seat, int status);
    Seat& selected() { return m_seats[static_cast<std::size_t>(m_selectedSeat - 1)]; }

    std::unique_ptr<PcscApi> m_api;
    std::vector<std::string> m_namedReaders;
    std::array<Seat, kSeatCount> m_seats;
    SCARDCONTEXT m_context = 0;
    bool m_open = false;
    bool m_powered = false;
    int m_selectedSeat = 1;
};

}  // namespace velmar::pcsc
