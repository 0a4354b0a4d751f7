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

    // Start-up: settings, command line ([--reader SPEC] [FILE]), the main window shown.
    // False with the cause in *error when it fails; the application then ends.
    bool initInstance(const QStringList& arguments, QString* error);

    // The options and arguments initInstance understands, with --help and --version.
    static void describeCommandLine(QCommandLineParser& parser);

    CMainFrame* mainFrame() const { return m_mainFrame.get(); }

private:
    std::unique_ptr<CMainFrame> m_mainFrame;
};
