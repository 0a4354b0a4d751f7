/*
 * Finds a chip type by scanning the constant table; the returned pointers lead into it and stay
 * valid for the whole run.
 */
#include "driver/ChipTypes.h"

namespace velmar::chip {

const ChipType* chipTypeByName(std::string_view name)
{
    for (const ChipType& type : kChipTypes) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

const ChipType* chipTypeByByte(std::uint8_t typeByte)
{
    for (const ChipType& type : kChipTypes) {
        if (type.typeByte == typeByte)
            return &type;
    }
    return nullptr;
}

}  // namespace velmar::chip
