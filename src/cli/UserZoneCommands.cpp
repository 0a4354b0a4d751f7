// velmar userzone read/write: bytes of one user zone as hex text.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/Status.h"

#include <vector>

namespace velmar::cli {

namespace {
// The largest user zone of the family holds 2 KiB; nothing longer is read or written at once.
constexpr long kMaxTransfer = 2048;
constexpr long kMaxZone = 15;
constexpr long kAddressSpace = 0x10000;

long numberOption(const Invocation& call, std::string_view name, long minimum, long maximum)
{
    const auto text = call.value(name);
    if (!text)
        throw CommandError(exitcode::kUsage, msg::kCliOptionMissing + std::string(name));
    const auto value = parseNumber(*text, minimum, maximum);
    if (!value)
        throw CommandError(exitcode::kUsage, msg::kCliBadNumber + std::string(name) + " " + *text);
    return *value;
}

void selectZone(ReaderDriver& driver, long zone)
{
    if (const int selected = driver.Select_Zone(0, static_cast<std::uint8_t>(zone)); selected != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Select_Zone(" + std::to_string(zone) + ")", selected));
}

void reportTransfer(CommandContext& context, long zone, long address, const std::string& data)
{
    context.out.set("seat", context.seat);
    context.out.set("zone", static_cast<int>(zone));
    context.out.set("address", static_cast<int>(address));
    context.out.set("length", static_cast<int>(data.size() / 2));
    context.out.set("data", data);
}
}  // namespace

int runUserZoneRead(CommandContext& context)
{
    const long zone = numberOption(context.call, "--zone", 0, kMaxZone);
    const long address = numberOption(context.call, "--addr", 0, kAddressSpace - 1);
    const long length = numberOption(context.call, "--len", 1, kMaxTransfer);
    if (address + length > kAddressSpace)
        throw CommandError(exitcode::kUsage, msg::kCliBeyondZone);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    selectZone(session.driver(), zone);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
    const int read = session.driver().Read_User_Zone(static_cast<std::uint16_t>(address),
                                                     static_cast<std::uint16_t>(length), 0, bytes.data());
    if (read != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Read_User_Zone", read));
    const std::string data = toHex(bytes);
    reportTransfer(context, zone, address, data);
    context.out.line(data);
    return exitcode::kSuccess;
}

int runUserZoneWrite(CommandContext& context)
{
    const long zone = numberOption(context.call, "--zone", 0, kMaxZone);
    const long address = numberOption(context.call, "--addr", 0, kAddressSpace - 1);
    const std::string& text = context.operands.at(0);
    const auto bytes = hexToBytes(text);
    if (text.empty() || text.size() % 2 != 0 || !bytes)
        throw CommandError(exitcode::kUsage, msg::kCliBadHexData);
    const long length = static_cast<long>(bytes->size());
    if (length > kMaxTransfer || address + length > kAddressSpace)
        throw CommandError(exitcode::kUsage, msg::kCliBeyondZone);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    selectZone(session.driver(), zone);
    const int written = session.driver().Small_Write_User_Zone(static_cast<std::uint16_t>(address),
                                                               static_cast<std::uint16_t>(length), 0, 0,
                                                               bytes->data());
    if (written != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Small_Write_User_Zone", written));
    reportTransfer(context, zone, address, toHex(*bytes));
    context.out.line(msg::kCliUserZoneWritten);
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
