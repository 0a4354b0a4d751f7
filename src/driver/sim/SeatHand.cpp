/*
 * Passes insert, remove and release requests between processes as files named after the seat, such
 * as seat2.insert. One side writes a file, the other acts on it and deletes it, so a request is
 * taken once.
 */
#include "driver/sim/SeatHand.h"

#include "driver/sim/SeatFileIo.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace velmar::sim {

namespace {
std::string requestFile(const std::string& folder, int seat, const char* kind)
{
    return folder + "/seat" + std::to_string(seat) + "." + kind;
}
}  // namespace

bool requestInsert(const std::string& folder, int seat, const SeatState& state, std::string* error)
{
    return writeSeatFile(requestFile(folder, seat, "insert"), state, seat, Durability::Cached, error);
}

bool requestRemove(const std::string& folder, int seat, std::string* error)
{
    return writeFileAtomically(requestFile(folder, seat, "remove"), "", error, Durability::Cached);
}

std::optional<SeatState> takeInsertRequest(const std::string& folder, int seat)
{
    const std::string path = requestFile(folder, seat, "insert");
    SeatState state;
    // No error text is asked for: a damaged request is deleted below and reported as none.
    const SeatFileRead read = readSeatFile(path, state, nullptr);
    if (read == SeatFileRead::Missing)
        return std::nullopt;
    ::unlink(path.c_str());
    // A readable file with "type none" holds no chip to insert, so it is dropped too.
    if (read != SeatFileRead::Loaded || !state.chip)
        return std::nullopt;
    return state;
}

bool takeRemoveRequest(const std::string& folder, int seat)
{
    return ::unlink(requestFile(folder, seat, "remove").c_str()) == 0;
}

void waitForRelease(const std::string& folder, int seat)
{
    constexpr auto kLookEvery = std::chrono::milliseconds(5);
    // Deleting the file is itself the test, so one release frees one wait. The calling thread
    // blocks until then.
    while (::unlink(requestFile(folder, seat, "release").c_str()) != 0)
        std::this_thread::sleep_for(kLookEvery);
}

}  // namespace velmar::sim
