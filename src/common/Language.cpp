/*
 * Holds the language for the whole process in one atomic value and works out which language to
 * start with. chooseLanguage tries the command line, then the stored setting, then the locale. It
 * only returns its choice; setCurrentLanguage must be called for it to take effect.
 */
#include "common/Language.h"

#include <atomic>
#include <cstdlib>

namespace velmar {

namespace {
std::atomic<Language> g_language{Language::Chinese};

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, so "z" compares unequal to "zh" without reading
    // past it.
    return text.substr(0, prefix.size()) == prefix;
}

// "zh", "zh_CN.UTF-8", "zh-Hans": the language part ends at the first of _ - . @
std::string_view languagePart(std::string_view name)
{
    return name.substr(0, name.find_first_of("_-.@"));
}
}  // namespace

Language currentLanguage() noexcept
{
    return g_language.load(std::memory_order_relaxed);
}

void setCurrentLanguage(Language language) noexcept
{
    g_language.store(language, std::memory_order_relaxed);
}

std::optional<Language> parseLanguage(std::string_view name)
{
    const std::string_view part = languagePart(name);
    if (part == "zh")
        return Language::Chinese;
    if (part == "en")
        return Language::English;
    return std::nullopt;
}

Language languageOfLocale(const LocaleVariables& locale)
{
    // An empty variable counts as unset, so LANGUAGE="" with LANG="zh_CN.UTF-8" still gives
    // Chinese.
    for (const char* value : {locale.language, locale.lcAll, locale.lcMessages, locale.lang}) {
        if (!value || !*value)
            continue;
        // Without a colon, find gives npos and the whole value is kept; "en:zh" gives "en", hence
        // English.
        const std::string_view first = std::string_view(value).substr(0, std::string_view(value).find(':'));
        return startsWith(first, "zh") ? Language::Chinese : Language::English;
    }
    return Language::English;
}

LocaleVariables localeFromEnvironment()
{
    return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
}

Language chooseLanguage(std::optional<Language> fromCommandLine, std::string_view storedSetting,
                        const LocaleVariables& locale)
{
    if (fromCommandLine)
        return *fromCommandLine;
    if (const auto stored = parseLanguage(storedSetting))
        return *stored;
    return languageOfLocale(locale);
}

}  // namespace velmar
