// A station that holds master keys and has derived seeds is made to dump core on purpose
// (SIGABRT with the core limit raised, in a folder of its own): it leaves no core file, and
// nothing it leaves holds a key or a seed, as bytes or as hex.
#include "VelmarFixture.h"

#include "common/HexText.h"
#include "support/ExpectedSeed.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmar;
using namespace velmar::test;

namespace {
namespace fs = std::filesystem;

constexpr char kKey0[] = "00112233445566778899aabbccddeeff";
constexpr char kKey3[] = "f0e1d2c3b4a5968778695a4b3c2d1e0f";
constexpr char kFirstNc[] = "88000000000000";
constexpr int kSeedG0Address = 0x90;

// This environment, with the address sanitizer (in the test build) told to leave core files
// to the kernel: by itself it turns them off, which would hide what the test looks for.
std::vector<std::string> dumpingEnvironment()
{
    std::vector<std::string> environment;
    std::string sanitizer = "ASAN_OPTIONS=disable_coredump=0";
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.starts_with("ASAN_OPTIONS="))
            sanitizer = entry + ":disable_coredump=0";
        else
            environment.push_back(entry);
    }
    environment.push_back(sanitizer);
    return environment;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Starts velmar in folder with no limit on core files, its output going to outputFile.
pid_t startDumpable(std::vector<std::string> arguments, const std::string& folder, const std::string& outputFile)
{
    arguments.insert(arguments.begin(), VELMAR_EXECUTABLE);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<std::string> environment = dumpingEnvironment();
    const std::vector<char*> envp = pointersTo(environment);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const rlimit unlimited{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY};
    const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int input = ::open("/dev/null", O_RDONLY);
    // A hard limit this user cannot raise leaves no core either way; the test then only finds nothing.
    ::setrlimit(RLIMIT_CORE, &unlimited);
    if (::chdir(folder.c_str()) != 0 || output < 0 || input < 0)
        ::_exit(127);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

std::string bytesOf(const std::string& hex)
{
    const auto bytes = hexToBytes(hex);
    return std::string(bytes->begin(), bytes->end());
}
}  // namespace

class VelmarCoreDumpTest : public VelmarMasterTest {
protected:
    std::string keyFile = dir.file("keys.txt");
    std::string crashFolder = dir.path() + "/crash";
    std::string output = dir.file("station.txt");
    std::string logFile = dir.file("station.log");

    void SetUp() override
    {
        VelmarMasterTest::SetUp();
        writeFile(keyFile, std::string("G0 ") + kKey0 + "\nG3 " + kKey3 + "\n");
        ::chmod(keyFile.c_str(), 0600);
        fs::create_directory(crashFolder);
    }
};

TEST_F(VelmarCoreDumpTest, AStationHoldingKeysLeavesNoCoreToReadThemFrom)
{
    const pid_t station =
        startDumpable({"--reader", "sim:" + simFolder, "station", master, "--program-seated", "--seats", "1",
                       "--secure-code", kFactorySecureCode, "--records", dir.file("records.sqlite"), "--job", "lot-k",
                       "--serial-start", kFirstNc, "--diversify", keyFile, "--log", logFile},
                      crashFolder, output);
    ASSERT_GT(station, 0);
    // The seated chip programmed with its derived seeds: the keys are loaded and in use.
    const bool programmed = waitFor([&] { return linesOf(readFile(logFile)).size() == 1; });
    ::kill(station, SIGABRT);
    int status = 0;
    ASSERT_EQ(::waitpid(station, &status, 0), station);
    ASSERT_TRUE(programmed) << readFile(output);
    ASSERT_TRUE(WIFSIGNALED(status)) << readFile(output);
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    // With fs.suid_dumpable 2 the kernel dumps even a process marked not dumpable, to a
    // core_pattern handler or an absolute path only root can read: not this test's business.
    if (readFile("/proc/sys/fs/suid_dumpable").starts_with("2"))
        std::cerr << "fs.suid_dumpable is 2: the kernel may dump the station anyway\n";
    else
        EXPECT_FALSE(WCOREDUMP(status)) << "the kernel wrote a core (core_pattern: "
                                        << readFile("/proc/sys/kernel/core_pattern") << ")";

    const std::string seed0 = expectedSeed(kKey0, kFirstNc);
    const std::string seed3 = expectedSeed(kKey3, kFirstNc);
    std::string seedInChip;
    for (int i = 0; i < 8; ++i)
        seedInChip += static_cast<char>(configByte(1, kSeedG0Address + i));
    ASSERT_EQ(seedInChip, bytesOf(seed0)) << "the chip has its derived seed";
    for (const auto& entry : fs::recursive_directory_iterator(crashFolder)) {
        const std::string left = readFile(entry.path());
        for (const std::string& secret : {std::string(kKey0), std::string(kKey3), seed0, seed3})
            EXPECT_TRUE(left.find(secret) == std::string::npos && left.find(bytesOf(secret)) == std::string::npos)
                << entry.path() << " holds " << secret;
    }
}
