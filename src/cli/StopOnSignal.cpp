#include "cli/StopOnSignal.h"

#include "cli/ExitCodes.h"
#include "records/RecordMessages.h"
#include "station/ChipsAtWork.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace velmar::cli {

namespace {
// Set by the handler and read by every seat's thread: a lock-free atomic is both safe in a
// signal handler and free of data races between threads (a volatile sig_atomic_t is only the former).
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};
// The handler tells the second signal's thread through this pipe (write() is safe in a
// handler; waiting for the fuse step is not).
int g_pipe[2] = {-1, -1};
constexpr char kSecond = 's';
constexpr char kQuit = 'q';

void onSignal(int number)
{
    if (g_signal.exchange(number) == 0)
        return;
    const int saved = errno;
    if (::write(g_pipe[1], &kSecond, 1) != 1)
        ::_exit(128 + number);  // nothing can wait for the fuse step: end as before
    errno = saved;
}

void writeToStderr(const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

// The seats blowing fuses finish them and keep their records; the chips still at work are
// named; the process ends without waiting for anything else.
[[noreturn]] void endAfterFuseStep()
{
    station::ChipsAtWork& chips = station::ChipsAtWork::process();
    writeToStderr(msg::kSecondSignalEnding + "\n");
    const station::FuseStepClosed closed = chips.closeFuseStep();
    const auto open = chips.openChips();
    writeToStderr(station::chipsLeftText(closed.fusing, open));
    ::_exit(closed.waited || !open.empty() ? exitcode::kSecondSignal : 128 + g_signal.load());
}

void waitForSecondSignal(int readEnd)
{
    while (true) {
        char byte = 0;
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || byte == kQuit)
            return;
        endAfterFuseStep();
    }
}
}  // namespace

StopOnSignal::StopOnSignal()
{
    g_signal = 0;
    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        g_pipe[0] = g_pipe[1] = -1;  // the handler's write fails: a second signal ends at once
    else
        m_secondSignal = std::thread(waitForSecondSignal, g_pipe[0]);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &g_previousInt);
    ::sigaction(SIGTERM, &action, &g_previousTerm);
}

StopOnSignal::~StopOnSignal()
{
    ::sigaction(SIGINT, &g_previousInt, nullptr);
    ::sigaction(SIGTERM, &g_previousTerm, nullptr);
    if (m_secondSignal.joinable()) {
        // A second signal already read ends the process from that thread; otherwise it returns.
        if (::write(g_pipe[1], &kQuit, 1) == 1)
            m_secondSignal.join();
        else
            m_secondSignal.detach();
    }
    for (int& end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool StopOnSignal::requested() const
{
    return g_signal != 0;
}

int StopOnSignal::exitCode() const
{
    return 128 + g_signal;
}

}  // namespace velmar::cli
