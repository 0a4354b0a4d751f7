// An optional estimate of how long the simulated reader's traffic would take on real
// hardware: every command costs its bytes on the line at the default T=0 rate, and every
// command that changes the chip's memory costs a write cycle. Off by default; it only
// counts time and never slows the simulator down.
#pragma once

#include "driver/CardTransport.h"

#include <chrono>

namespace velmar::sim {

struct TimingModel {
    bool enabled = false;
    // One character of 12 elementary time units of 372 clocks at 3.5712 MHz.
    std::chrono::microseconds perByte{1250};
    // One EEPROM write cycle.
    std::chrono::microseconds writeCycle{5000};
    // Power-up and answer to reset.
    std::chrono::microseconds powerOn{20000};

    // The time one command with its answer takes; changed: it wrote the chip's memory.
    std::chrono::microseconds commandTime(const Apdu& command, const CardAnswer& answer, bool changed) const;
};

}  // namespace velmar::sim
