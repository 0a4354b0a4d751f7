/*
 * Builds the status line from left to right out of a ReaderState alone, without calling the
 * reader.
 */
#include "app/ReaderStatusText.h"

#include "common/Messages.h"
#include "config/ConfigZoneMap.h"

namespace velmar {

std::string readerStatusText(const ReaderState& state)
{
    std::string text = state.portOpen ? msg::kStatusPortOpen : msg::kStatusPortClosed;
    text += " | ";
    // Seats count from 1, so 0 or less reads as no seat.
    text += state.seat > 0 ? msg::kStatusSeat + std::to_string(state.seat) : std::string(msg::kStatusNoSeat);
    text += " | ";
    text += state.powered ? msg::kStatusPowerOn : msg::kStatusPowerOff;
    text += " | ";
    // Tests whether a type byte is present, not its value: a byte of 0 is still looked up by name.
    if (state.typeByte)
        text += msg::kStatusChipType + std::string(CardTypeName(*state.typeByte));
    else
        text += msg::kStatusChipUnknown;
    return text;
}

}  // namespace velmar
