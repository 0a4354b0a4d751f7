// The job's serial numbers as the station window shows them: the last one taken and the
// next, kept from the seats' threads, which finish their chips in any order.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace velmar {

class StationSerials {
public:
    struct Shown {
        std::optional<std::uint64_t> last;
        std::optional<std::uint64_t> next;
    };

    // A new run: the series' step and the number it gives next (nothing when unknown).
    void begin(std::uint64_t step, std::optional<std::uint64_t> next);
    // A chip took this number. A seat that took an earlier number may finish after one that
    // took a later one: the last number is the highest taken.
    void taken(std::uint64_t serial);
    Shown shown() const;

private:
    mutable std::mutex m_lock;
    std::uint64_t m_step = 1;
    Shown m_shown;
};

}  // namespace velmar
