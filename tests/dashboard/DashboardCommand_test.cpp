// velmar dashboard refuses to listen beyond this machine without a private token file.
#include "ProcessRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmar::test {
namespace {

// Runs the real executable with three sets of arguments it must refuse, and checks for each that
// it exits with code 2 and that its error output contains the words telling the user what to
// supply or change.
TEST(DashboardCommand, RefusesToListenBeyondLoopbackWithoutAPrivateToken)
{
    TempDir dir;
    const std::string records = dir.file("records.sqlite");
    const std::string token = dir.file("token");
    // Mode 0644 lets group and others read the token, which is the condition the second case
    // depends on. An explicit chmod sets it whatever umask the file was created under.
    writeFile(token, "s3cret\n");
    ::chmod(token.c_str(), 0644);
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {.what = "no token", .arguments = {"--listen", "0.0.0.0:0"}, .says = "--token-file"},
        {.what = "a token others may read",
         .arguments = {"--listen", "0.0.0.0:0", "--token-file", token},
         .says = "chmod 600"},
        {.what = "a bad address", .arguments = {"--listen", "nowhere"}, .says = "ADDR:PORT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is fixed to English because the check below looks for literal pieces of the
        // error text.
        std::vector<std::string> arguments = {"--lang", "en", "dashboard", "--records", records};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runProcess(VELMAR_EXECUTABLE, arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace velmar::test
