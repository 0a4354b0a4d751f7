/*
 * Passes calls through unchanged and keeps the latest secure code answer per seat, filed under the
 * seat last selected with success.
 */
#include "station/SecureCodeWatch.h"

#include "driver/Status.h"

namespace velmar::station {

std::optional<int> SecureCodeWatch::secureCodeStatus(int seat) const
{
    if (!chip::isSeat(seat))
        return std::nullopt;
    return m_secureCode[chip::seatIndex(seat)];
}

int SecureCodeWatch::SelectSeat(int seat)
{
    const int result = ForwardingReaderDriver::SelectSeat(seat);
    // A failed selection clears the seat, so a later answer is not filed under the one selected
    // before.
    m_seat = result == status::kOk ? seat : 0;
    return result;
}

int SecureCodeWatch::Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                                     std::uint8_t* counterOut)
{
    const int result = ForwardingReaderDriver::Verify_Password(index, encrypted, password, counterOut);
    // Answers for other password indexes, or with no seat selected, are passed on but not kept.
    if (index == chip::kSecureCodeIndex && chip::isSeat(m_seat))
        m_secureCode[chip::seatIndex(m_seat)] = result;
    return result;
}

}  // namespace velmar::station
