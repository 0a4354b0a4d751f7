// velmar fuse read/blow: the chip's fuse byte, and blowing FAB, CMA or PER.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "common/HexText.h"
#include "common/Messages.h"
#include "driver/Status.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velmar::cli {

namespace {
struct Fuse {
    std::string_view name;
    int bit;            // in the fuse byte; 0 there means blown
    int code;           // for Write_Fuse; -1 for SEC, which only the factory blows
};

constexpr std::array<Fuse, 4> kFuses{{{"SEC", 3, -1}, {"PER", 2, 0}, {"CMA", 1, 4}, {"FAB", 0, 6}}};
constexpr int kPauseAfterFuse = 10;

std::uint8_t readFuseByte(ReaderDriver& driver)
{
    std::uint8_t fuses = 0;
    if (const int read = driver.Read_Fuse(&fuses); read != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Read_Fuse", read));
    return fuses;
}

// Sets the fuse byte and which fuses it shows blown; returns the text line.
std::string reportFuses(CommandContext& context, std::uint8_t fuses)
{
    const std::string byteText = toHex(std::span<const std::uint8_t>(&fuses, 1));
    json::Value blown = json::Value::object();
    std::string line = msg::kCliFuseByte + byteText;
    const char* separator = "：";
    for (const Fuse& fuse : kFuses) {
        const bool isBlown = (fuses & (1u << fuse.bit)) == 0;
        blown.set(fuse.name, isBlown);
        line += separator + std::string(fuse.name) + (isBlown ? msg::kCliFuseBlown : msg::kCliFuseIntact);
        separator = "，";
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
    context.out.line(reportFuses(context, readFuseByte(session.driver())));
    return exitcode::kSuccess;
}

int runFuseBlow(CommandContext& context)
{
    const Fuse& fuse = fuseNamed(context.operands.at(0));
    if (fuse.code < 0)
        throw CommandError(exitcode::kUsage, msg::kCliSecFuseFactoryBlown);
    if (!context.call.has("--yes"))
        throw CommandError(exitcode::kUsage, msg::kCliBlowNeedsYes);
    const auto code = secureCodeFor(context.call, true);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    presentSecureCode(session.driver(), *code, context.call.has("--force"));
    const int blown = session.driver().Write_Fuse(static_cast<std::uint8_t>(fuse.code));
    context.op.pause(kPauseAfterFuse);
    if (blown != status::kOk)
        throw CommandError(exitcode::kReader, failureText("Write_Fuse(" + std::string(fuse.name) + ")", blown));
    const std::uint8_t fuses = readFuseByte(session.driver());
    context.out.set("fuse", fuse.name);
    context.out.line(reportFuses(context, fuses));
    if ((fuses & (1u << fuse.bit)) != 0)
        throw CommandError(exitcode::kReader, std::string(fuse.name) + msg::kCliFuseNotBlown);
    return exitcode::kSuccess;
}

}  // namespace velmar::cli
