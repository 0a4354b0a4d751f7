#include "driver/TrackedReaderDriver.h"

#include "driver/Status.h"

namespace velmar {

namespace {
constexpr std::uint8_t kTypeByteAddress = 0x07;
}

TrackedReaderDriver::TrackedReaderDriver(std::unique_ptr<ReaderDriver> inner) : m_inner(std::move(inner)) {}

void TrackedReaderDriver::setListener(Listener listener)
{
    m_listener = std::move(listener);
}

template <typename Change>
int TrackedReaderDriver::track(int result, Change change)
{
    if (result != status::kOk)
        return result;
    ReaderState next = m_state;
    change(next);
    if (next != m_state) {
        m_state = next;
        if (m_listener)
            m_listener(m_state);
    }
    return result;
}

int TrackedReaderDriver::Open_Device()
{
    return track(m_inner->Open_Device(), [](ReaderState& s) { s.portOpen = true; });
}

int TrackedReaderDriver::Close_Serial_Port(int port)
{
    // Closing the port powers the sockets off; the chip in them is no longer known.
    return track(m_inner->Close_Serial_Port(port), [](ReaderState& s) { s = ReaderState{}; });
}

int TrackedReaderDriver::SelectSeat(int seat)
{
    return track(m_inner->SelectSeat(seat), [seat](ReaderState& s) {
        if (s.seat != seat)
            s.typeByte.reset();
        s.seat = seat;
    });
}

int TrackedReaderDriver::Chip_Power_On()
{
    return track(m_inner->Chip_Power_On(), [](ReaderState& s) { s.powered = true; });
}

int TrackedReaderDriver::Chip_Power_Off()
{
    return track(m_inner->Chip_Power_Off(), [](ReaderState& s) { s.powered = false; });
}

int TrackedReaderDriver::IfDevice() { return m_inner->IfDevice(); }

int TrackedReaderDriver::Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                                          std::uint8_t* out)
{
    return track(m_inner->Read_Config_Zone(address, length, encrypted, out), [&](ReaderState& s) {
        if (out && address <= kTypeByteAddress && kTypeByteAddress < address + length)
            s.typeByte = out[kTypeByteAddress - address];
    });
}

int TrackedReaderDriver::Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1,
                                           std::uint8_t zero2, const std::uint8_t* data)
{
    return m_inner->Write_Config_Zone(address, length, zero1, zero2, data);
}

int TrackedReaderDriver::Select_Zone(std::uint8_t zero, std::uint8_t zone) { return m_inner->Select_Zone(zero, zone); }

int TrackedReaderDriver::Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                        std::uint8_t* out)
{
    return m_inner->Read_User_Zone(address, length, encrypted, out);
}

int TrackedReaderDriver::Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                         std::uint8_t zero, const std::uint8_t* data)
{
    return m_inner->Write_User_Zone(address, length, encrypted, zero, data);
}

int TrackedReaderDriver::Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                                               std::uint8_t zero2, const std::uint8_t* data)
{
    return m_inner->Small_Write_User_Zone(address, length, zero1, zero2, data);
}

int TrackedReaderDriver::Read_Fuse(std::uint8_t* out) { return m_inner->Read_Fuse(out); }

int TrackedReaderDriver::Write_Fuse(std::uint8_t code) { return m_inner->Write_Fuse(code); }

int TrackedReaderDriver::Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                         std::uint8_t* counterOut)
{
    return m_inner->Verify_Password(index, encrypted, password, counterOut);
}

int TrackedReaderDriver::ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut)
{
    return m_inner->ComputeGc(key, nc, gcOut);
}

int TrackedReaderDriver::Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0)
{
    return m_inner->Init_Auth(ci, g, q0);
}

int TrackedReaderDriver::Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1,
                                         std::uint8_t* q2, std::uint8_t* q3)
{
    return m_inner->Authenticate_op(code, q0, q1, q2, q3);
}

int TrackedReaderDriver::Reset_Crypto(std::uint8_t* out) { return m_inner->Reset_Crypto(out); }

}  // namespace velmar
