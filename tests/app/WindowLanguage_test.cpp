// The window program's language at start-up: --lang over the setting over the locale, a bad
// --lang refused, and the translations each language installs.
#include "app/CMainFrame.h"
#include "app/CVelmarReaderApp.h"
#include "app/WindowLanguage.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace velmar;
using velmar::test::TempDir;

namespace {
// Three of the four values are null, so the last alone decides. The cases below expect Chinese for
// zh_CN.UTF-8 and English for de_DE.UTF-8, a language the program does not have.
constexpr LocaleVariables kChineseLocale{nullptr, nullptr, nullptr, "zh_CN.UTF-8"};
constexpr LocaleVariables kGermanLocale{nullptr, nullptr, nullptr, "de_DE.UTF-8"};

void removeTranslators()
{
    // Takes every translator the application object owns, whichever call installed it, so a test
    // that follows starts from the untranslated source texts. findChildren returns a list of its
    // own, so deleting inside the loop does not disturb it.
    for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
}  // namespace

TEST(WindowLanguage, LangOptionOverSettingOverLocale)
{
    struct Case {
        const char* lang;
        const char* setting;
        LocaleVariables locale;
        Language expected;
    };
    // In the first two rows --lang disagrees with both other sources and wins; in the next two it
    // is empty and the setting beats the locale. The last row has a setting that names no known
    // language: it is passed over without an error, and the locale gives Chinese.
    const Case cases[] = {
        {"en", "zh", kChineseLocale, Language::English},    {"zh", "en", kGermanLocale, Language::Chinese},
        {"", "en", kChineseLocale, Language::English},      {"", "zh", kGermanLocale, Language::Chinese},
        {"", "", kChineseLocale, Language::Chinese},        {"", "", kGermanLocale, Language::English},
        {"", "klingon", kChineseLocale, Language::Chinese},
    };
    for (const Case& c : cases) {
        QString error;
        const auto language =
            startupLanguage(QString::fromUtf8(c.lang), QString::fromUtf8(c.setting), c.locale, &error);
        EXPECT_EQ(language, c.expected) << "--lang '" << c.lang << "', setting '" << c.setting << "'";
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST(WindowLanguage, BadLangOptionIsRefusedWithTheValue)
{
    QString error;
    // The setting "en" is valid here, yet the result is empty: a wrong --lang does not fall back
    // to the next source.
    EXPECT_EQ(startupLanguage(QStringLiteral("fr"), QStringLiteral("en"), kChineseLocale, &error), std::nullopt);
    EXPECT_TRUE(error.contains(QStringLiteral("\"fr\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("zh or en"))) << error.toStdString();
}

TEST(WindowLanguage, EnglishTranslatesTheWindowsTextsAndChineseKeepsThem)
{
    const QString openPort = QString::fromUtf8("打开串口");
    ASSERT_TRUE(installWindowTranslations(*QCoreApplication::instance(), Language::English));
    EXPECT_EQ(QCoreApplication::translate("MainMenu", "打开串口"), QStringLiteral("Open Port"));
    EXPECT_EQ(QCoreApplication::translate("CGangProgramDlg", "一烧四"), QStringLiteral("Gang programming"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // An English translator left installed could still turn the Chinese source text into "Open
    // Port" in the second half.
    removeTranslators();

    ASSERT_TRUE(installWindowTranslations(*QCoreApplication::instance(), Language::Chinese));
    // The Chinese texts are themselves the lookup keys, so the key comes back unchanged, while
    // Qt's own "Cancel" does need a translation.
    EXPECT_EQ(QCoreApplication::translate("MainMenu", "打开串口"), openPort);
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    removeTranslators();
}

// Start-up as the program does it: --lang en gives the English menu; a bad --lang ends it.
TEST(WindowLanguage, StartUpTakesLangOption)
{
    // The organization name belongs to the whole process and steers where QSettings keeps its
    // values, so it is put back at the end.
    const QString organization = QCoreApplication::organizationName();
    TempDir state;
    const QString reader = QStringLiteral("sim:") + QString::fromStdString(state.path());
    {
        CVelmarReaderApp app;
        QString error;
        EXPECT_FALSE(app.initInstance({QStringLiteral("velmarreader"), QStringLiteral("--reader"), reader,
                                       QStringLiteral("--lang"), QStringLiteral("de")},
                                      &error));
        EXPECT_TRUE(error.contains(QStringLiteral("\"de\""))) << error.toStdString();
        // A refused start leaves no main window, and the same object can then be started with a
        // good option.
        EXPECT_EQ(app.mainFrame(), nullptr);

        ASSERT_TRUE(app.initInstance({QStringLiteral("velmarreader"), QStringLiteral("--reader"), reader,
                                      QStringLiteral("--lang"), QStringLiteral("en")},
                                     &error))
            << error.toStdString();
        EXPECT_EQ(currentLanguage(), Language::English);
        QStringList titles;
        for (QAction* popup : app.mainFrame()->menuBar()->actions())
            titles << popup->text();
        // value(1) gives an empty string when there are fewer than two titles, so a missing menu
        // fails the comparison instead of reading past the list.
        EXPECT_EQ(titles.value(1), QStringLiteral("Port"));
    }
    // The language and the translators outlive the program object, so they are reset once its
    // block has ended.
    setCurrentLanguage(Language::Chinese);
    removeTranslators();
    QCoreApplication::setOrganizationName(organization);
}
