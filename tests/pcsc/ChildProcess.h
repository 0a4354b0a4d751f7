// A program run by a test: started with its output in a file, ended with SIGTERM, and
// never outliving the test (it gets SIGTERM when the test process dies).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmar::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with its arguments; stdout and stderr go to logFile. False when it
    // cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments, const std::string& logFile);
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Sends SIGTERM and waits up to the time given; the exit code when it ended by itself,
    // -1 when it had to be killed or died of a signal.
    int stop(int milliseconds = 5000);
    // Waits up to the time given for the program to end by itself; its exit code (-1 when
    // it died of a signal), or nothing when it still runs.
    std::optional<int> waitForExit(int milliseconds);

private:
    pid_t m_pid = -1;
};

}  // namespace velmar::test
