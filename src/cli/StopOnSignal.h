// SIGINT and SIGTERM while velmar programs chips: the first asks the command to stop once
// the seat in progress is done (a chip is never left between its secure code, its writes
// and its check, and its record is written); a second ends the process at once.
#pragma once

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
};

}  // namespace velmar::cli
