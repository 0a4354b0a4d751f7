/*
 * Judges a whole text by its length first, then its digits.
 */
#include "common/KeystrokeCheck.h"

#include "common/HexText.h"

namespace velmar {

bool keystrokeAccepted(std::string_view text, int width)
{
    return static_cast<int>(text.size()) <= width && isHexText(text);
}

}  // namespace velmar
