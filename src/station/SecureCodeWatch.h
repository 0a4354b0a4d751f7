// A reader driver that passes every call on and notes, per seat, what the chip answered
// when the secure code (write password 7) was presented: the gang run presents it inside
// its own steps, and velmar gang and the station must tell a refused code from other failures.
#pragma once

#include "driver/ChipFacts.h"
#include "driver/ForwardingReaderDriver.h"

#include <array>
#include <optional>

namespace velmar::station {

class SecureCodeWatch : public ForwardingReaderDriver {
public:
    explicit SecureCodeWatch(ReaderDriver& inner) : ForwardingReaderDriver(inner) {}

    // The status of the last Verify_Password(7) on a seat (1 to 4), or nothing when none was made.
    std::optional<int> secureCodeStatus(int seat) const;

    int SelectSeat(int seat) override;
    int Verify_Password(std::uint8_t index, std::uint8_t encrypted, const std::uint8_t* password,
                        std::uint8_t* counterOut) override;

private:
    int m_seat = 0;  // the seat selected last; 0 before any
    std::array<std::optional<int>, chip::kSeatCount> m_secureCode{};
};

}  // namespace velmar::station
