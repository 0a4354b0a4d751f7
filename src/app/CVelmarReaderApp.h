// The application object: profile settings, command line and the main window (or, in
// operator mode, the production station alone), in the order of start-up.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CMainFrame;
class QCommandLineParser;
namespace velmar {
class CStationDlg;
class OperatorStation;
class ReaderDriver;
}  // namespace velmar

class CVelmarReaderApp : public QObject {
    Q_OBJECT
public:
    // The profile settings live under this organisation name.
    static constexpr char kSettingsKey[] = "Local AppWizard-Generated Applications";

    CVelmarReaderApp();
    ~CVelmarReaderApp() override;

    // Start-up: settings, command line ([--reader SPEC] [--lang zh|en] [--operator --job NAME]
    // [FILE]) with the administrator's operator setting, the language and its translations,
    // the main window or operator mode's station shown.
    // False with the cause in *error when it fails; the application then ends.
    bool initInstance(const QStringList& arguments, QString* error);

    // The options and arguments initInstance understands, with --help and --version.
    static void describeCommandLine(QCommandLineParser& parser);

    CMainFrame* mainFrame() const { return m_mainFrame.get(); }
    // Operator mode's station window; nullptr outside operator mode.
    velmar::CStationDlg* operatorStation() const;

    // Reads the administrator's setting from file instead of the system-wide one: for tests,
    // which cannot write /etc. Nothing else (no option, no variable) moves it.
    void useAdminSettingsFile(const QString& file) { m_adminFile = file; }

private:
    // The operator's language from --lang, the setting or the locale, made current with its
    // translations installed; false with the cause in *error for a --lang that names none.
    static bool chooseLanguage(const QString& langOption, QString* error);

    // The station for the job, or why it cannot run it.
    bool startOperatorMode(const QString& job, std::unique_ptr<velmar::ReaderDriver> driver, QString* error);

    QString m_adminFile;  // empty: the system-wide file
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<velmar::OperatorStation> m_operatorStation;
};
