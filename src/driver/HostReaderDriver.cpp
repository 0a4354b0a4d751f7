/*
 * Builds a command for each reader operation, sends it over the transport and turns the card's
 * status word into a status. Commands with no data to seal go through exchange(), while zone
 * writes go through write(), which seals them and sends their checksum when a session is open.
 * m_seat picks the session that both paths use, and that session's cipher must step exactly as the
 * chip's does. Writes therefore work on a copy of the cipher, stored back only once the chip has
 * accepted the step.
 */
#include "driver/HostReaderDriver.h"

#include "driver/ChipCommandBytes.h"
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
// One past the last 16-bit address. The sums compared with it are computed as int, so 0xFFFF + 2
// gives 0x10001 and is refused instead of wrapping round.
constexpr int kUserZoneAddressEnd = 0x10000;

Apdu command(std::uint8_t ins, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::vector<std::uint8_t> data = {})
{
    return Apdu{0x00, ins, p1, p2, p3, std::move(data)};
}
}  // namespace

// kChecksumPending has no case of its own, so it becomes kUnexpectedAnswer; write() handles it
// before coming here when a session is open.
int statusForStatusWord(std::uint16_t sw)
{
    switch (sw) {
    case sw::kOk: return status::kOk;
    case sw::kWrongLength: return status::kWrongLength;
    case sw::kNotAuthorised: return status::kNotAuthorised;
    case sw::kBadAddress: return status::kBadAddress;
    case sw::kBadInstruction: return status::kBadCommand;
    default: return status::kUnexpectedAnswer;
    }
}

// Takes sole ownership of the transport, which must not be null because the methods use it
// unchecked.
HostReaderDriver::HostReaderDriver(std::unique_ptr<CardTransport> transport) : m_transport(std::move(transport))
{
}

// False both without a session and in one that only authenticates.
bool HostReaderDriver::encrypting() const
{
    const auto& current = m_sessions[chip::seatIndex(m_seat)];
    return current && current->encryption;
}

// Clears every seat's session, not just the selected one. The input kept by Init_Auth stays.
void HostReaderDriver::endAllSessions()
{
    for (auto& each : m_sessions)
        each.reset();
}

// The answer is emptied first, so a failed transmit cannot leave an earlier command's data in it.
int HostReaderDriver::exchange(const Apdu& apdu, CardAnswer& answer)
{
    answer = CardAnswer{};
    if (const int result = m_transport->transmit(apdu, answer); result != status::kOk)
        return result;  // never reached the chip: both ends stay as they were
    return answered(answer.sw);
}

// The same refusal reads differently by state: kNotAuthorised from the card stays kNotAuthorised
// outside a session, but inside one it drops the cipher and becomes kSessionEnded.
int HostReaderDriver::answered(std::uint16_t sw)
{
    auto& current = session();
    if (!current || sw == sw::kOk || sw == sw::kChecksumPending)
        return statusForStatusWord(sw);
    // The chip ended its session with the refusal: authentication must be repeated.
    current.reset();
    return status::kSessionEnded;
}

// The command is taken by value because its plain data are replaced by the sealed bytes before
// sending.
int HostReaderDriver::write(cipher::TransferZone zone, Apdu apdu, int address)
{
    auto& current = session();
    std::optional<cipher::SessionCipher> advanced;
    if (current) {
        // Sealing steps this copy. If the transport fails or the chip refuses, the copy is dropped
        // and the session's cipher has not moved.
        advanced = current->cipher;
        apdu.data = cipher::sealTransfer(*advanced, zone, current->encryption, address, apdu.data);
    }
    CardAnswer answer;
    if (const int result = m_transport->transmit(apdu, answer); result != status::kOk)
        return result;
    if (!current)
        return statusForStatusWord(answer.sw);
    if (answer.sw == sw::kChecksumPending) {
        // Must be stored before sendChecksum(), which computes the checksum from the session's
        // cipher as it stands after the data.
        current->cipher = *advanced;
        return sendChecksum();
    }
    if (answer.sw == sw::kOk) {
        // Taken without a checksum: the chip is not in the session this side keeps.
        current.reset();
        return status::kUnexpectedAnswer;
    }
    return answered(answer.sw);
}

// Second half of a write in a session. The caller must have a session open, as it is used here
// without a check.
int HostReaderDriver::sendChecksum()
{
    auto& current = session();
    cipher::SessionCipher advanced = current->cipher;
    const cipher::Checksum mac = advanced.checksum();
    CardAnswer answer;
    const Apdu apdu = command(ins::kSystemWrite, ins::write::kChecksum, 0x00, 0x02, {mac.begin(), mac.end()});
    if (const int result = m_transport->transmit(apdu, answer); result != status::kOk)
        return result;  // never reached the chip, whose next command drops the waiting write
    if (answer.sw != sw::kOk)
        return answered(answer.sw);  // the chip discarded the write and ended its session
    current->cipher = advanced;
    return status::kOk;
}

// Sessions are dropped before the transport is asked, so they are gone even if opening fails.
int HostReaderDriver::Open_Device()
{
    endAllSessions();
    return m_transport->open();
}

int HostReaderDriver::Close_Serial_Port(int)
{
    endAllSessions();
    return m_transport->close();
}

// m_seat changes only after the transport has accepted the seat, which keeps commands and sessions
// on the same one. Sessions survive the switch: going from seat 1 to 2 and back finds seat 1's
// session again.
int HostReaderDriver::SelectSeat(int seat)
{
    if (!chip::isSeat(seat))
        return status::kBadArgument;
    const int result = m_transport->selectSeat(seat);
    if (result == status::kOk)
        m_seat = seat;
    return result;
}

// The answer to reset is received and discarded; only the status is passed on.
int HostReaderDriver::Chip_Power_On()
{
    endAllSessions();
    std::vector<std::uint8_t> answerToReset;
    return m_transport->powerOn(answerToReset);
}

int HostReaderDriver::Chip_Power_Off()
{
    endAllSessions();
    return m_transport->powerOff();
}

int HostReaderDriver::IfDevice()
{
    return m_transport->readerPresent();
}

// The encrypted flag is only a demand that is checked up front. Whether the bytes are deciphered
// depends on the session alone.
int HostReaderDriver::Read_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t encrypted,
                                       std::uint8_t* out)
{
    if (!out || length == 0)
        return status::kBadArgument;
    if (encrypted && !encrypting())
        return status::kNoSecureSession;
    CardAnswer answer;
    if (const int result = exchange(command(ins::kSystemRead, ins::read::kConfig, address, length), answer);
        result != status::kOk)
        return result;
    // Checked before the cipher runs and before out is touched, so an answer of the wrong size
    // leaves both alone.
    if (answer.data.size() != length)
        return status::kUnexpectedAnswer;
    if (auto& current = session())
        answer.data = cipher::openTransfer(current->cipher, cipher::TransferZone::Config, current->encryption, address,
                                           answer.data);
    std::copy(answer.data.begin(), answer.data.end(), out);
    return status::kOk;
}

// Sent as a single command, so more than 16 bytes are refused here, not split as user zone writes
// are.
int HostReaderDriver::Write_Config_Zone(std::uint8_t address, std::uint8_t length, std::uint8_t, std::uint8_t,
                                        const std::uint8_t* data)
{
    if (!data || length == 0 || length > kWriteChunk)
        return status::kBadArgument;
    return write(cipher::TransferZone::Config,
                 command(ins::kSystemWrite, ins::write::kConfig, address, length, {data, data + length}), address);
}

int HostReaderDriver::Select_Zone(std::uint8_t, std::uint8_t zone)
{
    CardAnswer answer;
    const int result = exchange(command(ins::kSystemWrite, ins::write::kSetUserZone, zone, 0x00), answer);
    // The cipher steps with the zone number only after the chip has accepted it; stepping on a
    // refusal would put the two out of step.
    if (auto& current = session(); result == status::kOk && current)
        current->cipher.selectZone(zone);
    return result;
}

// Chunks are gathered in a local buffer, so out is filled completely or not at all. Reading 300
// bytes from 0x0050 sends 128 at 0x0050, 128 at 0x00D0 and 44 at 0x0150.
int HostReaderDriver::Read_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted,
                                     std::uint8_t* out)
{
    if ((!out && length > 0) || address + length > kUserZoneAddressEnd)
        return status::kBadArgument;
    if (encrypted && !encrypting())
        return status::kNoSecureSession;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(length);
    for (int done = 0; done < length;) {
        const int chunk = std::min(kReadChunk, length - done);
        const int at = address + done;
        CardAnswer answer;
        const Apdu read = command(ins::kReadUserZone, static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(at),
                                  static_cast<std::uint8_t>(chunk));
        if (const int result = exchange(read, answer); result != status::kOk)
            return result;
        if (answer.data.size() != static_cast<std::size_t>(chunk))
            return status::kUnexpectedAnswer;
        // Each chunk is deciphered before the next is requested, in the order the chip sent them,
        // because the cipher's state carries over from one to the next.
        if (auto& current = session())
            answer.data =
                cipher::openTransfer(current->cipher, cipher::TransferZone::User, current->encryption, at, answer.data);
        bytes.insert(bytes.end(), answer.data.begin(), answer.data.end());
        done += chunk;
    }
    std::copy(bytes.begin(), bytes.end(), out);
    return status::kOk;
}

// A failure stops the loop and leaves the chunks already accepted in the chip, so the caller
// cannot take an error to mean that nothing was written.
int HostReaderDriver::writeUserZoneInChunks(std::uint16_t address, std::uint16_t length, const std::uint8_t* data,
                                            int chunkSize)
{
    if ((!data && length > 0) || address + length > kUserZoneAddressEnd)
        return status::kBadArgument;
    for (int done = 0; done < length;) {
        const int at = address + done;
        // The first chunk runs only up to the next boundary. With chunkSize 16, 30 bytes at
        // address 10 go out as 6 at 10, 16 at 16 and 8 at 32.
        const int chunk = std::min({chunkSize - at % chunkSize, length - done});
        const Apdu apdu =
            command(ins::kWriteUserZone, static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(at),
                    static_cast<std::uint8_t>(chunk), {data + done, data + done + chunk});
        if (const int result = write(cipher::TransferZone::User, apdu, at); result != status::kOk)
            return result;
        done += chunk;
    }
    return status::kOk;
}

int HostReaderDriver::Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t encrypted, std::uint8_t,
                                      const std::uint8_t* data)
{
    if (encrypted && !encrypting())
        return status::kNoSecureSession;
    return writeUserZoneInChunks(address, length, data, kWriteChunk);
}

// There is no encrypted flag to check, but an open session still seals the data. 30 bytes at
// address 10 take four commands here, of 6, 8, 8 and 8 bytes.
int HostReaderDriver::Small_Write_User_Zone(std::uint16_t address, std::uint16_t length, std::uint8_t, std::uint8_t,
                                            const std::uint8_t* data)
{
    return writeUserZoneInChunks(address, length, data, kSmallWriteChunk);
}

// out is written only when the card answered with exactly one byte.
int HostReaderDriver::Read_Fuse(std::uint8_t* out)
{
    if (!out)
        return status::kBadArgument;
    CardAnswer answer;
    if (const int result = exchange(command(ins::kSystemRead, ins::read::kFuse, 0x00, 0x01), answer);
        result != status::kOk)
        return result;
    if (answer.data.size() != 1)
        return status::kUnexpectedAnswer;
    *out = answer.data[0];
    return status::kOk;
}

// The code travels in the command's own parameter and there are no data to seal, so this uses
// exchange(), as Select_Zone does.
int HostReaderDriver::Write_Fuse(std::uint8_t code)
{
    CardAnswer answer;
    return exchange(command(ins::kSystemWrite, ins::write::kFuse, code, 0x00), answer);
}

}  // namespace velmar
