/*
 * Turns the authentication set, 0 to 3, into code 16 to 19 and address 0x50 to 0x80.
 */
#include "authdemo/DemoState.h"

namespace velmar::demo {

std::uint8_t encryptedAuthenticationCode(const DemoState& state)
{
    return static_cast<std::uint8_t>(16 + state.authenticationSet);
}

std::uint8_t authenticationSetAddress(const DemoState& state)
{
    return static_cast<std::uint8_t>(0x50 + 0x10 * state.authenticationSet);
}

}  // namespace velmar::demo
