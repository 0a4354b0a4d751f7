#include "driver/HostReaderDriver.h"

#include "driver/Status.h"

#include <algorithm>

namespace velmar {

namespace {
// Reads are split into commands of at most this many bytes.
constexpr int kReadChunk = 128;
// Writes never cross a 16-byte boundary: every type's page is a multiple of 16 bytes.
constexpr int kWriteChunk = 16;
// The small write sends at most 8 bytes per command, which every chip takes in one cycle.
constexpr int kSmallWriteChunk = 8;

Apdu command(std::uint8_t ins, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
             std::vector<std::uint8_t> data = {})
{
    return Apdu{0x00, ins, p1, p2, p3, std::move(data)};
}
}  // namespace

int statusForStatusWord(std::uint16_t sw)
{
    switch (sw) {
    case 0x9000: return status::kOk;
    case 0x6700: return status::kWrongLength;
    case 0x6900: return status::kNotAuthorised;
    case 0x6B00: return status::kBadAddress;
    case 0x6D00: return status::kBadCommand;
    default: return status::kUnexpectedAnswer;
    }
}

HostReaderDriver::HostReaderDriver(std::unique_ptr<CardTransport> transport) : m_transport(std::move(transport)) {}

int HostReaderDriver::exchange(const Apdu& apdu, CardAnswer& answer)
{
    answer = CardAnswer{};
    if (const int result = m_transport->transmit(apdu, answer); result != status::kOk)
        return result;
    return statusForStatusWord(answer.sw);
}

int HostReaderDriver::Open_Device() { return m_transport->open(); }

int HostReaderDriver::Close_Serial_Port(int) { return m_transport->close(); }

int HostReaderDriver::SelectSeat(int seat)
{
    if (seat < 1 || seat > 4)
        return status::kBadArgument;
    return m_transport->selectSeat(seat);
}

int HostReaderDriver::Chip_Power_On()
{
    std::vector<std::uint8_t> answerToReset;
    return m_transport->powerOn(answerToReset);
}

int HostReaderDriver::Chip_Power_Off() { return m_transport->powerOff(); }

int HostReaderDriver::IfDevice() { return m_transport->readerPresent(); }

int HostReaderDriver::Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t,
                                       std::uint8_t* out)
{
    if (!out || length == 0)
        return status::kBadArgument;
    CardAnswer answer;
    if (const int result = exchange(command(0xB6, 0x00, address, length), answer); result != status::kOk)
        return result;
    if (answer.data.size() != length)
        return status::kUnexpectedAnswer;
    std::copy(answer.data.begin(), answer.data.end(), out);
    return status::kOk;
}

int HostReaderDriver::Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t, std::uint8_t,
                                        const std::uint8_t* data)
{
    if (!data || length == 0 || length > kWriteChunk)
        return status::kBadArgument;
    CardAnswer answer;
    return exchange(command(0xB4, 0x00, address, length, {data, data + length}), answer);
}

int HostReaderDriver::Select_Zone(std::uint8_t, std::uint8_t zone)
{
    CardAnswer answer;
    return exchange(command(0xB4, 0x03, zone, 0x00), answer);
}

int HostReaderDriver::Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t,
                                     std::uint8_t* out)
{
    if (!out && length > 0)
        return status::kBadArgument;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(length);
    for (int done = 0; done < length;) {
        const int chunk = std::min(kReadChunk, length - done);
        const int at = address + done;
        CardAnswer answer;
        const Apdu read = command(0xB2, static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(at),
                                  static_cast<std::uint8_t>(chunk));
        if (const int result = exchange(read, answer); result != status::kOk)
            return result;
        if (answer.data.size() != static_cast<std::size_t>(chunk))
            return status::kUnexpectedAnswer;
        bytes.insert(bytes.end(), answer.data.begin(), answer.data.end());
        done += chunk;
    }
    std::copy(bytes.begin(), bytes.end(), out);
    return status::kOk;
}

int HostReaderDriver::writeUserZoneInChunks(std::uint16_t address, std::uint16_t length,
                                            const std::uint8_t* data, int chunkSize)
{
    if (!data && length > 0)
        return status::kBadArgument;
    for (int done = 0; done < length;) {
        const int at = address + done;
        const int chunk = std::min({chunkSize - at % chunkSize, length - done});
        CardAnswer answer;
        const Apdu write = command(0xB0, static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(at),
                                   static_cast<std::uint8_t>(chunk), {data + done, data + done + chunk});
        if (const int result = exchange(write, answer); result != status::kOk)
            return result;
        done += chunk;
    }
    return status::kOk;
}

int HostReaderDriver::Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t, std::uint8_t,
                                      const std::uint8_t* data)
{
    return writeUserZoneInChunks(address, length, data, kWriteChunk);
}

int HostReaderDriver::Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t,
                                            std::uint8_t, const std::uint8_t* data)
{
    return writeUserZoneInChunks(address, length, data, kSmallWriteChunk);
}

int HostReaderDriver::Read_Fuse(std::uint8_t* out)
{
    if (!out)
        return status::kBadArgument;
    CardAnswer answer;
    if (const int result = exchange(command(0xB6, 0x01, 0x00, 0x01), answer); result != status::kOk)
        return result;
    if (answer.data.size() != 1)
        return status::kUnexpectedAnswer;
    *out = answer.data[0];
    return status::kOk;
}

int HostReaderDriver::Write_Fuse(std::uint8_t code)
{
    CardAnswer answer;
    return exchange(command(0xB4, 0x01, code, 0x00), answer);
}

int HostReaderDriver::Verify_Password(std::uint8_t index, std::uint8_t, const std::uint8_t* password,
                                      std::uint8_t* counterOut)
{
    // index 0..7 names a write password; with 0x10 added, the read password of that set.
    if (!password || (index & ~0x17) != 0)
        return status::kBadArgument;
    CardAnswer answer;
    const int verified = exchange(command(0xBA, index, 0x00, 0x03, {password, password + 3}), answer);
    if (verified != status::kOk && verified != status::kNotAuthorised)
        return verified;
    // The chip reports the outcome in its status word; the counter is read from its set.
    const std::uint8_t counterAddress = static_cast<std::uint8_t>(0xB0 + 8 * (index & 0x07) + ((index & 0x10) ? 4 : 0));
    std::uint8_t counter = 0;
    if (const int read = Read_Config_Zone(counterAddress, 1, 0, &counter); read != status::kOk)
        return read;
    if (counterOut)
        *counterOut = counter;
    return verified;
}

int HostReaderDriver::ComputeGc(std::uint8_t, const std::uint8_t*, std::uint8_t*)
{
    return status::kNotSupported;
}

int HostReaderDriver::Init_Auth(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*)
{
    return status::kNotSupported;
}

int HostReaderDriver::Authenticate_op(std::uint8_t, const std::uint8_t*, std::uint8_t*, std::uint8_t*,
                                      std::uint8_t*)
{
    return status::kNotSupported;
}

int HostReaderDriver::Reset_Crypto(std::uint8_t*)
{
    return status::kNotSupported;
}

}  // namespace velmar
