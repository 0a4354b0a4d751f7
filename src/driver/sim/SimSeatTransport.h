// One seat of an open simulated reader as a transport of its own, so that each seat can
// have its own host driver on its own thread. The shared reader (opened, and its folder
// locked, by its owner) must outlive every seat transport; opening and closing a seat
// transport leave the shared reader as it is.
#pragma once

#include "driver/CardTransport.h"
#include "driver/sim/SimulatedTransport.h"

namespace velmar::sim {

class SimSeatTransport : public CardTransport {
public:
    SimSeatTransport(SimulatedTransport& reader, int seat) : m_reader(reader), m_seat(seat) {}

    int open() override;
    int close() override;
    int readerPresent() override;
    // Only this transport's own seat can be selected.
    int selectSeat(int seat) override;
    int powerOn(std::vector<std::uint8_t>& answerToReset) override;
    int powerOff() override;
    int transmit(const Apdu& command, CardAnswer& answer) override;
    std::optional<std::uint32_t> seatEvents(std::uint32_t seen, int timeoutMs) override
    {
        return m_reader.seatEventsOf(m_seat, seen, timeoutMs);
    }

private:
    SimulatedTransport& m_reader;
    int m_seat;
};

}  // namespace velmar::sim
