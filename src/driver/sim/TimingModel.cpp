#include "driver/sim/TimingModel.h"

#include <thread>

namespace velmar::sim {

namespace {
// Five header bytes, the procedure byte and the two status bytes.
constexpr long kFramingBytes = 8;
}  // namespace

std::chrono::microseconds TimingModel::commandTime(const Apdu& command, const CardAnswer& answer, bool changed) const
{
    const long bytes = kFramingBytes + static_cast<long>(command.data.size()) + static_cast<long>(answer.data.size());
    return perByte * bytes + (changed ? writeCycle : std::chrono::microseconds{0});
}

void TimingModel::spend(std::chrono::microseconds time) const
{
    if (!enabled || !realTime || time.count() <= 0)
        return;
    // A sleep wakes late by the system's latency, which a hardware command does not add to
    // itself: each thread takes what its last sleep overslept off its next one, so that a
    // run of many short commands lasts their modelled time and no more.
    thread_local std::chrono::nanoseconds overslept{0};
    const std::chrono::nanoseconds wanted = time - overslept;
    if (wanted.count() <= 0) {
        overslept -= time;
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(wanted);
    overslept = std::chrono::steady_clock::now() - start - wanted;
}

TimingModel TimingModel::realTimeModel()
{
    TimingModel model;
    model.enabled = true;
    model.realTime = true;
    return model;
}

}  // namespace velmar::sim
