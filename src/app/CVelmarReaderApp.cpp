#include "app/CVelmarReaderApp.h"

#include "app/CMainFrame.h"
#include "app/WindowLanguage.h"
#include "driver/DriverFactory.h"
#include "gang/GangProductionSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

CVelmarReaderApp::CVelmarReaderApp()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsKey));
    QCoreApplication::setApplicationName(QStringLiteral("VelmarReader"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

CVelmarReaderApp::~CVelmarReaderApp() = default;

void CVelmarReaderApp::describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("VelmarReader: programs AT88SC secure-memory chips"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("reader"),
        QStringLiteral("Reader backend: %1 (default sim).").arg(QString::fromStdString(velmar::readerSpecHelp())),
        QStringLiteral("SPEC"), QStringLiteral("sim")));
    parser.addOption(QCommandLineOption(QStringLiteral("lang"),
                                        QStringLiteral("Language of the window: zh (Chinese) or en (English). "
                                                       "Default: the UI/Language setting, else the locale."),
                                        QStringLiteral("zh|en")));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A file to open as the document."));
}

bool CVelmarReaderApp::chooseLanguage(const QString& langOption, QString* error)
{
    const auto language = velmar::startupLanguage(
        langOption, QSettings().value(QString::fromLatin1(velmar::kLanguageSettingKey)).toString(),
        velmar::localeFromEnvironment(), error);
    if (!language)
        return false;
    velmar::setCurrentLanguage(*language);
    velmar::installWindowTranslations(*QCoreApplication::instance(), *language);
    return true;
}

bool CVelmarReaderApp::initInstance(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(arguments);
    if (!chooseLanguage(parser.value(QStringLiteral("lang")), error))
        return false;

    std::string cause;
    const std::string readerSpec = parser.value(QStringLiteral("reader")).toStdString();
    auto driver = velmar::createReaderDriver(readerSpec, cause);
    if (!driver) {
        if (error)
            *error = QString::fromStdString(cause);
        return false;
    }
    velmar::setProgramReaderSpec(readerSpec);
    m_mainFrame = std::make_unique<CMainFrame>(std::move(driver));
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && !m_mainFrame->openDocument(files.first())) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(files.first());
        return false;
    }
    m_mainFrame->show();
    m_mainFrame->repaint();
    return true;
}
