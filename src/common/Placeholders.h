// Texts with numbered placeholders, so that each language puts the values where it reads best.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmar {

// The pattern with %1, %2, ... replaced by the arguments in order; other text is kept.
std::string fillPlaceholders(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace velmar
