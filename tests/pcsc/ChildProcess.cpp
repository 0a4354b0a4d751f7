/*
 * Runs a program as a child process with fork and execve and collects its end with waitpid. The
 * argument and environment arrays are built before the fork, so the child has no memory to
 * allocate. The process id is the only state kept: positive from a successful start until the
 * child has been reaped, then -1. Stopping sends SIGTERM, leaves the wait to waitForExit and falls
 * back to SIGKILL; the destructor takes the same path.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmar::test {

namespace {
// This process's environment; the programs speak the Chinese the tests check unless the
// environment chooses a language.
std::vector<std::string> childEnvironment()
{
    std::vector<std::string> variables;
    bool languageSet = false;
    for (char** entry = environ; *entry; ++entry) {
        variables.emplace_back(*entry);
        languageSet = languageSet || variables.back().starts_with("LANGUAGE=");
    }
    if (!languageSet)
        variables.emplace_back("LANGUAGE=zh_CN");
    return variables;
}
}  // namespace

ChildProcess::~ChildProcess()
{
    if (running())
        stop();
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& logFile)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp;
    // The pointers are taken once the list is complete, since a growing vector could move its
    // strings.
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0)
        return false;
    // Taken before the fork so the child can compare. If the parent died before prctl took effect,
    // no death signal would come; getppid then differs and the child exits.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(126);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        // A blocked signal mask survives exec, and would keep SIGTERM from reaching the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(log);
    m_pid = pid;
    return pid > 0;
}

std::optional<int> ChildProcess::waitForExit(int milliseconds)
{
    if (!running())
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0)
        return std::nullopt;
    // The child is reaped and its id may be reused, so it must not be signalled again.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildProcess::stop(int milliseconds)
{
    if (!running())
        return -1;
    ::kill(m_pid, SIGTERM);
    if (const auto exit = waitForExit(milliseconds))
        return *exit;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}

}  // namespace velmar::test
