/*
 * Compares the type byte of a configuration image with the one read from the chip. A reason comes
 * back when they differ or the read fails; an empty result means no refusal. The overload taking a
 * driver wraps it in a CheckedReader and runs the same check.
 */
#include "config/ChipTypeCheck.h"

#include "common/HexText.h"
#include "driver/CheckedReader.h"
#include "driver/ChipTypes.h"
#include "driver/Status.h"
#include "records/ReasonCodes.h"

#include <cstdint>
#include <span>

namespace velmar {

namespace {
constexpr std::uint8_t kTypeByteAddress = 0x07;
constexpr std::size_t kTypeByteInField = 7;

// "AT88SC1616", or the byte itself for a type the family does not have.
std::string typeName(std::uint8_t typeByte)
{
    if (chip::chipTypeByByte(typeByte))
        return std::string(CardTypeName(typeByte));
    return "0x" + toHex(std::span<const std::uint8_t>(&typeByte, 1));
}
}  // namespace

std::optional<records::Reason> chipTypeRefusal(CheckedReader& reader, const ConfigImage& image)
{
    using records::ReasonCode;
    const auto answerToReset = hexToBytes(image[ConfigFieldId::AnswerToReset]);
    // The type is the last of exactly eight bytes, at index 7. A field of another length, or one
    // that does not convert, gives no refusal and the chip is not read.
    if (!answerToReset || answerToReset->size() != kTypeByteInField + 1)
        return std::nullopt;
    const std::uint8_t fileType = (*answerToReset)[kTypeByteInField];
    std::uint8_t chipType = 0;
    if (reader.naming("0x07").Read_Config_Zone(kTypeByteAddress, 1, 0, &chipType) != status::kOk)
        return records::reasonOf(ReasonCode::ChipTypeUnread) + records::callFailureReason(reader.failures().last());
    if (chipType == fileType)
        return std::nullopt;
    // The chip's type goes first, the file's second.
    return records::reasonOf(ReasonCode::ChipTypeMismatch, {typeName(chipType), typeName(fileType)});
}

std::optional<records::Reason> chipTypeRefusal(ReaderDriver& driver, const ConfigImage& image)
{
    CheckedReader reader(driver);
    return chipTypeRefusal(reader, image);
}

}  // namespace velmar
