#include "cli/StopOnSignal.h"

#include <csignal>
#include <unistd.h>

namespace velmar::cli {

namespace {
volatile std::sig_atomic_t g_signal = 0;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void onSignal(int number)
{
    if (g_signal != 0)
        ::_exit(128 + number);
    g_signal = number;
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
