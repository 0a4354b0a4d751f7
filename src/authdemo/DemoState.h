// The authentication demo's state: what each step leaves for the next one. It starts all zero
// and outlives the demo dialog: the window program keeps one for its whole run and hands it
// to each demo dialog it opens.
#pragma once

#include <array>
#include <cstdint>

namespace velmar::demo {

using Block = std::array<std::uint8_t, 8>;
using Nc = std::array<std::uint8_t, 7>;

// The host's fixed challenge Q0 ("3e81d4a7c05b92f6").
inline constexpr Block kHostChallenge{0x3e, 0x81, 0xd4, 0xa7, 0xc0, 0x5b, 0x92, 0xf6};

struct DemoState {
    std::uint8_t passwordSet = 0;        // 0..7, for the password check
    std::uint8_t authenticationSet = 0;  // 0..3
    Block ci{};                          // AAC and cryptogram of the set, as read
    Nc nc{};                             // identification number, as read
    Block gc{};
    Block q0{};
    Block q1{}, q2{}, q3{};           // answer of the authentication: Q2 new Ci, Q3 session key
    Block newQ1{}, newQ2{}, newQ3{};  // answer of the encrypted authentication
};

// The code of the encrypted authentication: 16 plus the authentication set.
std::uint8_t encryptedAuthenticationCode(const DemoState& state);
// The configuration address of the set's attempts counter and cryptogram: 0x50 + 0x10 * set.
std::uint8_t authenticationSetAddress(const DemoState& state);

}  // namespace velmar::demo
