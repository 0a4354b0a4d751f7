#include "app/CVelmarReaderApp.h"

#include "app/CMainFrame.h"
#include "driver/DriverFactory.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A file to open as the document."));
}

bool CVelmarReaderApp::initInstance(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(arguments);

    std::string cause;
    auto driver = velmar::createReaderDriver(parser.value(QStringLiteral("reader")).toStdString(), cause);
    if (!driver) {
        if (error)
            *error = QString::fromStdString(cause);
        return false;
    }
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
