/*
 * Picks the interface language at start-up and loads the translators for it. The two functions
 * share no state: startupLanguage only decides, and installWindowTranslations acts on the language
 * it is given.
 */
#include "app/WindowLanguage.h"

#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace velmar {

std::optional<Language> startupLanguage(const QString& langOption, const QString& storedSetting,
                                        const LocaleVariables& locale, QString* error)
{
    std::optional<Language> fromCommandLine;
    if (!langOption.isEmpty()) {
        fromCommandLine = parseLanguage(langOption.toStdString());
        // Returning here keeps a mistyped --lang from falling through to the stored setting or the
        // locale.
        if (!fromCommandLine) {
            if (error)
                *error = QStringLiteral("unknown language \"%1\" for --lang: use zh or en").arg(langOption);
            return std::nullopt;
        }
    }
    return chooseLanguage(fromCommandLine, storedSetting.toStdString(), locale);
}

bool installWindowTranslations(QCoreApplication& application, Language language)
{
    if (language == Language::Chinese) {
        const QLocale system = QLocale::system();
        return installQtTranslations(
            application, system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China));
    }
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/i18n/velmarreader_en.qm"))) {
        // The translator is already a child of application, which would otherwise keep the
        // unloaded object until the program ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace velmar
