// velmar verify: reads the chip back and lists every field that differs from a burn file.
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/FieldDifferences.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "common/Messages.h"
#include "config/ChipVerify.h"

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
    // The chip is compared with the file's configuration text as if it had just been written from it.
    const LastWrittenConfiguration written{BuildConfigurationText(file.image.config)};
    BurnImage found;
    VerifyOutcome outcome = VerifyOutcome::ReadFailed;
    {
        HeldMessages held(context.op);
        outcome = verifyChip(session.driver(), context.op, found.config, written, {});
        if (outcome == VerifyOutcome::ReadFailed)
            held.fail(exitcode::kReader);
    }
    const bool userZones = context.call.has("--user-zones");
    if (userZones)
        found.userZones = readUserZoneLines(session.driver());

    const auto differences = differingFields(file.image, found, userZones);
    const bool verified = outcome == VerifyOutcome::Verified && differences.empty();
    context.out.set("seat", context.seat);
    context.out.set("burnFile", file.path);
    context.out.set("verified", verified);
    context.out.set("differences", differencesJson(differences));
    context.out.line(verified ? msg::kVerifyOk : msg::kVerifyError);
    for (const FieldDifference& difference : differences)
        context.out.line("  " + differenceLine(difference));
    return verified ? exitcode::kSuccess : exitcode::kMismatch;
}

}  // namespace velmar::cli
