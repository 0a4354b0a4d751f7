// How velmar reports a chip compared with a burn image: the verdict, each field that differs,
// and what the chip could not be compared on (its secrets once fused, user zones not asked for).
#pragma once

#include "cli/Command.h"
#include "production/ChipResolution.h"

namespace velmar::cli {

using production::ChipComparison;

// "校验正确" or "校验错误", the differing fields, and "未核对：…"; the same in JSON
// ("differences", "notCompared").
void reportComparison(CommandContext& context, const ChipComparison& comparison);

}  // namespace velmar::cli
