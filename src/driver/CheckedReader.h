// The one way procedures call the reader: a driver that passes every call on and notes each
// failing one under its operation's name, so that the operator hears of it in one of a few
// fixed shapes (ReaderFailureReport.h) and the command line can name it in its error.
#pragma once

#include "driver/ForwardingReaderDriver.h"

#include <optional>
#include <string>
#include <vector>

namespace velmar {

struct ReaderFailure {
    std::string call;                          // "SelectSeat(3)"; for a problem noted without a call, its whole line
    int status = 0;                            // 0 for a problem noted without a call
    std::optional<ReaderOperation> operation;  // the call's operation; none for a problem

    // "SelectSeat(3) 失败：状态 -2（座子上没有芯片）", or the problem's line.
    std::string text() const;
};

// Failures in the order they happened.
class ReaderFailures {
public:
    // Notes a failing status (anything but 0) of a call.
    void note(std::string call, int status, std::optional<ReaderOperation> operation = std::nullopt);
    // Notes a problem found without calling the reader, reported among the call failures.
    void noteProblem(std::string line);

    bool any() const { return !m_entries.empty(); }
    void clear() { m_entries.clear(); }
    const ReaderFailure& first() const { return m_entries.front(); }
    const ReaderFailure& last() const { return m_entries.back(); }

    // One line per failure.
    std::string lines() const;
    // One line per failing call and status, in the order they first failed, with how often
    // each failed when more than once.
    std::string countedLines() const;
    // True when every failure is a call made while the port was not open.
    bool onlyPortNotOpen() const;

private:
    std::vector<ReaderFailure> m_entries;
};

class CheckedReader : public ForwardingReaderDriver {
public:
    explicit CheckedReader(ReaderDriver& driver) : ForwardingReaderDriver(driver) {}

    // Names the next call, should it fail, with its arguments and the subject it serves:
    // naming("3").SelectSeat(3) fails as "SelectSeat(3)".
    CheckedReader& naming(std::string arguments, std::string subject = {});

    ReaderFailures& failures() { return m_failures; }
    const ReaderFailures& failures() const { return m_failures; }
    bool failed() const { return m_failures.any(); }
    // The text of the last failure; only after one.
    std::string lastFailure() const { return m_failures.last().text(); }

protected:
    int answered(ReaderOperation operation, int status) override;

private:
    ReaderFailures m_failures;
    std::string m_arguments;  // of the next call only
    std::string m_subject;
};

}  // namespace velmar
