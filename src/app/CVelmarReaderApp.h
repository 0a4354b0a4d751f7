// The application object: profile settings, command line and the main window, in the
// order of start-up.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CMainFrame;
class QCommandLineParser;

class CVelmarReaderApp : public QObject {
    Q_OBJECT
public:
    // The profile settings live under this organisation name.
    static constexpr char kSettingsKey[] = "Local AppWizard-Generated Applications";

    CVelmarReaderApp();
    ~CVelmarReaderApp() override;

    // Start-up: settings, command line ([--reader SPEC] [--lang zh|en] [FILE]), the language
    // and its translations, the main window shown.
    // False with the cause in *error when it fails; the application then ends.
    bool initInstance(const QStringList& arguments, QString* error);

    // The options and arguments initInstance understands, with --help and --version.
    static void describeCommandLine(QCommandLineParser& parser);

    CMainFrame* mainFrame() const { return m_mainFrame.get(); }

private:
    // The operator's language from --lang, the setting or the locale, made current with its
    // translations installed; false with the cause in *error for a --lang that names none.
    static bool chooseLanguage(const QString& langOption, QString* error);

    std::unique_ptr<CMainFrame> m_mainFrame;
};
