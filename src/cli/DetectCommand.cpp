// velmar detect: whether the reader answers, and what each seat holds.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "common/Messages.h"
#include "config/ConfigZoneMap.h"
#include "driver/Status.h"

namespace velmar::cli {

namespace {
constexpr int kSeatCount = 4;
constexpr std::uint8_t kTypeByteAddress = 0x07;

struct SeatReport {
    bool chip = false;
    std::string type;   // the type name, when there is a chip
    std::string error;  // a failure other than an empty seat
};

SeatReport probeSeat(ReaderDriver& driver, int seat)
{
    SeatReport report;
    if (const int selected = driver.SelectSeat(seat); selected != status::kOk) {
        report.error = failureText("SelectSeat", selected);
        return report;
    }
    const int powered = driver.Chip_Power_On();
    if (powered == status::kOk) {
        std::uint8_t typeByte = 0;
        if (const int read = driver.Read_Config_Zone(kTypeByteAddress, 1, 0, &typeByte); read == status::kOk) {
            report.chip = true;
            report.type = CardTypeName(typeByte);
        } else {
            report.error = failureText("Read_Config_Zone(0x07)", read);
        }
    } else if (powered != status::kNoChip) {
        report.error = failureText("Chip_Power_On", powered);
    }
    driver.Chip_Power_Off();
    return report;
}
}  // namespace

int runDetect(CommandContext& context)
{
    ReaderSession session(context.readerSpec);
    context.out.set("reader", context.readerSpec);
    context.out.line(std::string(msg::kCliReaderAnswers) + context.readerSpec);
    json::Value seats = json::Value::array();
    bool anyError = false;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        const SeatReport report = probeSeat(session.driver(), seat);
        json::Value entry = json::Value::object();
        entry.set("seat", seat);
        entry.set("chip", report.chip);
        if (report.chip)
            entry.set("type", report.type);
        if (!report.error.empty())
            entry.set("error", report.error);
        seats.push(std::move(entry));
        const std::string label = msg::kCliSeat + std::to_string(seat) + "：";
        context.out.line(label + (report.chip ? report.type : !report.error.empty() ? report.error : msg::kCliSeatEmpty));
        anyError = anyError || !report.error.empty();
    }
    context.out.set("seats", std::move(seats));
    return anyError ? exitcode::kReader : exitcode::kSuccess;
}

}  // namespace velmar::cli
