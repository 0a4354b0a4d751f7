/*
 * Parses the leading number of a seat item's text and selects that seat on the reader, telling the
 * operator only of a failed selection.
 */
#include "config/SeatChoice.h"

#include "common/Messages.h"
#include "driver/CheckedReader.h"
#include "driver/Status.h"

#include <charconv>

namespace velmar {

void selectSeatFromItem(ReaderDriver& driver, Operator& op, std::string_view itemText)
{
    while (!itemText.empty() && (itemText.front() == ' ' || itemText.front() == '\t'))
        itemText.remove_prefix(1);
    unsigned value = 0;
    // Parsing stops at the first character that is no hex digit, so "2 - left" gives 2, while "1a"
    // gives 26 and is ignored.
    const auto [end, error] = std::from_chars(itemText.data(), itemText.data() + itemText.size(), value, 16);
    if (error != std::errc() || end == itemText.data() || value < 1 || value > 4)
        return;
    const int seat = static_cast<int>(value);
    CheckedReader reader(driver);
    if (reader.naming(std::to_string(seat)).SelectSeat(seat) != status::kOk)
        op.message(msg::kSelectSeatFailed, reader.lastFailure());
}

}  // namespace velmar
