// Polling for something another process does (a chip programmed, a file written), for tests
// that run velmar beside them.
#pragma once

#include <functional>

namespace velmar::test {

// Asks ready() every 20 ms until it holds (true) or the seconds are up (false).
bool waitFor(const std::function<bool()>& ready, int seconds = 30);

}  // namespace velmar::test
