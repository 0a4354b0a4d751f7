// velmar fuse read/blow: the chip's fuse byte, and blowing FAB, CMA or PER.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "cli/StopOnSignal.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Punctuation.h"
#include "userzone/FuseProcedures.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velmar::cli {

namespace {
struct Fuse {
    std::string_view name;
    int bit;           // in the fuse byte; 0 there means blown
    const char* code;  // the fuse code as the dialog's radio buttons give it; none for SEC
};

constexpr std::array<Fuse, 4> kFuses{
    {{"SEC", 3, nullptr}, {"PER", 2, kPerFuseCode}, {"CMA", 1, kCmaFuseCode}, {"FAB", 0, kFabFuseCode}}};

std::uint8_t readFuseByte(CommandContext& context, ReaderDriver& driver)
{
    HeldMessages held(context.op);
    const auto text = readFuseText(driver, context.op);
    if (!text)
        held.fail(exitcode::kReader);
    return hexPairValue((*text)[0], (*text)[1]).value_or(0);
}

// Sets the fuse byte and which fuses it shows blown; returns the text line.
std::string reportFuses(CommandContext& context, std::uint8_t fuses)
{
    const std::string byteText = toHex(std::span<const std::uint8_t>(&fuses, 1));
    json::Value blown = json::Value::object();
    std::string line = msg::kCliFuseByte + byteText;
    Text separator = punct::kColon;
    for (const Fuse& fuse : kFuses) {
        const bool isBlown = (fuses & (1u << fuse.bit)) == 0;
        blown.set(fuse.name, isBlown);
        line += separator + std::string(fuse.name) + (isBlown ? msg::kCliFuseBlown : msg::kCliFuseIntact);
        separator = punct::kComma;
    }
    context.out.set("seat", context.seat);
    context.out.set("fuses", byteText);
    context.out.set("blown", std::move(blown));
    return line;
}

const Fuse& fuseNamed(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const Fuse& fuse : kFuses)
        if (fuse.name == name)
            return fuse;
    throw CommandError(exitcode::kUsage, msg::kCliUnknownFuse);
}
}  // namespace

int runFuseRead(CommandContext& context)
{
    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    context.out.line(reportFuses(context, readFuseByte(context, session.driver())));
    return exitcode::kSuccess;
}

int runFuseBlow(CommandContext& context)
{
    const Fuse& fuse = fuseNamed(context.operands.at(0));
    if (!fuse.code)
        throw CommandError(exitcode::kUsage, msg::kSecFuseBlownAtFactory);
    if (!context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context, true);
    // A signal from here on lets the fuse and its read-back finish before the command ends.
    const StopOnSignal stop;

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    presentGuardedSecureCode(session.driver(), context.op, *code, context.call.has("--force"));
    {
        HeldMessages held(context.op);
        if (!writeFuse(session.driver(), context.op, fuse.code))
            held.fail(exitcode::kReader);
    }
    const std::uint8_t fuses = readFuseByte(context, session.driver());
    context.out.set("fuse", fuse.name);
    context.out.line(reportFuses(context, fuses));
    if ((fuses & (1u << fuse.bit)) != 0)
        throw CommandError(exitcode::kReader, std::string(fuse.name) + msg::kCliFuseNotBlown);
    if (stop.requested()) {
        context.out.warning(msg::kCliInterrupted);
        return stop.exitCode();
    }
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
