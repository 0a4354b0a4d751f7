// velmar write: presents the secure code, writes a burn file's configuration lines, verifies.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "common/Messages.h"

namespace velmar::cli {

int runWrite(CommandContext&)
{
    throw CommandError(exitcode::kUsage, msg::kCliNotYet);
}

}  // namespace velmar::cli
