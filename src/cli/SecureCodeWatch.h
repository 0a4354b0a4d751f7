// A reader driver that passes every call on and notes, per seat, what the chip answered
// when the secure code (write password 7) was presented: the gang run presents it inside
// its own steps, and the command line must tell a refused code from other failures.
#pragma once

#include "driver/ChipFacts.h"
#include "driver/ReaderDriver.h"

#include <array>
#include <optional>

namespace velmar::cli {

class SecureCodeWatch : public ReaderDriver {
public:
    explicit SecureCodeWatch(ReaderDriver& inner) : m_inner(inner) {}

    // The status of the last Verify_Password(7) on a seat (1 to 4), or nothing when none was made.
    std::optional<int> secureCodeStatus(int seat) const;

    int Open_Device() override { return m_inner.Open_Device(); }
    int Close_Serial_Port(int port) override { return m_inner.Close_Serial_Port(port); }
    int SelectSeat(int seat) override;
    int Chip_Power_On() override { return m_inner.Chip_Power_On(); }
    int Chip_Power_Off() override { return m_inner.Chip_Power_Off(); }
    int IfDevice() override { return m_inner.IfDevice(); }
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                         std::uint8_t* out) override
    {
        return m_inner.Read_Config_Zone(address, length, encrypted, out);
    }
    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                          const std::uint8_t* data) override
    {
        return m_inner.Write_Config_Zone(address, length, zero1, zero2, data);
    }
    int Select_Zone(std::uint8_t zero, std::uint8_t zone) override { return m_inner.Select_Zone(zero, zone); }
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                       std::uint8_t* out) override
    {
        return m_inner.Read_User_Zone(address, length, encrypted, out);
    }
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                        const std::uint8_t* data) override
    {
        return m_inner.Write_User_Zone(address, length, encrypted, zero, data);
    }
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                              std::uint8_t zero2, const std::uint8_t* data) override
    {
        return m_inner.Small_Write_User_Zone(address, length, zero1, zero2, data);
    }
    int Read_Fuse(std::uint8_t* out) override { return m_inner.Read_Fuse(out); }
    int Write_Fuse(std::uint8_t code) override { return m_inner.Write_Fuse(code); }
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override;
    int ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut) override
    {
        return m_inner.ComputeGc(key, nc, gcOut);
    }
    int Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0) override
    {
        return m_inner.Init_Auth(ci, g, q0);
    }
    int Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                        std::uint8_t* q3) override
    {
        return m_inner.Authenticate_op(code, q0, q1, q2, q3);
    }
    int Reset_Crypto(std::uint8_t* out) override { return m_inner.Reset_Crypto(out); }

private:
    ReaderDriver& m_inner;
    int m_seat = 0;  // the seat selected last; 0 before any
    std::array<std::optional<int>, chip::kSeatCount> m_secureCode{};
};

}  // namespace velmar::cli
