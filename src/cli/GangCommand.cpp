// velmar gang: programs and checks several seats from one burn file.
#include "cli/Command.h"
#include "cli/ExitCodes.h"
#include "common/Messages.h"

namespace velmar::cli {

int runGang(CommandContext&)
{
    throw CommandError(exitcode::kUsage, msg::kCliNotYet);
}

}  // namespace velmar::cli
