// An optional estimate of how long the simulated reader's traffic would take on real
// hardware: every command costs its bytes on the line at the default T=0 rate, and every
// command that changes the chip's memory costs a write cycle. Off by default. Counting
// only adds the time up; in real time the simulator also sleeps for it, so that throughput
// measured on the simulator is what the hardware would give.
#pragma once

#include "driver/CardTransport.h"

#include <chrono>

namespace velmar::sim {

struct TimingModel {
    bool enabled = false;
    // Sleep for each modelled time as well as counting it.
    bool realTime = false;
    // One character of 12 elementary time units of 372 clocks at 3.5712 MHz.
    std::chrono::microseconds perByte{1250};
    // One EEPROM write cycle.
    std::chrono::microseconds writeCycle{5000};
    // Power-up and answer to reset.
    std::chrono::microseconds powerOn{20000};

    // The time one command with its answer takes; changed: it wrote the chip's memory.
    std::chrono::microseconds commandTime(const Apdu& command, const CardAnswer& answer, bool changed) const;
    // Sleeps for a modelled time when the model runs in real time.
    void spend(std::chrono::microseconds time) const;

    // The model of the reader option "timing=real": on, in real time.
    static TimingModel realTimeModel();
};

}  // namespace velmar::sim
