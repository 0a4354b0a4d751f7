/*
 * Turns each driver call into one transcript line and then decides who answers it. Each override
 * formats its name and arguments and hands them to record, which logs, counts and looks for an
 * injected failure. With a failure found, the injected status is returned at once; otherwise the
 * call goes on to the ForwardingReaderDriver base. The transcript is shared, so lines from other
 * recorders holding it fall in between in true call order. Failures and configuration answers must
 * be set before the calls they are meant for.
 */
#include "support/RecordingDriver.h"

#include "common/HexText.h"

#include <algorithm>
#include <cstdio>

namespace velmar::test {

namespace {
// Masks to one byte and prints two upper-case digits, so 10 becomes 0x0A.
std::string hexByte(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

// A null pointer is logged as the word null, and a negative length counts as zero, so neither is
// read through.
std::string bytes(const std::uint8_t* data, int length)
{
    return data ? toHex({data, static_cast<std::size_t>(length > 0 ? length : 0)}) : "null";
}
}  // namespace

// A second injection for the same operation and occurrence replaces the first. Occurrences count
// from the driver's construction, not from this call: after two calls, the next one is occurrence
// 3.
void RecordingDriver::injectFailure(const std::string& operation, int occurrence, int status)
{
    m_failures[operation][occurrence] = status;
}

// One answer is kept per address, and a later one replaces it. It stays in place after a read, so
// repeated reads get the same bytes.
void RecordingDriver::answerConfigRead(std::uint8_t address, std::vector<std::uint8_t> bytes)
{
    m_configAnswers[address] = std::move(bytes);
}

int RecordingDriver::calls(const std::string& operation) const
{
    // Looks up with find because operator[] would insert an entry, which a const method cannot do.
    // Calls answered by an injected failure are counted too.
    const auto it = m_calls.find(operation);
    return it == m_calls.end() ? 0 : it->second;
}

bool RecordingDriver::record(const std::string& operation, const std::string& arguments, int* status)
{
    // Logging and counting come before the failure lookup, so a call that is made to fail still
    // shows in the transcript and still uses up its occurrence number.
    m_log->push_back(operation + "(" + arguments + ")");
    const int occurrence = ++m_calls[operation];
    const auto failures = m_failures.find(operation);
    if (failures == m_failures.end())
        return false;
    // The exact occurrence is tried before the catch-all 0. With status 9 injected at 0 and 5 at
    // 2, the calls return 9, 5, 9 and so on.
    for (int key : {occurrence, 0}) {
        if (const auto hit = failures->second.find(key); hit != failures->second.end()) {
            *status = hit->second;
            return true;
        }
    }
    return false;
}

// Expects the locals name and args in the calling method. It expands to several statements and
// ends in a return that the caller's semicolon completes, so it must stand as the last statement
// of a method body, not under an if. The qualified base call bypasses virtual dispatch; an
// unqualified one would enter the same override again without end.
#define VELMAR_FORWARD(call)                                                                                           \
    int injected = 0;                                                                                                  \
    if (record(name, args, &injected))                                                                                 \
        return injected;                                                                                               \
    return ForwardingReaderDriver::call

int RecordingDriver::Open_Device()
{
    const std::string name = "Open_Device", args;
    VELMAR_FORWARD(Open_Device());
}

int RecordingDriver::Close_Serial_Port(int port)
{
    const std::string name = "Close_Serial_Port", args = std::to_string(port);
    VELMAR_FORWARD(Close_Serial_Port(port));
}

int RecordingDriver::SelectSeat(int seat)
{
    const std::string name = "SelectSeat", args = std::to_string(seat);
    VELMAR_FORWARD(SelectSeat(seat));
}

int RecordingDriver::Chip_Power_On()
{
    const std::string name = "Chip_Power_On", args;
    VELMAR_FORWARD(Chip_Power_On());
}

int RecordingDriver::Chip_Power_Off()
{
    const std::string name = "Chip_Power_Off", args;
    VELMAR_FORWARD(Chip_Power_Off());
}

int RecordingDriver::IfDevice()
{
    const std::string name = "IfDevice", args;
    VELMAR_FORWARD(IfDevice());
}

int RecordingDriver::Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                                      std::uint8_t* out)
{
    // std::to_string promotes the byte to int, so a length of 8 is logged as the digit 8 and not
    // as a control character.
    const std::string name = "Read_Config_Zone",
                      args = hexByte(address) + ", " + std::to_string(length) + ", " + std::to_string(encrypted);
    // The macro's steps are written out here because a prepared answer has to be copied in after
    // the base call, where the macro would already have returned.
    int injected = 0;
    if (record(name, args, &injected))
        return injected;
    const int status = ForwardingReaderDriver::Read_Config_Zone(address, length, encrypted, out);
    // The start address must match exactly: an answer set for 0x08 is not used by a read of 16
    // bytes from 0x00.
    const auto answer = m_configAnswers.find(address);
    // An inner driver's data takes precedence over a prepared answer. The copy stops at the
    // shorter of the two lengths: for a read of 8 with a 1-byte answer, only out[0] changes.
    if (!m_hasInner && answer != m_configAnswers.end() && out)
        std::copy_n(answer->second.begin(), std::min<std::size_t>(length, answer->second.size()), out);
    return status;
}

int RecordingDriver::Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t zero1,
                                       std::uint8_t zero2, const std::uint8_t* data)
{
    const std::string name = "Write_Config_Zone", args = hexByte(address) + ", " + std::to_string(length) + ", " +
                                                         std::to_string(zero1) + ", " + std::to_string(zero2) + ", " +
                                                         bytes(data, length);
    VELMAR_FORWARD(Write_Config_Zone(address, length, zero1, zero2, data));
}

int RecordingDriver::Select_Zone(std::uint8_t zero, std::uint8_t zone)
{
    const std::string name = "Select_Zone", args = std::to_string(zero) + ", " + std::to_string(zone);
    VELMAR_FORWARD(Select_Zone(zero, zone));
}

int RecordingDriver::Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                    std::uint8_t* out)
{
    // User zone addresses are logged in decimal, unlike the hex addresses of the configuration
    // calls, so an expected line must say 16 and not 0x10.
    const std::string name = "Read_User_Zone",
                      args = std::to_string(address) + ", " + std::to_string(length) + ", " + std::to_string(encrypted);
    VELMAR_FORWARD(Read_User_Zone(address, length, encrypted, out));
}

int RecordingDriver::Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                     std::uint8_t zero, const std::uint8_t* data)
{
    const std::string name = "Write_User_Zone", args = std::to_string(address) + ", " + std::to_string(length) + ", " +
                                                       std::to_string(encrypted) + ", " + std::to_string(zero) + ", " +
                                                       bytes(data, length);
    VELMAR_FORWARD(Write_User_Zone(address, length, encrypted, zero, data));
}

int RecordingDriver::Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t zero1,
                                           std::uint8_t zero2, const std::uint8_t* data)
{
    const std::string name = "Small_Write_User_Zone", args = std::to_string(address) + ", " + std::to_string(length) +
                                                             ", " + std::to_string(zero1) + ", " +
                                                             std::to_string(zero2) + ", " + bytes(data, length);
    VELMAR_FORWARD(Small_Write_User_Zone(address, length, zero1, zero2, data));
}

int RecordingDriver::Read_Fuse(std::uint8_t* out)
{
    const std::string name = "Read_Fuse", args;
    VELMAR_FORWARD(Read_Fuse(out));
}

int RecordingDriver::Write_Fuse(std::uint8_t code)
{
    const std::string name = "Write_Fuse", args = std::to_string(code);
    VELMAR_FORWARD(Write_Fuse(code));
}

int RecordingDriver::Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                     std::uint8_t* counterOut)
{
    // Always logs 3 password bytes, so a non-null password must point to at least that many. The
    // counter is an output and stays out of the line.
    const std::string name = "Verify_Password",
                      args = std::to_string(index) + ", " + std::to_string(encrypted) + ", " + bytes(password, 3);
    VELMAR_FORWARD(Verify_Password(index, encrypted, password, counterOut));
}

int RecordingDriver::ComputeGc(std::uint8_t key, const std::uint8_t* nc, std::uint8_t* gcOut)
{
    // Reads 7 bytes from nc for the log, even when an injected failure then answers the call.
    const std::string name = "ComputeGc", args = hexByte(key) + ", " + bytes(nc, 7);
    VELMAR_FORWARD(ComputeGc(key, nc, gcOut));
}

int RecordingDriver::Init_Auth(const std::uint8_t* ci, const std::uint8_t* g, const std::uint8_t* q0)
{
    // Each of the three pointers is either null or must have 8 readable bytes.
    const std::string name = "Init_Auth", args = bytes(ci, 8) + ", " + bytes(g, 8) + ", " + bytes(q0, 8);
    VELMAR_FORWARD(Init_Auth(ci, g, q0));
}

int RecordingDriver::Authenticate_op(std::uint8_t code, const std::uint8_t* q0, std::uint8_t* q1, std::uint8_t* q2,
                                     std::uint8_t* q3)
{
    // Only code and q0 are logged; q1 to q3 are passed on without showing in the transcript.
    const std::string name = "Authenticate_op", args = std::to_string(code) + ", " + bytes(q0, 8);
    VELMAR_FORWARD(Authenticate_op(code, q0, q1, q2, q3));
}

int RecordingDriver::Reset_Crypto(std::uint8_t* out)
{
    const std::string name = "Reset_Crypto", args;
    VELMAR_FORWARD(Reset_Crypto(out));
}

#undef VELMAR_FORWARD

}  // namespace velmar::test
