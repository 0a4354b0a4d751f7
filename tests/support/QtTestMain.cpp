// The main() of every test program: Qt on the offscreen platform, settings and simulator
// state kept away from the user's own, then GoogleTest.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Keep default simulator state out of the user's home.
    const std::string state =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmar-test-state";
    setenv("XDG_STATE_HOME", state.c_str(), 0);
    // Likewise the default record database of velmar and the window program.
    const std::string data = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmar-test-data";
    setenv("XDG_DATA_HOME", data.c_str(), 0);
    Q_INIT_RESOURCE(velmar);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VelmarReader tests"));
    QApplication::setApplicationName(QStringLiteral("VelmarReader"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
