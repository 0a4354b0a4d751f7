/*
 * Polls a caller's condition until it holds or a steady-clock deadline passes.
 */
#include "support/WaitFor.h"

#include <chrono>
#include <thread>

namespace velmar::test {

bool waitFor(const std::function<bool()>& ready, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // At 0 seconds or fewer the result is false without asking ready().
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace velmar::test
