/*
 * Answers card commands from emulated chips held in memory and rewrites a seat's file after a
 * command that changed its chip. The seats are filled by loadSeats, through open or load, once the
 * folder lock is held. A command goes from transmit to transmitToSeat, which applies the seat's
 * faults, lets the chip execute, saves a change and then spends the modelled time. Seat mutexes
 * let takeHandRequests swap chips between commands, and a separate event lock guards the counts
 * that seatEventsOf waits on.
 */
#include "driver/sim/SimulatedTransport.h"

#include "driver/Status.h"
#include "driver/sim/SeatFileIo.h"
#include "driver/sim/SeatHand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace velmar::sim {

namespace {
// Makes parents first: for "/a/b" the empty piece before the first slash is skipped, then "/a" and
// "/a/b" are created.
bool makeFolders(const std::string& path, std::string* error)
{
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        partial = path.substr(0, slash == std::string::npos ? path.size() : slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = "cannot create " + partial + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

std::string defaultStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::string(state) + "/velmarreader/sim";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/state/velmarreader/sim";
}

SimulatedTransport::SimulatedTransport(std::string stateFolder) : m_folder(std::move(stateFolder))
{
}

std::string SimulatedTransport::seatFile(int seat) const
{
    return m_folder + "/seat" + std::to_string(seat) + ".chip";
}

bool SimulatedTransport::load(std::string* error)
{
    const int loaded = loadSeats();
    if (error)
        *error = m_failureCause;
    return loaded == status::kOk;
}

// The folder must exist before the lock, whose file lies in it, and the lock must be held before a
// seat file is read. When this object has the lock already, acquire answers Held at once, so open
// works after load.
int SimulatedTransport::loadSeats()
{
    m_failureCause.clear();
    if (!makeFolders(m_folder, &m_failureCause))
        return status::kTransportError;
    // Another process with the folder would overwrite this one's chips and it theirs.
    switch (m_lock.acquire(m_folder, &m_failureCause)) {
    case StateFolderLock::Result::Held: break;
    case StateFolderLock::Result::Busy: return status::kReaderBusy;
    case StateFolderLock::Result::Failed: return status::kTransportError;
    }
    // Clearing the lost flags puts a lost chip back. m_loaded stays false until the last seat is
    // read, so a failure halfway keeps takeHandRequests from working on half-loaded seats.
    m_counters = {};
    m_loaded = false;
    for (int seat = 1; seat <= kSeatCount; ++seat) {
        SeatState state;
        switch (readSeatFile(seatFile(seat), state, &m_failureCause)) {
        case SeatFileRead::Loaded: this->seat(seat) = std::move(state); break;
        case SeatFileRead::Missing:
            // A new folder starts with a fresh AT88SC0104 in each seat.
            this->seat(seat) = SeatState{};
            this->seat(seat).chip.emplace(chip::kChipTypes[0]);
            if (!save(seat, &m_failureCause))
                return status::kTransportError;
            break;
        case SeatFileRead::Refused: return status::kTransportError;
        }
    }
    m_loaded = true;
    return status::kOk;
}

// Takes no seat lock itself: transmitToSeat and takeHandRequests call it with that lock held, and
// a std::mutex must not be locked twice by one thread.
bool SimulatedTransport::save(int seat, std::string* error)
{
    // A chip changes with nearly every command of a run: its file is replaced atomically but
    // not flushed each time, which would make the simulator wait for the disk.
    return writeSeatFile(seatFile(seat), this->seat(seat), seat, Durability::Cached, error);
}

int SimulatedTransport::open()
{
    if (const int loaded = loadSeats(); loaded != status::kOk) {
        m_lock.release();
        return loaded;
    }
    m_open = true;
    return status::kOk;
}

int SimulatedTransport::close()
{
    powerOff();
    m_open = false;
    // The next holder may change the chips: whoever uses them again loads them again.
    m_loaded = false;
    m_lock.release();
    return status::kOk;
}

int SimulatedTransport::readerPresent()
{
    return status::kOk;
}

int SimulatedTransport::selectSeat(int seat)
{
    if (seat < 1 || seat > kSeatCount)
        return status::kBadArgument;
    m_selectedSeat = seat;
    return status::kOk;
}

int SimulatedTransport::powerOn(std::vector<std::uint8_t>& answerToReset)
{
    if (!m_open)
        return status::kPortNotOpen;
    // The sockets are powered together; each chip starts from its power-up reset.
    m_powered = true;
    for (int number = 1; number <= kSeatCount; ++number) {
        if (seat(number).chip && !counters(number).lost)
            seat(number).chip->powerOn();
    }
    spend(m_timing.powerOn);
    SeatState& selected = seat(m_selectedSeat);
    if (counters(m_selectedSeat).lost)
        return status::kCardRemoved;
    if (!selected.chip)
        return status::kNoChip;
    // The loop above drops the answers, so the selected chip is powered up again for its own.
    answerToReset = selected.chip->powerOn();
    return status::kOk;
}

int SimulatedTransport::powerOff()
{
    m_powered = false;
    for (SeatState& state : m_seats) {
        if (state.chip)
            state.chip->powerOff();
    }
    return status::kOk;
}

namespace {
bool isRead(const Apdu& command)
{
    return command.ins == 0xB2 || (command.ins == 0xB6 && (command.p1 == 0x00 || command.p1 == 0x01));
}

bool isWrite(const Apdu& command)
{
    return command.ins == 0xB0 ||
           (command.ins == 0xB4 && (command.p1 == 0x00 || command.p1 == 0x01 || command.p1 == 0x08));
}

bool isFuseWrite(const Apdu& command)
{
    return command.ins == 0xB4 && command.p1 == 0x01;
}
}  // namespace

// Expects the seat's lock held and a chip in the seat. With loseChipAfter 3, three commands raise
// the count to 3 and the fourth loses the chip; commands that fail or are refused count too.
int SimulatedTransport::applyFaults(int number, const Apdu& command, CardAnswer& answer, bool& answered)
{
    const SeatFaults& faults = seat(number).faults;
    FaultCounters& counted = counters(number);
    if (faults.loseChipAfter > 0 && counted.commands >= faults.loseChipAfter) {
        // The chip stays in the seat and in its file, so loading the seats again or setting faults
        // brings it back.
        counted.lost = true;
        seat(number).chip->powerOff();
        return status::kCardRemoved;
    }
    ++counted.commands;
    // The count moves only for reads while this fault is on: with failReadsEvery 3, reads 3, 6 and
    // 9 fail before they reach the chip.
    if (isRead(command) && faults.failReadsEvery > 0 && ++counted.reads % faults.failReadsEvery == 0)
        return status::kTransportError;
    if (isWrite(command) && faults.refuseWrites) {
        answer = CardAnswer{{}, sw::kNotAuthorised};
        // Keeps the chip from executing the write; the status stays kOk because the card did
        // answer.
        answered = true;
    }
    return status::kOk;
}

void SimulatedTransport::spend(std::chrono::microseconds time)
{
    if (!m_timing.enabled)
        return;
    m_hardwareTime += time.count();
    m_timing.spend(time);
}

int SimulatedTransport::transmit(const Apdu& command, CardAnswer& answer)
{
    // A closed port and an empty or lost seat pass this test, so that transmitToSeat can name the
    // more exact cause. m_powered follows powerOn and powerOff, not powerOnSeat.
    if (m_open && seat(m_selectedSeat).chip && !counters(m_selectedSeat).lost && !m_powered)
        return status::kNotPowered;
    return transmitToSeat(m_selectedSeat, command, answer);
}

int SimulatedTransport::powerOnSeat(int number, std::vector<std::uint8_t>& answerToReset)
{
    if (number < 1 || number > kSeatCount)
        return status::kBadArgument;
    if (!m_open)
        return status::kPortNotOpen;
    // The power-up time passes before the lock is taken, so a hand can act during it; the seat is
    // looked at afterwards.
    spend(m_timing.powerOn);
    const std::lock_guard held(m_seatLocks[chip::seatIndex(number)]);
    if (counters(number).lost)
        return status::kCardRemoved;
    if (!seat(number).chip)
        return status::kNoChip;
    answerToReset = seat(number).chip->powerOn();
    return status::kOk;
}

int SimulatedTransport::powerOffSeat(int number)
{
    if (number < 1 || number > kSeatCount)
        return status::kBadArgument;
    const std::lock_guard held(m_seatLocks[chip::seatIndex(number)]);
    if (seat(number).chip)
        seat(number).chip->powerOff();
    return status::kOk;
}

int SimulatedTransport::transmitToSeat(int number, const Apdu& command, CardAnswer& answer)
{
    if (number < 1 || number > kSeatCount)
        return status::kBadArgument;
    if (!m_open)
        return status::kPortNotOpen;
    bool changed = false;
    bool holdAfterFuse = false;
    {
        const std::lock_guard held(m_seatLocks[chip::seatIndex(number)]);
        SeatState& selected = seat(number);
        if (counters(number).lost)
            return status::kCardRemoved;
        if (!selected.chip)
            return status::kNoChip;
        if (!selected.chip->powered())
            return status::kNotPowered;
        bool answered = false;
        if (const int fault = applyFaults(number, command, answer, answered); fault != status::kOk)
            return fault;
        if (!answered)
            answer = selected.chip->execute(command, &changed);
        // Still under the lock, so the chip cannot be swapped before it is written. When saving
        // fails, the chip in memory has changed all the same.
        if (changed && !save(number, nullptr))
            return status::kStateSaveFailed;
        // Worked out under the lock, because the seat may hold another chip and other faults once
        // it is released. A refused fuse write leaves changed false and does not wait.
        holdAfterFuse = changed && isFuseWrite(command) && selected.faults.holdFuses;
    }
    // The seat is free while the modelled time passes, for a hand that takes its chip.
    spend(m_timing.commandTime(command, answer, changed));
    // Under the seat's lock this wait would block chipPresent and takeHandRequests too; outside it
    // the half fused chip can be taken out meanwhile.
    if (holdAfterFuse)
        waitForRelease(m_folder, number);
    return status::kOk;
}

bool SimulatedTransport::chipPresent(int number)
{
    if (number < 1 || number > kSeatCount)
        return false;
    const std::lock_guard held(m_seatLocks[chip::seatIndex(number)]);
    return seat(number).chip.has_value() && !counters(number).lost;
}

// The count rises under the lock so that a waiter cannot miss it between its test and its sleep.
// The seats share one condition variable, so all waiters wake and each tests its own count.
void SimulatedTransport::countSeatEvent(int number)
{
    {
        const std::lock_guard held(m_eventLock);
        ++m_seatEvents[chip::seatIndex(number)];
    }
    m_seatEvent.notify_all();
}

// With seen 2 and a count of 3 it returns 3 at once; if the count stays 2, it returns 2 at the
// timeout. A seat out of range answers seen, which reads as no change.
std::uint32_t SimulatedTransport::seatEventsOf(int number, std::uint32_t seen, int timeoutMs)
{
    if (number < 1 || number > kSeatCount)
        return seen;
    std::unique_lock held(m_eventLock);
    const std::uint32_t& events = m_seatEvents[chip::seatIndex(number)];
    m_seatEvent.wait_for(held, std::chrono::milliseconds(timeoutMs), [&] { return events != seen; });
    return events;
}

void SimulatedTransport::takeHandRequests()
{
    // Before loading or after close, the seats in memory may differ from the files, and saving one
    // would overwrite the chip on disk.
    if (!m_loaded)
        return;
    for (int number = 1; number <= kSeatCount; ++number) {
        const std::lock_guard held(m_seatLocks[chip::seatIndex(number)]);
        SeatState& state = seat(number);
        bool changed = false;
        if (takeRemoveRequest(m_folder, number)) {
            state = SeatState{};
            counters(number) = FaultCounters{};
            changed = true;
            // Takes m_eventLock inside the seat's lock; seatEventsOf takes no seat lock, so the
            // two cannot deadlock.
            countSeatEvent(number);
        }
        // Tested after the removal, so a swap can finish in one pass: the event count rises by 2
        // and the seat is saved once.
        if (!state.chip) {
            if (auto inserted = takeInsertRequest(m_folder, number)) {
                state = std::move(*inserted);
                counters(number) = FaultCounters{};
                changed = true;
                countSeatEvent(number);
            }
        }
        if (changed)
            save(number, nullptr);
    }
}

bool SimulatedTransport::setSeatFaults(int number, const SeatFaults& faults, std::string* error)
{
    if (number < 1 || number > kSeatCount || faults.failReadsEvery < 0 || faults.loseChipAfter < 0 ||
        faults.failReadsEvery > kMaxFaultCount || faults.loseChipAfter > kMaxFaultCount) {
        if (error)
            *error = "bad seat or fault count";
        return false;
    }
    // The seat file is rewritten whole: its chip must be the one on disk, not an empty default.
    if (!m_loaded && !load(error))
        return false;
    seat(number).faults = faults;
    // Counting starts afresh and a lost chip is back: loseChipAfter 2, set after five commands,
    // loses the chip on the third command from now.
    counters(number) = FaultCounters{};
    return save(number, error);
}

bool SimulatedTransport::setRefuseWrites(int number, bool refuse, std::string* error)
{
    // For a number out of range, default faults stand in and setSeatFaults then refuses the
    // number.
    SeatFaults faults = number >= 1 && number <= kSeatCount ? seatFaults(number) : SeatFaults{};
    faults.refuseWrites = refuse;
    return setSeatFaults(number, faults, error);
}

bool SimulatedTransport::setFailReadsEvery(int number, int every, std::string* error)
{
    SeatFaults faults = number >= 1 && number <= kSeatCount ? seatFaults(number) : SeatFaults{};
    faults.failReadsEvery = every;
    return setSeatFaults(number, faults, error);
}

bool SimulatedTransport::setLoseChipAfter(int number, int commands, std::string* error)
{
    SeatFaults faults = number >= 1 && number <= kSeatCount ? seatFaults(number) : SeatFaults{};
    faults.loseChipAfter = commands;
    return setSeatFaults(number, faults, error);
}

}  // namespace velmar::sim
