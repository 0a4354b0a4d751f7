// VelmarReader: the window program.
#include "app/CVelmarReaderApp.h"
#include "app/TokenPinDialog.h"
#include "common/NoCoreDumps.h"
#include "token/TokenPin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
// Without a display Qt only says it cannot connect; say plainly what to do instead.
bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool asksForHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

// --help and --version print their text and end the program before any window system is
// touched, so they work without a display. When the word turns out to be an option's value
// ("--reader -h"), parsing goes on and the window program starts as usual.
void answerHelpOrVersion(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    CVelmarReaderApp identity;  // the application's name and version, as --version shows them
    QCommandLineParser parser;
    CVelmarReaderApp::describeCommandLine(parser);
    parser.process(core);
}
}  // namespace

int main(int argc, char* argv[])
{
    velmar::forbidCoreDumps();  // before any secure code, key file or password is read
    if (asksForHelpOrVersion(argc, argv))
        answerHelpOrVersion(argc, argv);
    if (!displayAvailable()) {
        std::fprintf(stderr, "velmarreader: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                             "Run it on a desktop, or under a virtual display:\n"
                             "  xvfb-run -a velmarreader\n");
        return 1;
    }
    Q_INIT_RESOURCE(velmar);
    QApplication application(argc, argv);
    velmar::token::setPinPrompt(&askTokenPin);
    CVelmarReaderApp app;
    QString error;
    if (!app.initInstance(QApplication::arguments(), &error)) {
        std::fprintf(stderr, "velmarreader: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    return application.exec();
}
