// Qt's own texts (standard buttons, file dialogs) follow a Chinese locale; English stays as Qt has it.
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace velmar;

// The locale is passed in, so the outcome does not hang on the machine's own language. The English
// texts are Qt's source texts, which is why a changed text is enough to show that a translation
// answered.
TEST(QtTranslations, ChineseLocaleGivesQtsChineseTexts)
{
    ASSERT_TRUE(installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // The translators are found as children of the application object. Once they are removed,
    // translate() falls back to the source text.
    for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(QtTranslations, EnglishLocaleKeepsQtsTexts)
{
    installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    for (auto* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
}
