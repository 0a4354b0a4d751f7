/*
 * Collects the failing calls of a reader and words them for display. Each call's status passes
 * through answered(), which joins it with the arguments and subject left by naming() and hands it
 * to the failure list. The list keeps calls and free-text problems together in order, told apart
 * by their status.
 */
#include "driver/CheckedReader.h"

#include "common/Placeholders.h"
#include "common/Text.h"
#include "driver/Status.h"

#include <algorithm>

namespace velmar {

namespace {
// A failure that happened more than once, with how often.
constexpr Text kCountedFailure{"%1，共%2次", "%1, %2 times"};
}  // namespace

std::string ReaderFailure::text() const
{
    // kOk here marks a noted problem, whose call field already is the full line.
    return status == status::kOk ? call : failureText(call, status);
}

void ReaderFailures::note(std::string call, int status, std::optional<ReaderOperation> operation)
{
    // Successes are dropped here, so answered() can pass on every status unchecked.
    if (status != status::kOk)
        m_entries.push_back(ReaderFailure{std::move(call), status, operation});
}

void ReaderFailures::noteProblem(std::string line)
{
    m_entries.push_back(ReaderFailure{std::move(line), status::kOk, std::nullopt});
}

std::string ReaderFailures::lines() const
{
    std::string text;
    for (const ReaderFailure& failure : m_entries) {
        if (!text.empty())
            text += '\n';
        text += failure.text();
    }
    return text;
}

std::string ReaderFailures::countedLines() const
{
    struct Counted {
        // Points into m_entries, which stays unchanged while this const method runs.
        const ReaderFailure* failure;
        int count;
    };
    std::vector<Counted> counted;
    for (const ReaderFailure& failure : m_entries) {
        // The status counts too: one call failing with two different statuses gives two lines.
        const auto same = std::find_if(counted.begin(), counted.end(), [&](const Counted& c) {
            return c.failure->call == failure.call && c.failure->status == failure.status;
        });
        if (same == counted.end())
            counted.push_back({&failure, 1});
        else
            ++same->count;
    }
    std::string text;
    for (const Counted& entry : counted) {
        if (!text.empty())
            text += '\n';
        text += entry.count > 1
                    ? fillPlaceholders(kCountedFailure.view(), {entry.failure->text(), std::to_string(entry.count)})
                    : entry.failure->text();
    }
    return text;
}

bool ReaderFailures::onlyPortNotOpen() const
{
    // An empty list also gives true; any() tells that case apart.
    return std::all_of(m_entries.begin(), m_entries.end(),
                       [](const ReaderFailure& failure) { return failure.status == status::kPortNotOpen; });
}

CheckedReader& CheckedReader::naming(std::string arguments, std::string subject)
{
    m_arguments = std::move(arguments);
    m_subject = std::move(subject);
    return *this;
}

int CheckedReader::answered(ReaderOperation operation, int status)
{
    m_failures.note(callText(operation, m_arguments, m_subject), status, operation);
    // Cleared after success as well, or a later call would be reported with these arguments.
    m_arguments.clear();
    m_subject.clear();
    return status;
}

}  // namespace velmar
