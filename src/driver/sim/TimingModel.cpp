#include "driver/sim/TimingModel.h"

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

}  // namespace velmar::sim
