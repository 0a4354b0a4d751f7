// A reader driver that passes every operation on to another one, so that a driver which
// watches or changes a few of them overrides only those. Every status the inner driver
// answers passes through answered(), for a driver that watches them all. Without an inner
// driver every operation succeeds and leaves its out-buffers alone.
#pragma once

#include "driver/ReaderDriver.h"
#include "driver/ReaderOperation.h"

namespace velmar {

class ForwardingReaderDriver : public ReaderDriver {
public:
    explicit ForwardingReaderDriver(ReaderDriver& inner) : m_inner(&inner) {}

    int Open_Device() override;
    int Close_Serial_Port(int port) override;
    int SelectSeat(int seat) override;
    int Chip_Power_On() override;
    int Chip_Power_Off() override;
    int IfDevice() override;
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                         std::uint8_t* out) override;
    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                          const std::uint8_t* data) override;
    int Select_Zone(std::uint8_t zero, std::uint8_t zone) override;
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                       std::uint8_t* out) override;
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                        const std::uint8_t* data) override;
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                              std::uint8_t zero2, const std::uint8_t* data) override;
    int Read_Fuse(std::uint8_t* out) override;
    int Write_Fuse(std::uint8_t code) override;
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override;
    int ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut) override;
    int Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0) override;
    int Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                        std::uint8_t* q3) override;
    int Reset_Crypto(std::uint8_t* out) override;

protected:
    // inner may be null: a driver with nothing behind it, on which every call succeeds.
    explicit ForwardingReaderDriver(ReaderDriver* inner) : m_inner(inner) {}

    // Sees the status of every operation passed on; returns the status the caller gets.
    virtual int answered(ReaderOperation operation, int status);

private:
    template <typename Call>
    int pass(ReaderOperation operation, Call call);

    ReaderDriver* m_inner;
};

}  // namespace velmar
