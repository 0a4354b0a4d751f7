// The punctuation that joins composed texts: full-width in Chinese, ASCII with its spaces in English.
#pragma once

#include "common/Text.h"

#include <string>
#include <string_view>

namespace velmar::punct {

inline constexpr Text kListSeparator{"、", ", "};  // between the items of a list
inline constexpr Text kComma{"，", ", "};
inline constexpr Text kColon{"：", ": "};
inline constexpr Text kSemicolon{"；", "; "};
inline constexpr Text kOpenParen{"（", " ("};
inline constexpr Text kCloseParen{"）", ")"};

// "text（aside）", or "text (aside)" in English.
inline std::string parenthesised(std::string_view text, std::string_view aside)
{
    std::string joined(text);
    joined += kOpenParen;
    joined += aside;
    joined += kCloseParen;
    return joined;
}

}  // namespace velmar::punct
