/*
 * Turns a typed secure code into bytes, presents them through CheckedReader and maps the driver's
 * status to an outcome and an operator message. The variant with the counter check first reads how
 * many attempts are left, asks when that is one or none, and then hands over to the plain one.
 * Presenting a code can cost an attempt, so the text check and the question come before it.
 */
#include "config/SecureCode.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "config/SecureCodeCounter.h"
#include "driver/CheckedReader.h"
#include "driver/ChipFacts.h"
#include "driver/Status.h"

namespace velmar {

namespace {
constexpr std::size_t kSecureCodeDigits = chip::kSecureCodeWidth;

bool isSecureCodeText(std::string_view text)
{
    return text.size() == kSecureCodeDigits && isHexText(text);
}
}  // namespace

SecureCodeOutcome presentSecureCode(ReaderDriver& driver, Operator& op, std::string_view secureCodeText)
{
    // The length is tested before decoding, so code holds three bytes when it reaches the verify
    // call.
    const auto code = secureCodeText.size() == kSecureCodeDigits ? hexToBytes(secureCodeText) : std::nullopt;
    if (!code) {
        op.message(msg::kSecureCodeIncomplete);
        return SecureCodeOutcome::Refused;
    }
    std::uint8_t counter = 0;
    CheckedReader reader(driver);
    const int result = reader.Verify_Password(chip::kSecureCodeIndex, 0, code->data(), &counter);
    // A refused code still leaves the chip's counter, which the operator must see; in a
    // secure session the refusal also ended the session.
    const bool refused = result == status::kNotAuthorised || result == status::kSessionEnded;
    // Only an accepted or a refused code leaves a counter worth showing; any other status returns
    // here, before counter is used.
    if (result != status::kOk && !refused) {
        op.message(msg::kSecureCodeFailed, reader.lastFailure());
        return SecureCodeOutcome::Failed;
    }
    const std::string counterText = std::string(msg::kSecureCodeCounter) + toHex({&counter, 1});
    if (refused) {
        op.message(counterText, reader.lastFailure());
        return SecureCodeOutcome::WrongCode;
    }
    op.message(counterText);
    return SecureCodeOutcome::Presented;
}

SecureCodeOutcome presentSecureCodeAfterCounterCheck(ReaderDriver& driver, Operator& op,
                                                     std::string_view secureCodeText)
{
    // An incomplete code is refused before the chip is read at all.
    if (!isSecureCodeText(secureCodeText))
        return presentSecureCode(driver, op, secureCodeText);
    std::string failure;
    const auto counter = readSecureCodeCounter(driver, failure);
    if (!counter) {
        op.message(msg::kSecureCodeFailed, failure);
        return SecureCodeOutcome::Failed;
    }
    // Both 1 and 0 ask, each with its own question; 2 or more goes straight on.
    if (counter->attemptsLeft <= 1) {
        const Text& question = counter->attemptsLeft == 1 ? msg::kLastAttemptQuestion : msg::kNoAttemptQuestion;
        if (!op.confirm(question, msg::kSecureCodeCounter + counterText(counter->counter)))
            return SecureCodeOutcome::Declined;
    }
    return presentSecureCode(driver, op, secureCodeText);
}

}  // namespace velmar
