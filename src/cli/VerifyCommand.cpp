// velmar verify: reads the chip back and lists every field that differs from a burn file.
#include "cli/ChipAccess.h"
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "cli/FieldDifferences.h"
#include "cli/ReaderSession.h"
#include "cli/SecureCode.h"
#include "cli/Stopgap.h"
#include "common/Messages.h"

namespace velmar::cli {

int runVerify(CommandContext& context)
{
    const BurnFileInput file = loadBurnFile(context.operands.at(0), context.out);
    const auto code = secureCodeFor(context.call, false);

    ReaderSession session(context.readerSpec);
    session.selectAndPower(context.seat);
    if (code)
        presentSecureCode(session.driver(), *code, context.call.has("--force"));
    context.op.nameBar(1169, msg::kCliVerifyingBar);
    BurnImage found;
    stopgap::readConfigZone(session.driver(), context.op, found.config);
    const bool userZones = context.call.has("--user-zones");
    if (userZones)
        found.userZones = readUserZoneLines(session.driver());

    const auto differences = differingFields(file.image, found, userZones);
    context.out.set("seat", context.seat);
    context.out.set("burnFile", file.path);
    context.out.set("verified", differences.empty());
    context.out.set("differences", differencesJson(differences));
    context.out.line(differences.empty() ? msg::kCliVerified : msg::kCliVerifyFailed);
    for (const FieldDifference& difference : differences)
        context.out.line("  " + differenceLine(difference));
    return differences.empty() ? exitcode::kSuccess : exitcode::kMismatch;
}

}  // namespace velmar::cli
