// The window program's language at start-up, and the translations that go with it.
#pragma once

#include "common/Language.h"

#include <QString>
#include <optional>

class QCoreApplication;

namespace velmar {

// The setting that keeps the operator's choice: "zh" or "en".
inline constexpr char kLanguageSettingKey[] = "UI/Language";

// The language named by --lang (langOption, empty when the option was not given), else by the
// stored setting, else by the locale. A --lang value that names no language gives nullopt with
// the reason in *error; a stored setting that names none is passed over.
std::optional<Language> startupLanguage(const QString& langOption, const QString& storedSetting,
                                        const LocaleVariables& locale, QString* error);

// Installs the translators for language into application. English: the window program's own
// English texts, Qt's texts as they are. Chinese: no translation of the program's texts (its
// source texts are the Chinese ones) and Qt's own Chinese texts, for the system's Chinese
// locale or else for zh_CN. False when a translation could not be loaded.
bool installWindowTranslations(QCoreApplication& application, Language language);

}  // namespace velmar
