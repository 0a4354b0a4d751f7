#include "config/ConfigZoneWrite.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "config/ChipTypeCheck.h"
#include "driver/ReaderFailureReport.h"
#include "records/ReasonCodes.h"

#include <array>
#include <cstdio>

namespace velmar {

namespace {
using F = ConfigFieldId;

constexpr ZoneWrite whole(F field, int pauseMs, int progressAfter = 0)
{
    return {field, 0, configField(field).length, pauseMs, false, progressAfter};
}

constexpr ZoneWrite always(F field, int progressAfter = 0)
{
    return {field, 0, configField(field).length, 10, true, progressAfter};
}

// The gang run's seat bar position after a row.
constexpr ZoneWrite seatBar(ZoneWrite row, int position)
{
    row.seatBarAfter = position;
    return row;
}

constexpr std::array<ZoneWrite, 64> kWrites{{
    seatBar(whole(F::AnswerToReset, 50), 1),
    whole(F::FabCode, 50),
    whole(F::MemoryTestZone, 50),
    seatBar(whole(F::CardManufacturerCode, 50, 1), 2),
    whole(F::DeviceConfigurationRegister, 50),
    whole(F::IdentificationNumber, 50),
    whole(F::AR0, 50),
    seatBar(whole(F::AR1, 50, 2), 3),
    whole(F::AR2, 50),
    always(F::AR3),
    always(F::PR0),
    always(F::PR1),
    always(F::PR2),
    always(F::PR3, 3),
    {F::IssuerCode, 0, 8, 30, false, 0},  // the issuer code in two halves, both or neither
    seatBar({F::IssuerCode, 8, 8, 50, false, 0}, 4),
    always(F::AAC0),
    always(F::AAC1),
    always(F::AAC2),
    always(F::AAC3),
    seatBar(always(F::C0, 4), 5),
    always(F::C1),
    always(F::C2),
    always(F::C3),
    seatBar(whole(F::S0, 10), 6),
    whole(F::S1, 10, 5),
    whole(F::S2, 10),
    whole(F::S3, 10),
    whole(F::G0, 10),
    whole(F::G1, 10),
    seatBar(whole(F::G2, 10), 7),
    whole(F::G3, 10),
    whole(writeCounter(0), 10),
    whole(writeCounter(1), 10),
    whole(writeCounter(2), 10, 6),
    whole(writeCounter(3), 10),
    whole(writeCounter(4), 10),
    whole(writeCounter(5), 10),
    whole(writeCounter(6), 10),
    whole(writeCounter(7), 10),
    whole(readCounter(0), 10),
    seatBar(whole(readCounter(1), 10, 7), 8),
    whole(readCounter(2), 10),
    whole(readCounter(3), 10),
    whole(readCounter(4), 10),
    whole(readCounter(5), 10),
    whole(readCounter(6), 10),
    whole(readCounter(7), 10),
    whole(writePassword(0), 10),
    whole(writePassword(1), 10, 8),
    whole(writePassword(2), 10),
    whole(writePassword(3), 10),
    seatBar(whole(writePassword(4), 10), 9),
    whole(writePassword(5), 10),
    whole(writePassword(6), 10),
    whole(writePassword(7), 10),
    whole(readPassword(0), 10),
    whole(readPassword(1), 10),
    whole(readPassword(2), 10),
    whole(readPassword(3), 10, 9),
    whole(readPassword(4), 10),
    whole(readPassword(5), 10),
    whole(readPassword(6), 10),
    seatBar(whole(readPassword(7), 10, 10), 10),
}};

// "0xB8, 3"
std::string writeArguments(std::uint8_t address, std::uint8_t bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X, %d", address, bytes);
    return text;
}

// Makes one write when its field is complete; true when a write was made. A failure, or a
// complete field that is not hex text (possible only with text the program put there), is
// noted among the reader's failures. A field written in parts (the issuer code) is one value:
// no part of it is written unless the whole field is hex, and it is reported once, by its label.
bool makeWrite(CheckedReader& reader, const ConfigImage& image, const ZoneWrite& row)
{
    const ConfigField& field = configField(row.field);
    const std::string& text = image[row.field];
    if (text.size() != field.width)
        return false;
    const auto address = static_cast<std::uint8_t>(field.address + row.offset);
    const std::string arguments = writeArguments(address, row.bytes);
    if (!isHexText(text)) {
        const std::string call = callText(ReaderOperation::Write_Config_Zone, arguments, field.label.view());
        if (row.bytes == field.length)
            reader.failures().noteProblem(call + " " + msg::kFieldNotHex);
        else if (row.offset == 0)
            reader.failures().noteProblem(std::string(field.label) + " " + msg::kFieldNotHex);
        return false;
    }
    const auto bytes = hexToBytes(std::string_view(text).substr(2u * row.offset, 2u * row.bytes));
    reader.naming(arguments, std::string(field.label)).Write_Config_Zone(address, row.bytes, 0, 0, bytes->data());
    return true;
}
}  // namespace

std::span<const ZoneWrite> configZoneWrites()
{
    return kWrites;
}

WriteOutcome writeConfigZone(ReaderDriver& driver, Operator& op, ConfigImage& image, LastWrittenConfiguration& written,
                             const ShowFields& showFields)
{
    if (CheckedReader typeReader(driver); const auto refusal = chipTypeRefusal(typeReader, image)) {
        // A closed port is said as every other call on it says it; nothing was sent.
        if (typeReader.failed() && typeReader.failures().onlyPortNotOpen()) {
            reportFailures(op, msg::kWriteZoneFailed, typeReader.failures());
            return {.written = false, .verified = VerifyOutcome::ReadFailed, .typeRefused = true};
        }
        op.message(records::reasonText(*refusal));
        return {.written = false, .verified = VerifyOutcome::Differs, .typeRefused = true};
    }
    op.progressRange(config::kProgressBar, 0, 10);
    op.progress(config::kProgressBar, 0);
    // Kept before anything reaches the chip, whatever the outcome: the verify compares with it.
    written.text = BuildConfigurationText(image);
    written.image = image;
    CheckedReader reader(driver);
    {
        WaitCursor wait(op);
        for (const ZoneWrite& row : kWrites) {
            if (makeWrite(reader, image, row) || row.always)
                op.pause(row.pauseMs);
            if (row.progressAfter != 0)
                op.progress(config::kProgressBar, row.progressAfter);
        }
        if (showFields)
            showFields();
    }
    WriteOutcome outcome;
    outcome.written = !reader.failed();
    if (outcome.written)
        op.message(msg::kWriteDone);
    else
        reportFailures(op, msg::kWriteZoneFailed, reader.failures());
    // The read-back is the operator's check of what arrived, also after a failed write; with
    // the port closed nothing arrived and nothing could be read: "请先打开串口" was said once.
    if (!outcome.written && reader.failures().onlyPortNotOpen())
        outcome.verified = VerifyOutcome::ReadFailed;
    else
        outcome.verified = verifyChip(driver, op, image, written, showFields);
    op.progress(config::kProgressBar, 0);
    return outcome;
}

}  // namespace velmar
