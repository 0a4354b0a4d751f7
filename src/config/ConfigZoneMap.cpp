/*
 * Turns zone bytes into field texts and field texts into the configuration text, both by walking
 * the map table, so a change to the table changes both.
 */
#include "config/ConfigZoneMap.h"

#include "common/HexText.h"
#include "driver/ChipTypes.h"

namespace velmar {

std::string_view CardTypeName(std::uint8_t typeByte)
{
    const chip::ChipType* type = chip::chipTypeByByte(typeByte);
    return type ? type->name : "unsupport card";
}

std::string BuildConfigurationText(const ConfigImage& image)
{
    std::string text;
    // The 63 fields with a text line cover 208 bytes, so 416 hex digits plus 25 CR LF pairs make
    // 466.
    text.reserve(466);
    int line = 1;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        if (field.textLine == 0)
            continue;
        // Only moves forward, so the table's line numbers must never fall.
        for (; line < field.textLine; ++line)
            text += "\r\n";
        text += image.fields[i];
    }
    for (; line <= kConfigTextLines; ++line)
        text += "\r\n";
    return text;
}

void fillFieldsFromBytes(ConfigImage& image, std::uint8_t address, const std::uint8_t* bytes, int length)
{
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        // A field cut by either end of the range keeps its old text.
        if (field.address >= address && field.address + field.length <= address + length)
            image.fields[i] = toHex({bytes + (field.address - address), field.length});
    }
}

}  // namespace velmar
