/*
 * Maps chip states to their stored names and back, and decides which changes of state a row may
 * make. mayChange() first turns away closed rows through isClosed(), then judges by the state
 * asked for.
 */
#include "records/ChipState.h"

#include <array>
#include <utility>

namespace velmar::records {

namespace {
// The size must match the entries: a spare one would be zero-filled and let an empty name read as
// Taken.
constexpr std::array<std::pair<ChipState, std::string_view>, 8> kNames{{
    {ChipState::Taken, "taken"},
    {ChipState::Writing, "writing"},
    {ChipState::Verified, "verified"},
    {ChipState::Fusing, "fusing"},
    {ChipState::Passed, "passed"},
    {ChipState::Failed, "failed"},
    {ChipState::Void, "void"},
    {ChipState::Lost, "lost"},
}};
}  // namespace

std::string_view stateName(ChipState state)
{
    for (const auto& [known, name] : kNames)
        if (known == state)
            return name;
    return "?";
}

std::optional<ChipState> stateNamed(std::string_view name)
{
    for (const auto& [state, known] : kNames)
        if (known == name)
            return state;
    return std::nullopt;
}

bool isClosed(ChipState state)
{
    // Only the open states are listed, so a state added to the enum counts as closed until it is
    // named here.
    return state != ChipState::Taken && state != ChipState::Writing && state != ChipState::Verified &&
           state != ChipState::Fusing;
}

bool mayChange(ChipState from, ChipState to)
{
    if (isClosed(from))
        return false;
    switch (to) {
    case ChipState::Taken: return false;
    case ChipState::Writing: return from == ChipState::Taken;
    case ChipState::Verified: return from == ChipState::Writing;
    case ChipState::Fusing: return from == ChipState::Verified;
    // Verified may pass directly, without going through Fusing.
    case ChipState::Passed: return from == ChipState::Verified || from == ChipState::Fusing;
    case ChipState::Void: return from == ChipState::Taken || from == ChipState::Writing;
    case ChipState::Failed:
    case ChipState::Lost: return true;
    }
    return false;
}

}  // namespace velmar::records
