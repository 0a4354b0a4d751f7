// A reader driver that passes every operation on to another one, so that a driver which
// watches or changes a few of them overrides only those. Every status the inner driver
// answers passes through answered(), for a driver that watches them all. Without an inner
// driver every operation succeeds and leaves its out-buffers alone.
#pragma once

#include "driver/ReaderDriver.h"
#include "driver/ReaderOperation.h"
#include "driver/Status.h"

namespace velmar {

// Each override wraps its own call in a lambda and gives it to pass() with the matching
// ReaderOperation. pass() runs the call, then shows the status to answered(), so a derived class
// can watch every operation from one place or override a single method to change its arguments or
// buffers.
class ForwardingReaderDriver : public ReaderDriver {
public:
    // Keeps only the address of inner, so the inner driver must outlive this one.
    explicit ForwardingReaderDriver(ReaderDriver& inner) : m_inner(&inner) {}

    int Open_Device() override
    {
        return pass(ReaderOperation::Open_Device, [](ReaderDriver& d) { return d.Open_Device(); });
    }
    // The lambda captures port by reference, which holds because pass() runs it before this method
    // returns. The other methods with arguments rely on the same order.
    int Close_Serial_Port(int port) override
    {
        return pass(ReaderOperation::Close_Serial_Port, [&](ReaderDriver& d) { return d.Close_Serial_Port(port); });
    }
    // The seat is not remembered here. A derived class that needs the current seat has to record
    // it itself.
    int SelectSeat(int seat) override
    {
        return pass(ReaderOperation::SelectSeat, [&](ReaderDriver& d) { return d.SelectSeat(seat); });
    }
    int Chip_Power_On() override
    {
        return pass(ReaderOperation::Chip_Power_On, [](ReaderDriver& d) { return d.Chip_Power_On(); });
    }
    int Chip_Power_Off() override
    {
        return pass(ReaderOperation::Chip_Power_Off, [](ReaderDriver& d) { return d.Chip_Power_Off(); });
    }
    int IfDevice() override
    {
        return pass(ReaderOperation::IfDevice, [](ReaderDriver& d) { return d.IfDevice(); });
    }
    // The inner driver writes straight into the caller's buffer. answered() sees only the
    // operation and the status, so a driver that wants to inspect or change the bytes must
    // override this method.
    int Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted, std::uint8_t* out) override
    {
        return pass(ReaderOperation::Read_Config_Zone,
                    [&](ReaderDriver& d) { return d.Read_Config_Zone(address, length, encrypted, out); });
    }
    int Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1, std::uint8_t zero2,
                          const std::uint8_t* data) override
    {
        return pass(ReaderOperation::Write_Config_Zone,
                    [&](ReaderDriver& d) { return d.Write_Config_Zone(address, length, zero1, zero2, data); });
    }
    int Select_Zone(std::uint8_t zero, std::uint8_t zone) override
    {
        return pass(ReaderOperation::Select_Zone, [&](ReaderDriver& d) { return d.Select_Zone(zero, zone); });
    }
    int Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t* out) override
    {
        return pass(ReaderOperation::Read_User_Zone,
                    [&](ReaderDriver& d) { return d.Read_User_Zone(address, length, encrypted, out); });
    }
    int Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t zero,
                        const std::uint8_t* data) override
    {
        return pass(ReaderOperation::Write_User_Zone,
                    [&](ReaderDriver& d) { return d.Write_User_Zone(address, length, encrypted, zero, data); });
    }
    // Passed on as an operation of its own, not through Write_User_Zone, so a driver that watches
    // writes to the user zone has to handle both.
    int Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1, std::uint8_t zero2,
                              const std::uint8_t* data) override
    {
        return pass(ReaderOperation::Small_Write_User_Zone,
                    [&](ReaderDriver& d) { return d.Small_Write_User_Zone(address, length, zero1, zero2, data); });
    }
    int Read_Fuse(std::uint8_t* out) override
    {
        return pass(ReaderOperation::Read_Fuse, [&](ReaderDriver& d) { return d.Read_Fuse(out); });
    }
    int Write_Fuse(std::uint8_t code) override
    {
        return pass(ReaderOperation::Write_Fuse, [&](ReaderDriver& d) { return d.Write_Fuse(code); });
    }
    // A rejected password comes back as a status and passes through answered() like any other,
    // after the inner driver has finished with counterOut.
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override
    {
        return pass(ReaderOperation::Verify_Password,
                    [&](ReaderDriver& d) { return d.Verify_Password(index, encrypted, password, counterOut); });
    }
    int ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut) override
    {
        return pass(ReaderOperation::ComputeGc, [&](ReaderDriver& d) { return d.ComputeGc(key, nc, gcOut); });
    }
    int Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0) override
    {
        return pass(ReaderOperation::Init_Auth, [&](ReaderDriver& d) { return d.Init_Auth(ci, g, q0); });
    }
    // The pointers go on unchecked, null q0 included, so the inner driver decides what a missing
    // buffer means.
    int Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                        std::uint8_t* q3) override
    {
        return pass(ReaderOperation::Authenticate_op,
                    [&](ReaderDriver& d) { return d.Authenticate_op(code, q0, q1, q2, q3); });
    }
    int Reset_Crypto(std::uint8_t* out) override
    {
        return pass(ReaderOperation::Reset_Crypto, [&](ReaderDriver& d) { return d.Reset_Crypto(out); });
    }

protected:
    // inner may be null: a driver with nothing behind it, on which every call succeeds.
    explicit ForwardingReaderDriver(ReaderDriver* inner) : m_inner(inner) {}

    // Sees the status of every operation passed on; returns the status the caller gets.
    virtual int answered(ReaderOperation operation, int status);

private:
    // A template, so that each lambda is called directly as its own type.
    template <typename Call>
    int pass(ReaderOperation operation, Call call)
    {
        // The call is complete before answered() is entered, so its out-buffers are already filled
        // by then. If the inner driver gives kNotAuthorised for Verify_Password, answered()
        // receives that pair and its result goes to the caller. With no inner driver, answered()
        // still runs, with kOk.
        return answered(operation, m_inner ? call(*m_inner) : status::kOk);
    }

    // Not owned. Null only when the protected constructor was given null, and private, so derived
    // classes cannot swap it later.
    ReaderDriver* m_inner;
};

}  // namespace velmar
