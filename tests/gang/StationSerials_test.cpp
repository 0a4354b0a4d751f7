// The serial numbers the station window shows while seats finish their chips in any order.
#include "gang/StationSerials.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace velmar::test {
namespace {

TEST(StationSerials, TheLastIsTheHighestTakenWhateverOrderTheSeatsFinishIn)
{
    const struct {
        const char* name;
        std::uint64_t step;
        std::optional<std::uint64_t> startNext;
        std::initializer_list<std::uint64_t> taken;  // in the order the seats finished
        std::optional<std::uint64_t> last, next;
    } cases[] = {
        {"none taken yet", 1, 5, {}, std::nullopt, 5},
        {"in order", 1, 1, {1, 2, 3, 4}, 4, 5},
        {"the first number finished last", 1, 1, {2, 3, 4, 1}, 4, 5},
        {"a step of ten", 10, 100, {110, 100}, 110, 120},
        {"series unknown at the start", 1, std::nullopt, {7, 6}, 7, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StationSerials serials;
        serials.begin(c.step, c.startNext);
        for (std::uint64_t serial : c.taken)
            serials.taken(serial);
        EXPECT_EQ(serials.shown().last, c.last);
        EXPECT_EQ(serials.shown().next, c.next);
    }
}

}  // namespace
}  // namespace velmar::test
