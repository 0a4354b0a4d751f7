/*
 * Walks the chip table for an exact name; null when none matches.
 */
#include "driver/sim/ChipTypes.h"

namespace velmar::sim {

const ChipType* chipTypeByName(std::string_view name)
{
    for (const ChipType& type : kChipTypes) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

}  // namespace velmar::sim
