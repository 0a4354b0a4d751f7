// The main() of every test program: Qt on the offscreen platform, settings and simulator
// state kept away from the user's own, then GoogleTest.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
// A folder of this test program's own for the default simulator state and record database:
// a fixed shared one would carry state between runs, and between builds of other branches
// running at the same time, whose record database may have another layout.
std::string makePrivateFolder()
{
    std::string pattern =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmar-test-home.XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}
}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    const std::string privateFolder = makePrivateFolder();
    // Keep default simulator state out of the user's home.
    setenv("XDG_STATE_HOME", (privateFolder + "/state").c_str(), 0);
    // Likewise the default record database of velmar and the window program.
    setenv("XDG_DATA_HOME", (privateFolder + "/data").c_str(), 0);
    Q_INIT_RESOURCE(velmar);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VelmarReader tests"));
    QApplication::setApplicationName(QStringLiteral("VelmarReader"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder, ignored);
    return result;
}
