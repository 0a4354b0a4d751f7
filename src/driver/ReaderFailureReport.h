// How the window program tells the operator of failed reader calls: the call and its status
// go to the details, the main text says what it means.
#pragma once

#include "common/Operator.h"
#include "driver/CheckedReader.h"

#include <string_view>

namespace velmar {

// True when no call of the reader failed; otherwise one message for its last failure, and
// false.
bool reportFailure(Operator& op, const CheckedReader& reader);

// One message: the summary, with one line per failure as its details. When every failure is
// a port that is not open, the message says that once and keeps the summary in the details.
void reportFailures(Operator& op, std::string_view summary, const ReaderFailures& failures);

}  // namespace velmar
