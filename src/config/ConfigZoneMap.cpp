#include "config/ConfigZoneMap.h"

#include "common/HexText.h"

namespace velmar {

std::string_view CardTypeName(std::uint8_t typeByte)
{
    switch (typeByte) {
    case 0x01: return "AT88SC0104";
    case 0x02: return "AT88SC0204";
    case 0x04: return "AT88SC0404";
    case 0x08: return "AT88SC0808";
    case 0x16: return "AT88SC1616";
    case 0x28: return "AT88SC12816";
    case 0x32: return "AT88SC3216";
    case 0x56: return "AT88SC25616";
    case 0x64: return "AT88SC6416";
    default: return "unsupport card";
    }
}

std::string BuildConfigurationText(const ConfigImage& image)
{
    std::string text;
    text.reserve(466);
    int line = 1;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        if (field.textLine == 0)
            continue;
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
        if (field.address >= address && field.address + field.length <= address + length)
            image.fields[i] = toHex({bytes + (field.address - address), field.length});
    }
}

}  // namespace velmar
