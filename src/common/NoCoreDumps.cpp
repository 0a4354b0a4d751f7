#include "common/NoCoreDumps.h"

#include <sys/prctl.h>

namespace velmar {

void forbidCoreDumps()
{
    // Setting the mark to 0 cannot fail.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace velmar
