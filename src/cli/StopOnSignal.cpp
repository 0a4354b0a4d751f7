#include "cli/StopOnSignal.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace velmar::cli {

namespace {
// Set by the handler and read by every seat's thread: a lock-free atomic is both safe in a
// signal handler and free of data races between threads (a volatile sig_atomic_t is only the former).
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void onSignal(int number)
{
    if (g_signal.exchange(number) != 0)
        ::_exit(128 + number);
}
}  // namespace

StopOnSignal::StopOnSignal()
{
    g_signal = 0;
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
