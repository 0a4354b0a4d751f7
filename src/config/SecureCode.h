// Presenting the secure code (write password 7), which configuration writes need.
#pragma once

#include "common/Operator.h"
#include "driver/ReaderDriver.h"

#include <string_view>

namespace velmar {

enum class SecureCodeOutcome {
    Presented,  // the chip accepted the code
    Refused,    // the text is not six hex digits: nothing was presented
    WrongCode,  // the chip refused the code and counted the attempt
    Failed,     // a driver call failed; the counter is unknown
    Declined,   // the chip had one attempt or none left and the operator chose not to spend it
};

// Presents the three bytes of a six-digit secure code, first two digits first, and shows the
// attempts counter the chip reports as "写密码7计数器=" with two lower-case digits. A text that
// is not exactly six hex digits is refused with a message before anything reaches the chip:
// a wrong code costs the chip one of its attempts.
SecureCodeOutcome presentSecureCode(ReaderDriver& driver, Operator& op, std::string_view secureCodeText);

// The same, after reading the chip's attempts counter: with one attempt left or none, the
// operator is asked first (No by default) and nothing is presented unless Yes. A counter
// that cannot be read is reported and nothing is presented.
SecureCodeOutcome presentSecureCodeAfterCounterCheck(ReaderDriver& driver, Operator& op,
                                                     std::string_view secureCodeText);

}  // namespace velmar
