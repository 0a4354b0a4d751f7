// Test helpers that speak to an emulated chip in its own commands, written as text.
#pragma once

#include "driver/CardTransport.h"
#include "driver/crypto/SessionCipher.h"
#include "driver/sim/EmulatedChip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::test {

// "B4 00 18 01 fe": INS P1 P2 P3, then the data; hex, spaces ignored, CLA 00.
Apdu apdu(std::string_view text);
// Hex text of bytes ("%02x" per byte).
std::string hex(const std::vector<std::uint8_t>& bytes);
// The bytes of hex text, spaces ignored.
std::vector<std::uint8_t> bytesOf(std::string_view text);

// One step of a command sequence: the command ("power" cycles the chip's power), the
// status word expected and, when not empty, the answer data expected (hex).
struct Step {
    std::string command;
    std::uint16_t sw = 0x9000;
    std::string data = {};
};
void runSteps(sim::EmulatedChip& chip, const std::vector<Step>& steps);

// The host's half of Verify Crypto against a chip: reads the chip's AAC and C, computes the
// answer with the key and returns the command, keeping the cipher for the session.
struct CryptoRequest {
    Apdu command;
    cipher::SessionCipher cipher;
    cipher::Authentication expected;
};
CryptoRequest verifyCryptoRequest(const sim::EmulatedChip& chip, int set, const cipher::Block8& key,
                                  bool withSessionKey);
// The seed a fresh chip holds (the default key byte and its Nc).
cipher::Block8 defaultSeed(const sim::EmulatedChip& chip);

}  // namespace velmar::test
