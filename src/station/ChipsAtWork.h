// The chips this process has at work, for an end that cannot wait for them all: each open
// ledger row with its seat, number and last durable state, and how many seats are in their
// fuse step. A seat's fuse step runs from just before its row's fusing state is made durable
// until its record is kept: fuses cannot be undone, and a chip whose fuses were cut short
// is neither blank nor finished. A second SIGINT or SIGTERM closes the fuse step to new
// seats, waits for those in it, and names the rows still open. One instance per process;
// safe from any thread, not from a signal handler.
#pragma once

#include "records/ChipState.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace velmar::station {

struct OpenChip {
    int seat = 0;
    std::string number;  // its serial number, else the Nc it was to get
    records::ChipState state = records::ChipState::Taken;
};

// What closing the fuse step waited for.
struct FuseStepClosed {
    bool waited = false;           // some seat was in its fuse step
    std::vector<OpenChip> fusing;  // the open rows that were fusing then
};

class ChipsAtWork {
public:
    static ChipsAtWork& process();

    // The rows of one owner (a recorder, keyed by its address; rows of two databases may
    // share a number). opened and advanced note the state made durable; closed forgets it.
    void opened(const void* owner, long long row, OpenChip chip);
    void advanced(const void* owner, long long row, records::ChipState state);
    void closed(const void* owner, long long row);
    void forget(const void* owner);
    std::vector<OpenChip> openChips() const;

    // One more seat in its fuse step; false once the fuse step is closed (its fuses must
    // then stay as they are). Every true is matched by one leaveFuseStep.
    bool enterFuseStep();
    void leaveFuseStep();
    // No seat enters its fuse step from now on; returns once none is in it.
    FuseStepClosed closeFuseStep();

private:
    using Key = std::pair<const void*, long long>;
    mutable std::mutex m_lock;  // guards every member below
    std::condition_variable m_fuseStepEmpty;
    std::map<Key, OpenChip> m_open;
    int m_inFuseStep = 0;
    bool m_fuseStepClosed = false;
};

// One seat's fuse step outside a recorder (records resolve), for as long as this lives.
class FuseStepHold {
public:
    FuseStepHold() : m_entered(ChipsAtWork::process().enterFuseStep()) {}
    ~FuseStepHold()
    {
        if (m_entered)
            ChipsAtWork::process().leaveFuseStep();
    }
    FuseStepHold(const FuseStepHold&) = delete;
    FuseStepHold& operator=(const FuseStepHold&) = delete;
    // False once a second signal closed the fuse step: no fuse may be started.
    bool entered() const { return m_entered; }

private:
    const bool m_entered;
};

// What a second signal leaves, one chip a line: each chip that was fusing and whose row
// closed since ("座子 1，编号 86000000000000：熔丝已烧完，记录已结束"), then each row still
// open ("座子 2，编号 86000000000001：记录未结束，状态 writing") and where to find them.
std::string chipsLeftText(const std::vector<OpenChip>& wereFusing, const std::vector<OpenChip>& open);

}  // namespace velmar::station
