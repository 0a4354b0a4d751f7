/*
 * Mirrors the reader's state by watching the results of calls on their way back. Each override
 * first lets the base class make the call, then hands the result and a small state edit to one
 * shared helper, which applies the edit on success and notifies the listener.
 */
#include "driver/TrackedReaderDriver.h"

#include "driver/Status.h"

namespace velmar {

namespace {
constexpr std::uint8_t kTypeByteAddress = 0x07;
}

// inner must not be null. The base class is initialised before m_owned, so *inner is read before
// the pointer is moved from.
TrackedReaderDriver::TrackedReaderDriver(std::unique_ptr<ReaderDriver> inner)
    : ForwardingReaderDriver(*inner), m_owned(std::move(inner))
{
}

void TrackedReaderDriver::setListener(Listener listener)
{
    m_listener = std::move(listener);
}

template <typename Change>
int TrackedReaderDriver::track(int result, Change change)
{
    if (result != status::kOk)
        return result;
    // The edit goes to a copy so that it can be compared: a second successful Open_Device leaves
    // the state equal and the listener silent.
    ReaderState next = m_state;
    change(next);
    if (next != m_state) {
        // Stored before the listener runs, so state() already agrees with what the listener is
        // given.
        m_state = next;
        if (m_listener)
            m_listener(m_state);
    }
    return result;
}

int TrackedReaderDriver::Open_Device()
{
    return track(ForwardingReaderDriver::Open_Device(), [](ReaderState& s) { s.portOpen = true; });
}

int TrackedReaderDriver::Close_Serial_Port(int port)
{
    // Closing the port powers the sockets off; the chip in them is no longer known.
    return track(ForwardingReaderDriver::Close_Serial_Port(port), [](ReaderState& s) { s = ReaderState{}; });
}

int TrackedReaderDriver::SelectSeat(int seat)
{
    return track(ForwardingReaderDriver::SelectSeat(seat), [seat](ReaderState& s) {
        // The type byte belongs to the chip in the old seat; choosing the same seat again keeps
        // it.
        if (s.seat != seat)
            s.typeByte.reset();
        s.seat = seat;
    });
}

int TrackedReaderDriver::Chip_Power_On()
{
    return track(ForwardingReaderDriver::Chip_Power_On(), [](ReaderState& s) { s.powered = true; });
}

int TrackedReaderDriver::Chip_Power_Off()
{
    return track(ForwardingReaderDriver::Chip_Power_Off(), [](ReaderState& s) { s.powered = false; });
}

int TrackedReaderDriver::Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                                          std::uint8_t* out)
{
    return track(ForwardingReaderDriver::Read_Config_Zone(address, length, encrypted, out), [&](ReaderState& s) {
        // The sum is computed as int and cannot wrap at 256. Address 4 with length 4 covers 4 to
        // 7, so the type byte is out[3]; address 0 with length 7 stops short of it.
        if (out && address <= kTypeByteAddress && kTypeByteAddress < address + length)
            s.typeByte = out[kTypeByteAddress - address];
    });
}

}  // namespace velmar
