// velmar verify: reads the chip back and lists every field that differs from a burn file, and
// what a fused chip no longer shows.
#include "cli/ChipAccess.h"
#include "cli/ChipComparisonReport.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "common/Messages.h"
#include "config/ConfigControls.h"
#include "production/ChipResolution.h"

namespace velmar::cli {

int runVerify(CommandContext& context)
{
    const BurnFileInput file = loadBurnFile(context.operands.at(0), context.out);
    const auto code = secureCodeFor(context, false);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    if (code)
        presentGuardedSecureCode(session.driver(), context.op, *code, context.call.has("--force"));
    context.op.nameBar(config::kProgressBar, msg::kCliVerifyingBar);
    // Once PER is blown the chip shows its fuse byte in place of its passwords, session keys
    // and seeds, even to the secure code: those are left out and said to be.
    ChipComparison comparison;
    try {
        const std::uint8_t fuses = production::readFuseByte(session.driver());
        HeldMessages held(context.op);
        comparison = production::compareWithImage(session.driver(), context.op, file.image, fuses,
                                                  context.call.has("--user-zones"));
    } catch (const ChipReadError& error) {
        throw CommandError(exitcode::kReader, error.what());
    }
    context.out.set("seat", context.seat);
    context.out.set("burnFile", file.path);
    context.out.set("verified", comparison.differences.empty());
    if (!comparison.secretsCompared)
        context.out.line(msg::kVerifyFusedSecretsUnreadable);
    reportComparison(context, comparison);
    return comparison.differences.empty() ? exitcode::kSuccess : exitcode::kMismatch;
}

}  // namespace velmar::cli
