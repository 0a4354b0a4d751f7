// Changes a field of a burn file's text by the map's identifier, so that a test says which
// field it sets rather than where the field happens to lie. The text is taken at full width,
// as velmar read and the dialogs write it; hex may be shorter than the field and then sets
// its first characters.
#pragma once

#include "config/ConfigZoneMap.h"

#include <string>
#include <string_view>

namespace velmar::test {

void setBurnField(std::string& text, ConfigFieldId field, std::string_view hex);
void setBurnUserZone(std::string& text, int zone, std::string_view hex);

// The text with one field set.
std::string withBurnField(std::string text, ConfigFieldId field, std::string_view hex);

}  // namespace velmar::test
