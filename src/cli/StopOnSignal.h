// SIGINT and SIGTERM while velmar programs chips: the first asks the command to stop once
// the seat in progress is done (a chip is never left between its secure code, its writes
// and its check, and its record is written). A second ends the process without waiting for
// the chips at work, but never in the middle of a chip's fuses: the seats in their fuse
// step (ChipsAtWork) finish it and keep their records first. stderr then names every chip
// whose record is left open, and the exit code is kSecondSignal (130 or 143 when no chip
// was at work).
#pragma once

#include <thread>

namespace velmar::cli {

class StopOnSignal {
public:
    // Catches both signals until destroyed, then puts back what was there before.
    StopOnSignal();
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // Whether a signal asked to stop.
    bool requested() const;
    // 130 for SIGINT, 143 for SIGTERM, as a shell reports a process the signal ended.
    int exitCode() const;

private:
    // The handler only writes a byte to a pipe; this thread does the waiting and the ending.
    std::thread m_secondSignal;
};

}  // namespace velmar::cli
