// What a diversified secret seed must be, computed straight with OpenSSL and not through the
// program's own derivation, so that the tests check that derivation against an independent one.
#pragma once

#include <string>

namespace velmar::test {

// The first 8 bytes of HMAC-SHA-256(key, Nc) as lower-case hex; key and Nc given as hex.
std::string expectedSeed(const std::string& keyHex, const std::string& ncHex);

}  // namespace velmar::test
