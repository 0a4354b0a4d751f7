// The exit codes of velmar, which scripts rely on.
#pragma once

#include "records/RecordReason.h"

#include <stdexcept>
#include <string>

namespace velmar::cli {

namespace exitcode {
inline constexpr int kSuccess = 0;
inline constexpr int kMismatch = 1;      // a verify mismatch; some seats failed
inline constexpr int kUsage = 2;         // bad usage or a bad file
inline constexpr int kReader = 3;        // a reader or chip failure
inline constexpr int kSecureCode = 4;    // a refused secure code or a guarded attempts counter
inline constexpr int kUnwitnessed = 5;   // a chip ended without its log line or its database record
inline constexpr int kSecondSignal = 6;  // a second SIGINT/SIGTERM ended the run with chips at work
inline constexpr int kQuotaReached = 7;  // the job's quota is reached: chips were refused, or none can be taken
}  // namespace exitcode

// Ends a command with an exit code and a message for the operator.
class CommandError : public std::runtime_error {
public:
    CommandError(int exitCode, const std::string& message) : std::runtime_error(message), m_exitCode(exitCode) {}
    // With the reason a chip's record gives for the failure, as codes.
    CommandError(int exitCode, const std::string& message, records::Reason reason)
        : std::runtime_error(message), m_exitCode(exitCode), m_reason(std::move(reason))
    {
    }
    int exitCode() const { return m_exitCode; }
    // Empty when none was given: the record then keeps the message itself.
    const records::Reason& reason() const { return m_reason; }

private:
    int m_exitCode;
    records::Reason m_reason;
};

}  // namespace velmar::cli
