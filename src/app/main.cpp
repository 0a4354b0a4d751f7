// VelmarReader: the window program.
#include "app/CVelmarReaderApp.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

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
}  // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "velmarreader: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "Run it on a desktop, or under a virtual display:\n"
                     "  xvfb-run -a velmarreader\n");
        return 1;
    }
    Q_INIT_RESOURCE(velmar);
    QApplication application(argc, argv);
    CVelmarReaderApp app;
    QString error;
    if (!app.initInstance(QApplication::arguments(), &error)) {
        std::fprintf(stderr, "velmarreader: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    return application.exec();
}
