/*
 * Runs a program to its end and returns its output and exit code, either over two pipes or inside
 * a pseudo-terminal. Both ways build the argument and environment arrays first, then start the
 * child, read until its output ends, and only then wait for it. That order matters: a child
 * blocked on a full pipe would never exit, so waiting first could hang. With pipes the two output
 * streams stay apart, while in a terminal they arrive as one.
 */
#include "ProcessRunner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace velmar::test {

namespace {
// The programs speak the Chinese the tests check, whatever this machine's locale, unless a
// test chooses the locale itself.
std::vector<std::string> environmentWith(std::map<std::string, std::optional<std::string>> changes)
{
    // try_emplace leaves an entry made by the test alone, even one without a value, which removes
    // LANGUAGE altogether.
    changes.try_emplace("LANGUAGE", "zh_CN");
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        // Inherited variables named in changes are dropped here and those with a value are added
        // back below, so no name appears twice. An entry without a value thus unsets its variable.
        if (!changes.count(name))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        if (value)
            variables.push_back(name + "=" + *value);
    return variables;
}

// The result borrows the strings' buffers, so texts must stay alive and unchanged until the
// program has started. The null pointer ends the array, as exec requires.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Reads both pipes until both are closed, so that neither child stream can fill up and block.
void drain(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; it must still be read, as the read
            // returning 0 is what ends that stream.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the finished pipe no longer wakes the loop
                // while the other is still open.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}
}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& changes)
{
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the program. The copies that dup2 makes at
    // 1 and 2 lack the flag and survive.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its standard input gets end of file at once instead of waiting on the
    // test's own input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(changes);
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(envp);

    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    // The parent's write ends must be closed before draining: while one is open, its pipe never
    // reports end of file and drain() would not return.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // posix_spawn returns the error number itself, so the message uses that and not errno.
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
    ProcessResult result;
    drain(outPipe[0], errPipe[0], result.out, result.err);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProcessResult runInTerminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::optional<std::string>>& changes)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(changes);
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(envp);

    int terminal = -1;
    // The arrays are built before the fork, leaving the child nothing to do but exec. The terminal
    // becomes its standard input, output and error, so result.err stays empty.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    // Unlike in runProcess, a program that cannot be started shows as exit code 127, not as an
    // exception. _exit keeps the copied process from flushing the test's buffers or running its
    // exit handlers.
    if (child == 0) {
        ::execve(program.c_str(), argvPointers.data(), envPointers.data());
        ::_exit(127);
    }
    ProcessResult result;
    for (;;) {
        char buffer[4096];
        // With the terminal's default settings, each newline the program writes arrives here as
        // \r\n.
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            result.out.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;  // EIO once the child has closed its side
    }
    ::close(terminal);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace velmar::test
