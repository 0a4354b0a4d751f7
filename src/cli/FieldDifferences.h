// The fields in which a chip differs from a burn file, as velmar's JSON lists them.
#pragma once

#include "cli/Json.h"
#include "production/FieldDifferences.h"

#include <vector>

namespace velmar::cli {

using production::differenceLine;
using production::differingFields;
using production::FieldDifference;
using production::isSecretField;

json::Value differencesJson(const std::vector<FieldDifference>& differences);

}  // namespace velmar::cli
