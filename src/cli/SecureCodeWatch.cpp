/*
 * Forwards calls to the wrapped driver while remembering which seat is selected, so that each
 * write password 7 status is filed under the seat it belongs to.
 */
#include "cli/SecureCodeWatch.h"

#include "driver/Status.h"

namespace velmar::cli {

namespace {
constexpr std::uint8_t kSecureCodeIndex = 7;
}  // namespace

std::optional<int> SecureCodeWatch::secureCodeStatus(int seat) const
{
    if (seat < 1 || seat > 4)
        return std::nullopt;
    return m_secureCode[static_cast<std::size_t>(seat - 1)];
}

int SecureCodeWatch::SelectSeat(int seat)
{
    const int result = m_inner.SelectSeat(seat);
    // A failed selection clears the seat, so a later status is not filed under the previous one.
    m_seat = result == status::kOk ? seat : 0;
    return result;
}

int SecureCodeWatch::Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                     std::uint8_t* counterOut)
{
    const int result = m_inner.Verify_Password(index, encrypted, password, counterOut);
    // Other passwords leave the stored status untouched.
    if (index == kSecureCodeIndex && m_seat >= 1 && m_seat <= 4)
        m_secureCode[static_cast<std::size_t>(m_seat - 1)] = result;
    return result;
}

}  // namespace velmar::cli
