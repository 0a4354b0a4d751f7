// The gang run going on in the window program. The run happens inside its button's handler;
// a request to close the main window that arrives meanwhile must not end the program between
// a chip's secure code, its writes and its check. Such a request is deferred: the run stops
// after the seat in progress, and the deferred action (closing the window) is carried out
// when the run has ended.
#pragma once

#include <functional>

namespace velmar {

class GangRunGuard {
public:
    GangRunGuard();   // a run starts
    ~GangRunGuard();  // the run has ended: what was deferred is done now
    GangRunGuard(const GangRunGuard&) = delete;
    GangRunGuard& operator=(const GangRunGuard&) = delete;

    static bool running();
    // Asks the run to stop after the seat in progress and keeps action for its end.
    static void deferUntilRunEnds(std::function<void()> action);
    // Whether the run was asked to stop.
    static bool stopAsked();
};

}  // namespace velmar
