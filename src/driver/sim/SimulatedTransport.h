// The simulated card transport: a four-seat reader whose seats hold emulated chips, each
// kept in a file of the state folder so that a programmed chip stays programmed. A seat can
// be told to show faults (SeatFaults), and an optional timing model estimates how long the
// traffic would take on real hardware.
#pragma once

#include "driver/CardTransport.h"
#include "driver/ChipFacts.h"
#include "driver/sim/SeatStateFile.h"
#include "driver/sim/StateFolderLock.h"
#include "driver/sim/TimingModel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace velmar::sim {

using chip::kSeatCount;

class SimulatedTransport : public CardTransport {
public:
    explicit SimulatedTransport(std::string stateFolder);

    // Open takes the state folder's lock (status::kReaderBusy when another process holds it)
    // and (re)loads every seat from it, which also puts back a lost chip; close lets it go.
    int open() override;
    int close() override;
    int readerPresent() override;
    int selectSeat(int seat) override;
    int powerOn(std::vector<std::uint8_t>& answerToReset) override;
    int powerOff() override;
    int transmit(const Apdu& command, CardAnswer& answer) override;
    std::string failureCause() const override { return m_failureCause; }

    // One seat on its own, for a seat that works in parallel with the others (SimSeatTransport):
    // powering it up resets only its chip. Different seats may be used from different
    // threads at once; one seat from one thread at a time. The reader must be open.
    int powerOnSeat(int seat, std::vector<std::uint8_t>& answerToReset);
    int powerOffSeat(int seat);
    int transmitToSeat(int seat, const Apdu& command, CardAnswer& answer);

    // Chips put in or taken out by another process while this one holds the folder
    // (SeatHand.h): applies every waiting request and saves the seats it changed. A removal
    // comes first; an insertion waits while its seat still holds a chip. Safe while seats
    // work on other threads: a chip taken out under a seat's run fails that seat only.
    void takeHandRequests();
    // Whether a seat holds a chip (and has not lost it to a fault).
    bool chipPresent(int seat);
    // The seat's count of chips put in and taken out since this object was made, waiting up
    // to timeoutMs for it to differ from seen; a change wakes the waiting seat at once.
    std::uint32_t seatEventsOf(int seat, std::uint32_t seen, int timeoutMs);
    std::optional<std::uint32_t> seatEvents(std::uint32_t seen, int timeoutMs) override
    {
        return seatEventsOf(m_selectedSeat, seen, timeoutMs);
    }

    const std::string& stateFolder() const { return m_folder; }
    // The file that keeps a seat (1 to 4).
    std::string seatFile(int seat) const;

    // Takes the state folder's lock, kept until close() or the end of this object, and loads
    // every seat from the folder, creating it with fresh AT88SC0104 chips when it is new.
    // False with the cause in *error when the folder is taken or cannot be used, or a seat
    // file is damaged (which is then left as it is).
    bool load(std::string* error);
    // Saves one seat atomically.
    bool save(int seat, std::string* error);

    SeatState& seat(int seat) { return m_seats[chip::seatIndex(seat)]; }

    // The faults a seat shows; setting them saves the seat file (loading the seats first
    // when they are not loaded yet).
    const SeatFaults& seatFaults(int seat) const { return m_seats[chip::seatIndex(seat)].faults; }
    bool setSeatFaults(int seat, const SeatFaults& faults, std::string* error);
    bool setRefuseWrites(int seat, bool refuse, std::string* error);
    bool setFailReadsEvery(int seat, int every, std::string* error);
    bool setLoseChipAfter(int seat, int commands, std::string* error);

    // The timing model (off by default) and the hardware time it has counted so far.
    void setTimingModel(const TimingModel& model) { m_timing = model; }
    const TimingModel& timingModel() const { return m_timing; }
    std::chrono::microseconds hardwareTime() const { return std::chrono::microseconds{m_hardwareTime.load()}; }
    void resetHardwareTime() { m_hardwareTime = 0; }

private:
    // What a seat's faults have counted since the seats were loaded.
    struct FaultCounters {
        long commands = 0;
        long reads = 0;
        bool lost = false;
    };

    // load(), answering a status code; the cause of a failure in m_failureCause.
    int loadSeats();
    // Applies the seat's faults before a command reaches its chip; kOk lets it through.
    int applyFaults(int seat, const Apdu& command, CardAnswer& answer, bool& answered);
    FaultCounters& counters(int seat) { return m_counters[chip::seatIndex(seat)]; }
    // Counts a modelled time and, in real time, sleeps for it.
    void spend(std::chrono::microseconds time);
    // Counts a chip put in or taken out, and wakes whoever waits for it.
    void countSeatEvent(int seat);

    std::string m_folder;
    StateFolderLock m_lock;
    std::string m_failureCause;
    std::array<SeatState, kSeatCount> m_seats;
    std::array<FaultCounters, kSeatCount> m_counters;
    // One per seat: held while a seat's chip is used or changed by a seat's own calls.
    std::array<std::mutex, kSeatCount> m_seatLocks;
    bool m_loaded = false;
    bool m_open = false;
    bool m_powered = false;
    int m_selectedSeat = 1;
    TimingModel m_timing;
    // Chips put in or taken out per seat; guarded by m_eventLock, told by m_seatEvent.
    std::array<std::uint32_t, kSeatCount> m_seatEvents{};
    std::mutex m_eventLock;
    std::condition_variable m_seatEvent;
    // Microseconds, added to by the seats' threads.
    std::atomic<long long> m_hardwareTime{0};
};

// $XDG_STATE_HOME/velmarreader/sim, or ~/.local/state/velmarreader/sim.
std::string defaultStateFolder();

}  // namespace velmar::sim
