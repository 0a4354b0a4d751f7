/*
 * Overwrites characters of a burn file's text in place, at the position the burn file layout gives
 * for a field. The setters turn an identifier or a zone number into a layout entry through
 * layoutField, and setAt then does the bounds check and the replacement.
 */
#include "support/BurnFileText.h"

#include "burnfile/BurnFileLayout.h"

#include <algorithm>
#include <stdexcept>

namespace velmar::test {

namespace {
void setAt(std::string& text, const BurnField& field, std::string_view hex)
{
    const auto position = static_cast<std::size_t>(field.position);
    // Both limits are checked before the text changes, so a refused value leaves it as it was.
    // With width 4, six hex characters are refused.
    if (hex.size() > static_cast<std::size_t>(field.width) || position + hex.size() > text.size())
        throw std::invalid_argument("value does not fit the burn file field " + std::string(burnFieldName(field)));
    text.replace(position, hex.size(), hex);
}

// The first matching entry wins; a key that no entry matches throws.
const BurnField& layoutField(bool (*matches)(const BurnField&, int), int key)
{
    const auto it = std::find_if(kBurnFileLayout.begin(), kBurnFileLayout.end(),
                                 [&](const BurnField& field) { return matches(field, key); });
    if (it == kBurnFileLayout.end())
        throw std::invalid_argument("no such field in the burn file");
    return *it;
}
}  // namespace

void setBurnField(std::string& text, ConfigFieldId field, std::string_view hex)
{
    setAt(text, layoutField([](const BurnField& f, int i) { return f.configField == i; }, fieldIndex(field)), hex);
}

void setBurnUserZone(std::string& text, int zone, std::string_view hex)
{
    setAt(text, layoutField([](const BurnField& f, int z) { return f.userZone == z; }, zone), hex);
}

std::string withBurnField(std::string text, ConfigFieldId field, std::string_view hex)
{
    setBurnField(text, field, hex);
    return text;
}

}  // namespace velmar::test
