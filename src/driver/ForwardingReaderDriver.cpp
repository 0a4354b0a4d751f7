#include "driver/ForwardingReaderDriver.h"

#include "driver/Status.h"

namespace velmar {

using Op = ReaderOperation;

template <typename Call>
int ForwardingReaderDriver::pass(ReaderOperation operation, Call call)
{
    return answered(operation, m_inner ? call(*m_inner) : status::kOk);
}

int ForwardingReaderDriver::answered(ReaderOperation, int status)
{
    return status;
}

int ForwardingReaderDriver::Open_Device()
{
    return pass(Op::Open_Device, [](ReaderDriver& d) { return d.Open_Device(); });
}

int ForwardingReaderDriver::Close_Serial_Port(int port)
{
    return pass(Op::Close_Serial_Port, [&](ReaderDriver& d) { return d.Close_Serial_Port(port); });
}

int ForwardingReaderDriver::SelectSeat(int seat)
{
    return pass(Op::SelectSeat, [&](ReaderDriver& d) { return d.SelectSeat(seat); });
}

int ForwardingReaderDriver::Chip_Power_On()
{
    return pass(Op::Chip_Power_On, [](ReaderDriver& d) { return d.Chip_Power_On(); });
}

int ForwardingReaderDriver::Chip_Power_Off()
{
    return pass(Op::Chip_Power_Off, [](ReaderDriver& d) { return d.Chip_Power_Off(); });
}

int ForwardingReaderDriver::IfDevice()
{
    return pass(Op::IfDevice, [](ReaderDriver& d) { return d.IfDevice(); });
}

int ForwardingReaderDriver::Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                                             std::uint8_t* out)
{
    return pass(Op::Read_Config_Zone,
                [&](ReaderDriver& d) { return d.Read_Config_Zone(address, length, encrypted, out); });
}

int ForwardingReaderDriver::Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1,
                                              std::uint8_t zero2, const std::uint8_t* data)
{
    return pass(Op::Write_Config_Zone,
                [&](ReaderDriver& d) { return d.Write_Config_Zone(address, length, zero1, zero2, data); });
}

int ForwardingReaderDriver::Select_Zone(std::uint8_t zero, std::uint8_t zone)
{
    return pass(Op::Select_Zone, [&](ReaderDriver& d) { return d.Select_Zone(zero, zone); });
}

int ForwardingReaderDriver::Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                           std::uint8_t* out)
{
    return pass(Op::Read_User_Zone, [&](ReaderDriver& d) { return d.Read_User_Zone(address, length, encrypted, out); });
}

int ForwardingReaderDriver::Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                            std::uint8_t zero, const std::uint8_t* data)
{
    return pass(Op::Write_User_Zone,
                [&](ReaderDriver& d) { return d.Write_User_Zone(address, length, encrypted, zero, data); });
}

int ForwardingReaderDriver::Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                                                  std::uint8_t zero2, const std::uint8_t* data)
{
    return pass(Op::Small_Write_User_Zone,
                [&](ReaderDriver& d) { return d.Small_Write_User_Zone(address, length, zero1, zero2, data); });
}

int ForwardingReaderDriver::Read_Fuse(std::uint8_t* out)
{
    return pass(Op::Read_Fuse, [&](ReaderDriver& d) { return d.Read_Fuse(out); });
}

int ForwardingReaderDriver::Write_Fuse(std::uint8_t code)
{
    return pass(Op::Write_Fuse, [&](ReaderDriver& d) { return d.Write_Fuse(code); });
}

int ForwardingReaderDriver::Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                            std::uint8_t* counterOut)
{
    return pass(Op::Verify_Password,
                [&](ReaderDriver& d) { return d.Verify_Password(index, encrypted, password, counterOut); });
}

int ForwardingReaderDriver::ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut)
{
    return pass(Op::ComputeGc, [&](ReaderDriver& d) { return d.ComputeGc(key, nc, gcOut); });
}

int ForwardingReaderDriver::Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0)
{
    return pass(Op::Init_Auth, [&](ReaderDriver& d) { return d.Init_Auth(ci, g, q0); });
}

int ForwardingReaderDriver::Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1,
                                            std::uint8_t* q2, std::uint8_t* q3)
{
    return pass(Op::Authenticate_op, [&](ReaderDriver& d) { return d.Authenticate_op(code, q0, q1, q2, q3); });
}

int ForwardingReaderDriver::Reset_Crypto(std::uint8_t* out)
{
    return pass(Op::Reset_Crypto, [&](ReaderDriver& d) { return d.Reset_Crypto(out); });
}

}  // namespace velmar
