#include "gang/SeatFailures.h"

#include "common/Messages.h"
#include "driver/Status.h"

namespace velmar::gang {

int SeatFailures::check(std::string_view operation, int status)
{
    if (status == status::kOk)
        return status;
    for (Entry& entry : m_entries) {
        if (entry.operation == operation && entry.status == status) {
            ++entry.count;
            return status;
        }
    }
    m_entries.push_back(Entry{std::string(operation), status, 1});
    return status;
}

std::string SeatFailures::details() const
{
    std::string text;
    for (const Entry& entry : m_entries) {
        if (!text.empty())
            text += '\n';
        text += failureText(entry.operation, entry.status);
        if (entry.count > 1)
            text += "，共" + std::to_string(entry.count) + msg::kGangFailureTimes;
    }
    return text;
}

}  // namespace velmar::gang
