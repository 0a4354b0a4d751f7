/*
 * Keeps the last and next serial under one mutex: begin resets them for a run, taken moves them
 * forward, and shown copies both out together.
 */
#include "gang/StationSerials.h"

#include <algorithm>

namespace velmar {

void StationSerials::begin(std::uint64_t step, std::optional<std::uint64_t> next)
{
    const std::lock_guard held(m_lock);
    m_step = step;
    m_shown = {.last = std::nullopt, .next = next};
}

void StationSerials::taken(std::uint64_t serial)
{
    const std::lock_guard held(m_lock);
    m_shown.last = std::max(m_shown.last.value_or(serial), serial);
    // With step 5, taking 20 and then 15 leaves last at 20 and next at 25.
    m_shown.next = std::max(m_shown.next.value_or(0), *m_shown.last + m_step);
}

StationSerials::Shown StationSerials::shown() const
{
    const std::lock_guard held(m_lock);
    return m_shown;
}

}  // namespace velmar
