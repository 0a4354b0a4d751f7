// A seat failing more than the other seats of its station, as a worn socket does.
#pragma once

#include "records/RecordStore.h"

#include <vector>

namespace velmar::dashboard {

struct DriftingSeat {
    std::string station;
    int seat = 0;
    long long failed = 0;
    double failureRate = 0;        // of its chips
    double othersFailureRate = 0;  // of the chips of its station's other seats
};

// The seats with more than 3 failures and a failure rate at least twice that of their
// station's other seats together; a seat alone on its station is compared with nothing.
std::vector<DriftingSeat> driftingSeats(const std::vector<records::SeatTally>& seats);

}  // namespace velmar::dashboard
