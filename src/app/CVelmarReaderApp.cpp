/*
 * Brings the program from its command line to one visible window. The constructor sets the names
 * from which QSettings and the administrator file's path are built, so it has to run before
 * initInstance. That method goes in a fixed order: parse the options, choose the language, choose
 * the start mode, create the driver, build the window; the first step that fails ends it with
 * false. The driver is then moved into either the main window or the operator station, which owns
 * it from there on.
 */
#include "app/CVelmarReaderApp.h"

#include "app/CMainFrame.h"
#include "app/OperatorStation.h"
#include "app/StartMode.h"
#include "app/WindowLanguage.h"
#include "driver/DriverFactory.h"
#include "gang/GangProductionSettings.h"
#include "gang/StationJob.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

CVelmarReaderApp::CVelmarReaderApp()
{
    // Default-constructed QSettings objects and adminSettingsFile() take their location from these
    // names. Changing either one moves the stored language, the recent files and the
    // administrator's file to another place.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsKey));
    QCoreApplication::setApplicationName(QStringLiteral("VelmarReader"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

// Defaulted here because the unique_ptr members need the complete CMainFrame and OperatorStation
// types to delete them; the header merely declares both.
CVelmarReaderApp::~CVelmarReaderApp() = default;

velmar::CStationDlg* CVelmarReaderApp::operatorStation() const
{
    return m_operatorStation ? &m_operatorStation->window() : nullptr;
}

void CVelmarReaderApp::describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("VelmarReader: programs AT88SC secure-memory chips"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("reader"),
        QStringLiteral("Reader backend: %1 (default sim).").arg(QString::fromStdString(velmar::readerSpecHelp())),
        QStringLiteral("SPEC")));
    parser.addOption(QCommandLineOption(QStringLiteral("lang"),
                                        QStringLiteral("Language of the window: zh (Chinese) or en (English). "
                                                       "Default: the UI/Language setting, else the locale."),
                                        QStringLiteral("zh|en")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("operator"),
        QStringLiteral("Operator mode: the production station alone for the job of --job, with start and stop.")));
    parser.addOption(QCommandLineOption(QStringLiteral("job"), QStringLiteral("The job operator mode runs."),
                                        QStringLiteral("NAME")));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A file to open as the document."));
}

// Hands all three sources to startupLanguage and changes nothing when it yields no language. The
// translators must be installed before a window is built, since QCoreApplication::translate looks
// a text up at the moment of the call.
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
    // process() deals with --help, --version and unknown options itself: it prints its text and
    // exits the program, so initInstance doesn't return in those cases.
    parser.process(arguments);
    if (!chooseLanguage(parser.value(QStringLiteral("lang")), error))
        return false;

    const QString readerOption = QStringLiteral("reader");
    // The reader stays nullopt without --reader, so that chooseStartMode can tell a reader that
    // was asked for from the default. value(0) gives an empty string when there is no positional
    // argument, and later positional arguments are ignored.
    const velmar::StartRequest request{
        .operatorMode = parser.isSet(QStringLiteral("operator")),
        .job = parser.value(QStringLiteral("job")),
        .reader = parser.isSet(readerOption) ? std::optional(parser.value(readerOption)) : std::nullopt,
        .file = parser.positionalArguments().value(0),
    };
    const auto admin = velmar::readAdminSetting(m_adminFile.isEmpty() ? velmar::adminSettingsFile() : m_adminFile);
    // Decided before a driver exists, so a refused combination of options ends start-up without
    // creating one.
    const auto mode = velmar::chooseStartMode(request, admin, error);
    if (!mode)
        return false;

    std::string cause;
    const std::string readerSpec = mode->reader.toStdString();
    auto driver = velmar::createReaderDriver(readerSpec, cause);
    if (!driver) {
        if (error)
            *error = QString::fromStdString(cause);
        return false;
    }
    // Recorded once a driver has really been made from this spec, and before either window is
    // built.
    velmar::setProgramReaderSpec(readerSpec);
    if (mode->operatorMode)
        return startOperatorMode(mode->job, std::move(driver), error);
    m_mainFrame = std::make_unique<CMainFrame>(std::move(driver));
    // The document is opened before show(), so a file that can't be opened ends start-up without
    // the window having appeared.
    if (!request.file.isEmpty() && !m_mainFrame->openDocument(request.file)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(request.file);
        return false;
    }
    m_mainFrame->show();
    // Paints at once instead of waiting for the event loop to deliver the first paint event.
    m_mainFrame->repaint();
    return true;
}

// Takes the driver by value: when the job yields no options, the driver is released with the
// parameter and no station is created.
bool CVelmarReaderApp::startOperatorMode(const QString& job, std::unique_ptr<velmar::ReaderDriver> driver,
                                         QString* error)
{
    std::string why;
    const auto options = velmar::stationOptionsForJob(job.toStdString(), &why);
    if (!options) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    m_operatorStation = std::make_unique<velmar::OperatorStation>(std::move(driver), *options);
    m_operatorStation->show();
    return true;
}
