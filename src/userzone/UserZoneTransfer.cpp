/*
 * Moves runs of bytes between a user zone and hex text, through a zero-filled buffer that lives
 * only for the call. Reads and writes pass transferFits before the driver is called, and a write
 * must also get its bytes from writeTextBytes. The transfers take no zone argument, so a caller
 * that needs a particular zone has to run selectUserZone first.
 */
#include "userzone/UserZoneTransfer.h"

#include "common/HexText.h"
#include "common/Messages.h"
#include "common/Placeholders.h"
#include "common/Text.h"
#include "driver/ReaderFailureReport.h"

#include <algorithm>
#include <array>

namespace velmar {

namespace {
// The details of a refused write text.
constexpr Text kPairNotHex{"第 %1 对字符：%2", "character pair %1: %2"};
constexpr Text kLengthBeyondBytes{"长度 %1，写数据只有 %2 个字节", "length %1, but the write data holds only %2 bytes"};
}  // namespace

bool transferFits(int address, int length)
{
    // Address 2999 with length 1 sums to 3000 and fits; with length 2 it does not.
    return address >= 0 && length >= 0 && address + length <= kTransferBufferSize;
}

bool selectUserZone(ReaderDriver& driver, Operator& op, int zone)
{
    // A zone outside the range is refused without a message, unlike a driver failure.
    if (zone < 0 || zone > 3)
        return false;
    CheckedReader reader(driver);
    reader.Select_Zone(0, static_cast<std::uint8_t>(zone));
    return reportFailure(op, reader);
}

std::optional<std::string> readUserZoneText(ReaderDriver& driver, Operator& op, int address, int length,
                                            std::uint8_t encrypted)
{
    if (!transferFits(address, length)) {
        op.message(msg::kTransferOutOfRange);
        return std::nullopt;
    }
    std::array<std::uint8_t, kTransferBufferSize> buffer{};
    CheckedReader reader(driver);
    {
        // The inner block destroys the wait cursor object before reportFailure can show a message.
        WaitCursor wait(op);
        reader.Read_User_Zone(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(length), encrypted,
                              buffer.data());
    }
    if (!reportFailure(op, reader))
        return std::nullopt;
    return toHex({buffer.data(), static_cast<std::size_t>(length)});
}

std::optional<std::vector<std::uint8_t>> writeTextBytes(Operator& op, std::string_view text)
{
    // The limit is 6000 characters; 6001 are refused even though the odd last one would be dropped
    // below.
    if (text.size() > 2 * static_cast<std::size_t>(kTransferBufferSize)) {
        op.message(msg::kWriteTextTooLong);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const auto value = hexPairValue(text[i], text[i + 1]);
        if (!value) {
            // Pairs are counted from 1 for the operator: a bad pair at i = 4 is reported as pair
            // 3.
            op.message(msg::kWriteTextNotHex,
                       fillPlaceholders(kPairNotHex.view(), {std::to_string(i / 2 + 1), text.substr(i, 2)}));
            return std::nullopt;
        }
        bytes.push_back(*value);
    }
    return bytes;
}

bool smallWriteUserZoneText(ReaderDriver& driver, Operator& op, int address, int length, std::string_view text)
{
    if (!transferFits(address, length)) {
        op.message(msg::kTransferOutOfRange);
        return false;
    }
    const auto bytes = writeTextBytes(op, text);
    if (!bytes)
        return false;
    // A text longer than the length is accepted: the surplus is still checked as hex, but the
    // driver is given only the length.
    if (static_cast<std::size_t>(length) > bytes->size()) {
        op.message(msg::kWriteTextTooShort, fillPlaceholders(kLengthBeyondBytes.view(),
                                                             {std::to_string(length), std::to_string(bytes->size())}));
        return false;
    }
    std::array<std::uint8_t, kTransferBufferSize> buffer{};
    // This cannot overrun the buffer, because writeTextBytes returns at most 3000 bytes.
    std::copy(bytes->begin(), bytes->end(), buffer.begin());
    CheckedReader reader(driver);
    {
        WaitCursor wait(op);
        reader.Small_Write_User_Zone(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(length), 0, 0,
                                     buffer.data());
    }
    if (!reportFailure(op, reader))
        return false;
    op.message(msg::kWriteOk);
    return true;
}

}  // namespace velmar
