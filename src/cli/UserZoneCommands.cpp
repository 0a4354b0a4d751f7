// velmar userzone read/write: bytes of one user zone as hex text.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"
#include "userzone/UserZoneTransfer.h"

namespace velmar::cli {

namespace {
// The family's chips have at most 16 user zones.
constexpr long kMaxZone = 15;

// Fetches an option that must be present and hands its limits to parseNumber; a missing option and
// an unusable number are both usage errors, with different texts. Both commands call it before
// opening the reader, so a bad number ends the command before the chip is touched.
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

// Every zone the chip has, not only the four that the dialog offers.
void selectZone(ReaderDriver& driver, long zone)
{
    // The cast to a byte below loses nothing, because numberOption has limited zone to 0 to 15.
    CheckedReader reader(driver);
    if (reader.naming(std::to_string(zone)).Select_Zone(0, static_cast<std::uint8_t>(zone)) != status::kOk)
        throw CommandError(exitcode::kReader, reader.lastFailure());
}

void reportTransfer(CommandContext& context, long zone, long address, const std::string& data)
{
    context.out.set("seat", context.seat);
    context.out.set("zone", static_cast<int>(zone));
    context.out.set("address", static_cast<int>(address));
    // data is hex text with two digits per byte, so 0A1B2C gives length 3.
    context.out.set("length", static_cast<int>(data.size() / 2));
    context.out.set("data", data);
}
}  // namespace

int runUserZoneRead(CommandContext& context)
{
    const long zone = numberOption(context.call, "--zone", 0, kMaxZone);
    const long address = numberOption(context.call, "--addr", 0, kTransferBufferSize);
    const long length = numberOption(context.call, "--len", 1, kTransferBufferSize);
    // Address and length are each bounded on their own, so the highest address with a length of 1
    // passes both limits; this check looks at the two together.
    if (!transferFits(static_cast<int>(address), static_cast<int>(length)))
        throw CommandError(exitcode::kUsage, msg::kTransferOutOfRange);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    selectZone(session.driver(), zone);
    // Holding starts only after the zone is selected, so it covers the transfer alone: on failure
    // its messages become the error's text, on success they are shown when the function returns.
    HeldMessages held(context.op);
    const auto data =
        readUserZoneText(session.driver(), context.op, static_cast<int>(address), static_cast<int>(length), 0);
    if (!data)
        held.fail(exitcode::kReader);
    reportTransfer(context, zone, address, *data);
    context.out.line(*data);
    return exitcode::kSuccess;
}

int runUserZoneWrite(CommandContext& context)
{
    const long zone = numberOption(context.call, "--zone", 0, kMaxZone);
    const long address = numberOption(context.call, "--addr", 0, kTransferBufferSize);
    const std::string& text = context.operands.at(0);
    // An odd digit count would leave half a byte; the length below and the conversion after the
    // write both rely on this check.
    if (text.empty() || text.size() % 2 != 0 || !isHexText(text))
        throw CommandError(exitcode::kUsage, msg::kCliBadHexData);
    const int length = static_cast<int>(text.size() / 2);
    if (!transferFits(static_cast<int>(address), length))
        throw CommandError(exitcode::kUsage, msg::kTransferOutOfRange);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    selectZone(session.driver(), zone);
    HeldMessages held(context.op);
    if (!smallWriteUserZoneText(session.driver(), context.op, static_cast<int>(address), length, text))
        held.fail(exitcode::kReader);
    // The reported data comes from the converted operand, not from a read of the chip.
    const auto bytes = hexToBytes(text);
    reportTransfer(context, zone, address, toHex(*bytes));
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
