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
    if (enabled && realTime && time.count() > 0)
        std::this_thread::sleep_for(time);
}

TimingModel TimingModel::realTimeModel()
{
    TimingModel model;
    model.enabled = true;
    model.realTime = true;
    return model;
}

}  // namespace velmar::sim
