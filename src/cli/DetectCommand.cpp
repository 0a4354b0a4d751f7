// velmar detect: whether the reader answers, and for each seat its chip's answer to reset
// and type name; on PC/SC also which reader each seat is and which readers there are.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "config/ConfigZoneMap.h"
#include "driver/CheckedReader.h"
#include "driver/ChipFacts.h"
#include "driver/HostReaderDriver.h"
#include "driver/Status.h"
#include "driver/pcsc/PcscTransport.h"

#include <array>

namespace velmar::cli {

namespace {
using chip::kSeatCount;
// The answer to reset is configuration bytes 0x00 to 0x07; byte 0x07 names the type.
constexpr std::uint8_t kAnswerToResetLength = 8;
constexpr std::size_t kTypeByte = 7;

// What probeSeat found in one seat. At most one of chip, noReader and error is set; when none is,
// the seat is empty. The answer to reset and the type are filled only together with chip.
struct SeatReport {
    bool chip = false;
    bool noReader = false;  // PC/SC: no reader stands for this seat
    std::string answerToReset;
    std::string type;
    std::string error;  // a failure other than an empty seat
};

// Selects the seat, powers its chip and reads the answer to reset. A failure goes into the report
// instead of ending the command, so runDetect can go on to the next seat.
SeatReport probeSeat(ReaderDriver& driver, int seat)
{
    SeatReport report;
    CheckedReader reader(driver);
    if (reader.SelectSeat(seat) != status::kOk) {
        report.error = reader.lastFailure();
        return report;
    }
    // The status is kept because two failures are ordinary findings: no reader for the seat, and
    // no chip in it. Neither fills error, so neither changes the exit code.
    const int powered = reader.Chip_Power_On();
    if (powered == status::kOk) {
        std::array<std::uint8_t, kAnswerToResetLength> atr{};
        if (reader.naming("0x00").Read_Config_Zone(0x00, kAnswerToResetLength, 0, atr.data()) == status::kOk) {
            report.chip = true;
            report.answerToReset = toHex(atr);
            report.type = CardTypeName(atr[kTypeByte]);
        } else {
            // The chip took power but could not be read: chip stays false and the seat counts as
            // an error, not as empty.
            report.error = reader.lastFailure();
        }
    } else if (powered == status::kNoReader) {
        report.noReader = true;
    } else if (powered != status::kNoChip) {
        report.error = reader.lastFailure();
    }
    // Reached after every power-on attempt, failed ones too, so no seat is left powered when the
    // next is probed.
    driver.Chip_Power_Off();
    return report;
}

// The PC/SC transport under the driver, when that is what it is.
pcsc::PcscTransport* pcscTransportOf(ReaderDriver& driver)
{
    // Both casts give null on a mismatch, and runDetect takes null to mean that there are no PC/SC
    // details to show.
    auto* host = dynamic_cast<HostReaderDriver*>(&driver);
    return host ? dynamic_cast<pcsc::PcscTransport*>(&host->transport()) : nullptr;
}
}  // namespace

int runDetect(CommandContext& context)
{
    ReaderSession session(context.readerSpec);
    context.out.set("reader", context.readerSpec);
    context.out.line(std::string(msg::kCliReaderAnswers) + context.readerSpec);
    pcsc::PcscTransport* pcsc = pcscTransportOf(session.driver());
    // Stays all empty strings without PC/SC, so the loop can index it for each seat either way.
    std::array<std::string, kSeatCount> seatReaders{};
    if (pcsc) {
        seatReaders = pcsc->seatReaders();
        std::vector<std::string> listed;
        json::Value readers = json::Value::array();
        // A failed listing does not end the command: "readers" is then an empty array and the
        // seats are still probed.
        if (pcsc->listReaders(listed) == status::kOk)
            for (const std::string& name : listed)
                readers.push(name);
        context.out.set("readers", std::move(readers));
    }
    json::Value seats = json::Value::array();
    bool anyError = false;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        const SeatReport report = probeSeat(session.driver(), seat);
        const std::string& reader = seatReaders[chip::seatIndex(seat)];
        json::Value entry = json::Value::object();
        entry.set("seat", seat);
        // On PC/SC a seat without a reader gets a null here; on other transports the key is
        // absent.
        if (pcsc)
            entry.set("pcscReader", reader.empty() ? json::Value() : json::Value(reader));
        entry.set("chip", report.chip);
        if (report.noReader)
            entry.set("noReader", true);
        if (report.chip) {
            entry.set("type", report.type);
            entry.set("answerToReset", report.answerToReset);
        }
        if (!report.error.empty())
            entry.set("error", report.error);
        seats.push(std::move(entry));

        std::string line = msg::kCliSeat + std::to_string(seat) + punct::kColon;
        if (report.chip)
            line += report.type + "  " + msg::kCliAnswerToReset + report.answerToReset;
        else if (report.noReader)
            line += statusText(status::kNoReader);
        else
            line += report.error.empty() ? msg::kCliSeatEmpty : report.error;
        if (pcsc)
            line += "  " + std::string(msg::kCliPcscReader) + (reader.empty() ? msg::kCliNoPcscReader : reader);
        context.out.line(line);
        // One bad seat does not stop the loop: if only seat 2 fails, all seats are still reported
        // and the exit code is kReader, 3.
        anyError = anyError || !report.error.empty();
    }
    context.out.set("seats", std::move(seats));
    return anyError ? exitcode::kReader : exitcode::kSuccess;
}

}  // namespace velmar::cli
