/*
 * Holds the state of the gang run under way in file-level variables, so code without access to the
 * guard object can ask about the run or postpone work until it ends.
 */
#include "gang/GangRunGuard.h"

#include <utility>
#include <vector>

namespace velmar {

namespace {
bool g_running = false;
bool g_stopAsked = false;
std::vector<std::function<void()>> g_deferred;
}  // namespace

GangRunGuard::GangRunGuard()
{
    g_running = true;
    g_stopAsked = false;
}

GangRunGuard::~GangRunGuard()
{
    g_running = false;
    g_stopAsked = false;
    // The list is emptied before its actions run, so an action that defers another does not
    // disturb this loop.
    auto deferred = std::exchange(g_deferred, {});
    for (auto& action : deferred)
        action();
}

bool GangRunGuard::running()
{
    return g_running;
}

void GangRunGuard::deferUntilRunEnds(std::function<void()> action)
{
    g_stopAsked = true;
    g_deferred.push_back(std::move(action));
}

bool GangRunGuard::stopAsked()
{
    return g_stopAsked;
}

}  // namespace velmar
