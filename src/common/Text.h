// A text the operator reads, in both of the program's languages. The build refuses a text
// whose English is missing, holds a Chinese character, or fills other placeholders (%1 ... %9)
// than its Chinese, so every text can be shown in either language.
#pragma once

#include "common/Language.h"

#include <string>
#include <string_view>

namespace velmar {

namespace text_checks {
// Code points that belong to Chinese writing: CJK punctuation and ideographs, full-width forms.
// Usable at run time too, to see that a text shown in English holds no Chinese.
constexpr bool isChineseCodePoint(unsigned codePoint)
{
    return (codePoint >= 0x2E80 && codePoint <= 0x9FFF) || (codePoint >= 0xF900 && codePoint <= 0xFAFF) ||
           (codePoint >= 0xFE30 && codePoint <= 0xFE4F) || (codePoint >= 0xFF00 && codePoint <= 0xFFEF);
}

constexpr bool holdsChinese(const char* text)
{
    for (const char* p = text; *p; ++p) {
        const auto lead = static_cast<unsigned char>(*p);
        if ((lead & 0xF0) != 0xE0)  // every such code point takes three bytes in UTF-8
            continue;
        if (!p[1] || !p[2])
            return false;
        const unsigned codePoint = ((lead & 0x0F) << 12) | ((static_cast<unsigned char>(p[1]) & 0x3F) << 6) |
                                   (static_cast<unsigned char>(p[2]) & 0x3F);
        if (isChineseCodePoint(codePoint))
            return true;
        p += 2;
    }
    return false;
}

// Bit n set when the text fills placeholder %n.
consteval unsigned placeholders(const char* text)
{
    unsigned found = 0;
    for (const char* p = text; *p; ++p)
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9')
            found |= 1u << (p[1] - '0');
    return found;
}
}  // namespace text_checks

class Text {
public:
    consteval Text(const char* chinese, const char* english) : chinese_(chinese), english_(english)
    {
        if (!*chinese || !*english)
            throw "a text needs its Chinese and its English";
        if (text_checks::holdsChinese(english))
            throw "the English text holds a Chinese character";
        if (text_checks::placeholders(chinese) != text_checks::placeholders(english))
            throw "the two texts fill different placeholders";
    }

    const char* in(Language language) const noexcept { return language == Language::English ? english_ : chinese_; }
    const char* get() const noexcept { return in(currentLanguage()); }
    // A text goes wherever a string goes; a bare pointer is asked for by name (get()), so that
    // std::string(text) and the like have one way to take it.
    explicit operator const char*() const noexcept { return get(); }
    operator std::string_view() const noexcept { return get(); }
    operator std::string() const { return get(); }
    std::string str() const { return get(); }
    std::string_view view() const noexcept { return get(); }

    // Composed texts read as they did with plain strings: text + piece, piece + text.
    friend std::string operator+(const Text& text, std::string_view piece) { return text.str().append(piece); }
    friend std::string operator+(std::string piece, const Text& text) { return piece.append(text.get()); }
    friend std::string operator+(const Text& first, const Text& second) { return first.str().append(second.get()); }
    friend bool operator==(const Text& text, std::string_view other) noexcept { return text.view() == other; }

private:
    const char* chinese_;
    const char* english_;
};

}  // namespace velmar
