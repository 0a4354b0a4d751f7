// The language the page opens in, from the browser's Accept-Language.
#pragma once

#include <string_view>

namespace velmar::dashboard {

// "zh" or "en": the one the header prefers (by its q values, then by order); Chinese when it
// names neither.
std::string_view pageLanguage(std::string_view acceptLanguage);

}  // namespace velmar::dashboard
