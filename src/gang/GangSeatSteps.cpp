/*
 * Carries out the steps of one seat on the seat already selected; the seat number passed in only
 * picks a progress bar and names the seat in messages. A failing write does not end a sequence:
 * the reader records it and the remaining calls still go out. What the programming methods return
 * comes from reading the chip back and comparing hex text with the held image, so a caller must
 * look at the recorded failures as well. The fuses are a separate step without a read-back, and
 * belong after the checks because blowing them cannot be undone.
 */
#include "gang/GangSeatSteps.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/Status.h"
#include "gang/GangControls.h"

#include <cstdint>

namespace velmar {

using namespace gang;

namespace {
std::string seatName(int seat)
{
    return msg::kGangSeat + std::to_string(seat);
}

// "座子2 配置区不一致的字段：复位应答、写密码7", at most a handful of names.
std::string mismatchDetails(int seat, std::string_view heading, const std::vector<std::string_view>& names)
{
    constexpr std::size_t kMaxNames = 8;
    std::string text = seatName(seat) + " " + std::string(heading);
    for (std::size_t i = 0; i < names.size() && i < kMaxNames; ++i) {
        if (i > 0)
            text += msg::kListSeparator;
        text += names[i];
    }
    // The number added is the total, not the number left out: with 11 differing names, 8 are
    // listed and the text then gives 11.
    if (names.size() > kMaxNames)
        text += std::string(msg::kGangMoreFields) + std::to_string(names.size()) + msg::kGangFieldsSuffix;
    return text;
}

// A zone's 32 bytes from its field: pair i gives byte i; bytes the field does not give
// (too short, or a pair that is not hex) are 0.
std::array<std::uint8_t, kUserZoneBytes> userZoneBytes(const std::string& field)
{
    std::array<std::uint8_t, kUserZoneBytes> bytes{};
    // Both digits of a pair must be present: a field of 63 digits fills bytes 0 to 30 and leaves
    // byte 31 at 0.
    for (std::size_t i = 0; i < bytes.size() && 2 * i + 1 < field.size(); ++i)
        bytes[i] = hexPairValue(field[2 * i], field[2 * i + 1]).value_or(0);
    return bytes;
}

constexpr std::string_view kUserZoneLabels[kUserZoneCount] = {"用户区0", "用户区1", "用户区2", "用户区3"};
}  // namespace

void SetSeatProgress(Operator& op, int seat, int position)
{
    if (seat >= 1 && seat <= kSeatCount)
        op.progress(seatBar(seat), position);
}

GangSeatSteps::GangSeatSteps(ReaderDriver& driver, Operator& op, const BurnImage& fields)
    : m_reader(driver), m_op(op), m_fields(fields)
{
}

bool GangSeatSteps::ProgramUserZones(int seat)
{
    writeUserZones();
    const std::array<std::string, kUserZoneCount> readBack = readUserZones();
    std::vector<std::string_view> differing;
    for (int zone = 0; zone < kUserZoneCount; ++zone) {
        const auto i = static_cast<std::size_t>(zone);
        // A zone whose read failed is compared as empty text, so its field cannot match by way of
        // the zeroed buffer.
        if (!hexTextEquals(m_fields.userZones[i], readBack[i]))
            differing.push_back(kUserZoneLabels[i]);
    }
    if (differing.empty())
        return true;
    m_op.message(msg::kGangCheckError, mismatchDetails(seat, msg::kGangUserZonesDiffer, differing));
    return false;
}

void GangSeatSteps::writeUserZones()
{
    m_op.progress(kUserZoneBar, 0);
    for (int zone = 0; zone < kUserZoneCount; ++zone) {
        const auto bytes = userZoneBytes(m_fields.userZones[static_cast<std::size_t>(zone)]);
        // The write below names no zone, so the selection has to come first in each round.
        m_reader.Select_Zone(0, static_cast<std::uint8_t>(zone));
        m_op.pause(kUserZoneWritePauseMs);
        m_reader.Small_Write_User_Zone(0, kUserZoneBytes, 0, 0, bytes.data());
        m_op.pause(kUserZoneWritePauseMs);
        m_op.progress(kUserZoneBar, kUserZoneWriteBars[static_cast<std::size_t>(zone)]);
    }
    // Back to 0 because the read-back runs the same bar up again with its own positions.
    m_op.progress(kUserZoneBar, 0);
}

std::array<std::string, kUserZoneCount> GangSeatSteps::readUserZones()
{
    std::array<std::string, kUserZoneCount> readBack;
    for (int zone = 0; zone < kUserZoneCount; ++zone) {
        const auto i = static_cast<std::size_t>(zone);
        std::array<std::uint8_t, kUserZoneBytes> buffer{};
        m_reader.Select_Zone(0, static_cast<std::uint8_t>(zone));
        // Bytes that were not read are never compared as if they had been.
        if (m_reader.Read_User_Zone(0, kUserZoneBytes, 0, buffer.data()) == status::kOk)
            readBack[i] = toHex(buffer);
        m_op.progress(kUserZoneBar, kUserZoneReadBars[i]);
    }
    m_op.progress(kUserZoneBar, 0);
    return readBack;
}

bool GangSeatSteps::ProgramSeat(int seat)
{
    // The table fixes the order of the writes, and one field may be spread over several entries.
    // An entry with seatBarAfter 0 leaves the bar where it is.
    for (const ZoneWrite& write : configZoneWrites()) {
        writeField(write);
        if (write.seatBarAfter != 0)
            SetSeatProgress(m_op, seat, write.seatBarAfter);
    }
    SetSeatProgress(m_op, seat, 0);
    return VerifySeat(seat);
}

void GangSeatSteps::writeField(const ZoneWrite& write)
{
    const ConfigField& field = configField(write.field);
    const std::string& text = m_fields.config[write.field];
    // Only a complete value is written: exactly the field's width, hex digits only.
    if (text.size() != field.width || !isHexText(text))
        return;
    // Offset and length count bytes while the text holds two digits for each: offset 2 with 4
    // bytes takes digits 4 to 11 and writes them at the field's address plus 2.
    const auto bytes = hexToBytes(std::string_view(text).substr(2u * write.offset, 2u * write.bytes));
    const auto address = static_cast<std::uint8_t>(field.address + write.offset);
    m_reader.Write_Config_Zone(address, write.bytes, 0, 0, bytes->data());
}

bool GangSeatSteps::VerifySeat(int seat)
{
    ConfigImage readBack;
    {
        // The inner block ends the wait cursor's lifetime before a mismatch message can come up.
        WaitCursor wait(m_op);
        SetSeatProgress(m_op, seat, 1);
        for (const ZoneRead& read : chipVerifyReads()) {
            std::array<std::uint8_t, 16> buffer{};
            // The fields of a failed read stay empty rather than show bytes never read.
            if (m_reader.Read_Config_Zone(read.address, read.length, 0, buffer.data()) == status::kOk)
                fillFieldsFromBytes(readBack, read.address, buffer.data(), read.length);
            if (read.seatBarAfter != 0)
                SetSeatProgress(m_op, seat, read.seatBarAfter);
        }
    }
    std::vector<std::string_view> differing;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        // Fields not marked written are read back too, but a difference in them does not fail the
        // seat.
        if (kConfigFields[i].written && !hexTextEquals(m_fields.config.fields[i], readBack.fields[i]))
            differing.push_back(kConfigFields[i].label);
    }
    if (!differing.empty())
        m_op.message(msg::kGangCheckError, mismatchDetails(seat, msg::kGangConfigFieldsDiffer, differing));
    SetSeatProgress(m_op, seat, 0);
    return differing.empty();
}

void GangSeatSteps::BlowFuses()
{
    // No status is returned and a failure does not end the loop; the caller learns of it from
    // failures().
    for (const chip::FuseCode fuse : chip::kFuseOrder) {
        m_reader.Write_Fuse(chip::code(fuse));
        m_op.pause(chip::kFusePauseMs);
    }
}

}  // namespace velmar
