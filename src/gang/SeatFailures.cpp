/*
 * Collects failing driver calls under their operation and status, then words them in two ways: a
 * short sentence for the first one and a full list for the record. Entries keep the order of first
 * appearance, which both texts rely on.
 */
#include "gang/SeatFailures.h"

#include "common/Messages.h"
#include "driver/Status.h"

namespace velmar::gang {

int SeatFailures::check(std::string_view operation, int status)
{
    if (status == status::kOk)
        return status;
    // Operation and status together make the key: a write failing twice with one status and once
    // with another gives two entries, counted 2 and 1.
    for (Entry& entry : m_entries) {
        if (entry.operation == operation && entry.status == status) {
            ++entry.count;
            return status;
        }
    }
    m_entries.push_back(Entry{std::string(operation), status, 1});
    return status;
}

std::string SeatFailures::first() const
{
    return m_entries.empty() ? std::string() : stepFailureText(m_entries.front().operation, m_entries.front().status);
}

std::string stepFailureText(std::string_view operation, int status)
{
    struct Step {
        std::string_view operation;
        const char* words;
    };
    static constexpr Step kSteps[] = {
        {"SelectSeat", msg::kGangStepSelectSeat},         {"Verify_Password", msg::kGangStepPresentCode},
        {"Select_Zone", msg::kGangStepSelectZone},        {"Small_Write_User_Zone", msg::kGangStepWriteUserZone},
        {"Read_User_Zone", msg::kGangStepReadUserZone},   {"Write_Config_Zone", msg::kGangStepWriteConfig},
        {"Read_Config_Zone", msg::kGangStepReadConfig},   {"Write_Fuse", msg::kGangStepBlowFuse},
    };
    // An operation missing from the table keeps its own name in the sentence.
    std::string words(operation);
    for (const Step& step : kSteps) {
        if (step.operation == operation)
            words = step.words;
    }
    return words + msg::kGangStepFailed + statusText(status);
}

std::string SeatFailures::details() const
{
    std::string text;
    for (const Entry& entry : m_entries) {
        if (!text.empty())
            text += '\n';
        text += failureText(entry.operation, entry.status);
        // A single failure gets no count, so a number appears from 2 upwards.
        if (entry.count > 1)
            text += "，共" + std::to_string(entry.count) + msg::kGangFailureTimes;
    }
    return text;
}

}  // namespace velmar::gang
