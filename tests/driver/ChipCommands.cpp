/*
 * Turns hex text into commands for an emulated chip, runs sequences of them and builds the host's
 * side of an authentication. Text passes through bytesOf into apdu, and runSteps sends the result
 * and compares status and data. Malformed text throws, while an unexpected answer is only recorded
 * as a test failure.
 */
#include "ChipCommands.h"

#include "common/HexText.h"
#include "driver/crypto/SeedDerivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace velmar::test {

// Only spaces are dropped. Any other character that is not a hex digit throws, and so does an odd
// number of digits, as in "B4 0".
std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    std::string digits;
    for (char c : text) {
        if (c != ' ')
            digits.push_back(c);
    }
    const auto bytes = hexToBytes(digits);
    if (!bytes || digits.size() % 2 != 0)
        throw std::invalid_argument("not hex: " + std::string(text));
    return *bytes;
}

Apdu apdu(std::string_view text)
{
    const auto bytes = bytesOf(text);
    if (bytes.size() < 4)
        throw std::invalid_argument("command too short: " + std::string(text));
    // P3 is taken as written and not compared with the data, so a caller can send a wrong length
    // on purpose, as in "B4 00 18 02 EF".
    return Apdu{0x00, bytes[0], bytes[1], bytes[2], bytes[3], {bytes.begin() + 4, bytes.end()}};
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    return toHex(bytes);
}

void runSteps(sim::EmulatedChip& chip, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.command);
        if (step.command == "power") {
            chip.powerOff();
            chip.powerOn();
            continue;
        }
        const CardAnswer answer = chip.execute(apdu(step.command));
        // EXPECT lets the sequence go on after a mismatch, so later steps run from whatever state
        // the chip is in.
        EXPECT_EQ(answer.sw, step.sw);
        if (!step.data.empty()) {
            // Both sides go through hex, so the case and spacing of the expected text do not
            // matter.
            EXPECT_EQ(hex(answer.data), hex(bytesOf(step.data)));
        }
    }
}

CryptoRequest verifyCryptoRequest(const sim::EmulatedChip& chip, int set, const cipher::Block8& key,
                                  bool withSessionKey)
{
    cipher::Block8 cryptogram;
    std::copy_n(chip.config().begin() + 0x50 + 16 * set, 8, cryptogram.begin());
    // A fixed challenge keeps the runs repeatable.
    const cipher::Block8 challenge{0x3e, 0x81, 0xd4, 0xa7, 0xc0, 0x5b, 0x92, 0xf6};
    CryptoRequest request;
    request.expected = request.cipher.authenticate(key, cryptogram, challenge);
    std::vector<std::uint8_t> data(challenge.begin(), challenge.end());
    data.insert(data.end(), request.expected.answer.begin(), request.expected.answer.end());
    // P1 is the set number, plus 0x10 for the session key: set 1 gives 0x01 or 0x11. P3 0x10
    // counts the 8 challenge bytes and the 8 answer bytes.
    request.command = Apdu{0x00, 0xB8, static_cast<std::uint8_t>((withSessionKey ? 0x10 : 0) | set), 0x00, 0x10, data};
    return request;
}

cipher::Block8 defaultSeed(const sim::EmulatedChip& chip)
{
    // The seven bytes at 0x19 to 0x1F are the chip's own, so changing them changes the seed
    // computed here.
    return cipher::deriveSeed(cipher::kDefaultGcKey, std::span<const std::uint8_t, 7>(chip.config().data() + 0x19, 7));
}

}  // namespace velmar::test
