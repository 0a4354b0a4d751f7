// Burn images for the burn file tests.
#pragma once

#include "burnfile/BurnFileLayout.h"

#include <string>

namespace velmar::test {

// Every field at its full width, each with its own run of lower-case digits so that a field
// taken from the wrong place shows.
inline BurnImage fullWidthImage()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    BurnImage image;
    int n = 0;
    for (const BurnField& field : burnFileLayout()) {
        std::string& text = burnFieldText(image, field);
        for (int k = 0; k < field.width; ++k)
            text += kDigits[(n + k) % 16];
        ++n;
    }
    return image;
}

// The canonical text of fullWidthImage(): 730 bytes.
inline std::string fullWidthText()
{
    return composeBurnFile(fullWidthImage());
}

}  // namespace velmar::test
