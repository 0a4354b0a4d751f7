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
#include <vector>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Keep default simulator state and the default record database out of the user's home,
    // and out of every other test process's way: each test process gets folders of its own,
    // removed when it ends. A caller that sets XDG_STATE_HOME or XDG_DATA_HOME keeps its own.
    const std::string base =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmar-test-XXXXXX";
    std::vector<char> folder(base.begin(), base.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path own(folder.data());
    setenv("XDG_STATE_HOME", (own / "state").c_str(), 0);
    setenv("XDG_DATA_HOME", (own / "data").c_str(), 0);
    Q_INIT_RESOURCE(velmar);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VelmarReader tests"));
    QApplication::setApplicationName(QStringLiteral("VelmarReader"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(own, ignored);
    return result;
}
