// The language the operator reads: today's Chinese texts, or English.
// It is chosen once at start-up (--lang, the UI/Language setting, or the locale) and read
// wherever a text is shown; until it is chosen, texts are Chinese.
#pragma once

#include <optional>
#include <string_view>

namespace velmar {

enum class Language { Chinese, English };

Language currentLanguage() noexcept;
void setCurrentLanguage(Language language) noexcept;

// "zh" and "en" (with or without a region, as in "zh_CN" or "en-US"); anything else is no language.
std::optional<Language> parseLanguage(std::string_view name);

// The language the locale asks for: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is
// set decides; a zh* locale gives Chinese, any other locale (C and POSIX included) English.
struct LocaleVariables {
    const char* language = nullptr;  // LANGUAGE, a colon-separated list: its first entry counts
    const char* lcAll = nullptr;
    const char* lcMessages = nullptr;
    const char* lang = nullptr;
};
Language languageOfLocale(const LocaleVariables& locale);
LocaleVariables localeFromEnvironment();

// The first of: the --lang value, the stored setting, the locale. A value that is given but
// not a language is an error for --lang (the caller refuses it) and ignored for the setting.
Language chooseLanguage(std::optional<Language> fromCommandLine, std::string_view storedSetting,
                        const LocaleVariables& locale);

}  // namespace velmar
