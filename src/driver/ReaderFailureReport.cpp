#include "driver/ReaderFailureReport.h"

#include "common/Messages.h"
#include "driver/Status.h"

namespace velmar {

bool reportFailure(Operator& op, const CheckedReader& reader)
{
    if (!reader.failed())
        return true;
    const ReaderFailure& failure = reader.failures().last();
    if (failure.status == status::kPortNotOpen)
        op.message(msg::kOpenPortFirst, failure.text());
    else
        op.message(msg::kOperationFailed + statusText(failure.status), failure.text());
    return false;
}

void reportFailures(Operator& op, std::string_view summary, const ReaderFailures& failures)
{
    // One cause explains every line: say it once, the lines stay in the details.
    if (failures.onlyPortNotOpen())
        op.message(msg::kOpenPortFirst, std::string(summary) + '\n' + failures.lines());
    else
        op.message(summary, failures.lines());
}

}  // namespace velmar
