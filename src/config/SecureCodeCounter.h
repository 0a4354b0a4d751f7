// The secure code's attempts counter (write password 7), read before a code is presented:
// a wrong code on the last attempt locks the chip's configuration for ever.
#pragma once

#include "driver/ReaderDriver.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmar {

struct AttemptsCounter {
    std::uint8_t counter = 0xFF;
    bool eightTrials = false;  // the device configuration register asks for eight trials
    int attemptsLeft = 0;
};

// Attempts left for a counter byte: every cleared bit is a spent trial; in the four-trial
// mode the counter clears two bits per trial (FF EE CC 88 00), in the eight-trial mode one
// (FF FE FC ... 80 00).
int attemptsLeft(std::uint8_t counter, bool eightTrials);

// Reads write password 7's counter (0xE8) and the device configuration register (0x18).
// Nothing when either read fails; failure then names the call and its status.
struct ReaderFailure;

std::optional<AttemptsCounter> readSecureCodeCounter(ReaderDriver& driver, std::string& failure);
// The same, with the failing call and its status as they were noted.
std::optional<AttemptsCounter> readSecureCodeCounter(ReaderDriver& driver, ReaderFailure& failure);

// The counter byte as two lower-case hex digits.
std::string counterText(std::uint8_t counter);

}  // namespace velmar
