// Texts in the given language for as long as the object lives, then the language before.
#pragma once

#include "common/Language.h"

namespace velmar::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(Language language) : m_saved(currentLanguage()) { setCurrentLanguage(language); }
    ~ScopedLanguage() { setCurrentLanguage(m_saved); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    Language m_saved;
};

}  // namespace velmar::test
