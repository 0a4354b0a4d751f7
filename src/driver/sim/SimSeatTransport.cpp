/*
 * Passes power and command calls to the shared reader's per-seat methods with one fixed seat
 * number, so the reader's own selected seat plays no part.
 */
#include "driver/sim/SimSeatTransport.h"

#include "driver/Status.h"

namespace velmar::sim {

int SimSeatTransport::open()
{
    // Until the shared reader is open, powerOn and transmit answer kPortNotOpen.
    return status::kOk;
}

int SimSeatTransport::close()
{
    return powerOff();
}

int SimSeatTransport::readerPresent()
{
    return m_reader.readerPresent();
}

int SimSeatTransport::selectSeat(int seat)
{
    return seat == m_seat ? status::kOk : status::kBadArgument;
}

int SimSeatTransport::powerOn(std::vector<std::uint8_t>& answerToReset)
{
    return m_reader.powerOnSeat(m_seat, answerToReset);
}

int SimSeatTransport::powerOff()
{
    return m_reader.powerOffSeat(m_seat);
}

int SimSeatTransport::transmit(const Apdu& command, CardAnswer& answer)
{
    return m_reader.transmitToSeat(m_seat, command, answer);
}

}  // namespace velmar::sim
